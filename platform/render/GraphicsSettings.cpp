/*
 * Holds two process-wide pipeline slots as function-local statics, handed out by reference so
 * callers assign through them; a non-null quality slot wins over the default one.
 */
#include "platform/render/GraphicsSettings.h"

namespace engine {

std::shared_ptr<RenderPipelineAsset>& GraphicsSettings::defaultRenderPipeline() {
    static std::shared_ptr<RenderPipelineAsset> asset;
    return asset;
}

std::shared_ptr<RenderPipelineAsset>& GraphicsSettings::qualityRenderPipeline() {
    static std::shared_ptr<RenderPipelineAsset> asset;
    return asset;
}

std::shared_ptr<RenderPipelineAsset> GraphicsSettings::currentRenderPipeline() {
    return qualityRenderPipeline() ? qualityRenderPipeline() : defaultRenderPipeline();
}

}  // namespace engine

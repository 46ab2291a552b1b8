#pragma once
// Which render pipeline is configured: none (the built-in one), or a scriptable pipeline
// described by its configuration asset.

#include <memory>
#include <string>

namespace engine {

struct RenderPipelineAsset {
    std::string name;
    std::string typeFullName;  // the configuration's type, namespace included
};

class GraphicsSettings {
public:
    // The project-wide pipeline configuration, or none.
    static std::shared_ptr<RenderPipelineAsset>& defaultRenderPipeline();
    // A quality level's override, or none.
    static std::shared_ptr<RenderPipelineAsset>& qualityRenderPipeline();
    // The pipeline in use: the quality override when set, else the project-wide one.
    static std::shared_ptr<RenderPipelineAsset> currentRenderPipeline();
};

}  // namespace engine

/*
 * Ties the draw and label records to the frame loop: one frame-start hook empties both, and
 * paint-phase hooks let components draw labels.
 */
#include "platform/render/FrameRecord.h"

#include "platform/render/DebugOverlay.h"
#include "platform/render/Graphics.h"

namespace engine {

namespace {
void Install() {
    Engine::AddFrameHook(FramePhase::FrameStart, [] {
        Graphics::BeginFrame();
        DebugOverlay::BeginFrame();
    }, -1000);
}
}  // namespace

void EnsureRenderFrameHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Install();
    // `installed` stays true across an engine reset, so this listener, not a later call, puts the
    // hook back.
    Engine::AddResetListener([] {
        Graphics::BeginFrame();
        DebugOverlay::BeginFrame();
        Install();
    });
}

Engine::HookId AddOverlayPass(std::function<void()> draw) {
    EnsureRenderFrameHooks();
    return Engine::AddFrameHook(FramePhase::Paint, std::move(draw));
}

void RemoveOverlayPass(Engine::HookId& id) {
    if (id) Engine::RemoveFrameHook(id);
    // Zero means no hook, so a second call with the same variable does nothing.
    id = 0;
}

}  // namespace engine

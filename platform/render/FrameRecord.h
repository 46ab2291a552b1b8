#pragma once
// Clears the recorded draws and overlay labels at the start of every frame, and lets
// components draw overlay labels in the frame's paint phase.

#include <functional>

#include "platform/Engine.h"

namespace engine {

// Installs the frame-start clearing once (again after every engine reset).
void EnsureRenderFrameHooks();

// A paint-phase hook that runs `draw` while the owner lives; remove it with Engine::RemoveFrameHook.
Engine::HookId AddOverlayPass(std::function<void()> draw);

}  // namespace engine

#pragma once
// Clears the recorded draws and overlay labels at the start of every frame, and lets
// components draw overlay labels in the frame's paint phase.

#include <functional>

#include "platform/Engine.h"
#include "platform/Ref.h"

namespace engine {

// Installs the frame-start clearing once (again after every engine reset).
void EnsureRenderFrameHooks();

// A paint-phase hook that runs `draw` while the owner lives; remove it with Engine::RemoveFrameHook.
Engine::HookId AddOverlayPass(std::function<void()> draw);

// A paint-phase hook that calls `owner->*draw()` while the owner lives and is active and enabled.
template <class T>
Engine::HookId AddOverlayPass(T* owner, void (T::*draw)()) {
    Ref<T> self(owner);
    return AddOverlayPass([self, draw] {
        if (T* o = self.Get(); o && o->isActiveAndEnabled()) (o->*draw)();
    });
}

// Removes a hook made by AddOverlayPass, if there is one, and clears `id`.
void RemoveOverlayPass(Engine::HookId& id);

}  // namespace engine

/*
 * Keeps one process-wide list of enabled cameras and the camera being rendered. Cameras join in
 * OnEnable and leave in OnDisable, the lookups read that list, and an engine reset empties both.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/Engine.h"

namespace engine {

namespace {
struct Cameras {
    std::vector<Camera*> all;
    Ref<Camera> current;
};
Cameras& C() {
    static Cameras c;
    static bool listening = false;
    if (!listening) {
        listening = true;
        Engine::AddResetListener([] {
            C().all.clear();
            C().current.Reset();
        });
    }
    return c;
}
}  // namespace

bool Camera::Draws(int layer, float distance) const {
    // With 50 set for layer 3, distance 50 draws and 51 does not. A zero or negative entry, or a
    // layer outside 0..31, falls back to farClipPlane.
    float limit = (layer >= 0 && layer < 32 && cull_[std::size_t(layer)] > 0) ? cull_[std::size_t(layer)] : farClipPlane;
    return distance <= limit;
}

Camera* Camera::main() {
    // The list is in enabling order, so a camera that is disabled and enabled again moves behind
    // the others.
    for (Camera* c : C().all)
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

Camera* Camera::current() { return C().current.Get(); }
void Camera::SetCurrent(Camera* camera) { C().current = Ref<Camera>(camera); }
const std::vector<Camera*>& Camera::allCameras() { return C().all; }

void Camera::OnEnable() {
    auto& a = C().all;
    if (std::find(a.begin(), a.end(), this) == a.end()) a.push_back(this);
}
void Camera::OnDisable() { std::erase(C().all, this); }

}  // namespace engine

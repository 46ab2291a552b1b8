#pragma once
// Cameras as the headless engine knows them: perspective or orthographic projection, clip
// planes and per-layer cull distances.
// Nothing is rendered; `current` names the camera of a render pass while one runs.

#include <array>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {

class Camera : public Behaviour {
public:
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float fieldOfView = 60.0f;
    // Orthographic projection instead of perspective; orthographicSize is half the
    // height of the view in world units.
    bool orthographic = false;
    float orthographicSize = 5.0f;
    // Width over height. 0 leaves it to the screen: this layer does not know the screen,
    // so whoever projects reads the screen's aspect when this is not set.
    float aspect = 0.0f;

    const std::array<float, 32>& layerCullDistances() const { return cull_; }
    void SetLayerCullDistances(const std::array<float, 32>& distances) { cull_ = distances; }
    // Whether an object of that layer at that distance is drawn: within its layer's
    // distance, or the far plane where that distance is 0.
    bool Draws(int layer, float distance) const;

    // The first enabled camera whose object is tagged "MainCamera", or nullptr.
    static Camera* main();
    // The camera rendering at this moment, or nullptr between render passes.
    static Camera* current();
    // Render-pass use: marks the camera being rendered (nullptr when the pass ends).
    static void SetCurrent(Camera* camera);
    static const std::vector<Camera*>& allCameras();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::array<float, 32> cull_{};
};

}  // namespace engine

#pragma once
// Keeps a generated map object on its layer height with only the rotation and scale its
// kind allows, while the map is edited; in the running game it switches itself off.

#include "platform/Component.h"
#include "platform/Transform.h"

namespace Metrofab {

class RestrictTransform : public engine::MonoBehaviour {
public:
    bool noScaling = false;
    bool isIcon = false;
    float yAxis = 0.0f;

    // One edit-mode frame: when the transform changed since the last one, snap it back.
    // Returns whether it changed.
    bool EditFrame();

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool seen_ = false;
    glm::vec3 lastPosition_{0.0f}, lastScale_{1.0f};
    glm::quat lastRotation_{1, 0, 0, 0};
};

}  // namespace Metrofab

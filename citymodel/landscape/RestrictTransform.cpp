#include "citymodel/landscape/RestrictTransform.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace Metrofab {

void RestrictTransform::OnEnable() {
    if (engine::Application::isPlaying()) SetEnabled(false);
}

void RestrictTransform::Update() { EditFrame(); }

bool RestrictTransform::EditFrame() {
    engine::Transform* t = transform();
    // The engine keeps no change flag: a change is any difference from what this component
    // last left behind.
    bool changed = !seen_ || t->localPosition() != lastPosition_ || t->rotation() != lastRotation_ ||
                   t->localScale() != lastScale_;
    if (!changed) return false;
    glm::vec3 p = t->localPosition();
    t->SetLocalPosition({p.x, yAxis, p.z});
    if (isIcon) {
        t->SetRotation(engine::Euler({90, 0, 0}));
    } else {
        float yaw = glm::degrees(glm::eulerAngles(t->rotation()).y);
        // The yaw of the forward direction projected on the ground.
        glm::vec3 f = t->rotation() * glm::vec3(0, 0, 1);
        if (glm::length(glm::vec2(f.x, f.z)) > 1e-6f) yaw = glm::degrees(std::atan2(f.x, f.z));
        t->SetRotation(engine::Euler({0, yaw, 0}));
    }
    glm::vec3 s = t->localScale();
    if (isIcon) t->SetLocalScale({10, 10, 10});
    else if (noScaling) t->SetLocalScale({1, 1, 1});
    else t->SetLocalScale({s.x, 1, s.z});
    seen_ = true;
    lastPosition_ = t->localPosition();
    lastRotation_ = t->rotation();
    lastScale_ = t->localScale();
    return true;
}

}  // namespace Metrofab

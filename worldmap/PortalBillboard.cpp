#include "worldmap/PortalBillboard.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace {

constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

// The shortest rotation turning unit vector `from` into unit vector `to`.
glm::quat FromTo(glm::vec3 from, glm::vec3 to) {
  float d = glm::dot(from, to);
  if (d >= 1.0f - 1e-6f) return glm::quat(1, 0, 0, 0);
  if (d <= -1.0f + 1e-6f) {
    // Half a turn about any axis at right angles to `from`.
    glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), from);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), from);
    axis = glm::normalize(axis);
    return glm::quat(0.0f, axis.x, axis.y, axis.z);
  }
  glm::vec3 c = glm::cross(from, to);
  return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::quat Look(glm::vec3 dir) {
  glm::vec3 up(0, 1, 0);
  if (std::abs(glm::dot(dir, up)) > 0.9999f) up = glm::vec3(0, 0, 1);
  return glm::quatLookAtLH(dir, up);
}

}  // namespace

glm::quat PortalLookAtCamera::Facing(glm::vec3 objectPosition, glm::vec3 cameraPosition, glm::vec3 axis, glm::quat current) {
  glm::vec3 d = cameraPosition - objectPosition;
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z) || glm::dot(d, d) < 0.0001f) return current;
  glm::quat look = Look(glm::normalize(d));
  float len = glm::length(axis);
  if (!std::isfinite(len) || len < 1e-6f) return look;  // no axis: the plain look rotation
  // The axis is first turned onto the forward axis, which the look rotation then points at
  // the camera: the axis itself faces the camera.
  return look * FromTo(axis / len, kForward);
}

void PortalLookAtCamera::LateUpdate() {
  engine::Camera* cam = playerCamera.Get();
  if (!cam) cam = engine::Camera::main();
  if (!cam) return;
  auto* t = transform();
  t->SetRotation(Facing(t->position(), cam->transform()->position(), forwardAxis, t->rotation()));
}

/*
 * Works out the area a camera covers from its size or field of view and its aspect. Both methods
 * get the width by multiplying a height by AspectOf, so a change there affects both.
 */
#include "framework/services/CameraBounds.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/Debug.h"
#include "platform/Transform.h"
#include "platform/device/DeviceInfo.h"

namespace Utilities {

namespace {

// The camera's own aspect when it has one, otherwise the screen's (1 without a screen).
float AspectOf(const engine::Camera& camera) {
  if (std::isfinite(camera.aspect) && camera.aspect > 0.0f) return camera.aspect;
  const auto& facts = engine::Device::Facts();
  // Casting before the division keeps the fraction: a screen of 1080 by 1920 gives 0.5625.
  return facts.screenHeight > 0 ? static_cast<float>(facts.screenWidth) / static_cast<float>(facts.screenHeight) : 1.0f;
}

}  // namespace

engine::Bounds CameraBounds::GetOrthographicBounds(const engine::Camera& camera) {
  if (!camera.orthographic) {
    engine::Debug::LogError("Camera is not orthographic");
    return engine::Bounds(glm::vec3(0.0f), glm::vec3(0.0f));
  }
  // orthographicSize is half the visible height: size 5 with aspect 0.5 gives a box 10 high and 5
  // wide.
  float height = 2.0f * camera.orthographicSize;
  return engine::Bounds(camera.transform()->position(), glm::vec3(height * AspectOf(camera), height, 0.0f));
}

std::array<glm::vec3, 4> CameraBounds::GetFrustumCorners(const engine::Camera& camera, float z) {
  float aspect = AspectOf(camera);
  engine::Transform* t = camera.transform();
  glm::vec3 position = t->position();
  glm::quat rotation = t->rotation();
  float distance = std::fabs(z - position.z);
  float halfHeight = distance * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  float halfWidth = halfHeight * aspect;
  auto at = [&](float vx, float vy) {
    // Maps view coordinates from 0..1 to -1..1 in the camera's own axes, before rotating and
    // moving the point into the world. At distance 10 with a 60 degree field of view, halfHeight
    // is about 5.77, so vy 0 gives -5.77 and vy 1 gives 5.77.
    glm::vec3 local((2.0f * vx - 1.0f) * halfWidth, (2.0f * vy - 1.0f) * halfHeight, distance);
    return position + rotation * local;
  };
  return {at(0, 0), at(0, 1), at(1, 1), at(1, 0)};
}

}  // namespace Utilities

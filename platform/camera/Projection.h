#pragma once
// What a camera sees and where: screen and viewport projection, rays through the screen,
// the view frustum and whether a renderer lies in it. Screen points are pixels from the
// bottom left with z the distance in front of the camera; viewport points run 0..1.
// The camera looks along its +z with +y up, as the transform's axes say.

#include <array>

#include <glm/glm.hpp>

#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"

namespace engine {

class Renderer;

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A plane n·p + d = 0, its normal pointing into the frustum.
struct Plane {
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;
  float GetDistanceToPoint(glm::vec3 p) const { return glm::dot(normal, p) + distance; }
};

// The camera's aspect when set, else the screen's.
float CameraAspect(const Camera& camera);
glm::vec2 ScreenSize();

glm::vec3 WorldToViewportPoint(const Camera& camera, glm::vec3 world);
glm::vec3 WorldToScreenPoint(const Camera& camera, glm::vec3 world);
glm::vec3 ViewportToWorldPoint(const Camera& camera, glm::vec3 viewport);
glm::vec3 ScreenToWorldPoint(const Camera& camera, glm::vec3 screen);
glm::vec3 ScreenToViewportPoint(glm::vec3 screen);
glm::vec3 ViewportToScreenPoint(glm::vec3 viewport);
// From the near plane through the screen point.
Ray ScreenPointToRay(const Camera& camera, glm::vec3 screen);
Ray ViewportPointToRay(const Camera& camera, glm::vec3 viewport);

// Left, right, bottom, top, near, far.
std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
// An enabled renderer on an active object whose bounds meet the camera's frustum.
bool IsVisibleFrom(const Renderer& renderer, const Camera& camera);

}  // namespace engine

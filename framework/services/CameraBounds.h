#pragma once
// What a camera sees: its orthographic box, or the corners of its view at a depth plane.

#include <array>

#include <glm/vec3.hpp>

#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"

namespace Utilities {

class CameraBounds {
 public:
  // The box an orthographic camera sees, centred on the camera and flat in depth. A
  // perspective camera logs "Camera is not orthographic" and gives an empty box.
  static engine::Bounds GetOrthographicBounds(const engine::Camera& camera);
  // Bottom-left, top-left, top-right and bottom-right of the view, |z − camera z| in
  // front of the camera. The aspect (width over height) is the camera's when set, else
  // the screen's.
  static std::array<glm::vec3, 4> GetFrustumCorners(const engine::Camera& camera, float z);
};

}  // namespace Utilities

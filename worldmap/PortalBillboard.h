#pragma once
// Turns a portal's visual toward the camera every frame, after all other per-frame work.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/render/Camera.h"

class PortalLookAtCamera : public engine::MonoBehaviour {
 public:
  // The object's axis that is to face the camera.
  glm::vec3 forwardAxis{0.0f, 0.0f, 1.0f};
  // The scene's main camera when unset.
  engine::Ref<engine::Camera> playerCamera;

  // The rotation that points `forwardAxis` from `objectPosition` at `cameraPosition`; the
  // current rotation when the two are (almost) at one place.
  static glm::quat Facing(glm::vec3 objectPosition, glm::vec3 cameraPosition, glm::vec3 forwardAxis, glm::quat current);

 protected:
  void LateUpdate() override;
};

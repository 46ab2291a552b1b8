#pragma once
// Taps on colliders: a finger pressed and released on the same collider, seen through a ray
// from the main camera, and not over the UI, reaches every component of the collider's
// object that takes tap messages. Pressing reaches OnMouseDown; the release on the same
// collider reaches OnMouseUpAsButton.

#include "platform/physics/Colliders.h"

namespace engine {

// Taking tap messages switches the tap pass on.
class TapMessages {
 public:
  TapMessages();
  virtual ~TapMessages() = default;
  virtual void OnMouseDown() {}
  virtual void OnMouseUpAsButton() {}
};

class ColliderTaps {
 public:
  // Layers the tap ray sees (all by default).
  static void SetLayerMask(int mask);
  // The collider under the screen point through the main camera, or nullptr.
  static Collider* Pick(glm::vec2 screen);
  // Installs the tap pass after the input phase; done on first use and after a reset.
  static void EnsureHooks();
};

}  // namespace engine

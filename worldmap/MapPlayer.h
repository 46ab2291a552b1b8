#pragma once
// The avatar model's facade over its animation state machine: the player controller sets
// its movement and run values and fires its one-shot animations.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/anim/Animator.h"

#include <glm/glm.hpp>

namespace OmbrelMap {

class MapPlayer : public engine::MonoBehaviour {
 public:
  void UpdateMovement(float value);
  void UpdateRun(float value);
  void TriggerStop();
  void StartJump();
  void StartFalling();
  void OnLand();
  void TriggerBounce();
  // Fires the portal animation and turns the model toward the point over 0.2 s.
  void OpenPortal(glm::vec3 lookAtPoint);

  engine::Animator* animator() const { return _animator.Get(); }

 protected:
  void Awake() override;

 private:
  engine::Task<void> TurnToward(glm::vec3 point);
  void Trigger(const char* name);
  engine::Ref<engine::Animator> _animator;
};

}  // namespace OmbrelMap

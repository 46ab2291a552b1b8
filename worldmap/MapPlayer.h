#pragma once
// The avatar model's facade over its animation state machine: the player controller sets
// its movement and run values and fires its one-shot animations.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/anim/Animator.h"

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

  engine::Animator* animator() const { return _animator.Get(); }

 protected:
  void Awake() override;

 private:
  void Trigger(const char* name);
  engine::Ref<engine::Animator> _animator;
};

}  // namespace OmbrelMap

#include "worldmap/MapPlayer.h"

#include "platform/Debug.h"

namespace OmbrelMap {


void MapPlayer::Awake() {
  _animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
  if (!_animator) engine::Debug::LogError("MapPlayer - the avatar model " + gameObject()->name() + " has no Animator");
}

void MapPlayer::UpdateMovement(float value) {
  if (auto* a = _animator.Get()) a->SetFloat("Movement", value);
}
void MapPlayer::UpdateRun(float value) {
  if (auto* a = _animator.Get()) a->SetFloat("Run", value);
}
void MapPlayer::Trigger(const char* name) {
  if (auto* a = _animator.Get()) a->SetTrigger(name);
}
void MapPlayer::TriggerStop() { Trigger("StopRun"); }
void MapPlayer::StartJump() { Trigger("StartJump"); }
void MapPlayer::StartFalling() { Trigger("StartFall"); }
void MapPlayer::OnLand() { Trigger("OnLand"); }
void MapPlayer::TriggerBounce() { Trigger("OnBounce"); }

}  // namespace OmbrelMap

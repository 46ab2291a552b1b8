/*
 * Forwards the controller's values and triggers to the Animator that Awake looks up; without one
 * these calls do nothing. OpenPortal also starts a coroutine that turns the model about the
 * vertical axis.
 */
#include "worldmap/MapPlayer.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

#include <glm/gtc/quaternion.hpp>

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

void MapPlayer::OpenPortal(glm::vec3 lookAtPoint) {
  Trigger("OpenPortal");
  // The trigger is sent either way, but an inactive or disabled model doesn't turn.
  if (isActiveAndEnabled()) StartCoroutine(TurnToward(lookAtPoint));
}

engine::Task<void> MapPlayer::TurnToward(glm::vec3 point) {
  constexpr float kTurnTime = 0.2f;
  glm::quat start = transform()->rotation();
  glm::vec3 d = point - transform()->position();
  d.y = 0.0f;
  // A point straight above, below or at the model gives no heading to turn to.
  if (glm::dot(d, d) < 1e-10f) co_return;
  // Yaw counts from +z toward +x: an offset of (1, 0, 0) gives atan2(1, 0), a quarter turn.
  glm::quat goal = glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0));
  // Each frame from the start toward the goal by the elapsed share; no snap at the end.
  for (float elapsed = 0.0f; elapsed < kTurnTime; elapsed += engine::Time::deltaTime()) {
    transform()->SetRotation(glm::slerp(start, goal, elapsed / kTurnTime));
    co_await engine::NextFrame();
  }
}

}  // namespace OmbrelMap

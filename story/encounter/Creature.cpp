/*
 * Takes a tapped creature through the encounter and back to its map pose. The activator starts the
 * shared encounter with the creature's model, listens for claim and quit, and 10 ms later begins
 * the move into the close-up. Meanwhile CreatureController passes the encounter's progress,
 * last-spawn and end events on to the animator, decal and material. The end returns as
 * OnAnimationEnd, either from the exit animation through AnimationEventProxy or one frame later
 * when there is no animator. On a claim or forced quit the activator stops listening, so the next
 * creature's encounter does not reach it.
 */
#include "story/encounter/Creature.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/Debug.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "story/encounter/BubbleWildEncounter.h"

// ---- MoveEncounterOnPerspective ----

void MoveEncounterOnPerspective::OnEnable() {
  transform()->SetLocalScale(starScale);
  // Creatures should not move in step: start the current state at a random point.
  if (auto* animator = GetComponent<engine::Animator>(); animator && animator->HasController()) {
    float length = animator->GetCurrentAnimatorStateInfo(0).length;
    // A length of 0 is skipped, as there is no range to pick from. For a 4 second state the
    // animator is advanced by a random 0 to 4 seconds.
    if (length > 0) animator->Update(engine::Random::Range(0.0f, length));
  }
}

void MoveEncounterOnPerspective::StartPerspective() {
  StopCoroutine(_transition);
  _transition = StartCoroutine(ChangeTransform(true));
}

// On a forced quit both the driver and the activator can call this. Stopping the running
// transition first leaves one coroutine writing the transform, so the second call simply starts
// the way back again.
void MoveEncounterOnPerspective::EndPerspective() {
  StopCoroutine(_transition);
  _transition = StartCoroutine(ChangeTransform(false));
}

// Blends the local pose by t, where 0 is the map pose (local origin, no rotation, starScale) and 1
// is the close-up. Going in takes 2 seconds and going back takes 1, so a frame of 0.1 s moves t by
// 0.05 or by 0.1. Each run starts from its own end of the range, wherever an earlier run was
// stopped.
engine::Task<void> MoveEncounterOnPerspective::ChangeTransform(bool start) {
  engine::Ref<engine::Transform> decal = decalProyect;
  // Detached so that the decal does not follow the model's move and scaling. If this run is
  // stopped midway the decal stays detached until a later run finishes.
  if (decal) decal->SetParent(nullptr, true);
  float t = start ? 0.0f : 1.0f;
  const float duration = start ? 2.0f : 1.0f;
  engine::Transform* self = transform();
  while (true) {
    float step = engine::Time::deltaTime() / duration;
    t = std::clamp(start ? t + step : t - step, 0.0f, 1.0f);
    self->SetLocalPosition(endPosition * t);
    self->SetLocalRotation(glm::quat(glm::radians(endRotation * t)));
    self->SetLocalScale(starScale + (endScale - starScale) * t);
    co_await engine::NextFrame();
    // Tested after the wait, so the final pose lasts one frame before the decal is attached again.
    if ((start && t >= 1.0f) || (!start && t <= 0.0f)) {
      if (decal) decal->SetParent(self, true);
      co_return;
    }
  }
}

namespace WildEncounters {

// ---- AnimationEventProxy ----

void AnimationEventProxy::ExitAnimEnd() {
  // The driver may already be disposed, which clears this pointer. The proxy then removes itself,
  // because Initialize adds a new one for each encounter.
  if (creatureController) creatureController->OnAnimationEnd.Invoke();
  engine::Object::Destroy(this);
}

bool AnimationEventProxy::OnAnimationEvent(const std::string& function) {
  if (function != "ExitAnimEnd") return false;
  ExitAnimEnd();
  return true;
}

// ---- CreatureController ----

int CreatureController::ProgressHash() {
  static const int hash = engine::AnimatorMachine::StringToHash(ProgressParameter);
  return hash;
}

// Listens from construction on, before there is a creature. The handlers check their references
// for null, so events that arrive before Initialize do nothing to a model.
CreatureController::CreatureController(BubbleWildEncounter& encounter) : _encounter(&encounter) {
  encounter.UpdateProgress.Add(engine::Action<float>(this, &CreatureController::UpdateProgress));
  encounter.OnLastSpawn.Add(engine::Action<>(this, &CreatureController::TriggerLastSpawn));
  encounter.OnEncounterEnd.Add(engine::Action<>(this, &CreatureController::TriggerOnEnd));
  encounter.OnForceQuit.Add(engine::Action<>(this, &CreatureController::EndPerspective));
  _subscribed = true;
}

CreatureController::~CreatureController() { Dispose(); }

// A null creature leaves the earlier references in place. A creature without an Animator is still
// accepted: its decal and material follow the progress, and TriggerOnEnd takes the path without
// animation.
void CreatureController::Initialize(engine::GameObject* creature) {
  if (!creature) {
    engine::Debug::LogError("CreatureController: Animal reference is null.");
    return;
  }
  _animator = nullptr;
  if (auto* animator = creature->GetComponent<engine::Animator>()) {
    _animator = animator;
    auto* proxy = animator->gameObject()->AddComponent<AnimationEventProxy>();
    // Set before the start trigger, so the proxy can already report when the animation begins.
    proxy->creatureController = this;
    TriggerOnStart();
  } else {
    engine::Debug::LogError("CreatureController: the animal \"" + creature->name() + "\" has no Animator.");
  }
  _decal = creature->GetComponentInChildren<engine::DecalProjector>(true);
  _material.reset();
  auto renderers = creature->GetComponentsInChildren<engine::Renderer>(true);
  if (!renderers.empty()) {
    // The last renderer in the list is taken as the body, inactive ones included. Reordering the
    // model's children can therefore change which material shows the progress.
    engine::Renderer* body = renderers.back();
    if (body->sharedMaterial) {
      // The renderer's own instance, so that other creatures keep theirs.
      body->sharedMaterial = std::make_shared<engine::Material>(*body->sharedMaterial);
      _material = body->sharedMaterial;
    }
  }
}

void CreatureController::UpdateProgress(float progress) {
  // The decal fades as progress grows: at 0.25 its factor is 0.75, at 1 it is gone. Nothing is
  // clamped here, so the sender keeps progress within 0 to 1.
  if (_decal) _decal->fadeFactor = 1.0f - progress;
  if (_animator) _animator->SetFloat(ProgressParameter, progress);
  if (_material) _material->floats[ProgressProperty] = progress;
}

void CreatureController::TriggerOnStart() {
  if (_animator) _animator->SetTrigger(OnStartTrigger);
}

void CreatureController::TriggerLastSpawn() {
  if (_animator) _animator->SetTrigger(LastSpawnTrigger);
}

void CreatureController::TriggerOnEnd() {
  if (_animator) {
    _animator->SetTrigger(OnEndTrigger);
    return;
  }
  // No exit animation to wait for: the reward comes on the next frame, once the last
  // bubble's point has been counted.
  EndWithoutAnimation(_stop.get_token()).Forget();
}

engine::Task<void> CreatureController::EndWithoutAnimation(std::stop_token stop) {
  // The token is a copy, so after a Dispose the check below can end the coroutine without touching
  // the driver, which may be destroyed by then.
  co_await engine::NextFrame(stop);
  if (stop.stop_requested()) co_return;
  OnAnimationEnd.Invoke();
}

void CreatureController::EndPerspective() {
  if (!_animator) return;
  if (auto* mover = _animator->GetComponent<MoveEncounterOnPerspective>()) mover->EndPerspective();
}

void CreatureController::DisableAnimal() {
  if (_animator) _animator->gameObject()->SetActive(false);
}

// Can run more than once, as the destructor calls it again: _subscribed keeps the removals to one
// pass. The actions are rebuilt from the same object and method as in the constructor, so the two
// lists must stay in step.
void CreatureController::Dispose() {
  _stop.request_stop();
  // A stopped source stays stopped, so a new one is needed for any later wait.
  _stop = std::stop_source();
  if (_subscribed && _encounter) {
    _encounter->UpdateProgress.Remove(engine::Action<float>(this, &CreatureController::UpdateProgress));
    _encounter->OnLastSpawn.Remove(engine::Action<>(this, &CreatureController::TriggerLastSpawn));
    _encounter->OnEncounterEnd.Remove(engine::Action<>(this, &CreatureController::TriggerOnEnd));
    _encounter->OnForceQuit.Remove(engine::Action<>(this, &CreatureController::EndPerspective));
  }
  _subscribed = false;
  OnAnimationEnd.Clear();
  // Proxies left on creatures must not call a driver that is gone.
  for (auto* proxy : engine::Object::FindObjectsOfType<AnimationEventProxy>(true))
    if (proxy->creatureController == this) proxy->creatureController = nullptr;
}

// ---- WildEncounterActivator ----

void WildEncounterActivator::Start() {
  if (!_audio) _audio = GetComponent<engine::AudioSourceComponent>();
}

void WildEncounterActivator::OnMouseUpAsButton() {
  if (_active) return;
  // Set by a claim but not by a forced quit, so a creature that was left early can be tapped to
  // start again.
  if (_encounterEnd) {
    AfterEncounterInteract.Invoke();
    return;
  }
  ActivateEncounter();
}

void WildEncounterActivator::ActivateEncounter() {
  // A quick quit and new tap could leave the earlier start waiting in its 10 ms. It would then
  // find _active true again and start the move a second time.
  StopCoroutine(_activation);
  _activation = StartCoroutine(Activate());
}

engine::Task<void> WildEncounterActivator::Activate() {
  if (!_bubbleWildEncounter || !_moveEncounterOnPerspective) {
    engine::Debug::LogError("WildEncounterActivator: the encounter or the creature model is not set");
    co_return;
  }
  // Set before the encounter begins, so further taps are ignored from here on.
  _active = true;
  _bubbleWildEncounter->BeginEncounterFrom(_moveEncounterOnPerspective->gameObject(), difficulty);
  _bubbleWildEncounter->OnRewardClaim.Add(engine::Action<>(this, &WildEncounterActivator::ClaimReward));
  _bubbleWildEncounter->OnForceQuit.Add(engine::Action<>(this, &WildEncounterActivator::ForceQuitEncounter));
  co_await engine::DelayMs(10);
  if (!_active) co_return;  // already left in those 10 ms
  if (_moveEncounterOnPerspective) _moveEncounterOnPerspective->StartPerspective();
  // The creature takes no taps in the close-up; both ways out turn the collider on again, except a
  // claim that switches the object off.
  SetColliderEnabled(false);
}

void WildEncounterActivator::StopListening() {
  if (!_bubbleWildEncounter) return;
  _bubbleWildEncounter->OnRewardClaim.Remove(engine::Action<>(this, &WildEncounterActivator::ClaimReward));
  _bubbleWildEncounter->OnForceQuit.Remove(engine::Action<>(this, &WildEncounterActivator::ForceQuitEncounter));
}

void WildEncounterActivator::SetColliderEnabled(bool enabled) {
  if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(enabled);
}

void WildEncounterActivator::ForceQuitEncounter() {
  StopListening();
  if (_moveEncounterOnPerspective) _moveEncounterOnPerspective->EndPerspective();
  SetColliderEnabled(true);
  _active = false;
}

void WildEncounterActivator::ClaimReward() {
  StopListening();
  // Nothing is moved back here, because the whole object disappears.
  if (DisableOnEnd) {
    _active = false;
    gameObject()->SetActive(false);
    return;
  }
  if (_moveEncounterOnPerspective) _moveEncounterOnPerspective->EndPerspective();
  SetColliderEnabled(true);
  _active = false;
  _encounterEnd = true;
  if (auto* animator = GetComponentInChildren<engine::Animator>())
    animator->CrossFade(engine::AnimatorMachine::StringToHash("MapIdle"), 0.5f, 0);
}

// ---- MapRiftWildEncounter ----

void MapRiftWildEncounter::OnMouseUpAsButton() {
  // A tap on a UI element lying over the rift must not open the encounter as well.
  if (engine::Input::IsPointerOverUI()) return;
  DisplayWildEncounter.Invoke();
  if (_wildEncounter) _wildEncounter->gameObject()->SetActive(true);
}

}  // namespace WildEncounters

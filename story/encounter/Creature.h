/*
 * Splits the work between components on the map and a plain driver object. WildEncounterActivator
 * holds the state of one creature and hands its model to the shared BubbleWildEncounter, while
 * MoveEncounterOnPerspective only changes the model's pose. CreatureController is tied to the
 * encounter by events and must be disposed before it goes away, which its destructor does.
 * AnimationEventProxy sits beside the animator and carries the exit animation's event back to that
 * driver.
 */
#pragma once
// The map side of the encounter: the creature that starts it when tapped, the move into
// the close-up pose and back, and the driver of its animations while the encounter runs.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSourceComponent.h"
#include "platform/camera/ColliderTaps.h"
#include "platform/physics/Colliders.h"
#include "platform/render/DecalProjector.h"
#include "platform/render/Material.h"
#include "story/encounter/EncounterStats.h"

// Moves the creature model between its map pose and the close-up pose.
class MoveEncounterOnPerspective : public engine::MonoBehaviour {
 public:
  // Optional. It is detached from the model during a move and becomes its child again afterwards.
  engine::Ref<engine::Transform> decalProyect;
  glm::vec3 endPosition{0.0f};
  // Euler angles in degrees, scaled by the blend value and turned into a quaternion at each step.
  glm::vec3 endRotation{0.0f};
  // The scale on the map, also applied whenever the component is enabled.
  glm::vec3 starScale{1.0f};
  glm::vec3 endScale{1.0f};

  void StartPerspective();
  void EndPerspective();
  bool InTransition() const { return !_transition.IsDone(); }

 protected:
  void OnEnable() override;

 private:
  engine::Task<void> ChangeTransform(bool start);
  engine::Coroutine _transition;
};

namespace WildEncounters {

class BubbleWildEncounter;
class WildEncounter;
class CreatureController;

class AnimationEventProxy : public engine::MonoBehaviour, public engine::AnimationEventReceiver {
 public:
  // Not owned. CreatureController::Dispose sets it to null on proxies that still point to it.
  CreatureController* creatureController = nullptr;
  void ExitAnimEnd();
  bool OnAnimationEvent(const std::string& function) override;
};

class CreatureController {
 public:
  static int ProgressHash();
  static constexpr const char* ProgressParameter = "progress";
  static constexpr const char* LastSpawnTrigger = "lastSpawn";
  static constexpr const char* OnEndTrigger = "onEnd";
  static constexpr const char* OnStartTrigger = "onStart";
  static constexpr const char* ProgressProperty = "_Progress";

  explicit CreatureController(BubbleWildEncounter& encounter);
  ~CreatureController();

  // Raised once the creature's exit is over. Dispose clears the listeners, so they must be added
  // again for a new use.
  engine::Event<> OnAnimationEnd;

  void Initialize(engine::GameObject* creature);
  void UpdateProgress(float progress);
  void TriggerOnStart();
  void TriggerLastSpawn();
  void TriggerOnEnd();
  void EndPerspective();
  void DisableAnimal();
  void Dispose();

  engine::Animator* animator() const { return _animator.Get(); }
  engine::DecalProjector* decal() const { return _decal.Get(); }
  const std::shared_ptr<engine::Material>& material() const { return _material; }

 private:
  engine::Task<void> EndWithoutAnimation(std::stop_token stop);

  engine::Ref<BubbleWildEncounter> _encounter;
  engine::Ref<engine::Animator> _animator;
  // The body renderer's own copy, shared with that renderer; null when it has no material.
  std::shared_ptr<engine::Material> _material;
  engine::Ref<engine::DecalProjector> _decal;
  // Cancels the one-frame wait used when there is no exit animation.
  std::stop_source _stop;
  bool _subscribed = false;
};

class WildEncounterActivator : public engine::MonoBehaviour, public engine::TapMessages {
 public:
  EWildEncounterDifficultyLevel difficulty = EWildEncounterDifficultyLevel::Easy;
  engine::Ref<BubbleWildEncounter> _bubbleWildEncounter;
  engine::Ref<MoveEncounterOnPerspective> _moveEncounterOnPerspective;
  // When true, a claim switches this object off instead of returning the creature to the map.
  bool DisableOnEnd = false;
  engine::Ref<engine::AudioSourceComponent> _audio;
  std::vector<std::shared_ptr<const engine::AudioClip>> _clips;  // kept for the scene, not played
  int frequency = 3;
  engine::Event<> AfterEncounterInteract;

  void ActivateEncounter();
  void ForceQuitEncounter();
  void ClaimReward();
  bool IsActive() const { return _active; }
  bool EncounterEnded() const { return _encounterEnd; }

 protected:
  void Start() override;
  void OnMouseUpAsButton() override;

 private:
  engine::Task<void> Activate();
  void StopListening();
  void SetColliderEnabled(bool enabled);
  // True from the start of an encounter until claim or quit. Activate also reads it after its
  // delay to see whether the player has already left.
  bool _active = false;
  // Set by a claim that keeps the creature on the map; later taps then raise
  // AfterEncounterInteract.
  bool _encounterEnd = false;
  engine::Coroutine _activation;
};

class MapRiftWildEncounter : public engine::MonoBehaviour, public engine::TapMessages {
 public:
  engine::Event<> DisplayWildEncounter;
  engine::Ref<WildEncounter> _wildEncounter;

 protected:
  void OnMouseUpAsButton() override;
};

}  // namespace WildEncounters

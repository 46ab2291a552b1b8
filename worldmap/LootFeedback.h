#pragma once
// A pickup's collected and recovered animation: when the player touches it the collider goes
// off, the pickup fades out, waits and fades back in, and its particles burst through a
// force field.

#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/physics/Colliders.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace WorldMap::Loots {

class LootFeedback : public engine::MonoBehaviour, public engine::PhysicsMessages {
 public:
  static constexpr const char* kProgress = "_Progress";
  static constexpr const char* kDeactivated = "_Deactivated";

  float _animTime = 0.5f;
  // Negative: collected once, never back.
  float _timeToRecover = 0.5f;
  int _emitAmount = 50;
  float _timeToEnableForceField = 0.5f;
  float _timeToDisableForceField = 0.5f;
  engine::AnimationCurve _forceFieldMultiplier = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::Ref<engine::Collider> _collider;
  engine::Ref<engine::MeshRenderer> _meshRenderer;
  engine::Ref<engine::ParticleSystem> _idleEffect;
  engine::Ref<engine::ParticleSystem> _collectedEffect;
  std::vector<engine::Ref<engine::ParticleSystem>> _pickUpEffects;

  bool IsCollected() const { return _collected; }
  // The player ran into the pickup (the character controller's hit, which reaches only the
  // player's own object, is handed on by the controller).
  void OnPlayerTouched();

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Task<void> CollectedRoutine();
  engine::Task<void> ForceFieldRoutine();
  void SetProgress(float value);

  bool _collected = false;
};

}  // namespace WorldMap::Loots

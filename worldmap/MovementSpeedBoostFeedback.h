/*
 * Keeps references, tuning and outgoing events public, so the scene can set them, and the handlers
 * private, to be reached through the controller's events. Subscribe ties the two sides together
 * from Start to OnDestroy. Apart from the drained speed bar, the effects change when an event
 * comes in, not each frame.
 */
#pragma once
// The avatar's look and feel of speed: it answers the controller's events with the speed
// combo display, the camera's field of view, trail and screen materials, particles, camera
// shakes and vibrations.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/camera/CameraRig.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIDocument.h"

namespace OmbrelMap {

class MapPlayerMovement;

class MovementSpeedBoostFeedback : public engine::MonoBehaviour {
 public:
  // These three names must match the properties of the assigned materials, since values are
  // written by name.
  static constexpr const char* kFresnelIntensity = "_Fresnel_Intensity";
  static constexpr const char* kAlphaValue = "_AlphaValue";
  static constexpr const char* kAnimatedAlpha = "_AnimatedAlpha";

  // The controller; the run's avatar when unset.
  engine::Ref<MapPlayerMovement> _playerMovement;
  engine::Ref<engine::ParticleSystem> _rewardParticles;
  engine::Ref<engine::ParticleSystem> _pawParticles;
  engine::Ref<engine::ParticleSystem> _landParticles;
  engine::Ref<engine::ParticleSystem> _speedRays;
  engine::Ref<engine::ParticleSystem> _speedExplosion;
  engine::Ref<engine::UI::Image> _speedFill;
  // Fill lost per second; at 1 a full bar is empty after one second.
  float _speedFillDrain = 1.0f;
  // Filled from index 0 upwards, first by unlocked count, then by combo.
  std::vector<engine::Ref<engine::UI::Image>> iconSlots;
  std::shared_ptr<engine::Sprite> slotBlocked, slotUnblocked, slotActive;
  int _blockedSlots = 0;  // the number of unlocked slots
  engine::Ref<engine::VirtualCamera> _virtualCamera;
  float minCamFov = 60.0f;
  float maxCamFov = 75.0f;
  glm::vec3 cameraShakeVelocity{0.05f, 0.05f, 0.0f};
  // Shake factor reached at a multiplier of 1 or more; at 0 the shake keeps its plain strength.
  float _shakeIncrease = 1.2f;
  std::shared_ptr<engine::Material> _fresnelMaterial;
  // Ray size limits at full progress; both are scaled down by the current progress.
  float minRayStartSize = 0.0f;
  float maxRayStartSize = 1.0f;
  std::shared_ptr<engine::Material> _trailMaterial;
  std::shared_ptr<engine::Material> _feetTrailMaterial;
  std::shared_ptr<engine::Material> _speedScreenMaterial;
  engine::Event<> LootCollectedEvent;
  engine::Event<> BarrierBrokenEvent;
  engine::Event<> BounceBackEvent;

  float CurrentSpeedMultiplier() const { return _currentSpeedMultiplier; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void LootCollected();
  void PawCollected(int);
  void BounceBack();
  void Landed();
  void BarrierBroken();
  void SpeedProgressChanged(float p);
  void SpeedMultiplierChanged(float p);
  void SpeedBoostComboChanged(int combo);
  void BlockComboChanged(int unlocked);
  void Subscribe(bool on);

  // Kept as received, unclamped; the loot shake limits it to 0 to 1 when reading it.
  float _currentSpeedMultiplier = 0.0f;
};

}  // namespace OmbrelMap

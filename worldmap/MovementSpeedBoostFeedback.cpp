/*
 * Turns the avatar controller's events into effects. Start finds the controller, hooks the
 * handlers and puts rays and fresnel at zero; OnDestroy unhooks the same set. Between them each
 * event drives its own handler, while Update only drains the speed bar that a loot pickup fills.
 * Two values carry over between events: the last speed multiplier, which strengthens the loot
 * shake, and the unlocked slot count, which limits the combo icons. Unset particle, image and
 * material references are skipped.
 */
#include "worldmap/MovementSpeedBoostFeedback.h"

#include <algorithm>
#include <cmath>

#include "framework/services/CameraShake.h"
#include "framework/services/HandleVibration.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "worldmap/MapPlayerMovement.h"
#include "worldmap/MapMath.h"

namespace OmbrelMap {

namespace {
void PlayEffect(const engine::Ref<engine::ParticleSystem>& p) {
  if (auto* ps = p.Get()) ps->Play();
}
void SetFloat(const std::shared_ptr<engine::Material>& m, const char* name, float v) {
  if (m) m->SetFloat(name, v);
}
}  // namespace

void MovementSpeedBoostFeedback::Start() {
  // Draws every slot as blocked before any event arrives.
  BlockComboChanged(0);
  if (!_playerMovement) _playerMovement = engine::Ref<MapPlayerMovement>(MapPlayerMovement::Instance());
  Subscribe(true);
  if (auto* rays = _speedRays.Get()) rays->main.startSize = 0.0f;
  SetFloat(_fresnelMaterial, kFresnelIntensity, 0.0f);
}

void MovementSpeedBoostFeedback::OnDestroy() { Subscribe(false); }

// One list serves both adding and removing, so a handler added here is also released. A new event
// belongs in this list, or it would go on calling a destroyed object.
void MovementSpeedBoostFeedback::Subscribe(bool on) {
  auto* p = _playerMovement.Get();
  // No avatar means nothing to hook, or nothing left to unhook.
  if (!p) return;
  auto hook = [on](auto& event, auto action) {
    if (on)
      event += action;
    else
      event -= action;
  };
  using Self = MovementSpeedBoostFeedback;
  hook(p->OnLootCollected, engine::Action<>(this, &Self::LootCollected));
  hook(p->OnPawCollected, engine::Action<int>(this, &Self::PawCollected));
  hook(p->OnBounceBack, engine::Action<>(this, &Self::BounceBack));
  hook(p->OnSpeedMultiplierChanged, engine::Action<float>(this, &Self::SpeedMultiplierChanged));
  hook(p->OnSpeedProgressChanged, engine::Action<float>(this, &Self::SpeedProgressChanged));
  hook(p->OnSpeedBoostComboChanged, engine::Action<int>(this, &Self::SpeedBoostComboChanged));
  hook(p->OnBlockComboChanged, engine::Action<int>(this, &Self::BlockComboChanged));
  hook(p->OnLand, engine::Action<>(this, &Self::Landed));
  hook(p->BarrierBreak, engine::Action<>(this, &Self::BarrierBroken));
}

void MovementSpeedBoostFeedback::Update() {
  if (auto* fill = _speedFill.Get(); fill && fill->fillAmount > 0.0f)
    fill->fillAmount = std::max(0.0f, fill->fillAmount - _speedFillDrain * engine::Time::deltaTime());
}

// The shake grows with the last multiplier: with _shakeIncrease 1.2 and a multiplier of 0.5 the
// factor is 1.1, so 0.05 becomes 0.055.
void MovementSpeedBoostFeedback::LootCollected() {
  if (auto* fill = _speedFill.Get()) fill->fillAmount = 1.0f;
  PlayEffect(_rewardParticles);
  Utilities::HandleVibration::Pop();
  Utilities::CameraShake::CustomShake(glm::vec3(0.0f),
                                      cameraShakeVelocity * (1.0f + (_shakeIncrease - 1.0f) * Clamp01(_currentSpeedMultiplier)));
  PlayEffect(_speedExplosion);
  LootCollectedEvent.Invoke();
}

void MovementSpeedBoostFeedback::PawCollected(int) {
  PlayEffect(_pawParticles);
  Utilities::HandleVibration::ImpactLight();
}

void MovementSpeedBoostFeedback::BounceBack() {
  BounceBackEvent.Invoke();
  Utilities::HandleVibration::ImpactHeavy();
}

void MovementSpeedBoostFeedback::Landed() {
  Utilities::CameraShake::DefaultShake();
  Utilities::HandleVibration::Vibrate();
  PlayEffect(_landParticles);
}

void MovementSpeedBoostFeedback::BarrierBroken() { BarrierBrokenEvent.Invoke(); }

void MovementSpeedBoostFeedback::SpeedProgressChanged(float p) {
  // Both ends of the random range shrink with progress, so at 0 the rays have no size; at 0.5 the
  // default limits give 0 to 0.5.
  if (auto* rays = _speedRays.Get()) rays->main.startSize = engine::Random::Range(minRayStartSize * p, maxRayStartSize * p);
  SetFloat(_fresnelMaterial, kFresnelIntensity, p);
}

void MovementSpeedBoostFeedback::SpeedMultiplierChanged(float p) {
  if (auto* cam = _virtualCamera.Get()) {
    _currentSpeedMultiplier = p;
    // Blends between the two fields of view: 0.5 gives 60 + 0.5 * 15 = 67.5 degrees, and values
    // beyond 0 to 1 stop at the limits.
    cam->lens.fieldOfView = minCamFov + Clamp01(p) * (maxCamFov - minCamFov);
  }
  float alpha = Clamp01(p);
  SetFloat(_trailMaterial, kAlphaValue, alpha);
  SetFloat(_feetTrailMaterial, kAlphaValue, alpha);
  SetFloat(_speedScreenMaterial, kAnimatedAlpha, alpha);
}

// Touches unlocked slots only, so blocked icons keep their sprite. With 3 unlocked and a combo of
// 2, slots 0 and 1 turn active and slot 2 unblocked.
void MovementSpeedBoostFeedback::SpeedBoostComboChanged(int combo) {
  // Caps the count at the icons present, as the controller may unlock more than the display holds.
  int unlocked = std::min(_blockedSlots, int(iconSlots.size()));
  for (int i = 0; i < unlocked; ++i)
    if (auto* slot = iconSlots[std::size_t(i)].Get()) slot->sprite = i < combo ? slotActive : slotUnblocked;
}

// Stores the count for later combo changes and redraws the whole row; active icons come from
// SpeedBoostComboChanged.
void MovementSpeedBoostFeedback::BlockComboChanged(int unlocked) {
  _blockedSlots = unlocked;
  for (int i = 0; i < int(iconSlots.size()); ++i)
    if (auto* slot = iconSlots[std::size_t(i)].Get()) slot->sprite = i < unlocked ? slotUnblocked : slotBlocked;
}

}  // namespace OmbrelMap

/*
 * Runs a pickup's collection as coroutines. A touch starts one that drives two material floats
 * from 0 to 1, waits and brings them back to 0; when both effects are set, it starts a second that
 * plays the particle burst alongside. The _collected flag turns further touches away until
 * recovery ends.
 */
#include "worldmap/LootFeedback.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/render/Material.h"
#include "worldmap/MapPlayerMovement.h"
#include "worldmap/MapMath.h"

namespace WorldMap::Loots {

namespace {
using OmbrelMap::Clamp01;
// t over the phase's length; a phase without length is over at once.
float Fraction(float t, float length) { return length > 0.0f ? Clamp01(t / length) : 0.0f; }
}  // namespace

void LootFeedback::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject()->layer() == OmbrelMap::kPlayerLayer) OnPlayerTouched();
}

void LootFeedback::OnPlayerTouched() {
  if (_collected || !isActiveAndEnabled()) return;
  StartCoroutine(CollectedRoutine());
}

void LootFeedback::SetProgress(float value) {
  if (auto* r = _meshRenderer.Get())
    if (auto m = r->material()) {
      m->SetFloat(kProgress, value);
      m->SetFloat(kDeactivated, value);
    }
}

engine::Task<void> LootFeedback::CollectedRoutine() {
  _collected = true;
  if (auto* c = _collider.Get()) c->SetEnabled(false);
  if (_idleEffect && _collectedEffect) StartCoroutine(ForceFieldRoutine());
  // t counts down: with 0.1 s of 0.5 s gone the fade stands at 1 - 0.4 / 0.5 = 0.2. The value is
  // written before the end test, so the last pass lands on exactly 1 even when a frame overshoots.
  float t = _animTime;
  for (;;) {
    t -= engine::Time::deltaTime();
    SetProgress(1.0f - Fraction(t, _animTime));
    for (auto& e : _pickUpEffects)
      if (auto* p = e.Get()) p->Stop();
    if (t <= 0.0f) break;
    co_await engine::NextFrame();
  }
  // Zero still recovers; a negative time leaves the flag set and the collider off.
  if (_timeToRecover < 0.0f) co_return;
  co_await engine::WaitSeconds(_timeToRecover);
  t = _animTime;
  for (;;) {
    t -= engine::Time::deltaTime();
    SetProgress(Fraction(t, _animTime));
    for (auto& e : _pickUpEffects)
      if (auto* p = e.Get()) p->Play();
    if (t <= 0.0f) break;
    co_await engine::NextFrame();
  }
  if (auto* idle = _idleEffect.Get()) idle->Play();
  if (auto* c = _collider.Get()) c->SetEnabled(true);
  _collected = false;
}

engine::Task<void> LootFeedback::ForceFieldRoutine() {
  if (auto* idle = _idleEffect.Get()) idle->Stop();
  if (auto* fx = _collectedEffect.Get()) {
    fx->Emit(_emitAmount);
    fx->externalForces.enabled = true;
  }
  // The curve is read at the share of time gone: 0.2 s left of 0.5 s reads it at 0.6. A zero
  // length skips the loop and its division.
  float remaining = _timeToEnableForceField;
  while (remaining > 0.0f) {
    if (auto* fx = _collectedEffect.Get())
      fx->externalForces.multiplier = _forceFieldMultiplier.Evaluate(1.0f - remaining / _timeToEnableForceField);
    co_await engine::NextFrame();
    remaining -= engine::Time::deltaTime();
  }
  co_await engine::WaitSeconds(std::max(_timeToDisableForceField, 0.0f));
  if (auto* fx = _collectedEffect.Get()) {
    fx->externalForces.enabled = false;
    fx->Stop();
  }
}

}  // namespace WorldMap::Loots

/*
 * Sends camera impulses that share one definition and differ only in position and velocity. The
 * definition and the player's switch live in a State that S() creates when first needed.
 * DefaultShake and CustomShake check the switch and then call
 * GenerateImpulseAtPositionWithVelocity, which does not check it itself.
 */
#include "framework/services/CameraShake.h"

#include <memory>

namespace Utilities {
namespace {

struct State {
  engine::CameraImpulses::ImpulseDefinition definition;
  SettingEnabler enabler{CameraShake::kEnableKey};

  State() {
    definition.channelMask = 1;
    definition.shape = engine::CameraImpulses::ImpulseShape::Explosion;
    definition.customImpulseShape.clear();
    definition.impulseDuration = 0.2f;
    definition.impulseType = engine::CameraImpulses::ImpulseType::Uniform;
    definition.dissipationRate = 0.25f;
    definition.dissipationDistance = 100.0f;
    definition.propagationSpeed = 343.0f;
  }
};

// The holder is separate from S() so that ResetForNewRun can empty it without first creating a
// State.
std::unique_ptr<State>& Slot() {
  static std::unique_ptr<State> state;
  return state;
}

// Set up on first use, once per run.
State& S() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<State>();
  return *slot;
}

}  // namespace

bool CameraShake::IsEnabled() { return S().enabler.IsEnabled(); }
void CameraShake::Enable() { S().enabler.Enable(); }
void CameraShake::Disable() { S().enabler.Disable(); }

void CameraShake::DefaultShake() {
  if (!IsEnabled()) return;
  GenerateImpulseAtPositionWithVelocity(glm::vec3(0.0f), glm::vec3(0.1f, 0.1f, 0.0f));
}

void CameraShake::CustomShake(const glm::vec3& position, const glm::vec3& velocity) {
  if (!IsEnabled()) return;
  GenerateImpulseAtPositionWithVelocity(position, velocity);
}

void CameraShake::GenerateImpulseAtPositionWithVelocity(const glm::vec3& position, const glm::vec3& velocity) {
  engine::CameraImpulses::Generate(S().definition, position, velocity);
}

// This reference and the one from Enabler() point into the State, so they must not be kept across
// ResetForNewRun, which destroys it.
const engine::CameraImpulses::ImpulseDefinition& CameraShake::ImpulseDefinition() { return S().definition; }
SettingEnabler& CameraShake::Enabler() { return S().enabler; }
void CameraShake::ResetForNewRun() { Slot().reset(); }

}  // namespace Utilities

#pragma once
// A short impulse to the camera rig, switched by the player's "CameraShakeEnable" setting.

#include <glm/vec3.hpp>

#include "framework/services/SettingEnabler.h"
#include "platform/device/CameraImpulses.h"

namespace Utilities {

class CameraShake {
 public:
  static inline constexpr const char* kEnableKey = "CameraShakeEnable";

  static bool IsEnabled();
  static void Enable();
  static void Disable();

  // When enabled: an impulse at the origin with velocity (0.1, 0.1, 0).
  static void DefaultShake();
  // When enabled: an impulse at `position` with `velocity`.
  static void CustomShake(const glm::vec3& position, const glm::vec3& velocity);
  // Always, whatever the setting.
  static void GenerateImpulseAtPositionWithVelocity(const glm::vec3& position, const glm::vec3& velocity);

  static const engine::CameraImpulses::ImpulseDefinition& ImpulseDefinition();
  static SettingEnabler& Enabler();

  // Forgets the state read on first use, as a new run would (tests).
  static void ResetForNewRun();
};

}  // namespace Utilities

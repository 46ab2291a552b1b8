#pragma once
// Haptic effects on the phone, switched by the player's "VibrationEnable" setting.

#include <cstdint>
#include <vector>

#include "framework/services/SettingEnabler.h"

namespace Utilities {

class HandleVibration {
 public:
  static inline constexpr const char* kEnableKey = "VibrationEnable";
  static const std::vector<std::int64_t> NOTIF_ERROR_PATTERN;
  static const std::vector<std::int64_t> NOTIF_SUCCESS_PATTERN;
  static const std::vector<std::int64_t> NOTIF_WARNING_PATTERN;

  // Gated by the setting; each cancels a running vibration first.
  static void Vibrate();
  static void Pop();
  static void Peek();
  static void Nope();
  static void ImpactLight();
  static void ImpactMedium();
  static void ImpactHeavy();
  static void NotifError();
  static void NotifSuccess();
  static void NotifWarning();

  // Not gated.
  static void VibratePattern(const std::vector<std::int64_t>& pattern);
  static void VibrateMilliseconds(std::int64_t milliseconds);
  static void HandheldVibrate();
  static void CancelAndroid();
  static bool CanVibrate();

  static bool IsEnabled();
  static void Enable();
  static void Disable();

  // Forgets the state set up on first use, as a new run would (tests).
  static void ResetForNewRun();
};

}  // namespace Utilities

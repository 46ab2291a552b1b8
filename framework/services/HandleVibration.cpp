/*
 * Plays haptic effects through a State that is created on first use and prepares the haptics
 * layer. The named effects go through Gated, which checks the player's setting and cancels what is
 * running before it starts the new effect. The pattern and millisecond calls skip the setting but
 * still cancel first. Methods that do not need the switch call S() all the same, so the setup has
 * happened before they reach the device.
 */
#include "framework/services/HandleVibration.h"

#include <memory>

#include "platform/Debug.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Haptics.h"

namespace Utilities {

const std::vector<std::int64_t> HandleVibration::NOTIF_ERROR_PATTERN{0, 50, 100, 150, 100, 100};
const std::vector<std::int64_t> HandleVibration::NOTIF_SUCCESS_PATTERN{0, 50, 100, 100};
const std::vector<std::int64_t> HandleVibration::NOTIF_WARNING_PATTERN{0, 150, 50, 50, 50};

namespace {

struct State {
  SettingEnabler enabler{HandleVibration::kEnableKey};

  // Init comes before the other haptics calls. On a device without a vibrator the setting is
  // switched off here, so the gated effects do nothing unless something calls Enable() later.
  State() {
    engine::Haptics::Init();
    engine::Haptics::Cancel();
    if (engine::Haptics::HasVibrator()) {
      engine::Debug::Log("VibrationSystem Initialize");
    } else {
      enabler.Disable();
      engine::Debug::LogWarning("VibrationSystem Initialize Failed No Vibrator Found");
    }
  }
};

std::unique_ptr<State>& Slot() {
  static std::unique_ptr<State> state;
  return state;
}

State& S() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<State>();
  return *slot;
}

// Runs `effect` after a cancel, only while the setting is on.
template <class F>
void Gated(F effect) {
  // S() also runs the setup on first use, so the cancel below never comes before Init.
  if (!S().enabler.IsEnabled()) return;
  engine::Haptics::Cancel();
  effect();
}

}  // namespace

void HandleVibration::Vibrate() { Gated([] { engine::Haptics::Vibrate(); }); }
void HandleVibration::Pop() { Gated([] { engine::Haptics::VibratePop(); }); }
// The same tick as Pop, not the platform's peek effect.
void HandleVibration::Peek() { Gated([] { engine::Haptics::VibratePop(); }); }
void HandleVibration::Nope() { Gated([] { engine::Haptics::VibrateNope(); }); }
// The explicit type selects the same overload that VibrateMilliseconds uses, so the three impacts
// last 50, 100 and 150 ms.
void HandleVibration::ImpactLight() { Gated([] { engine::Haptics::Vibrate(std::int64_t{50}); }); }
void HandleVibration::ImpactMedium() { Gated([] { engine::Haptics::Vibrate(std::int64_t{100}); }); }
void HandleVibration::ImpactHeavy() { Gated([] { engine::Haptics::Vibrate(std::int64_t{150}); }); }
void HandleVibration::NotifError() { Gated([] { engine::Haptics::Vibrate(NOTIF_ERROR_PATTERN, -1); }); }
void HandleVibration::NotifSuccess() { Gated([] { engine::Haptics::Vibrate(NOTIF_SUCCESS_PATTERN, -1); }); }
void HandleVibration::NotifWarning() { Gated([] { engine::Haptics::Vibrate(NOTIF_WARNING_PATTERN, -1); }); }

void HandleVibration::VibratePattern(const std::vector<std::int64_t>& pattern) {
  // Called only for its side effect: it creates the State if there is none yet.
  S();
  engine::Haptics::Cancel();
  engine::Haptics::Vibrate(pattern, -1);
}

void HandleVibration::VibrateMilliseconds(std::int64_t milliseconds) {
  S();
  engine::Haptics::Cancel();
  engine::Haptics::Vibrate(milliseconds);
}

void HandleVibration::HandheldVibrate() {
  S();
  if (engine::Device::IsMobilePlatform()) engine::Haptics::HandheldVibrate();
}

void HandleVibration::CancelAndroid() {
  S();
  engine::Haptics::Cancel();
}

bool HandleVibration::CanVibrate() {
  S();
  // Reports the hardware, not the setting, so it can be true while IsEnabled() is false.
  return engine::Haptics::HasVibrator();
}

bool HandleVibration::IsEnabled() { return S().enabler.IsEnabled(); }
void HandleVibration::Enable() { S().enabler.Enable(); }
void HandleVibration::Disable() { S().enabler.Disable(); }
// The next call to S() builds a new State and repeats the whole setup, including the vibrator
// check.
void HandleVibration::ResetForNewRun() { Slot().reset(); }

}  // namespace Utilities

// Camera shake, haptics and the on/off settings behind them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "framework/services/CameraShake.h"
#include "framework/services/HandleVibration.h"
#include "framework/services/SettingEnabler.h"
#include "platform/Debug.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "tests/framework_services/DataDir.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Haptics.h"

using namespace Utilities;
using engine::Haptics::Kind;
using engine::PlayerPrefs;

namespace {

class Feedback : public ::testing::Test {
 protected:
  // Both feedback classes keep their setting in static state, so they are reset here as well as
  // the recorded requests. Otherwise a test would see the setting read by the one before it.
  void SetUp() override {
    dir_ = OmbrelTest::FreshDataDir("ombrel-feedback-");
    engine::Haptics::Reset();
    engine::CameraImpulses::Clear();
    engine::Device::ResetFacts();
    CameraShake::ResetForNewRun();
    HandleVibration::ResetForNewRun();
  }
  void TearDown() override {
    CameraShake::ResetForNewRun();
    HandleVibration::ResetForNewRun();
    PlayerPrefs::DeleteAll();
    std::filesystem::remove_all(dir_);
  }

  // Reduces the recorded requests to their kinds, in call order, for tests that care about the
  // sequence and not about durations.
  static std::vector<Kind> Kinds() {
    std::vector<Kind> kinds;
    for (auto& r : engine::Haptics::Requests()) kinds.push_back(r.kind);
    return kinds;
  }

  std::filesystem::path dir_;
};

}  // namespace

// Building an enabler on a missing key writes 1. An existing value is left as it is, and only 1
// means on: 2 and -1 read as off and stay stored.
TEST_F(Feedback, SettingEnablerCreatesMissingKeyOnAndReadsOnlyOneAsOn) {
  struct Case {
    std::optional<int> stored;
    bool enabled;
    int after;
  } cases[] = {{std::nullopt, true, 1}, {1, true, 1}, {0, false, 0}, {2, false, 2}, {-1, false, -1}};
  for (const auto& c : cases) {
    PlayerPrefs::DeleteAll();
    if (c.stored) PlayerPrefs::SetInt("Flag", *c.stored);
    SettingEnabler enabler("Flag");
    EXPECT_EQ(static_cast<bool>(enabler), c.enabled);
    // The fallback 99 is in no case, so a key that was not written would show up here.
    EXPECT_EQ(PlayerPrefs::GetInt("Flag", 99), c.after);
  }
  // The last case left -1 in the key, so this enabler starts switched off and Enable() has
  // something to change.
  SettingEnabler enabler("Flag");
  enabler.Enable();
  EXPECT_EQ(PlayerPrefs::GetInt("Flag"), 1);
  enabler.Disable();
  EXPECT_FALSE(enabler.IsEnabled());
  EXPECT_EQ(PlayerPrefs::GetInt("Flag"), 0);
}

// Merely asking whether a feature is on creates its key. The fallback -1 in the checks tells a
// stored 1 from a missing key.
TEST_F(Feedback, FirstUseCreatesBothKeysOn) {
  EXPECT_FALSE(PlayerPrefs::HasKey("CameraShakeEnable"));
  EXPECT_TRUE(CameraShake::IsEnabled());
  EXPECT_TRUE(HandleVibration::IsEnabled());
  EXPECT_EQ(PlayerPrefs::GetInt("CameraShakeEnable", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("VibrationEnable", -1), 1);
}

// The first effect triggers the set-up, which finds no vibrator and stores 0. The requests hold no
// Milliseconds entry, so the heavy impact itself was dropped.
TEST_F(Feedback, NoVibratorSwitchesVibrationOffAndSaysSo) {
  engine::Haptics::SetHasVibrator(false);
  engine::LogCapture log;
  HandleVibration::ImpactHeavy();
  EXPECT_EQ(PlayerPrefs::GetInt("VibrationEnable", -1), 0);
  EXPECT_TRUE(log.Contains("VibrationSystem Initialize Failed No Vibrator Found", engine::LogType::Warning));
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Init, Kind::Cancel}));
}

// Set-up runs on the first effect of a run only, so two pops leave a single log line.
TEST_F(Feedback, VibratorPresentLogsInitialiseOnce) {
  engine::LogCapture log;
  HandleVibration::Pop();
  HandleVibration::Pop();
  EXPECT_EQ(log.Count(engine::LogType::Log), 1);
  EXPECT_TRUE(log.Contains("VibrationSystem Initialize", engine::LogType::Log));
}

TEST_F(Feedback, CameraShakeGating) {
  // The value has to be stored before the first use of CameraShake, which reads it once and keeps
  // it.
  PlayerPrefs::SetInt("CameraShakeEnable", 0);
  CameraShake::DefaultShake();
  CameraShake::CustomShake({1, 2, 3}, {0, 1, 0});
  EXPECT_TRUE(engine::CameraImpulses::Raised().empty());
  // This call ignores the setting: it raises an impulse while shaking is off, where the two calls
  // above raise none.
  CameraShake::GenerateImpulseAtPositionWithVelocity({1, 2, 3}, {0, 1, 0});
  ASSERT_EQ(engine::CameraImpulses::Raised().size(), 1u);

  // Enable() takes effect within the same run, unlike a direct write to the preference.
  CameraShake::Enable();
  CameraShake::DefaultShake();
  ASSERT_EQ(engine::CameraImpulses::Raised().size(), 2u);
  // Index 0 holds the ungated impulse from above, so the default shake is at index 1.
  const auto& shake = engine::CameraImpulses::Raised()[1];
  EXPECT_EQ(shake.position, glm::vec3(0.0f));
  EXPECT_EQ(shake.velocity, glm::vec3(0.1f, 0.1f, 0.0f));
  const auto& def = shake.definition;
  EXPECT_EQ(def.channelMask, 1);
  EXPECT_EQ(def.shape, engine::CameraImpulses::ImpulseShape::Explosion);
  EXPECT_TRUE(def.customImpulseShape.empty());
  EXPECT_FLOAT_EQ(def.impulseDuration, 0.2f);
  EXPECT_EQ(def.impulseType, engine::CameraImpulses::ImpulseType::Uniform);
  EXPECT_FLOAT_EQ(def.dissipationRate, 0.25f);
  EXPECT_FLOAT_EQ(def.dissipationDistance, 100.0f);
  EXPECT_FLOAT_EQ(def.propagationSpeed, 343.0f);
}

// The first IsEnabled() fixes the answer for the run. The 0 written afterwards is not noticed, so
// one shake is raised; after ResetForNewRun() it is read and the count stays at 1.
TEST_F(Feedback, SettingIsReadOncePerRun) {
  EXPECT_TRUE(CameraShake::IsEnabled());
  PlayerPrefs::SetInt("CameraShakeEnable", 0);  // e.g. a settings toggle
  CameraShake::DefaultShake();
  EXPECT_EQ(engine::CameraImpulses::Raised().size(), 1u);
  CameraShake::ResetForNewRun();
  CameraShake::DefaultShake();
  EXPECT_EQ(engine::CameraImpulses::Raised().size(), 1u);
}

TEST_F(Feedback, EffectsCancelFirstAndMapToThePlatform) {
  struct Case {
    // The effects are static functions without arguments, so plain function pointers can hold
    // them.
    void (*effect)();
    Kind kind;
    std::int64_t ms;
    std::vector<std::int64_t> pattern;
  } cases[] = {
      {&HandleVibration::Vibrate, Kind::Default, 0, {}},
      {&HandleVibration::Pop, Kind::Pop, 0, {}},
      {&HandleVibration::Peek, Kind::Pop, 0, {}},
      {&HandleVibration::Nope, Kind::Nope, 0, {}},
      {&HandleVibration::ImpactLight, Kind::Milliseconds, 50, {}},
      {&HandleVibration::ImpactMedium, Kind::Milliseconds, 100, {}},
      {&HandleVibration::ImpactHeavy, Kind::Milliseconds, 150, {}},
      {&HandleVibration::NotifError, Kind::Pattern, 0, {0, 50, 100, 150, 100, 100}},
      {&HandleVibration::NotifSuccess, Kind::Pattern, 0, {0, 50, 100, 100}},
      {&HandleVibration::NotifWarning, Kind::Pattern, 0, {0, 150, 50, 50, 50}},
  };
  // Makes the one-time set-up happen before the loop. Its Init request would otherwise be counted
  // with the first effect.
  HandleVibration::CancelAndroid();
  for (const auto& c : cases) {
    engine::Haptics::ClearRequests();
    c.effect();
    const auto& r = engine::Haptics::Requests();
    // Each effect sends exactly two requests, a Cancel and then its own, so a vibration still
    // running is ended before the new one starts.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].kind, Kind::Cancel);
    EXPECT_EQ(r[1].kind, c.kind);
    EXPECT_EQ(r[1].milliseconds, c.ms);
    // In Android's convention a pattern alternates waiting and vibrating, starting with a wait:
    // {0, 50, 100, 100} buzzes at once for 50 ms, pauses 100 ms and buzzes for 100 ms.
    EXPECT_EQ(r[1].pattern, c.pattern);
    // For Android, -1 means that the pattern is played once and not repeated.
    EXPECT_EQ(r[1].repeat, -1);
  }
}

TEST_F(Feedback, DisabledVibrationGatesOnlyTheGatedEffects) {
  PlayerPrefs::SetInt("VibrationEnable", 0);
  // Runs the set-up with vibration already switched off, so that its requests can be cleared away
  // before the gated effects are tried.
  HandleVibration::CancelAndroid();
  engine::Haptics::ClearRequests();
  HandleVibration::ImpactHeavy();
  HandleVibration::NotifError();
  EXPECT_TRUE(engine::Haptics::Requests().empty());
  // The two direct calls do not look at the setting, so they still send a Cancel and their own
  // request.
  HandleVibration::VibrateMilliseconds(150);
  HandleVibration::VibratePattern({0, 10});
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Cancel, Kind::Milliseconds, Kind::Cancel, Kind::Pattern}));
  EXPECT_EQ(engine::Haptics::Requests()[1].milliseconds, 150);
}

TEST_F(Feedback, HandheldVibrateOnlyOnAPhone) {
  // On the default platform the call still runs the set-up but adds no Handheld request.
  HandleVibration::HandheldVibrate();
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Init, Kind::Cancel}));
  engine::Device::Facts().platform = engine::RuntimePlatform::Android;
  HandleVibration::HandheldVibrate();
  EXPECT_EQ(Kinds().back(), Kind::Handheld);
  // TearDown does not restore the device facts, so the platform is put back here for tests outside
  // this fixture.
  engine::Device::ResetFacts();
}

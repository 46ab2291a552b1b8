/*
 * Drives FreezeTime by hand through Advance and checks its multiplier, remaining time, events and
 * debug lines. A freeze runs for seconds or for a count of steps, and its curve supplies the
 * multiplier until it ends and the multiplier returns to 1. A new request replaces a running
 * freeze only if it is at least as long as what remains. Most checks need no engine frames; the
 * debug progress line does, since it follows the engine's frame counter.
 */
#include "worldmap/FreezeTime.h"

#include <gtest/gtest.h>

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Time.h"

using OmbrelMap::DurationType;
using OmbrelMap::FreezeTime;

namespace {
class FreezeTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
  engine::LogCapture log;
};
}  // namespace

TEST_F(FreezeTimeTest, AShorterRequestIsIgnoredAndALongerOneRestartsTheCurve) {
  FreezeTime f;
  // The log lines checked below are debug output, so the flag has to be set before the first
  // request.
  f._debugFreezeTime = true;
  int starts = 0, ends = 0;
  f.OnFreezeStart += [&] { ++starts; };
  f.OnFreezeEnd += [&] { ++ends; };
  EXPECT_EQ(f.FreezeMultiplier(), 1.0f);
  f.StartFreezeTimeByTime(0.8f);
  EXPECT_EQ(f.FreezeMultiplier(), 0.0f);  // the ease-in-out curve at 0
  // Leaves 0.8 - 0.3 = 0.5 s, or 30 frames at 60 a second. A request for 0.3 s is therefore
  // dropped without a start event, while one for 0.6 s starts again from progress 0.
  f.Advance(0.3f);
  EXPECT_NEAR(f.GetRemainingTime(), 0.5f, 1e-6);
  EXPECT_EQ(f.GetRemainingFrames(), 30);
  f.StartFreezeTimeByTime(0.3f);
  EXPECT_TRUE(log.Contains("[FreezeTime] Ignorando nuevo freeze de 0.3s porque el actual tiene 0.50s restantes"));
  EXPECT_EQ(starts, 1);
  f.StartFreezeTimeByTime(0.6f);
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(f.CurrentProgress(), 0.0f);
  EXPECT_EQ(f.FreezeMultiplier(), 0.0f);
  EXPECT_TRUE(log.Contains("[FreezeTime] Iniciando freeze por 0.6 segundos"));
  f.Advance(0.3f);
  EXPECT_NEAR(f.CurrentProgress(), 0.5f, 1e-6);
  EXPECT_NEAR(f.FreezeMultiplier(), 0.5f, 1e-6);
  f.Advance(0.3f);
  EXPECT_FALSE(f.IsFrozen());
  EXPECT_EQ(f.FreezeMultiplier(), 1.0f);
  // One end for two starts: replacing a running freeze does not raise the end event.
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(log.Contains("[FreezeTime] Freeze terminado"));
}

TEST_F(FreezeTimeTest, AFrameFreezeStepsOncePerCallWhateverTheFrameTime) {
  FreezeTime f;
  f._debugFreezeTime = true;
  std::vector<float> progress;
  f.OnFreezeProgress += [&](float p) { progress.push_back(p); };
  f.StartFreezeTimeByFrames(24);
  EXPECT_TRUE(log.Contains("[FreezeTime] Iniciando freeze por 24 frames"));
  EXPECT_NEAR(f.GetRemainingTime(), 24.0f / 60.0f, 1e-6);
  // Five seconds and zero seconds each use up one step, so 24 becomes 22.
  f.Advance(5.0f);
  f.Advance(0.0f);
  EXPECT_EQ(f.GetRemainingFrames(), 22);
  EXPECT_NEAR(f.GetRemainingTime(), 22.0f / 60.0f, 1e-6);
  f.StartFreezeTimeByFrames(10);
  EXPECT_TRUE(log.Contains("[FreezeTime] Ignorando nuevo freeze de 10 frames porque el actual tiene 22 frames restantes"));
  f.StartFreezeTimeByFrames(22);  // exactly what remains: restarts
  EXPECT_EQ(f.GetRemainingFrames(), 22);
  for (int i = 0; i < 22; ++i) f.Advance(0.016f);
  EXPECT_FALSE(f.IsFrozen());
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_F(FreezeTimeTest, LayersUseTheirEntryOrTheGlobalDefault) {
  FreezeTime f;
  engine::AnimationCurve half = engine::AnimationCurve::Constant(0, 1, 0.5f);
  f._freezeConfigs.push_back({5, DurationType::Time, 0.2f, 12, half});
  struct Case { int layer; DurationType type; float seconds; int frames; float firstMultiplier; };
  for (Case c : {Case{20, DurationType::Time, 0.3f, 18, 0.0f}, Case{22, DurationType::Time, 0.8f, 48, 0.0f},
                 Case{28, DurationType::Frames, 0, 24, 0.0f}, Case{23, DurationType::Time, 0.5f, 30, 0.0f},
                 Case{5, DurationType::Time, 0.2f, 12, 0.5f}}) {
    // Needed between cases: layer 5 asks for 0.2 s and would be ignored while layer 23's 0.5 s was
    // still running.
    f.StopFreezeTime();
    f.StartFreezeTimeForLayer(c.layer);
    ASSERT_TRUE(f.IsFrozen()) << c.layer;
    EXPECT_FLOAT_EQ(f.FreezeMultiplier(), c.firstMultiplier) << c.layer;
    if (c.type == DurationType::Time) EXPECT_NEAR(f.GetRemainingTime(), c.seconds, 1e-6) << c.layer;
    else EXPECT_EQ(f.GetRemainingFrames(), c.frames) << c.layer;
  }
  // The global default by frames.
  f.StopFreezeTime();
  f._durationType = DurationType::Frames;
  // Layer 23 has no entry of its own, so it follows the global setting: 0.5 s above, 30 frames
  // now.
  f.StartFreezeTimeForLayer(23);
  EXPECT_EQ(f.GetRemainingFrames(), 30);
}

TEST_F(FreezeTimeTest, EmptyDurationsEndAtTheirFirstStepAndResetDropsSubscribers) {
  FreezeTime f;
  f.StartFreezeTimeByFrames(0);
  // A zero length must not divide by zero: progress reads 0 and the freeze lasts until its first
  // step.
  EXPECT_EQ(f.CurrentProgress(), 0.0f);
  f.Advance(0.016f);
  EXPECT_FALSE(f.IsFrozen());
  f.StartFreezeTimeByTime(0.0f);
  EXPECT_EQ(f.CurrentProgress(), 0.0f);
  f.Advance(0.016f);
  EXPECT_FALSE(f.IsFrozen());
  EXPECT_EQ(f.FreezeMultiplier(), 1.0f);
  // Halves round to even: 0.025 s is 1.5 frames, reported as 2.
  f.StartFreezeTimeByTime(0.025f);
  EXPECT_EQ(f.GetRemainingFrames(), 2);
  EXPECT_EQ(f.ApplyFreeze(glm::vec3(2)), glm::vec3(0));
  int ends = 0;
  f.OnFreezeEnd += [&] { ++ends; };
  f.Reset();
  // The reset ends the freeze in progress and tells the subscriber before dropping it, so a later
  // start and stop leave the count at one.
  EXPECT_EQ(ends, 1);
  f.StartFreezeTime();
  f.StopFreezeTime();
  EXPECT_EQ(ends, 1);  // dropped by the reset
}

TEST_F(FreezeTimeTest, TheDebugProgressLineEveryTenthFrame) {
  FreezeTime f;
  f._debugFreezeTime = true;
  f.StartFreezeTimeByFrames(30);
  for (int i = 0; i < 12; ++i) {
    // The tick comes first because the line is written when the engine's frame number is a
    // multiple of ten. At frame 10 progress is 10/30 = 0.33, and the ease curve gives 3 * 0.111 -
    // 2 * 0.037 = 0.26.
    engine::Engine::Tick();
    f.Advance(engine::Time::unscaledDeltaTime());
  }
  EXPECT_TRUE(log.Contains("[FreezeTime] Progreso: 0.33, Multiplicador: 0.26, Duración: 10/30f"));
  FreezeTime t;
  t._debugFreezeTime = true;
  t.StartFreezeTimeByTime(1.0f);
  // The frame counter carries on from 12, so these ticks are frames 13 to 22. Frame 20 is the
  // eighth step: 8 * 0.05 = 0.40 s.
  for (int i = 0; i < 10; ++i) {
    engine::Engine::Tick(0.05);
    t.Advance(0.05f);
  }
  EXPECT_TRUE(log.Contains("Duración: 0.40/1.00s"));  // frame 20, eight steps in
}

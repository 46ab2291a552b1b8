// The radar: targets by id, the nearest as primary, the distance look of the cone and
// pulses, the cone's smoothing and dead zone, and pulses that stay bounded.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "worldmap/Radar.h"

using namespace OmbrelMap;

namespace {

class RadarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    centre = engine::GameObject::Create("Player")->transform();
    handler = std::make_unique<RadarHandler>(&element);
    handler->Initialize(centre);
    handler->OnPrimaryTargetChanged += [this](RadarTarget* t) { primaryChanges.push_back(t ? t->id : "none"); };
    handler->OnTargetLost += [this](RadarTarget* t) { lost.push_back(t->id); };
    handler->OnTrackingStateChanged += [this](bool b) { tracking.push_back(b); };
  }
  void TearDown() override {
    handler.reset();
    engine::Engine::Reset();
  }
  engine::Transform* Target(glm::vec3 at) {
    auto* t = engine::GameObject::Create("Cat")->transform();
    t->SetPosition(at);
    return t;
  }
  // Frames of 0.06 s, so every frame runs one tracking tick.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      engine::Engine::RunFrames(1, 0.06);
      handler->UpdateRadar();
    }
  }

  RadarElement element;
  engine::Transform* centre = nullptr;
  std::unique_ptr<RadarHandler> handler;
  std::vector<std::string> primaryChanges, lost;
  std::vector<bool> tracking;
};

}  // namespace

TEST_F(RadarTest, TheDistanceLookFollowsThePrimaryTargetsDistance) {
  // Right after set-up: the far end of every curve.
  auto cfg = element.GetConfiguration();
  EXPECT_FLOAT_EQ(cfg->coneAmplitude, 15);
  struct Case {
    float distance, amplitude, frequency, speed;
    engine::Color colour;
  } cases[] = {
      {0, 120, 0.5f, 1, {1, 0, 0, 0.8f}},
      {50, 67.5f, 1.75f, 2.5f, {1, 0.92156863f, 0.015686275f, 0.6f}},
      {100, 15, 3, 4, {0, 1, 0, 0.4f}},
      {25, 93.75f, 1.125f, 1.75f, {1, 0.46078432f, 0.0078431375f, 0.7f}},
  };
  for (const auto& c : cases) {
    auto* t = Target({0, 0, c.distance});
    handler->AddTarget(t, "cat");
    Ticks(1);
    EXPECT_NEAR(cfg->coneAmplitude, c.amplitude, 1e-3) << c.distance;
    EXPECT_NEAR(cfg->PulseFrequency(), c.frequency, 1e-3) << c.distance;
    EXPECT_NEAR(cfg->pulseSpeed, c.speed, 1e-3) << c.distance;
    EXPECT_NEAR(cfg->coneColor.r, c.colour.r, 1e-4);
    EXPECT_NEAR(cfg->coneColor.g, c.colour.g, 1e-4);
    EXPECT_NEAR(cfg->coneColor.b, c.colour.b, 1e-4);
    EXPECT_NEAR(cfg->coneColor.a, c.colour.a, 1e-4);
    EXPECT_NEAR(handler->GetCurrentTargetDistance(), c.distance, 1e-3);
  }
}

TEST_F(RadarTest, TheNearestActiveTargetIsPrimaryEarlierWinsTiesFarOnesStayInactive) {
  handler->AddTarget(Target({0, 0, 30}), "a");
  handler->AddTarget(Target({30, 0, 0}), "b");  // the same distance, added later
  auto* far = Target({0, 0, 150});
  handler->AddTarget(far, "far");
  Ticks(1);
  ASSERT_TRUE(handler->GetPrimaryTarget());
  EXPECT_EQ(handler->GetPrimaryTarget()->id, "a");
  EXPECT_TRUE(handler->IsTracking());
  EXPECT_EQ(handler->GetActiveTargets().size(), 2u);
  far->SetPosition({0, 0, 5});
  Ticks(1);
  EXPECT_EQ(handler->GetPrimaryTarget()->id, "far");
  EXPECT_EQ(primaryChanges, (std::vector<std::string>{"a", "far"}));
  // A fourth target evicts the oldest.
  handler->AddTarget(Target({0, 0, 1}), "d");
  EXPECT_EQ(lost, std::vector<std::string>{"a"});
  EXPECT_EQ(handler->TargetCount(), 3);
  // Re-adding an id replaces its object and raises nothing.
  handler->AddTarget(Target({0, 0, 2}), "b");
  EXPECT_EQ(handler->TargetCount(), 3);
  EXPECT_EQ(lost.size(), 1u);
}

TEST_F(RadarTest, RemovingThePrimaryWithNoneLeftLeavesNoPrimary) {
  handler->AddTarget(Target({0, 0, 10}), "cat0");
  Ticks(1);
  ASSERT_TRUE(handler->GetPrimaryTarget());
  handler->RemoveTarget("cat0");
  EXPECT_EQ(handler->GetPrimaryTarget(), nullptr);
  EXPECT_FALSE(handler->IsTracking());
  EXPECT_EQ(tracking.back(), false);
  EXPECT_NEAR(handler->GetCurrentTargetDistance(), 10, 1e-4);  // keeps the last distance
  handler->RemoveTarget("cat0");                                // unknown now: nothing
  EXPECT_EQ(lost.size(), 1u);
  // A destroyed target's object drops it at the next tick.
  auto* t = Target({0, 0, 10});
  handler->AddTarget(t, "cat1");
  engine::Object::DestroyImmediate(t->gameObject());
  Ticks(1);
  EXPECT_EQ(handler->TargetCount(), 0);
  EXPECT_EQ(lost.back(), "cat1");
}

TEST_F(RadarTest, BadRangesAndPositionsAreRefused) {
  auto settings = std::make_shared<RadarSettings>();
  settings->maxRange = 0;
  RadarHandler h(&element, settings);
  EXPECT_FLOAT_EQ(h.GetSettings().maxRange, 100);
  h.SetDetectionRange(0.2f);
  EXPECT_FLOAT_EQ(h.GetSettings().maxRange, 1);
  h.SetDetectionRange(NAN);
  EXPECT_FLOAT_EQ(h.GetSettings().maxRange, 1);
  EXPECT_THROW(RadarHandler(nullptr), std::invalid_argument);

  auto* t = Target({0, 0, 10});
  handler->AddTarget(t, "cat");
  Ticks(1);
  glm::vec2 before = handler->GetCurrentDirection();
  t->SetPosition({NAN, 0, 1});
  Ticks(3);
  EXPECT_EQ(handler->GetPrimaryTarget(), nullptr);
  EXPECT_EQ(handler->GetCurrentDirection(), before);
  EXPECT_TRUE(std::isfinite(element.GetConeDirection().x));
}

TEST_F(RadarTest, TheConeApproachesTheBearingOutsideTheDeadZoneOnly) {
  handler->AddTarget(Target({0.5f, 0, 10}), "near-ahead");  // about 2.9 degrees off: dead zone
  Ticks(5);
  EXPECT_EQ(handler->GetCurrentDirection(), glm::vec2(0, 1));
  handler->ClearAllTargets();
  handler->AddTarget(Target({10, 0, 0}), "right");
  Ticks(1);
  // One step of k = 2 x 0.06 toward (1, 0).
  EXPECT_NEAR(handler->GetCurrentDirection().x, 0.12f, 1e-5);
  EXPECT_NEAR(handler->GetCurrentDirection().y, 0.88f, 1e-5);
  Ticks(200);
  EXPECT_LT(handler->GetCurrentDirection().x, 1.0f + 1e-5);
  float angle = std::atan2(handler->GetCurrentDirection().y, handler->GetCurrentDirection().x);
  EXPECT_LE(glm::degrees(angle), 5.0f + 1e-3);
  // At most one tick per 0.05 s.
  int updates = 0;
  handler->OnTargetsUpdated += [&](const auto&) { ++updates; };
  handler->UpdateRadar();
  handler->UpdateRadar();
  EXPECT_EQ(updates, 0);
  handler->SetManualDirectionFromAngle(90);
  EXPECT_NEAR(element.GetConeDirection().y, 1.0f, 1e-5);
}

TEST(RadarElement, PulsesStayBoundedAndStopWithoutSpeed) {
  engine::Engine::Reset();
  RadarElement e;
  auto cfg = e.GetConfiguration();
  cfg->simultaneousPulses = 50;  // markup beyond the range: five at most
  size_t most = 0;
  for (int i = 0; i < 225000; ++i) {  // an hour of ticks
    e.UpdatePulses(i * RadarElement::kPulseTick);
    most = std::max(most, e.ActivePulses().size());
  }
  // Five per burst; bursts overlap, yet the list never grows past a few bursts.
  EXPECT_LE(most, 10u);
  EXPECT_GE(most, 5u);
  RadarElement still;
  still.GetConfiguration()->pulseSpeed = 0;
  for (int i = 0; i < 1000; ++i) still.UpdatePulses(i * RadarElement::kPulseTick);
  EXPECT_TRUE(still.ActivePulses().empty());
  // The default rhythm: a pulse every 63 ticks living 32.
  RadarElement d;
  int born = 0;
  for (int i = 0; i < 63; ++i) {
    d.UpdatePulses(1000.0f);
    born += d.ActivePulses().size();
  }
  EXPECT_EQ(d.ActivePulses().size(), 1u);
  d.SetPulseFrequency(0);
  EXPECT_FLOAT_EQ(d.GetConfiguration()->pulseDelay, 10);
  d.SetConeAmplitude(400);
  EXPECT_FLOAT_EQ(d.GetConfiguration()->coneAmplitude, 360);
  engine::Engine::Reset();
}

/*
 * Fixes the order of work inside one engine frame and how the clocks move with it. Script
 * callbacks, frame hooks, a resumed task and a posted call all append to one list, which is
 * compared whole after a single tick. The other tests count fixed steps against game time and
 * check what a reset brings back to its starting state.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/Task.h"
#include "platform/Time.h"

using namespace engine;

namespace {
std::vector<std::string>* g_order = nullptr;
struct Mark : MonoBehaviour {
  void FixedUpdate() override { g_order->push_back("FixedUpdate"); }
  void Update() override { g_order->push_back("Update"); }
  void LateUpdate() override { g_order->push_back("LateUpdate"); }
};
}  // namespace

using FrameTest = EngineTest;

TEST_F(FrameTest, HooksRunAtTheirPlaceInTheFrame) {
  std::vector<std::string> order;
  g_order = &order;
  GameObject::Create("M")->AddComponent<Mark>();
  Engine::Tick(0.0);  // Start only
  order.clear();
  Engine::AddFrameHook(FramePhase::Paint, [&] { order.push_back("Paint"); });
  Engine::AddFrameHook(FramePhase::FixedStep, [&] { order.push_back("FixedStep"); });
  Engine::AddFrameHook(FramePhase::Input, [&] { order.push_back("Input"); });
  // Added after the other Input hook but with order -1, so it has to run before it.
  Engine::AddFrameHook(FramePhase::Input, [&] { order.push_back("Input-first"); }, -1);
  Engine::AddFrameHook(FramePhase::EndOfFrame, [&] { order.push_back("EndOfFrame"); });
  auto id = Engine::AddFrameHook(FramePhase::Update, [&] { order.push_back("UpdateHook"); });
  // The list comes in as a parameter, which the coroutine keeps in its own frame. A capture would
  // live in the temporary lambda, which is gone by the time the task resumes.
  [](std::vector<std::string>* o) -> Task<> {
    co_await NextFrame();
    o->push_back("Resumed");
  }(&order).Forget();
  Engine::Post([&] { order.push_back("Posted"); });
  // 0.02 seconds is exactly one fixed step, so FixedUpdate and its hook appear once each.
  Engine::Tick(0.02);
  EXPECT_EQ(order, (std::vector<std::string>{"Posted", "Input-first", "Input", "FixedUpdate", "FixedStep", "Update",
                                             "UpdateHook", "Resumed", "LateUpdate", "Paint", "EndOfFrame"}));
  EXPECT_TRUE(Engine::RemoveFrameHook(id));
  EXPECT_FALSE(Engine::RemoveFrameHook(id));
  // The list is a local of this test, so the pointer must not outlive it.
  g_order = nullptr;
}

TEST_F(FrameTest, FixedStepsFollowGameTime) {
  int steps = 0;
  Engine::AddFrameHook(FramePhase::FixedStep, [&] { ++steps; });
  Engine::RunFor(1.0);
  // One second of game time in steps of 0.02 makes 50.
  EXPECT_EQ(steps, 50);
  Time::SetTimeScale(0.0f);
  Engine::RunFor(1.0);
  EXPECT_EQ(steps, 50);
  // At scale 0 the fixed steps stop, but frames and real time go on: two runs of one second at 60
  // frames each.
  EXPECT_EQ(Time::frameCount(), 120);
  EXPECT_NEAR(Time::realtimeSinceStartupAsDouble(), 2.0, 1e-6);
  Time::SetTimeScale(-1.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(FrameTest, ResetClearsClocksAndObjects) {
  GameObject::Create("Gone");
  Engine::RunFrames(10);
  Engine::Reset();
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Time::time(), 0.0f);
  EXPECT_EQ(GameObject::Find("Gone"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
}

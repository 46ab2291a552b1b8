/*
 * Drives an Animator over a small two-layer controller and checks which state each layer is in,
 * how far it has run and which behaviour callbacks fired. TwoLayers builds the controller, with
 * Recorder behaviours writing into a log vector that belongs to the test. Apart from the clock
 * test, time moves by direct Update calls, so each step has an exact length.
 */
#include "platform/anim/Animator.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Recorder : StateMachineBehaviour {
  // Borrowed, not owned: the vector has to outlive every callback made through this recorder.
  std::vector<std::string>* log;
  explicit Recorder(std::vector<std::string>* l) : log(l) {}
  void OnStateEnter(Animator&, const AnimatorStateInfo& s, int layer) override {
    log->push_back("enter " + s.name + " " + std::to_string(layer));
  }
  void OnStateUpdate(Animator&, const AnimatorStateInfo& s, int) override { log->push_back("update " + s.name); }
  void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override { log->push_back("exit " + s.name); }
};

AnimatorControllerDefinition TwoLayers(std::vector<std::string>* log) {
  // Idle and Run share one recorder, so their callbacks land in a single ordered log. Jump and the
  // Upper layer have none and leave no trace there.
  auto rec = std::make_shared<Recorder>(log);
  AnimatorControllerDefinition c;
  c.layers.push_back({"Base", {{"Idle", 1.0f, {rec}}, {"Run", 2.0f, {rec}}, {"Jump", 0.5f, {}}}});
  c.layers.push_back({"Upper", {{"Rest", 1.0f, {}}, {"Wave", 4.0f, {}}}});
  return c;
}

int H(const char* s) { return AnimatorMachine::StringToHash(s); }

struct AnimatorTest : ::testing::Test {
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};

}  // namespace

TEST_F(AnimatorTest, StartsInTheFirstStateOfEachLayer) {
  std::vector<std::string> log;
  Animator& a = *GameObject::Create("Anim")->AddComponent<Animator>();
  a.SetController(TwoLayers(&log));
  EXPECT_EQ(a.LayerCount(), 2);
  EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("Idle"));
  EXPECT_EQ(a.GetCurrentAnimatorStateInfo(1).shortNameHash, H("Rest"));
  a.Update(0.5f);
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"enter Idle 0", "update Idle"}));
  // With two layers, index 7 is out of range and gives an info whose hash is 0 instead of failing.
  EXPECT_EQ(a.GetCurrentAnimatorStateInfo(7).shortNameHash, 0);
  // Without distinct hashes the state comparisons above would prove little.
  EXPECT_NE(H("Idle"), H("Run"));
}

TEST_F(AnimatorTest, CrossFadeStartsAtTheNextEvaluationAndLastsAFractionOfTheTarget) {
  std::vector<std::string> log;
  Animator& a = *GameObject::Create("Anim")->AddComponent<Animator>();
  a.SetController(TwoLayers(&log));
  a.Update(0.0f);
  ASSERT_TRUE(a.CrossFade(H("Run"), 0.25f, 0));  // 0.25 of 2 s = 0.5 s
  EXPECT_FALSE(a.IsInTransition(0));
  a.Update(0.0f);
  EXPECT_TRUE(a.IsInTransition(0));
  EXPECT_EQ(a.GetNextAnimatorStateInfo(0).shortNameHash, H("Run"));
  EXPECT_FLOAT_EQ(a.GetNextAnimatorStateInfo(0).length, 2.0f);
  a.Update(0.3f);
  EXPECT_TRUE(a.IsInTransition(0));
  // The steps add up to 0.6 s, past the 0.5 s fade, so Run becomes current. It keeps the time it
  // played during the fade.
  a.Update(0.3f);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).shortNameHash, H("Run"));
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f);  // 0.6 s of 2 s
  EXPECT_EQ(a.GetNextAnimatorStateInfo(0).length, 0.0f);
  EXPECT_EQ(a.GetCurrentAnimatorStateInfo(1).shortNameHash, H("Rest"));  // other layer untouched

  auto count = [&](const std::string& s) { return std::count(log.begin(), log.end(), s); };
  EXPECT_EQ(count("enter Run 0"), 1);
  EXPECT_EQ(count("exit Idle"), 1);
  // Run is updated while it fades in as well: once on each of the three evaluations after
  // CrossFade.
  EXPECT_GE(count("update Run"), 3);
}

TEST_F(AnimatorTest, ZeroDurationSwitchesOnEvaluationAndUnknownStatesAreIgnored) {
  std::vector<std::string> log;
  Animator& a = *GameObject::Create("Anim")->AddComponent<Animator>();
  a.SetController(TwoLayers(&log));
  EXPECT_FALSE(a.CrossFade(H("Nope"), 0.1f, 0));
  // Run exists in layer 0, but there is no layer 5.
  EXPECT_FALSE(a.CrossFade(H("Run"), 0.1f, 5));
  ASSERT_TRUE(a.CrossFade(H("Wave"), 0.0f, 1));
  a.Update(0.0f);
  EXPECT_EQ(a.GetCurrentAnimatorStateInfo(1).shortNameHash, H("Wave"));
  EXPECT_FALSE(a.IsInTransition(1));
}

TEST_F(AnimatorTest, ParametersByName) {
  Animator& a = *GameObject::Create("Anim")->AddComponent<Animator>();
  a.SetBool("Grounded", true);
  a.SetFloat("Speed", 2.5f);
  a.SetInteger("Combo", 3);
  EXPECT_TRUE(a.GetBool("Grounded"));
  // A name that was never set reads as false.
  EXPECT_FALSE(a.GetBool("Other"));
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 2.5f);
  EXPECT_EQ(a.GetInteger("Combo"), 3);
}

TEST_F(AnimatorTest, AdvancesWithTheGameClock) {
  std::vector<std::string> log;
  Animator& a = *GameObject::Create("Anim")->AddComponent<Animator>();
  a.SetController(TwoLayers(&log));
  // 30 frames of 1/60 s make 0.5 s, half of the 1 s Idle state. The frame loop alone advances the
  // animator here.
  Engine::RunFrames(30, 1.0 / 60.0);
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4);
  Time::SetTimeScale(0.0f);
  Engine::RunFrames(30, 1.0 / 60.0);
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4);
  // The scale is shared by the whole engine, so it is put back to normal.
  Time::SetTimeScale(1.0f);
}

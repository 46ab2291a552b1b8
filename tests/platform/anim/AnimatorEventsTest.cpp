// Triggers taken by transitions, fades and jumps at an offset, and animation events.

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/anim/Animator.h"

using namespace engine;

namespace {

int H(const char* s) { return AnimatorMachine::StringToHash(s); }

class Listener : public MonoBehaviour, public AnimationEventReceiver {
 public:
  std::vector<std::string> heard;
  Listener() {
    RegisterAnimationEvent("Step", [this] { heard.push_back("Step"); });
    RegisterAnimationEvent("Land", [this] { heard.push_back("Land"); });
  }
};

struct AnimatorEventsTest : ::testing::Test {
  void SetUp() override {
    Engine::Reset();
    auto* go = GameObject::Create("Model");
    animator = go->AddComponent<Animator>();
    listener = go->AddComponent<Listener>();
    AnimatorControllerDefinition c;
    AnimatorLayerDefinition base{"Base", {{"Idle", 1.0f, {}, {}}, {"Run", 2.0f, {}, {{0.25f, "Step"}, {0.75f, "Step"}}},
                                          {"Jump", 0.5f, {}, {{1.0f, "Land"}}}}};
    base.transitions = {{"Idle", "Run", "Go", 0.0f}, {"", "Jump", "StartJump", 0.0f}};
    c.layers.push_back(base);
    animator->SetController(c);
    animator->Update(0.0f);
  }
  void TearDown() override { Engine::Reset(); }
  std::string Current() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
  Animator* animator = nullptr;
  Listener* listener = nullptr;
};

}  // namespace

TEST_F(AnimatorEventsTest, ATriggerIsConsumedByTheOneTransitionThatTakesIt) {
  animator->SetTrigger("Go");
  animator->SetTrigger("StartJump");
  animator->Update(0.1f);
  // Idle -> Run is listed first and takes "Go"; "StartJump" waits for the next evaluation.
  EXPECT_EQ(Current(), "Run");
  EXPECT_FALSE(animator->GetTrigger("Go"));
  EXPECT_TRUE(animator->GetTrigger("StartJump"));
  animator->Update(0.1f);
  EXPECT_EQ(Current(), "Jump");
  EXPECT_FALSE(animator->GetTrigger("StartJump"));
  // A reset trigger takes nothing; one with no transition from here stays set.
  animator->SetTrigger("StartJump");
  animator->ResetTrigger("StartJump");
  animator->SetTrigger("Go");
  animator->Update(0.1f);
  EXPECT_EQ(Current(), "Jump");
  EXPECT_TRUE(animator->GetTrigger("Go"));
}

TEST_F(AnimatorEventsTest, FadesAndJumpsStartAtTheirOffset) {
  animator->CrossFade(H("Run"), 0.5f, 0, 0.25f);  // a 1 s fade into Run, starting 0.5 s in
  animator->Update(0.0f);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_FLOAT_EQ(animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.25f);
  animator->Update(1.0f);
  EXPECT_EQ(Current(), "Run");
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
  animator->Play(H("Jump"), 0, 0.5f);
  animator->Update(0.0f);
  EXPECT_EQ(Current(), "Jump");
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorEventsTest, EventsCallTheirMethodOncePerPass) {
  animator->Play(H("Run"));
  animator->Update(0.0f);
  // Run lasts 2 s with steps at 0.5 s and 1.5 s: two passes and a half in small steps.
  for (int i = 0; i < 50; ++i) animator->Update(0.1f);  // 5 s
  EXPECT_EQ(listener->heard.size(), 5u);
  // One big step over a whole pass still calls each event of that pass once.
  listener->heard.clear();
  animator->Update(2.0f);
  EXPECT_EQ(listener->heard.size(), 2u);
  // A name nobody registered is ignored.
  listener->heard.clear();
  animator->Play(H("Jump"));
  animator->Update(0.0f);
  animator->Update(0.6f);
  EXPECT_EQ(listener->heard, std::vector<std::string>{"Land"});
}

/*
 * Tests controllers that play enum-named animations on an animator, layer by layer, with locks and
 * chains of follow-up steps. The test machine's states carry the enumerators' names, and their
 * lengths determine when a chained step starts. Later tests put an input layer on top: a source
 * raises a value, the controller picks the handler for it, and the handler supplies the step to
 * play. Game time is advanced by hand in small frames, so start times can be checked closely on
 * both sides.
 */
#include "framework/animation/AnimationsController.h"
#include "framework/animation/TypeAnimationController.h"

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

#include <gtest/gtest.h>

enum class EAnim { None, Idle, Run, Jump, Attack, Wave };
enum class EParam { Grounded, Attack };
// Names are matched to enumerators by position, so a new enumerator needs its name at the same
// index. These texts must also equal the state names in Machine(), or a step would ask for a state
// that does not exist.
template <>
struct Toolkit::EnumNames<EAnim> {
  static constexpr std::array<std::string_view, 6> names{"None", "Idle", "Run", "Jump", "Attack", "Wave"};
};
template <>
struct Toolkit::EnumNames<EParam> {
  static constexpr std::array<std::string_view, 2> names{"Grounded", "Attack"};
};

using namespace AnimationController;
using engine::Engine;
using Step = AnimationStep<EAnim>;

namespace {

// Steps link forward, so a chain is written from the inside out: the follow-up is built first and
// passed as next.
Step S(EAnim a, bool lock = false, Step next = nullptr, float fade = 0.1f) {
  return std::make_shared<AnimationData<EAnim>>(a, lock, std::move(next), fade);
}

class TestController : public AnimationsController<EAnim, EParam> {
 public:
  std::vector<int> defaults;

 protected:
  // Only records the layer, so a test can tell that the default was requested without any
  // animation being played.
  void DefaultAnimation(int layer) override { defaults.push_back(layer); }
  engine::Task<> OnInitializeAsync() override {
    Initialize(nullptr);
    co_return;
  }
};

// Each state is given by name, length in seconds and behaviours, and the first state of a layer is
// the one showing at the start. EAnim::None has no state on either layer. The optional behaviour
// is attached to Idle alone.
engine::AnimatorControllerDefinition Machine(std::shared_ptr<engine::StateMachineBehaviour> onIdle = nullptr) {
  engine::AnimatorControllerDefinition c;
  engine::AnimatorStateDefinition idle{"Idle", 1.0f, {}};
  if (onIdle) idle.behaviours.push_back(onIdle);
  c.layers.push_back({"Base", {idle, {"Run", 2.0f, {}}, {"Jump", 0.5f, {}}, {"Attack", 2.0f, {}}}});
  c.layers.push_back({"Upper", {{"Idle", 1.0f, {}}, {"Wave", 4.0f, {}}}});
  return c;
}

struct AnimationTest : ::testing::Test {
  // Engine state is global, so it is cleared on both sides of a test and no object of one test is
  // left for the next.
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
  TestController* Make(std::shared_ptr<engine::StateMachineBehaviour> onIdle = nullptr, bool init = true) {
    auto* go = engine::GameObject::Create("Hero");
    animator = go->AddComponent<engine::Animator>();
    animator->SetController(Machine(std::move(onIdle)));
    // The animator is assigned while the component is being configured, before Initialize needs
    // it. Passing init as false leaves the controller unprepared for the tests about that state.
    auto* c = go->AddConfiguredComponent<TestController>([&](TestController& t) { t._animator = animator; });
    if (init) c->Initialize();
    return c;
  }
  // Runs game time in frames of 1/100 s.
  void Run(double seconds) { Engine::RunFor(seconds, 100.0); }
  engine::Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimationTest, BeforeInitializeEverythingFailsIntoItsMessage) {
  TestController* c = Make(nullptr, false);
  engine::LogCapture log;
  EXPECT_FALSE(c->GetBool(EParam::Attack));
  EXPECT_FALSE(c->Play(S(EAnim::Run), 0));
  EXPECT_FALSE(c->Play(nullptr, 0));
  EXPECT_TRUE(log.Contains("call Initialize on the first frame", engine::LogType::Error));
  // One entry for each Play call. The null step is counted too, so the check for initialisation
  // comes before any use of the step.
  EXPECT_EQ(log.Count(engine::LogType::Log), 2);
  EXPECT_TRUE(log.Contains("Please initialize it", engine::LogType::Log));

  c->Initialize();
  EXPECT_EQ(c->GetCurrentAnimation(0), EAnim::Idle);
  ASSERT_EQ(c->Parameters().size(), 2u);
  // Parameters are listed in enumerator order, which puts Attack at index 1.
  EXPECT_EQ(c->Parameters()[1].name, "Attack");
  EXPECT_FALSE(c->GetBool(EParam::Grounded));
  c->SetBool(EParam::Attack, true);
  EXPECT_TRUE(c->GetBool(EParam::Attack));

  // Nothing assigned an animator here, so Initialize has to report that in the log instead of
  // failing on a null pointer.
  TestController* orphan = engine::GameObject::Create("NoAnimator")->AddComponent<TestController>();
  log.Clear();
  orphan->Initialize();
  EXPECT_TRUE(log.Contains("AnimatorIsNull", engine::LogType::Error));
}

TEST_F(AnimationTest, ZeroValueCurrentMemberAndLocks) {
  TestController* c = Make();
  // The zero enumerator means no animation of its own: the layer's default is requested and the
  // call returns false.
  EXPECT_FALSE(c->Play(S(EAnim::None), 1));
  EXPECT_EQ(c->defaults, (std::vector<int>{1}));
  EXPECT_FALSE(c->Play(S(EAnim::Idle, true), 0));  // already shown: no restart, no lock
  EXPECT_FALSE(c->IsLocked(0));

  EXPECT_TRUE(c->Play(S(EAnim::Attack, true), 0));
  EXPECT_TRUE(c->IsLocked(0));
  EXPECT_FALSE(c->Play(S(EAnim::Run), 0));
  // Locks belong to a layer, so the lock on layer 0 does not stop layer 1.
  EXPECT_TRUE(c->Play(S(EAnim::Wave), 1));  // another layer
  // Long enough for the 0.1 s fade to finish, so the animator's own state can be compared with the
  // controller's view.
  Run(0.5);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).shortNameHash, engine::AnimatorMachine::StringToHash("Attack"));
  c->SetLocked(false, 0);
  EXPECT_TRUE(c->Play(S(EAnim::Run), 0));

  engine::LogCapture log;
  // Layer 7 does not exist. The call logs an error and falls back to layer 0, while IsLocked just
  // answers false for an unknown layer.
  EXPECT_EQ(c->GetCurrentAnimation(7), EAnim::Run);  // layer 0's member
  EXPECT_TRUE(log.Contains("Can retrieve current animation", engine::LogType::Error));
  EXPECT_FALSE(c->IsLocked(9));
}

TEST_F(AnimationTest, ChainsStartShortlyBeforeTheStepEnds) {
  struct Case { const char* name; float firstFade; EAnim first; float secondFade; double expectedStart; };
  // A chained step starts at the length of the running state minus its own fade. Run lasts 2 s, so
  // 2 - 0.25 = 1.75. After a cut Attack is current at once, which gives 2 - 0.5 = 1.5; using
  // Idle's length of 1 s by mistake would give 0.5.
  const Case cases[] = {
      {"fade into a 2 s state", 0.1f, EAnim::Run, 0.25f, 1.75},
      {"cut: length of the state now current", 0.0f, EAnim::Attack, 0.5f, 1.5},
  };
  for (const auto& k : cases) {
    Engine::Reset();
    TestController* c = Make();
    ASSERT_TRUE(c->Play(S(k.first, true, S(EAnim::Jump, false, nullptr, k.secondFade), k.firstFade), 0));
    // Stops 0.05 s before the expected start, and the next run ends 0.05 s after it, so the change
    // must fall inside a window of 0.1 s.
    Run(k.expectedStart - 0.05);
    EXPECT_EQ(c->GetCurrentAnimation(0), k.first) << k.name;
    EXPECT_TRUE(c->IsLocked(0)) << k.name;
    Run(0.1);
    EXPECT_EQ(c->GetCurrentAnimation(0), EAnim::Jump) << k.name;
    // Jump does not ask for a lock, so the one set by the first step must end when the chain moves
    // on.
    EXPECT_FALSE(c->IsLocked(0)) << k.name;
  }
}

TEST_F(AnimationTest, ALaterPlayStopsTheRunningChain) {
  TestController* c = Make();
  c->Play(S(EAnim::Run, false, S(EAnim::Jump, false, nullptr, 0.25f)), 0);
  Run(0.5);
  c->Play(S(EAnim::Attack), 0);
  // The abandoned Jump would have started at 1.75 s. This ends at 2.5 s, well past that point, so
  // a chain still running would show.
  Run(2.0);
  EXPECT_EQ(c->GetCurrentAnimation(0), EAnim::Attack);
}

TEST_F(AnimationTest, OnParameterPlaysItsChainWhileTheConditionHolds) {
  auto watcher = std::make_shared<OnParameter<EParam, EAnim>>();
  watcher->parameter = EParam::Attack;
  watcher->target = true;
  // The steps are given unlinked. The watcher joins them into one chain itself, as the checks on
  // nextAnimation show.
  watcher->nextAnimations = {S(EAnim::Attack), S(EAnim::Run), S(EAnim::Jump)};
  TestController* c = Make(watcher);
  Run(0.05);
  EXPECT_EQ(c->GetCurrentAnimation(0), EAnim::Idle);
  c->SetBool(EParam::Attack, true);
  // Two frames are enough for the behaviour on Idle to see the changed parameter and start its
  // chain.
  Run(0.02);
  EXPECT_EQ(c->GetCurrentAnimation(0), EAnim::Attack);
  EXPECT_EQ(watcher->nextAnimations[0]->nextAnimation, watcher->nextAnimations[1]);
  EXPECT_EQ(watcher->nextAnimations[1]->nextAnimation, watcher->nextAnimations[2]);
  EXPECT_EQ(watcher->nextAnimations[2]->nextAnimation, nullptr);
}

// ---- input-driven controller ----

namespace {

using Sets = Initializers::AnimationInitializers<int, EAnim>;

class HitHandler : public Handlers::TypeAnimationsHandler<int, EAnim> {
 public:
  std::vector<Sets> sets;
  std::unique_ptr<Factory::DictionaryFactory<int, Sets*>> factory;
  AnimationStep<EAnim> GetCurrentAnimationData(int input, EAnim) override { return factory->GetProduct(input)->AnimationData(); }

 protected:
  engine::Task<> OnInitializeAsync() override {
    // The factory works with pointers to the sets, so the vector must be filled before
    // initialisation and must not grow afterwards, as a reallocation would leave those pointers
    // dangling.
    factory = std::make_unique<Factory::DictionaryFactory<int, Sets*>>(InitializeAnimations(&sets));
    co_return;
  }
};

class Source : public Initializer::MonoInitializer<Observer::ISubscriberWithData<int>*> {
 public:
  Observer::DataSubscriber<int> subscriber;

 protected:
  // Hands out the address of a member, so the subscriber lives exactly as long as this component.
  Observer::ISubscriberWithData<int>* GetModule() override { return &subscriber; }
};

class InputController : public Controllers::TypeOFAnimationController<EAnim, EParam, int> {
 protected:
  void DefaultAnimation(int) override {}
};

}  // namespace

TEST_F(AnimationTest, AnimationSetsBuildAThreeStepChain) {
  Sets set;
  set._initialAnimation = EAnim::Attack;
  set._returnAnimation = EAnim::Run;
  set._default = EAnim::Idle;
  set._lockInitialAnimation = true;
  set._animationDataCrossTime = 0.2f;
  set._endAnimationDataCrossTime = 0.3f;
  set.OnInitialize();
  auto first = set.AnimationData();
  EXPECT_EQ(first->animation, EAnim::Attack);
  EXPECT_TRUE(first->lockLayer);
  // The first step takes _endAnimationDataCrossTime (0.3) and the second _animationDataCrossTime
  // (0.2), the reverse of what the names suggest.
  EXPECT_FLOAT_EQ(first->crossfade, 0.3f);  // the pairing is crossed
  EXPECT_EQ(first->nextAnimation->animation, EAnim::Run);
  EXPECT_FLOAT_EQ(first->nextAnimation->crossfade, 0.2f);
  EXPECT_EQ(first->nextAnimation->nextAnimation->animation, EAnim::Idle);
  EXPECT_FLOAT_EQ(first->nextAnimation->nextAnimation->crossfade, 0.15f);
  EXPECT_EQ(first->nextAnimation->nextAnimation->nextAnimation, nullptr);
  set.OnInitialize();
  // Initialising again builds new steps and leaves the old ones alone, so a chain that is already
  // playing keeps its links.
  EXPECT_NE(set.AnimationData(), first);
  EXPECT_EQ(first->nextAnimation->animation, EAnim::Run);  // old steps keep their links
}

TEST_F(AnimationTest, InputValuesPlayTheirHandlersStep) {
  auto* go = engine::GameObject::Create("Fighter");
  animator = go->AddComponent<engine::Animator>();
  animator->SetController(Machine());
  auto* source = go->AddComponent<Source>();
  auto* handler = go->AddConfiguredComponent<HitHandler>([](HitHandler& h) {
    Sets s;
    s.Identifier = 1;
    s._initialAnimation = EAnim::Attack;
    s._lockInitialAnimation = true;
    s._returnAnimation = EAnim::Run;
    s._default = EAnim::Idle;
    h.sets.push_back(s);
  });
  auto* controller = go->AddConfiguredComponent<InputController>([&](InputController& c) {
    c._animator = animator;
    c._animationsHandlers.push_back({});
    c._animationsHandlers.back()._inputType = 1;
    c._animationsHandlers.back()._animationHandler = handler;
    c._inputsSubscribers.push_back(source);
  });
  // The three have different module types, so the list uses their common base. Source and handler
  // come before the controller that depends on them, and the frames below let the unawaited tasks
  // finish.
  for (Initializer::MonoInitializer<>* i : std::initializer_list<Initializer::MonoInitializer<>*>{source, handler, controller})
    i->InitializeAsync().Forget();
  Engine::RunFrames(3);
  ASSERT_TRUE(controller->IsInitialized());

  source->subscriber.OnReceiveData().Invoke(1);
  EXPECT_EQ(controller->GetCurrentAnimation(0), EAnim::Attack);
  source->subscriber.OnReceiveData().Invoke(1);  // locked while Attack plays
  EXPECT_TRUE(controller->IsLocked(0));
  // No handler exists for input 2. The exception travels back to whoever raised the input, and the
  // animation being shown stays as it was.
  EXPECT_THROW(source->subscriber.OnReceiveData().Invoke(2), std::runtime_error);
  EXPECT_EQ(controller->GetCurrentAnimation(0), EAnim::Attack);
  // Attack lasts 2 s, so by 2.5 s the chain has moved on to Run. Run also lasts 2 s, so the final
  // Idle is not due yet.
  Engine::RunFor(2.5, 100.0);
  EXPECT_EQ(controller->GetCurrentAnimation(0), EAnim::Run);

  engine::Object::DestroyImmediate(controller);
  // The source is still alive, so the destroyed controller must have withdrawn its callback from
  // it.
  EXPECT_FALSE(source->subscriber.OnReceiveData().IsSet());

  engine::LogCapture log;
  auto* empty = engine::GameObject::Create("Empty")->AddComponent<HitHandler>();
  empty->InitializeAsync().Forget();
  EXPECT_TRUE(log.Contains("Empty have a empty animation Initializer ", engine::LogType::Log));
}

TEST_F(AnimationTest, ZeroValueStepPlaysTheDefaultEvenBeforeInitialize) {
  TestController* c = Make(nullptr, false);
  engine::LogCapture log;
  // The zero value is handled before the check for initialisation, so the default is requested and
  // no reminder is logged.
  EXPECT_FALSE(c->Play(S(EAnim::None), 1));
  EXPECT_EQ(c->defaults, (std::vector<int>{1}));
  EXPECT_FALSE(log.Contains("Please initialize it"));
}

namespace {
// Global so that it outlives both the source component and the controller, and can still be raised
// after they are gone. It therefore has to be reset around the test.
Observer::DataSubscriber<int> g_externalSource;
class ExternalSource : public Initializer::MonoInitializer<Observer::ISubscriberWithData<int>*> {
 protected:
  Observer::ISubscriberWithData<int>* GetModule() override { return &g_externalSource; }
};
}  // namespace

TEST_F(AnimationTest, InputControllerGoneOrMiswiredIsNeverReached) {
  g_externalSource = {};
  auto* go = engine::GameObject::Create("Fighter");
  animator = go->AddComponent<engine::Animator>();
  animator->SetController(Machine());
  auto* source = engine::GameObject::Create("Source")->AddComponent<ExternalSource>();
  auto* controller = go->AddConfiguredComponent<InputController>([&](InputController& c) {
    c._animator = animator;
    c._animationsHandlers.push_back({});
    c._animationsHandlers.back()._inputType = 1;  // no type handler authored
    c._inputsSubscribers.push_back(source);
  });
  source->InitializeAsync().Forget();
  controller->InitializeAsync().Forget();
  Engine::RunFrames(3);
  ASSERT_TRUE(controller->IsInitialized());
  // The entry for input 1 has a null handler. Raising it must end in a logic_error, not in a call
  // through the null pointer.
  EXPECT_THROW(g_externalSource.OnReceiveData().Invoke(1), std::logic_error);

  // The source goes first, so when the controller is destroyed it has no initializer left through
  // which to reach the subscriber and withdraw its callback.
  engine::Object::DestroyImmediate(source->gameObject());
  Engine::Tick();
  engine::Object::DestroyImmediate(go);  // its source's initializer is gone: the handler stays behind
  Engine::Tick();
  g_externalSource.OnReceiveData().Invoke(1);  // and does nothing
  g_externalSource = {};
}

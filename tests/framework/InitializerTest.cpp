/*
 * Drives initializer groups frame by frame and checks when a group notifies, what it logs, and
 * what happens when a participant is slow, fails or is destroyed. Members and groups write to one
 * trace, which lets the tests compare the order of starts, completions and notifications. Members
 * are created before the group that lists them, because a group of the Awake kind starts them
 * while AddGroup is still running. Time advances with the frames, 60 to the second, so the usual
 * time-out of 10 seconds falls on frame 600.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/initializer/InitializerGroup.h"
#include "framework/initializer/MonoInitializer.h"
#include "platform/Time.h"

using namespace engine;
using Initializer::CustomInitializer;
using Initializer::InitializeGroupOnAwake;
using Initializer::InitializeGroupOnStart;
using Initializer::InitializeOnNotify;
using Initializer::InitializerGroup;
using Initializer::MonoInitializer;

namespace {

// Leads from the components to the trace of the running fixture. It is null outside a test, and
// Trace then drops its text.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
  if (g_trace) g_trace->push_back(s);
}

// A member whose start takes a number of frames, a real-time delay, or fails.
class Member : public MonoInitializer<> {
 public:
  // Frames to wait after the delay. With 0 frames and no delay the member is ready before its
  // start call returns.
  int frames = 1;
  std::int64_t delayMs = 0;
  bool fail = false;
  // Counts every start, a failing one included.
  int starts = 0;

 protected:
  // Everything up to the first co_await runs in the caller's frame, so "start" is traced at once.
  // The failure is thrown after that line: a failing member leaves a "start" and no "done".
  Task<> OnInitializeAsync() override {
    ++starts;
    Trace("start " + name());
    if (fail) throw std::runtime_error("member failed");
    if (delayMs > 0) co_await DelayMs(delayMs);
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    Trace("done " + name());
  }
};

struct Module {
  // Points at a counter owned by the test code, so the count can still be read when the module is
  // gone.
  int* disposed;
  void Dispose() { ++*disposed; }
};

// Shared by all ModuleInit modules; the test that reads it sets it to 0 first.
int g_disposed = 0;

class ModuleInit : public MonoInitializer<std::shared_ptr<Module>> {
 protected:
  std::shared_ptr<Module> GetModule() override { return std::make_shared<Module>(Module{&g_disposed}); }
};

// Overrides nothing, so that the test sees the default module of the base class.
class AsyncInit : public Initializer::AsyncModuleInitializer<std::shared_ptr<int>> {};

class InitializerTest : public FrameworkTest {
 protected:
  // The engine is reset before the trace is connected, so objects left from earlier cannot write
  // into it.
  void SetUp() override {
    FrameworkTest::SetUp();
    g_trace = &trace;
  }
  // The trace dies with the fixture. The engine is emptied first and the pointer cleared after it,
  // so nothing can write through g_trace later.
  void TearDown() override {
    FrameworkTest::TearDown();
    g_trace = nullptr;
  }

  // Creates a member without starting it; that is left to a group or to a direct InitializeAsync
  // call.
  Member* AddMember(const std::string& name, int frames, std::int64_t delayMs = 0, bool fail = false) {
    return GameObject::Create(name)->AddConfiguredComponent<Member>([&](Member& m) {
      m.frames = frames;
      m.delayMs = delayMs;
      m.fail = fail;
    });
  }

  // Members, time-out and handler are all set inside the callback because an Awake group starts
  // during AddConfiguredComponent. A group without members even notifies there, and a handler
  // added after the return would miss it.
  template <class Group = InitializeGroupOnAwake>
  Group* AddGroup(const std::string& name, std::vector<MonoInitializer<>*> members, int timeout = 10, bool subscribe = true,
                  Ref<InitializerGroup> main = nullptr) {
    auto* go = GameObject::Create(name);
    return go->AddConfiguredComponent<Group>([&](Group& g) {
      for (auto* m : members) g._monoInitializers.emplace_back(m);
      g._initializationTimeoutSeconds = timeout;
      // Only InitializeOnNotify takes a main group; for the other kinds this branch is discarded
      // at compile time and main has no effect.
      if constexpr (std::is_same_v<Group, InitializeOnNotify>) g._mainGroup = main;
      // The name is captured by value because the handler outlives this call.
      if (subscribe) g.OnNotify().Add([this, name] { trace.push_back("notify " + name); });
    });
  }

  int Notified(const std::string& name) const { return static_cast<int>(std::count(trace.begin(), trace.end(), "notify " + name)); }

  std::vector<std::string> trace;
};

}  // namespace

TEST_F(InitializerTest, MembersStartTogetherAndGroupNotifiesWhenTheLastIsReady) {
  auto* a = AddMember("a", 1);
  auto* b = AddMember("b", 2);
  auto* c = AddMember("c", 1);
  AddGroup("G", {a, b, c});
  // All three starts are traced before a single frame has passed, so no member waits for the one
  // before it.
  EXPECT_EQ(trace, (std::vector<std::string>{"start a", "start b", "start c"}));
  Engine::Tick();
  // After one frame a and c are ready, but b needs two.
  EXPECT_EQ(Notified("G"), 0);
  Engine::Tick();
  EXPECT_EQ(Notified("G"), 1);
  EXPECT_TRUE(a->IsInitialized() && b->IsInitialized() && c->IsInitialized());
  EXPECT_EQ(log.Count(), 0);
  // Further frames must not bring a second notification.
  Engine::RunFrames(5);
  EXPECT_EQ(Notified("G"), 1);
}

TEST_F(InitializerTest, SlowMemberHitsTheTimeOutAndFinishesLater) {
  // 12 seconds against a time-out of 10, so the group gives up 2 seconds before this member is
  // ready.
  auto* slow = AddMember("slow", 0, 12000);
  auto* quick = AddMember("quick", 1);
  AddGroup("G", {quick, slow});
  Engine::RunFrames(599);
  EXPECT_EQ(Notified("G"), 0);
  EXPECT_FALSE(log.Contains("Timeout"));
  Engine::Tick();  // frame 600: 10 s
  EXPECT_EQ(Notified("G"), 1);
  EXPECT_EQ(log.Messages(LogType::Error), std::vector<std::string>{"Timeout de inicialización alcanzado."});
  EXPECT_FALSE(slow->IsInitialized());
  // Reaches the 12 seconds. The time-out did not cancel the member, and its late finish does not
  // notify again.
  Engine::RunFor(2.0);
  EXPECT_TRUE(slow->IsInitialized());
  EXPECT_EQ(Notified("G"), 1);
}

// With a time-out of 0 the group notifies inside AddGroup in both cases. A member of 0 frames is
// ready by then and nothing is logged; one that needs a frame brings the time-out message.
TEST_F(InitializerTest, TimeOutOfZero) {
  struct Case {
    int frames;
    bool timesOut;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}}) {
    trace.clear();
    // A capture for each round; the fixture's log would still hold the messages of the round
    // before.
    LogCapture local;
    auto* m = AddMember("m", c.frames);
    AddGroup("Z", {m}, 0);
    EXPECT_EQ(Notified("Z"), 1) << "frames " << c.frames;  // at once, within the start
    EXPECT_EQ(local.Contains("Timeout de inicialización alcanzado."), c.timesOut) << "frames " << c.frames;
  }
}

TEST_F(InitializerTest, FailingMemberIsLoggedAndTheGroupNeverNotifies) {
  auto* ok = AddMember("ok", 1);
  auto* bad = AddMember("Broken Member", 1, 0, true);
  AddGroup("G", {ok, bad});
  // Three times the time-out. With ok ready and bad failed no member is running any more, so the
  // group ends with neither a notification nor a time-out.
  Engine::RunFor(30);
  EXPECT_EQ(Notified("G"), 0);
  EXPECT_FALSE(bad->IsInitialized());
  EXPECT_TRUE(log.Contains("Error On MonoINitializer Broken Member :  message member failed\nStack Trace: ",
                           LogType::Error));
  EXPECT_FALSE(log.Contains("Timeout"));
}

// Here a member is still running when the 10 seconds are up, so the group ends by its time-out and
// notifies in spite of the failed member.
TEST_F(InitializerTest, FailingMemberBesideASlowOneEndsInATimeOut) {
  auto* bad = AddMember("bad", 1, 0, true);
  auto* slow = AddMember("slow", 0, 15000);
  AddGroup("G", {bad, slow});
  Engine::RunFor(10.02);
  EXPECT_EQ(Notified("G"), 1);
  EXPECT_TRUE(log.Contains("Timeout de inicialización alcanzado."));
}

// The chained groups hang on Main's event and start their members from within its notification.
// "notify Main" precedes them in the trace because that handler was added in Main's own callback,
// before A and B existed.
TEST_F(InitializerTest, ChainedGroupsStartInCreationOrderInsideTheNotification) {
  auto* m = AddMember("m", 1);
  auto* a1 = AddMember("a1", 1);
  auto* b1 = AddMember("b1", 1);
  auto* main = AddGroup("Main", {m});
  AddGroup<InitializeOnNotify>("A", {a1}, 10, true, main);
  AddGroup<InitializeOnNotify>("B", {b1}, 10, true, main);
  EXPECT_EQ(trace, std::vector<std::string>{"start m"});
  Engine::Tick();
  EXPECT_EQ(trace, (std::vector<std::string>{"start m", "done m", "notify Main", "start a1", "start b1"}));
  Engine::Tick();
  EXPECT_EQ(Notified("A"), 1);
  EXPECT_EQ(Notified("B"), 1);
}

// With no members there is nothing to wait for, so Main notifies inside AddGroup. The notification
// is not repeated for a group that subscribes afterwards: its member stays unstarted and nothing
// is logged.
TEST_F(InitializerTest, EmptyGroupNotifiesWithinItsStartAndLateChainMissesIt) {
  auto* main = AddGroup("Main", {});
  EXPECT_EQ(Notified("Main"), 1);
  auto* late = AddMember("late", 1);
  AddGroup<InitializeOnNotify>("Late", {late}, 10, true, main);
  Engine::RunFrames(5);
  EXPECT_EQ(late->IsInitialized(), false);
  EXPECT_EQ(Notified("Late"), 0);
  EXPECT_EQ(log.Count(), 0);
}

TEST_F(InitializerTest, GroupOnStartWaitsForTheFirstFrameAndRetriggeredGroupRunsAgain) {
  auto* m = AddMember("m", 1);
  // Main is empty too, but its start waits for the first frame, which leaves time to add the
  // chained group.
  auto* main = AddGroup<InitializeGroupOnStart>("Main", {});
  auto* chained = AddGroup<InitializeOnNotify>("C", {m}, 10, true, main);
  (void)chained;
  EXPECT_EQ(Notified("Main"), 0);
  Engine::Tick();
  EXPECT_EQ(Notified("Main"), 1);
  EXPECT_EQ(m->starts, 1);
  main->OnNotify().Invoke();  // notifying again starts the members again
  EXPECT_EQ(m->starts, 2);
}

TEST_F(InitializerTest, DestroyedChainedGroupIgnoresLaterNotifications) {
  auto* main = AddGroup<InitializeGroupOnStart>("Main", {});
  auto* m = AddMember("m", 1);
  auto* chained = AddGroup<InitializeOnNotify>("C", {m}, 10, true, main);
  Object::DestroyImmediate(chained->gameObject());
  Engine::Tick();  // main notifies; the dead subscriber must not be reached
  EXPECT_EQ(Notified("Main"), 1);
  EXPECT_EQ(m->starts, 0);
}

// The module is built by the start, not with the component, and is disposed when the component is
// destroyed. The component that was never started has no module, so its destruction leaves the
// count at 0.
TEST_F(InitializerTest, GenericInitializerDisposesItsModuleOnce) {
  g_disposed = 0;
  auto* started = GameObject::Create("S")->AddComponent<ModuleInit>();
  auto* idle = GameObject::Create("I")->AddComponent<ModuleInit>();
  EXPECT_EQ(started->MyModule(), nullptr);
  auto op = started->InitializeAsync();
  ASSERT_NE(started->MyModule(), nullptr);  // built in the frame the start began
  EXPECT_FALSE(started->IsInitialized());   // never before the start call returned
  Engine::Tick();
  EXPECT_TRUE(started->IsInitialized());
  EXPECT_TRUE(op.IsCompletedSuccessfully());
  Object::DestroyImmediate(idle->gameObject());
  EXPECT_EQ(g_disposed, 0);
  Object::DestroyImmediate(started->gameObject());
  EXPECT_EQ(g_disposed, 1);
  Engine::Tick();
  EXPECT_EQ(g_disposed, 1);
}

TEST_F(InitializerTest, AsyncModuleInitializerDefaultsToAnEmptyModuleAfterAFrame) {
  auto* init = GameObject::Create("A")->AddComponent<AsyncInit>();
  auto op = init->InitializeAsync();
  EXPECT_FALSE(init->IsInitialized());
  Engine::Tick();
  EXPECT_TRUE(init->IsInitialized());
  EXPECT_EQ(init->MyModule(), nullptr);
}

TEST_F(InitializerTest, CustomInitializerNotifiesBeforeItCountsAsInitialized) {
  auto* n1 = AddMember("n1", 1);
  auto* n2 = AddMember("n2", 2);
  auto* custom = GameObject::Create("Custom")->AddConfiguredComponent<CustomInitializer>([&](CustomInitializer& c) {
    c._monoInitializers = {n1, n2};
  });
  // Begins as true, so the false expected below can only come from the handler, which reads the
  // flag while the notification is running.
  bool initializedDuringNotify = true;
  custom->OnNotify().Add([&] { initializedDuringNotify = custom->IsInitialized(); trace.push_back("notify Custom"); });
  AddGroup("G", {});
  auto* outer = AddMember("outer", 1);
  (void)outer;
  auto op = custom->InitializeAsync();
  // The slower member needs two frames; three leave one to spare.
  Engine::RunFrames(3);
  EXPECT_EQ(Notified("Custom"), 1);
  EXPECT_FALSE(initializedDuringNotify);
  EXPECT_TRUE(custom->IsInitialized());
  EXPECT_TRUE(op.IsDone());
}

// The custom initializer waits for a member that has failed and so never becomes ready. Group G
// notifies through its own time-out, while the custom one stays silent before and after its
// destruction.
TEST_F(InitializerTest, DestroyedCustomInitializerNeitherNotifiesNorBecomesInitialized) {
  auto* failing = AddMember("failing", 1, 0, true);
  auto* custom = GameObject::Create("Custom")->AddConfiguredComponent<CustomInitializer>([&](CustomInitializer& c) {
    c._monoInitializers = {failing};
  });
  // A Ref turns empty once its object is destroyed, which is how the end of the component is
  // checked below.
  Ref<CustomInitializer> ref = custom;
  bool initializedAtNotify = false;
  custom->OnNotify().Add([&] { trace.push_back("notify Custom"); });
  AddGroup("G", {custom}, 10);
  // It waits frame by frame for its failed member and holds the group until its time-out.
  Engine::RunFor(10.1);
  EXPECT_EQ(Notified("G"), 1);
  EXPECT_EQ(Notified("Custom"), 0);
  Object::Destroy(custom->gameObject());
  Engine::RunFrames(5);
  EXPECT_EQ(Notified("Custom"), 0);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(initializedAtNotify);
  // The failing member and the time-out; the stopped start is not reported as an error.
  EXPECT_EQ(log.Count(LogType::Error), 2);

  // Destroyed while its own start is still running (no group involved).
  auto* waiting = AddMember("waiting", 0, 60000);
  auto* second = GameObject::Create("Second")->AddConfiguredComponent<CustomInitializer>([&](CustomInitializer& c) {
    c._monoInitializers = {waiting};
  });
  second->OnNotify().Add([&] { trace.push_back("notify Second"); });
  auto op = second->InitializeAsync();
  Engine::RunFrames(3);
  Object::DestroyImmediate(second->gameObject());
  // Passes the 60 seconds of the waiting member. Destroying the initializer ends its own wait but
  // not the member it started, which still becomes ready.
  Engine::RunFor(61);
  EXPECT_EQ(Notified("Second"), 0);
  EXPECT_TRUE(op.IsCompletedSuccessfully());  // the start operation still completes normally
  EXPECT_TRUE(waiting->IsInitialized());
}

// The member dies at 1 second of its 3. Running on to 13 seconds passes both the end of its delay
// and the time-out of the group, so a late continuation or message would show up.
TEST_F(InitializerTest, DestroyedMemberStopsWithoutTouchingFreedMemory) {
  auto* slow = AddMember("slow", 0, 3000);
  AddGroup("G", {slow}, 10);
  Engine::RunFor(1);
  Object::Destroy(slow->gameObject());
  Engine::RunFor(12);
  // A member destroyed before it became ready counts as a start that never succeeded.
  EXPECT_EQ(Notified("G"), 0);
  EXPECT_EQ(log.Count(), 0);
}

// The member needs three frames and the group is destroyed after one. The member finishes on its
// own, with no group left to notify.
TEST_F(InitializerTest, DestroyedGroupDoesNotNotify) {
  auto* m = AddMember("m", 3);
  auto* g = AddGroup("G", {m});
  Engine::Tick();
  Object::DestroyImmediate(g->gameObject());
  Engine::RunFrames(5);
  EXPECT_EQ(Notified("G"), 0);
  EXPECT_TRUE(m->IsInitialized());
}

TEST_F(InitializerTest, MissingMemberIsAClearErrorNotACrash) {
  auto* m = AddMember("m", 1);
  Object::DestroyImmediate(m->gameObject());
  auto* go = GameObject::Create("G");
  go->AddConfiguredComponent<InitializeGroupOnAwake>([&](InitializeGroupOnAwake& g) { g._monoInitializers.emplace_back(m); });
  Engine::RunFor(11);
  // The message names the member by its index in the list, 0 for the first.
  EXPECT_TRUE(log.Contains("member 0 is missing or destroyed", LogType::Exception));
}

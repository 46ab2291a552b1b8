/*
 * Checks when coroutines start, wait, resume and end, counted in engine frames. Calling a
 * coroutine runs it up to its first real wait; after that Engine::Tick resumes those whose wait is
 * over, while a TaskCompletionSource can complete a task between frames. Results, errors and
 * cancellation travel through Task handles to whoever awaits them or calls Result. The later cases
 * cover lifetime: a coroutine of a destroyed or disabled component is canceled, and Engine::Reset
 * frees those still waiting.
 */
#include <gtest/gtest.h>

#include <stop_token>
#include <thread>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/Task.h"
#include "platform/Time.h"

using namespace engine;

namespace {

// Finishes during the n-th tick after the call; with n = 0 it never waits and is done when the
// call returns.
Task<int> AfterFrames(int n, int value) {
  for (int i = 0; i < n; ++i) co_await NextFrame();
  co_return value;
}

// The wait comes first so that the caller holds the task, and can await or forget it, before the
// error occurs.
Task<> Throws() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}

// The predicate is never true, so only tearing down the engine ends this coroutine.
Task<> Never() { co_await WaitUntil([] { return false; }); }

// A component whose member coroutine touches its own fields after waiting.
class Counter : public MonoBehaviour {
 public:
  int ticks = 0;
  Task<> CountFrames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame();
      ++ticks;
    }
  }
  // The task is taken by value, so the coroutine frame keeps its own handle while it waits.
  Task<> WaitOn(Task<int> other) {
    int v = co_await other;
    ticks += v;
  }
  // Has no end of its own; it stops when its component is disabled or destroyed.
  Task<> Forever() {
    for (;;) {
      co_await NextFrame();
      ++ticks;
    }
  }
};

// Catches the cancellation itself, so the task ends normally and the flag is the sign of it; the
// flag must outlive the coroutine.
Task<> Delay(std::int64_t ms, std::stop_token token, bool* canceled) {
  try {
    co_await DelayMs(ms, token);
  } catch (const OperationCanceledException&) {
    *canceled = true;
  }
}

}  // namespace

using TaskTest = EngineTest;

TEST_F(TaskTest, EagerStartAndResult) {
  auto t = AfterFrames(2, 7);
  EXPECT_FALSE(t.IsDone());
  Engine::Tick();
  EXPECT_FALSE(t.IsDone());
  Engine::Tick();
  ASSERT_TRUE(t.IsDone());
  EXPECT_EQ(t.Result(), 7);
  EXPECT_TRUE(AfterFrames(0, 3).IsDone());
}

TEST_F(TaskTest, SeveralAwaitersSeeOneResult) {
  auto shared = AfterFrames(1, 5);
  int sum = 0;
  // The task and the pointer are parameters and not captures: parameters are copied into the
  // coroutine frame, while the closure is gone after this statement.
  auto a = [](Task<int> t, int* s) -> Task<> { *s += co_await t; }(shared, &sum);
  auto b = [](Task<int> t, int* s) -> Task<> { *s += co_await t; }(shared, &sum);
  Engine::Tick();
  EXPECT_TRUE(a.IsDone() && b.IsDone());
  EXPECT_EQ(sum, 10);
}

TEST_F(TaskTest, ErrorsPropagateToAwaiterAndForgottenErrorsAreLogged) {
  auto t = Throws();
  auto outer = [](Task<> inner) -> Task<int> {
    try {
      co_await inner;
    } catch (const std::runtime_error& e) {
      co_return 1;
    }
    co_return 0;
  }(t);
  Engine::Tick();
  EXPECT_TRUE(t.IsFaulted());
  // The awaiter is resumed in the same tick in which the inner task fails, so its result is ready
  // here.
  EXPECT_EQ(outer.Result(), 1);
  // The error stays with the task: Result throws it again although an awaiter has already caught
  // it.
  EXPECT_THROW(t.Result(), std::runtime_error);

  // After Forget nobody can receive the error, so it goes to the log.
  Throws().Forget();
  Engine::Tick();
  EXPECT_TRUE(log.Contains("Unhandled error in a forgotten task: boom", LogType::Exception));
}

TEST_F(TaskTest, DelayUsesRealClockAndWaitSecondsGameClock) {
  auto real = [](bool* done) -> Task<> {
    co_await DelayMs(10000);
    *done = true;
  };
  auto game = [](bool* done) -> Task<> {
    co_await WaitSeconds(10);
    *done = true;
  };
  bool realDone = false, gameDone = false;
  auto t1 = real(&realDone);
  auto t2 = game(&gameDone);
  Time::SetTimeScale(0.5f);
  // A frame lasts 1/60 s, so 599 frames stay just short of 10 s of real time.
  Engine::RunFrames(599);
  EXPECT_FALSE(realDone);
  Engine::Tick();  // frame 600 reaches 10 s of real time exactly
  EXPECT_TRUE(realDone);
  // At half speed the game clock has reached 5 s of the 10 it waits for.
  EXPECT_FALSE(gameDone);
  Time::SetTimeScale(0.0f);  // frozen game clock
  Engine::RunFor(100);
  EXPECT_FALSE(gameDone);
  Time::SetTimeScale(1.0f);
  // Game time stood still at 5 s while frozen, so 5 more seconds at full speed complete the wait.
  Engine::RunFor(5);
  EXPECT_TRUE(gameDone);
  EXPECT_NEAR(Time::timeAsDouble(), 10.0, 1e-6);
}

TEST_F(TaskTest, ZeroDelayCompletesAtOnce) {
  auto t = [](int* n) -> Task<> {
    co_await DelayMs(0);
    co_await WaitSeconds(0);
    ++*n;
  };
  int n = 0;
  auto task = t(&n);
  // No tick has run: waits of zero length do not suspend.
  EXPECT_TRUE(task.IsDone());
  EXPECT_EQ(n, 1);
}

TEST_F(TaskTest, WaitUntilChecksOncePerFrame) {
  int checks = 0;
  bool flag = false;
  auto t = [](int* c, bool* f) -> Task<> {
    co_await WaitUntil([=] {
      ++*c;
      return *f;
    });
  }(&checks, &flag);
  // The first check happens in the call itself, and the three frames that follow add one each,
  // which makes 4.
  EXPECT_EQ(checks, 1);
  Engine::RunFrames(3);
  EXPECT_EQ(checks, 4);
  flag = true;
  Engine::Tick();
  EXPECT_TRUE(t.IsDone());
}

TEST_F(TaskTest, WhenAllAndWhenAny) {
  auto a = AfterFrames(1, 1);
  auto b = AfterFrames(3, 2);
  auto all = WhenAll(a, b);
  auto any = WhenAny(std::vector<Task<int>>{b, a});
  Engine::Tick();
  EXPECT_FALSE(all.IsDone());
  ASSERT_TRUE(any.IsDone());
  // The result is the index in the list given, not the value: a finishes first and stands at
  // position 1.
  EXPECT_EQ(any.Result(), 1u);
  // b needs three frames in all, one above and two here.
  Engine::RunFrames(2);
  EXPECT_TRUE(all.IsCompletedSuccessfully());

  // Both already complete: the lowest index wins.
  auto done1 = Task<int>::FromResult(1);
  auto done2 = Task<int>::FromResult(2);
  EXPECT_EQ(WhenAny(done2, done1).Result(), 0u);
  // With no members there is nothing to wait for.
  EXPECT_TRUE(WhenAll(std::vector<Task<>>{}).IsDone());

  // A failure reaches WhenAll once everything is done.
  auto bad = Throws();
  auto slow = AfterFrames(2, 0);
  auto failed = WhenAll(bad, slow);
  Engine::Tick();
  // The failure came in the first frame, but slow still needs another, and the join waits for it.
  EXPECT_FALSE(failed.IsDone());
  Engine::Tick();
  EXPECT_TRUE(failed.IsFaulted());
}

TEST_F(TaskTest, WhenAllOverAMemberThatNeverCompletesIsLetGo) {
  // The join must not own its members back: the group, its member and the join would
  // otherwise keep one another alive, and LeakSanitizer reports them at exit.
  for (int i = 0; i < 3; ++i) {
    TaskCompletionSource<int> never;
    auto all = WhenAll(never.GetTask(), Task<int>::FromResult(1));
    EXPECT_FALSE(all.IsDone());
  }
  TaskCompletionSource<int> later;
  auto all = WhenAll(later.GetTask(), Task<int>::FromResult(1));
  // Completes the join at once, without a tick.
  later.TrySetResult(2);
  EXPECT_TRUE(all.IsCompletedSuccessfully());
}

TEST_F(TaskTest, StopTokenCancelsWaitsAtNextFrame) {
  std::stop_source source;
  bool canceled = false;
  auto t = Delay(60000, source.get_token(), &canceled);
  Engine::Tick();
  source.request_stop();
  // Asking for a stop does not resume the coroutine; it notices at the next frame.
  EXPECT_FALSE(canceled);
  Engine::Tick();
  EXPECT_TRUE(canceled);
  EXPECT_TRUE(t.IsDone());

  // Already stopped: the wait does not suspend.
  bool c2 = false;
  auto t2 = Delay(60000, source.get_token(), &c2);
  EXPECT_TRUE(c2);
}

TEST_F(TaskTest, CoroutineOfDestroyedOwnerIsNeverResumed) {
  auto* go = GameObject::Create("Owner");
  auto* counter = go->AddComponent<Counter>();
  auto t = counter->CountFrames(5);
  Engine::Tick();
  Object::DestroyImmediate(go);
  // Under AddressSanitizer a resume would be a use after free once memory is released.
  Engine::RunFrames(6);
  EXPECT_TRUE(t.IsCanceled());
}

TEST_F(TaskTest, CoroutineAwaitingTaskOfDestroyedOwnerIsNotResumed) {
  auto* go = GameObject::Create("Owner");
  auto* counter = go->AddComponent<Counter>();
  TaskCompletionSource<int> source;
  auto t = counter->WaitOn(source.GetTask());
  Object::Destroy(go);
  Engine::Tick();
  // The awaited task completes after the owner is gone; resuming the coroutine here would write to
  // a destroyed component.
  source.TrySetResult(3);
  EXPECT_TRUE(t.IsCanceled());
}

TEST_F(TaskTest, RoutineStopsWhenComponentDisabledOrDestroyed) {
  auto* go = GameObject::Create("R");
  auto* counter = go->AddComponent<Counter>();
  auto routine = counter->StartCoroutine(counter->Forever());
  Engine::RunFrames(3);
  EXPECT_EQ(counter->ticks, 3);
  counter->SetEnabled(false);
  Engine::RunFrames(3);
  EXPECT_EQ(counter->ticks, 3);
  // Disabling cancels the routine instead of pausing it, so enabling the component again needs a
  // new start.
  EXPECT_TRUE(routine.task().IsCanceled());

  counter->SetEnabled(true);
  auto again = counter->StartCoroutine(counter->Forever());
  Engine::Tick();
  // 3 + 1: a first routine that had come back to life would have added one more.
  EXPECT_EQ(counter->ticks, 4);
  Object::Destroy(go);
  Engine::RunFrames(3);
  EXPECT_TRUE(again.task().IsCanceled());

  // Starting a routine on an inactive component is refused.
  auto* off = GameObject::Create("Off");
  auto* c2 = off->AddComponent<Counter>();
  off->SetActive(false);
  auto refused = c2->StartCoroutine(c2->Forever());
  // A refused start still returns a routine with a task, which is already canceled.
  EXPECT_TRUE(refused.task().IsCanceled());
  EXPECT_TRUE(log.Contains("is inactive", LogType::Error));
}

TEST_F(TaskTest, RoutineThatDisablesItsOwnComponentStopsAtItsNextWait) {
  struct SelfStop : MonoBehaviour {
    int after = 0;
    Task<> Run() {
      co_await NextFrame();
      SetEnabled(false);
      ++after;  // still runs: the routine is stopped at its next wait
      co_await NextFrame();
      ++after;
    }
  };
  auto* s = GameObject::Create("S")->AddComponent<SelfStop>();
  auto r = s->StartCoroutine(s->Run());
  Engine::RunFrames(3);
  // The first frame disables the component and counts once; the wait that follows is never
  // resumed, so the second increment is not reached.
  EXPECT_EQ(s->after, 1);
  EXPECT_TRUE(r.task().IsCanceled());
}

TEST_F(TaskTest, ResetDestroysSuspendedCoroutines) {
  for (int i = 0; i < 10; ++i) Never().Forget();
  auto t = Never();
  Engine::Reset();  // LeakSanitizer would report the frames otherwise
  // The handle can still be asked after its coroutine is destroyed, and the task counts as not
  // done.
  EXPECT_FALSE(t.IsDone());
}

TEST_F(TaskTest, PostedWorkRunsOnMainThreadAtFrameStart) {
  TaskCompletionSource<int> source;
  bool onMain = false;
  std::thread worker([&] {
    // The posted function runs inside the tick below, while the locals it refers to still exist.
    Engine::Post([&] {
      onMain = Engine::IsMainThread();
      source.TrySetResult(42);
    });
  });
  // Joining first makes certain that the work is queued before the tick.
  worker.join();
  auto t = [](Task<int> r) -> Task<int> { co_return co_await r; }(source.GetTask());
  EXPECT_FALSE(t.IsDone());
  Engine::Tick();
  EXPECT_TRUE(onMain);
  EXPECT_EQ(t.Result(), 42);
}

TEST_F(TaskTest, WaitUntilKeepsWhatItsPredicateOwnsExactlyOnce) {
  auto owned = std::make_shared<int>(0);
  std::weak_ptr<int> watch = owned;
  // While it waits, the coroutine holds copies in its parameter, in the lambda and in the wait; a
  // weak pointer watches the count without adding to it.
  auto t = [](std::shared_ptr<int> p) -> Task<> {
    auto ready = [p] { return *p > 0; };
    co_await WaitUntil(ready);
  }(owned);
  Engine::Tick();
  *owned = 1;
  Engine::Tick();
  EXPECT_TRUE(t.IsDone());
  // Only the test's own pointer is left, although the finished task is still held in t.
  EXPECT_EQ(watch.use_count(), 1);
  // Destroyed while waiting (engine reset): every copy is released once.
  auto t2 = [](std::shared_ptr<int> p) -> Task<> {
    // The value is 1 by now, so this stays false and the coroutine is still waiting when the
    // engine is reset.
    auto never = [p] { return *p > 5; };
    co_await WaitUntil(never);
  }(owned);
  Engine::Reset();
  EXPECT_EQ(watch.use_count(), 1);
}

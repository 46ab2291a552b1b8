#pragma once
// Coroutine tasks on the main thread.
//
// Task<T> starts eagerly (runs to its first wait), may be awaited by any number of
// awaiters, keeps its result or error, and answers IsDone/IsFaulted/IsCanceled. A task
// whose result nobody awaits should be Forget()-ten: an error that escapes it is then
// logged as unhandled.
//
// Waits (usable inside a Task coroutine): NextFrame, DelayMs (real clock), WaitSeconds
// (game clock), WaitUntil, awaiting another Task, WhenAll, WhenAny. Each takes an
// optional std::stop_token; a requested stop resumes the waiter at the next frame with
// OperationCanceledException.
//
// A coroutine that is a member function of an engine object (or whose first parameter
// is one) is owned by it: once the owner is destroyed the coroutine is never resumed
// again; it is destroyed instead and its task ends as cancelled. Routines started with
// MonoBehaviour::StartCoroutine also stop when their component is disabled.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Ref.h"

namespace engine {

struct OperationCanceledException : std::runtime_error {
  OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
  explicit OperationCanceledException(const std::string& what) : std::runtime_error(what) {}
};

template <class T = void>
class Task;

namespace detail {

// Thrown into a coroutine resumed by a foreign awaitable after its owner died; never
// derives from std::exception so ordinary handlers do not swallow it.
struct OwnerGone {};

struct FrameControl {
  std::coroutine_handle<> handle;
  bool running = true;
  bool killRequested = false;
  bool finished = false;
  std::shared_ptr<LifeBlock> owner;
  std::function<void()> onKilled;
  bool OwnerAlive() const { return !owner || owner->alive; }
};

void RegisterFrame(FrameControl* fc);
void UnregisterFrame(FrameControl* fc);
// Resumes the coroutine unless it has finished; destroys it if its owner has died.
void Resume(const std::shared_ptr<FrameControl>& fc);
// Stops a coroutine: destroyed at once when suspended, at its next wait when running.
void Kill(const std::shared_ptr<FrameControl>& fc);
bool IsCancellation(const std::exception_ptr& e);
void LogUnhandled(const std::exception_ptr& e);

struct TaskStateBase {
  bool done = false;
  bool canceled = false;
  std::exception_ptr error;
  std::vector<std::function<void()>> continuations;
  std::weak_ptr<FrameControl> frame;

  void OnCompleted(std::function<void()> f) {
    if (done)
      f();
    else
      continuations.push_back(std::move(f));
  }
  void Fail(std::exception_ptr e) {
    error = std::move(e);
    canceled = IsCancellation(error);
  }
  void Finish() {
    done = true;
    auto c = std::move(continuations);
    continuations.clear();
    for (auto& f : c) f();
  }
};

template <class T>
struct TaskState : TaskStateBase {
  std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

enum class WaitKind { NextFrame, RealTime, GameTime, Until };

struct WaitEntry {
  WaitKind kind = WaitKind::NextFrame;
  std::int64_t deadline = 0;  // nanoseconds on the wait's clock
  int frame = 0;              // frame in which the wait began
  std::function<bool()> predicate;
  std::stop_token token;
  bool* canceled = nullptr;          // set before resuming a stopped wait
  std::exception_ptr* error = nullptr;  // set when the predicate throws
  std::shared_ptr<FrameControl> fc;
};

void Schedule(WaitEntry entry);
std::int64_t RealNow();
std::int64_t GameNow();
int FrameNow();

// Our own awaitables take the frame control instead of a bare handle.
template <class A>
concept EngineAwaitable = requires(A a, std::shared_ptr<FrameControl> fc) { a.Suspend(fc); };

template <class A>
decltype(auto) GetAwaiter(A&& a) {
  if constexpr (requires { std::forward<A>(a).operator co_await(); })
    return std::forward<A>(a).operator co_await();
  else
    return std::forward<A>(a);
}

template <class Inner>
struct AwaitWrapper {
  Inner inner;
  std::shared_ptr<FrameControl> fc;

  bool await_ready() {
    if (fc->killRequested) return false;
    return inner.await_ready();
  }
  bool await_suspend(std::coroutine_handle<> h) {
    auto self = fc;  // the wrapper lives in the frame, which may be destroyed below
    self->running = false;
    if (self->killRequested) {
      Kill(self);
      return true;
    }
    if constexpr (EngineAwaitable<Inner>) {
      inner.Suspend(self);
      return true;
    } else {
      using R = decltype(inner.await_suspend(h));
      if constexpr (std::is_void_v<R>) {
        inner.await_suspend(h);
        return true;
      } else if constexpr (std::is_same_v<R, bool>) {
        bool suspended = inner.await_suspend(h);
        if (!suspended) self->running = true;
        return suspended;
      } else {
        inner.await_suspend(h).resume();
        return true;
      }
    }
  }
  decltype(auto) await_resume() {
    fc->running = true;
    if (!fc->OwnerAlive()) throw OwnerGone{};
    return inner.await_resume();
  }
};

template <class T>
struct PromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  std::shared_ptr<FrameControl> fc = std::make_shared<FrameControl>();

  PromiseBase() = default;
  // A coroutine that is a member of an engine object (or takes one first) is owned by it.
  // The test goes through pointer conversion because a lambda's closure type is still
  // incomplete here.
  static const Lived* AsLived(const Lived* p) { return p; }
  static const Lived* AsLived(const void*) { return nullptr; }
  template <class Self, class... Args>
  PromiseBase(Self& self, Args&...) {
    if (const Lived* owner = AsLived(std::addressof(self))) fc->owner = owner->Life();
  }
  ~PromiseBase() {
    fc->finished = true;
    UnregisterFrame(fc.get());
  }

  void Bind(std::coroutine_handle<> h) {
    fc->handle = h;
    state->frame = fc;
    fc->onKilled = [st = state] {
      st->Fail(std::make_exception_ptr(OperationCanceledException()));
      st->Finish();
    };
    RegisterFrame(fc.get());
  }

  std::suspend_never initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
      auto st = h.promise().state;
      auto control = h.promise().fc;
      control->finished = true;
      control->running = false;
      control->onKilled = nullptr;
      h.destroy();
      st->Finish();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  void unhandled_exception() {
    try {
      throw;
    } catch (const OwnerGone&) {
      state->Fail(std::make_exception_ptr(OperationCanceledException()));
    } catch (...) {
      state->Fail(std::current_exception());
    }
  }

  template <class X>
  auto await_transform(X&& x) {
    using Inner = std::remove_cvref_t<decltype(GetAwaiter(std::forward<X>(x)))>;
    return AwaitWrapper<Inner>{GetAwaiter(std::forward<X>(x)), fc};
  }
};

template <class T>
struct Promise : PromiseBase<T> {
  using PromiseBase<T>::PromiseBase;
  Task<T> get_return_object();
  template <class V>
    requires std::is_convertible_v<V&&, T>
  void return_value(V&& v) {
    this->state->value.emplace(std::forward<V>(v));
  }
};

template <>
struct Promise<void> : PromiseBase<void> {
  using PromiseBase<void>::PromiseBase;
  Task<void> get_return_object();
  void return_void() {}
};

template <class T>
struct TaskAwaiter {
  std::shared_ptr<TaskState<T>> st;
  bool await_ready() const { return st->done; }
  void Suspend(std::shared_ptr<FrameControl> fc) {
    st->continuations.push_back([fc = std::move(fc)] { Resume(fc); });
  }
  T await_resume() const {
    if (st->error) std::rethrow_exception(st->error);
    if constexpr (!std::is_void_v<T>) return *st->value;
  }
};

std::exception_ptr EmptyTaskError();

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using value_type = T;

  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<T>> st) : st_(std::move(st)) {}

  bool Valid() const { return static_cast<bool>(st_); }
  bool IsDone() const { return st_ && st_->done; }
  bool IsFaulted() const { return IsDone() && st_->error && !st_->canceled; }
  bool IsCanceled() const { return IsDone() && st_->canceled; }
  bool IsCompletedSuccessfully() const { return IsDone() && !st_->error; }
  std::exception_ptr Exception() const { return st_ ? st_->error : nullptr; }

  // The result; rethrows the task's error; throws std::logic_error while not done.
  decltype(auto) Result() const {
    if (!IsDone()) throw std::logic_error("Task is not complete");
    if (st_->error) std::rethrow_exception(st_->error);
    if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*st_->value);
  }

  // Nobody awaits this task: log its error, if it ends with one (cancellation is not logged).
  void Forget() const {
    if (!st_) return;
    auto* raw = st_.get();
    st_->OnCompleted([raw] {
      if (raw->error && !raw->canceled) detail::LogUnhandled(raw->error);
    });
  }

  // Stops the coroutine behind this task (as if its owner had gone); no effect when done.
  void Cancel() const {
    if (!st_ || st_->done) return;
    if (auto fc = st_->frame.lock()) detail::Kill(fc);
  }

  auto operator co_await() const {
    if (!st_) {
      auto failed = std::make_shared<detail::TaskState<T>>();
      failed->Fail(detail::EmptyTaskError());
      failed->done = true;
      return detail::TaskAwaiter<T>{failed};
    }
    return detail::TaskAwaiter<T>{st_};
  }

  const std::shared_ptr<detail::TaskState<T>>& State() const { return st_; }

  template <class V>
  static Task FromResult(V&& v)
    requires(!std::is_void_v<T>)
  {
    auto st = std::make_shared<detail::TaskState<T>>();
    st->value.emplace(std::forward<V>(v));
    st->done = true;
    return Task(st);
  }
  static Task CompletedTask()
    requires std::is_void_v<T>
  {
    auto st = std::make_shared<detail::TaskState<T>>();
    st->done = true;
    return Task(st);
  }
  static Task FromException(std::exception_ptr e) {
    auto st = std::make_shared<detail::TaskState<T>>();
    st->Fail(std::move(e));
    st->done = true;
    return Task(st);
  }
  static Task Canceled() { return FromException(std::make_exception_ptr(OperationCanceledException())); }

 private:
  std::shared_ptr<detail::TaskState<T>> st_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() {
  this->Bind(std::coroutine_handle<Promise<T>>::from_promise(*this));
  return Task<T>(this->state);
}
inline Task<void> Promise<void>::get_return_object() {
  this->Bind(std::coroutine_handle<Promise<void>>::from_promise(*this));
  return Task<void>(this->state);
}
}  // namespace detail

// A task completed from outside a coroutine (by a callback, another thread's posted
// completion, ...). The first Set wins; later ones return false.
template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : st_(std::make_shared<detail::TaskState<T>>()) {}
  Task<T> GetTask() const { return Task<T>(st_); }
  template <class V>
  bool TrySetResult(V&& v)
    requires(!std::is_void_v<T>)
  {
    if (st_->done) return false;
    st_->value.emplace(std::forward<V>(v));
    st_->Finish();
    return true;
  }
  bool TrySetResult()
    requires std::is_void_v<T>
  {
    if (st_->done) return false;
    st_->Finish();
    return true;
  }
  bool TrySetException(std::exception_ptr e) {
    if (st_->done) return false;
    st_->Fail(std::move(e));
    st_->Finish();
    return true;
  }
  bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledException())); }
  bool IsDone() const { return st_->done; }

 private:
  std::shared_ptr<detail::TaskState<T>> st_;
};

// ---- waits ----

namespace detail {

struct TimedAwaiter {
  WaitKind kind;
  std::int64_t deadline;
  std::stop_token token;
  bool canceled = false;

  bool await_ready() {
    if (token.stop_requested()) {
      canceled = true;
      return true;
    }
    if (kind == WaitKind::RealTime) return RealNow() >= deadline;
    if (kind == WaitKind::GameTime) return GameNow() >= deadline;
    return false;
  }
  void Suspend(std::shared_ptr<FrameControl> fc) {
    WaitEntry e;
    e.kind = kind;
    e.deadline = deadline;
    e.frame = FrameNow();
    e.token = token;
    e.canceled = &canceled;
    e.fc = std::move(fc);
    Schedule(std::move(e));
  }
  void await_resume() const {
    if (canceled) throw OperationCanceledException();
  }
};

struct UntilAwaiter {
  std::function<bool()> predicate;
  std::stop_token token;
  bool canceled = false;
  std::exception_ptr error;

  bool await_ready() {
    if (token.stop_requested()) {
      canceled = true;
      return true;
    }
    return predicate();
  }
  void Suspend(std::shared_ptr<FrameControl> fc) {
    WaitEntry e;
    e.kind = WaitKind::Until;
    e.frame = FrameNow();
    e.predicate = predicate;
    e.token = token;
    e.canceled = &canceled;
    e.error = &error;
    e.fc = std::move(fc);
    Schedule(std::move(e));
  }
  void await_resume() const {
    if (error) std::rethrow_exception(error);
    if (canceled) throw OperationCanceledException();
  }
};

Task<void> WhenAllStates(std::vector<std::shared_ptr<TaskStateBase>> states);
Task<std::size_t> WhenAnyStates(std::vector<std::shared_ptr<TaskStateBase>> states);

template <class T>
std::shared_ptr<TaskStateBase> StateOf(const Task<T>& t) {
  if (t.State()) return t.State();
  auto failed = std::make_shared<TaskState<T>>();
  failed->Fail(EmptyTaskError());
  failed->done = true;
  return failed;
}

}  // namespace detail

// GCC 12 miscompiles a lambda (or std::function) temporary that is written inside a
// co_await expression and owns something (a shared_ptr, a string, ...): the closure is
// moved from the wrong address and destroyed twice. WaitUntil therefore refuses such
// temporaries at compile time; bind the predicate to a local first:
//   auto loaded = [op] { return op->isDone(); };
//   co_await WaitUntil(loaded);

// Resumes in the next frame's resumption step.
detail::TimedAwaiter NextFrame(const std::stop_token& token = {});
// Resumes once `ms` milliseconds of real time have passed (at once for ms <= 0).
detail::TimedAwaiter DelayMs(std::int64_t ms, const std::stop_token& token = {});
// Resumes once `seconds` of game time have passed (stands still while time is frozen).
detail::TimedAwaiter WaitSeconds(double seconds, const std::stop_token& token = {});
// Resumes at once when the predicate holds, otherwise at the first frame in which it does.
template <class F>
detail::UntilAwaiter WaitUntil(F&& predicate, const std::stop_token& token = {}) {
  static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_copyable_v<std::remove_cvref_t<F>>,
                "WaitUntil: pass a predicate that owns data as a named local (GCC 12 miscompiles such "
                "temporaries inside co_await); see the note above WaitUntil in platform/Task.h");
  detail::UntilAwaiter a;
  a.predicate = std::function<bool()>(std::forward<F>(predicate));
  a.token = token;
  return a;
}

// Completes when every task has completed; fails with the first error (in list order)
// once all are done. An empty list completes at once.
template <class T>
Task<void> WhenAll(const std::vector<Task<T>>& tasks) {
  std::vector<std::shared_ptr<detail::TaskStateBase>> states;
  states.reserve(tasks.size());
  for (const auto& t : tasks) states.push_back(detail::StateOf(t));
  return detail::WhenAllStates(std::move(states));
}
template <class... T>
Task<void> WhenAll(const Task<T>&... tasks) {
  return detail::WhenAllStates({detail::StateOf(tasks)...});
}

// Completes when the first task completes, with its index (the lowest index when several
// are complete already); fails if that task failed. An empty list fails.
template <class T>
Task<std::size_t> WhenAny(const std::vector<Task<T>>& tasks) {
  std::vector<std::shared_ptr<detail::TaskStateBase>> states;
  states.reserve(tasks.size());
  for (const auto& t : tasks) states.push_back(detail::StateOf(t));
  return detail::WhenAnyStates(std::move(states));
}
template <class... T>
Task<std::size_t> WhenAny(const Task<T>&... tasks) {
  return detail::WhenAnyStates({detail::StateOf(tasks)...});
}

// Free-function form of Task::Forget.
template <class T>
void Forget(const Task<T>& task) {
  task.Forget();
}

}  // namespace engine

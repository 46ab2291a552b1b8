#pragma once
// The pending result of a back-end call: completes exactly once with a value (none for a call
// without result) or with a failure. Waiting (Get, Wait) wakes as soon as it completes;
// continuations (Then, co_await) never run inside the call that made the result nor inside
// Then itself, and never on a transport worker: they go to the result's executor (the HTTP
// client's dispatcher when it has one, else the clients' completion thread). With a dispatcher
// that posts to a loop, that loop must not block on Get(): the answer is delivered through it.

#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace OmbrelApi {

using Executor = std::function<void(std::function<void()>)>;

namespace detail {

// Runs posted work in order on one thread of its own, started on first use.
void PostToCompletionThread(std::function<void()> work);

template <class T>
struct PendingState {
  using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

  explicit PendingState(Executor run) : executor(std::move(run)) {}

  std::mutex mutex;
  std::condition_variable done;
  bool completed = false;
  std::optional<Stored> value;
  std::exception_ptr error;
  std::vector<std::function<void()>> continuations;
  Executor executor;
  std::function<void()> help;  // lets a waiting thread do the outstanding work itself

  void Post(std::function<void()> work) {
    if (executor)
      executor(std::move(work));
    else
      PostToCompletionThread(std::move(work));
  }

  // False when it had completed already (the second outcome is dropped).
  template <class Fill>
  bool Finish(Fill&& fill) {
    std::vector<std::function<void()>> run;
    {
      std::lock_guard lock(mutex);
      if (completed) return false;
      fill();
      completed = true;
      run.swap(continuations);
      help = nullptr;
    }
    done.notify_all();
    for (auto& c : run) Post(std::move(c));
    return true;
  }
};

}  // namespace detail

template <class T>
class Pending {
 public:
  using State = detail::PendingState<T>;

  Pending() = default;  // holds nothing; IsValid() is false
  explicit Pending(std::shared_ptr<State> state) : state_(std::move(state)) {}

  bool IsValid() const { return state_ != nullptr; }
  bool IsDone() const {
    std::lock_guard lock(state_->mutex);
    return state_->completed;
  }
  bool IsFaulted() const {
    std::lock_guard lock(state_->mutex);
    return state_->completed && state_->error != nullptr;
  }

  void Wait() const {
    std::unique_lock lock(state_->mutex);
    if (!state_->completed && state_->help) {
      // A caller that blocks anyway may run its own request rather than wake a worker for it.
      auto help = std::move(state_->help);
      state_->help = nullptr;
      lock.unlock();
      help();
      lock.lock();
    }
    state_->done.wait(lock, [&] { return state_->completed; });
  }
  template <class Rep, class Period>
  bool WaitFor(std::chrono::duration<Rep, Period> limit) const {
    std::unique_lock lock(state_->mutex);
    return state_->done.wait_for(lock, limit, [&] { return state_->completed; });
  }

  // Waits, then gives the value or rethrows the failure.
  decltype(auto) Get() const {
    Wait();
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (std::is_void_v<T>)
      return;
    else
      return static_cast<const T&>(*state_->value);
  }
  // The failure once completed; none on success or while pending.
  std::exception_ptr Error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }

  // Runs once after completion, on the executor; also when already complete.
  void Then(std::function<void(const Pending&)> continuation) const {
    auto self = *this;
    std::function<void()> work = [self, c = std::move(continuation)] { c(self); };
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->completed) {
        state_->continuations.push_back(std::move(work));
        return;
      }
    }
    state_->Post(std::move(work));
  }

  // co_await: resumes on the executor, then gives the value or rethrows.
  bool await_ready() const { return false; }
  void await_suspend(std::coroutine_handle<> handle) const {
    Then([handle](const Pending&) { handle.resume(); });
  }
  decltype(auto) await_resume() const { return Get(); }

 private:
  std::shared_ptr<State> state_;
};

// The completing side of a Pending; completes it once.
template <class T>
class Completer {
 public:
  explicit Completer(Executor executor) : state_(std::make_shared<typename Pending<T>::State>(std::move(executor))) {}

  Pending<T> Result() const { return Pending<T>(state_); }

  template <class... V>
  bool Succeed(V&&... value) const {
    return state_->Finish([&] {
      if constexpr (std::is_void_v<T>)
        state_->value.emplace(true);
      else
        state_->value.emplace(std::forward<V>(value)...);
    });
  }
  // What a thread about to wait for the result may run first (once, at most).
  void SetHelp(std::function<void()> help) const {
    std::lock_guard lock(state_->mutex);
    if (!state_->completed) state_->help = std::move(help);
  }
  bool Fail(std::exception_ptr error) const {
    if (!error) throw std::invalid_argument("a failure needs an exception");
    return state_->Finish([&] { state_->error = std::move(error); });
  }

 private:
  std::shared_ptr<typename Pending<T>::State> state_;
};

}  // namespace OmbrelApi

// Task helpers that need the engine: waits, combinators, unhandled-error logging.

#include <cmath>

#include "platform/Debug.h"
#include "platform/Task.h"

namespace engine {

namespace detail {

// The type behind an exception_ptr can only be seen by rethrowing it, so the error is thrown and
// caught here. Null is no cancellation.
bool IsCancellation(const std::exception_ptr& e) {
  if (!e) return false;
  try {
    std::rethrow_exception(e);
  } catch (const OperationCanceledException&) {
    return true;
  } catch (...) {
    return false;
  }
}

void LogUnhandled(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    Debug::Write(LogType::Exception, std::string("Unhandled error in a forgotten task: ") + ex.what());
  } catch (...) {
    Debug::Write(LogType::Exception, "Unhandled error in a forgotten task: unknown error");
  }
}

std::exception_ptr EmptyTaskError() { return std::make_exception_ptr(std::logic_error("awaited an empty Task")); }

Task<void> WhenAllStates(std::vector<std::shared_ptr<TaskStateBase>> states) {
  auto result = std::make_shared<TaskState<void>>();
  if (states.empty()) {
    result->done = true;
    return Task<void>(result);
  }
  // Callbacks live in the member states; the join must not own them back, or a member
  // that never completes would keep the whole group alive.
  struct Join {
    std::size_t left;
    std::vector<std::exception_ptr> errors;
  };
  // One error slot per task keeps list order rather than finishing order: if task 2 fails first
  // and task 0 later, the error of task 0 is reported.
  auto join = std::make_shared<Join>(Join{states.size(), std::vector<std::exception_ptr>(states.size())});
  for (std::size_t i = 0; i < states.size(); ++i) {
    TaskStateBase* raw = states[i].get();
    // Runs at once for a task that is already done. `left` starts at the full count, so it cannot
    // reach 0 before the last task has been registered.
    states[i]->OnCompleted([join, result, raw, i] {
      join->errors[i] = raw->error;
      if (--join->left != 0) return;
      for (auto& e : join->errors)
        if (e) {
          result->Fail(e);
          break;
        }
      result->Finish();
    });
  }
  return Task<void>(result);
}

Task<std::size_t> WhenAnyStates(std::vector<std::shared_ptr<TaskStateBase>> states) {
  auto result = std::make_shared<TaskState<std::size_t>>();
  if (states.empty()) {
    result->Fail(std::make_exception_ptr(std::invalid_argument("WhenAny needs at least one task")));
    result->done = true;
    return Task<std::size_t>(result);
  }
  // Finished tasks are looked for before any callback is registered, so the lowest index wins:
  // with tasks 1 and 2 done the result is 1.
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i]->done) {
      if (states[i]->error)
        result->Fail(states[i]->error);
      else
        result->value = i;
      result->done = true;
      return Task<std::size_t>(result);
    }
  }
  for (std::size_t i = 0; i < states.size(); ++i) {
    TaskStateBase* raw = states[i].get();
    states[i]->OnCompleted([result, raw, i] {
      // Later finishers stop here, so the first one's result stands.
      if (result->done) return;
      if (raw->error)
        result->Fail(raw->error);
      else
        result->value = i;
      result->Finish();
    });
  }
  return Task<std::size_t>(result);
}

}  // namespace detail

detail::TimedAwaiter NextFrame(const std::stop_token& token) {
  return detail::TimedAwaiter{detail::WaitKind::NextFrame, 0, token};
}

detail::TimedAwaiter DelayMs(std::int64_t ms, const std::stop_token& token) {
  // The deadline is fixed at the call, not at the co_await; 250 ms gives now + 250,000,000 ns.
  return detail::TimedAwaiter{detail::WaitKind::RealTime, detail::RealNow() + ms * 1'000'000, token};
}

detail::TimedAwaiter WaitSeconds(double seconds, const std::stop_token& token) {
  // NaN and infinity cannot be rounded to an integer, so they become a wait of about 146 years;
  // half of INT64_MAX leaves room for adding GameNow() without overflow.
  std::int64_t ns = std::isfinite(seconds) ? std::llround(seconds * 1e9) : INT64_MAX / 2;
  return detail::TimedAwaiter{detail::WaitKind::GameTime, detail::GameNow() + ns, token};
}


}  // namespace engine

#include "backend/client/Pending.h"

#include <deque>
#include <thread>

namespace OmbrelApi::detail {
namespace {

class CompletionThread {
 public:
  CompletionThread() : thread_([this] { Loop(); }) {}
  ~CompletionThread() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Post(std::function<void()> work) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(work));
    }
    wake_.notify_one();
  }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> work;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left to run
        work = std::move(queue_.front());
        queue_.pop_front();
      }
      try {
        work();
      } catch (...) {
        // A continuation's own failure is its caller's business; the thread serves the others.
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

void PostToCompletionThread(std::function<void()> work) {
  static CompletionThread thread;
  thread.Post(std::move(work));
}

}  // namespace OmbrelApi::detail

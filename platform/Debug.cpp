// The log and its capture for tests.

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/Debug.h"

namespace engine {

struct LogCapture::State {
  bool echo = false;
  std::vector<LogEntry> entries;
};

namespace {

struct LogState {
  // Recursive because Write calls the sink with the lock held, and a sink that logs would
  // otherwise deadlock on its own thread.
  std::recursive_mutex mutex;
  Debug::Sink sink;
  // Outermost first, innermost last. The pointers are not owned; each capture adds and removes
  // itself.
  std::vector<LogCapture*> captures;
};

LogState& L() {
  static LogState s;
  return s;
}

// Joins text and newline into one fwrite, and flushes so the line is out even if the process dies
// soon after.
void DefaultSink(const LogEntry& e) {
  std::string line = Debug::Format(e);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

namespace detail {
// Forces the construction of the function-local static. Statics are destroyed in reverse order of
// construction, so whatever is built after this call can still log from its destructor.
void TouchLog() { L(); }
}  // namespace detail

const char* ToString(LogType type) {
  switch (type) {
    case LogType::Log: return "Log";
    case LogType::Warning: return "Warning";
    case LogType::Error: return "Error";
    case LogType::Exception: return "Exception";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "Log";
}

std::string Debug::Format(const LogEntry& e) {
  switch (e.type) {
    case LogType::Log: return e.message;
    case LogType::Warning: return "Warning: " + e.message;
    case LogType::Error: return "Error: " + e.message;
    case LogType::Exception: return "Exception: " + e.message;
  }
  return e.message;
}

// The lock is held through delivery, so entries from different threads reach captures and sink one
// at a time.
void Debug::Write(LogType type, std::string_view message) {
  LogState& s = L();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  LogEntry entry{type, std::string(message)};
  if (!s.captures.empty()) {
    LogCapture* top = s.captures.back();
    top->Receive(entry);
    if (!top->state_->echo) return;
    // Echo to whatever was in place before this capture.
    for (std::size_t i = s.captures.size() - 1; i-- > 0;) {
      // With captures A, B, C (C innermost) and size 3, i starts at 2 and the test steps it to 1
      // (B), then 0 (A). The first capture without echo ends the walk, and the sink is reached
      // only if all of them echo.
      s.captures[i]->Receive(entry);
      if (!s.captures[i]->state_->echo) return;
    }
  }
  if (s.sink)
    s.sink(entry);
  else
    DefaultSink(entry);
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogException(const std::exception& error) { Write(LogType::Exception, error.what()); }
// Rethrowing is the only way to get at the error's type. A null pointer logs nothing, and an error
// not derived from std::exception has no text to give.
void Debug::LogException(std::exception_ptr error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    LogException(e);
  } catch (...) {
    Write(LogType::Exception, "unknown error");
  }
}

void Debug::SetSink(Sink sink) {
  LogState& s = L();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.sink = std::move(sink);
}

LogCapture::LogCapture(bool echo) : state_(new State{echo, {}}) {
  LogState& s = L();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.captures.push_back(this);
}

// Erases by address rather than popping the last one, so captures may end in any order. The state
// is freed only after that, when Write can no longer find this capture.
LogCapture::~LogCapture() {
  {
    LogState& s = L();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
  }
  delete state_;
}

// Takes no lock itself: Write, its caller, already holds it.
void LogCapture::Receive(const LogEntry& entry) { state_->entries.push_back(entry); }

// Returns a copy made under the lock, so the result is unaffected by later messages.
std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard<std::recursive_mutex> lock(L().mutex);
  return state_->entries;
}

std::vector<std::string> LogCapture::Messages(std::optional<LogType> type) const {
  std::lock_guard<std::recursive_mutex> lock(L().mutex);
  std::vector<std::string> out;
  for (const auto& e : state_->entries)
    if (!type || e.type == *type) out.push_back(e.message);
  return out;
}

// An empty text matches any message, so the call then only asks whether an entry of that type
// exists.
bool LogCapture::Contains(std::string_view text, std::optional<LogType> type) const {
  std::lock_guard<std::recursive_mutex> lock(L().mutex);
  for (const auto& e : state_->entries)
    if ((!type || e.type == *type) && e.message.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(std::optional<LogType> type) const {
  std::lock_guard<std::recursive_mutex> lock(L().mutex);
  int n = 0;
  for (const auto& e : state_->entries)
    if (!type || e.type == *type) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard<std::recursive_mutex> lock(L().mutex);
  state_->entries.clear();
}

}  // namespace engine

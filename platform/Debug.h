#pragma once
// The log. Messages go to one sink (stdout by default); tests capture them with LogCapture.
// Safe to call from any thread.

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Log, Warning, Error, Exception };

const char* ToString(LogType type);

struct LogEntry {
  LogType type = LogType::Log;
  std::string message;
};

class Debug {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(const std::exception& error);
  static void LogException(std::exception_ptr error);
  static void Write(LogType type, std::string_view message);

  // Replaces the default sink (stdout); an empty sink restores it.
  static void SetSink(Sink sink);
  // Stdout format: plain for Log, "Warning: ", "Error: " or "Exception: " before the rest.
  static std::string Format(const LogEntry& entry);
};

// Collects every message written while it lives (nested captures stack; the innermost
// one receives). With echo on, messages also reach the sink that was in place before.
class LogCapture {
 public:
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  std::vector<std::string> Messages(std::optional<LogType> type = std::nullopt) const;
  // Whether a message of the given type (any type when unset) contains `text`.
  bool Contains(std::string_view text, std::optional<LogType> type = std::nullopt) const;
  int Count(std::optional<LogType> type = std::nullopt) const;
  void Clear();

 private:
  friend class Debug;
  void Receive(const LogEntry& entry);
  struct State;
  State* state_;
};

}  // namespace engine

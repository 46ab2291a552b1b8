/*
 * Routes each line to the installed sink or, without one, to the engine's log, with the sink
 * guarded by a mutex.
 */
#include "citymodel/Log.h"

#include "platform/Debug.h"

#include <mutex>

namespace Metrofab {

namespace {
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
void Write(LogLevel level, std::string_view message) {
    LogSink sink;
    {
        std::lock_guard g(Lock());
        // Copied so the call runs outside the lock; a sink may then log or replace itself without
        // deadlock.
        sink = Sink();
    }
    if (sink) {
        sink(level, message);
        return;
    }
    if (level == LogLevel::Info)
        engine::Debug::Log(message);
    else
        engine::Debug::LogWarning(message);
}
}  // namespace

void LogInfo(std::string_view message) { Write(LogLevel::Info, message); }
void LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }

void SetLogSink(LogSink sink) {
    std::lock_guard g(Lock());
    Sink() = std::move(sink);
}

}  // namespace Metrofab

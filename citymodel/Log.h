#pragma once

#include <functional>
#include <string_view>

namespace Metrofab {

enum class LogLevel { Info, Warning };

// Log lines of the city package. They go to the installed sink, else to the engine's log.
void LogInfo(std::string_view message);
void LogWarning(std::string_view message);

using LogSink = std::function<void(LogLevel, std::string_view)>;
// An empty sink restores the default.
void SetLogSink(LogSink sink);

}  // namespace Metrofab

#pragma once

#include <string_view>

namespace Metrofab {

// Log lines of the city package go through the engine's log.
void LogInfo(std::string_view message);
void LogWarning(std::string_view message);

} // namespace Metrofab

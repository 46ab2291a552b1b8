#include "citymodel/Log.h"

#include <iostream>

namespace Metrofab {

void LogInfo(std::string_view message) { std::cout << message << '\n'; }
void LogWarning(std::string_view message) { std::cerr << message << '\n'; }

} // namespace Metrofab

#pragma once
// The engine's graphics quality levels: a list of names and the level in force. Nothing
// is drawn differently here; every change is recorded.

#include <string>
#include <vector>

namespace engine::QualitySettings {

const std::vector<std::string>& names();
int GetQualityLevel();
// Levels outside the list are ignored (and not recorded).
void SetQualityLevel(int index, bool applyExpensiveChanges = true);
const std::vector<int>& Changes();
// Back to the default list (Low, Medium, High) at level 2, nothing recorded.
void Reset();
void SetNames(std::vector<std::string> names);

}  // namespace engine::QualitySettings

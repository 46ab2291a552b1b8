/*
 * Keeps the names, the current index and the history of accepted calls in one static object, built
 * on first use and read and changed without locking.
 */
#include "platform/device/QualitySettings.h"

namespace engine::QualitySettings {
namespace {

struct State {
  std::vector<std::string> names{"Low", "Medium", "High"};
  int level = 2;
  std::vector<int> changes;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

const std::vector<std::string>& names() { return S().names; }
int GetQualityLevel() { return S().level; }

void SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
  if (index < 0 || index >= static_cast<int>(S().names.size())) return;
  S().level = index;
  S().changes.push_back(index);
}

const std::vector<int>& Changes() { return S().changes; }
void Reset() { S() = State{}; }

void SetNames(std::vector<std::string> names) {
  S().names = std::move(names);
  // Pulls the level into a shorter list: level 2 with two names becomes 1. An empty list gives -1,
  // raised to 0 below.
  if (S().level >= static_cast<int>(S().names.size())) S().level = static_cast<int>(S().names.size()) - 1;
  if (S().level < 0) S().level = 0;
}

}  // namespace engine::QualitySettings

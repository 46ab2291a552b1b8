#include "apps/ombrel/App.h"

#include <algorithm>
#include <vector>

#include "platform/Debug.h"

namespace ombrel::app {

namespace {

struct Step {
  int order;
  std::string name;
  std::function<void(Context&)> run;
};

std::vector<Step>& Steps() {
  static std::vector<Step> steps;
  return steps;
}

}  // namespace

bool AddStartStep(int order, std::string name, std::function<void(Context&)> step) {
  Steps().push_back(Step{order, std::move(name), std::move(step)});
  return true;
}

void RunStartSteps(Context& context) {
  auto steps = Steps();
  std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
    return a.order != b.order ? a.order < b.order : a.name < b.name;
  });
  for (auto& s : steps) {
    try {
      s.run(context);
    } catch (const std::exception& e) {
      engine::Debug::LogError("Start step '" + s.name + "' failed: " + e.what());
    }
  }
}

}  // namespace ombrel::app

#include "apps/ombrel/App.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Debug.h"
#include "platform/Scene.h"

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

std::vector<std::pair<std::string, std::function<void()>>>& Cues() {
  static std::vector<std::pair<std::string, std::function<void()>>> cues;
  return cues;
}

SceneChange& Change() {
  static SceneChange change;
  return change;
}

}  // namespace

void SetSceneChange(SceneChange change) { Change() = std::move(change); }

bool HasSceneChange() { return static_cast<bool>(Change()); }

void ChangeScene(const std::string& scene) {
  if (Change())
    Change()(scene);
  else
    engine::SceneManager::LoadScene(scene, engine::LoadSceneMode::Single);
}

void OnCue(const std::string& cue, std::function<void()> then) { Cues().emplace_back(cue, std::move(then)); }

void RaiseCue(const std::string& cue) {
  engine::Debug::Log("---- " + cue + " ----");
  auto waiting = Cues();  // a handler may add handlers
  for (auto& [name, then] : waiting) {
    if (name != cue) continue;
    try {
      then();
    } catch (const std::exception& e) {
      engine::Debug::LogError("After '" + cue + "': " + e.what());
    }
  }
}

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

/*
 * Drives a headless run and holds what the game's parts register for it. Steps, cue handlers and
 * the scene change live in process-wide lists: start steps are kept from run to run, while Run
 * clears cues and scene change before the steps set them anew. Run then loads the scenes and ticks
 * the engine until the scripted player's result or the time limit ends it.
 */
#include "apps/ombrel/App.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "apps/ombrel/player/Player.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Paths.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace ombrel::app {

namespace {

struct Step {
  int order;
  std::string name;
  std::function<void(Context&)> run;
};

// Built on first use, so static registrars in other files can add steps before main, whatever
// order those files are initialised in.
std::vector<Step>& Steps() {
  static std::vector<Step> steps;
  return steps;
}

std::vector<std::pair<std::string, std::function<void()>>>& Cues() {
  static std::vector<std::pair<std::string, std::function<void()>>> cues;
  return cues;
}

// Empty until a way is set; ChangeScene then loads the scene directly.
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
  // Working on a copy also means that a handler added during this raise waits for the next one.
  // One that throws is logged and the others still run.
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

// The result is always true; it lets a static bool's initialiser make the call.
bool AddStartStep(int order, std::string name, std::function<void(Context&)> step) {
  Steps().push_back(Step{order, std::move(name), std::move(step)});
  return true;
}

// Steps (20, "b"), (10, "z"), (20, "a") run as z, a, b; equal order and name keep the order of
// registration. A step that throws is logged and the rest still run.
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

namespace {
// Keeps its old values when a run ends early for want of a start scene.
RunFacts gLastRun;
}  // namespace

const RunFacts& LastRun() { return gLastRun; }

int Run(const Options& options) {
  engine::Paths::SetPersistentDataPath(options.dataDir);
  engine::Engine::Reset();
  // What an earlier run in this process left: its cues, its way of changing scenes, its verdict.
  Cues().clear();
  // Must come before RunStartSteps, since the steps may register cues and a scene change of their
  // own.
  Change() = nullptr;
  player::ScriptedPlayer::ResetResult();
  engine::Debug::Log(fmt::format("Ombrel headless run: at most {:g} s at 60 frames per second; data in {}", options.seconds,
                                 engine::Paths::PersistentDataPath().string()));

  Context context{options, "Start", {}};
  RunStartSteps(context);
  if (!engine::SceneRegistry::Contains(context.startScene)) {
    engine::Debug::LogError("No start scene '" + context.startScene + "' is registered");
    engine::Engine::Reset();
    return 1;
  }
  engine::SceneManager::LoadScene(context.startScene);
  for (const auto& name : context.additiveScenes) engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Additive);

  constexpr double kFrame = 1.0 / 60.0;
  // Rounds up to whole frames: 0.02 s is 1.2 frames and gives 2, 1800 s gives 108000. The small
  // subtraction keeps a rounding error from adding a frame to an exact count.
  const auto frames = static_cast<long long>(std::ceil(options.seconds / kFrame - 1e-9));
  for (long long i = 0; i < frames && player::ScriptedPlayer::Result() == player::Outcome::Playing; ++i)
    engine::Engine::Tick(kFrame);

  // A second more, so that what the last beats sent (analytics events) is on its way.
  if (player::ScriptedPlayer::Result() == player::Outcome::Done)
    for (int i = 0; i < 60; ++i) engine::Engine::Tick(kFrame);

  // Read before the engine is reset, and including the extra second after a finished play.
  gLastRun = {static_cast<long long>(engine::Time::frameCount()), engine::Time::realtimeSinceStartupAsDouble()};
  int status = 0;
  switch (player::ScriptedPlayer::Result()) {
    case player::Outcome::Done:
      engine::Debug::Log(fmt::format("The play is over after {} frames ({:.1f} s)", engine::Time::frameCount(),
                                     engine::Time::realtimeSinceStartupAsDouble()));
      break;
    case player::Outcome::Failed:
      engine::Debug::LogError("The play stopped: the beat \"" + player::ScriptedPlayer::FailedBeat() + "\" did not come");
      status = 1;
      break;
    case player::Outcome::Playing:
      // No beat was played, so running out of time is the normal end here; once a play has begun,
      // it is a failure.
      if (player::ScriptedPlayer::Played().empty()) {
        engine::Debug::Log(fmt::format("Run ended after {} frames", engine::Time::frameCount()));
      } else {
        engine::Debug::LogError(fmt::format("The time is up after {:g} s, before the end of the play", options.seconds));
        status = 1;
      }
      break;
  }
  engine::Application::Quit();
  engine::Engine::Reset();
  return status;
}

}  // namespace ombrel::app

#pragma once
// How the parts of the headless game join the run without touching main.cpp: each
// feature file registers its scenes and start steps with a static registrar, e.g.
//
//   static const bool registered = ombrel::app::AddStartStep(20, "world map", [](ombrel::app::Context& c) {
//     engine::SceneRegistry::Register("WorldMap", BuildWorldMap);
//   });
//
// Start steps run once, in ascending order (then by name), after the engine has been
// reset and the data directory set, and before the start scene is loaded.
//
// The run tells one story, part after part; a part that finishes raises a cue and the
// next part starts on it (see the cue names below), so that the parts never overlap:
//
//   ombrel::app::OnCue(ombrel::app::kWorldOpen, [] { ... });

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ombrel::app {

struct Options {
  double seconds = 1800.0;           // simulated run time at most; the run ends with the play
  std::filesystem::path dataDir;     // persistent data directory; empty: the per-user default
  std::filesystem::path assets = "assets";  // the demo content folder, by default ./assets
};

struct Context {
  const Options& options;
  // The scene opened first; the last step to set it wins.
  std::string startScene = "Start";
  // Scenes loaded additively right after the start scene, in this order.
  std::vector<std::string> additiveScenes;
};

bool AddStartStep(int order, std::string name, std::function<void(Context&)> step);

// The story's cues, in the order the run raises them.
inline constexpr const char* kWorldOpen = "world open";              // the world's scene set is up
inline constexpr const char* kWorldShown = "world on screen";        // ... and no loading screen covers it
inline constexpr const char* kStartupComplete = "start-up complete";  // the start-up groups have finished
inline constexpr const char* kFlyoverDone = "fly-over done";          // the landscape fly-over has landed

// Opens a scene in single mode: at once, or behind the loading screen once the UI part
// has set its way (the screen stays up until the world is open).
using SceneChange = std::function<void(const std::string& scene)>;
void SetSceneChange(SceneChange change);
bool HasSceneChange();
void ChangeScene(const std::string& scene);

// Runs `then` each time `cue` is raised, in the order of registration.
void OnCue(const std::string& cue, std::function<void()> then);
// Logs the cue and runs what waits on it.
void RaiseCue(const std::string& cue);

// For main.cpp.
void RunStartSteps(Context& context);

// The whole run: the start steps, the start scene, then frames at 60 per second until the
// scripted player has played the game through or a beat of it has failed, or until
// `options.seconds` have passed. The engine is reset before and after. Returns the exit
// status: 0 when the play is over (or there is no player and the time is up), 1 otherwise.
int Run(const Options& options);

// What the last Run played: frames and simulated seconds.
struct RunFacts {
  long long frames = 0;
  double seconds = 0.0;
};
const RunFacts& LastRun();

}  // namespace ombrel::app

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

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ombrel::app {

struct Options {
  double seconds = 15.0;             // simulated run time
  std::filesystem::path dataDir;     // persistent data directory; empty: the per-user default
  std::filesystem::path assets;      // the demo content folder
};

struct Context {
  const Options& options;
  // The scene opened first; the last step to set it wins.
  std::string startScene = "Start";
  // Scenes loaded additively right after the start scene, in this order.
  std::vector<std::string> additiveScenes;
};

bool AddStartStep(int order, std::string name, std::function<void(Context&)> step);

// For main.cpp.
void RunStartSteps(Context& context);

}  // namespace ombrel::app

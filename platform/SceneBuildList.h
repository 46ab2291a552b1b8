#pragma once
// The scenes of the build in their order, so that a scene can be loaded by its build index.

#include <memory>
#include <string>
#include <vector>

#include "platform/Scene.h"

namespace engine {

class SceneBuildList {
 public:
  // Scene names in build order; each must be registered when it is loaded.
  static void Set(std::vector<std::string> names);
  static const std::vector<std::string>& Names();
  static int sceneCountInBuildSettings();
  // The index of a scene in the build, -1 when it is not in it.
  static int BuildIndexOf(const std::string& name);
  // An index outside the build logs an error and loads nothing (nullptr for the async form).
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
};

}  // namespace engine

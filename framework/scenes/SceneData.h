#pragma once
// Scene-set records: a scene, the scene sets it needs open first, the scenes it closes,
// and how it behaves in later loads. Records are compared by identity.

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace SceneNameAutoSync {

// Names one scene by its path and its name without extension.
struct SceneInfo {
  std::string scenePath;
  std::string sceneName;
};

}  // namespace SceneNameAutoSync

namespace ScenesLoaderSystem {

class SceneDataSO;

// A dependency graph that loops back on itself.
class SceneSetCycleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SceneData {
 public:
  std::string nameScene;
  bool useLoadingScreen = true;
  bool isLockedScene = false;
  bool removeLockedScene = false;
  bool isPrincipal = false;
  bool dontCloseOthersScenes = false;
  bool hasToKeepOpen = false;
  std::vector<SceneDataSO*> scenesData;  // not owned: the records live in their library
  std::vector<SceneDataSO*> scenesDataToRemove;

  const std::string& Name() const { return nameScene; }

  // Depth first: every scene after the scenes it depends on, each once, this one last.
  // Throws SceneSetCycleError naming the cycle when the graph is not acyclic.
  std::vector<SceneData*> GetAllScenesToOpen();
  std::vector<SceneData*> GetAllSceneDatasToRemove();

 private:
  void Collect(std::vector<SceneData*>& out, std::vector<SceneData*>& path);
};

class SceneDataSO {
 public:
  SceneData sceneData;
  SceneData& GetSceneData() { return sceneData; }
};

// Scene-set records authored as one JSON object, name -> record:
//   { "World": { "nameScene": "World", "isPrincipal": true, "scenesData": ["Terrain"] }, ... }
// Dependencies and removals name other records of the same object.
class SceneDataLibrary {
 public:
  // Throws std::runtime_error naming the record and the problem.
  static SceneDataLibrary FromJson(const nlohmann::ordered_json& j);
  std::shared_ptr<SceneDataSO> Get(const std::string& name) const;
  bool Contains(const std::string& name) const { return _records.count(name) != 0; }

 private:
  std::map<std::string, std::shared_ptr<SceneDataSO>> _records;
};

}  // namespace ScenesLoaderSystem

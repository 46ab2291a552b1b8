/*
 * Keeps one process-wide ordered list of scene names and turns a build index into a name for
 * SceneManager, which does the loading. The index is the position in the list, so Set() has to run
 * before any index is valid.
 */
#include "platform/SceneBuildList.h"

#include <algorithm>

#include "platform/Debug.h"

namespace engine {

namespace {
std::vector<std::string>& List() {
  static std::vector<std::string> names;
  return names;
}
bool Valid(int buildIndex) { return buildIndex >= 0 && buildIndex < static_cast<int>(List().size()); }
void Refuse(int buildIndex) {
  Debug::LogError("Cannot load scene: Invalid scene build index " + std::to_string(buildIndex) +
                  " (the build has " + std::to_string(List().size()) + " scenes)");
}
}  // namespace

void SceneBuildList::Set(std::vector<std::string> names) { List() = std::move(names); }
const std::vector<std::string>& SceneBuildList::Names() { return List(); }
int SceneBuildList::sceneCountInBuildSettings() { return static_cast<int>(List().size()); }

// With duplicate names the lowest index is returned.
int SceneBuildList::BuildIndexOf(const std::string& name) {
  auto it = std::find(List().begin(), List().end(), name);
  return it == List().end() ? -1 : static_cast<int>(it - List().begin());
}

void SceneBuildList::LoadScene(int buildIndex, LoadSceneMode mode) {
  if (!Valid(buildIndex)) return Refuse(buildIndex);
  // The name is not checked against the registry here; SceneManager does that and logs an unknown
  // one.
  SceneManager::LoadScene(List()[static_cast<std::size_t>(buildIndex)], mode);
}

std::shared_ptr<AsyncOperation> SceneBuildList::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  if (!Valid(buildIndex)) {
    Refuse(buildIndex);
    return nullptr;
  }
  return SceneManager::LoadSceneAsync(List()[static_cast<std::size_t>(buildIndex)], mode);
}

}  // namespace engine

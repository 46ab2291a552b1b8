#include "framework/scenes/SceneData.h"

#include <algorithm>

namespace ScenesLoaderSystem {

std::vector<SceneData*> SceneData::GetAllScenesToOpen() {
  std::vector<SceneData*> out;
  std::vector<SceneData*> path;
  Collect(out, path);
  return out;
}

void SceneData::Collect(std::vector<SceneData*>& out, std::vector<SceneData*>& path) {
  auto onPath = std::find(path.begin(), path.end(), this);
  if (onPath != path.end()) {
    std::string cycle;
    for (auto it = onPath; it != path.end(); ++it) cycle += "'" + (*it)->nameScene + "' -> ";
    throw SceneSetCycleError("Scene set dependency cycle: " + cycle + "'" + nameScene + "'");
  }
  if (std::find(out.begin(), out.end(), this) != out.end()) return;  // already listed by an earlier branch
  path.push_back(this);
  for (const auto& dep : scenesData) {
    if (!dep) continue;
    dep->GetSceneData().Collect(out, path);
  }
  path.pop_back();
  out.push_back(this);
}

std::vector<SceneData*> SceneData::GetAllSceneDatasToRemove() {
  std::vector<SceneData*> out;
  for (const auto& r : scenesDataToRemove)
    if (r) out.push_back(&r->GetSceneData());
  return out;
}

SceneDataLibrary SceneDataLibrary::FromJson(const nlohmann::ordered_json& j) {
  if (!j.is_object()) throw std::runtime_error("scene sets: expected an object of records");
  SceneDataLibrary lib;
  for (const auto& [name, rec] : j.items()) {
    if (!rec.is_object()) throw std::runtime_error("scene set '" + name + "': expected an object");
    lib._records[name] = std::make_shared<SceneDataSO>();
  }
  for (const auto& member : j.items()) {
    // Named references: clang 14 cannot capture a structured binding in the lambdas below.
    const std::string& name = member.key();
    const auto& rec = member.value();
    SceneData& d = lib._records[name]->GetSceneData();
    auto flag = [&](const char* key, bool& field) {
      if (!rec.contains(key)) return;
      if (!rec[key].is_boolean()) throw std::runtime_error("scene set '" + name + "': '" + key + "' must be true or false");
      field = rec[key].get<bool>();
    };
    if (!rec.contains("nameScene") || !rec["nameScene"].is_string() || rec["nameScene"].get<std::string>().empty())
      throw std::runtime_error("scene set '" + name + "': needs a non-empty 'nameScene'");
    d.nameScene = rec["nameScene"].get<std::string>();
    flag("useLoadingScreen", d.useLoadingScreen);
    flag("isLockedScene", d.isLockedScene);
    flag("removeLockedScene", d.removeLockedScene);
    flag("isPrincipal", d.isPrincipal);
    flag("dontCloseOthersScenes", d.dontCloseOthersScenes);
    flag("hasToKeepOpen", d.hasToKeepOpen);
    auto refs = [&](const char* key, std::vector<SceneDataSO*>& field) {
      if (!rec.contains(key)) return;
      if (!rec[key].is_array()) throw std::runtime_error("scene set '" + name + "': '" + key + "' must be a list of names");
      for (const auto& r : rec[key]) {
        if (!r.is_string() || !lib.Contains(r.get<std::string>()))
          throw std::runtime_error("scene set '" + name + "': '" + key + "' names an unknown record " + r.dump());
        field.push_back(lib._records[r.get<std::string>()].get());
      }
    };
    refs("scenesData", d.scenesData);
    refs("scenesDataToRemove", d.scenesDataToRemove);
  }
  return lib;
}

std::shared_ptr<SceneDataSO> SceneDataLibrary::Get(const std::string& name) const {
  auto it = _records.find(name);
  if (it == _records.end()) throw std::runtime_error("no scene set record '" + name + "'");
  return it->second;
}

}  // namespace ScenesLoaderSystem

#include "framework/scenes/SceneLoader.h"

#include "platform/Debug.h"
#include "platform/Scene.h"

#include <algorithm>

namespace ScenesLoaderSystem {

using engine::Debug;
using engine::LoadSceneMode;
using engine::SceneManager;

namespace {

bool Contains(const std::vector<SceneData*>& list, const SceneData* d) {
  return std::find(list.begin(), list.end(), d) != list.end();
}

// Waits for an unload; a scene that cannot be unloaded is reported and skipped.
engine::Task<void> Unload(const std::string& name) {
  auto op = SceneManager::UnloadSceneAsync(name);
  if (!op) co_return;  // the scene manager has logged why
  while (!op->isDone()) co_await engine::NextFrame();
}

}  // namespace

engine::Task<std::vector<SceneData*>*> SceneRemover::RemoveScenes(std::vector<SceneData*>* openSceneDatas,
                                                                  bool removeLockedScenes, SceneData* protectedScene) {
  std::size_t i = 0;
  while (i < openSceneDatas->size()) {
    SceneData* entry = (*openSceneDatas)[i];
    bool stays = (entry->isLockedScene && !removeLockedScenes) || entry->hasToKeepOpen || entry == protectedScene;
    if (stays) {
      ++i;
      continue;
    }
    co_await RemoveScene(entry);
    auto it = std::find(openSceneDatas->begin(), openSceneDatas->end(), entry);
    if (it != openSceneDatas->end()) openSceneDatas->erase(it);
  }
  co_return openSceneDatas;
}

engine::Task<void> SceneRemover::RemoveScene(SceneData* openScene) { co_await Unload(openScene->nameScene); }

void SceneLoaderInitializer::Awake() {
  _loadingScene = _loadingSceneData ? &_loadingSceneData->GetSceneData() : nullptr;
  if (SceneData* initial = InitialScene()) _openScenes.push_back(initial);
  RegisterAsService();
}

// Registered for the whole run; never removed.
void SceneLoaderInitializer::RegisterAsService() {
  _sceneLoaderRegister.OnRegist(SceneLocatorConstantsIndex::SceneLoader, static_cast<ISceneLoader*>(this));
}

bool SceneLoaderInitializer::IsThisSCeneDataOpen(SceneData* sceneData) { return Contains(_openScenes, sceneData); }

void SceneLoaderInitializer::LoadScene(SceneData* sceneData, bool dontRemoveOpenScene) {
  if (sceneData == nullptr) {
    Debug::LogError("[SceneLoader] LoadScene needs a scene set record");
    return;
  }
  std::vector<SceneData*> toOpen;
  try {
    toOpen = sceneData->GetAllScenesToOpen();
  } catch (const SceneSetCycleError& e) {
    Debug::LogError(std::string("[SceneLoader] ") + e.what() + "; nothing was loaded");
    return;
  }
  StartCoroutine(LoadSceneRoutine(sceneData, dontRemoveOpenScene, std::move(toOpen)));
}

engine::Task<void> SceneLoaderInitializer::LoadSceneRoutine(SceneData* sceneData, bool dontRemoveOpenScene,
                                                           std::vector<SceneData*> toOpen) {
  _currentSceneData = sceneData;
  co_await LoadLoadingScreenAsync();
  if (!sceneData->dontCloseOthersScenes && !dontRemoveOpenScene) {
    // The loader's own scene is never closed: the locator keeps handing the loader out.
    auto* kept = co_await _sceneRemover.RemoveScenes(&_openScenes, sceneData->removeLockedScene, InitialScene());
    (void)kept;
  }
  co_await RemoveScenesFromCurrentSceneData();
  co_await OpenScenes(std::move(toOpen));
  co_await AllSceneLoaded();
}

engine::Task<void> SceneLoaderInitializer::LoadLoadingScreenAsync() {
  if (_currentSceneData == nullptr || !_currentSceneData->useLoadingScreen || _loadingScene == nullptr) co_return;
  if (_loadingSceneOpen) co_return;
  auto op = SceneManager::LoadSceneAsync(_loadingScene->nameScene, LoadSceneMode::Additive);
  if (!op) co_return;
  _loadingSceneOpen = true;
  while (!op->isDone()) co_await engine::NextFrame();
}

engine::Task<void> SceneLoaderInitializer::RemoveScenesFromCurrentSceneData() {
  for (SceneData* r : _currentSceneData->GetAllSceneDatasToRemove()) {
    if (!Contains(_openScenes, r)) continue;
    if (r == InitialScene()) {
      Debug::LogWarning("[SceneLoader] '" + r->nameScene + "' holds the scene loader and is not closed");
      continue;
    }
    co_await _sceneRemover.RemoveScene(r);
    auto it = std::find(_openScenes.begin(), _openScenes.end(), r);
    if (it != _openScenes.end()) _openScenes.erase(it);
  }
}

engine::Task<void> SceneLoaderInitializer::OpenScenes(std::vector<SceneData*> toOpen) {
  _scenesToOpenQueue.assign(toOpen.begin(), toOpen.end());
  while (!_scenesToOpenQueue.empty()) {
    SceneData* next = _scenesToOpenQueue.front();
    _scenesToOpenQueue.pop_front();
    if (Contains(_openScenes, next)) continue;
    auto op = SceneManager::LoadSceneAsync(next->nameScene, LoadSceneMode::Additive);
    _openScenes.push_back(next);
    if (!op) continue;  // an unknown scene is an authoring error, already logged
    while (!op->isDone()) co_await engine::NextFrame();
  }
}

void SceneLoaderInitializer::SetPrincipalScene() {
  for (SceneData* d : _openScenes)
    if (d->isPrincipal) SceneManager::SetActiveScene(SceneManager::GetSceneByName(d->nameScene));
}

engine::Task<void> SceneLoaderInitializer::AllSceneLoaded() {
  SetPrincipalScene();
  co_await engine::DelayMs(10);
  // Only a loading scene this loader opened is closed.
  if (_loadingSceneOpen && _loadingScene != nullptr) {
    _loadingSceneOpen = false;
    SceneManager::UnloadSceneAsync(_loadingScene->nameScene);
  }
  if (_onAllSceneAreLoaded) _onAllSceneAreLoaded.Invoke();
}

void SceneLoaderInitializer::RemoveCurrentAndSetPrincipal(SceneData* sceneData) {
  StartCoroutine(RemoveCurrentRoutine(sceneData));
}

engine::Task<void> SceneLoaderInitializer::RemoveCurrentRoutine(SceneData* sceneData) {
  co_await LoadLoadingScreenAsync();
  SceneData* current = _currentSceneData;
  if (current != nullptr && current != InitialScene()) {
    co_await _sceneRemover.RemoveScene(current);
    auto it = std::find(_openScenes.begin(), _openScenes.end(), current);
    if (it != _openScenes.end()) _openScenes.erase(it);
  }
  _currentSceneData = sceneData;
  co_await AllSceneLoaded();
}

void SceneDataLoader::Load(bool dontRemoveOpenScenes) {
  ISceneLoader* sceneLoader = Loader();
  if (sceneLoader == nullptr) {
    Debug::LogError("[SceneDataLoader] no scene loader: '" + gameObject()->name() + "' cannot load its scene set");
    return;
  }
  sceneLoader->LoadScene(_sceneData ? &_sceneData->GetSceneData() : nullptr, dontRemoveOpenScenes);
}

// A lookup before the loader registered fails with the locator's error, which the
// engine logs; this loader then stays without a loader.
void SceneDataLoader::Start() {
  _sceneLoader = _sceneLoaderService.GetConvertedService(SceneLocatorConstantsIndex::SceneLoader);
  auto* lived = dynamic_cast<const engine::detail::Lived*>(_sceneLoader);
  _sceneLoaderLife = lived ? lived->Life() : nullptr;
}

void LoadSceneOnStartTime::Start() { StartCoroutine(Run()); }

engine::Task<void> LoadSceneOnStartTime::Run() {
  if (_duration > 0) co_await engine::WaitSeconds(_duration);
  if (SceneDataLoader* dataLoader = _sceneDataloader.Get()) dataLoader->Load(false);
}

void OnClickOnButton::Awake() {
  if (!_button) return;
  _onClick = engine::Event<>::ActionType([self = engine::Ref<OnClickOnButton>(this)] {
    if (self) self->OnClick();
  });
  _button->onClick += _onClick;
}

void OnClickOnButton::OnDestroy() {
  if (_button) _button->onClick -= _onClick;
  _onClick = nullptr;
}

void OnClickOnButton::OnClick() {
  if (SceneDataLoader* dataLoader = _sceneDataLoader.Get()) dataLoader->Load(true);
}

}  // namespace ScenesLoaderSystem

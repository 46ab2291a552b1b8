#pragma once
// Loads scene sets additively on top of the initial scene, behind an optional loading
// scene. One SceneLoaderInitializer lives in the initial scene and registers itself in
// the service locator under "sceneLoader"; SceneDataLoader components find it there.

#include "framework/scenes/SceneData.h"
#include "framework/servicelocator/GetService.h"
#include "framework/servicelocator/RegistService.h"

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Task.h"
#include "platform/ui/Canvas.h"

#include <deque>
#include <memory>
#include <vector>

namespace ScenesLoaderSystem {

struct SceneLocatorConstantsIndex {
  static constexpr const char* SceneLoader = "sceneLoader";
};

class ISceneLoader {
 public:
  virtual ~ISceneLoader() = default;
  virtual engine::Event<>& OnAllSceneAreLoaded() = 0;
  virtual void LoadScene(SceneData* sceneData, bool dontRemoveOpenScene) = 0;
  virtual void RemoveCurrentAndSetPrincipal(SceneData* sceneData) = 0;
  virtual bool IsThisSCeneDataOpen(SceneData* sceneData) = 0;
};

class ISceneDataLoader {
 public:
  virtual ~ISceneDataLoader() = default;
  virtual void Load(bool dontRemoveOpenScenes) = 0;
};

// Tracked like an engine object, so that a removal still running when its owner (and the
// list it works on) is destroyed is never resumed.
class SceneRemover : public engine::detail::Lived {
 public:
  // Unloads every entry that is neither locked (unless removeLockedScenes) nor keep-open,
  // nor `protectedScene`; changes the list in place and returns it.
  engine::Task<std::vector<SceneData*>*> RemoveScenes(std::vector<SceneData*>* openSceneDatas, bool removeLockedScenes,
                                                      SceneData* protectedScene = nullptr);
  engine::Task<void> RemoveScene(SceneData* openScene);
};

class SceneLoaderInitializer : public engine::MonoBehaviour, public ISceneLoader {
 public:
  // Authored.
  SceneDataSO* _loadingSceneData = nullptr;
  SceneDataSO* _initialScreen = nullptr;

  engine::Event<>& OnAllSceneAreLoaded() override { return _onAllSceneAreLoaded; }
  // Returns at once; the work goes on over the following frames. A record whose
  // dependencies loop is refused with an error and changes nothing.
  void LoadScene(SceneData* sceneData, bool dontRemoveOpenScene) override;
  void RemoveCurrentAndSetPrincipal(SceneData* sceneData) override;
  bool IsThisSCeneDataOpen(SceneData* sceneData) override;

  const std::vector<SceneData*>& OpenScenes() const { return _openScenes; }
  SceneData* CurrentSceneData() const { return _currentSceneData; }

 protected:
  void Awake() override;

 private:
  engine::Task<void> LoadSceneRoutine(SceneData* sceneData, bool dontRemoveOpenScene, std::vector<SceneData*> toOpen);
  engine::Task<void> RemoveCurrentRoutine(SceneData* sceneData);
  engine::Task<void> LoadLoadingScreenAsync();
  engine::Task<void> RemoveScenesFromCurrentSceneData();
  engine::Task<void> OpenScenes(std::vector<SceneData*> toOpen);
  engine::Task<void> AllSceneLoaded();
  void SetPrincipalScene();
  void RegisterAsService();
  SceneData* InitialScene() const { return _initialScreen ? &_initialScreen->GetSceneData() : nullptr; }

  SceneData* _loadingScene = nullptr;
  SceneData* _currentSceneData = nullptr;
  std::vector<SceneData*> _openScenes;
  SceneRemover _sceneRemover;
  std::deque<SceneData*> _scenesToOpenQueue;
  engine::Event<> _onAllSceneAreLoaded;
  bool _loadingSceneOpen = false;  // opened by this loader and not yet closed
  ServiceLocator::RegistService<ISceneLoader*> _sceneLoaderRegister;
};

// Asks the loader to load its record; finds the loader on its first frame.
class SceneDataLoader : public engine::MonoBehaviour, public ISceneDataLoader {
 public:
  SceneDataSO* _sceneData = nullptr;  // authored

  void Load(bool dontRemoveOpenScenes) override;
  // The loader found on the first frame; null once it has been destroyed.
  ISceneLoader* Loader() const { return _sceneLoaderLife && !_sceneLoaderLife->alive ? nullptr : _sceneLoader; }

 protected:
  void Start() override;

 private:
  ISceneLoader* _sceneLoader = nullptr;
  std::shared_ptr<engine::detail::LifeBlock> _sceneLoaderLife;  // set when the loader is an engine object
  ServiceLocator::GetService<ISceneLoader*> _sceneLoaderService;
};

// Loads its record `_duration` seconds after its first frame, closing open scenes as the
// record says.
class LoadSceneOnStartTime : public engine::MonoBehaviour {
 public:
  int _duration = 0;
  engine::Ref<SceneDataLoader> _sceneDataloader;

 protected:
  void Start() override;

 private:
  engine::Task<void> Run();
};

// Every click of its button loads the record, keeping the open scenes (apart from the
// record's listed removals).
class OnClickOnButton : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::UI::Button> _button;        // authored: a canvas button
  engine::Ref<SceneDataLoader> _sceneDataLoader;  // authored

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnClick();
  engine::Event<>::ActionType _onClick;
};

}  // namespace ScenesLoaderSystem

// Scenes, the scene registry and the scene manager.

#include <algorithm>
#include <map>

#include "platform/Debug.h"
#include "platform/World.h"

namespace engine {

namespace {

struct Registration {
  SceneRegistry::Builder build;
  SceneOptions options;
};

std::map<std::string, Registration>& Registry() {
  static std::map<std::string, Registration> r;
  return r;
}

// Names are filed by handle, apart from SceneData. UnloadNow leaves the entry in place, so a
// sceneUnloaded handler can still read name() of the scene that has just gone.
std::map<int, std::string>& SceneNames() {
  static std::map<int, std::string> names;
  return names;
}

struct SceneEvents {
  Event<Scene, LoadSceneMode> loaded;
  Event<Scene> unloaded;
  Event<Scene, Scene> activeChanged;
};
SceneEvents& Events() {
  static SceneEvents e;
  return e;
}

// Handlers of scene events run inside the frame's scene step: an error is logged and the
// step goes on.
template <class E, class... A>
void Raise(const E& event, A... args) {
  try {
    event.Invoke(args...);
  } catch (const std::exception& e) {
    Debug::LogException(e);
  } catch (...) {
    Debug::LogError("Unknown error in a scene event handler");
  }
}

}  // namespace

struct AsyncOperation::Internals {
  static void SetProgress(AsyncOperation& op, float p) { op.progress_ = p; }
  static void Complete(AsyncOperation& op, Scene scene) {
    op.progress_ = 1.0f;
    op.isDone_ = true;
    op.scene_ = scene;
    auto handlers = op.completed_;
    Raise(handlers, &op);
  }
  static void SetScene(AsyncOperation& op, Scene scene) { op.scene_ = scene; }
};

// ---------------------------------------------------------------- Scene

bool Scene::IsValid() const { return W().FindScene(handle_) != nullptr; }

std::string Scene::name() const {
  auto& names = SceneNames();
  auto it = names.find(handle_);
  return it == names.end() ? std::string{} : it->second;
}

// False while the scene's builder runs, although IsValid() is already true then: RunSceneStep
// lists the scene first and sets `loaded` afterwards.
bool Scene::isLoaded() const {
  SceneData* s = W().FindScene(handle_);
  return s && s->loaded;
}

int Scene::rootCount() const {
  SceneData* s = W().FindScene(handle_);
  return s ? s->RootCount() : 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  SceneData* s = W().FindScene(handle_);
  if (!s) return {};
  std::vector<GameObject*> out;
  for (GameObject* go : s->roots)
    if (go && go->IsAlive()) out.push_back(go);
  return out;
}

// ---------------------------------------------------------------- registry

void SceneRegistry::Register(const std::string& name, Builder build, SceneOptions options) {
  // At least 1, because RunSceneStep divides by loadFrames to get the progress: 0 or -2 becomes 1.
  options.loadFrames = std::max(1, options.loadFrames);
  Registry()[name] = Registration{std::move(build), options};
}
bool SceneRegistry::Contains(const std::string& name) { return Registry().count(name) != 0; }
void SceneRegistry::Unregister(const std::string& name) { Registry().erase(name); }
std::vector<std::string> SceneRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : Registry()) out.push_back(k);
  return out;
}

// ---------------------------------------------------------------- World scene helpers

SceneData* World::FindScene(int handle) {
  if (handle == 0) return nullptr;
  if (kept && kept->handle == handle) return kept.get();
  for (auto& s : scenes)
    if (s->handle == handle) return s.get();
  return nullptr;
}

// The scene being built comes first, so that what a builder creates lands in its own scene even
// while another one is active. With neither found, the first listed scene is used, after creating
// one if the list is empty.
SceneData* World::SceneForNewObjects() {
  if (SceneData* s = FindScene(buildingScene)) return s;
  if (SceneData* s = FindScene(activeScene)) return s;
  if (scenes.empty()) CreateInitialScene();
  return scenes.front().get();
}

void World::CreateInitialScene() {
  auto s = std::make_unique<SceneData>();
  s->handle = nextSceneHandle++;
  s->name = "Untitled";
  s->loaded = true;
  SceneNames()[s->handle] = s->name;
  activeScene = s->handle;
  scenes.push_back(std::move(s));
}

namespace detail {

// Does nothing when the scene exists. It is held in `kept` and not in `scenes`, which is why a
// single load, walking `scenes`, passes it by.
void EnsureKeptScene(World& w) {
  if (w.kept) return;
  w.kept = std::make_unique<SceneData>();
  w.kept->handle = w.nextSceneHandle++;
  w.kept->name = "DontDestroyOnLoad";
  w.kept->loaded = true;
  w.kept->keptAcrossLoads = true;
  SceneNames()[w.kept->handle] = w.kept->name;
}

void UnloadNow(World& w, int handle) {
  SceneData* s = w.FindScene(handle);
  if (!s || s->keptAcrossLoads) return;
  auto roots = s->Roots();
  for (GameObject* go : roots) Object::DestroyImmediate(go);
  w.scenes.erase(std::remove_if(w.scenes.begin(), w.scenes.end(),
                                [&](const std::unique_ptr<SceneData>& d) { return d->handle == handle; }),
                 w.scenes.end());
  if (w.activeScene == handle) {
    Scene old(handle);
    // The first remaining scene takes over. With scenes 3 and 5 and 3 active, unloading 3
    // activates 5 and raises activeChanged(3, 5) before unloaded(3). With none left the value is 0
    // and activeChanged is not raised here.
    w.activeScene = w.scenes.empty() ? 0 : w.scenes.front()->handle;
    if (w.activeScene) Raise(Events().activeChanged, old, Scene(w.activeScene));
  }
  Raise(Events().unloaded, Scene(handle));
}

// Loaded scenes that no queued unload is about to remove.
int LoadedScenesKept(const World& w) {
  int n = 0;
  for (auto& d : w.scenes) {
    if (!d->loaded) continue;
    bool leaving = std::any_of(w.unloads.begin(), w.unloads.end(), [&](const PendingUnload& u) { return u.handle == d->handle; });
    if (!leaving) ++n;
  }
  return n;
}

// One pass of the scene step at the end of a frame.
void RunSceneStep(World& w) {
  // Taking the queue over first means that an unload requested by a handler during this pass waits
  // for the next step.
  auto unloads = std::move(w.unloads);
  w.unloads.clear();
  for (auto& u : unloads) {
    // Checked again here (the queue is empty now, so every loaded scene counts): the
    // scenes may have changed since the unload was asked for.
    SceneData* s = w.FindScene(u.handle);
    if (s && s->loaded && LoadedScenesKept(w) <= 1) {
      Debug::LogError("Unloading the last loaded scene " + s->name + ", is not supported.");
    } else {
      UnloadNow(w, u.handle);
    }
    // The operation completes whether the scene was removed just now, had gone before, or was
    // refused as the last one; Scene::IsValid() tells whether it is still there.
    if (u.op) AsyncOperation::Internals::Complete(*u.op, Scene(u.handle));
  }

  // Only loads queued before this step: a builder that loads scenes queues them for the next.
  std::size_t budget = w.loads.size();
  // The queue is tested too, as a handler may shorten it through AbandonLoad while the budget
  // still counts the dropped load.
  while (budget-- > 0 && !w.loads.empty()) {
    PendingLoad& head = w.loads.front();
    // Only the load at the head counts down. With loadFrames 3, three steps report about 0.3, 0.6
    // and 0.9; the third leaves framesLeft at 0 and goes straight on to the activation check.
    if (head.framesLeft > 0) {
      --head.framesLeft;
      // The fraction first, so that the last loading frame reports exactly 0.9.
      if (head.op)
        AsyncOperation::Internals::SetProgress(
            *head.op, 0.9f * (static_cast<float>(head.loadFrames - head.framesLeft) / static_cast<float>(head.loadFrames)));
    }
    if (head.framesLeft > 0) break;
    // A held load stays at the head and blocks those behind it, plain LoadScene calls included,
    // until activation is allowed or AbandonLoad drops it.
    if (head.op && !head.op->allowSceneActivation()) break;

    // `head` refers into the queue and dangles after pop_front, so the entry is moved out first.
    // Once it is popped, AbandonLoad can no longer find it.
    PendingLoad load = std::move(head);
    w.loads.pop_front();
    // Looked up again, because the scene may have been unregistered while the load waited; the
    // operation then completes with an invalid scene.
    auto reg = Registry().find(load.name);
    if (reg == Registry().end()) {
      Debug::LogError("Scene '" + load.name + "' couldn't be loaded because it is not registered");
      if (load.op) AsyncOperation::Internals::Complete(*load.op, Scene());
      continue;
    }
    auto build = reg->second.build;  // copied: the builder may register scenes

    if (load.mode == LoadSceneMode::Single) {
      // The handles are collected first, since UnloadNow erases from w.scenes. It is called
      // directly, without the last-scene check, so the list may be empty until the new scene is
      // added.
      std::vector<int> old;
      for (auto& s : w.scenes) old.push_back(s->handle);
      for (int h : old) UnloadNow(w, h);
    }
    auto data = std::make_unique<SceneData>();
    const int handle = w.nextSceneHandle++;
    data->handle = handle;
    data->name = load.name;
    SceneNames()[handle] = load.name;
    w.scenes.push_back(std::move(data));
    Scene scene(handle);
    if (load.op) AsyncOperation::Internals::SetScene(*load.op, scene);

    const int outer = w.buildingScene;
    const bool outerDefer = w.deferAwake;
    auto outerDeferred = std::move(w.deferredAwake);
    w.deferredAwake.clear();
    // From here SceneForNewObjects picks this scene, and with deferAwake set the awakes gather in
    // deferredAwake until the builder is done. The outer values were saved above and are put back
    // later, not reset.
    w.buildingScene = handle;
    w.deferAwake = true;
    try {
      // An error in the builder is logged and the load goes on with whatever was built so far. An
      // empty builder gives a scene without objects.
      if (build) build(scene);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    } catch (...) {
      Debug::LogError("Unknown error while building scene '" + load.name + "'");
    }
    auto deferred = std::move(w.deferredAwake);
    w.deferredAwake = std::move(outerDeferred);
    w.deferAwake = outerDefer;
    if (SceneData* s = w.FindScene(handle)) s->loaded = true;
    // Every object of the scene exists now; its life cycle starts (objects its handlers
    // create still join this scene).
    Lifecycle::RunDeferredAwake(std::move(deferred));
    w.buildingScene = outer;

    // An additive load takes over only when no valid scene is active. After a single load `old` is
    // usually Scene(0), as UnloadNow has removed the rest: from scenes 1 and 2 with 1 active,
    // handlers get (1, 2) and then (0, new).
    if (load.mode == LoadSceneMode::Single || !w.FindScene(w.activeScene)) {
      Scene old(w.activeScene);
      w.activeScene = handle;
      Raise(Events().activeChanged, old, scene);
    }
    // The order is activeChanged, loaded, then the operation, so a waiter sees isDone() only after
    // the handlers of both scene events have run.
    Raise(Events().loaded, scene, load.mode);
    if (load.op) AsyncOperation::Internals::Complete(*load.op, scene);
  }
}

void ClearSceneState(World& w) {
  w.deferAwake = false;
  w.deferredAwake.clear();
  w.loads.clear();
  w.unloads.clear();
}

}  // namespace detail

// ---------------------------------------------------------------- SceneManager

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (!SceneRegistry::Contains(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it is not registered");
    return;
  }
  PendingLoad load;
  load.name = name;
  load.mode = mode;
  // No operation and no frames to wait: the load activates in the first step that finds it at the
  // head, and it can be neither held nor abandoned.
  load.framesLeft = 0;
  load.loadFrames = 1;
  W().loads.push_back(std::move(load));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto reg = Registry().find(name);
  if (reg == Registry().end()) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it is not registered");
    return nullptr;
  }
  PendingLoad load;
  load.op = std::make_shared<AsyncOperation>();
  load.name = name;
  load.mode = mode;
  load.loadFrames = reg->second.options.loadFrames;
  load.framesLeft = load.loadFrames;
  auto op = load.op;
  W().loads.push_back(std::move(load));
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  Scene s = GetSceneByName(name);
  if (!s.IsValid()) {
    Debug::LogError("Scene to unload is invalid: '" + name + "'");
    return nullptr;
  }
  return UnloadSceneAsync(s);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
  World& w = W();
  SceneData* s = w.FindScene(scene.handle());
  if (!s || s->keptAcrossLoads) {
    Debug::LogError("Scene to unload is invalid");
    return nullptr;
  }
  // This test comes before the count: with A and B loaded and A queued, asking for A again returns
  // the same operation, while asking for B finds only one scene staying and is refused.
  for (auto& u : w.unloads)
    if (u.handle == scene.handle()) return u.op;
  // Scenes already asked to go count as gone: two unloads in one frame may not leave
  // no scene loaded.
  if (detail::LoadedScenesKept(w) <= 1) {
    Debug::LogError("Unloading the last loaded scene " + s->name + ", is not supported.");
    return nullptr;
  }
  PendingUnload u;
  u.op = std::make_shared<AsyncOperation>();
  u.handle = scene.handle();
  w.unloads.push_back(u);
  return u.op;
}

bool SceneManager::AbandonLoad(const std::shared_ptr<AsyncOperation>& load) {
  // Null is turned away here because loads from LoadScene have a null `op` and would match the
  // search below.
  if (!load || load->isDone()) return false;
  auto& loads = W().loads;
  auto it = std::find_if(loads.begin(), loads.end(), [&](const PendingLoad& p) { return p.op == load; });
  if (it == loads.end()) return false;
  loads.erase(it);
  AsyncOperation::Internals::Complete(*load, Scene());
  return true;
}

Scene SceneManager::GetActiveScene() {
  World& w = W();
  if (!w.FindScene(w.activeScene)) {
    if (w.scenes.empty()) w.CreateInitialScene();
    // The fallback is stored without raising activeChanged.
    w.activeScene = w.scenes.front()->handle;
  }
  return Scene(w.activeScene);
}

bool SceneManager::SetActiveScene(Scene scene) {
  World& w = W();
  SceneData* s = w.FindScene(scene.handle());
  if (!s || !s->loaded || s->keptAcrossLoads) return false;
  // Already being active counts as success, but raises no event.
  if (w.activeScene == scene.handle()) return true;
  Scene old(w.activeScene);
  w.activeScene = scene.handle();
  Raise(Events().activeChanged, old, scene);
  return true;
}

int SceneManager::sceneCount() { return static_cast<int>(W().scenes.size()); }

Scene SceneManager::GetSceneAt(int index) {
  auto& sc = W().scenes;
  if (index < 0 || static_cast<std::size_t>(index) >= sc.size()) return Scene();
  return Scene(sc[static_cast<std::size_t>(index)]->handle);
}

Scene SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : W().scenes)
    if (s->name == name) return Scene(s->handle);
  if (name == "DontDestroyOnLoad") return Scene(W().kept->handle);
  return Scene();
}

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) {
  if (!go || !go->IsAlive()) return;
  World& w = W();
  // The kept scene is a valid target too, as FindScene also finds it.
  SceneData* s = w.FindScene(scene.handle());
  if (!s) {
    Debug::LogError("MoveGameObjectToScene: the scene is not loaded");
    return;
  }
  if (go->transform()->parent()) {
    Debug::LogError("Gameobject is not a root in a scene");
    return;
  }
  if (go->scene() == scene) return;
  Lifecycle::DetachFromScene(go);
  Lifecycle::AttachToScene(go, scene.handle());
}

Scene SceneManager::DontDestroyOnLoadScene() { return Scene(W().kept->handle); }

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return Events().loaded; }
Event<Scene>& SceneManager::sceneUnloaded() { return Events().unloaded; }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return Events().activeChanged; }

namespace detail {
// Assigns into the same static object, so references handed out by sceneLoaded() and the others
// stay valid but have no handlers.
void ClearSceneEvents() { Events() = SceneEvents{}; }
}  // namespace detail

}  // namespace engine

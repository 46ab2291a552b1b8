#pragma once
// Internal state of the engine stand-in. Not part of the public API.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Task.h"

namespace engine {

struct SceneData {
  int handle = 0;
  std::string name;
  bool loaded = false;
  bool keptAcrossLoads = false;
  std::vector<GameObject*> roots;  // nullptr marks a removed root until compaction
  std::size_t holes = 0;

  std::vector<GameObject*> Roots() const {
    std::vector<GameObject*> out;
    out.reserve(roots.size() - holes);
    for (GameObject* go : roots)
      if (go) out.push_back(go);
    return out;
  }
  int RootCount() const { return static_cast<int>(roots.size() - holes); }
};

struct PendingLoad {
  std::shared_ptr<AsyncOperation> op;
  std::string name;
  LoadSceneMode mode = LoadSceneMode::Single;
  int framesLeft = 0;
  int loadFrames = 1;
};

struct PendingUnload {
  std::shared_ptr<AsyncOperation> op;
  int handle = 0;
};

struct Hook {
  Engine::HookId id = 0;
  FramePhase phase = FramePhase::FrameStart;
  int order = 0;
  std::function<void()> fn;
};

struct World {
  World();
  ~World();

  // objects
  std::vector<std::unique_ptr<GameObject>> objects;
  std::vector<std::unique_ptr<Object>> graveyard;
  std::vector<Behaviour*> live;  // update list; nullptr marks a removed slot
  std::size_t liveHoles = 0;
  std::vector<Ref<Behaviour>> pendingStart;
  std::vector<Ref<Object>> pendingDestroy;
  int nextInstanceId = 1;

  // scenes
  std::vector<std::unique_ptr<SceneData>> scenes;  // loaded scenes in load order
  std::unique_ptr<SceneData> kept;                 // "DontDestroyOnLoad"
  int nextSceneHandle = 1;
  int activeScene = 0;
  int buildingScene = 0;
  // While a scene is built, components wait here for their Awake: the whole scene exists
  // before its life cycle runs.
  bool deferAwake = false;
  std::vector<Ref<Component>> deferredAwake;
  std::deque<PendingLoad> loads;
  std::vector<PendingUnload> unloads;

  // time
  std::int64_t realNs = 0, gameNs = 0, fixedNs = 0;
  std::int64_t realDeltaNs = 0, gameDeltaNs = 0;
  std::int64_t fixedStepNs = 20'000'000;
  float timeScale = 1.0f;
  int frame = 0;
  bool inFixed = false;
  bool inFrame = false;
  FramePhase phase = FramePhase::FrameStart;

  // tasks
  std::vector<detail::WaitEntry> waits;
  std::unordered_set<detail::FrameControl*> frames;
  bool destroyingFrames = false;

  // hooks and posted work
  std::vector<Hook> hooks;
  Engine::HookId nextHook = 1;
  std::mutex postMutex;
  std::vector<std::function<void()>> posted;

  bool quitting = false;

  SceneData* FindScene(int handle);
  SceneData* SceneForNewObjects();
  void Clear();
  void CreateInitialScene();
};

World& W();

namespace detail {
void TouchLog();
}  // namespace detail

// Drives the messages of components; a friend of the component classes.
struct Lifecycle {
  static GameObject* CreateObject(std::string name, int sceneHandle);
  static void Call(Component* c, const char* what, void (*fn)(Component*));
  static void AttachedActive(Component* c);          // Awake if needed, then enable
  static void RunDeferredAwake(std::vector<Ref<Component>> deferred);  // after a scene is built
  static void Activate(Behaviour* b);                // becomes active and enabled
  static void Deactivate(Behaviour* b);              // stops being active and enabled
  static void HierarchyActivated(GameObject* go);    // subtree became active
  static void HierarchyDeactivated(GameObject* go);  // subtree became inactive
  static void DestroyComponentNow(Component* c);
  static void DestroyGameObjectNow(GameObject* go);
  static void RunStarts();
  static void RunFixedUpdate();
  static void RunUpdate();
  static void RunLateUpdate();
  static void CallStartedLive(const char* what, void (*fn)(Component*));  // every started live behaviour
  static void CompactLive();
  static void StopRoutines(MonoBehaviour* m);
  static void SetSceneRecursive(GameObject* go, int handle);
  static void DetachFromScene(GameObject* go);
  static void AttachToScene(GameObject* go, int handle);
  static void CompactRoots(SceneData& s);
};

}  // namespace engine

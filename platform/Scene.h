#pragma once
// Scenes. A scene is built by a function registered under its name; loading runs the
// function into a fresh scene. Loads are single (every other scene is unloaded, the new
// one becomes active) or additive; asynchronous loads report progress over a few
// frames and may hold activation at 0.9 until allowed. All loads and unloads take
// effect in the scene step at the end of a frame (LoadScene included), never in the
// middle of a frame's updates.
//
// Objects kept across loads live in the scene "DontDestroyOnLoad", which is never
// unloaded and not counted in sceneCount().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Task.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// A handle to a scene; stays safe to use (and reports !IsValid()) once the scene is gone.
class Scene {
 public:
  Scene() = default;
  explicit Scene(int handle) : handle_(handle) {}
  int handle() const { return handle_; }
  bool IsValid() const;
  std::string name() const;
  bool isLoaded() const;
  int rootCount() const;
  std::vector<GameObject*> GetRootGameObjects() const;
  bool operator==(const Scene&) const = default;

 private:
  int handle_ = 0;
};

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return isDone_; }
  bool allowSceneActivation() const { return allowSceneActivation_; }
  void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }
  int priority() const { return priority_; }
  void SetPriority(int p) { priority_ = p; }
  // The scene this operation loads or unloads (valid once a load has activated).
  Scene scene() const { return scene_; }
  // Raised once, when the operation is done.
  Event<AsyncOperation*>& completed() { return completed_; }

  // Resumes the awaiter once the operation is done.
  auto operator co_await() const {
    std::shared_ptr<const AsyncOperation> self = weak_from_this().lock();
    const AsyncOperation* raw = this;
    auto done = [self, raw] { return raw->isDone_; };
    return WaitUntil(done);
  }

  // Engine use.
  struct Internals;

 private:
  friend struct Internals;
  float progress_ = 0.0f;
  bool isDone_ = false;
  bool allowSceneActivation_ = true;
  int priority_ = 0;
  Scene scene_;
  Event<AsyncOperation*> completed_;
};

struct SceneOptions {
  // Frames an asynchronous load takes to reach 0.9 (at least 1).
  int loadFrames = 3;
};

class SceneRegistry {
 public:
  using Builder = std::function<void(Scene)>;
  // Registers (or replaces) the scene `name`.
  static void Register(const std::string& name, Builder build, SceneOptions options = {});
  static bool Contains(const std::string& name);
  static void Unregister(const std::string& name);
  static std::vector<std::string> Names();
};

class SceneManager {
 public:
  // Loads at the end of the current frame (of the next frame when called between
  // frames). An unknown name logs an error and loads nothing.
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // nullptr (and an error in the log) for an unknown name.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  // nullptr (and an error in the log) when no such loaded scene exists, or for the last
  // loaded scene, which cannot be unloaded.
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
  // Drops a load that has not activated yet (a held one included), so that the loads
  // queued behind it go on; its operation completes with no scene. False when the load
  // has already run or is unknown.
  static bool AbandonLoad(const std::shared_ptr<AsyncOperation>& load);

  static Scene GetActiveScene();
  // Only a loaded scene can become active; returns whether it did.
  static bool SetActiveScene(Scene scene);
  static int sceneCount();
  static Scene GetSceneAt(int index);
  // The first loaded scene with that name, or an invalid scene.
  static Scene GetSceneByName(const std::string& name);
  // Moves a root object (and its hierarchy) into another loaded scene.
  static void MoveGameObjectToScene(GameObject* go, Scene scene);
  // The scene that holds objects kept across loads.
  static Scene DontDestroyOnLoadScene();

  static Event<Scene, LoadSceneMode>& sceneLoaded();
  static Event<Scene>& sceneUnloaded();
  static Event<Scene, Scene>& activeSceneChanged();
};

}  // namespace engine

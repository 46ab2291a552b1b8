#pragma once
// Components: Component (attached to one game object), Behaviour (can be enabled and
// disabled, receives the frame's messages) and MonoBehaviour (adds owned routines).
//
// Life cycle, driven by the engine:
//   Awake      inside AddComponent (or when the object first becomes active)
//   OnEnable   after Awake, and whenever the behaviour becomes active and enabled
//   Start      once, before the first FixedUpdate/Update after it was first enabled
//   FixedUpdate per physics step, Update and LateUpdate per frame (while active and enabled)
//   OnDisable  when it stops being active and enabled (also before destruction)
//   OnDestroy  when destroyed, if Awake ran
// An error thrown by a handler is logged and the frame goes on.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/Task.h"

namespace engine {

class Transform;
struct Lifecycle;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  std::string name() const override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

 protected:
  Component() = default;
  virtual void Awake() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class MonoBehaviour;
  friend struct Lifecycle;
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool destroying_ = false;
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

 protected:
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}

 private:
  friend struct Lifecycle;
  bool enabled_ = true;
  bool started_ = false;
  bool startQueued_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable did not yet
  std::size_t slot_ = 0;  // index in the engine's update list while live
};

// A routine started on a component; stopping it stops its coroutine.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(Task<void> task) : task_(std::move(task)) {}
  const Task<void>& task() const { return task_; }
  bool IsDone() const { return !task_.Valid() || task_.IsDone(); }

 private:
  Task<void> task_;
};

class MonoBehaviour : public Behaviour {
 public:
  // Ties the running task's coroutine to this component: it stops (is destroyed, its
  // task ends cancelled) when the component is disabled or destroyed. On a component
  // that is not active and enabled the routine is stopped at once and an error logged.
  Coroutine StartCoroutine(Task<void> routine);
  void StopCoroutine(const Coroutine& routine);
  void StopAllCoroutines();

 private:
  friend struct Lifecycle;
  std::vector<std::weak_ptr<detail::FrameControl>> routines_;
};

}  // namespace engine

#include "platform/GameObject.h"

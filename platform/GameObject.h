#pragma once
// Game objects: a name, an active flag, a layer (0-31), a tag, a Transform and the
// components attached to it. Objects are owned by the engine; code keeps Ref<...>
// handles across frames. See Component.h for the life cycle.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace engine {

class GameObject final : public Object {
 public:
  // A new active object at the scene root of the scene being built, else the active scene.
  static GameObject* Create(std::string name = "New Game Object");
  static GameObject* Create(std::string name, Scene scene);
  // A new object under `parent` (local pose identity).
  static GameObject* Create(std::string name, Transform* parent);
  // The first active object with that name in the loaded scenes; a name with '/' is a
  // path from a root object. nullptr if none.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  std::string name() const override { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  int layer() const { return layer_; }
  // Layers are 0..31; anything else is refused with an error in the log.
  void SetLayer(int layer);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  Transform* transform() const { return transform_; }
  Scene scene() const;

  // Constructs T with args and attaches it; Awake (and OnEnable) run before it returns
  // when the object is active in the hierarchy.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "T must derive from Component");
    static_assert(!std::is_same_v<T, Transform>, "every game object has its Transform already");
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c), nullptr);
    return raw;
  }
  // Constructs T, lets `configure` set it up (as authored values would be), then attaches it.
  template <class T, class F>
  T* AddConfiguredComponent(F&& configure) {
    static_assert(std::is_base_of_v<Component, T>, "T must derive from Component");
    auto c = std::make_unique<T>();
    T* raw = c.get();
    configure(*raw);
    Attach(std::move(c), nullptr);
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroying_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroying_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitHierarchy(includeInactive, [&](const GameObject& go) {
      found = go.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitHierarchy(includeInactive, [&](const GameObject& go) {
      for (auto* t : go.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Pre-order over this object and its descendants (inactive ones skipped unless asked);
  // the visitor returns false to stop.
  void ForEachInHierarchy(bool includeInactive, const std::function<bool(GameObject&)>& visit);

  // Engine use.
  explicit GameObject(std::string name);
  ~GameObject() override;

 private:
  friend struct Lifecycle;
  friend class Transform;
  void Attach(std::unique_ptr<Component> c, Transform* asTransform);
  // Pre-order over this object and its descendants (skipping inactive ones unless asked);
  // the visitor returns false to stop.
  void VisitHierarchy(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const;

  std::string name_;
  bool activeSelf_ = true;
  int layer_ = 0;
  std::string tag_ = "Untagged";
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  int sceneHandle_ = 0;
  bool destroying_ = false;
  std::size_t index_ = 0;  // slot in the engine's object list
  std::size_t rootSlot_ = 0;  // slot in its scene's root list while a root
};

// ---- template definitions that need GameObject ----

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}
template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (t->gameObject()->activeInHierarchy())
      if (auto* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

namespace detail {
// Every game object of the loaded scenes (the kept-across-loads scene included), in
// scene order then hierarchy pre-order; visit returns false to stop.
void ForEachGameObject(bool includeInactive, const std::function<bool(GameObject&)>& visit);
}  // namespace detail

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  detail::ForEachGameObject(includeInactive, [&](GameObject& go) {
    if constexpr (std::is_same_v<T, GameObject>)
      found = &go;
    else
      found = go.GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  detail::ForEachGameObject(includeInactive, [&](GameObject& go) {
    if constexpr (std::is_same_v<T, GameObject>)
      out.push_back(&go);
    else
      for (auto* c : go.GetComponents<T>()) out.push_back(c);
    return true;
  });
  return out;
}

}  // namespace engine

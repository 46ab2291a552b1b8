#pragma once
// A scene component that exists once for the whole run and survives scene changes.
// The first instance wins; a later duplicate destroys its own game object.

#include <mutex>

#include "framework/singleton/TypeName.h"
#include "platform/GameObject.h"

namespace Singleton {

template <class T>
class MonoSingleton : public engine::MonoBehaviour {
 public:
  // The single T: the stored one, else an active T found in the loaded scenes, else a
  // new game object named after T carrying a new T (kept across scene loads).
  static T* Instance() {
    if (T* stored = _instance.Get()) return stored;
    std::lock_guard<std::recursive_mutex> lock(_lock);
    _instance = engine::Object::FindObjectOfType<T>();
    if (!_instance) {
      engine::GameObject* go = engine::GameObject::Create(SimpleTypeName<T>());
      T* created = go->AddComponent<T>();
      _instance = created;
      engine::Object::DontDestroyOnLoad(go);
    }
    return _instance.Get();
  }

 protected:
  MonoSingleton() = default;

  // The creation handler; subclasses that override it call it first.
  void Awake() override {
    T* self = static_cast<T*>(this);
    if (!_instance) {
      _instance = self;
      engine::Object::DontDestroyOnLoad(gameObject());
    } else if (_instance.Get() != self) {
      engine::Object::Destroy(gameObject());
    }
  }

 private:
  inline static engine::Ref<T> _instance;
  inline static std::recursive_mutex _lock;
};

}  // namespace Singleton

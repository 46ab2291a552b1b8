#include "framework/singleton/CoroutinesRunner.h"

#include "platform/Engine.h"

using engine::GameObject;
using engine::Object;

CoroutinesRunner* CoroutinesRunner::Instance() {
  if (CoroutinesRunner* host = _instance.Get()) return host;
  _instance = Object::FindObjectOfType<CoroutinesRunner>();
  if (!_instance) {
    if (GameObject* named = GameObject::Find("[CoroutinesRunner]")) {
      _instance = named->GetComponent<CoroutinesRunner>();
      if (_instance) return _instance.Get();
      Object::DestroyImmediate(named);
    }
  }
  if (!_instance) {
    GameObject* go = GameObject::Create("[CoroutinesRunner]");
    _instance = go->AddComponent<CoroutinesRunner>();
  }
  if (engine::Application::isPlaying()) Object::DontDestroyOnLoad(_instance->gameObject());
  return _instance.Get();
}

void CoroutinesRunner::Awake() {
  if (_instance && _instance.Get() != this) {
    Object::DestroyImmediate(gameObject());
    return;
  }
  _instance = this;
}

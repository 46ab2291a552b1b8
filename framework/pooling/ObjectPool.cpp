#include "framework/pooling/ObjectPool.h"

#include "platform/Debug.h"
#include "platform/assets/ObjectTemplate.h"

#include <algorithm>
#include <stdexcept>

namespace ObjectPooling {

ObjectPool::ObjectPool(RecyclableObject* recyclableObjectTemplate, int maxInstanciedObjects)
    : _recyclableObjectTemplate(recyclableObjectTemplate), _maxInstanciedObjects(maxInstanciedObjects) {}

ObjectPool::~ObjectPool() {
  // Objects outlive the pool; they must not call back into it.
  for (auto& r : _objectsPool)
    if (auto* o = r.Get(); o && o->ObjectPool() == this) o->SetObjectPool(nullptr);
  for (auto& r : _objectsInUse)
    if (auto* o = r.Get(); o && o->ObjectPool() == this) o->SetObjectPool(nullptr);
}

RecyclableObject* ObjectPool::Clone() {
  RecyclableObject* original = _recyclableObjectTemplate.Get();
  if (original == nullptr) throw std::runtime_error("ObjectPool: the template object was destroyed");
  engine::GameObject* copy = engine::Instantiate(*original->gameObject());
  auto* recyclable = copy->GetComponent<RecyclableObject>();
  if (recyclable == nullptr) throw std::runtime_error("ObjectPool: the template's copy has no RecyclableObject");
  recyclable->SetObjectPool(this);
  _objectsInUse.emplace_back(recyclable);
  return recyclable;
}

engine::GameObject* ObjectPool::GetSceneObject() {
  RecyclableObject* obj = nullptr;
  bool fromQueue = false;
  if (!_objectsPool.empty()) {
    obj = _objectsPool.front().Get();  // destroyed while free: dropped
    _objectsPool.pop_front();
    fromQueue = obj != nullptr;
  }
  if (obj == nullptr && static_cast<int>(_objectsInUse.size()) < _maxInstanciedObjects) obj = Clone();
  if (obj == nullptr) {
    _maxInstanciedObjects += 100;
    engine::Debug::Log("Object Pool size increased to: " + std::to_string(_maxInstanciedObjects));
    obj = Clone();
  }
  if (fromQueue) _objectsInUse.emplace_back(obj);
  obj->OnRevived();
  obj->SetObjectPool(this);
  return obj->gameObject();
}

int ObjectPool::GetPoolSize() { return static_cast<int>(_objectsPool.size()); }

void ObjectPool::RecycleAllObjecstInUse() {
  auto snapshot = _objectsInUse;
  for (auto& r : snapshot)
    if (auto* o = r.Get())
      RecycleObject(o);
    else
      _objectsInUse.erase(std::find(_objectsInUse.begin(), _objectsInUse.end(), r));
}

void ObjectPool::RecycleObject(RecyclableObject* recyclableObject) {
  engine::Ref<RecyclableObject> ref(recyclableObject);
  auto it = std::find(_objectsInUse.begin(), _objectsInUse.end(), ref);
  if (recyclableObject == nullptr || it == _objectsInUse.end()) {
    engine::Debug::LogWarning("[ObjectPool] " + (recyclableObject ? recyclableObject->gameObject()->name() : std::string("null")) +
                              " is not in use from this pool; recycling ignored");
    return;
  }
  recyclableObject->OnRecycle();
  _objectsInUse.erase(it);
  _objectsPool.push_back(ref);
}

}  // namespace ObjectPooling

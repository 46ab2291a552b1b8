#include "framework/assets/AdressableObjectPool.h"

#include "platform/Debug.h"

#include <algorithm>

namespace AdressableHandling {

using ObjectPooling::RecyclableObject;

AdressableObjectPool::AdressableObjectPool(std::any key, int maxInstanciedObjects, int initialCuantity)
    : _key(key), _maxInstanciedObjects(maxInstanciedObjects) {
  _initializationTask = InitializeAsync(std::move(key), initialCuantity);
  // Its failure is reported through the requests; do not log it as unhandled.
}

AdressableObjectPool::~AdressableObjectPool() {
  for (auto* list : {&_objectsInUse})
    for (auto& r : *list)
      if (auto* o = r.Get(); o && o->ObjectPool() == this) o->SetObjectPool(nullptr);
  for (auto& r : _objectsPool)
    if (auto* o = r.Get(); o && o->ObjectPool() == this) o->SetObjectPool(nullptr);
}

engine::Task<void> AdressableObjectPool::InitializeAsync(std::any key, int initialCuantity) {
  auto text = KeyText(key);
  if (!text) throw InvalidKeyError();
  _templateHandle = engine::Addressables::LoadAssetAsync<engine::TemplateAsset>(*text);
  co_await _templateHandle;
  if (_templateHandle.Status() != engine::AsyncOperationStatus::Succeeded) {
    engine::Addressables::Release(_templateHandle);  // a failed load holds nothing worth keeping
    throw std::runtime_error("Failed to load addressable template: " + *text);
  }
  auto t = engine::AsyncOperationHandleT<engine::TemplateAsset>(_templateHandle.Operation()).Result();
  engine::GameObject* copy = engine::Instantiate(t);
  auto* recyclable = copy->GetComponent<RecyclableObject>();
  if (recyclable == nullptr) throw std::runtime_error("The template " + *text + " has no RecyclableObject component");
  _recyclableObjectTemplate = recyclable;
  recyclable->OnRecycle();
  for (int i = 0; i < initialCuantity; ++i) _objectsPool.emplace_back(CreateObject());
  _isInitialized = true;
}

RecyclableObject* AdressableObjectPool::CreateObject() {
  RecyclableObject* original = _recyclableObjectTemplate.Get();
  if (original == nullptr) throw std::runtime_error("AdressableObjectPool: the template copy was destroyed");
  engine::GameObject* copy = engine::Instantiate(*original->gameObject());
  auto* recyclable = copy->GetComponent<RecyclableObject>();
  recyclable->SetObjectPool(this);
  return recyclable;
}

engine::Task<engine::GameObject*> AdressableObjectPool::GetAsyncSceneObject() {
  if (!_isInitialized) co_await _initializationTask;  // rethrows its failure
  RecyclableObject* obj = nullptr;
  if (!_objectsPool.empty()) {
    obj = _objectsPool.front().Get();
    _objectsPool.pop_front();
  }
  if (obj == nullptr && static_cast<int>(_objectsInUse.size()) < _maxInstanciedObjects) obj = CreateObject();
  if (obj == nullptr) {
    _maxInstanciedObjects *= 2;
    engine::Debug::Log("Object Pool size increased to: " + std::to_string(_maxInstanciedObjects));
    obj = CreateObject();
  }
  _objectsInUse.emplace_back(obj);
  obj->OnRevived();
  obj->SetObjectPool(this);
  co_return obj->gameObject();
}

engine::GameObject* AdressableObjectPool::GetSceneObject() {
  throw std::logic_error("GetSceneObject is not implemented by AdressableObjectPool; use GetAsyncSceneObject instead.");
}

void AdressableObjectPool::RecycleObject(RecyclableObject* recyclableObject) {
  engine::Ref<RecyclableObject> ref(recyclableObject);
  auto it = std::find(_objectsInUse.begin(), _objectsInUse.end(), ref);
  if (recyclableObject == nullptr || it == _objectsInUse.end()) {
    engine::Debug::LogWarning("[AdressableObjectPool] " +
                              (recyclableObject ? recyclableObject->gameObject()->name() : std::string("null")) +
                              " is not in use from this pool; recycling ignored");
    return;
  }
  recyclableObject->OnRecycle();
  _objectsInUse.erase(it);
  _objectsPool.push_back(ref);
}

void AdressableObjectPool::RecycleAllObjecstInUse() {
  std::vector<engine::GameObject*> release;
  for (auto& r : _objectsPool)
    if (auto* o = r.Get()) release.push_back(o->gameObject());
  for (auto& r : _objectsInUse)
    if (auto* o = r.Get()) release.push_back(o->gameObject());
  _objectsPool.clear();
  _objectsInUse.clear();
  for (auto* go : release) engine::Addressables::ReleaseInstance(go);
  if (_templateHandle.IsValid()) engine::Addressables::Release(_templateHandle);
}

}  // namespace AdressableHandling

#pragma once
// Pools of scene objects copied from one template. Objects that are no longer needed go
// back to the pool and are handed out again later. An object is either in use or free,
// never both: giving back an object that is not in use changes nothing.

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

#include <deque>
#include <vector>

namespace ObjectPooling {

class RecyclableObject;

class IObjectPool {
 public:
  virtual ~IObjectPool() = default;
  virtual engine::GameObject* GetSceneObject() = 0;
  virtual int GetPoolSize() = 0;
  virtual void RecycleAllObjecstInUse() = 0;
  virtual void RecycleObject(RecyclableObject* recyclableObject) = 0;
};

// The part of a pooled object by which its pool knows it.
class RecyclableObject : public engine::MonoBehaviour {
 public:
  void SetObjectPool(IObjectPool* objectPool) { _objectPool = objectPool; }
  IObjectPool* ObjectPool() const { return _objectPool; }
  // Back to the owning pool; nothing without one.
  void Recycle() {
    if (_objectPool != nullptr) _objectPool->RecycleObject(this);
  }
  virtual void OnRevived() = 0;
  virtual void OnRecycle() = 0;

 private:
  IObjectPool* _objectPool = nullptr;
};

// Copies the template's object on demand (it must have been made from a template
// asset, see engine::Instantiate) and grows its limit by 100 when it is reached.
class ObjectPool : public IObjectPool {
 public:
  ObjectPool(RecyclableObject* recyclableObjectTemplate, int maxInstanciedObjects);
  ~ObjectPool() override;
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  engine::GameObject* GetSceneObject() override;
  // Free objects in the queue.
  int GetPoolSize() override;
  void RecycleAllObjecstInUse() override;
  void RecycleObject(RecyclableObject* recyclableObject) override;

  int MaxInstanciedObjects() const { return _maxInstanciedObjects; }
  int InUseCount() const { return static_cast<int>(_objectsInUse.size()); }

 private:
  RecyclableObject* Clone();

  engine::Ref<RecyclableObject> _recyclableObjectTemplate;
  int _maxInstanciedObjects;
  std::deque<engine::Ref<RecyclableObject>> _objectsPool;
  std::vector<engine::Ref<RecyclableObject>> _objectsInUse;
};

}  // namespace ObjectPooling

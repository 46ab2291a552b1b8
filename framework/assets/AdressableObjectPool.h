#pragma once
// A pool of recyclable objects whose template comes from the asset catalogue by key.

#include "framework/assets/AssetKeys.h"
#include "framework/pooling/ObjectPool.h"

#include "platform/Task.h"
#include "platform/assets/Addressables.h"

#include <any>
#include <deque>
#include <vector>

namespace AdressableHandling {

class IAsyncObjectPool : public ObjectPooling::IObjectPool {
 public:
  virtual engine::Task<engine::GameObject*> GetAsyncSceneObject() = 0;
};

// Loads its template when constructed, then fills itself with `initialCuantity` copies.
// Requests made meanwhile wait for that. When the in-use count reaches the threshold
// and no object is idle, the threshold doubles. Routines stop if the pool goes away.
class AdressableObjectPool : public IAsyncObjectPool, public engine::detail::Lived {
 public:
  AdressableObjectPool(std::any key, int maxInstanciedObjects, int initialCuantity);
  ~AdressableObjectPool() override;

  engine::Task<engine::GameObject*> GetAsyncSceneObject() override;
  // Always fails: this pool hands out objects asynchronously only.
  engine::GameObject* GetSceneObject() override;
  int GetPoolSize() override { return static_cast<int>(_objectsPool.size()); }
  // Releases every object and the template; nothing is kept for reuse.
  void RecycleAllObjecstInUse() override;
  // An object that is not in use from this pool is left alone (with a warning).
  void RecycleObject(ObjectPooling::RecyclableObject* recyclableObject) override;

  const engine::Task<void>& InitializationTask() const { return _initializationTask; }
  bool IsInitialized() const { return _isInitialized; }
  int MaxInstanciedObjects() const { return _maxInstanciedObjects; }
  int InUseCount() const { return static_cast<int>(_objectsInUse.size()); }
  const engine::AsyncOperationHandle& TemplateHandle() const { return _templateHandle; }

 private:
  engine::Task<void> InitializeAsync(std::any key, int initialCuantity);
  ObjectPooling::RecyclableObject* CreateObject();

  const std::any _key;
  int _maxInstanciedObjects;
  std::deque<engine::Ref<ObjectPooling::RecyclableObject>> _objectsPool;
  std::vector<engine::Ref<ObjectPooling::RecyclableObject>> _objectsInUse;
  engine::Ref<ObjectPooling::RecyclableObject> _recyclableObjectTemplate;
  engine::AsyncOperationHandle _templateHandle;
  bool _isInitialized = false;
  engine::Task<void> _initializationTask;
};

// A scene component owning one pool for a configured key; subclasses receive each
// spawned object.
template <class AdressableRerence>
class AddressablePoolHandler : public engine::MonoBehaviour {
 public:
  int _maxInstanciedObjects = 100;
  int _initialCuantity = 10;
  AdressableRerence _addressableKey{};

  engine::Task<void> SpawnObject() {
    engine::GameObject* go = co_await _objectPool->GetAsyncSceneObject();
    IterateOnSpawn(go);
  }
  IAsyncObjectPool* Pool() const { return _objectPool.get(); }

 protected:
  void Awake() override {
    _objectPool = std::make_unique<AdressableObjectPool>(std::any(_addressableKey), _maxInstanciedObjects, _initialCuantity);
  }
  void OnDestroy() override {
    if (_objectPool) _objectPool->RecycleAllObjecstInUse();
  }
  virtual void IterateOnSpawn(engine::GameObject* spawned) = 0;

 private:
  std::unique_ptr<IAsyncObjectPool> _objectPool;
};

}  // namespace AdressableHandling

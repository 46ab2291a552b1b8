#pragma once
// Services over the asset catalogue: a reference-counted cache of loaded assets, the
// instantiation of one template with an instance handle, and the release of such
// instances when their object is destroyed.

#include "framework/assets/AssetKeys.h"
#include "framework/singleton/MonoSingleton.h"
#include "framework/singleton/TypeName.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Task.h"
#include "platform/assets/Addressables.h"

#include <fmt/format.h>

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace AdressableHandling {

using ProgressCallback = std::function<void(float)>;

inline std::string KeyString(const std::string& key) { return key; }
inline std::string KeyString(const engine::AssetReference& key) { return key.RuntimeKey(); }

class AddressableEntry {
 public:
  engine::AsyncOperationHandle Handle;
  int RefCount = 0;
  std::string SceneName;
  bool KeepInMemory = false;
};

// One per key and asset type, kept across scene loads. An asset is released when its
// count falls to zero, or when the scene that was active when it finished loading is
// unloaded (unless it was loaded to be kept in memory).
template <class TKey, class TAsset>
class AddressableManualHandler : public Singleton::MonoSingleton<AddressableManualHandler<TKey, TAsset>> {
 public:
  engine::Task<TAsset> LoadAsync(TKey key, ProgressCallback onProgress = {}, bool keepInMemory = true,
                                 bool downloadDependenciesFirst = true) {
    const std::string text = KeyString(key);
    if (auto it = _entries.find(key); it != _entries.end()) {
      ++it->second.RefCount;
      co_return CastResult(it->second.Handle);
    }
    if (downloadDependenciesFirst) {
      auto download = engine::Addressables::DownloadDependenciesAsync(text, false);
      while (!download.IsDone()) {
        if (onProgress) onProgress(download.PercentComplete());
        co_await engine::NextFrame();
      }
      bool ok = download.Status() == engine::AsyncOperationStatus::Succeeded;
      engine::Addressables::Release(download);
      if (!ok) throw std::runtime_error(fmt::format("Failed to download dependencies for: {0}", text));
    }
    auto load = engine::Addressables::LoadAssetAsync<TAsset>(text);
    while (!load.IsDone()) {
      if (onProgress) onProgress(load.PercentComplete());
      co_await engine::NextFrame();
    }
    if (load.Status() != engine::AsyncOperationStatus::Succeeded) {
      engine::Addressables::Release(load);
      throw std::runtime_error(fmt::format("Failed to load addressable asset: {0}", text));
    }
    if (auto it = _entries.find(key); it != _entries.end()) {
      // An overlapping load of the same key finished first: share its entry.
      engine::Addressables::Release(load);
      ++it->second.RefCount;
      co_return CastResult(it->second.Handle);
    }
    AddressableEntry entry;
    entry.Handle = load;
    entry.RefCount = 1;
    entry.SceneName = engine::SceneManager::GetActiveScene().name();
    entry.KeepInMemory = keepInMemory;
    _entries[key] = entry;
    co_return load.Result();
  }

  void Release(const TKey& key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) {
      engine::Debug::LogWarning(fmt::format("Addressable asset {0} not found in cache.", KeyString(key)));
      return;
    }
    if (--it->second.RefCount > 0) return;
    engine::Addressables::Release(it->second.Handle);
    _entries.erase(it);
  }

  bool IsLoaded(const TKey& key) const { return _entries.count(key) != 0; }
  // The holders of a key's asset; 0 when not cached.
  int RefCount(const TKey& key) const {
    auto it = _entries.find(key);
    return it == _entries.end() ? 0 : it->second.RefCount;
  }

 protected:
  void OnEnable() override { engine::SceneManager::sceneUnloaded().Add(UnloadedAction()); }
  void OnDisable() override { engine::SceneManager::sceneUnloaded().Remove(UnloadedAction()); }

 private:
  engine::Action<engine::Scene> UnloadedAction() {
    return engine::Action<engine::Scene>(this, &AddressableManualHandler::OnSceneUnloaded);
  }
  void OnSceneUnloaded(engine::Scene scene) {
    const std::string name = scene.name();
    std::vector<TKey> keys;
    for (const auto& [k, e] : _entries)
      if (e.SceneName == name && !e.KeepInMemory) keys.push_back(k);
    for (const auto& k : keys) {
      engine::Addressables::Release(_entries[k].Handle);
      _entries.erase(k);
    }
  }
  static TAsset CastResult(const engine::AsyncOperationHandle& h) {
    const std::any& r = h.ResultAny();
    if (const auto* v = std::any_cast<TAsset>(&r)) return *v;
    throw std::bad_any_cast();
  }

  std::map<TKey, AddressableEntry> _entries;
};

// Holds one instance made from a template and one of its components. Copies share the
// catalogue handle; the instance is released once, whichever copy disposes first.
template <class TComponent>
class InstanceHandle {
 public:
  InstanceHandle() = default;
  InstanceHandle(engine::AsyncOperationHandleT<engine::GameObject*> handle, TComponent* component)
      : _handle(std::move(handle)), _component(component) {}

  engine::GameObject* SceneObject() const { return _handle.IsValid() ? _handle.Result() : nullptr; }
  TComponent* Component() const { return _component.Get(); }
  bool IsValid() const { return _handle.IsValid(); }
  void Dispose() {
    if (_handle.IsValid()) engine::Addressables::Release(_handle);
  }

 private:
  engine::AsyncOperationHandleT<engine::GameObject*> _handle;
  engine::Ref<TComponent> _component;
};

// Releases an instance through the catalogue when its object is destroyed.
class AutoDisposerOnDestroy : public engine::MonoBehaviour {
 public:
  void Init(engine::AsyncOperationHandle handle) { _handle = std::move(handle); }

 protected:
  void OnDestroy() override {
    if (_disposed || !_handle.IsValid()) return;
    _disposed = true;
    engine::Addressables::Release(_handle);
  }

 private:
  engine::AsyncOperationHandle _handle;
  bool _disposed = false;
};

class SingleTemplateAddressableHandler : public Singleton::MonoSingleton<SingleTemplateAddressableHandler> {
 public:
  static bool IsValidKey(const std::any& key) { return AdressableHandling::IsValidKey(key); }

  template <class TComponent>
  engine::Task<InstanceHandle<TComponent>> InstantiateAsync(std::any key, engine::Transform* parent = nullptr,
                                                            bool autoDisposeOnDestroy = true,
                                                            ProgressCallback onDownloadProgress = {}) {
    if (!IsValidKey(key)) throw InvalidKeyError();
    const std::string text = *KeyText(key);
    const engine::Ref<engine::Transform> parentRef(parent);  // the download spans frames
    const bool hadParent = parent != nullptr;
    parent = nullptr;
    auto download = engine::Addressables::DownloadDependenciesAsync(text, true);
    while (!download.IsDone()) {
      if (onDownloadProgress) onDownloadProgress(download.PercentComplete());
      co_await engine::NextFrame();
    }
    if (hadParent && !parentRef) throw std::runtime_error("cannot instantiate '" + text + "': the parent was destroyed");
    auto handle = engine::Addressables::InstantiateAsync(text, parentRef.Get(), false, true);
    co_await handle;
    if (handle.Status() != engine::AsyncOperationStatus::Succeeded) {
      engine::Addressables::Release(handle);
      throw std::runtime_error("Failed to instantiate addressable template: " + text);
    }
    engine::GameObject* go = handle.Result();
    if (autoDisposeOnDestroy) go->AddComponent<AutoDisposerOnDestroy>()->Init(handle);
    TComponent* component = nullptr;
    if constexpr (std::is_same_v<TComponent, engine::GameObject>) {
      component = go;
    } else {
      component = go->GetComponent<TComponent>();
      if (component == nullptr)
        throw std::runtime_error(fmt::format("No component of type {0} found on the instantiated template for key {1}",
                                             Singleton::FullTypeName(typeid(TComponent)), text));
    }
    co_return InstanceHandle<TComponent>(handle, component);
  }
};

}  // namespace AdressableHandling

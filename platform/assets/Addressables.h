#pragma once
// The asset catalogue as game code sees it: downloads of a key's or a label's remote
// content into the cache, loads of assets by key, instantiation of templates, scene loads
// by key, and operation handles with done, status, percent, downloaded fraction, result,
// validity and debug name. Everything runs on the main thread; HTTP fetches run on the
// transport's workers and come back through the frame loop.

#include "platform/Scene.h"
#include "platform/JsonRead.h"
#include "platform/Task.h"
#include "platform/assets/Catalogue.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/http/HttpClient.h"

#include <nlohmann/json.hpp>

#include <any>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

namespace engine {

enum class AsyncOperationStatus { None, Succeeded, Failed };

struct DownloadStatus {
  std::uint64_t totalBytes = 0;
  std::uint64_t downloadedBytes = 0;
  bool isDone = false;
  bool failed = false;
  // Downloaded over total bytes. With no bytes to fetch: 0 while running or after a
  // failure, 1 once done.
  float Percent() const;
};

// A configuration value naming one catalogue asset by key.
struct AssetReference {
  std::string key;
  AssetReference() = default;
  explicit AssetReference(std::string k) : key(std::move(k)) {}
  virtual ~AssetReference() = default;
  const std::string& RuntimeKey() const { return key; }
  bool RuntimeKeyIsValid() const { return !key.empty(); }
};
struct AssetReferenceGameObject : AssetReference {
  using AssetReference::AssetReference;
};
// A configuration value holding the text of one content label.
struct AssetLabelReference {
  std::string labelString;
};

using TemplateAsset = std::shared_ptr<const ObjectTemplate>;

namespace detail {
struct AssetOperation;
}

class AsyncOperationHandle {
 public:
  AsyncOperationHandle() = default;
  explicit AsyncOperationHandle(std::shared_ptr<detail::AssetOperation> op) : _op(std::move(op)) {}

  // False for an empty handle and once the handle has been released.
  bool IsValid() const;
  bool IsDone() const;
  AsyncOperationStatus Status() const;
  float PercentComplete() const;
  DownloadStatus GetDownloadStatus() const;
  std::string DebugName() const;
  std::exception_ptr OperationException() const;
  // The result; empty unless the operation succeeded.
  const std::any& ResultAny() const;
  // Completes when the operation is done or released; never faults.
  auto operator co_await() const {
    auto op = _op;
    auto finished = [op] { return AsyncOperationHandle(op).IsDone() || !AsyncOperationHandle(op).IsValid(); };
    return WaitUntil(finished);
  }
  bool operator==(const AsyncOperationHandle& other) const { return _op == other._op; }
  const std::shared_ptr<detail::AssetOperation>& Operation() const { return _op; }

 protected:
  std::shared_ptr<detail::AssetOperation> _op;
};

template <class T>
class AsyncOperationHandleT : public AsyncOperationHandle {
 public:
  using AsyncOperationHandle::AsyncOperationHandle;
  // The result; throws std::logic_error while not succeeded.
  T Result() const {
    const std::any& r = ResultAny();
    if (!r.has_value()) throw std::logic_error("operation '" + DebugName() + "' has no result");
    if constexpr (std::is_same_v<T, GameObject*>)
      return std::any_cast<const Ref<GameObject>&>(r).Get();
    else
      return std::any_cast<const T&>(r);
  }
};

// A scene loaded by key; it may be waiting for activation.
struct SceneInstance {
  std::string sceneName;
  std::shared_ptr<AsyncOperation> loadOperation;
  // The loaded scene; invalid until activation.
  Scene GetScene() const;
  // Lets a held scene activate; returns the load operation to wait on.
  std::shared_ptr<AsyncOperation> ActivateAsync() const;
};

struct AddressablesSettings {
  std::filesystem::path catalogueFile;
  std::string remoteOverride;           // replaces the catalogue's remote when set
  std::filesystem::path cacheDirectory;  // empty: "AssetCache" in the persistent data directory
  std::chrono::milliseconds fetchTimeout{60000};
  http::ClientOptions http;             // its dispatcher is replaced by the frame loop's
};

class Addressables {
 public:
  // Reads the catalogue; throws CatalogueError when it is not valid.
  static void Initialize(const AddressablesSettings& settings);
  static bool IsInitialized();
  // Adds the keys of another catalogue (with its own remote); initialises when nothing is
  // loaded yet. A key that another catalogue already has is refused with CatalogueError.
  static void AddCatalogue(const std::filesystem::path& catalogueFile, const std::string& remoteOverride = {});
  // The catalogue a key belongs to, or null.
  static const Catalogue* CatalogueOf(const std::string& key);
  // Drops the catalogue, every operation and the transport (also done by Engine::Reset).
  static void Shutdown();
  // The catalogue given to Initialize.
  static const Catalogue& GetCatalogue();
  static const ContentCache& Cache();

  // Copies the remote content of a key or a label into the cache. With autoReleaseHandle
  // the handle is released as soon as it is done (its status stays readable).
  static AsyncOperationHandle DownloadDependenciesAsync(const std::string& keyOrLabel, bool autoReleaseHandle = false);

  // T: nlohmann::ordered_json or any record with from_json (record assets), std::string
  // (record or markup text), TemplateAsset (templates).
  template <class T>
  static AsyncOperationHandleT<T> LoadAssetAsync(const std::string& key) {
    return AsyncOperationHandleT<T>(LoadAny(key, typeid(T).name(), [](const CatalogueEntry& e, const std::string& bytes) {
      return Convert<T>(e, bytes);
    }));
  }

  // Makes an object from a template asset under `parent` (keeping its local pose).
  // With trackHandle, ReleaseInstance(object) releases it.
  static AsyncOperationHandleT<GameObject*> InstantiateAsync(const std::string& key, Transform* parent = nullptr,
                                                             bool instantiateInWorldSpace = false, bool trackHandle = true);

  // Loads the scene a scene asset names. Without activateOnLoad the handle is done when
  // the load has reached 0.9 and the scene waits for SceneInstance::ActivateAsync().
  static AsyncOperationHandleT<SceneInstance> LoadSceneAsync(const std::string& key,
                                                            LoadSceneMode mode = LoadSceneMode::Additive,
                                                            bool activateOnLoad = true, int priority = 100);
  // Releases the scene handle and unloads its scene; the returned handle is done when
  // the unload is.
  static AsyncOperationHandle UnloadSceneAsync(const AsyncOperationHandle& sceneHandle);

  // Gives up a handle: results are dropped, instances destroyed, scenes unloaded. A
  // handle that is empty or already released changes nothing and logs a warning.
  static bool Release(const AsyncOperationHandle& handle);
  // Releases the instantiation that made `instance`. Objects the catalogue did not make
  // are destroyed all the same (and false is returned).
  static bool ReleaseInstance(GameObject* instance);

  // Operations created and not yet released.
  static int LiveOperationCount();

 private:
  using Converter = std::function<std::any(const CatalogueEntry&, const std::string&)>;
  static std::shared_ptr<detail::AssetOperation> LoadAny(const std::string& key, const std::string& typeName,
                                                         Converter convert);

  template <class T>
  static std::any Convert(const CatalogueEntry& e, const std::string& bytes) {
    auto mismatch = [&] {
      return std::runtime_error(std::string("cannot load '") + e.key + "' (" + ToString(e.kind) + ") as " + typeid(T).name());
    };
    if constexpr (std::is_same_v<T, std::string>) {
      if (e.kind != AssetKind::Record && e.kind != AssetKind::Markup) throw mismatch();
      return bytes;
    } else if constexpr (std::is_same_v<T, TemplateAsset>) {
      if (e.kind != AssetKind::Template) throw mismatch();
      return TemplateAsset(std::make_shared<ObjectTemplate>(ObjectTemplate::Parse(bytes, e.key)));
    } else {
      if (e.kind != AssetKind::Record) throw mismatch();
      auto j = ReadJson(bytes);
      if constexpr (std::is_same_v<T, nlohmann::ordered_json>)
        return j;
      else
        return j.template get<T>();
    }
  }
};

}  // namespace engine

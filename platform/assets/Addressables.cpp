/*
 * Serves assets by catalogue key through coroutines that report into shared operation records. A
 * public call finds the entry, makes a record with NewOp, starts a routine and hands back a
 * handle; the routine reads the bytes, by way of the cache when the entry is remote, and reports
 * through Finish or FailOp. Catalogues, cache, client and open records live in one State. Shutdown
 * raises its generation number, and a routine that began under an older number drops its outcome.
 */
#include "platform/assets/Addressables.h"

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/assets/ContentDownload.h"

#include <algorithm>
#include <map>
#include <set>

namespace engine {

namespace detail {
// The record shared by a routine and the handles to it. `done` and `released` are independent: an
// operation can be released while it still runs, and a finished one stays live until it is
// released.
struct AssetOperation {
  std::string debugName;
  bool done = false;
  AsyncOperationStatus status = AsyncOperationStatus::None;
  float percent = 0.0f;
  DownloadStatus download;
  std::any result;
  std::exception_ptr error;
  bool released = false;
  bool autoRelease = false;
  // Undoes what the operation made, such as an instance or a scene. DoRelease runs it at most
  // once; it is null when dropping the result is enough.
  std::function<void()> onRelease;
  int instanceId = 0;  // the tracked instance, if any
};
}  // namespace detail

using detail::AssetOperation;
using OpPtr = std::shared_ptr<AssetOperation>;

namespace {

struct State {
  std::vector<std::unique_ptr<Catalogue>> catalogues;  // the first is the primary one
  std::optional<ContentCache> cache;
  std::unique_ptr<http::HttpClient> client;
  std::chrono::milliseconds timeout{60000};
  // Holds a reference of its own, so an operation stays here until released even if the caller
  // drops its handle.
  std::set<OpPtr> live;
  std::map<int, OpPtr> instances;  // instance id -> instantiation
  // Raised by each Shutdown. Routines carry the value they were started with and compare it after
  // waiting.
  std::uint64_t generation = 0;
};

State& S() {
  static State state;
  return state;
}

// ResultAny returns a reference, so empty and released handles need an object that outlives the
// call.
const std::any kNoResult;

OpPtr NewOp(std::string debugName) {
  auto op = std::make_shared<AssetOperation>();
  op->debugName = std::move(debugName);
  S().live.insert(op);
  return op;
}

// Marks and unregisters the operation before running onRelease, so a callback that comes back here
// finds it already released. The caller must hold its own reference: the erasures below drop the
// ones in `live` and `instances`.
void DoRelease(const OpPtr& op) {
  op->released = true;
  op->result.reset();
  S().live.erase(op);
  if (op->instanceId != 0) S().instances.erase(op->instanceId);
  if (auto f = std::move(op->onRelease)) {
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    op->onRelease = nullptr;
    f();
  }
}

void Finish(const OpPtr& op, std::any result) {
  op->result = std::move(result);
  op->status = AsyncOperationStatus::Succeeded;
  op->percent = 1.0f;
  op->download.isDone = true;
  op->done = true;
  // With autoRelease the result is dropped right here, while status and percent stay readable
  // through the handle.
  if (op->autoRelease && !op->released) DoRelease(op);
}

// Percent stays where the work stopped, unlike in Finish, which sets it to 1.
void FailOp(const OpPtr& op, std::exception_ptr error) {
  op->error = std::move(error);
  op->status = AsyncOperationStatus::Failed;
  op->done = true;
  op->download.isDone = true;
  op->download.failed = true;
  if (op->autoRelease && !op->released) DoRelease(op);
}

void FailOp(const OpPtr& op, const std::string& message) { FailOp(op, std::make_exception_ptr(std::runtime_error(message))); }

void RequireInitialized() {
  if (S().catalogues.empty()) throw std::logic_error("Addressables: not initialised (call Addressables::Initialize)");
}

// Both pointers are null when the key is unknown. Catalogues are held by unique_ptr, so adding
// another does not move them, but Shutdown destroys them; do not keep a Located across it.
struct Located {
  const Catalogue* catalogue = nullptr;
  const CatalogueEntry* entry = nullptr;
};

Located Locate(const std::string& key) {
  for (const auto& c : S().catalogues)
    if (const auto* e = c->Find(key)) return {c.get(), e};
  return {};
}

// A key's entry, else every entry carrying the label, over all catalogues.
std::vector<ContentDownload::Source> ResolveAll(const std::string& keyOrLabel) {
  // A key hides a label of the same text: the single entry is returned and the label is not looked
  // up.
  if (auto l = Locate(keyOrLabel); l.entry) return {{l.catalogue, l.entry}};
  std::vector<ContentDownload::Source> out;
  for (const auto& c : S().catalogues)
    for (const auto* e : c->Resolve(keyOrLabel)) out.emplace_back(c.get(), e);
  return out;
}

// Makes the HTTP client when the first catalogue with an HTTP remote appears. Later catalogues
// share it with the options it was made with, and purely local setups have none.
void EnsureClient(const Catalogue& c, const AddressablesSettings* settings) {
  if (!c.RemoteIsHttp() || S().client) return;
  http::ClientOptions options = settings ? settings->http : http::ClientOptions{};
  // Completions go through the frame loop so they run on the main thread rather than on a
  // transport worker. The options are a copy, so the caller's settings are unchanged.
  options.dispatcher = [](std::function<void()> f) { Engine::Post(std::move(f)); };
  S().client = std::make_unique<http::HttpClient>(std::move(options));
}

// Runs a download of the given entries to its end, reporting into op. Returns an error
// message, empty on success.
Task<std::string> RunDownload(OpPtr op, std::vector<ContentDownload::Source> entries, std::uint64_t generation) {
  // The client pointer is null when no catalogue has an HTTP remote.
  ContentDownload dl(entries, *S().cache, S().client.get(), S().timeout);
  for (;;) {
    // Tested before polling, since Shutdown has by then destroyed the client and cache that were
    // handed to the download.
    if (S().generation != generation) co_return std::string("catalogue shut down");
    if (op->released) {
      dl.Cancel();
      co_return std::string("operation released");
    }
    dl.Poll();
    op->download.totalBytes = dl.TotalBytes();
    op->download.downloadedBytes = dl.DownloadedBytes();
    if (dl.IsDone()) break;
    op->percent = dl.Fraction();
    co_await NextFrame();
  }
  if (!dl.Succeeded()) co_return dl.Error();
  // Sets the count to the total so that a successful download reads as complete.
  op->download.downloadedBytes = dl.TotalBytes();
  co_return std::string();
}

// The bytes of one entry: fetched into the cache first when it is remote, checked
// against the catalogue's size and digest.
Task<std::string> ReadEntry(OpPtr op, CatalogueEntry entry, std::uint64_t generation) {
  // Local entries and content already in the cache skip the download and go straight to the read.
  if (entry.remote && !S().cache->Contains(entry)) {
    Located l = Locate(entry.key);
    std::vector<ContentDownload::Source> one{{l.catalogue, l.entry}};
    std::string error = co_await RunDownload(op, one, generation);
    // RunDownload reports failure as text; it becomes an exception here so that the calling
    // routine's catch block records it on the operation.
    if (!error.empty()) throw std::runtime_error(error);
  }
  // The download may have spanned a Shutdown, after which the cache and catalogues used below no
  // longer exist.
  if (S().generation != generation) throw std::runtime_error("catalogue shut down");
  std::string bytes = ReadWholeFile(entry.remote ? S().cache->PathFor(entry) : Locate(entry.key).catalogue->LocalPath(entry));
  VerifyContent(entry, bytes);
  co_return bytes;
}

// The parameters are taken by value because the coroutine goes on after its caller has returned.
// An operation released midway ends as failed with "operation released".
Task<void> DownloadRoutine(OpPtr op, std::vector<ContentDownload::Source> entries, std::uint64_t generation) {
  co_await NextFrame();  // operations complete on a later frame, never inside the call
  std::string error = co_await RunDownload(op, std::move(entries), generation);
  if (S().generation != generation) co_return;
  if (error.empty())
    Finish(op, std::any());
  else
    FailOp(op, error);
}

Task<void> LoadRoutine(OpPtr op, CatalogueEntry entry, std::function<std::any(const CatalogueEntry&, const std::string&)> convert,
                       std::uint64_t generation) {
  try {
    co_await NextFrame();
    std::string bytes = co_await ReadEntry(op, entry, generation);
    if (S().generation != generation || op->released) co_return;
    // The conversion runs inside the try, so a wrong asset kind or text that does not parse fails
    // the operation instead of escaping the coroutine.
    Finish(op, convert(entry, bytes));
  } catch (const OperationCanceledException&) {
    // Cancellation of the task is passed on and not recorded as a failed load.
    throw;
  } catch (...) {
    if (S().generation == generation) FailOp(op, std::current_exception());
  }
}

// Reads a template, builds the object under the parent and ties its destruction to the release of
// the operation. The parent is a Ref because it can be destroyed during the frames the read takes.
Task<void> InstantiateRoutine(OpPtr op, CatalogueEntry entry, Ref<Transform> parent, bool hadParent, bool track,
                              std::uint64_t generation) {
  try {
    co_await NextFrame();
    std::string bytes = co_await ReadEntry(op, entry, generation);
    if (S().generation != generation || op->released) co_return;
    if (entry.kind != AssetKind::Template)
      throw std::runtime_error("cannot instantiate '" + entry.key + "': it is a " + ToString(entry.kind) + ", not a template");
    auto t = std::make_shared<ObjectTemplate>(ObjectTemplate::Parse(bytes, entry.key));
    // Without hadParent, a parent destroyed in the meantime would look like no parent given, and
    // the object would be made without one.
    if (hadParent && !parent) throw std::runtime_error("cannot instantiate '" + entry.key + "': the parent was destroyed");
    GameObject* go = Instantiate(TemplateAsset(t), parent.Get());
    Ref<GameObject> ref(go);
    // Captures a Ref rather than the pointer, so if the object was already destroyed elsewhere the
    // release finds null and does nothing.
    op->onRelease = [ref] {
      if (auto* g = ref.Get()) Object::Destroy(g);
    };
    // Tracking lets ReleaseInstance find the operation from the object. Untracked, the object can
    // still be destroyed that way, but the handle must be released separately.
    if (track) {
      op->instanceId = go->GetInstanceID();
      S().instances[op->instanceId] = op;
    }
    // Stored as a Ref, which the typed handle's Result unwraps on each call, so it reads null once
    // the object is destroyed.
    Finish(op, ref);
  } catch (const OperationCanceledException&) {
    throw;
  } catch (...) {
    if (S().generation == generation) FailOp(op, std::current_exception());
  }
}

// The asset is a small JSON object whose "scene" text names a registered scene; the asset itself
// holds no scene content that is used here. Kind, shape and name are checked before the load
// starts, so a bad asset leaves no pending scene load.
Task<void> SceneRoutine(OpPtr op, CatalogueEntry entry, LoadSceneMode mode, bool activate, int priority,
                        std::uint64_t generation) {
  try {
    co_await NextFrame();
    std::string bytes = co_await ReadEntry(op, entry, generation);
    if (S().generation != generation || op->released) co_return;
    if (entry.kind != AssetKind::Scene) throw std::runtime_error("'" + entry.key + "' is not a scene asset");
    auto j = ReadJson(bytes);
    if (!j.is_object() || !j.contains("scene") || !j["scene"].is_string())
      throw std::runtime_error("scene asset '" + entry.key + "' needs a text 'scene'");
    std::string name = j["scene"].get<std::string>();
    if (!SceneRegistry::Contains(name)) throw std::runtime_error("scene asset '" + entry.key + "' names unknown scene '" + name + "'");
    auto sop = SceneManager::LoadSceneAsync(name, mode);
    if (!sop) throw std::runtime_error("scene '" + name + "' could not be loaded");
    sop->SetPriority(priority);
    sop->SetAllowSceneActivation(activate);
    // Set before the wait below, so releasing the handle during the load also drops or unloads the
    // scene. The lambda shares ownership of the load operation.
    op->onRelease = [sop] {
      // A load still waiting (held for activation) is dropped, or it would block every
      // later scene load; a loaded scene is unloaded.
      if (SceneManager::AbandonLoad(sop)) return;
      if (Scene s = sop->scene(); s.IsValid() && s.isLoaded()) SceneManager::UnloadSceneAsync(s);
    };
    while (!(sop->isDone() || (!activate && sop->progress() >= 0.9f))) {  // held loads stop at 0.9
      // The scene load fills the upper half of the range: a progress of 0.4 shows as 0.7.
      op->percent = 0.5f + 0.5f * sop->progress();
      co_await NextFrame();
      if (S().generation != generation || op->released) co_return;
    }
    // The load operation goes along with the name so the caller can activate a held scene later.
    Finish(op, SceneInstance{name, sop});
  } catch (const OperationCanceledException&) {
    throw;
  } catch (...) {
    if (S().generation == generation) FailOp(op, std::current_exception());
  }
}

Task<void> UnloadRoutine(OpPtr op, std::shared_ptr<AsyncOperation> unload, std::uint64_t generation) {
  while (!unload->isDone()) co_await NextFrame();
  // After a Shutdown the unload still runs its course, but the operation is no longer updated.
  if (S().generation == generation) Finish(op, std::any());
}

// Makes an operation that is already done and failed, so callers get a handle for an unknown key
// instead of an exception. It counts as live until released.
OpPtr Failed(const std::string& debugName, const std::string& message) {
  auto op = NewOp(debugName);
  FailOp(op, message);
  return op;
}

}  // namespace

float DownloadStatus::Percent() const {
  // With nothing to fetch, for example when all content is cached, there is no ratio to form, so
  // only success counts as 1.
  if (totalBytes == 0) return isDone && !failed ? 1.0f : 0.0f;
  // Capped so that more bytes than expected still read as 1. The division is done in double
  // because float loses digits on large byte counts.
  return static_cast<float>(static_cast<double>(std::min(downloadedBytes, totalBytes)) / static_cast<double>(totalBytes));
}

// Release ends validity only. The handle keeps the record alive, so status, percent, name and
// error stay readable afterwards, while the result does not.
bool AsyncOperationHandle::IsValid() const { return _op && !_op->released; }
bool AsyncOperationHandle::IsDone() const { return _op && _op->done; }
AsyncOperationStatus AsyncOperationHandle::Status() const { return _op ? _op->status : AsyncOperationStatus::None; }
float AsyncOperationHandle::PercentComplete() const { return _op ? _op->percent : 0.0f; }
DownloadStatus AsyncOperationHandle::GetDownloadStatus() const { return _op ? _op->download : DownloadStatus{}; }
std::string AsyncOperationHandle::DebugName() const { return _op ? _op->debugName : std::string(); }
std::exception_ptr AsyncOperationHandle::OperationException() const { return _op ? _op->error : nullptr; }
const std::any& AsyncOperationHandle::ResultAny() const { return _op && !_op->released ? _op->result : kNoResult; }

Scene SceneInstance::GetScene() const {
  if (loadOperation && loadOperation->isDone()) return loadOperation->scene();
  return Scene();
}

// Null when there is no load operation, so check before waiting on it.
std::shared_ptr<AsyncOperation> SceneInstance::ActivateAsync() const {
  if (loadOperation) loadOperation->SetAllowSceneActivation(true);
  return loadOperation;
}

void Addressables::Initialize(const AddressablesSettings& settings) {
  static bool listening = false;
  // The reset listener is registered once, however often Initialize runs.
  if (!listening) {
    listening = true;
    Engine::AddResetListener([] { Shutdown(); });
  }
  // Loaded before the Shutdown below: a catalogue that is not valid throws here and leaves the
  // running setup as it was.
  Catalogue catalogue = Catalogue::LoadFile(settings.catalogueFile);
  if (!settings.remoteOverride.empty()) catalogue.SetRemote(settings.remoteOverride);
  Shutdown();
  auto& s = S();
  s.catalogues.push_back(std::make_unique<Catalogue>(std::move(catalogue)));
  s.cache.emplace(settings.cacheDirectory.empty() ? Application::persistentDataPath() / "AssetCache" : settings.cacheDirectory);
  s.timeout = settings.fetchTimeout;
  EnsureClient(*s.catalogues.front(), &settings);
}

void Addressables::AddCatalogue(const std::filesystem::path& catalogueFile, const std::string& remoteOverride) {
  if (!IsInitialized()) {
    AddressablesSettings settings;
    settings.catalogueFile = catalogueFile;
    settings.remoteOverride = remoteOverride;
    Initialize(settings);
    return;
  }
  Catalogue catalogue = Catalogue::LoadFile(catalogueFile);
  if (!remoteOverride.empty()) catalogue.SetRemote(remoteOverride);
  // Every key is checked before the catalogue is added, so a refusal changes nothing. Unique keys
  // also keep the search order of Locate from mattering.
  for (const auto& e : catalogue.Entries())
    if (Locate(e.key).entry != nullptr)
      throw CatalogueError("catalogue " + catalogueFile.string() + ": key '" + e.key + "' is already in another catalogue");
  S().catalogues.push_back(std::make_unique<Catalogue>(std::move(catalogue)));
  // No settings are at hand here, so a client first needed by this catalogue gets default options.
  EnsureClient(*S().catalogues.back(), nullptr);
}

const Catalogue* Addressables::CatalogueOf(const std::string& key) {
  RequireInitialized();
  return Locate(key).catalogue;
}

bool Addressables::IsInitialized() { return !S().catalogues.empty(); }

void Addressables::Shutdown() {
  auto& s = S();
  // From here on, routines still waiting count as belonging to an earlier setup.
  ++s.generation;
  s.client.reset();  // joins the workers; pending completions are dropped
  // Only the records are dropped. Their onRelease is not run, so instances and scenes already made
  // are not destroyed by this.
  s.live.clear();
  s.instances.clear();
  s.catalogues.clear();
  s.cache.reset();
}

const Catalogue& Addressables::GetCatalogue() {
  RequireInitialized();
  return *S().catalogues.front();
}

const ContentCache& Addressables::Cache() {
  RequireInitialized();
  return *S().cache;
}

AsyncOperationHandle Addressables::DownloadDependenciesAsync(const std::string& keyOrLabel, bool autoReleaseHandle) {
  RequireInitialized();
  std::string name = "DownloadDependencies(" + keyOrLabel + ")";
  auto entries = ResolveAll(keyOrLabel);
  if (entries.empty()) {
    auto op = Failed(name, "no catalogue key or label '" + keyOrLabel + "'");
    // Failed has already finished the operation, too early for FailOp to see the flag, so the
    // release is done by hand.
    op->autoRelease = autoReleaseHandle;
    if (autoReleaseHandle) DoRelease(op);
    return AsyncOperationHandle(op);
  }
  auto op = NewOp(name);
  op->autoRelease = autoReleaseHandle;
  // Counted at once so the caller can show the size before the first frame of work. Entries of 300
  // and 200 bytes, the second already cached, give 300.
  for (const auto& [c, e] : entries)
    if (e->remote && !S().cache->Contains(*e)) op->download.totalBytes += e->size;
  DownloadRoutine(op, std::move(entries), S().generation).Forget();
  return AsyncOperationHandle(op);
}

// The typed LoadAssetAsync passes its conversion in here, so the loading code needs no template.
// The type name only serves the debug name.
std::shared_ptr<AssetOperation> Addressables::LoadAny(const std::string& key, const std::string& typeName, Converter convert) {
  RequireInitialized();
  std::string name = "LoadAsset(" + key + ", " + typeName + ")";
  const CatalogueEntry* e = Locate(key).entry;
  if (e == nullptr) return Failed(name, "no catalogue key '" + key + "'");
  auto op = NewOp(name);
  // The entry is copied into the coroutine, which therefore does not depend on the catalogue
  // keeping it.
  LoadRoutine(op, *e, std::move(convert), S().generation).Forget();
  return op;
}

AsyncOperationHandleT<GameObject*> Addressables::InstantiateAsync(const std::string& key, Transform* parent, bool,
                                                                  bool trackHandle) {
  RequireInitialized();
  std::string name = "Instantiate(" + key + ")";
  const CatalogueEntry* e = Locate(key).entry;
  if (e == nullptr) return AsyncOperationHandleT<GameObject*>(Failed(name, "no catalogue key '" + key + "'"));
  auto op = NewOp(name);
  // The parent goes in twice, as a Ref and as a flag, so the routine can tell a destroyed parent
  // from none.
  InstantiateRoutine(op, *e, Ref<Transform>(parent), parent != nullptr, trackHandle, S().generation).Forget();
  return AsyncOperationHandleT<GameObject*>(op);
}

AsyncOperationHandleT<SceneInstance> Addressables::LoadSceneAsync(const std::string& key, LoadSceneMode mode,
                                                                 bool activateOnLoad, int priority) {
  RequireInitialized();
  std::string name = "LoadScene(" + key + ")";
  const CatalogueEntry* e = Locate(key).entry;
  if (e == nullptr) return AsyncOperationHandleT<SceneInstance>(Failed(name, "no catalogue key '" + key + "'"));
  auto op = NewOp(name);
  SceneRoutine(op, *e, mode, activateOnLoad, priority, S().generation).Forget();
  return AsyncOperationHandleT<SceneInstance>(op);
}

// Releases the scene's handle first and then starts the unload, reported through a new operation.
// The old handle is therefore spent even when the unload cannot be started.
AsyncOperationHandle Addressables::UnloadSceneAsync(const AsyncOperationHandle& sceneHandle) {
  std::string name = "UnloadScene(" + sceneHandle.DebugName() + ")";
  // The type test keeps the any_cast below from throwing when the handle belongs to something
  // other than a scene.
  if (!sceneHandle.IsValid() || !sceneHandle.ResultAny().has_value() ||
      sceneHandle.ResultAny().type() != typeid(SceneInstance)) {
    Debug::LogWarning("Addressables: UnloadSceneAsync needs a valid, loaded scene handle");
    return AsyncOperationHandle(Failed(name, "not a loaded scene handle"));
  }
  // Copied before DoRelease, which clears the result.
  SceneInstance instance = std::any_cast<SceneInstance>(sceneHandle.ResultAny());
  auto op = sceneHandle.Operation();
  op->onRelease = nullptr;  // the unload below replaces it
  DoRelease(op);
  std::shared_ptr<AsyncOperation> unload;
  // Tried first: a load still held for activation has no scene to unload and only needs dropping.
  if (SceneManager::AbandonLoad(instance.loadOperation))
    unload = instance.loadOperation;  // never activated: nothing to unload
  else if (Scene s = instance.GetScene(); s.IsValid())
    unload = SceneManager::UnloadSceneAsync(s);
  if (!unload) return AsyncOperationHandle(Failed(name, "scene '" + instance.sceneName + "' cannot be unloaded"));
  auto result = NewOp(name);
  UnloadRoutine(result, unload, S().generation).Forget();
  return AsyncOperationHandle(result);
}

bool Addressables::Release(const AsyncOperationHandle& handle) {
  if (!handle.IsValid()) {
    Debug::LogWarning("Addressables: release of an invalid handle '" + handle.DebugName() + "' ignored");
    return false;
  }
  // If the operation is still running, its routine notices the flag when it next checks and stops.
  DoRelease(handle.Operation());
  return true;
}

bool Addressables::ReleaseInstance(GameObject* instance) {
  if (instance == nullptr) return false;
  auto it = S().instances.find(instance->GetInstanceID());
  if (it != S().instances.end()) {
    // Keeps its own reference, because DoRelease erases the map entry that `it` points to.
    OpPtr op = it->second;
    DoRelease(op);
    return true;
  }
  // Not a tracked instance, so there is no operation to release here and only the object is
  // destroyed.
  Object::Destroy(instance);
  return false;
}

// Finished and failed operations count too, until they are released.
int Addressables::LiveOperationCount() { return static_cast<int>(S().live.size()); }

}  // namespace engine

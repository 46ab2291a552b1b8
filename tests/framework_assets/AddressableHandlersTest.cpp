/*
 * Drives the asset layer against a small test catalogue: cached record loads with holder counts,
 * template copies owned through disposable handles, and downloads by label. The calls return
 * tasks, so the tests pump frames until a task is done before they read its result or its fault.
 * The number of live operations is the common leak check, since it has to fall back once holders,
 * handles or failed loads are finished. The handlers are shared instances, so what one step caches
 * is visible to the next.
 */
#include "framework/assets/AddressableHandlers.h"
#include "framework/assets/LabelDownloader.h"

#include "CatalogueFixture.h"

#include "platform/Debug.h"

#include <httplib.h>

#include <chrono>
#include <thread>

using namespace AdressableHandling;
using engine::AsyncOperationStatus;
using engine::GameObject;
using Json = nlohmann::ordered_json;
using Cache = AddressableManualHandler<std::string, Json>;

namespace {
struct HandlersTest : fa_test::CatalogueTest {
  // Pumps frames until the task is done, then returns a copy of its result. A faulted task throws
  // from Result(), so tests that inspect IsFaulted() wait with RunUntil instead.
  template <class T>
  T Await(const engine::Task<T>& t) {
    RunUntil([&] { return t.IsDone(); });
    return t.Result();
  }
};
}  // namespace

TEST_F(HandlersTest, CachedLoadsCountHoldersAndReleaseAtZero) {
  auto* cache = Cache::Instance();
  std::vector<float> progress;
  auto first = cache->LoadAsync("cfg", [&](float p) { progress.push_back(p); });
  EXPECT_FALSE(cache->IsLoaded("cfg"));  // still loading
  EXPECT_EQ(Await(first)["speed"], 4);
  EXPECT_TRUE(cache->IsLoaded("cfg"));
  EXPECT_FALSE(progress.empty());
  // For a cached load, completion is told by the task alone and the callback never sees 1.0. The
  // label downloader differs: its last report is 1.0.
  EXPECT_TRUE(std::none_of(progress.begin(), progress.end(), [](float p) { return p == 1.0f; }));

  progress.clear();
  auto second = cache->LoadAsync("cfg", [&](float p) { progress.push_back(p); });
  EXPECT_TRUE(second.IsDone());  // at once, from the cache
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(cache->RefCount("cfg"), 2);

  // Two loads made two holders. The first release takes the count from 2 to 1 and keeps the entry;
  // the second reaches 0 and drops it.
  cache->Release("cfg");
  EXPECT_TRUE(cache->IsLoaded("cfg"));
  cache->Release("cfg");
  EXPECT_FALSE(cache->IsLoaded("cfg"));
  engine::LogCapture log;
  // One release too many is only a warning. It does not throw and leaves no negative count behind.
  cache->Release("cfg");
  EXPECT_TRUE(log.Contains("Addressable asset cfg not found in cache.", engine::LogType::Warning));
  EXPECT_EQ(engine::Addressables::LiveOperationCount(), 0);
}

TEST_F(HandlersTest, OverlappingAndFailedLoadsLeaveNoHandleBehind) {
  auto* cache = Cache::Instance();
  auto a = cache->LoadAsync("cfg");
  // Started while the first load is still running, so the cache cannot answer it yet.
  auto b = cache->LoadAsync("cfg");
  Await(a);
  Await(b);
  EXPECT_EQ(cache->RefCount("cfg"), 2);
  // Two holders share one engine operation. A second live operation here would never be released,
  // because the cache entry stands for a single one.
  EXPECT_EQ(engine::Addressables::LiveOperationCount(), 1);

  for (const char* bad : {"missing", "Item"}) {  // unknown key; a template is not a record
    auto t = cache->LoadAsync(bad);
    // Await would throw on the faulted task before its state could be checked.
    RunUntil([&] { return t.IsDone(); });
    EXPECT_TRUE(t.IsFaulted()) << bad;
    EXPECT_FALSE(cache->IsLoaded(bad));
  }
  try {
    auto t = cache->LoadAsync("missing", {}, true, false);
    Await(t);
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Failed to load addressable asset: missing");
  }
  EXPECT_EQ(engine::Addressables::LiveOperationCount(), 1);  // only the cached entry
}

TEST_F(HandlersTest, SceneUnloadReleasesEntriesNotKeptInMemory) {
  engine::SceneRegistry::Register("Level", [](engine::Scene) {});
  engine::SceneRegistry::Register("Other", [](engine::Scene) {});
  // Loaded alone, so "Level" is the scene the entries below are tied to. "Other" is only added
  // beside it.
  engine::SceneManager::LoadScene("Level", engine::LoadSceneMode::Single);
  engine::Engine::Tick();
  engine::SceneManager::LoadScene("Other", engine::LoadSceneMode::Additive);
  engine::Engine::Tick();
  auto* cache = Cache::Instance();
  // The third argument decides whether an entry outlives its scene: "cfg" is loaded with false and
  // gets three holders, "big" is loaded with true.
  for (int i = 0; i < 3; ++i) Await(cache->LoadAsync("cfg", {}, false));
  Await(cache->LoadAsync("big", {}, true));
  EXPECT_EQ(cache->RefCount("cfg"), 3);

  engine::SceneManager::UnloadSceneAsync("Other");  // not the entries' scene
  // Unloading is asynchronous, so frames must pass before its effect on the cache can be judged.
  engine::Engine::RunFrames(2);
  EXPECT_TRUE(cache->IsLoaded("cfg"));
  // Brought back first so that another scene is loaded when "Level" goes.
  engine::SceneManager::LoadScene("Other", engine::LoadSceneMode::Additive);
  engine::Engine::RunFrames(2);
  engine::SceneManager::UnloadSceneAsync("Level");
  engine::Engine::RunFrames(2);
  EXPECT_FALSE(cache->IsLoaded("cfg"));  // whatever its count
  EXPECT_TRUE(cache->IsLoaded("big"));   // kept in memory
  engine::LogCapture log;
  // The three holders were dropped together with the entry, so a late release finds nothing and
  // gets the warning.
  cache->Release("cfg");
  EXPECT_TRUE(log.Contains("not found in cache", engine::LogType::Warning));
}

TEST_F(HandlersTest, InstantiatesATemplateWithAnInstanceHandle) {
  auto* parent = GameObject::Create("Parent");
  auto* handler = SingleTemplateAddressableHandler::Instance();
  std::vector<float> progress;
  auto t = handler->InstantiateAsync<pool_test::Item>(std::string("Item"), parent->transform(), false,
                                                      [&](float p) { progress.push_back(p); });
  InstanceHandle<pool_test::Item> h = Await(t);
  ASSERT_NE(h.Component(), nullptr);
  EXPECT_EQ(h.SceneObject()->transform()->parent(), parent->transform());
  EXPECT_FALSE(progress.empty());
  engine::Ref<GameObject> ref(h.SceneObject());

  // Copies of a handle share one release state, so disposing of either one settles both.
  InstanceHandle<pool_test::Item> copy = h;
  engine::LogCapture log;
  h.Dispose();
  copy.Dispose();  // the same handle: released once, no warning
  h.Dispose();
  // The instance is destroyed by the end of a frame, so the Ref is read only after this tick.
  engine::Engine::Tick();
  EXPECT_FALSE(ref);
  EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
  EXPECT_EQ(engine::Addressables::LiveOperationCount(), 0);
}

TEST_F(HandlersTest, AutoDisposerReleasesOnDestroyOnce) {
  auto* handler = SingleTemplateAddressableHandler::Instance();
  auto h = Await(handler->InstantiateAsync<GameObject>(engine::AssetReferenceGameObject("Plain")));
  ASSERT_NE(h.Component(), nullptr);
  // When the requested type is GameObject itself there is no component to look up, and both
  // accessors give the same object.
  EXPECT_EQ(h.Component(), h.SceneObject());
  EXPECT_EQ(engine::Addressables::LiveOperationCount(), 1);
  engine::LogCapture log;
  // The object is destroyed directly, without Dispose. The operation must still be released, or
  // the template would stay held with nobody left to free it.
  engine::Object::Destroy(h.SceneObject());
  engine::Engine::Tick();
  EXPECT_EQ(engine::Addressables::LiveOperationCount(), 0);
  h.Dispose();  // already released by the auto-disposer
  EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
}

TEST_F(HandlersTest, InstantiateRefusesBadKeysAndMissingComponents) {
  auto* handler = SingleTemplateAddressableHandler::Instance();
  auto t = handler->InstantiateAsync<GameObject>(std::any(12));
  // The wrong key type is found before any loading starts. It is still delivered through the task,
  // not thrown from the call, so callers have one place to handle errors.
  ASSERT_TRUE(t.IsDone());
  EXPECT_THROW(t.Result(), std::invalid_argument);
  EXPECT_EQ(engine::Addressables::LiveOperationCount(), 0);  // nothing was downloaded

  // This key is valid, so the template is loaded first and the missing component shows up only
  // afterwards.
  auto noComp = handler->InstantiateAsync<pool_test::Item>(std::string("Plain"));
  RunUntil([&] { return noComp.IsDone(); });
  try {
    noComp.Result();
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    // The blank after the type name is part of the searched text, so the name must end there and
    // must include its namespace.
    EXPECT_NE(std::string(e.what()).find("No component of type pool_test::Item "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Plain"), std::string::npos);
  }
}

TEST_F(HandlersTest, LabelDownloaderReportsEachLabelThenOne) {
  auto* dl = AddressablesLabelDownloader::Instance();
  std::vector<float> progress;
  auto t = dl->DownloadLabelsAsync({std::string("content"), engine::AssetLabelReference{"extra"}, std::string("content"),
                                    std::string(""), std::any(5)},
                                   [&](float p) { progress.push_back(p); });
  RunUntil([&] { return t.IsDone(); });
  ASSERT_TRUE(t.IsCompletedSuccessfully());
  // "content" is requested twice but recorded once, a label reference counts like a plain string,
  // and the number 5 does not become a label. The order is that of the first requests.
  EXPECT_EQ(dl->DownloadedLabels(), (std::vector<std::string>{"content", "extra"}));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1.0f);
  // The second label starts again from near zero.
  auto restart = std::adjacent_find(progress.begin(), progress.end(), [](float a, float b) { return b < a; });
  // The search stops at the first value that is followed by a smaller one. With reports such as
  // 0.6, 1.0, 0.1 it would stop at 1.0, so a hit means that progress started over instead of being
  // spread across all labels.
  EXPECT_NE(restart, progress.end());
  for (const char* key : {"Item", "big"})
    EXPECT_TRUE(engine::Addressables::Cache().Contains(*engine::Addressables::GetCatalogue().Find(key)));
  EXPECT_EQ(engine::Addressables::LiveOperationCount(), 0);

  progress.clear();
  auto again = dl->DownloadLabelAsync(std::string("content"), [&](float p) { progress.push_back(p); });
  // The label is already downloaded, so the task is done on return, and the callback gets a single
  // 1.0 so that a waiting progress display still completes.
  EXPECT_TRUE(again.IsDone());
  EXPECT_EQ(progress, (std::vector<float>{1.0f}));
}

TEST_F(HandlersTest, FailedLabelIsLoggedAndStillEndsAtOne) {
  // Removing one served file is enough to make the whole "content" label fail.
  std::filesystem::remove(_dir.root / "remote/record/cfg.dat");
  auto* dl = AddressablesLabelDownloader::Instance();
  float last = 0;
  engine::LogCapture log;
  auto t = dl->DownloadLabelAsync(std::string("content"), [&](float p) { last = p; });
  RunUntil([&] { return t.IsDone(); });
  // The failure does not fault the task. Callers who await it see success, and the error is found
  // only in the log.
  EXPECT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_EQ(last, 1.0f);
  EXPECT_TRUE(log.Contains("La descarga de la label ha fallado: DownloadDependencies(content)", engine::LogType::Error));
}

TEST_F(HandlersTest, LabelDownloaderComponentLogsTheOutcome) {
  // Only "extra" is broken, so each component must report the outcome of its own label.
  std::filesystem::remove(_dir.root / "remote/record/big.dat");
  engine::LogCapture log;
  GameObject::Create("Ok")->AddConfiguredComponent<LabelDownloader>([](LabelDownloader& d) { d.labelToDownload = {"content"}; });
  GameObject::Create("Bad")->AddConfiguredComponent<LabelDownloader>([](LabelDownloader& d) { d.labelToDownload = {"extra"}; });
  // The test has no task to wait on, as the components start their downloads themselves, so it
  // grants a fixed number of frames.
  engine::Engine::RunFrames(20);
  EXPECT_TRUE(log.Contains("Contenido con la label 'content' descargado exitosamente.", engine::LogType::Log));
  EXPECT_TRUE(log.Contains("Error al descargar el contenido con la label 'extra'.", engine::LogType::Error));
}

TEST_F(HandlersTest, ParentDestroyedDuringTheDownloadFailsTheInstantiation) {
  // Served over HTTP so that the download spans frames.
  httplib::Server server;
  server.set_mount_point("/cdn", (_dir.root / "remote").string());
  // The system picks a free port, so the test does not collide with another server on the machine.
  int port = server.bind_to_any_port("127.0.0.1");
  // Listening blocks until stop() is called, so it needs its own thread. The loop below holds the
  // test back until the server is running.
  std::thread th([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The remote location is part of the settings passed to Initialize, so the system is shut down
  // and started again with the server's address.
  engine::Addressables::Shutdown();
  engine::AddressablesSettings s;
  s.catalogueFile = _dir.catalogueFile;
  s.remoteOverride = "http://127.0.0.1:" + std::to_string(port) + "/cdn";
  engine::Addressables::Initialize(s);

  auto* parent = GameObject::Create("Parent");
  auto* handler = SingleTemplateAddressableHandler::Instance();
  auto t = handler->InstantiateAsync<pool_test::Item>(std::string("Item"), parent->transform());
  EXPECT_FALSE(t.IsDone());  // the server stays up until the join below
  engine::Object::DestroyImmediate(parent);
  // The sleep gives the network real time between frames, and the limit of 2000 turns keeps a
  // stuck download from hanging the test.
  for (int i = 0; i < 2000 && !t.IsDone(); ++i) {
    engine::Engine::Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Stopped and joined before the first ASSERT, which returns from the test on failure. Destroying
  // a thread that is still joinable would terminate the whole program.
  server.stop();
  th.join();
  ASSERT_TRUE(t.IsFaulted());
  try {
    t.Result();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("the parent was destroyed"), std::string::npos) << e.what();
  }
  // No handle ever reached the caller, so the failed call itself has to release the template it
  // had loaded.
  EXPECT_EQ(engine::Addressables::LiveOperationCount(), 0);
}

TEST_F(HandlersTest, SingleLabelDownloadKeepsAnOwningCallbackIntact) {
  auto* dl = AddressablesLabelDownloader::Instance();
  auto seen = std::make_shared<std::vector<float>>();
  // The callback owns a share of the vector, so every copy of it that is kept or destroyed shows
  // in the use count.
  auto t = dl->DownloadLabelAsync(std::string("content"), [seen](float p) { seen->push_back(p); });
  RunUntil([&] { return t.IsDone(); });
  ASSERT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_EQ(seen->back(), 1.0f);
  // The task is still in scope here, so a count of 1 means that the finished call let go of its
  // callback without waiting for the task to be destroyed.
  EXPECT_EQ(seen.use_count(), 1);  // the call's copies are gone, and only once
}

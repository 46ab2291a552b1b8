/*
 * Runs the Addressables interface through the engine's frame loop: downloads by label, typed
 * loads, instances, scenes, a remote over HTTP and a second catalogue. The fixture writes a small
 * catalogue to disk, registers the builder and scene that its entries name, and initializes
 * Addressables from it. An operation returns a handle at once and makes progress as Engine::Tick
 * runs, so the tests tick until the handle is done and then read its status, result or error.
 * Several tests end by checking that the count of live operations is back to zero, which shows
 * that no handle was left unreleased.
 */
#include "platform/assets/Addressables.h"

#include "AssetFixture.h"

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Paths.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <thread>

using namespace engine;
using namespace assets_test;
using namespace std::chrono_literals;

namespace {

// Holds the number a template passes in its params, so a test can see that they reached the built
// object.
struct Marker : MonoBehaviour {
  int value = 0;
};

class AddressablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    // Persistent data goes below the fixture's temporary directory and is deleted with it, so one
    // test can't see what another stored.
    Paths::SetPersistentDataPath(_dir.root / "persistent");
    // Template entries refer to this builder by name. For the "Marker" entry p is {"value":7};
    // without a value the marker gets 0.
    TemplateRegistry::Register("TestMarker", [](GameObject& go, const nlohmann::ordered_json& p) {
      go.AddComponent<Marker>()->value = p.value("value", 0);
    });
    SceneRegistry::Register("TestWorld", [](Scene) { GameObject::Create("WorldRoot"); });
    Addressables::Initialize(Settings());
  }
  void TearDown() override {
    Engine::Reset();
    TemplateRegistry::Unregister("TestMarker");
    SceneRegistry::Unregister("TestWorld");
  }
  AddressablesSettings Settings() const {
    AddressablesSettings s;
    s.catalogueFile = _dir.catalogueFile;
    return s;
  }
  template <class H>
  static int RunUntilDone(const H& h, int maxFrames = 200) {
    // Returns the number of frames used, 0 if the handle was already done. The limit keeps a stuck
    // operation from hanging the run: the loop gives up and the caller's status check fails.
    int frames = 0;
    while (!h.IsDone() && frames < maxFrames) {
      Engine::Tick();
      ++frames;
    }
    return frames;
  }

  // Each row gives key, kind, content, labels and whether the file is remote. Of the five entries
  // labelled "demo", "ui" is local, which leaves four to download. "Broken" is well formed but
  // names a builder that nobody registers.
  CatalogueDir _dir{"addressables",
                    {{"cfg", "record", R"({"speed": 4})", {"demo"}},
                     {"big", "record", "{\"pad\":\"" + std::string(5000, 'x') + "\"}", {"demo"}},
                     {"ui", "markup", "<ui/>", {"demo"}, false},
                     {"Marker", "template", R"({"name":"Thing","builder":"TestMarker","params":{"value":7}})", {"demo"}},
                     {"World", "scene", R"({"scene":"TestWorld"})", {"demo"}},
                     {"Broken", "template", R"({"builder":"NoSuchBuilder"})"},
                     // Copying or printing a tree this deep would overflow the stack.
                     {"DeepRecord", "record", "{\"a\":" + std::string(20000, '[') + std::string(20000, ']') + "}"},
                     {"DeepTemplate", "template",
                      R"({"builder":"TestMarker","params":{"value":)" + std::string(20000, '[') + std::string(20000, ']') + "}}"}}};
};

}  // namespace

TEST_F(AddressablesTest, LabelDownloadReportsByteFractionAndEndsAtOne) {
  auto h = Addressables::DownloadDependenciesAsync("demo");
  EXPECT_TRUE(h.IsValid());
  EXPECT_FALSE(h.IsDone());
  EXPECT_EQ(h.DebugName(), "DownloadDependencies(demo)");
  EXPECT_EQ(h.GetDownloadStatus().Percent(), 0.0f) << "running, nothing counted yet";
  std::vector<float> seen;
  while (!h.IsDone()) {
    Engine::Tick();
    // Sampled after each tick, so the last value is taken on the frame where the handle finishes.
    seen.push_back(h.GetDownloadStatus().Percent());
  }
  EXPECT_EQ(h.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(seen.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // Four remote files at one per frame give at least four samples.
  EXPECT_GT(seen.size(), 3u);  // one file per frame
  EXPECT_GT(h.GetDownloadStatus().totalBytes, 5000u);
  // "ui" carries the label too, but it is a local file and so is left out of this list.
  for (const char* key : {"cfg", "big", "Marker", "World"})
    EXPECT_TRUE(Addressables::Cache().Contains(*Addressables::GetCatalogue().Find(key))) << key;

  EXPECT_TRUE(Addressables::Release(h));
  EXPECT_FALSE(h.IsValid());
  EXPECT_EQ(Addressables::LiveOperationCount(), 0);

  // Everything cached now: the next download finishes on the next frame.
  auto again = Addressables::DownloadDependenciesAsync("demo", true);
  // Even with nothing to fetch, the operation completes on a tick and not inside the call that
  // starts it.
  EXPECT_EQ(RunUntilDone(again), 1);
  // The status can still be read after the automatic release, although the handle is no longer
  // valid.
  EXPECT_EQ(again.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_FALSE(again.IsValid());  // released automatically
  EXPECT_EQ(Addressables::LiveOperationCount(), 0);
}

TEST(DownloadStatusTest, PercentIsTheByteFraction) {
  struct Case { std::uint64_t total, downloaded; bool done, failed; float percent; };
  // With a total of 0 there is nothing to divide, so the outcome decides: 0 while running, 1 after
  // success, 0 after failure. Otherwise it is the plain fraction, 50 / 200 = 0.25, even when the
  // operation ended in failure.
  for (const Case& c : {Case{0, 0, false, false, 0.0f}, Case{0, 0, true, false, 1.0f}, Case{0, 0, true, true, 0.0f},
                        Case{200, 50, false, false, 0.25f}, Case{200, 50, true, true, 0.25f},
                        Case{200, 200, true, false, 1.0f}}) {
    DownloadStatus d{c.total, c.downloaded, c.done, c.failed};
    EXPECT_EQ(d.Percent(), c.percent) << c.total << " " << c.downloaded << " " << c.done << " " << c.failed;
  }
}

TEST_F(AddressablesTest, LoadsTypedAssetsAndReleasesOnce) {
  // The template argument picks the form of the result: a record is parsed into JSON, while markup
  // comes back as its raw text.
  auto json = Addressables::LoadAssetAsync<nlohmann::ordered_json>("cfg");
  auto text = Addressables::LoadAssetAsync<std::string>("ui");
  RunUntilDone(json);
  RunUntilDone(text);
  ASSERT_EQ(json.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(json.Result()["speed"], 4);
  EXPECT_EQ(text.Result(), "<ui/>");
  EXPECT_EQ(json.PercentComplete(), 1.0f);

  EXPECT_TRUE(Addressables::Release(json));
  LogCapture log;
  // A second release is refused with a warning and must not lower the live count again, which the
  // zero at the end confirms.
  EXPECT_FALSE(Addressables::Release(json));
  EXPECT_TRUE(log.Contains("invalid handle", LogType::Warning));
  // The result goes away with the release, so whatever is needed later must be copied out first.
  EXPECT_FALSE(json.ResultAny().has_value());
  EXPECT_FALSE(Addressables::Release(AsyncOperationHandle()));
  Addressables::Release(text);
  EXPECT_EQ(Addressables::LiveOperationCount(), 0);
}

TEST_F(AddressablesTest, FailedLoadsCarryTheirError) {
  // The fraction of bytes fetched stays readable: none for a missing key, all of them
  // where the content arrived and then failed.
  struct Case { const char* name; AsyncOperationHandle handle; const char* reason; float downloaded; };
  // All the loads are started before the first tick and so run side by side. By the time the loop
  // reaches a later case, its handle may already be done.
  std::vector<Case> cases;
  cases.push_back({"missing key", Addressables::LoadAssetAsync<std::string>("nope"), "no catalogue key", 0.0f});
  // "cfg" is a record and can't become a template. The type is only refused after the bytes have
  // arrived, hence the fraction of 1.
  cases.push_back({"wrong type", Addressables::LoadAssetAsync<TemplateAsset>("cfg"), "cannot load 'cfg'", 1.0f});
  cases.push_back({"scene as asset", Addressables::LoadAssetAsync<std::string>("World"), "cannot load 'World'", 1.0f});
  cases.push_back({"unknown builder", Addressables::InstantiateAsync("Broken"), "NoSuchBuilder", 1.0f});
  cases.push_back({"deep record", Addressables::LoadAssetAsync<nlohmann::ordered_json>("DeepRecord"), "nesting deeper", 1.0f});
  cases.push_back({"deep template", Addressables::InstantiateAsync("DeepTemplate"), "nesting deeper", 1.0f});
  for (auto& c : cases) {
    RunUntilDone(c.handle);
    EXPECT_EQ(c.handle.Status(), AsyncOperationStatus::Failed) << c.name;
    EXPECT_EQ(c.handle.GetDownloadStatus().Percent(), c.downloaded) << c.name;
    try {
      std::rethrow_exception(c.handle.OperationException());
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
    EXPECT_TRUE(c.handle.IsValid()) << "a failed handle is still the caller's to release";
    Addressables::Release(c.handle);
  }
  EXPECT_EQ(Addressables::LiveOperationCount(), 0);
}

TEST_F(AddressablesTest, CorruptCacheOrLocalFileFailsTheLoad) {
  // Reads the text of a handle's error, which an exception_ptr only gives up by being rethrown.
  // Without an error it returns an empty string, so the searches below fail cleanly.
  auto reason = [](const auto& handle) {
    try {
      if (auto e = handle.OperationException()) std::rethrow_exception(e);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  // Both texts are 5 bytes long, so a size check alone would let this through.
  WriteFile(_dir.root / "markup/ui.dat", "<ui!>");  // local file, same size, other digest
  auto h = Addressables::LoadAssetAsync<std::string>("ui");
  RunUntilDone(h);
  EXPECT_EQ(h.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(reason(h).find("SHA-256 digest does not match"), std::string::npos) << reason(h);
  Addressables::Release(h);

  // A remote entry already in the cache whose cached copy was altered afterwards.
  auto dl = Addressables::DownloadDependenciesAsync("cfg", true);
  RunUntilDone(dl);
  ASSERT_EQ(dl.Status(), AsyncOperationStatus::Succeeded);
  const auto& entry = *Addressables::GetCatalogue().Find("cfg");
  // Makes sure the load below really meets a cached copy: being present in the cache is not
  // enough, as the bytes are checked again when they are read.
  ASSERT_TRUE(Addressables::Cache().Contains(entry));
  WriteFile(Addressables::Cache().PathFor(entry), R"({"speed": 9})");  // same size, other digest
  auto cfg = Addressables::LoadAssetAsync<nlohmann::ordered_json>("cfg");
  RunUntilDone(cfg);
  EXPECT_EQ(cfg.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(reason(cfg).find("SHA-256 digest does not match"), std::string::npos) << reason(cfg);
  Addressables::Release(cfg);
}

TEST_F(AddressablesTest, InstantiatesUnderAParentAndReleasesTheInstance) {
  GameObject* parent = GameObject::Create("Parent");
  auto h = Addressables::InstantiateAsync("Marker", parent->transform());
  RunUntilDone(h);
  ASSERT_EQ(h.Status(), AsyncOperationStatus::Succeeded);
  GameObject* go = h.Result();
  ASSERT_NE(go, nullptr);
  // The name comes from the template's "name" field, not from the catalogue key "Marker".
  EXPECT_EQ(go->name(), "Thing");
  EXPECT_EQ(go->transform()->parent(), parent->transform());
  EXPECT_EQ(go->GetComponent<Marker>()->value, 7);

  // A copy of an object made from a template.
  GameObject* copy = Instantiate(*go);
  EXPECT_EQ(copy->GetComponent<Marker>()->value, 7);
  // The parent was made directly with Create, so there is no template to build a copy from.
  EXPECT_THROW(Instantiate(*parent), std::runtime_error);

  // The raw pointer can't tell whether the object still exists; the Ref turns false once it is
  // gone.
  Ref<GameObject> ref(go);
  EXPECT_TRUE(Addressables::ReleaseInstance(go));
  Engine::Tick();
  EXPECT_FALSE(ref);
  // Releasing the instance also gives up the handle that created it, so no separate Release is
  // needed.
  EXPECT_FALSE(h.IsValid());
  EXPECT_FALSE(Addressables::ReleaseInstance(copy));  // not the catalogue's: destroyed anyway
  Engine::Tick();
  EXPECT_EQ(Addressables::LiveOperationCount(), 0);
}

TEST_F(AddressablesTest, SceneByKeyWaitsForActivationAndUnloads) {
  // The last argument holds back activation. The handle still completes, and its result is what
  // activates the scene later.
  auto h = Addressables::LoadSceneAsync("World", LoadSceneMode::Additive, false);
  RunUntilDone(h);
  ASSERT_EQ(h.Status(), AsyncOperationStatus::Succeeded);
  SceneInstance si = h.Result();
  EXPECT_EQ(si.sceneName, "TestWorld");
  // Running more frames must not activate the scene by itself.
  Engine::RunFrames(5);
  EXPECT_FALSE(SceneManager::GetSceneByName("TestWorld").IsValid());  // held
  auto op = si.ActivateAsync();
  for (int i = 0; i < 10 && !op->isDone(); ++i) Engine::Tick();
  ASSERT_TRUE(SceneManager::GetSceneByName("TestWorld").isLoaded());
  EXPECT_NE(GameObject::Find("WorldRoot"), nullptr);

  auto unload = Addressables::UnloadSceneAsync(h);
  // The scene's handle is used up as soon as the unload starts. The unload has a handle of its
  // own, which must be released separately.
  EXPECT_FALSE(h.IsValid());
  RunUntilDone(unload);
  EXPECT_EQ(unload.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_FALSE(SceneManager::GetSceneByName("TestWorld").IsValid());
  Addressables::Release(unload);
  EXPECT_EQ(Addressables::LiveOperationCount(), 0);
}

// A held scene handle given up (released, or unloaded) before activation drops its load:
// the engine's queue moves on and later scene loads complete.
TEST_F(AddressablesTest, GivingUpAHeldSceneUnblocksLaterLoads) {
  SceneRegistry::Register("Later", [](Scene) { GameObject::Create("LaterRoot"); });
  for (bool viaUnload : {false, true}) {
    SCOPED_TRACE(viaUnload ? "unload" : "release");
    auto h = Addressables::LoadSceneAsync("World", LoadSceneMode::Additive, false);
    RunUntilDone(h);
    ASSERT_EQ(h.Status(), AsyncOperationStatus::Succeeded);
    // Copied out while the handle is valid, because the load operation is examined after the
    // handle has been given up.
    SceneInstance si = h.Result();
    AsyncOperationHandle unload;
    if (viaUnload)
      unload = Addressables::UnloadSceneAsync(h);
    else
      EXPECT_TRUE(Addressables::Release(h));
    // Checked before any tick: giving up the handle finishes the held load at once.
    EXPECT_TRUE(si.loadOperation->isDone());
    auto later = SceneManager::LoadSceneAsync("Later", LoadSceneMode::Additive);
    for (int i = 0; i < 20 && !later->isDone(); ++i) Engine::Tick();
    EXPECT_TRUE(later->isDone());
    EXPECT_NE(GameObject::Find("LaterRoot"), nullptr);
    EXPECT_FALSE(SceneManager::GetSceneByName("TestWorld").IsValid());
    if (viaUnload) {
      RunUntilDone(unload);
      EXPECT_EQ(unload.Status(), AsyncOperationStatus::Succeeded);
      Addressables::Release(unload);
    }
    EXPECT_EQ(Addressables::LiveOperationCount(), 0);
    // Removes the scene before the second pass. Otherwise its LaterRoot would still be there, and
    // the check above could pass without a new load.
    SceneManager::UnloadSceneAsync("Later");
    Engine::Tick();
  }
  // TearDown only unregisters TestWorld, so this test removes its own scene.
  SceneRegistry::Unregister("Later");
}

TEST_F(AddressablesTest, HttpRemoteThroughTheFrameLoop) {
  httplib::Server server;
  server.set_mount_point("/cdn", (_dir.root / "remote").string());
  int port = server.bind_to_any_port("127.0.0.1");
  // listen_after_bind blocks until the server is stopped, so it needs its own thread. The port is
  // already known from the bind.
  std::thread th([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);

  AddressablesSettings settings = Settings();
  settings.remoteOverride = "http://127.0.0.1:" + std::to_string(port) + "/cdn";
  // Replaces the setup made in SetUp, so that remote files come from the server instead of the
  // directory.
  Addressables::Initialize(settings);
  auto h = Addressables::DownloadDependenciesAsync("demo");
  // A real server needs real time. The pause in each round gives it at least two seconds, where
  // RunUntilDone could use up its 200 ticks before an answer arrives.
  for (int i = 0; i < 2000 && !h.IsDone(); ++i) {
    Engine::Tick();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(h.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(h.GetDownloadStatus().Percent(), 1.0f);
  auto cfg = Addressables::LoadAssetAsync<nlohmann::ordered_json>("cfg");
  // The label download above put "cfg" in the cache, so this load doesn't depend on the server's
  // pace.
  RunUntilDone(cfg);
  EXPECT_EQ(cfg.Result()["speed"], 4);

  // Tampered content on the server: the download fails and nothing enters the cache.
  Addressables::Cache().Clear();
  // Also 12 bytes, like the genuine content, so it is the digest that has to catch it.
  WriteFile(_dir.root / "remote/record/cfg.dat", R"({"speed": 9})");
  auto bad = Addressables::DownloadDependenciesAsync("cfg");
  for (int i = 0; i < 2000 && !bad.IsDone(); ++i) {
    Engine::Tick();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(bad.Status(), AsyncOperationStatus::Failed);
  EXPECT_FALSE(Addressables::Cache().Contains(*Addressables::GetCatalogue().Find("cfg")));
  // Stopping makes the listening call return; only then can the join finish.
  server.stop();
  th.join();
}

TEST_F(AddressablesTest, SecondCatalogueJoinsLabelsAndRefusesTakenKeys) {
  CatalogueDir more("addressables_more", {{"extra", "record", R"({"more": 1})", {"demo"}}, {"local2", "markup", "<x/>", {}, false}});
  Addressables::AddCatalogue(more.catalogueFile);
  // The relative "remote" is resolved against each catalogue's own directory, so the added one
  // does not look in the first one's folder.
  EXPECT_EQ(Addressables::CatalogueOf("extra")->RemoteLocation(*Addressables::CatalogueOf("extra")->Find("extra")),
            (more.root / "remote" / "record/extra.dat").string());
  auto h = Addressables::DownloadDependenciesAsync("demo");
  RunUntilDone(h);
  EXPECT_EQ(h.Status(), AsyncOperationStatus::Succeeded);
  auto extra = Addressables::LoadAssetAsync<nlohmann::ordered_json>("extra");
  auto local = Addressables::LoadAssetAsync<std::string>("local2");
  RunUntilDone(extra);
  RunUntilDone(local);
  EXPECT_EQ(extra.Result()["more"], 1);
  EXPECT_EQ(local.Result(), "<x/>");

  // "cfg" is taken by the first catalogue. The whole addition is refused and the key keeps its
  // owner.
  CatalogueDir clash("addressables_clash", {{"cfg", "record", "{}"}});
  EXPECT_THROW(Addressables::AddCatalogue(clash.catalogueFile), CatalogueError);
  EXPECT_EQ(Addressables::CatalogueOf("cfg"), &Addressables::GetCatalogue());
}

/*
 * Drives the scene loader through whole loads, frame by frame, and checks which scenes open and
 * close, in what order, and what is logged. The fixture builds scene records from JSON, registers
 * scenes under their names and opens "Initial", whose setup creates the loader under test. A test
 * asks the loader for a record, then ticks the engine through Complete until the completion event
 * has fired once more. Scene events are collected as "+name" and "-name" in one list, so the order
 * of openings and closings can be compared together. The records must outlive the loader, which is
 * given raw pointers into them.
 */
#include "framework/scenes/SceneLoader.h"

#include "framework/servicelocator/GetService.h"

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"

using namespace ScenesLoaderSystem;
using engine::Engine;
using engine::SceneManager;

namespace {

// Scene sets of the tests: the loader lives in "Initial".
const char* kRecords = R"({
  "Initial": {"nameScene": "Initial", "useLoadingScreen": false},
  "Loading": {"nameScene": "Loading"},
  "A": {"nameScene": "A", "isPrincipal": true, "scenesData": ["B", "D"]},
  "B": {"nameScene": "B", "scenesData": ["C"]},
  "C": {"nameScene": "C"},
  "D": {"nameScene": "D", "scenesData": ["C"]},
  "Quiet": {"nameScene": "Quiet", "useLoadingScreen": false},
  "Locked": {"nameScene": "Locked", "isLockedScene": true},
  "Keep": {"nameScene": "Keep", "hasToKeepOpen": true},
  "Breaker": {"nameScene": "Breaker", "removeLockedScene": true},
  "Remover": {"nameScene": "Remover", "dontCloseOthersScenes": true, "scenesDataToRemove": ["Locked", "Keep", "C", "Initial"]},
  "Loop1": {"nameScene": "Loop1", "scenesData": ["Loop2"]},
  "Loop2": {"nameScene": "Loop2", "scenesData": ["Loop3"]},
  "Loop3": {"nameScene": "Loop3", "scenesData": ["Loop1"]},
  "OnTimer": {"nameScene": "OnTimer", "useLoadingScreen": false}
})";

class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    // Filled before "Initial" is loaded, because its setup takes raw pointers out of the library.
    lib = SceneDataLibrary::FromJson(nlohmann::ordered_json::parse(kRecords));
    for (const char* name : {"Loading", "A", "B", "C", "D", "Quiet", "Locked", "Keep", "Breaker", "Remover", "Loop1", "Loop2",
                             "Loop3", "OnTimer"})
      engine::SceneRegistry::Register(name, [](engine::Scene) {}, {.loadFrames = 2});
    // This setup runs when "Initial" is loaded, so loader stays null until then.
    engine::SceneRegistry::Register("Initial", [this](engine::Scene) {
      auto* go = engine::GameObject::Create("Loader");
      loader = go->AddConfiguredComponent<SceneLoaderInitializer>([this](SceneLoaderInitializer& l) {
        l._loadingSceneData = lib.Get("Loading").get();
        l._initialScreen = lib.Get("Initial").get();
      });
    });
    loadedEvent = [this](engine::Scene s, engine::LoadSceneMode) { events.push_back("+" + s.name()); };
    unloadedEvent = [this](engine::Scene s) { events.push_back("-" + s.name()); };
    SceneManager::sceneLoaded().Add(loadedEvent);
    SceneManager::sceneUnloaded().Add(unloadedEvent);
    SceneManager::LoadScene("Initial", engine::LoadSceneMode::Single);
    Engine::Tick();
    // A fatal failure in SetUp keeps the test body from running with a null loader.
    ASSERT_NE(loader, nullptr);
    // Added once "Initial" is open and followed by a clear, so a test starts with zero completions
    // and without the entry for "Initial".
    loader->OnAllSceneAreLoaded().Add([this] { ++completions; });
    events.clear();
  }
  void TearDown() override {
    // Both actions capture the fixture, so they leave the static events before it dies. They are
    // members so that the objects that were added can be handed to Remove.
    SceneManager::sceneLoaded().Remove(loadedEvent);
    SceneManager::sceneUnloaded().Remove(unloadedEvent);
    Engine::Reset();
  }
  // The pointer leads into lib, so it is good for as long as the fixture lives.
  SceneData* R(const char* name) { return &lib.Get(name)->GetSceneData(); }
  // Runs frames until the next completion.
  void Complete(int maxFrames = 200) {
    // The target is relative, for example 2 when one load has completed, so call this after the
    // request and before its completion. The frame limit keeps a stuck load from hanging the run.
    // A failed assertion leaves this helper but not the calling test.
    int target = completions + 1;
    for (int i = 0; i < maxFrames && completions < target; ++i) Engine::Tick();
    ASSERT_EQ(completions, target) << "the loader did not complete";
  }
  bool Loaded(const char* name) { return SceneManager::GetSceneByName(name).isLoaded(); }
  std::vector<std::string> Open() {
    std::vector<std::string> out;
    for (auto* d : loader->OpenScenes()) out.push_back(d->nameScene);
    return out;
  }

  SceneDataLibrary lib;
  SceneLoaderInitializer* loader = nullptr;
  std::vector<std::string> events;
  int completions = 0;
  engine::Action<engine::Scene, engine::LoadSceneMode> loadedEvent;
  engine::Action<engine::Scene> unloadedEvent;
};

}  // namespace

// A scene comes after those it depends on. A lists B and D, and both list C: C goes first on
// behalf of B, then B, then D without a second C, and A itself last.
TEST(SceneData, DependencyOrderIsDepthFirstAndEachOnce) {
  auto lib = SceneDataLibrary::FromJson(nlohmann::ordered_json::parse(kRecords));
  std::vector<std::string> names;
  for (auto* d : lib.Get("A")->GetSceneData().GetAllScenesToOpen()) names.push_back(d->nameScene);
  EXPECT_EQ(names, (std::vector<std::string>{"C", "B", "D", "A"}));
  // A cycle gets through FromJson and is found when the set is walked, whereas a reference to an
  // absent record, "Y" here, already fails in FromJson.
  EXPECT_THROW(lib.Get("Loop2")->GetSceneData().GetAllScenesToOpen(), SceneSetCycleError);
  EXPECT_THROW(SceneDataLibrary::FromJson(nlohmann::ordered_json::parse(R"({"X": {"nameScene": "X", "scenesData": ["Y"]}})")),
               std::runtime_error);
}

TEST_F(SceneLoaderTest, OpensASetInDependencyOrderBehindTheLoadingScene) {
  loader->LoadScene(R("A"), false);
  Complete();
  // The loading scene closes at the end of the completing frame.
  EXPECT_EQ(events, (std::vector<std::string>{"+Loading", "+C", "+B", "+D", "+A", "-Loading"}));
  // A is marked isPrincipal in its record and ends up as the active scene.
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
  // The extra frames show that nothing follows the completion: the loading scene stays closed and
  // the count stays at one.
  Engine::RunFrames(3);
  EXPECT_FALSE(Loaded("Loading"));
  EXPECT_EQ(Open(), (std::vector<std::string>{"Initial", "C", "B", "D", "A"}));
  EXPECT_TRUE(loader->IsThisSCeneDataOpen(R("D")));
  EXPECT_EQ(completions, 1);
}

TEST_F(SceneLoaderTest, ReloadingKeepsOrReopensAndNeverClosesTheLoadersScene) {
  loader->LoadScene(R("A"), false);
  Complete();
  events.clear();
  // With true, open scenes are kept. The whole set of A is open already, so just the loading scene
  // comes and goes.
  loader->LoadScene(R("A"), true);
  Complete();
  EXPECT_EQ(events, (std::vector<std::string>{"+Loading", "-Loading"}));  // nothing new opened
  Engine::RunFrames(3);
  events.clear();
  // With false, the set is closed in full before any of it opens again, in the order C, B, D, A
  // both times. "Initial" holds the loader and is left out.
  loader->LoadScene(R("A"), false);
  Complete();
  EXPECT_EQ(events, (std::vector<std::string>{"+Loading", "-C", "-B", "-D", "-A", "+C", "+B", "+D", "+A", "-Loading"}));
  EXPECT_TRUE(Loaded("Initial"));
  ServiceLocator::GetService<ISceneLoader*> lookup;
  // The service must still resolve to the same loader after the reload.
  EXPECT_EQ(lookup.GetConvertedService("sceneLoader"), static_cast<ISceneLoader*>(loader));
}

TEST_F(SceneLoaderTest, RemovalFlags) {
  for (const char* s : {"Locked", "Keep"}) {
    loader->LoadScene(R(s), true);
    Complete();
  }
  // An ordinary load with false spares both the locked and the keep-open scene.
  loader->LoadScene(R("C"), false);
  Complete();
  EXPECT_TRUE(Loaded("Locked"));
  EXPECT_TRUE(Loaded("Keep"));
  // removeLockedScene lifts the lock but not the keep-open flag: Locked and the plain C close,
  // Keep stays.
  loader->LoadScene(R("Breaker"), false);
  Complete();
  EXPECT_FALSE(Loaded("Locked"));
  EXPECT_TRUE(Loaded("Keep"));
  EXPECT_FALSE(Loaded("C"));

  loader->LoadScene(R("Locked"), true);
  Complete();
  loader->LoadScene(R("C"), true);
  Complete();
  engine::LogCapture log;
  // dontCloseOthersScenes overrides the false, so Breaker, which is not listed, stays open.
  // "Initial" is listed too but holds the loader, so it is kept and a warning is logged.
  loader->LoadScene(R("Remover"), false);  // listed removals close locked and keep-open scenes
  Complete();
  for (const char* s : {"Locked", "Keep", "C"}) EXPECT_FALSE(Loaded(s)) << s;
  EXPECT_TRUE(Loaded("Initial"));
  EXPECT_TRUE(log.Contains("holds the scene loader", engine::LogType::Warning));
  EXPECT_EQ(Open(), (std::vector<std::string>{"Initial", "Breaker", "Remover"}));
}

TEST_F(SceneLoaderTest, DependencyCycleIsRefused) {
  engine::LogCapture log;
  loader->LoadScene(R("Loop1"), false);
  // A fixed number of frames, since Complete would fail here: the set is refused before even the
  // loading scene opens, and no completion is fired.
  Engine::RunFrames(10);
  EXPECT_TRUE(log.Contains("Scene set dependency cycle: 'Loop1' -> 'Loop2' -> 'Loop3' -> 'Loop1'", engine::LogType::Error));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(loader->CurrentSceneData(), nullptr);
}

TEST_F(SceneLoaderTest, ReturnClosesOnlyALoadingSceneItOpened) {
  loader->LoadScene(R("A"), false);
  Complete();
  Engine::RunFrames(3);
  events.clear();
  // A uses the loading scene, the record returned to does not: the loading scene that
  // was opened for the return is closed all the same.
  loader->RemoveCurrentAndSetPrincipal(R("Quiet"));
  // The return closes A, the current record, and leaves its dependencies C, B and D open. Quiet is
  // not opened by it, as the list of open scenes shows.
  Complete();
  Engine::RunFrames(3);
  EXPECT_EQ(events, (std::vector<std::string>{"+Loading", "-A", "-Loading"}));
  EXPECT_FALSE(Loaded("Loading"));
  EXPECT_EQ(Open(), (std::vector<std::string>{"Initial", "C", "B", "D"}));

  // The other way round: no loading scene opened, none closed, no error.
  events.clear();
  loader->LoadScene(R("Quiet"), true);
  Complete();
  engine::LogCapture log;
  // A was closed above and is not reopened by being named here; Quiet, now the current record, is
  // what closes.
  loader->RemoveCurrentAndSetPrincipal(R("A"));
  Complete();
  Engine::RunFrames(3);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"+Quiet", "-Quiet"}));
}

TEST_F(SceneLoaderTest, DataLoadersFindTheLoaderAndLoadOnATimer) {
  auto* go = engine::GameObject::Create("Timer");
  auto* dataLoader = go->AddConfiguredComponent<SceneDataLoader>([&](SceneDataLoader& d) { d._sceneData = lib.Get("OnTimer").get(); });
  go->AddConfiguredComponent<LoadSceneOnStartTime>([&](LoadSceneOnStartTime& t) {
    t._duration = 2;
    t._sceneDataloader = dataLoader;
  });
  // 1.9 seconds stay short of the 2 second duration. Another 0.3 makes 2.2, which leaves frames
  // for the load itself to finish.
  Engine::RunFor(1.9);
  EXPECT_EQ(dataLoader->Loader(), static_cast<ISceneLoader*>(loader));
  EXPECT_FALSE(Loaded("OnTimer"));
  Engine::RunFor(0.3);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(Loaded("OnTimer"));
}

TEST_F(SceneLoaderTest, ButtonClickKeepsOpenScenesApartFromListedRemovals) {
  loader->LoadScene(R("A"), false);
  Complete();
  loader->LoadScene(R("Locked"), true);
  Complete();
  auto* go = engine::GameObject::Create("Menu");
  auto* dataLoader = go->AddConfiguredComponent<SceneDataLoader>([&](SceneDataLoader& d) { d._sceneData = lib.Get("Remover").get(); });
  auto* button = engine::GameObject::Create("Button")->AddComponent<engine::UI::Button>();
  auto* onClick = go->AddConfiguredComponent<OnClickOnButton>([&](OnClickOnButton& b) {
    b._button = button;
    b._sceneDataLoader = dataLoader;
  });
  Engine::Tick();  // the data loader finds the loader on its first frame
  EXPECT_TRUE(button->Press());
  Complete();
  // Keep and Initial are listed as well, but Keep was not open and Initial holds the loader, so
  // neither changes the result.
  EXPECT_EQ(Open(), (std::vector<std::string>{"Initial", "B", "D", "A", "Remover"}));  // C and Locked were listed
  engine::Object::DestroyImmediate(onClick);
  // The button outlives the component, so a handler left behind would be called on a destroyed
  // object at the next press.
  EXPECT_EQ(button->onClick.Count(), 0u);
}

// Runs without the fixture, so no loader exists and the look-up on the first frame fails. A later
// Load must report that instead of following a null pointer.
TEST(SceneDataLoaderAlone, LookupBeforeTheLoaderRegisteredFails) {
  Engine::Reset();
  engine::LogCapture log;
  auto lib = SceneDataLibrary::FromJson(nlohmann::ordered_json::parse(kRecords));
  auto* d = engine::GameObject::Create("Early")->AddConfiguredComponent<SceneDataLoader>(
      [&](SceneDataLoader& x) { x._sceneData = lib.Get("C").get(); });
  Engine::Tick();
  EXPECT_TRUE(log.Contains("There isn't a service with index sceneLoader"));
  EXPECT_EQ(d->Loader(), nullptr);
  d->Load(false);
  EXPECT_TRUE(log.Contains("no scene loader", engine::LogType::Error));
  // The component holds a raw pointer into lib, so the engine is reset while lib still exists.
  Engine::Reset();
}

TEST_F(SceneLoaderTest, LoaderDestroyedDuringARemovalStopsWithoutTouchingFreedMemory) {
  loader->LoadScene(R("C"), true);
  Complete();
  Engine::RunFrames(3);
  loader->LoadScene(R("Quiet"), false);  // the general removal closes C over the next frames
  ASSERT_FALSE(events.empty());
  // No frame has run since the request, so the removal is still under way. The count then stays at
  // 1, which is the completion of C.
  engine::Object::DestroyImmediate(loader->gameObject());
  loader = nullptr;
  Engine::RunFrames(10);
  EXPECT_EQ(completions, 1);
}

TEST_F(SceneLoaderTest, DestroyedLoaderOrDataLoaderIsNeverReached) {
  auto* go = engine::GameObject::Create("Timer");
  auto* dataLoader = go->AddConfiguredComponent<SceneDataLoader>([&](SceneDataLoader& d) { d._sceneData = lib.Get("OnTimer").get(); });
  // This data loader sits on a different object from the timer, so it can be destroyed while the
  // timer lives on.
  auto* other = engine::GameObject::Create("Other");
  auto* lateLoader = other->AddConfiguredComponent<SceneDataLoader>([&](SceneDataLoader& d) { d._sceneData = lib.Get("C").get(); });
  go->AddConfiguredComponent<LoadSceneOnStartTime>([&](LoadSceneOnStartTime& t) {
    t._duration = 1;
    t._sceneDataloader = lateLoader;
  });
  Engine::Tick();
  engine::Object::DestroyImmediate(other);  // the timer's data loader goes before the timer fires
  // 1.5 seconds go past the 1 second duration, so the timer is due, but with its data loader gone
  // it must start nothing.
  Engine::RunFor(1.5);
  EXPECT_EQ(completions, 0);

  engine::Object::DestroyImmediate(loader->gameObject());
  loader = nullptr;
  engine::LogCapture log;
  // This data loader had its first frame while the loader was alive, so what it found then is gone
  // now. It has to notice that and log an error.
  dataLoader->Load(true);
  EXPECT_TRUE(log.Contains("no scene loader", engine::LogType::Error));
  Engine::RunFrames(5);
  EXPECT_FALSE(Loaded("OnTimer"));
}

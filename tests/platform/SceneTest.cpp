/*
 * Drives scene loading, unloading and activation frame by frame and checks what is visible after
 * each step. The fixture registers three scenes whose builders create one root object, and it
 * records the load and unload notifications in order. Requests to SceneManager are queued and
 * carried out by Engine::Tick, so the cases alternate requests with ticks and look at scenes
 * through Scene handles and operations. Some cases register further builders to test reentry, life
 * cycle order and held loads.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

using namespace engine;

namespace {

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneRegistry::Register("Boot", [](Scene) { GameObject::Create("BootRoot"); });
    // Map takes four loading frames, which the progress and waiting checks below count on.
    SceneRegistry::Register("Map", [](Scene) { GameObject::Create("MapRoot"); }, SceneOptions{4});
    SceneRegistry::Register("Hud", [](Scene) { GameObject::Create("HudRoot"); });
    // The handlers hold a pointer to this fixture, so they must not be called once it is gone.
    SceneManager::sceneLoaded().Add([this](Scene s, LoadSceneMode) { events.push_back("loaded " + s.name()); });
    SceneManager::sceneUnloaded().Add([this](Scene s) { events.push_back("unloaded " + s.name()); });
  }
  std::vector<std::string> events;
};

}  // namespace

TEST_F(SceneTest, SingleLoadReplacesScenesAndBecomesActive) {
  SceneManager::LoadScene("Boot");
  EXPECT_EQ(GameObject::Find("BootRoot"), nullptr);  // takes effect at the end of the frame
  Engine::Tick();
  ASSERT_NE(GameObject::Find("BootRoot"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
  EXPECT_EQ(GameObject::Find("BootRoot")->scene().name(), "Boot");
  SceneManager::LoadScene("Hud");
  Engine::Tick();
  EXPECT_EQ(GameObject::Find("BootRoot"), nullptr);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  // The unload of the old scene is reported before the load of the new one, and the Untitled scene
  // present at the start is unloaded like any other.
  EXPECT_EQ(events, (std::vector<std::string>{"unloaded Untitled", "loaded Boot", "unloaded Boot", "loaded Hud"}));
}

TEST_F(SceneTest, AdditiveLoadKeepsActiveSceneAndUnloadRemovesObjects) {
  SceneManager::LoadScene("Boot");
  Engine::Tick();
  SceneManager::LoadScene("Hud", LoadSceneMode::Additive);
  Engine::Tick();
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
  // The handle is taken before the unload, so that the later check can see it turn invalid.
  Scene hud = SceneManager::GetSceneByName("Hud");
  ASSERT_TRUE(hud.isLoaded());
  EXPECT_EQ(hud.rootCount(), 1);
  auto op = SceneManager::UnloadSceneAsync("Hud");
  ASSERT_NE(op, nullptr);
  Engine::Tick();
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(hud.IsValid());
  EXPECT_EQ(GameObject::Find("HudRoot"), nullptr);
  // The last loaded scene cannot be unloaded.
  EXPECT_EQ(SceneManager::UnloadSceneAsync("Boot"), nullptr);
  EXPECT_TRUE(log.Contains("last loaded scene", LogType::Error));
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndHoldsActivation) {
  auto op = SceneManager::LoadSceneAsync("Map", LoadSceneMode::Additive);
  ASSERT_NE(op, nullptr);
  // Must be set before the frame in which loading ends, or the scene would be activated then.
  op->SetAllowSceneActivation(false);
  std::vector<float> progress;
  for (int i = 0; i < 6; ++i) {
    Engine::Tick();
    progress.push_back(op->progress());
  }
  // Loading fills the range up to 0.9 in equal steps: with four frames the first gives 0.9 / 4 =
  // 0.225 and the fourth 0.9, where the fifth and sixth stay while activation is held.
  EXPECT_FLOAT_EQ(progress[0], 0.225f);
  EXPECT_FLOAT_EQ(progress[3], 0.9f);
  EXPECT_FLOAT_EQ(progress[5], 0.9f);
  EXPECT_FALSE(op->isDone());
  // The builder runs at activation, not while loading, so a held scene has no objects yet.
  EXPECT_EQ(GameObject::Find("MapRoot"), nullptr);
  bool completed = false;
  // The operation already counts as done when its handlers run, which is why the flag copies
  // isDone() instead of being set to true.
  op->completed().Add([&](AsyncOperation* o) { completed = o->isDone(); });
  op->SetAllowSceneActivation(true);
  Engine::Tick();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(op->scene().name(), "Map");
  EXPECT_NE(GameObject::Find("MapRoot"), nullptr);
}

// A held load waits at exactly 0.9, whatever its number of loading frames, so callers
// can compare with 0.9f; the earlier frames climb towards it.
TEST_F(SceneTest, HeldLoadStopsAtExactlyNineTenths) {
  // The checks at 0.9f are exact, so a rounding error in the progress for one of these frame
  // counts would fail.
  for (int frames : {1, 2, 3, 5, 6, 7, 9, 10, 30}) {
    SCOPED_TRACE(frames);
    // Registering the name again replaces its options, so this turn's load uses the new frame
    // count.
    SceneRegistry::Register("Slow", [](Scene) {}, SceneOptions{frames});
    auto op = SceneManager::LoadSceneAsync("Slow", LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    op->SetAllowSceneActivation(false);
    float last = 0.0f;
    // Covers the frames before the last loading frame, two of them for a count of 3; for a count
    // of 1 the body does not run.
    for (int i = 1; i < frames; ++i) {
      Engine::Tick();
      EXPECT_GT(op->progress(), last);
      EXPECT_LT(op->progress(), 0.9f);
      last = op->progress();
    }
    // The first of these ticks is the last loading frame and reaches 0.9; the other two show that
    // the value stays there.
    for (int i = 0; i < 3; ++i) {
      Engine::Tick();
      EXPECT_EQ(op->progress(), 0.9f);
    }
    EXPECT_FALSE(op->isDone());
    op->SetAllowSceneActivation(true);
    Engine::Tick();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
  }
}

TEST_F(SceneTest, AwaitingALoadResumesWhenDone) {
  // The lambda is called at once and its closure dies with this statement while the coroutine goes
  // on, so it must not capture anything.
  auto loader = []() -> Task<std::string> {
    auto op = SceneManager::LoadSceneAsync("Map");
    co_await *op;
    co_return SceneManager::GetActiveScene().name();
  }();
  // Map needs four frames, so five leave one to spare.
  Engine::RunFrames(5);
  ASSERT_TRUE(loader.IsDone());
  EXPECT_EQ(loader.Result(), "Map");
}

TEST_F(SceneTest, UnknownSceneIsAnErrorNotACrash) {
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  SceneManager::LoadScene("Nowhere");
  Engine::Tick();
  // One error for each of the two requests; the failed single load also leaves the current scene
  // in place.
  EXPECT_EQ(log.Count(LogType::Error), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
}

TEST_F(SceneTest, SceneHandlesStaySafeAfterUnload) {
  SceneManager::LoadScene("Boot");
  Engine::Tick();
  Scene boot = SceneManager::GetActiveScene();
  SceneManager::LoadScene("Hud");
  Engine::Tick();
  EXPECT_FALSE(boot.IsValid());
  EXPECT_FALSE(boot.isLoaded());
  EXPECT_TRUE(boot.GetRootGameObjects().empty());
  // The handle still knows the name although the scene behind it is gone.
  EXPECT_EQ(boot.name(), "Boot");
}

TEST_F(SceneTest, MoveObjectAndActiveScene) {
  SceneManager::LoadScene("Boot");
  Engine::Tick();
  SceneManager::LoadScene("Hud", LoadSceneMode::Additive);
  Engine::Tick();
  Scene hud = SceneManager::GetSceneByName("Hud");
  auto* go = GameObject::Find("BootRoot");
  SceneManager::MoveGameObjectToScene(go, hud);
  EXPECT_EQ(go->scene(), hud);
  // Hud now holds its own HudRoot and the moved BootRoot.
  EXPECT_EQ(hud.rootCount(), 2);
  EXPECT_TRUE(SceneManager::SetActiveScene(hud));
  // New objects go into the active scene, which is now Hud.
  EXPECT_EQ(GameObject::Create("New")->scene(), hud);
  // The scene for objects kept across loads cannot be made active.
  EXPECT_FALSE(SceneManager::SetActiveScene(SceneManager::DontDestroyOnLoadScene()));
}

TEST_F(SceneTest, RootListStaysInOrderThroughManyDestructions) {
  Scene active = SceneManager::GetActiveScene();
  std::vector<GameObject*> made;
  for (int i = 0; i < 300; ++i) made.push_back(GameObject::Create("N" + std::to_string(i)));
  // Destroys the even indices, so only odd ones of made may be used from here on.
  for (int i = 0; i < 300; i += 2) Object::DestroyImmediate(made[static_cast<std::size_t>(i)]);
  EXPECT_EQ(active.rootCount(), 150);
  auto roots = active.GetRootGameObjects();
  ASSERT_EQ(roots.size(), 150u);
  // The survivors keep their order: roots[0] is N1, roots[1] is N3 and roots[149] is N299.
  for (std::size_t i = 0; i < roots.size(); ++i) EXPECT_EQ(roots[i]->name(), "N" + std::to_string(2 * i + 1));
  // A frame passes so that any cleanup put off by the destructions would show up in the counts.
  Engine::Tick();
  EXPECT_EQ(active.GetRootGameObjects().size(), 150u);
  EXPECT_EQ(GameObject::Find("N299"), made[299]);
  // An object with a parent is no longer a root, so the count drops by one; clearing the parent
  // puts it at the end of the list.
  made[299]->transform()->SetParent(made[1]->transform());
  EXPECT_EQ(active.rootCount(), 149);
  made[299]->transform()->SetParent(nullptr);
  EXPECT_EQ(active.GetRootGameObjects().back(), made[299]);
}

TEST_F(SceneTest, BuilderThatLoadsAgainAndThrowingHandlersDoNotStallTheFrame) {
  int builds = 0;
  // The builder asks for its own scene again while it is being built; that request waits for the
  // next frame, so three frames give three builds.
  SceneRegistry::Register("Loop", [&](Scene) {
    ++builds;
    SceneManager::LoadScene("Loop", LoadSceneMode::Additive);
  });
  // Throws on each load; the error is logged, and the builds in later frames show that the queue
  // goes on.
  SceneManager::sceneLoaded().Add([](Scene, LoadSceneMode) { throw std::runtime_error("listener broke"); });
  SceneManager::LoadScene("Loop", LoadSceneMode::Additive);
  Engine::RunFrames(3);
  EXPECT_EQ(builds, 3);  // one per frame, never a loop within one
  EXPECT_TRUE(log.Contains("listener broke", LogType::Exception));
}

// A scene is built whole before its life cycle runs: every Awake sees every object of the
// scene, Awake and OnEnable run per component in the order they were added, objects the
// handlers create join the scene, and Start waits for the first update.
TEST_F(SceneTest, SceneIsBuiltWholeBeforeAnyAwake) {
  // A local struct cannot use the automatic variables of its function, so Probe reaches the list
  // through a static pointer.
  static std::vector<std::string>* calls = nullptr;
  std::vector<std::string> seen;
  calls = &seen;
  struct Probe : MonoBehaviour {
    void Awake() override {
      // Passing true counts inactive objects as well, so Sleeper is included and the number is 3.
      calls->push_back(name() + ".Awake sees " + std::to_string(FindObjectsOfType<Probe>(true).size()));
      // The new object has no Probe, so the count Second sees stays at 3.
      if (name() == "First") GameObject::Create("MadeInAwake");
    }
    void OnEnable() override { calls->push_back(name() + ".OnEnable"); }
    void Start() override { calls->push_back(name() + ".Start"); }
  };
  SceneRegistry::Register("Authored", [](Scene) {
    GameObject::Create("First")->AddComponent<Probe>();
    auto* second = GameObject::Create("Second");
    second->AddComponent<Probe>();
    auto* sleeper = GameObject::Create("Sleeper");
    sleeper->AddComponent<Probe>();
    sleeper->SetActive(false);  // waits until activated
  });
  SceneManager::LoadScene("Authored");
  Engine::Tick();
  EXPECT_EQ(seen, (std::vector<std::string>{"First.Awake sees 3", "First.OnEnable", "Second.Awake sees 3",
                                            "Second.OnEnable"}));
  GameObject* made = GameObject::Find("MadeInAwake");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->scene().name(), "Authored");
  // Emptied so that the next comparison holds the calls of the second frame alone.
  seen.clear();
  Engine::Tick();
  EXPECT_EQ(seen, (std::vector<std::string>{"First.Start", "Second.Start"}));
  // The list dies with this function, so the static pointer must not keep its address.
  calls = nullptr;
}

// Unloads asked for in one frame count together: whichever order, one scene stays.
TEST_F(SceneTest, TwoUnloadsInOneFrameLeaveOneSceneLoaded) {
  SceneManager::LoadScene("Boot");
  Engine::Tick();
  SceneManager::LoadScene("Hud", LoadSceneMode::Additive);
  Engine::Tick();
  ASSERT_EQ(SceneManager::sceneCount(), 2);
  auto first = SceneManager::UnloadSceneAsync("Boot");
  auto again = SceneManager::UnloadSceneAsync("Boot");  // the same request, not a second scene
  auto second = SceneManager::UnloadSceneAsync("Hud");
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(again, first);
  // Boot is already due to go, which leaves 2 - 1 = 1 scene, so Hud counts as the last one and is
  // refused although both are still loaded.
  EXPECT_EQ(second, nullptr);
  EXPECT_TRUE(log.Contains("Unloading the last loaded scene Hud, is not supported.", LogType::Error));
  Engine::Tick();
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_TRUE(SceneManager::GetSceneByName("Hud").isLoaded());
  // Boot was the active scene; when it goes, the remaining scene takes over.
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Hud");
}

// An abandoned load (a held one that nobody will activate) leaves the queue, so the loads
// behind it go on; its operation ends without a scene.
TEST_F(SceneTest, AbandonedHeldLoadUnblocksTheQueue) {
  auto held = SceneManager::LoadSceneAsync("Map", LoadSceneMode::Additive);
  held->SetAllowSceneActivation(false);
  // More than the four frames Map needs, so the load has reached its holding point.
  Engine::RunFrames(6);
  ASSERT_FLOAT_EQ(held->progress(), 0.9f);
  auto next = SceneManager::LoadSceneAsync("Hud", LoadSceneMode::Additive);
  Engine::RunFrames(6);
  ASSERT_FALSE(next->isDone()) << "a held load keeps the ones behind it waiting";
  EXPECT_TRUE(SceneManager::AbandonLoad(held));
  // Abandoning ends the operation at once, without a tick, and a second attempt on it is refused.
  EXPECT_TRUE(held->isDone());
  EXPECT_FALSE(held->scene().IsValid());
  EXPECT_FALSE(SceneManager::AbandonLoad(held));
  Engine::RunFrames(6);
  EXPECT_TRUE(next->isDone());
  EXPECT_TRUE(SceneManager::GetSceneByName("Hud").isLoaded());
  EXPECT_FALSE(SceneManager::GetSceneByName("Map").IsValid());
  EXPECT_FALSE(SceneManager::AbandonLoad(next));  // already ran
}

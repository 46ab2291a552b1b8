/*
 * Covers the life of game objects and their components: which messages arrive and when, what
 * destruction does to handles, how objects are found, and which ones outlive a scene load. Most
 * tests attach a Recorder, which writes each message it gets into the fixture's list, then tick
 * the engine and compare that list. The list is cleared between steps, so each comparison shows
 * only what the last step caused. Refused calls are checked through the log captured by the base
 * fixture.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

using namespace engine;

namespace {

// Points at the running test's list and is null between tests, when Recorder drops its messages.
std::vector<std::string>* g_calls = nullptr;

// Records every life-cycle message it receives as "<object>.<message>".
class Recorder : public MonoBehaviour {
 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) {
    if (g_calls) g_calls->push_back(name() + "." + what);
  }
};

class Plain : public MonoBehaviour {};

class ObjectTest : public EngineTest {
 protected:
  // The engine is reset before the list is connected, so nothing left from earlier can write into
  // it.
  void SetUp() override {
    EngineTest::SetUp();
    g_calls = &calls;
  }
  // The reset comes first, while the list is still connected, so a message sent during it has a
  // live list to go to. The pointer is then cleared before the fixture and its list are destroyed.
  void TearDown() override {
    EngineTest::TearDown();
    g_calls = nullptr;
  }
  std::vector<std::string> calls;
};

}  // namespace

TEST_F(ObjectTest, LifeCycleRunsInFrameOrder) {
  auto* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  // Awake and OnEnable run inside AddComponent itself; Start waits for the next frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
  calls.clear();
  Engine::Tick(0.02);  // exactly one fixed step
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
  calls.clear();
  Object::Destroy(go);
  EXPECT_TRUE(calls.empty());
  Engine::Tick(0.01);
  // Destroy only marks the object: it still gets the Update and LateUpdate of the next frame and
  // is taken down after them. FixedUpdate is missing because 0.01 is half a fixed step.
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(ObjectTest, InactiveObjectDefersAwakeUntilActivated) {
  auto* go = GameObject::Create("B");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  EXPECT_TRUE(calls.empty());
  go->SetActive(true);
  // Activation delivers the messages that AddComponent held back, before SetActive returns.
  EXPECT_EQ(calls, (std::vector<std::string>{"B.Awake", "B.OnEnable"}));
}

TEST_F(ObjectTest, DisabledBehaviourGetsNoUpdatesAndStartWaits) {
  auto* go = GameObject::Create("C");
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);
  calls.clear();
  Engine::Tick(0.01);
  EXPECT_TRUE(calls.empty());
  r->SetEnabled(true);
  Engine::Tick(0.01);
  // Awake had already run when the component was added, so only OnEnable and the delayed Start
  // come now. The two ticks of 0.01 add up to one fixed step, which is why FixedUpdate falls in
  // this frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"C.OnEnable", "C.Start", "C.FixedUpdate", "C.Update", "C.LateUpdate"}));
}

TEST_F(ObjectTest, DeactivatingParentDisablesChildren) {
  auto* parent = GameObject::Create("P");
  auto* child = GameObject::Create("K", parent->transform());
  child->AddComponent<Recorder>();
  calls.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag is untouched; only its effective state follows the parent.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(calls, (std::vector<std::string>{"K.OnDisable"}));
}

TEST_F(ObjectTest, RefTestsEmptyAfterDestruction) {
  auto* go = GameObject::Create("R");
  Ref<Plain> comp = go->AddComponent<Plain>();
  Ref<GameObject> obj = go;
  Object::Destroy(go);
  EXPECT_TRUE(comp);  // deferred destruction: still alive in this frame
  Engine::Tick();
  EXPECT_FALSE(comp);
  EXPECT_FALSE(obj);
  EXPECT_TRUE(comp == nullptr);
  // Using a dead handle throws instead of reaching into the destroyed component.
  EXPECT_THROW(comp->enabled(), MissingReferenceException);

  auto* go2 = GameObject::Create("R2");
  Ref<Plain> c2 = go2->AddComponent<Plain>();
  Object::DestroyImmediate(c2.Get());
  // No tick is needed here: the handle is empty as soon as the call returns, and the object that
  // held the component stays.
  EXPECT_FALSE(c2);
  EXPECT_EQ(go2->GetComponent<Plain>(), nullptr);
}

// A component whose memory is handed out again at once, as an optimised allocator does.
class Reused : public MonoBehaviour {
 public:
  // Gives out the fixed slot while it is free and large enough, and otherwise falls back to the
  // heap. Only one object can hold the slot at a time.
  static void* operator new(std::size_t n) {
    if (!taken && n <= sizeof(slot)) {
      taken = true;
      return slot;
    }
    return ::operator new(n);
  }
  // The address tells where the memory came from: the slot is only marked free, while heap memory
  // goes back to the heap.
  static void operator delete(void* p) {
    if (p == slot)
      taken = false;
    else
      ::operator delete(p);
  }

 private:
  // Raw bytes need the strictest alignment so that a component can be built in them.
  alignas(std::max_align_t) static inline std::byte slot[512];
  static inline bool taken = false;
};

TEST_F(ObjectTest, HandlesCompareByIdentityNotAddress) {
  Ref<Reused> first = GameObject::Create("First")->AddComponent<Reused>();
  Ref<Reused> same = first;
  Object::DestroyImmediate(first->gameObject());
  Engine::Tick();  // the memory is released
  Ref<Reused> second = GameObject::Create("Second")->AddComponent<Reused>();
  // Raw still gives the address a dead handle was made with. If the two addresses differed, the
  // comparisons below would prove nothing, so the test stops here.
  ASSERT_EQ(static_cast<void*>(second.Get()), static_cast<void*>(first.Raw())) << "the fixture reuses the memory";
  EXPECT_FALSE(first == second);
  EXPECT_FALSE(second == first);
  EXPECT_TRUE(first == same);  // a dead handle still equals its own copies
  EXPECT_TRUE(second == Ref<Behaviour>(second.Get()));  // through a base-class handle too
  // The address is the same and the handle type is a base class, yet the dead handle must not
  // match the new object.
  EXPECT_FALSE(first == Ref<Component>(second.Get()));
  EXPECT_TRUE(Ref<Reused>() == Ref<Reused>(nullptr));
}

TEST_F(ObjectTest, DestroyingParentDestroysChildren) {
  auto* parent = GameObject::Create("P");
  auto* child = GameObject::Create("Child", parent->transform());
  Ref<Recorder> r = child->AddComponent<Recorder>();
  Ref<GameObject> childRef = child;
  Object::DestroyImmediate(parent);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(r);
  // The child goes through the full message path as well, within the same call and without a tick.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Child.OnDestroy"), calls.end());
}

TEST_F(ObjectTest, FindObjectOfTypeSkipsInactiveObjects) {
  auto* off = GameObject::Create("Off");
  off->AddComponent<Plain>();
  off->SetActive(false);
  EXPECT_EQ(Object::FindObjectOfType<Plain>(), nullptr);
  EXPECT_NE(Object::FindObjectOfType<Plain>(true), nullptr);
  auto* on = GameObject::Create("On");
  auto* p = on->AddComponent<Plain>();
  EXPECT_EQ(Object::FindObjectOfType<Plain>(), p);
  // With inactive objects included, both the one on Off and the one on On are counted.
  EXPECT_EQ(Object::FindObjectsOfType<Plain>(true).size(), 2u);
}

TEST_F(ObjectTest, FindByNameAndPath) {
  auto* root = GameObject::Create("Root");
  auto* mid = GameObject::Create("Mid", root->transform());
  auto* leaf = GameObject::Create("Leaf", mid->transform());
  EXPECT_EQ(GameObject::Find("Leaf"), leaf);
  EXPECT_EQ(GameObject::Find("Root/Mid/Leaf"), leaf);
  // A path has to start at a root object, so a partial one finds nothing even though Leaf exists.
  EXPECT_EQ(GameObject::Find("Mid/Leaf"), nullptr);
  mid->SetActive(false);
  // Leaf itself is still switched on, but its inactive parent hides it from the search.
  EXPECT_EQ(GameObject::Find("Leaf"), nullptr);
}

TEST_F(ObjectTest, KeptObjectsSurviveSingleLoad) {
  SceneRegistry::Register("Empty", [](Scene) {});
  auto* kept = GameObject::Create("Kept");
  Object::DontDestroyOnLoad(kept);
  Ref<GameObject> lost = GameObject::Create("Lost");
  SceneManager::LoadScene("Empty");
  Engine::Tick();
  EXPECT_TRUE(Ref<GameObject>(kept));
  // Keeping an object moves it to a scene of its own, which a single load leaves alone.
  EXPECT_EQ(kept->scene().name(), "DontDestroyOnLoad");
  EXPECT_FALSE(lost);
  EXPECT_EQ(GameObject::Find("Kept"), kept);
}

// Only a root is kept across loads: asked for a child, the engine refuses with a warning
// rather than moving the child's whole hierarchy.
TEST_F(ObjectTest, KeepingAChildAcrossLoadsIsRefused) {
  SceneRegistry::Register("Empty", [](Scene) {});
  auto* root = GameObject::Create("Root");
  auto* child = GameObject::Create("Child", root->transform());
  Ref<GameObject> rootRef = root;
  Object::DontDestroyOnLoad(child->AddComponent<Plain>());
  EXPECT_TRUE(log.Contains("DontDestroyOnLoad only works for root game objects", LogType::Warning));
  EXPECT_EQ(root->scene().name(), "Untitled");
  Object::DontDestroyOnLoad(child);
  // Passing the object is refused just like passing its component, which makes two warnings in
  // all.
  EXPECT_EQ(log.Count(LogType::Warning), 2);
  SceneManager::LoadScene("Empty");
  Engine::Tick();
  // The refused call left the root in the old scene, so it goes away with that scene.
  EXPECT_FALSE(rootRef);
}

TEST_F(ObjectTest, HandlerErrorsAreLoggedAndFrameGoesOn) {
  struct Bad : MonoBehaviour {
    void Update() override { throw std::runtime_error("update failed"); }
  };
  GameObject::Create("X")->AddComponent<Bad>();
  GameObject::Create("Y")->AddComponent<Recorder>();
  calls.clear();
  Engine::Tick(0.01);
  EXPECT_TRUE(log.Contains("update failed", LogType::Exception));
  // Y still gets its LateUpdate in the very frame in which X threw.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Y.LateUpdate"), calls.end());
}

TEST_F(ObjectTest, SelfDestroyInUpdateIsSafe) {
  struct Suicide : MonoBehaviour {
    void Update() override {
      DestroyImmediate(gameObject());
      // Still safe within the frame: memory is released at its end.
      (void)name();
    }
  };
  // With three of them, some objects vanish while others still wait for their Update in the same
  // frame.
  for (int i = 0; i < 3; ++i) GameObject::Create("S")->AddComponent<Suicide>();
  Engine::Tick();
  EXPECT_EQ(Object::FindObjectsOfType<Suicide>().size(), 0u);
}

TEST_F(ObjectTest, LayerOutOfRangeIsRefused) {
  auto* go = GameObject::Create("L");
  go->SetLayer(31);
  go->SetLayer(32);
  // The refused value leaves the last valid layer in place; it is not wrapped or clamped.
  EXPECT_EQ(go->layer(), 31);
  EXPECT_TRUE(log.Contains("[0...31]", LogType::Error));
}

TEST_F(ObjectTest, TransformHierarchyKeepsWorldPose) {
  auto* a = GameObject::Create("A");
  auto* b = GameObject::Create("B");
  a->transform()->SetPosition({10, 0, 0});
  a->transform()->SetRotation(Euler({0, 90, 0}));
  b->transform()->SetPosition({10, 0, 5});
  // The world position has to survive the new parent. Under a, which is turned by 90 degrees, the
  // offset (0, 0, 5) becomes the local position (-5, 0, 0).
  b->transform()->SetParent(a->transform());
  glm::vec3 p = b->transform()->position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.z, 5, 1e-4);
  // forward of a 90 degree yaw is +x
  glm::vec3 f = a->transform()->forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_NEAR(f.z, 0, 1e-5);
  // cycles are refused
  a->transform()->SetParent(b->transform());
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_TRUE(log.Contains("child of itself", LogType::Error));
}

/*
 * Covers three forms of a single shared instance: a component that is found or created on demand,
 * a plain object built on first read, and a component that hosts coroutines. The component tests
 * look at which instance wins, when a duplicate's object goes, and whether the winner outlives
 * scene loads. They tick the engine wherever destruction or loading is deferred. The plain form is
 * read from several threads at once instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/singleton/CoroutinesRunner.h"
#include "framework/singleton/MonoSingleton.h"
#include "framework/singleton/Singleton.h"
#include "platform/Scene.h"

using namespace engine;

namespace Ombrel {
// It lives in a namespace on purpose of the name check: the object made on demand is called
// "AudioManager", without the qualifier.
class AudioManager : public ::Singleton::MonoSingleton<AudioManager> {
 public:
  int awakes = 0;

 protected:
  void Awake() override {
    // The override replaces the base Awake, so the singleton's own step runs only through this
    // call.
    MonoSingleton::Awake();
    ++awakes;
  }
};
}  // namespace Ombrel

namespace {

// Atomic because the constructor may run on whichever racing thread gets there first.
std::atomic<int> g_constructed{0};
class Lazy : public ::Singleton::Singleton<Lazy> {
 public:
  Lazy() { ++g_constructed; }
};

}  // namespace

using SingletonTest = FrameworkTest;
using Ombrel::AudioManager;

TEST_F(SingletonTest, FirstInstanceWinsAndDuplicateDestroysItsObject) {
  auto* first = GameObject::Create("A")->AddComponent<AudioManager>();
  auto* dupObject = GameObject::Create("B");
  dupObject->AddComponent<AudioManager>();
  // The Ref can be asked after the object's death, when the raw pointer must no longer be used.
  Ref<GameObject> dup = dupObject;
  EXPECT_EQ(AudioManager::Instance(), first);
  EXPECT_TRUE(dup);  // removed at the end of the frame
  Engine::Tick();
  EXPECT_FALSE(dup);
  EXPECT_EQ(AudioManager::Instance(), first);
  EXPECT_EQ(first->gameObject()->scene().name(), "DontDestroyOnLoad");
}

TEST_F(SingletonTest, InstanceCreatesANamedObjectThatSurvivesLoads) {
  SceneRegistry::Register("Next", [](Scene) {});
  AudioManager* created = AudioManager::Instance();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->gameObject()->name(), "AudioManager");
  EXPECT_EQ(created->gameObject()->GetComponents<AudioManager>().size(), 1u);
  // Together with the size of 1 above, this shows that creation on demand neither adds the
  // component twice nor wakes it twice.
  EXPECT_EQ(created->awakes, 1);
  SceneManager::LoadScene("Next");
  Engine::Tick();
  EXPECT_EQ(AudioManager::Instance(), created);
  EXPECT_EQ(GameObject::Find("AudioManager"), created->gameObject());
}

TEST_F(SingletonTest, DestroyedInstanceIsReplaced) {
  AudioManager* first = AudioManager::Instance();
  Object::DestroyImmediate(first->gameObject());
  AudioManager* second = AudioManager::Instance();
  ASSERT_NE(second, nullptr);
  // Liveness is checked, not a difference in address, because a new object may reuse the memory of
  // the old one.
  EXPECT_TRUE(second->IsAlive());
  EXPECT_EQ(second->gameObject()->name(), "AudioManager");
}

// A scene whose first object asks for the audio manager in its Awake, before the
// authored one further down the scene has run its own: the search must find that one.
TEST_F(SingletonTest, FoundInstanceIsUsedWhenNoneStored) {
  struct Caller : MonoBehaviour {
    AudioManager* seen = nullptr;
    void Awake() override { seen = AudioManager::Instance(); }
  };
  SceneRegistry::Register("Authored", [](Scene) {
    GameObject::Create("Caller")->AddComponent<Caller>();
    GameObject::Create("Authored audio")->AddComponent<AudioManager>();
  });
  SceneManager::LoadScene("Authored");
  Engine::Tick();
  auto* caller = Object::FindObjectOfType<Caller>();
  ASSERT_NE(caller, nullptr);
  GameObject* authored = GameObject::Find("Authored audio");
  ASSERT_NE(authored, nullptr);
  EXPECT_EQ(caller->seen, authored->GetComponent<AudioManager>());
  EXPECT_EQ(GameObject::Find("AudioManager"), nullptr) << "no default instance may be made";
  // One more frame gives any deferred duplicate removal time to act. The authored manager must
  // survive it, and being found early must not make its Awake run a second time.
  Engine::Tick();
  EXPECT_EQ(AudioManager::Instance(), authored->GetComponent<AudioManager>());
  EXPECT_EQ(AudioManager::Instance()->awakes, 1);
  EXPECT_EQ(Object::FindObjectsOfType<AudioManager>().size(), 1u);
}

TEST_F(SingletonTest, LazySingletonIsBuiltOnceEvenWhenReadsRace) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread writes its own slot without a lock. The slots
  // are read only after every join.
  std::vector<Lazy*> seen(8);
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[static_cast<std::size_t>(i)] = &Lazy::Instance(); });
  for (auto& t : threads) t.join();
  for (Lazy* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_EQ(g_constructed.load(), 1);
}

TEST_F(SingletonTest, CoroutinesRunnerReplacesNamedObjectWithoutComponent) {
  // An object with the right name but no component cannot host routines, so finding it by name is
  // not enough.
  auto* impostor = GameObject::Create("[CoroutinesRunner]");
  Ref<GameObject> impostorRef = impostor;
  CoroutinesRunner* runner = CoroutinesRunner::Instance();
  ASSERT_NE(runner, nullptr);
  EXPECT_FALSE(impostorRef);  // destroyed at once
  EXPECT_EQ(runner->gameObject()->name(), "[CoroutinesRunner]");
  EXPECT_EQ(runner->gameObject()->scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(CoroutinesRunner::Instance(), runner);
  // A second host removes its own object at once.
  auto* other = GameObject::Create("Other");
  Ref<GameObject> otherRef = other;
  other->AddComponent<CoroutinesRunner>();
  EXPECT_FALSE(otherRef);
  EXPECT_EQ(CoroutinesRunner::Instance(), runner);
}

TEST_F(SingletonTest, CoroutinesRunnerHostsRoutines) {
  int frames = 0;
  CoroutinesRunner* runner = CoroutinesRunner::Instance();
  // The lambda captures nothing and takes the pointer as a parameter. Parameters are copied into
  // the coroutine frame, whereas captures would die with the temporary lambda at the end of this
  // statement.
  auto routine = runner->StartCoroutine([](int* n) -> Task<> {
    for (int i = 0; i < 3; ++i) {
      co_await NextFrame();
      ++*n;
    }
  }(&frames));
  // Two frames more than the loop needs, so the count of 3 also shows that the routine stopped by
  // itself.
  Engine::RunFrames(5);
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(routine.IsDone());
}

/*
 * Tests a pool that loads a template asynchronously, keeps copies of it ready, and hands them out
 * through tasks. Objects go back through their own recyclable component, and a request made before
 * loading has ended simply waits. The tests follow three numbers: the free objects, those in use,
 * and a growth threshold. A component wrapping the pool is covered too, with its release tied to
 * its destruction.
 */
#include "framework/assets/AdressableObjectPool.h"

#include "CatalogueFixture.h"

#include "platform/Debug.h"

using namespace AdressableHandling;
using engine::GameObject;
using pool_test::Item;

namespace {
struct AsyncPoolTest : fa_test::CatalogueTest {
  // Waits for one object. If the pool's initialisation failed, Result() throws here.
  GameObject* Get(AdressableObjectPool& pool) {
    auto t = pool.GetAsyncSceneObject();
    RunUntil([&] { return t.IsDone(); });
    return t.Result();
  }
};
}  // namespace

TEST_F(AsyncPoolTest, FillsItselfOnceTheTemplateIsLoaded) {
  // The threshold is 100 and the initial stock 10. Construction only starts the loading, so the
  // pool is still empty on the next lines.
  AdressableObjectPool pool(std::string("Item"), 100, 10);
  EXPECT_FALSE(pool.IsInitialized());
  EXPECT_EQ(pool.GetPoolSize(), 0);
  auto early = pool.GetAsyncSceneObject();  // waits for the initialisation
  RunUntil([&] { return early.IsDone(); });
  ASSERT_TRUE(early.IsCompletedSuccessfully());
  EXPECT_TRUE(pool.IsInitialized());
  // Ten copies were made and one went to the early request. The pool size counts only the free
  // ones, which leaves 9 and 1 in use.
  EXPECT_EQ(pool.GetPoolSize(), 9);
  EXPECT_EQ(pool.InUseCount(), 1);
  EXPECT_EQ(early.Result()->GetComponent<Item>()->revived, 1);
  // The synchronous call is refused even now that the pool is filled; objects of this pool are
  // obtained through the task.
  EXPECT_THROW(pool.GetSceneObject(), std::logic_error);
}

TEST_F(AsyncPoolTest, ThresholdDoublesAndZeroStaysZero) {
  struct Case { int threshold; int requests; int finalThreshold; int logs; };
  // With threshold 2, the third request finds both places used, doubles the limit to 4 and logs
  // once. With 0, doubling gives 0 again, so each of the two requests logs, yet both still get an
  // object. The threshold is therefore no hard cap.
  for (const Case& c : {Case{2, 3, 4, 1}, Case{0, 2, 0, 2}}) {
    AdressableObjectPool pool(std::string("Item"), c.threshold, 0);
    engine::LogCapture log;
    std::set<GameObject*> handed;
    for (int i = 0; i < c.requests; ++i) handed.insert(Get(pool));
    EXPECT_EQ(static_cast<int>(handed.size()), c.requests);
    EXPECT_EQ(pool.MaxInstanciedObjects(), c.finalThreshold);
    EXPECT_EQ(log.Count(engine::LogType::Log), c.logs);
    EXPECT_TRUE(c.logs == 0 || log.Contains("Object Pool size increased to: " + std::to_string(c.finalThreshold)));
  }
}

TEST_F(AsyncPoolTest, RecycledObjectComesBackAndDoubleReturnIsIgnored) {
  AdressableObjectPool pool(std::string("Item"), 10, 0);
  GameObject* a = Get(pool);
  Item* item = a->GetComponent<Item>();
  item->Recycle();
  engine::LogCapture log;
  // The object is already back. Storing it twice would let two callers receive the same one, so
  // the second return only warns.
  item->Recycle();
  EXPECT_TRUE(log.Contains("not in use", engine::LogType::Warning));
  EXPECT_EQ(pool.GetPoolSize(), 1);
  EXPECT_EQ(Get(pool), a);
  EXPECT_EQ(item->revived, 2);
  // "a" is out again and nothing else is free, so the pool has to make a new copy.
  EXPECT_NE(Get(pool), a);
}

TEST_F(AsyncPoolTest, ReleasingEverythingEmptiesThePoolAndTheTemplateHandle) {
  AdressableObjectPool pool(std::string("Item"), 10, 3);
  GameObject* a = Get(pool);
  engine::Ref<GameObject> ref(a);
  ASSERT_TRUE(pool.TemplateHandle().IsValid());
  // Despite its name, this does not put the objects back in stock: the free ones and the one in
  // use are all destroyed, and the template handle is released.
  pool.RecycleAllObjecstInUse();
  engine::Engine::Tick();
  EXPECT_EQ(pool.GetPoolSize(), 0);
  EXPECT_EQ(pool.InUseCount(), 0);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(pool.TemplateHandle().IsValid());
  EXPECT_EQ(engine::Addressables::LiveOperationCount(), 0);
  GameObject* again = Get(pool);  // copies the template copy again
  EXPECT_NE(again, nullptr);
}

TEST_F(AsyncPoolTest, BadKeysAndTemplatesFailEveryRequest) {
  struct Case { const char* name; std::any key; const char* reason; };
  const Case cases[] = {
      {"number", std::any(42), "must be a string or an AssetReference"},
      {"missing", std::any(std::string("Nope")), "Failed to load addressable template: Nope"},
      {"no recyclable", std::any(engine::AssetReferenceGameObject("Plain")), "has no RecyclableObject"},
  };
  for (const auto& c : cases) {
    // Construction does not throw for a bad key. The fault is kept in the initialisation task.
    AdressableObjectPool pool(c.key, 10, 2);
    RunUntil([&] { return pool.InitializationTask().IsDone(); });
    EXPECT_TRUE(pool.InitializationTask().IsFaulted()) << c.name;
    // Asked twice to show that the stored failure answers each request and is not used up by the
    // first.
    for (int i = 0; i < 2; ++i) {
      auto t = pool.GetAsyncSceneObject();
      RunUntil([&] { return t.IsDone(); });
      try {
        t.Result();
        ADD_FAILURE() << c.name;
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
      }
    }
  }
  // Only the successful template load of "Plain" is still held (by its destroyed pool's
  // handle, which the caller did not release); the failed load was released.
  EXPECT_LE(engine::Addressables::LiveOperationCount(), 1);
}

namespace {
struct Spawner : AddressablePoolHandler<engine::AssetReferenceGameObject> {
  std::vector<GameObject*> spawned;
  // The spawned object is delivered through this hook, so the test collects it here and not from
  // the task of SpawnObject.
  void IterateOnSpawn(GameObject* go) override { spawned.push_back(go); }
};
}  // namespace

TEST_F(AsyncPoolTest, PoolHandlerSpawnsIntoItsHookAndReleasesOnDestroy) {
  auto* spawner = GameObject::Create("Spawner")->AddConfiguredComponent<Spawner>([](Spawner& s) {
    s._addressableKey = engine::AssetReferenceGameObject("Item");
    s._initialCuantity = 2;
  });
  auto t = spawner->SpawnObject();
  RunUntil([&] { return t.IsDone(); });
  ASSERT_EQ(spawner->spawned.size(), 1u);
  engine::Ref<GameObject> ref(spawner->spawned[0]);
  engine::Object::Destroy(spawner->gameObject());
  engine::Engine::Tick();
  // The first tick carries out the spawner's destruction, and the second gives objects destroyed
  // in its course a frame to go as well.
  engine::Engine::Tick();
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine::Addressables::LiveOperationCount(), 0);
}

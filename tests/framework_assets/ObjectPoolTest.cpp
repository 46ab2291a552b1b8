#include "framework/pooling/ObjectPool.h"

#include "PoolTestSupport.h"

#include "platform/Debug.h"
#include "platform/Engine.h"

#include <gtest/gtest.h>

#include <set>

using namespace ObjectPooling;
using engine::GameObject;
using pool_test::Item;

namespace {
struct ObjectPoolTest : ::testing::Test {
  void SetUp() override {
    engine::Engine::Reset();
    pool_test::RegisterItemBuilder();
    templ = engine::Instantiate(pool_test::ItemTemplate())->GetComponent<Item>();
  }
  void TearDown() override { engine::Engine::Reset(); }
  Item* templ = nullptr;
};
Item* ItemOf(GameObject* go) { return go->GetComponent<Item>(); }
}  // namespace

TEST_F(ObjectPoolTest, GrowsByAHundredWhenTheLimitIsReached) {
  struct Case { int limit; int requests; int finalLimit; int growthLogs; };
  for (const Case& c : {Case{0, 1, 100, 1}, Case{2, 3, 102, 1}, Case{2, 2, 2, 0}}) {
    engine::LogCapture log;
    ObjectPool pool(templ, c.limit);
    std::set<GameObject*> handed;
    for (int i = 0; i < c.requests; ++i) handed.insert(pool.GetSceneObject());
    EXPECT_EQ(static_cast<int>(handed.size()), c.requests) << "distinct objects";
    EXPECT_EQ(pool.MaxInstanciedObjects(), c.finalLimit);
    EXPECT_EQ(log.Count(engine::LogType::Log), c.growthLogs);
    if (c.growthLogs) {
      EXPECT_TRUE(log.Contains("Object Pool size increased to: " + std::to_string(c.finalLimit)));
    }
    for (auto* go : handed) EXPECT_EQ(ItemOf(go)->revived, 1);
    EXPECT_EQ(pool.GetPoolSize(), 0);
  }
}

TEST_F(ObjectPoolTest, RecycledObjectsComeBackFirst) {
  ObjectPool pool(templ, 10);
  GameObject* a = pool.GetSceneObject();
  GameObject* b = pool.GetSceneObject();
  ItemOf(a)->Recycle();
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool.GetPoolSize(), 1);
  EXPECT_EQ(pool.GetSceneObject(), a);
  EXPECT_EQ(ItemOf(a)->revived, 2);
  pool.RecycleAllObjecstInUse();
  EXPECT_EQ(pool.GetPoolSize(), 2);
  EXPECT_EQ(pool.InUseCount(), 0);
  EXPECT_EQ(ItemOf(b)->recycled, 1);
}

TEST_F(ObjectPoolTest, GivingBackAnObjectNotInUseChangesNothing) {
  ObjectPool pool(templ, 10);
  GameObject* a = pool.GetSceneObject();
  ItemOf(a)->Recycle();
  engine::LogCapture log;
  ItemOf(a)->Recycle();        // twice
  pool.RecycleObject(templ);   // never handed out
  EXPECT_EQ(log.Count(engine::LogType::Warning), 2);
  EXPECT_EQ(pool.GetPoolSize(), 1);
  EXPECT_EQ(ItemOf(a)->recycled, 1);
  GameObject* first = pool.GetSceneObject();
  GameObject* second = pool.GetSceneObject();
  EXPECT_NE(first, second) << "one object must never go to two holders";
}

TEST_F(ObjectPoolTest, DestroyedFreeObjectIsNeverHandedOut) {
  ObjectPool pool(templ, 2);
  GameObject* a = pool.GetSceneObject();
  GameObject* b = pool.GetSceneObject();
  ItemOf(a)->Recycle();
  ItemOf(b)->Recycle();
  engine::Object::DestroyImmediate(a);
  GameObject* next = pool.GetSceneObject();
  EXPECT_NE(next, a);
  EXPECT_NE(next, b);  // a new clone, although b was free
  EXPECT_EQ(pool.GetPoolSize(), 1);
}

TEST_F(ObjectPoolTest, ObjectWithoutPoolAndPoolGoneFirst) {
  Item* loose = engine::Instantiate(pool_test::ItemTemplate())->GetComponent<Item>();
  loose->Recycle();
  EXPECT_EQ(loose->recycled, 0);
  GameObject* kept = nullptr;
  {
    ObjectPool pool(templ, 5);
    kept = pool.GetSceneObject();
  }
  ItemOf(kept)->Recycle();  // the pool is gone: nothing happens
  EXPECT_EQ(ItemOf(kept)->recycled, 0);
}

// An object destroyed while in use and a new clone that gets its memory (as happens at
// once in an optimised build) are two objects: recycling the clone must not count as
// giving back the dead one, or the clone ends up both free and in use.
TEST_F(ObjectPoolTest, CloneInADestroyedObjectsMemoryIsNotTakenForIt) {
  ObjectPool pool(templ, 10);
  GameObject* a = pool.GetSceneObject();
  engine::Object::Destroy(a);
  engine::Engine::Tick();  // a's memory is released at the end of the frame
  GameObject* b = pool.GetSceneObject();
  ItemOf(b)->Recycle();
  pool.RecycleAllObjecstInUse();
  EXPECT_EQ(pool.GetPoolSize(), 1);
  EXPECT_EQ(pool.InUseCount(), 0);
  EXPECT_EQ(ItemOf(b)->recycled, 1);
  GameObject* first = pool.GetSceneObject();
  GameObject* second = pool.GetSceneObject();
  EXPECT_NE(first, second) << "one object must never go to two holders";
}

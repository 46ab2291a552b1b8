// The engine's object pool.

#include "platform/Pool.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/Debug.h"

namespace {

struct Thing {
  int id;
  bool active = false;
};
using ThingPtr = std::shared_ptr<Thing>;

struct Calls {
  int created = 0, got = 0, released = 0, destroyed = 0;
};

std::unique_ptr<engine::Pool::ObjectPool<ThingPtr>> MakePool(Calls& calls, int capacity, int maxSize) {
  return std::make_unique<engine::Pool::ObjectPool<ThingPtr>>(
      [&] { return std::make_shared<Thing>(Thing{++calls.created}); },
      [&](ThingPtr t) {
        ++calls.got;
        t->active = true;
      },
      [&](ThingPtr t) {
        ++calls.released;
        t->active = false;
      },
      [&](ThingPtr) { ++calls.destroyed; }, true, capacity, maxSize);
}

// Objects are made only when none is free, handed out last-in first-out, and what comes
// back beyond the largest kept count is destroyed.
TEST(EnginePool, CreatesOnDemandAndKeepsAtMostMaxSize) {
  Calls calls;
  auto pool = MakePool(calls, 4, 2);
  std::vector<ThingPtr> out;
  for (int i = 0; i < 3; ++i) out.push_back(pool->Get());
  EXPECT_EQ(calls.created, 3);
  EXPECT_EQ(pool->CountActive(), 3);
  EXPECT_TRUE(out[0]->active);
  for (auto& t : out) EXPECT_TRUE(pool->Release(t));
  EXPECT_EQ(calls.released, 3);
  EXPECT_EQ(calls.destroyed, 1) << "the third one back finds the pool full";
  EXPECT_EQ(pool->CountInactive(), 2);
  EXPECT_EQ(pool->CountAll(), 2);
  ThingPtr again = pool->Get();
  EXPECT_EQ(again, out[1]) << "the last kept comes out first";
  EXPECT_EQ(calls.created, 3);
  pool->Clear();
  EXPECT_EQ(calls.destroyed, 2);
  EXPECT_EQ(pool->CountInactive(), 0);
}

// A second give-back of the same object is refused: it is never twice in the free list,
// so it is never handed out twice.
TEST(EnginePool, SecondGiveBackIsRefused) {
  engine::LogCapture log;
  Calls calls;
  auto pool = MakePool(calls, 10, 10);
  ThingPtr a = pool->Get();
  EXPECT_TRUE(pool->Release(a));
  EXPECT_FALSE(pool->Release(a));
  EXPECT_TRUE(log.Contains("Trying to release an object that has already been released to the pool.",
                           engine::LogType::Error));
  EXPECT_EQ(calls.released, 1);
  EXPECT_EQ(pool->CountInactive(), 1);
  ThingPtr first = pool->Get(), second = pool->Get();
  EXPECT_NE(first, second);
  EXPECT_THROW(engine::Pool::ObjectPool<ThingPtr>([] { return ThingPtr(); }, {}, {}, {}, true, 1, 0),
               std::invalid_argument);
}

}  // namespace

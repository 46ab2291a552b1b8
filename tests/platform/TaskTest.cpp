#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "platform/Task.h"
#include "platform/Time.h"

using namespace engine;

namespace {

Task<int> AfterFrames(int n, int value) {
  for (int i = 0; i < n; ++i) co_await NextFrame();
  co_return value;
}

Task<> Throws() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}

}  // namespace

using TaskTest = EngineTest;

TEST_F(TaskTest, EagerStartAndResult) {
  auto t = AfterFrames(2, 7);
  EXPECT_FALSE(t.IsDone());
  Engine::Tick();
  EXPECT_FALSE(t.IsDone());
  Engine::Tick();
  ASSERT_TRUE(t.IsDone());
  EXPECT_EQ(t.Result(), 7);
}

TEST_F(TaskTest, ForgottenErrorIsLogged) {
  Throws().Forget();
  Engine::Tick();
  EXPECT_TRUE(log.Contains("boom", LogType::Exception));
}

#include <gtest/gtest.h>

#include <set>

#include "framework/services/RandomMatSwap.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"

using Utilities::RandomMatSwap;

namespace {

class VisualUtilities : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }

  std::shared_ptr<engine::Material> Mat(const char* name) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Register("Standard"));
    m->name = name;
    return m;
  }
};

}  // namespace

TEST_F(VisualUtilities, RandomMatSwapGivesOneOfTheMaterialsOnceAndLeaves) {
  std::set<std::string> seen;
  engine::Random::InitState(7);
  for (int i = 0; i < 40; ++i) {
    auto* go = engine::GameObject::Create("Crate");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    auto mats = std::vector{Mat("red"), Mat("green"), Mat("blue")};
    auto* swap = go->AddConfiguredComponent<RandomMatSwap>([&](RandomMatSwap& s) {
      s.materials = mats;
      s.targetRenderer = renderer;
    });
    engine::Ref<RandomMatSwap> ref(swap);
    ASSERT_NE(renderer->sharedMaterial, nullptr);
    const std::string& name = renderer->sharedMaterial->name;
    seen.insert(name);
    // Its own instance, not the shared record.
    for (auto& m : mats) EXPECT_NE(renderer->sharedMaterial, m);
    engine::Engine::Tick();
    EXPECT_FALSE(ref);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"red (Instance)", "green (Instance)", "blue (Instance)"}));
}

TEST_F(VisualUtilities, RandomMatSwapWithOneMaterialAlwaysPicksIt) {
  for (int i = 0; i < 5; ++i) {
    auto* go = engine::GameObject::Create("Crate");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    go->AddConfiguredComponent<RandomMatSwap>([&](RandomMatSwap& s) {
      s.materials = {Mat("only")};
      s.targetRenderer = renderer;
    });
    EXPECT_EQ(renderer->sharedMaterial->name, "only (Instance)");
  }
}

TEST_F(VisualUtilities, RandomMatSwapWithoutSettingsLogsAndStays) {
  engine::LogCapture log;
  auto* go = engine::GameObject::Create("Crate");
  auto* swap = go->AddComponent<RandomMatSwap>();
  engine::Ref<RandomMatSwap> ref(swap);
  engine::Engine::Tick();
  EXPECT_TRUE(log.Contains("Materials or target renderer not set.", engine::LogType::Error));
  EXPECT_TRUE(ref);
}

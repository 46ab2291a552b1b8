/*
 * Exercises small visual scene components by setting their fields, running engine ticks or calling
 * their event handlers directly, then reading back what they left behind. Results are read from
 * material values, animator state, particle playback, recorded mesh draws and global shader state.
 * Several tests change a field and tick again, which shows that a component follows its inputs
 * instead of capturing them once.
 */
#include <gtest/gtest.h>

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/anim/Animator.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "worldmap/SceneEffects.h"

using namespace OmbrelMap;

namespace {

class SceneEffects : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
  // Each call makes a new material object, so comparing pointers can tell an authored material
  // from a copy.
  static std::shared_ptr<engine::Material> Mat(const char* name) {
    return std::make_shared<engine::Material>(engine::Shader::Register(name));
  }
};

}  // namespace

TEST_F(SceneEffects, CollisionWallMarksThePlayersHitAndLeavesThePlayerAlive) {
  auto* go = engine::GameObject::Create("Wall");
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto authored = Mat("Wall");
  renderer->sharedMaterial = authored;
  auto* anim = go->AddComponent<engine::Animator>();
  auto* wall = go->AddConfiguredComponent<CollisionWall>([&](CollisionWall& w) {
    w.targetRenderer = renderer;
    w.animator = anim;
    w.material = authored;
  });
  auto* player = engine::GameObject::Create("Avatar");
  player->SetTag("Player");
  auto* rock = engine::GameObject::Create("Rock");
  engine::Engine::Tick();
  // Stops the test here if no copy was made, since the later check that the authored material
  // stays unmarked depends on the two being separate.
  ASSERT_NE(wall->material, authored);  // the renderer's own copy
  EXPECT_EQ(renderer->sharedMaterial, wall->material);

  wall->OnCollisionEnter(*rock, {1, 2, 3});
  EXPECT_EQ(anim->TriggerCount("Hit"), 0);
  // Uses count because the entry should be absent altogether; at() would throw on a missing key.
  EXPECT_EQ(wall->material->vectors.count("_HitPoint"), 0u);

  wall->OnCollisionEnter(*player, {1, 2, 3});
  EXPECT_EQ(anim->TriggerCount("Hit"), 1);
  EXPECT_EQ(wall->material->vectors.at("_HitPoint"), glm::vec4(1, 2, 3, 0));
  EXPECT_EQ(authored->vectors.count("_HitPoint"), 0u);
  // Gives a delayed destroy two frames to take effect before the player is looked up by name.
  engine::Engine::RunFrames(2);
  EXPECT_EQ(engine::GameObject::Find("Avatar"), player);
}

TEST_F(SceneEffects, AnimationEventsClearTheFlagAndPlayTheSetParticles) {
  auto* go = engine::GameObject::Create("Barrier");
  auto* anim = go->AddComponent<engine::Animator>();
  anim->SetBool("Hit", true);
  auto* a = engine::GameObject::Create("A")->AddComponent<engine::ParticleSystem>();
  auto* b = engine::GameObject::Create("B")->AddComponent<engine::ParticleSystem>();
  auto* effects = go->AddConfiguredComponent<SetParameterAnim>([&](SetParameterAnim& s) {
    s.animator = anim;
    // The empty slot sits between two real systems, so playback has to skip it and still reach b.
    s.destroyParticles = {a, {}, b};
  });
  effects->OnAnimationEnd();
  EXPECT_FALSE(anim->GetBool("Hit"));
  effects->PlayDestroyParticles();
  EXPECT_TRUE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
}

TEST_F(SceneEffects, PatternShaderFollowsTheParticleSystem) {
  auto mat = Mat("Pattern");
  auto* particles = engine::GameObject::Create("Sparks")->AddComponent<engine::ParticleSystem>();
  engine::GameObject::Create("Pattern")->AddConfiguredComponent<InteractivePatternParticles>(
      [&](InteractivePatternParticles& p) {
        p._material = mat;
        p._particleSystem = particles;
      });
  particles->transform()->SetPosition({4, 5, 6});
  engine::Engine::Tick();
  EXPECT_EQ(mat->vectors.at("_ParticleOrigin"), glm::vec4(4, 5, 6, 0));
  // A second move shows the origin is sent again on a later tick, not just at start-up.
  particles->transform()->SetPosition({-1, 0, 2});
  engine::Engine::Tick();
  EXPECT_EQ(mat->vectors.at("_ParticleOrigin"), glm::vec4(-1, 0, 2, 0));
}

TEST_F(SceneEffects, CloudSlicesStackDownFromTheTopAndAreDrawnTwice) {
  auto quad = std::make_shared<engine::Mesh>();
  auto mat = Mat("Clouds");
  auto* go = engine::GameObject::Create("Clouds");
  go->transform()->SetPosition({10, 200, -5});
  go->transform()->SetRotation(engine::Euler({0, 90, 0}));
  go->transform()->SetLocalScale({3, 1, 3});
  auto* clouds = go->AddConfiguredComponent<CloudsVolume>([&](CloudsVolume& c) {
    c.quadMesh = quad;
    c.cloudsMaterial = mat;
  });
  struct Case {
    int samples;
    float firstY, lastY;
  };
  // Slices start at 325 and go down by 500 / (2 x samples). With 4 samples the step is 62.5: 325,
  // 262.5, 200, 137.5. With 50 it is 5, so the last is 325 - 49 x 5 = 80. The zero and negative
  // cases come after a filled one, so slices left from the previous tick would show up.
  const Case cases[] = {{50, 325, 80}, {1, 325, 325}, {4, 325, 137.5f}, {0, 0, 0}, {-3, 0, 0}};
  for (const auto& c : cases) {
    clouds->volumeSamples = c.samples;
    engine::Engine::Tick();
    EXPECT_FLOAT_EQ(mat->floats.at("_cloudsPosition"), 200.0f);
    EXPECT_FLOAT_EQ(mat->floats.at("_cloudsHeight"), 500.0f);
    // These lists hold the draws of the latest tick alone; the exact sizes below would fail if
    // draws piled up from case to case.
    const auto& singles = engine::Graphics::MeshDraws();
    const auto& batches = engine::Graphics::MeshInstancedDraws();
    if (c.samples <= 0) {
      EXPECT_TRUE(singles.empty()) << c.samples;
      EXPECT_TRUE(batches.empty()) << c.samples;
      EXPECT_TRUE(clouds->matrices.empty());
      continue;
    }
    // Both sizes are asserted before front(), back() and the indexed reads, which need non-empty
    // lists.
    ASSERT_EQ(singles.size(), static_cast<std::size_t>(c.samples));
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].matrices.size(), singles.size());
    EXPECT_EQ(batches[0].subMeshIndex, 0);
    EXPECT_EQ(batches[0].material, mat);
    EXPECT_FLOAT_EQ(singles.front().matrix[3].y, c.firstY);
    EXPECT_FLOAT_EQ(singles.back().matrix[3].y, c.lastY);
    // After the tick the component's matrix field still holds the last slice drawn.
    EXPECT_EQ(singles.back().matrix, clouds->matrix);
    for (std::size_t i = 0; i < singles.size(); ++i) {
      // The single draws and the instanced batch must carry the same slices in the same order.
      EXPECT_EQ(singles[i].matrix, batches[0].matrices[i]);
      EXPECT_EQ(singles[i].layer, 0);
    }
    // The slice keeps the component's turn and scale: local x (scaled 3) points along -z.
    const glm::vec4 x = singles[0].matrix * glm::vec4(1, 0, 0, 0);
    // A 90 degree turn about y takes +x to -z, and the scale of 3 gives the length. The w of 0
    // keeps the slice's position out of the result.
    EXPECT_NEAR(x.z, -3.0f, 1e-4);
    EXPECT_NEAR(singles[0].matrix[3].x, 10.0f, 1e-4);
  }
}

TEST_F(SceneEffects, EnvironmentSetsTheWindGlobalsAndTheDebugKeyword) {
  auto* env = engine::GameObject::Create("Environment")->AddComponent<EnvironmentManager>();
  env->showWind = true;
  env->microFrequency = 4.5f;
  engine::Engine::Tick();
  // Only MicroFrequency differs from the component's defaults here; the other values are what a
  // fresh component publishes.
  const std::pair<const char*, float> expected[] = {
      {"WindPower", 3}, {"WindSpeed", 1},     {"WindBurstsPower", 0.5f}, {"WindBurstsSpeed", 5},    {"WindBurstsScale", 10},
      {"MicroPower", 0.1f}, {"MicroSpeed", 1}, {"MicroFrequency", 4.5f}, {"GrassRenderDist", 30},
  };
  for (const auto& [name, value] : expected) EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat(name), value) << name;
  EXPECT_TRUE(engine::Shader::IsKeywordEnabled(EnvironmentManager::kWindDebugKeyword));
  // The second tick checks the way back: the keyword has to be switched off as well as on, and a
  // power of 0 has to be written over the earlier 3 and not skipped as unset.
  env->showWind = false;
  env->baseWindPower = 0.0f;
  engine::Engine::Tick();
  EXPECT_FALSE(engine::Shader::IsKeywordEnabled(EnvironmentManager::kWindDebugKeyword));
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("WindPower"), 0.0f);
}

// The cat's side of the encounter: its pose moves, its animation parameters and two cats
// sharing one encounter.

#include <gtest/gtest.h>

#include "platform/Debug.h"
#include "tests/story_encounter/EncounterRig.h"

using namespace WildEncounters;

namespace {

class Creature : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Random::InitState(11);
    auto fast = EncounterRig::LoadStats("normal");
    fast->MaxAmount = 6;
    scene = std::make_unique<EncounterRig::Scene>(EncounterRig::Build({.stats = {fast}}));
    player = std::make_unique<EncounterRig::Player>(EncounterRig::Player{*scene});
  }
  void TearDown() override {
    player.reset();
    scene.reset();
    engine::Engine::Reset();
  }
  std::unique_ptr<EncounterRig::Scene> scene;
  std::unique_ptr<EncounterRig::Player> player;
};

// Moving in takes 2 s; a quit half-way starts the way out from the close-up end and takes 1 s.
TEST_F(Creature, QuitWhileMovingInJumpsToTheCloseUpAndMovesOut) {
  auto* model = scene->catModel->transform();
  player->TapWorld(scene->cat->transform()->position());
  player->RunFor(1.0);
  EXPECT_NEAR(model->localPosition().y, -2.0f, 0.15f) << "half-way in";
  EXPECT_EQ(scene->decal->transform()->parent(), nullptr) << "the decal stays on the ground while moving";
  scene->encounter->ForceQuit();
  player->Frame();
  EXPECT_NEAR(model->localPosition().y, -4.0f, 0.2f) << "the way out begins at the close-up end";
  player->RunFor(0.5);
  EXPECT_NEAR(model->localPosition().y, -2.0f, 0.15f);
  player->RunFor(0.6);
  EXPECT_EQ(model->localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(model->localScale(), glm::vec3(1.0f));
  EXPECT_EQ(scene->decal->transform()->parent(), model);
  EXPECT_TRUE(scene->cat->GetComponent<engine::SphereCollider>()->enabled());
}

// The encounter's progress reaches the cat's decal, animator and its own body material.
TEST_F(Creature, ProgressReachesDecalAnimatorAndMaterial) {
  auto* body = scene->cat->GetComponentInChildren<engine::MeshRenderer>();
  auto shared = body->sharedMaterial;
  player->TapWorld(scene->cat->transform()->position());
  EXPECT_NE(body->sharedMaterial, shared) << "its own instance";
  player->RunFor(2.1);
  player->RunFor(2.0);
  float p = scene->encounter->bubbleManager()->Progress();
  EXPECT_GT(p, 0.0f);
  EXPECT_FLOAT_EQ(scene->catAnimator->GetFloat("progress"), p);
  EXPECT_FLOAT_EQ(body->sharedMaterial->floats.at("_Progress"), p);
  EXPECT_FLOAT_EQ(scene->decal->fadeFactor, 1.0f - p);
  EXPECT_EQ(scene->catAnimator->TriggerCount("onStart"), 1);
  EXPECT_EQ(scene->catAnimator->TriggerCount("lastSpawn"), 1);
}

// Two cats share the encounter: finishing the second leaves the first as it was, abandoned
// or completed.
TEST_F(Creature, TwoCatsShareOneEncounter) {
  auto* second = engine::GameObject::Create("Cat2");
  second->transform()->SetPosition({1.5f, 2.5f, 0});
  second->AddConfiguredComponent<engine::SphereCollider>([](engine::SphereCollider& c) { c.radius = 0.4f; });
  auto* model2 = engine::GameObject::Create("CatModel2", second->transform());
  auto* anim2 = model2->AddComponent<engine::Animator>();
  anim2->SetController(EncounterRig::CatController());
  auto* mover2 = model2->AddConfiguredComponent<MoveEncounterOnPerspective>([](MoveEncounterOnPerspective& m) {
    m.endPosition = {0, -1, -1};
  });
  auto* act2 = second->AddConfiguredComponent<WildEncounterActivator>([&](WildEncounterActivator& a) {
    a.difficulty = EWildEncounterDifficultyLevel::Normal;
    a._bubbleWildEncounter = scene->encounter;
    a._moveEncounterOnPerspective = mover2;
  });
  engine::Engine::Tick(1.0 / 60.0);

  // The first cat is abandoned.
  player->TapWorld(scene->cat->transform()->position());
  player->RunFor(0.5);
  scene->encounter->ForceQuit();
  player->RunFor(1.5);
  EXPECT_FALSE(scene->activator->IsActive());
  // The second cat plays to the end and is claimed.
  player->TapWorld(second->transform()->position());
  ASSERT_TRUE(act2->IsActive());
  bool claimed = false;
  scene->encounter->OnRewardClaim.Add([&] { claimed = true; });
  for (int i = 0; i < 60 * 40 && !scene->Shown("Reward"); ++i) player->Frame();
  ASSERT_TRUE(scene->Shown("Reward"));
  player->TapElement("ReturnToWorld");
  ASSERT_TRUE(claimed);
  EXPECT_TRUE(act2->EncounterEnded());
  EXPECT_FALSE(scene->activator->EncounterEnded()) << "the abandoned cat is untouched";
  EXPECT_FALSE(scene->activator->IsActive());
  // The first cat can still start a fresh encounter.
  player->RunFor(1.2);
  player->TapWorld(scene->cat->transform()->position());
  EXPECT_TRUE(scene->activator->IsActive());
}

// A cat that goes away after its reward.
TEST_F(Creature, DisableOnEndHidesTheCat) {
  scene->activator->DisableOnEnd = true;
  player->TapWorld(scene->cat->transform()->position());
  for (int i = 0; i < 60 * 40 && !scene->Shown("Reward"); ++i) player->Frame();
  ASSERT_TRUE(scene->Shown("Reward"));
  player->TapElement("ReturnToWorld");
  EXPECT_FALSE(scene->cat->activeSelf());
}

}  // namespace

// The bubble encounter played through the screen: batches at their times, popping by
// swipes, score and tiers, the end, the reward claimed and the cat back in place, and
// forced quits in each phase.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/Debug.h"
#include "platform/Time.h"
#include "tests/story_encounter/EncounterRig.h"

using namespace WildEncounters;
using EncounterRig::Player;

namespace {

class EncounterFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Random::InitState(1234);
  }
  void TearDown() override { engine::Engine::Reset(); }

  void Build(EncounterRig::Options o = {}) {
    if (o.stats.empty()) o.stats = {EncounterRig::LoadStats("easy"), EncounterRig::LoadStats("normal"),
                                    EncounterRig::LoadStats("hard")};
    scene = std::make_unique<EncounterRig::Scene>(EncounterRig::Build(o));
    player = std::make_unique<Player>(Player{*scene});
    auto& e = *scene->encounter;
    e.OnEncounterStart.Add([this] { ++starts; });
    e.OnEncounterEnd.Add([this] { ++ends; });
    e.OnRewardClaim.Add([this] { ++claims; });
    e.OnForceQuit.Add([this] { ++quits; });
    e.OnLastSpawn.Add([this] { ++lastSpawns; });
  }
  // Starts the cat's encounter with a tap on it, as the player does on the map.
  void TapCat() { player->TapWorld(scene->cat->transform()->position()); }
  int Active() const { return scene->encounter->bubbleManager()->bubblePool().ActiveObjects; }
  int ActiveBombs() const { return scene->encounter->bubbleManager()->bombPool().ActiveObjects; }
  int Spawned() const { return scene->encounter->bubbleManager()->TotalSpawned(); }
  int CountPlaying(const std::vector<engine::ParticleSystem*>& fx) const {
    return static_cast<int>(std::count_if(fx.begin(), fx.end(), [](auto* p) { return p->isPlaying(); }));
  }
  static std::shared_ptr<BubbleWildEncounterStats> Stats(int max, int batch, float delay) {
    auto s = EncounterRig::LoadStats("normal");
    s->MaxAmount = max;
    s->SpawnAmount = batch;
    s->spawnDelay = delay;
    return s;
  }

  engine::LogCapture log;
  std::unique_ptr<EncounterRig::Scene> scene;
  std::unique_ptr<Player> player;
  int starts = 0, ends = 0, claims = 0, quits = 0, lastSpawns = 0;
};

// Default stats: the first batch 2 s after the start, then one every 0.5 s; each batch
// starts with a bubble; a batch that does not fit is cut short; an odd batch gives the
// bubbles one more.
TEST_F(EncounterFlow, BatchesComeAtTheirTimesWithBubblesFirst) {
  struct Case {
    int max, batch;
    float delay;
    std::vector<int> totals;  // spawn total after each batch
    int bubbles, bombs;
  };
  const std::vector<Case> cases{
      {60, 6, 0.5f, {6, 12, 18, 24, 30, 36, 42, 48, 54, 60}, 30, 30},
      {14, 6, 0.5f, {6, 12, 14}, 7, 7},
      {10, 5, 0.25f, {5, 10}, 6, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max);
    engine::Engine::Reset();
    engine::Random::InitState(7);
    starts = ends = lastSpawns = 0;
    Build({.stats = {Stats(c.max, c.batch, c.delay)}, .withSpike = false});
    scene->encounter->BeginEncounterFrom(scene->cat, EWildEncounterDifficultyLevel::Normal);
    const double t0 = engine::Time::timeAsDouble();
    std::vector<double> batchTimes;
    std::vector<int> totals;
    int last = 0;
    while (engine::Time::timeAsDouble() - t0 < 2.0 + c.delay * c.totals.size() + 1.0) {
      player->Frame();
      if (Spawned() != last) {
        batchTimes.push_back(engine::Time::timeAsDouble() - t0);
        totals.push_back(Spawned());
        last = Spawned();
      }
    }
    EXPECT_EQ(totals, c.totals);
    ASSERT_EQ(batchTimes.size(), c.totals.size());
    for (std::size_t i = 0; i < batchTimes.size(); ++i)
      EXPECT_NEAR(batchTimes[i], 2.0 + c.delay * i, 1.5 / 60.0) << "batch " << i;
    auto& m = *scene->encounter->bubbleManager();
    // Nothing has reached the roof yet: every object spawned is still out.
    EXPECT_EQ(m.bubblePool().ActiveObjects, c.bubbles);
    EXPECT_EQ(m.bombPool().ActiveObjects, c.bombs);
    EXPECT_EQ(lastSpawns, 1);
    EXPECT_TRUE(m.Finished());
    EXPECT_FALSE(scene->Shown("QuitButton")) << "hidden once every object is spawned";
  }
}


// A whole Normal encounter: the cat is tapped, the player swipes bubbles (and one bomb),
// the rest float up into the roof, the end comes with the last bubble, the cat plays its
// exit, the reward shows the tier's paw points and its confirmation sends the cat home.
TEST_F(EncounterFlow, WholeEncounterFromTheTapToTheClaim) {
  Build();
  TapCat();
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(scene->activator->IsActive());
  EXPECT_TRUE(scene->components->activeSelf());
  EXPECT_TRUE(scene->Shown("GameUI"));
  EXPECT_TRUE(scene->Shown("QuitButton"));
  EXPECT_FALSE(scene->Shown("Reward"));
  player->RunFor(0.1);
  EXPECT_FALSE(scene->cat->GetComponent<engine::SphereCollider>()->enabled()) << "no taps on the cat while it plays";

  player->RunFor(2.0);
  ASSERT_GT(Spawned(), 0);
  int popped = 0;
  // Swipe bubbles while they come; one bomb on the way.
  bool bombDone = false;
  for (int round = 0; round < 40 && popped < 12; ++round) {
    auto bubbles = player->Visible(false);
    if (!bombDone) {
      auto bombs = player->Visible(true);
      if (!bombs.empty() && player->SwipeOnto(bombs.front())) bombDone = true;
    }
    if (bubbles.empty()) {
      player->Frames(5);
      continue;
    }
    if (player->SwipeOnto(bubbles.front())) ++popped;
  }
  ASSERT_TRUE(bombDone);
  ASSERT_GE(popped, 10);
  // What the view counted (a swipe may take a neighbour along) is what the score holds.
  auto* view = scene->encounter->encounterUI();
  ASSERT_GE(view->bombsPopped(), 1);
  const int expectedScore = view->bubblesPopped() - view->bombsPopped();
  EXPECT_EQ(scene->encounter->scoreHandle->ScoreCount(), expectedScore);
  EXPECT_EQ(scene->Text("Score"), "Score: " + std::to_string(expectedScore));
  // Normal tiers step every 5 points: Rookie, Good, Great, Excellent.
  const auto& tiers = scene->encounter->selectedStats()->score->scoreTiers;
  int tier = std::min(3, expectedScore / 5);
  EXPECT_EQ(scene->Text("Tier"), tiers[tier].tierName);
  EXPECT_EQ(scene->E("Background-Result")->GetClasses(),
            std::vector<std::string>{OmbrelApi::MemberName(tiers[tier].performance)});

  // Everything else leaves through the roof; the end comes with the last bubble.
  for (int i = 0; i < 60 * 40 && ends == 0; ++i) player->Frame();
  ASSERT_EQ(ends, 1);
  EXPECT_EQ(Spawned(), 60);
  EXPECT_EQ(Active(), 0);
  EXPECT_EQ(ActiveBombs(), 0);
  EXPECT_EQ(lastSpawns, 1);
  EXPECT_FALSE(scene->Shown("Reward")) << "the reward waits for the cat's exit";
  player->RunFor(2.0);
  ASSERT_TRUE(scene->Shown("Reward"));
  EXPECT_FALSE(scene->Shown("GameUI"));
  EXPECT_EQ(scene->Text("SapQuantity"), "+" + std::to_string(tiers[tier].sapGain));
  EXPECT_EQ(scene->encounter->sapGain(), tiers[tier].sapGain);
  EXPECT_EQ(scene->encounter->GetPerformanceType(), tiers[tier].performance);
  EXPECT_FALSE(scene->encounter->IsInteractable());

  player->TapElement("ReturnToWorld");
  EXPECT_EQ(claims, 1);
  EXPECT_FALSE(scene->components->activeSelf());
  EXPECT_FALSE(scene->Shown("SafeArea"));
  player->RunFor(1.2);
  EXPECT_EQ(scene->catModel->transform()->localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(scene->catModel->transform()->localScale(), glm::vec3(1.0f));
  EXPECT_EQ(scene->decal->transform()->parent(), scene->catModel->transform());
  EXPECT_FALSE(scene->activator->IsActive());
  EXPECT_TRUE(scene->activator->EncounterEnded());
  EXPECT_TRUE(scene->cat->GetComponent<engine::SphereCollider>()->enabled());
  EXPECT_EQ(scene->catAnimator->GetCurrentAnimatorStateInfo(0).shortNameHash,
            engine::AnimatorMachine::StringToHash("MapIdle"));
  // A completed cat only reports later taps.
  int after = 0;
  scene->activator->AfterEncounterInteract.Add([&] { ++after; });
  TapCat();
  EXPECT_EQ(after, 1);
  EXPECT_EQ(starts, 1);
}

// A player who pops nothing: every object leaves through the roof or the spike, the end
// comes, and the reward is 0 at the lowest performance.
TEST_F(EncounterFlow, NothingPoppedEndsWithNoReward) {
  Build({.stats = {Stats(12, 6, 0.5f)}});
  TapCat();
  for (int i = 0; i < 60 * 40 && ends == 0; ++i) player->Frame();
  ASSERT_EQ(ends, 1);
  player->RunFor(2.0);
  EXPECT_TRUE(scene->Shown("Reward"));
  EXPECT_EQ(scene->Text("SapQuantity"), "+0");
  EXPECT_EQ(scene->encounter->GetPerformanceType(), OmbrelApi::EPerformanceType::Rookie);
  EXPECT_EQ(scene->encounter->CurrentScoreTier(), ScoreTier{});
  EXPECT_EQ(scene->Text("Score"), "");
}

// Touching two colliders of the popping layer in one physics step pops once: one effect,
// one give-back, the free list without duplicates.
TEST_F(EncounterFlow, TwoPoppingContactsInOneStepPopOnce) {
  Build({.stats = {Stats(2, 2, 0.5f)}, .withSpike = false});
  scene->encounter->BeginEncounterFrom(scene->cat, EWildEncounterDifficultyLevel::Normal);
  player->RunFor(2.05);
  ASSERT_EQ(Spawned(), 2);
  auto* bubble = player->Visible(false).front();
  glm::vec3 at = bubble->transform()->position();
  // Two popping blades closing on the bubble from both sides within one step.
  for (float dx : {-0.45f, 0.45f}) {
    auto* blade = engine::GameObject::Create("Blade", scene->components->transform());
    blade->SetLayer(Bubble::PopLayer);
    blade->transform()->SetPosition(at + glm::vec3(dx, 0, 0));
    blade->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.size = {0.4f, 0.4f, 1}; });
  }
  const int freeBefore = scene->encounter->bubbleManager()->bubblePool().FreeCount();
  for (auto* fx : scene->bubbleEffects) fx->Stop();
  int pops = 0;
  bubble->OnPop.Add([&] { ++pops; });
  player->Frames(3);
  EXPECT_EQ(pops, 1);
  EXPECT_EQ(Active(), 0);
  EXPECT_EQ(scene->encounter->bubbleManager()->bubblePool().FreeCount(), freeBefore + 1);
  EXPECT_EQ(CountPlaying(scene->bubbleEffects), 1);
  EXPECT_FALSE(log.Contains("Trying to release an object that has already been released to the pool."));
  // A second give-back of the same object is refused.
  scene->encounter->bubbleManager()->bubblePool().Release(bubble->gameObject());
  EXPECT_EQ(Active(), 0);
  EXPECT_EQ(scene->encounter->bubbleManager()->bubblePool().FreeCount(), freeBefore + 1);
  EXPECT_EQ(ends, 1) << "the last bubble gone ends the encounter once";
}


// A forced quit while waiting for the first batch, while spawning and after the last batch:
// every object goes back, no end is raised, nothing more is spawned, the cat can start a
// fresh encounter, and the encounter is parked at the origin 2 s later.
TEST_F(EncounterFlow, ForcedQuitInEachPhaseThenRestart) {
  enum class Phase { Waiting, Spawning, AllSpawned };
  for (Phase phase : {Phase::Waiting, Phase::Spawning, Phase::AllSpawned}) {
    SCOPED_TRACE(static_cast<int>(phase));
    engine::Engine::Reset();
    engine::Random::InitState(99);
    ends = quits = starts = 0;
    Build({.stats = {Stats(24, 6, 0.5f)}, .catPosition = {2, 0, 0}});
    TapCat();
    EXPECT_EQ(scene->encounter->position(), glm::vec3(2, 0, 0));
    player->RunFor(phase == Phase::Waiting ? 1.0 : phase == Phase::Spawning ? 2.6 : 4.0);
    const int spawnedAtQuit = Spawned();
    if (phase == Phase::Waiting) {
      EXPECT_EQ(spawnedAtQuit, 0);
    }
    if (phase == Phase::Spawning) {
      EXPECT_GT(spawnedAtQuit, 0);
      EXPECT_LT(spawnedAtQuit, 24);
    }
    if (phase == Phase::AllSpawned) {
      EXPECT_EQ(spawnedAtQuit, 24);
      EXPECT_FALSE(scene->Shown("QuitButton"));
      scene->encounter->ForceQuit();  // the button is gone by now; the call it is bound to
    } else {
      ASSERT_TRUE(scene->Shown("QuitButton"));
      player->TapElement("QuitButton");
    }
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(log.Contains("Encounter forcibly exited by user."));
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(ActiveBombs(), 0);
    EXPECT_FALSE(scene->components->activeSelf());
    EXPECT_FALSE(scene->Shown("SafeArea"));
    EXPECT_FALSE(scene->activator->IsActive());
    player->RunFor(2.1);
    EXPECT_EQ(Spawned(), spawnedAtQuit) << "the spawn routine ended with the quit";
    EXPECT_EQ(scene->encounter->position(), glm::vec3(0.0f)) << "parked at the origin";
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(scene->catModel->transform()->localPosition(), glm::vec3(0.0f)) << "the cat went home";

    // A restart from the same cat, quickly quit again and restarted before the park.
    TapCat();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(Spawned(), 0);
    EXPECT_EQ(scene->encounter->scoreHandle->ScoreCount(), 0);
    player->RunFor(0.5);
    scene->encounter->ForceQuit();
    player->RunFor(1.0);
    TapCat();
    EXPECT_EQ(starts, 3);
    player->RunFor(1.5);
    EXPECT_EQ(scene->encounter->position(), glm::vec3(2, 0, 0)) << "the new encounter cancelled the old park";
    player->RunFor(1.0);
    EXPECT_GT(Spawned(), 0);
    EXPECT_EQ(scene->encounter->bubbleManager()->bubblePool().CreatedCount(), BubblePool::DefaultCapacity);
  }
}

// Nothing to spawn, and a score table without tiers: the encounter still ends and the
// reward still shows.
TEST_F(EncounterFlow, NothingToSpawnAndNoTiersStillEnd) {
  auto none = Stats(0, 6, 0.5f);
  none->score = std::make_shared<Score>();
  Build({.stats = {none}});
  scene->encounter->BeginEncounterFrom(scene->cat, EWildEncounterDifficultyLevel::Normal);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(lastSpawns, 1);
  player->RunFor(2.0);
  EXPECT_TRUE(scene->Shown("Reward"));
  EXPECT_EQ(scene->Text("SapQuantity"), "+0");
  player->RunFor(2.2);
  EXPECT_FLOAT_EQ(scene->encounter->bubbleManager()->Progress(), 1.0f) << "0.25 a second, and no endless wait";
  // Points without tiers only count.
  scene->encounter->bubblePop.Invoke();
  EXPECT_EQ(scene->encounter->scoreHandle->ScoreCount(), 1);
  EXPECT_EQ(scene->encounter->sapGain(), 0);
}

// A cat without an animator has no exit animation: the reward panel comes all the same.
TEST_F(EncounterFlow, WithoutAnAnimatorTheRewardIsReached) {
  Build({.stats = {Stats(6, 6, 0.5f)}, .withAnimator = false});
  TapCat();
  EXPECT_TRUE(log.Contains("has no Animator", engine::LogType::Error));
  for (int i = 0; i < 60 * 30 && ends == 0; ++i) player->Frame();
  ASSERT_EQ(ends, 1);
  player->Frame();
  player->Frame();
  EXPECT_TRUE(scene->Shown("Reward"));
  player->TapElement("ReturnToWorld");
  EXPECT_EQ(claims, 1);
  EXPECT_TRUE(scene->activator->EncounterEnded());
}

// With no timed batches each tap on the encounter spawns one, while interaction is allowed.
TEST_F(EncounterFlow, TapModeSpawnsABatchPerTap) {
  Build({.stats = {Stats(12, 6, 0.0f)}, .withSpike = false});
  scene->encounter->BeginEncounterFrom(scene->cat, EWildEncounterDifficultyLevel::Normal);
  player->RunFor(3.0);
  EXPECT_EQ(Spawned(), 0) << "no routine without a delay";
  const glm::vec3 emptySpot = scene->encounter->position() + glm::vec3(0, 4, 0);
  player->TapWorld(emptySpot);
  EXPECT_EQ(Spawned(), 6);
  scene->encounter->CanInteract(false);
  player->TapWorld(emptySpot);
  EXPECT_EQ(Spawned(), 6);
  scene->encounter->CanInteract(true);
  EXPECT_TRUE(scene->Shown("QuitButton"));
  player->TapWorld(emptySpot);
  EXPECT_EQ(Spawned(), 12);
  EXPECT_FALSE(scene->Shown("QuitButton"));
  player->TapWorld(emptySpot);
  EXPECT_EQ(Spawned(), 12);
}

// Missing stats for the difficulty: the error, an encounter that spawns nothing, and the
// quit button as the way out.
TEST_F(EncounterFlow, MissingDifficultyOpensEmpty) {
  Build({.stats = {EncounterRig::LoadStats("easy")}});
  TapCat();  // the cat asks for Normal
  EXPECT_TRUE(log.Contains("Could not load difficulty stats", engine::LogType::Error));
  EXPECT_EQ(starts, 1);
  player->RunFor(3.0);
  EXPECT_EQ(Spawned(), 0);
  ASSERT_TRUE(scene->Shown("QuitButton"));
  player->TapElement("QuitButton");
  EXPECT_EQ(quits, 1);
}

}  // namespace

// The spike's patrol, the play field fitted to the camera, the difficulty's pattern mapped
// into it, the score tiers and the stats records.

#include <gtest/gtest.h>

#include "platform/Debug.h"
#include "platform/Time.h"
#include "tests/story_encounter/EncounterRig.h"

using namespace WildEncounters;

namespace {

// Checks the parts of the field one by one, first the spike alone, then fitted to a camera and
// inside a whole encounter, followed by the scoring rules and the stats parser, which need no
// scene. Engine state and random seed are set anew for each test.
class PlayField : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Random::InitState(3);
  }
  void TearDown() override { engine::Engine::Reset(); }

  // A bare spike without camera, field or encounter, so the tests can feed it waypoints directly.
  SpikeController* MakeSpike() {
    auto* go = engine::GameObject::Create("SpikeController");
    auto* body = engine::GameObject::Create("Spike", go->transform());
    return go->AddConfiguredComponent<SpikeController>([&](SpikeController& s) { s.Spike = body->transform(); });
  }
  // The waypoint indices the spike heads for, one entry per change.
  static std::vector<int> Targets(SpikeController* s, int changes) {
    std::vector<int> out{s->index()};
    for (int i = 0; i < 100000 && static_cast<int>(out.size()) < changes; ++i) {
      engine::Engine::Tick(1.0 / 60.0);
      if (s->index() != out.back()) out.push_back(s->index());
    }
    return out;
  }
  engine::LogCapture log;
};

TEST_F(PlayField, SpikeRunsItsPatternsAndRollsItsWay) {
  auto* s = MakeSpike();
  // Ping-pong between two points.
  s->Initialize({{0, 0, 0}, {2, 0, 0}}, 0.0f, true);
  EXPECT_EQ(s->moveSpeed, 2.0f) << "a speed of 0 keeps the spike's own";
  // The spike is put on the first point at once, which is why the first target is index 1 and not
  // 0.
  EXPECT_EQ(s->Spike->position(), glm::vec3(0, 0, 0));
  EXPECT_EQ(Targets(s, 5), (std::vector<int>{1, 0, 1, 0, 1}));
  // A closed loop of four.
  s->Initialize({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 4.0f, false);
  EXPECT_EQ(s->moveSpeed, 4.0f);
  EXPECT_EQ(Targets(s, 6), (std::vector<int>{1, 2, 3, 0, 1, 2}));
  // It rolls its way: heading left (to (0,2) from (2,2)) spins one way, heading right the other.
  for (int i = 0; i < 1000 && s->index() != 3; ++i) engine::Engine::Tick(1.0 / 60.0);
  EXPECT_GT(s->rotationSpeed, 0.0f);
  for (int i = 0; i < 1000 && s->index() != 1; ++i) engine::Engine::Tick(1.0 / 60.0);
  EXPECT_LT(s->rotationSpeed, 0.0f);
  // Fewer than two points: the spike is hidden and stops.
  s->Initialize({{1, 1, 0}}, 1.0f, false);
  EXPECT_FALSE(s->Spike->gameObject()->activeSelf());
  EXPECT_FALSE(s->Patrolling());
  EXPECT_TRUE(s->waypoints().empty());
}

// A waypoint is reached only strictly inside the radius.
TEST_F(PlayField, WaypointReachedStrictlyInsideTheRadius) {
  auto* s = MakeSpike();
  // The radius equals the length of one step, 30 / 60 = 0.5, which lets the spike stop exactly on
  // the edge of the circle around (1, 0, 0).
  s->radius = 0.5f;
  s->Initialize({{0, 0, 0}, {1, 0, 0}, {1, 5, 0}}, 30.0f, false);  // one frame reaches (0.5, 0, 0)
  s->Spike->SetPosition({0, 0, 0});
  s->moveSpeed = 0.5f * 60.0f;
  engine::Engine::Tick(1.0 / 60.0);
  EXPECT_NEAR(s->Spike->position().x, 0.5f, 1e-5f);
  // The distance left is 1 - 0.5 = 0.5, equal to the radius and not below it. A comparison with <=
  // would already move on to index 2 here.
  EXPECT_EQ(s->index(), 1) << "exactly at the radius is not yet reached";
  engine::Engine::Tick(1.0 / 60.0);
  EXPECT_EQ(s->index(), 2);
}

// The roof and walls sit one thickness inside the view; normalised points map onto it;
// the bounds keeper reports the view's rectangle at its depth.
TEST_F(PlayField, BoundsFittedToTheCameraView) {
  auto scene = EncounterRig::Build({.stats = {EncounterRig::LoadStats("normal")}});
  // Half the visible height and width at the camera's distance of 10: h = 5.77 and w = 3.25. The
  // 30 degrees are half of the rig's 60 degree field of view.
  const float h = 10.0f * std::tan(glm::radians(30.0f)), w = h * 1080.0f / 1920.0f;
  auto* a = scene.adapter;
  EXPECT_NEAR(a->bottomLeft().x, -w, 1e-3f);
  EXPECT_NEAR(a->topRight().y, h, 1e-3f);
  // 0.5 is the thickness of roof and walls, so the roof's centre lies at about 5.27 and the walls'
  // centres at about 2.75 to either side.
  EXPECT_NEAR(a->roof->transform()->position().y, h - 0.5f, 1e-3f);
  EXPECT_NEAR(a->wallLeft->transform()->position().x, -w + 0.5f, 1e-3f);
  EXPECT_NEAR(a->wallRight->transform()->position().x, w - 0.5f, 1e-3f);
  glm::vec3 corner = a->GetWorldPositionFromNormalized({-1, -1});
  EXPECT_NEAR(corner.x, -w, 1e-3f);
  EXPECT_NEAR(corner.y, -h, 1e-3f);
  EXPECT_NEAR(corner.z, 0.0f, 1e-4f);
  // The third point lies outside the range of -1 to 1 on both axes. Each axis is limited on its
  // own, so {3, -3} becomes {1, -1}, the bottom-right corner.
  auto path = a->GetWorldWaypoints({{1, 1}, {0, 0}, {3, -3}});
  EXPECT_NEAR(path[0].x, w, 1e-3f);
  EXPECT_NEAR(path[1].y, 0.0f, 1e-3f);
  EXPECT_NEAR(path[2].x, w, 1e-3f) << "clamped to the field";
  EXPECT_NEAR(path[2].y, -h, 1e-3f);

  auto* keeperObj = engine::GameObject::Create("Keeper");
  keeperObj->transform()->SetPosition({0, 0, 0});
  auto* keeper = keeperObj->AddComponent<ScreenBoundsManager>();
  // The keeper is given no camera, yet it must arrive at the same view. Its rectangle starts at
  // the left edge and spans full sizes, about 6.5 by 11.5, hence the doubled values.
  Rect r = keeper->GetWorldBoundsRect();
  EXPECT_NEAR(r.x, -w, 1e-3f);
  EXPECT_NEAR(r.width, 2 * w, 1e-3f);
  EXPECT_NEAR(r.height, 2 * h, 1e-3f);

  auto* lone = engine::GameObject::Create("Lone")->AddComponent<SpikePatternRuntimeAdapter>();
  // Without a camera the call logs an error and returns, so a half-configured adapter does not
  // bring the test down.
  lone->CalculateFrustumBounds();
  EXPECT_TRUE(log.Contains("Reference Camera is missing!", engine::LogType::Error));
}

// The difficulty's pattern lands on the play field wherever the encounter stands, at the
// distance from its camera: (-1,-1) the bottom-left corner, (1,1) the top-right.
TEST_F(PlayField, PatternMappedOntoTheFieldAtTheCameraDistance) {
  auto stats = EncounterRig::LoadStats("normal");
  // Replaces the pattern from the file by two opposite corners and the centre, which together
  // would reveal a mirrored, scaled or shifted field.
  stats->SpikePattern = {{-1, -1}, {1, 1}, {0, 0}};
  stats->moveSpeed = 0;
  // Encounter and cat stand far apart, so the path shows which of the two it is centred on.
  auto scene = EncounterRig::Build({.stats = {stats}, .encounterPosition = {0, 0, 50}, .catPosition = {30, 2, 80}});
  const float h = 10.0f * std::tan(glm::radians(30.0f)), w = h * 1080.0f / 1920.0f;
  EXPECT_NEAR(scene.encounter->bottomLeft().x, -w, 1e-3f) << "neither mirrored nor scaled";
  EXPECT_NEAR(scene.encounter->topRight().y, h, 1e-3f);
  scene.encounter->BeginEncounterFrom(scene.cat, EWildEncounterDifficultyLevel::Normal);
  const auto& path = scene.encounter->lastAdaptedPath();
  ASSERT_EQ(path.size(), 3u);
  // The field ends up around the cat: the centre point maps to (30, 2, 80) itself and the
  // bottom-left corner to about (26.75, -3.77, 80).
  const glm::vec3 at(30, 2, 80);
  EXPECT_NEAR(glm::distance(path[0], at + glm::vec3(-w, -h, 0)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(path[1], at + glm::vec3(w, h, 0)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(path[2], at), 0.0f, 1e-3f);
  EXPECT_EQ(scene.spike->waypoints(), path);
  // The stats give a speed of 0, so the spike keeps its own 2.
  EXPECT_EQ(scene.spike->moveSpeed, 2.0f);
  EXPECT_TRUE(scene.spike->gameObject()->activeInHierarchy());
  // Stats without a pattern leave the spike as it was.
  stats->SpikePattern.clear();
  scene.encounter->ForceQuit();
  scene.encounter->BeginEncounterFrom(scene.cat, EWildEncounterDifficultyLevel::Normal);
  EXPECT_EQ(scene.spike->waypoints(), path);
}

TEST_F(PlayField, ScoreTiersStepWithTheCount) {
  auto score = std::make_shared<Score>();
  // Neighbouring tiers share a bound, 5 and then 10. The steps below show that the shared value
  // belongs to the upper tier.
  score->scoreTiers = {{"A", OmbrelApi::EPerformanceType::Rookie, {}, 0, 5, 0, 1},
                       {"B", OmbrelApi::EPerformanceType::Good, {}, 5, 10, 0, 2},
                       {"C", OmbrelApi::EPerformanceType::Great, {}, 10, 15, 0, 3}};
  ScoreHandle h;
  h.Restart(score);
  std::vector<std::string> changes;
  // Set after Restart, so the list holds only the changes caused by the calls that follow.
  h.OnScoreTierChange = [&](const ScoreTier& t) { changes.push_back(t.tierName); };
  h.ResetScore();
  EXPECT_FALSE(h.HasTier());
  EXPECT_EQ(h.CurrentTier(), ScoreTier{});
  // The count goes to -1, below the range of A, and A is entered all the same: from no tier, the
  // first change leads to the first one whatever the count.
  h.SubtractScore();
  EXPECT_EQ(changes, std::vector<std::string>{"A"}) << "the first change reaches the first tier";
  EXPECT_EQ(h.ScoreCount(), -1);
  for (int i = 0; i < 5; ++i) h.AddScore();  // 4
  EXPECT_EQ(h.TierIndex(), 0);
  h.AddScore();  // 5
  EXPECT_EQ(h.CurrentTier().tierName, "B");
  h.SubtractScore();  // 4
  EXPECT_EQ(h.CurrentTier().tierName, "A");
  // 4 + 30 = 34 is far beyond the start of C, yet only B is reached. The next point, at 35, makes
  // the step to C, and the one after it changes nothing.
  h.AddScore(30);  // one step per change, however large
  EXPECT_EQ(h.CurrentTier().tierName, "B");
  h.AddScore();
  h.AddScore();
  EXPECT_EQ(h.CurrentTier().tierName, "C");
  h.AddScore();
  EXPECT_EQ(h.CurrentTier().tierName, "C") << "no tier above the last";
  // Five entries for far more calls: the callback runs when the tier changes, not with each point.
  EXPECT_EQ(changes, (std::vector<std::string>{"A", "B", "A", "B", "C"}));
}

TEST_F(PlayField, DemoStatsAndTheirRefusals) {
  const std::vector<std::pair<std::string, EWildEncounterDifficultyLevel>> demo{
      {"easy", EWildEncounterDifficultyLevel::Easy},
      {"normal", EWildEncounterDifficultyLevel::Normal},
      {"hard", EWildEncounterDifficultyLevel::Hard}};
  for (const auto& [name, level] : demo) {
    auto s = EncounterRig::LoadStats(name);
    EXPECT_EQ(s->wildEncounterDifficulty, level);
    ASSERT_TRUE(s->score);
    ASSERT_EQ(s->score->scoreTiers.size(), 4u) << name;
    EXPECT_EQ(s->score->scoreTiers.back().performance, OmbrelApi::EPerformanceType::Excellent);
    // Two is the least a patrol needs, since with fewer points the spike is hidden.
    EXPECT_GE(s->SpikePattern.size(), 2u);
    EXPECT_GT(s->MaxAmount, 0);
  }
  auto normal = EncounterRig::LoadStats("normal");
  EXPECT_EQ(normal->MaxAmount, 60);
  EXPECT_EQ(normal->SpawnAmount, 6);
  EXPECT_FLOAT_EQ(normal->spawnDelay, 0.5f);
  // An empty object is accepted, so a missing field falls back to its default, while a field that
  // is present but wrong is refused below.
  EXPECT_EQ(ParseBubbleStats(nlohmann::ordered_json::object()).MaxAmount, 60) << "defaults";
  // One kind of mistake per entry, among them a wrong type, a negative amount, unknown names, an
  // empty tier list, a point with a single coordinate, a number too large for 32 bits and a root
  // that is not an object.
  const std::vector<std::string> bad{
      R"({"MaxAmount": "many"})",
      R"({"MaxAmount": -1})",
      R"({"wildEncounterDifficulty": "Nightmare"})",
      R"({"score": {"scoreTiers": []}})",
      R"({"score": {"scoreTiers": [{"performance": "Legend"}]}})",
      R"({"SpikePattern": [[1]]})",
      R"({"bombVariation": [0.5]})",
      R"({"bubbleVariation": [99999999999]})",
      R"([])",
  };
  // Each text is valid JSON, so the refusal has to come from ParseBubbleStats. The JSON library's
  // own exceptions do not derive from std::runtime_error, so one that escaped unconverted would
  // fail the check. The text is printed to show which entry it was.
  for (const auto& text : bad) EXPECT_THROW(ParseBubbleStats(nlohmann::ordered_json::parse(text)), std::runtime_error) << text;
}

}  // namespace

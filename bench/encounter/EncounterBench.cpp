// The bubble encounter's cost: a whole Normal encounter against the time it simulates, and
// one fixed step with 120 bubbles and bombs among four walls.

#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/Debug.h"
#include "platform/Time.h"
#include "tests/story_encounter/EncounterRig.h"

namespace {

using namespace WildEncounters;

int Created(const EncounterRig::Scene& s) {
  auto* m = s.encounter->bubbleManager();
  return m->bubblePool().CreatedCount() + m->bombPool().CreatedCount();
}

// From the tap on the cat to the claimed reward; the player swipes nothing, so every
// object rises through the play field until the roof or the spike pops it.
void BM_WholeNormalEncounter(benchmark::State& state) {
  double simulated = 0, wall = 0, endAt = 0;
  int createdDuringPlay = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine::Reset();
    engine::Random::InitState(2024);
    engine::LogCapture quiet;
    auto scene = EncounterRig::Build({.stats = {EncounterRig::LoadStats("normal")}});
    EncounterRig::Player player{scene};
    const int createdBefore = Created(scene);
    bool claimed = false;
    scene.encounter->OnRewardClaim.Add([&] { claimed = true; });
    const double t0 = engine::Time::timeAsDouble();
    scene.encounter->OnEncounterEnd.Add([&] { endAt += engine::Time::timeAsDouble() - t0; });
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    player.TapWorld(scene.cat->transform()->position());
    for (int i = 0; i < 60 * 120 && !scene.Shown("Reward"); ++i) player.Frame();
    player.TapElement("ReturnToWorld");
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    simulated += engine::Time::timeAsDouble() - t0;
    createdDuringPlay += Created(scene) - createdBefore;
    if (!claimed) state.SkipWithError("the encounter did not reach its claim");
    engine::Engine::Reset();
    state.ResumeTiming();
  }
  state.counters["simulated_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
  state.counters["wall_per_simulated"] = wall / simulated;
  state.counters["end_at_s"] = benchmark::Counter(endAt, benchmark::Counter::kAvgIterations);
  state.counters["created_during_play"] = createdDuringPlay;
}
BENCHMARK(BM_WholeNormalEncounter)->Unit(benchmark::kMillisecond)->Iterations(3);

// One physics step of the frame loop with 120 objects out (both pools full) between a
// floor, a roof and two walls.
void BM_FixedStep120Bubbles(benchmark::State& state) {
  engine::Engine::Reset();
  engine::Random::InitState(77);
  engine::LogCapture quiet;
  auto stats = EncounterRig::LoadStats("normal");
  stats->MaxAmount = 120;
  stats->SpawnAmount = 120;
  stats->SpikePattern.clear();
  auto scene = EncounterRig::Build({.stats = {stats}, .withSpike = false});
  scene.adapter->roof->gameObject()->SetLayer(0);  // nothing leaves: 120 stay in play
  auto* floor = engine::GameObject::Create("Floor", scene.components->transform());
  floor->transform()->SetLocalPosition({0, -5.5f, 0});
  floor->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.size = {8, 0.5f, 2}; });
  scene.encounter->BeginEncounterFrom(scene.cat, EWildEncounterDifficultyLevel::Normal);
  EncounterRig::Player player{scene};
  player.RunFor(2.1);
  const double step = engine::Time::fixedDeltaTime();
  for (auto _ : state) engine::Engine::Tick(step);  // one fixed step per frame
  auto* m = scene.encounter->bubbleManager();
  state.counters["objects_out"] = m->bubblePool().ActiveObjects + m->bombPool().ActiveObjects;
  state.counters["created"] = Created(scene);
  engine::Engine::Reset();
}
BENCHMARK(BM_FixedStep120Bubbles)->Unit(benchmark::kMicrosecond);

}  // namespace

// Portal claims and the radar: a radar tracking tick with ten targets, and loading a stored
// claims value of 1000 entries beside a bare JSON parse of the same text.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "worldmap/PortalClaims.h"
#include "worldmap/Radar.h"

namespace {

std::string ClaimsText(int n) {
  OmbrelMap::PortalClaimDataCollection c;
  for (int i = 0; i < n; ++i)
    c.ClaimedPortals.push_back({"portal-" + std::to_string(i) + "-0b4e7c1a-2d6f", 1'700'000'000 + i, 30.0f});
  return c.ToJson();
}

void BM_RadarTickTenTargets(benchmark::State& state) {
  engine::Engine::Reset();
  OmbrelMap::RadarElement element;
  auto settings = std::make_shared<OmbrelMap::RadarSettings>();
  settings->maxTargets = 10;
  OmbrelMap::RadarHandler handler(&element, settings);
  auto* centre = engine::GameObject::Create("Player")->transform();
  handler.Initialize(centre);
  for (int i = 0; i < 10; ++i) {
    auto* t = engine::GameObject::Create("Target")->transform();
    t->SetPosition({float(i * 7 % 50), 0.0f, float(10 + i * 9)});
    handler.AddTarget(t, "t" + std::to_string(i));
  }
  engine::Engine::RunFrames(1, 0.06);
  float x = 0;
  for (auto _ : state) {
    // Each pass moves the player a little and forces a due tick.
    state.PauseTiming();
    x = x > 40 ? 0 : x + 0.1f;
    centre->SetPosition({x, 0, 0});
    engine::Engine::RunFrames(1, 0.06);
    element.UpdatePulses(engine::Time::time());
    state.ResumeTiming();
    handler.UpdateRadar();
  }
  engine::Engine::Reset();
}
BENCHMARK(BM_RadarTickTenTargets);

void BM_ClaimsLoad1000(benchmark::State& state) {
  const std::string text = ClaimsText(1000);
  for (auto _ : state) {
    auto c = OmbrelMap::PortalClaimDataCollection::Parse(text);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_ClaimsLoad1000);

void BM_BareJsonParse1000(benchmark::State& state) {
  const std::string text = ClaimsText(1000);
  for (auto _ : state) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    benchmark::DoNotOptimize(j);
  }
}
BENCHMARK(BM_BareJsonParse1000);

}  // namespace


// One streaming frame and one refresh of the tile streamer with a 7 x 7 neighbourhood
// loaded, and the terrain queries over those 49 tiles.

#include <unistd.h>

#include <random>

#include <benchmark/benchmark.h>

#include "TileWorld.h"
#include "citymodel/landscape/LandscapeStreamer.h"

using namespace Metrofab;
using namespace tileworld;

namespace {

// Exposes the streamer's frame and refresh steps to the benchmark.
struct BenchManager : LandscapeManager {
    using LandscapeStreamer::Refresh;
    using LandscapeStreamer::Update;
};

// The loaded scene each benchmark starts from: the constructor returns only once the tiles are in,
// and the destructor empties the engine for the next benchmark. Both pointers are borrowed from
// the engine, so use them only while the World lives.
struct World {
    BenchManager* manager = nullptr;
    engine::GameObject* camera = nullptr;

    World() {
        engine::Engine::Reset();
        CreateMapRoot(kSize);
        auto names = RegisterGrid(3, 3);
        camera = engine::GameObject::Create("Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        manager = engine::GameObject::Create("Streamer")->AddConfiguredComponent<BenchManager>([&](BenchManager& m) {
            m.sceneStreaming = true;
            m.startScene = "City";
            // Three tiles each way from the centre one make 2 * 3 + 1 = 7 a side.
            m.range = 3;
            m.refreshRate = 0.1f;
            m.availableScenes = names;
        });
        // Ticks at least 21 times before trusting an empty loading list, which may also mean that
        // loading hasn't begun; after 600 ticks it gives up and the check below decides.
        for (int i = 0; i < 600 && !(i > 20 && manager->ScenesLoading().empty()); ++i) engine::Engine::Tick();
        // The 49 tiles and the start scene make 50.
        if (manager->scenesLoaded.size() != 50) throw std::runtime_error("the 7 x 7 neighbourhood did not load");
    }
    ~World() {
        engine::Engine::Reset();
    }
};

void BM_StreamingFrame(benchmark::State& state) {
    World w;
    for (auto _ : state) w.manager->Update();
    state.SetLabel("49 tiles loaded and near");
}
BENCHMARK(BM_StreamingFrame);

void BM_Refresh(benchmark::State& state) {
    World w;
    // Called directly, so a refresh happens on each iteration without waiting for the refresh
    // rate.
    for (auto _ : state) w.manager->Refresh();
}
BENCHMARK(BM_Refresh);

void BM_EngineFrameWithStreamer(benchmark::State& state) {
    World w;
    for (auto _ : state) engine::Engine::Tick();
}
BENCHMARK(BM_EngineFrameWithStreamer);

template <class F>
void Queries(benchmark::State& state, F query) {
    World w;
    std::mt19937 rng(3);
    // Spans 3.5 tiles either side of the origin, the width of all 7.
    std::uniform_real_distribution<float> u(-3.5f * kSize, 3.5f * kSize);
    std::vector<glm::vec3> points(1024);
    for (auto& p : points) p = {u(rng), 0, u(rng)};
    std::size_t i = 0;
    // The points are drawn beforehand to keep the random generator out of the timing. Masking with
    // 1023 wraps the index because 1024 is a power of two: 1024 becomes 0 again.
    for (auto _ : state) benchmark::DoNotOptimize(query(points[i++ & 1023]));
}

void BM_Altitude(benchmark::State& state) { Queries(state, TerrainQueries::GetAltitudeAtWorldPosition); }
BENCHMARK(BM_Altitude);
void BM_TextureIndex(benchmark::State& state) { Queries(state, TerrainQueries::GetTextureIndexAtWorldPosition); }
BENCHMARK(BM_TextureIndex);
void BM_NearestTerrain(benchmark::State& state) {
    Queries(state, [](glm::vec3 p) { return TerrainQueries::GetNearestTerrain(p + glm::vec3(5000, 0, 0)); });
}
BENCHMARK(BM_NearestTerrain);

}  // namespace

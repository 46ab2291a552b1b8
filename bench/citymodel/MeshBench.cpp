// Triangulation of a few thousand building-sized footprints, a quarter with a courtyard.
#include "citymodel/UtilityMesh.h"
#include "citymodel/UtilityScene.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

#include "platform/render/Mesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// Measures turning elliptical footprints into meshes, first as bare triangulation and then as
// complete scene objects. Ring makes one closed outline in integer units of a millionth,
// Footprints lays out a repeatable grid of them, and both benchmarks build that input before their
// timed loops. The scene benchmark also empties the engine and physics world between passes.
ClipperLib::Path Ring(double cx, double cy, double rx, double ry, int corners, bool hole) {
    ClipperLib::Path p;
    for (int i = 0; i < corners; ++i) {
        // A hole runs the other way round from its outer ring, which is how winding tells the two
        // apart: with 8 corners, corner 1 lies at -45 degrees instead of 45.
        const double a = (hole ? -1 : 1) * 2 * M_PI * i / corners;
        p.emplace_back(std::llround((cx + rx * std::cos(a)) * 1e6), std::llround((cy + ry * std::sin(a)) * 1e6));
    }
    return p;
}

std::vector<ClipperLib::Paths> Footprints(int count) {
    // The fixed seed gives the same sizes on each run, so results can be compared.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> size(8, 25);
    std::vector<ClipperLib::Paths> out;
    for (int i = 0; i < count; ++i) {
        // Rows of 60 at a spacing of 40: number 61 is centred at 640, -760.
        const double cx = (i % 60) * 40.0 + 600, cy = (i / 60) * 40.0 - 800;  // away from the origin
        const double rx = size(rng), ry = size(rng);
        ClipperLib::Paths paths{Ring(cx, cy, rx, ry, 12 + i % 20, false)};
        // At 0.4 of both radii the courtyard stays well inside even a 12-cornered outline.
        if (i % 4 == 0) paths.push_back(Ring(cx, cy, rx * 0.4, ry * 0.4, 8, true));
        out.push_back(std::move(paths));
    }
    return out;
}

void BM_BuildMeshFootprints(benchmark::State& state) {
    const auto footprints = Footprints(static_cast<int>(state.range(0)));
    size_t triangles = 0;
    for (auto _ : state) {
        // Restarted on each pass, so the counter shows one pass's triangles and not a sum over the
        // iterations.
        triangles = 0;
        for (const auto& f : footprints) triangles += Metrofab::Utility::TriangulatePaths(f, 290.0f)->triangles.size() / 3;
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BuildMeshFootprints)->Arg(3000)->Unit(benchmark::kMillisecond);

// The whole scene form: a static object with filter, renderer and mesh collider per footprint.
void BM_BuildMeshObjects(benchmark::State& state) {
    const auto footprints = Footprints(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Clearing the last pass's objects is left out of the timing; without the reset each pass
        // would start with 3000 more of them.
        state.PauseTiming();
        engine::Engine::Reset();
        engine::Physics::ResetWorld();
        engine::GameObject* root = engine::GameObject::Create("Map buildings");
        state.ResumeTiming();
        for (const auto& f : footprints)
            benchmark::DoNotOptimize(Metrofab::Utility::BuildMesh(&f, "Building", root->transform(), {1, 1, 1, 1},
                                                                  "Metrofab/Unlit", 290.0f, false));
    }
    engine::Engine::Reset();
    engine::Physics::ResetWorld();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BuildMeshObjects)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

// Stretching a 10,000-vertex template over a shape segment against a plain copy of its
// vertices, and slicing a mesh of 10,000 triangles by a plane with its cross-section.
#include "citylayers/MeshExtender.h"
#include "citylayers/ShapeMesh.h"

#include "citymodel/MeshSlice.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace Metrofab::Layers;

// A grid of n x n vertices over 4 m by 1 m, two triangles per cell.
std::shared_ptr<engine::Mesh> Grid(int n) {
    auto m = std::make_shared<engine::Mesh>();
    // The vertex for (i, j) lands at index i * n + j, which the triangle loop below relies on. x
    // follows i, z follows j and y is a small ripple along j. n must be at least 2, because both
    // axes divide by n - 1.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m->vertices.push_back({4.0f * i / (n - 1), 0.1f * std::sin(0.3f * j), 1.0f * j / (n - 1)});
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            // With n = 100 the first cell has corners 0, 1, 100 and 101 and gives the triangles
            // (0, 100, 1) and (1, 100, 101), which share an edge and wind the same way. The whole
            // grid has 99 x 99 x 2 = 19,602 triangles.
            const int a = i * n + j, b = a + 1, c = a + n, d = c + 1;
            m->triangles.insert(m->triangles.end(), {a, c, b, b, c, d});
        }
    // Comes last because normals are derived from the finished vertices and triangles.
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

// A closed tube of 10,000 triangles around the x axis, 4 m long.
std::shared_ptr<engine::Mesh> Tube() {
    auto m = std::make_shared<engine::Mesh>();
    const int around = 100, along = 51;  // 100 x 50 quads = 10,000 triangles
    for (int i = 0; i < along; ++i)
        for (int k = 0; k < around; ++k) {
            const float t = 6.2831853f * k / around;
            m->vertices.push_back({4.0f * i / (along - 1), std::cos(t), std::sin(t)});
        }
    for (int i = 0; i + 1 < along; ++i)
        for (int k = 0; k < around; ++k) {
            // The modulo joins the last vertex of a ring to its first, without duplicate vertices:
            // for i = 0 and k = 99, a = 99, b = 0, c = 199 and d = 100. The ends at x = 0 and x =
            // 4 get no caps.
            const int a = i * around + k, b = i * around + (k + 1) % around, c = a + around, d = b + around;
            m->triangles.insert(m->triangles.end(), {a, b, c, b, d, c});
        }
    return m;
}

void BM_PlainVertexCopy(benchmark::State& state) {
    const auto mesh = Grid(100);
    for (auto _ : state) {
        // Copies the mesh object as a whole, so the baseline includes the allocation of a new mesh
        // as well as its vertices.
        auto copy = std::make_shared<engine::Mesh>(*mesh);
        benchmark::DoNotOptimize(copy->vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(mesh->vertices.size());
}
BENCHMARK(BM_PlainVertexCopy)->Unit(benchmark::kMicrosecond);

void BM_StretchTemplate(benchmark::State& state) {
    engine::Engine::Reset();
    const auto mesh = Grid(100);
    auto* element = engine::GameObject::Create("element");
    element->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    element->AddComponent<engine::MeshRenderer>();
    auto* ext = element->AddComponent<MeshExtender>();
    ext->threshold = 0.1f;
    auto node = [](glm::vec3 p) {
        auto* go = engine::GameObject::Create("node");
        go->transform()->SetPosition(p);
        return go->AddComponent<ShapeNode>();
    };
    // The outer edge runs 10 along x and the inner one lies 2 away in z, while the template
    // measures 4 by 1, so it has to change size in both directions. Setup takes the segment by
    // pointer, so it must outlive the loop.
    ShapeSegment seg;
    seg.outerStart = node({0, 0, 0});
    seg.outerEnd = node({10, 0, 0});
    seg.innerStart = node({0, 0, 2});
    seg.innerEnd = node({10, 0, 2});
    for (auto _ : state) {
        ext->Setup(&seg, 0.0f);
        // The result is read from the same MeshFilter that was given the template; the local mesh
        // pointer keeps the template alive for the counter below.
        benchmark::DoNotOptimize(element->GetComponent<engine::MeshFilter>()->sharedMesh.get());
    }
    state.counters["vertices"] = static_cast<double>(mesh->vertices.size());
    // The element, its components and the nodes are raw pointers made through the engine, so none
    // of them may be used after this reset.
    engine::Engine::Reset();
}
BENCHMARK(BM_StretchTemplate)->Unit(benchmark::kMicrosecond);

void BM_SliceTenThousandTriangles(benchmark::State& state) {
    const auto tube = Tube();
    for (auto _ : state) {
        // The first vector is the middle of the tube's axis. A plane through it with the second as
        // normal meets the tube from x = 1.8 at y = 1 to x = 2.2 at y = -1, crossing about five
        // rings of quads, each 0.08 long, instead of following one ring.
        auto hull = Metrofab::SliceMesh(*tube, {2.0f, 0, 0}, {1, 0.2f, 0});
        benchmark::DoNotOptimize(hull.lowerHull.get());
    }
    state.counters["triangles"] = static_cast<double>(tube->triangleCount());
}
BENCHMARK(BM_SliceTenThousandTriangles)->Unit(benchmark::kMillisecond);

}  // namespace

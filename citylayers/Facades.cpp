/*
 * Stacks storeys over a building's footprint and merges their meshes. BuildFacades collects the
 * footprint rings, fits a whole number of storeys into the height, then makes one Blueprint object
 * per storey and ring below a "Facades" child. MergedFacadeMesh later walks those Blueprint
 * objects and joins what their mesh filters hold, so it has something to return once the facades
 * are built.
 */
#include "citylayers/Facades.h"

#include "citylayers/MapBuildings.h"

#include "citymodel/UtilityGeometry.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Metrofab::Layers {

namespace {

// A building of one storey is Ground, not Top, because index 0 is tested first; three storeys give
// Ground, Middle, Top.
FLOOR KindOf(size_t index, size_t count) {
    if (index == 0) return FLOOR::Ground;
    return index + 1 == count ? FLOOR::Top : FLOOR::Middle;
}

// Clockwise seen from above (x east, z north), the order the walls face outwards in.
std::vector<glm::vec2> Clockwise(std::vector<glm::vec2> ring) {
    if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
    // Trapezoid sum over the edges, positive for a clockwise ring: (0,0), (0,1), (1,1), (1,0)
    // gives 2, so that ring is kept as it is.
    float sum = 0.0f;
    for (size_t i = 0; i < ring.size(); ++i) {
        const glm::vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
        sum += (b.x - a.x) * (a.y + b.y);
    }
    if (sum < 0.0f) std::reverse(ring.begin(), ring.end());
    return ring;
}

}  // namespace

FacadeResult BuildFacades(MapBuilding& building, const FacadeStyle& style) {
    FacadeResult result;
    const float height = building.height;
    // Written as a negated comparison so that a NaN height is turned away too; the result then
    // still says 0 storeys.
    if (!(height > 0.0f) || !std::isfinite(height) || style.storeys.empty()) return result;
    const Plan* plan = style.storeys.front().plan.Get();
    if (!plan || !(plan->facadeSize > 0.0f)) return result;

    struct RingOf {
        std::vector<glm::vec2> points;
        bool hole;
    };
    std::vector<RingOf> rings;
    for (Shape* s : building.GetComponents<Shape>()) {
        if (s->GetPathCount(false) == 0) continue;
        auto ring = Clockwise(s->GetPositions2D(0, false, true));
        if (ring.size() >= 3) rings.push_back({std::move(ring), s->IsHole(0)});
    }
    if (rings.empty()) return result;

    // A height of 10 with a facade size of 3 rounds to 3 storeys of 3.33 each, so the stack ends
    // exactly at the full height. A height of 1 rounds to 0 and is raised to one storey.
    const size_t count = std::max<size_t>(1, static_cast<size_t>(std::lround(height / plan->facadeSize)));
    const float facadeSize = height / static_cast<float>(count);
    // The same building gets the same facades on every run.
    engine::Random::InitState(static_cast<uint32_t>(style.seed) * 2654435761u ^
                              static_cast<uint32_t>(building.SourceId() * 40503u));
    // Drawn once per building and handed to each storey and ring, so they all share the same two
    // values.
    const float rnd1 = engine::Random::value(), rnd2 = engine::Random::value();

    // Made only after the checks above, so a building that gets no facades gets no empty holder
    // either.
    auto* holder = engine::GameObject::Create("Facades", building.transform());
    int prevFloorIndex = -1;
    for (size_t level = 0; level < count; ++level) {
        const float altitude = building.startHeight + facadeSize * static_cast<float>(level);
        for (size_t r = 0; r < rings.size(); ++r) {
            auto* go = engine::GameObject::Create("Storey " + std::to_string(level) + (r ? "." + std::to_string(r) : ""),
                                                  holder->transform());
            auto* bp = go->AddComponent<Blueprint>();
            bp->seed = style.seed;
            bp->storeys = style.storeys;
            bp->resolution = style.resolution;
            // Every ring of a storey takes the same storey definition.
            int at = prevFloorIndex;
            const Storey* storey = bp->SelectStorey(KindOf(level, count), at);
            // The index moves on after the last ring only; otherwise the second ring of a storey
            // would start its selection from a different place than the first.
            if (r + 1 == rings.size()) prevFloorIndex = at;
            const Plan* p = storey ? storey->plan.Get() : plan;
            // A storey without a plan falls back to the first storey's plan, which was checked at
            // the top.
            if (!p) p = plan;
            bp->ConstructFacades(p->GetFacadeMaterial(style.resolution), facadeSize, p->facadeAtlas, p->segmentSize,
                                 rings[r].points, rnd1, rnd2, altitude, style.resolution, rings[r].hole, nullptr,
                                 nullptr);
            bp->AddLevel(go->transform(), static_cast<int>(level));
        }
    }
    result.storeys = count;
    result.facadeSize = facadeSize;
    result.rings = rings.size();
    return result;
}

std::shared_ptr<engine::Mesh> MergedFacadeMesh(const MapBuilding& building) {
    std::shared_ptr<engine::Mesh> merged;
    std::vector<glm::vec4> uvs;
    for (Blueprint* bp : building.GetComponentsInChildren<Blueprint>(true)) {
        auto* f = bp->GetComponent<engine::MeshFilter>();
        if (!f || !f->sharedMesh) continue;
        const engine::Mesh& part = *f->sharedMesh;
        if (!merged) merged = std::make_shared<engine::Mesh>();
        // Must be read before the vertices are appended: after a first part of 8 vertices, index 0
        // of the second part becomes 8.
        const int base = merged->vertexCount();
        merged->vertices.insert(merged->vertices.end(), part.vertices.begin(), part.vertices.end());
        merged->normals.insert(merged->normals.end(), part.normals.begin(), part.normals.end());
        merged->tangents.insert(merged->tangents.end(), part.tangents.begin(), part.tangents.end());
        merged->colors.insert(merged->colors.end(), part.colors.begin(), part.colors.end());
        uvs.insert(uvs.end(), part.uv4.begin(), part.uv4.end());
        for (int t : part.triangles) merged->triangles.push_back(base + t);
    }
    if (merged) {
        merged->SetUVs(std::move(uvs));
        merged->RecalculateBounds();
    }
    return merged;
}

}  // namespace Metrofab::Layers

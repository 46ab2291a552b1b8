/*
 * Answers ground questions by casting a ray down onto the landscape layer and, for altitude,
 * falling back on terrain data when the ray misses. The texture query chains three steps: find the
 * terrain under the point, read the splat weights of its cell, pick the strongest layer. Nothing
 * is cached, so results follow whatever is loaded at the time of the call.
 */
#include "citymodel/landscape/TerrainQueries.h"

#include <algorithm>
#include <cfloat>

#include "citymodel/landscape/MapAccess.h"
#include "citymodel/landscape/TileGeometry.h"
#include "platform/physics/Colliders.h"
#include "platform/terrain/Terrain.h"

namespace Metrofab::TerrainQueries {

namespace {
bool GroundRay(glm::vec3 pos, engine::RaycastHit& hit) {
    // The ray starts at height 10000 whatever pos.y is, so a point below ground still finds the
    // surface above it.
    return engine::Physics::Raycast({pos.x, 10000.0f, pos.z}, {0, -1, 0}, hit, engine::PhysicsWorld::Infinity,
                                    MapAccess::LandscapeLayerMask());
}
}  // namespace

engine::Terrain* GetTerrainAtWorldPosition(glm::vec3 pos) {
    engine::RaycastHit hit;
    if (!GroundRay(pos, hit)) return nullptr;
    engine::Component* owner = nullptr;
    if (auto* c = engine::Collider::FromHit(hit)) owner = c;
    else if (auto* b = engine::Rigidbody::FromHit(hit)) owner = b;
    // The terrain is sought on the object that was hit, so landscape without a terrain component
    // gives nullptr.
    return owner ? owner->GetComponent<engine::Terrain>() : nullptr;
}

float GetAltitudeAtWorldPosition(glm::vec3 pos) {
    engine::RaycastHit hit;
    if (GroundRay(pos, hit)) return hit.point.y;
    if (engine::Terrain* t = GetNearestTerrain(pos)) return SampleTerrainHeightAtWorldPosition(*t, pos, 0.01f);
    return 0.0f;
}

engine::Terrain* GetNearestTerrain(glm::vec3 pos) {
    engine::Terrain* result = engine::Terrain::activeTerrain();
    // The active terrain is only the starting answer, kept if the loop finds no terrain with data.
    if (result && !result->terrainData) result = nullptr;
    float best = FLT_MAX;
    for (engine::Terrain* t : engine::Terrain::activeTerrains()) {
        if (!t->terrainData) continue;
        glm::vec3 p = t->GetPosition();
        glm::vec3 s = t->terrainData->size();
        // Both edges are inclusive, so a point on a shared border goes to the tile listed first.
        if (p.x <= pos.x && pos.x <= p.x + s.x && p.z <= pos.z && pos.z <= p.z + s.z) return t;
        float d = glm::length(glm::vec2(pos.x - (p.x + s.x * 0.5f), pos.z - (p.z + s.z * 0.5f)));
        if (d < best) {
            best = d;
            result = t;
        }
    }
    return result;
}

float SampleTerrainHeightAtWorldPosition(const engine::Terrain& terrain, glm::vec3 worldPosition, float buffer) {
    if (!terrain.terrainData) return 0.0f;
    glm::vec3 p = terrain.GetPosition();
    glm::vec3 s = terrain.terrainData->size();
    // With an edge at 0, size 1000 and buffer 0.01, a value of 1000 becomes 999.99 and -5 becomes
    // 0.01.
    auto pull = [buffer](float v, float lo, float size) {
        if (v < lo + buffer) return lo + buffer;
        if (v > lo + size - buffer) return lo + size - buffer;
        return v;
    };
    float x = pull(worldPosition.x, p.x, s.x), z = pull(worldPosition.z, p.z, s.z);
    return terrain.SampleHeight({x, worldPosition.y, z});
}

std::vector<float> GetTextureMix(const engine::Terrain& terrain, glm::vec3 localPos) {
    if (!terrain.terrainData) return {};
    int r = terrain.terrainData->alphamapResolution();
    auto cell = [r](float local) {
        float f = 2.0f * local;
        // The negated test also sends NaN to cell 0. Large values are caught before the cast to
        // int, which could not hold them. With r = 512, local 100.3 gives cell 200 and local 300
        // gives 511.
        if (!(f > 0.0f)) return 0;
        if (f >= float(r - 1)) return r - 1;
        return std::clamp(int(f), 0, r - 1);
    };
    return terrain.terrainData->GetAlphamapWeights(cell(localPos.x), cell(localPos.z));
}

int GetTextureIndexAtWorldPosition(glm::vec3 pos) {
    engine::Terrain* t = GetTerrainAtWorldPosition(pos);
    // Index 0 also stands for no terrain here, so callers cannot tell that from a real layer 0.
    if (!t) return 0;
    auto weights = GetTextureMix(*t, pos - t->GetPosition());
    return DominantLayer(weights);
}

}  // namespace Metrofab::TerrainQueries

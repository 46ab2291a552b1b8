/*
 * Maintains the list of enabled terrains, answers height queries and turns terrain data into a
 * height-field shape. OnEnable and OnDisable add and remove entries, so activeTerrain() is the one
 * enabled earliest among those still listed.
 */
#include "platform/terrain/Terrain.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Transform.h"

namespace engine {

namespace {
std::vector<Terrain*>& Active() {
    static std::vector<Terrain*> list;
    static bool listening = false;
    // The reset listener is added once, on first use; it empties the list so that no pointers
    // survive an engine reset.
    if (!listening) {
        listening = true;
        Engine::AddResetListener([] { Active().clear(); });
    }
    return list;
}
}  // namespace

glm::vec3 Terrain::GetPosition() const { return transform()->position(); }

float Terrain::SampleHeight(glm::vec3 worldPosition) const {
    if (!terrainData) throw TerrainError("Terrain.SampleHeight - the terrain has no data");
    glm::vec3 p = GetPosition();
    // Only the terrain's position is subtracted, so its rotation and scale play no part, and
    // worldPosition.y is ignored.
    return terrainData->SampleLocal(worldPosition.x - p.x, worldPosition.z - p.z);
}

const std::vector<Terrain*>& Terrain::activeTerrains() { return Active(); }

Terrain* Terrain::activeTerrain() {
    auto& a = Active();
    return a.empty() ? nullptr : a.front();
}

void Terrain::OnEnable() {
    auto& a = Active();
    // The search keeps a repeated enable from listing the terrain twice.
    if (std::find(a.begin(), a.end(), this) == a.end()) a.push_back(this);
}

void Terrain::OnDisable() { std::erase(Active(), this); }

void TerrainCollider::SetTerrainData(std::shared_ptr<TerrainData> data) {
    data_ = std::move(data);
    Rebuild();
}

ShapeDesc TerrainCollider::BuildShape() const {
    if (!data_) throw PhysicsError("TerrainCollider - no terrain data");
    int res = data_->heightmapResolution();
    return ShapeDesc::HeightField(res, res, data_->HeightsInMetres(), data_->size());
}

}  // namespace engine

#pragma once
// Ground questions over whichever terrain tiles are loaded: altitude, the terrain under or
// nearest to a point, and the dominant splat layer under a point.

#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Terrain;
}

namespace Metrofab::TerrainQueries {

// Ground height under pos.x/pos.z: the landscape-layer ray's hit, else the nearest terrain's
// sample pulled 0.01 m inside its edges, else 0.
float GetAltitudeAtWorldPosition(glm::vec3 pos);
// The loaded terrain containing pos.x/pos.z (first in the active list), else the nearest by
// centre; terrains whose data is gone are passed over.
engine::Terrain* GetNearestTerrain(glm::vec3 pos);
float SampleTerrainHeightAtWorldPosition(const engine::Terrain& terrain, glm::vec3 worldPosition, float buffer);
// The terrain hit by the ground ray, or nullptr.
engine::Terrain* GetTerrainAtWorldPosition(glm::vec3 pos);
// Splat weights at a point relative to the terrain's position (two cells per metre).
std::vector<float> GetTextureMix(const engine::Terrain& terrain, glm::vec3 localPos);
int GetTextureIndexAtWorldPosition(glm::vec3 pos);

}  // namespace Metrofab::TerrainQueries

#pragma once
// The component on the root object "Landscape" of one terrain tile scene: questions about
// its own square of ground (over the tile, heights, steepness, dominant ground texture)
// and clipping of map outlines, lines and segments to the tile's edges.

#include <memory>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "citymodel/GeoCoord.h"
#include "citymodel/MapLayers.h"
#include "citymodel/landscape/TileGeometry.h"
#include "citymodel/landscape/TileNames.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/terrain/Terrain.h"

namespace engine {
class Texture2D;
}

namespace Metrofab {

class Landscape : public engine::MonoBehaviour {
public:
    GeoCoord origin;
    TileIndex tile;
    GeoCoord locationMin;
    GeoCoord locationMax;
    std::vector<std::vector<float>> rawHeights;
    std::vector<float> gridAltitudes;
    std::shared_ptr<engine::Texture2D> customTexture;
    std::vector<std::vector<float>> normHeights;

    // The terrain on this object, looked up on first use and again once the cached one is gone.
    engine::Terrain* GetTerrain();

    bool IsPositionOverLandscape(glm::vec3 pos) const;
    glm::vec2 GetPosition() const;
    glm::vec2 GetMaxPosition() const;
    GeoCoord GetCentre() const;
    glm::vec2 GetNormalizedPosition(glm::vec3 worldPos, bool clamp) const;
    // Steepness at world x/z, 0 flat .. 1 vertical.
    float GetGradientAtLocation(float x, float z);
    // Resolution must be greater than zero (std::invalid_argument otherwise).
    float GetTerrainHeightInArea(const std::vector<glm::vec3>& area, float& peak, float& nadir, float resolution);
    float GetTerrainHeightInArea(const std::vector<std::vector<glm::vec3>>& worldPositions, float& peak, float& nadir,
                                 float resolution);
    glm::vec3 GetLocalPosAtWorldPos(glm::vec3 pos) const;
    // Dominant splat layer at a tile-local point.
    int GetMainTexture(glm::vec3 localPos);

    void ClipWithTerrain(ClipperLib::Clipper& clipper, const engine::Transform* parent, float buffer) const;
    ClipperLib::Paths ClipPolysWithTerrain(const ClipperLib::Paths& polys, const engine::Transform* parent,
                                           float buffer) const;
    ClipperLib::Paths ClipLinesWithTerrain(const ClipperLib::Paths& lines, const engine::Transform* parent,
                                           float buffer) const;
    bool IsOverLandscape(const ClipperLib::Path& ring, float buffer) const;
    bool IsOverLandscape(const ClipperLib::Paths& rings, float buffer) const;
    bool IsOverLandscape(MapRoad& road, float buffer) const;
    bool IsOverLandscape(MapSurface& surface, float buffer) const;
    bool IsOverLandscape(MapFeature& feature, float buffer) const;
    bool IsOverLandscape(MapBuilding& building) const;
    // The surface's world outlines, or the road's centre line, cut to the tile square.
    std::vector<std::vector<glm::vec3>> ClipPositions(MapSurface& surface) const;
    std::vector<std::vector<glm::vec3>> ClipPositions(MapRoad& road) const;
    void Clip(engine::Transform& tStart, engine::Transform& tEnd) const;

    TileSquare Square() const;

private:
    engine::Ref<engine::Terrain> terrain;
    std::vector<float> GetTextureMix(glm::vec3 localPos);
};

}  // namespace Metrofab

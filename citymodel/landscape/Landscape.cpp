/*
 * Answers ground queries and clips map shapes for one tile, using the square that Square derives
 * from the object's position and the shared terrain size. The overlap tests and clipping hand
 * their work to TileSquare, after asking map objects to bring their world outlines up to date.
 * Height, steepness and texture queries go through GetTerrain and throw when the terrain or its
 * data is absent.
 */
#include "citymodel/landscape/Landscape.h"

#include <algorithm>
#include <cmath>

#include "citymodel/Map.h"
#include "citymodel/landscape/MapAccess.h"
#include "platform/Transform.h"

namespace Metrofab {

namespace {
// No parent gives nullopt rather than a zero offset, so the callee can tell the two apart.
std::optional<glm::vec2> ParentXZ(const engine::Transform* parent) {
    if (!parent) return std::nullopt;
    glm::vec3 p = parent->position();
    return glm::vec2(p.x, p.z);
}
}  // namespace

// Built anew on each call, so it follows the tile when its root object is moved.
TileSquare Landscape::Square() const {
    glm::vec3 p = transform()->position();
    return {p.x, p.z, float(MapAccess::TerrainSize())};
}

// Returns null when the object has no terrain. Callers also test terrainData, which the streamer
// sets to null while it tears a tile down.
engine::Terrain* Landscape::GetTerrain() {
    if (!terrain) terrain = engine::Ref<engine::Terrain>(GetComponent<engine::Terrain>());
    return terrain.Get();
}

bool Landscape::IsPositionOverLandscape(glm::vec3 pos) const { return Square().Contains(pos.x, pos.z); }

glm::vec2 Landscape::GetPosition() const {
    glm::vec3 p = transform()->position();
    return {p.x, p.z};
}

glm::vec2 Landscape::GetMaxPosition() const {
    TileSquare sq = Square();
    return {sq.x0 + sq.s, sq.z0 + sq.s};
}

GeoCoord Landscape::GetCentre() const {
    return GeoCoord((locationMin.latitude + locationMax.latitude) * 0.5,
                    (locationMin.longitude + locationMax.longitude) * 0.5);
}

// For a 512 m tile starting at x = 1024, world x = 1280 gives 0.5. Without clamp, points off the
// tile fall outside 0..1.
glm::vec2 Landscape::GetNormalizedPosition(glm::vec3 worldPos, bool clamp) const {
    TileSquare sq = Square();
    glm::vec2 n((worldPos.x - sq.x0) / sq.s, (worldPos.z - sq.z0) / sq.s);
    if (clamp) n = glm::clamp(n, glm::vec2(0.0f), glm::vec2(1.0f));
    return n;
}

float Landscape::GetGradientAtLocation(float x, float z) {
    engine::Terrain* t = GetTerrain();
    if (!t || !t->terrainData) throw std::runtime_error("Landscape::GetGradientAtLocation - no terrain");
    TileSquare sq = Square();
    // Steepness comes in degrees, so a 45 degree slope returns 0.5.
    return t->terrainData->GetSteepness((x - sq.x0) / sq.s, (z - sq.z0) / sq.s) / 90.0f;
}

float Landscape::GetTerrainHeightInArea(const std::vector<glm::vec3>& area, float& peak, float& nadir,
                                        float resolution) {
    engine::Terrain* t = GetTerrain();
    if (!t || !t->terrainData) throw std::runtime_error("Landscape::GetTerrainHeightInArea - no terrain");
    return HeightInArea(area, peak, nadir, resolution,
                        [t](float x, float z) { return t->SampleHeight(glm::vec3(x, 0.0f, z)); });
}

float Landscape::GetTerrainHeightInArea(const std::vector<std::vector<glm::vec3>>& worldPositions, float& peak,
                                        float& nadir, float resolution) {
    // Checked here as well so that an empty list also rejects a bad resolution.
    if (!(resolution > 0.0f))
        throw std::invalid_argument("Landscape::GetTerrainHeightInArea - resolution must be greater than zero");
    // The same peak and nadir references pass through every area, and the result is their
    // midpoint: 30 and 10 give 20. An empty list leaves the caller's values in place.
    for (const auto& area : worldPositions) GetTerrainHeightInArea(area, peak, nadir, resolution);
    return (peak + nadir) / 2.0f;
}

glm::vec3 Landscape::GetLocalPosAtWorldPos(glm::vec3 pos) const { return pos - transform()->position(); }

std::vector<float> Landscape::GetTextureMix(glm::vec3 localPos) {
    engine::Terrain* t = GetTerrain();
    if (!t || !t->terrainData) throw std::runtime_error("Landscape::GetMainTexture - no terrain");
    // Two splat cells per metre; the map is 2 x tile size cells wide.
    int last = 2 * MapAccess::TerrainSize() - 1;
    // A 512 m tile gives 1023 as the last cell, lowered if the terrain's splat map is smaller.
    last = std::min(last, t->terrainData->alphamapResolution() - 1);
    auto cell = [last](float local) {
        float f = local * 2.0f;
        // Written as a negation so that NaN also lands in cell 0. Large values are caught before
        // the cast to int, which would otherwise overflow. Local 100.3 gives cell 200.
        if (!(f > 0.0f)) return 0;
        return f >= float(last) ? last : std::clamp(int(f), 0, last);
    };
    return t->terrainData->GetAlphamapWeights(cell(localPos.x), cell(localPos.z));
}

int Landscape::GetMainTexture(glm::vec3 localPos) { return DominantLayer(GetTextureMix(localPos)); }

void Landscape::ClipWithTerrain(ClipperLib::Clipper& clipper, const engine::Transform* parent, float buffer) const {
    Square().AddClip(clipper, buffer, ParentXZ(parent));
}

ClipperLib::Paths Landscape::ClipPolysWithTerrain(const ClipperLib::Paths& polys, const engine::Transform* parent,
                                                  float buffer) const {
    return Square().ClipPolys(polys, buffer, ParentXZ(parent));
}

ClipperLib::Paths Landscape::ClipLinesWithTerrain(const ClipperLib::Paths& lines, const engine::Transform* parent,
                                                  float buffer) const {
    return Square().ClipLines(lines, buffer, ParentXZ(parent));
}

bool Landscape::IsOverLandscape(const ClipperLib::Path& ring, float buffer) const {
    return Square().RingsTouch({ring}, buffer);
}

bool Landscape::IsOverLandscape(const ClipperLib::Paths& rings, float buffer) const {
    return Square().RingsTouch(rings, buffer);
}

bool Landscape::IsOverLandscape(MapRoad& road, float buffer) const {
    // The outline must be computed first, because the test below reads polyWorld.
    road.CalculatePolyWorld();
    return Square().RingsTouch(road.polyWorld, buffer);
}

bool Landscape::IsOverLandscape(MapSurface& surface, float buffer) const {
    const Surface* type = nullptr;
    // Without a map or a known surface type the surface is treated as land and tested by its
    // outline.
    if (Map* map = Map::Instance(); map && map->mapSurfaces) type = map->mapSurfaces->GetSurface(surface.type);
    // Water is judged by its centre alone, and buffer plays no part, so a lake reaching over
    // several tiles does not count for each tile it touches.
    if (type && type->isWater) {
        glm::vec3 c = surface.GetCentre(false);
        return Square().Contains(c.x, c.z);
    }
    surface.CalculateRoadWorldPoly();
    return Square().RingsTouch(surface.polyRoadWorld, buffer);
}

bool Landscape::IsOverLandscape(MapFeature& feature, float buffer) const {
    feature.CalculatePolyWorld();
    return Square().RingsTouch(feature.polyWorld, buffer);
}

bool Landscape::IsOverLandscape(MapBuilding& building) const {
    // Tested by its centre, so a building that straddles an edge is not matched merely because its
    // outline reaches into the tile.
    glm::vec3 c = building.GetCentre(false);
    return Square().Contains(c.x, c.z);
}

namespace {
std::vector<std::vector<glm::vec3>> ToPoints(const ClipperLib::Paths& paths) {
    std::vector<std::vector<glm::vec3>> out;
    for (const auto& p : paths) {
        std::vector<glm::vec3> pts;
        pts.reserve(p.size());
        for (const auto& ip : p) pts.push_back(FromIntPoint(ip));
        out.push_back(std::move(pts));
    }
    return out;
}
}  // namespace

std::vector<std::vector<glm::vec3>> Landscape::ClipPositions(MapSurface& surface) const {
    surface.CalculatePolyWorld();
    return ToPoints(Square().ClipPolys(surface.polyWorld, 0));
}

std::vector<std::vector<glm::vec3>> Landscape::ClipPositions(MapRoad& road) const {
    Shape* shape = road.GetShape();
    // A road without a shape yields an empty result, not an error.
    if (!shape) return {};
    ClipperLib::Path line;
    int n = shape->GetPositionsCount(0, false);
    for (int i = 0; i < n; ++i) {
        glm::vec3 p = shape->GetPosition(0, i, false, true);
        // Only x and z go into the clipper, so the returned points do not carry the road's
        // heights.
        line.push_back(ToIntPoint(p.x, p.z));
    }
    return ToPoints(Square().ClipLines({line}, 0));
}

void Landscape::Clip(engine::Transform& tStart, engine::Transform& tEnd) const {
    glm::vec3 s = tStart.position(), e = tEnd.position();
    glm::vec3 s0 = s, e0 = e;
    Square().ClipSegment(s, e);
    // A transform is written only when clipping moved its end, so a segment wholly inside the tile
    // leaves both untouched.
    if (s != s0) tStart.SetPosition(s);
    if (e != e0) tEnd.SetPosition(e);
}

}  // namespace Metrofab

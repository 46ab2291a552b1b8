/*
 * Turns the selected tile, the area in tiles and the terrain size into world rectangles,
 * geographic bounds, a download query and tests of whether map elements fall inside. Two flags
 * shape the world rectangles: absolutePositioning keeps the tile's offset from the map origin, and
 * originAtTileCentre shifts everything back by half a tile. Moving the tile refreshes minLocation
 * and maxLocation but not the query text, which UpdateQuery builds from the state at the time of
 * its call.
 */
#include "citymodel/Data.h"

#include "citymodel/LayerManager.h"

#include "platform/Transform.h"
#include "platform/physics/PhysicsWorld.h"

#include <stdexcept>

namespace Metrofab {

// Lower corner of the selected tile in world space. With a size of 500 and tile (3, 2) it is
// (1500, 1000) in absolute positioning and (0, 0) otherwise; centring takes 250 off each
// component.
glm::vec2 Data::TileBase() const {
    const int S = GetTerrainSize();
    int bx = absolutePositioning ? S * tile.x : 0, bz = absolutePositioning ? S * tile.y : 0;
    if (originAtTileCentre) {
        bx -= S / 2;
        bz -= S / 2;
    }
    return {static_cast<float>(bx), static_cast<float>(bz)};
}

// In relative positioning the selected tile is the zero point, so passing its own indices gives
// the same result as TileBase.
glm::vec2 Data::GetTerrainPosition(int x, int y) const {
    const int S = GetTerrainSize();
    int px = absolutePositioning ? S * x : S * (x - tile.x), py = absolutePositioning ? S * y : S * (y - tile.y);
    if (originAtTileCentre) {
        px -= S / 2;
        py -= S / 2;
    }
    return {static_cast<float>(px), static_cast<float>(py)};
}

// Measured from the map origin whatever absolutePositioning says, unlike TileBase. Tile 3 of size
// 500 starts at 1500, or at 1250 when centred.
glm::vec2 Data::GetMinRegion() const {
    const float S = static_cast<float>(GetTerrainSize());
    if (originAtTileCentre) return {(static_cast<float>(tile.x) - 0.5f) * S, (static_cast<float>(tile.y) - 0.5f) * S};
    return {S * static_cast<float>(tile.x), S * static_cast<float>(tile.y)};
}

// Lies area tiles beyond GetMinRegion on both axes: a centred tile 3 of size 500 with an area of 2
// ends at (3 - 0.5 + 2) * 500 = 2250.
glm::vec2 Data::GetMaxRegion() const {
    const float S = static_cast<float>(GetTerrainSize()), A = static_cast<float>(area);
    if (originAtTileCentre)
        return {(static_cast<float>(tile.x) - 0.5f + A) * S, (static_cast<float>(tile.y) - 0.5f + A) * S};
    return {S * static_cast<float>(tile.x + area), S * static_cast<float>(tile.y + area)};
}

glm::ivec2 Data::GetLandscapeTileAtWorldPosition(glm::vec3 pos) const {
    const float S = static_cast<float>(GetTerrainSize());
    return {static_cast<int>(pos.x / S), static_cast<int>(pos.z / S)};
}

void Data::ClipWithCityArea(ClipperLib::Clipper& clipper, const engine::Transform* parent,
                            ClipperLib::PolyType polyType, int extra) const {
    // Tile offsets are multiplied in 64 bits: tile 5 of size 500 is 2.5 billion micrometres, more
    // than a 32-bit integer holds.
    const int64_t s = static_cast<int64_t>(static_cast<float>(GetTerrainSize()) * 1000000.0f);
    int64_t ox = absolutePositioning ? s * tile.x : 0, oz = absolutePositioning ? s * tile.y : 0;
    if (originAtTileCentre) {
        ox -= s / 2;
        oz -= s / 2;
    }
    // Subtracting the parent's position puts the rectangle in coordinates relative to the parent.
    // Only its translation is taken into account, not rotation or scale.
    int64_t px = 0, pz = 0;
    if (parent) {
        const glm::vec3 p = parent->position();
        px = static_cast<int64_t>(p.x * 1000000.0f);
        pz = static_cast<int64_t>(p.z * 1000000.0f);
    }
    const int64_t e = static_cast<int64_t>(static_cast<float>(extra) * 1000000.0f);
    // extra widens all four sides: size 500, area 2 and extra 10 with no parent or offset run from
    // -10 m to 1010 m.
    const int64_t left = ox - px - e, right = ox + s * area - px + e;
    const int64_t bottom = oz - pz - e, top = oz + s * area - pz + e;
    const ClipperLib::Path path{{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    clipper.AddPath(path, polyType, true);
}

void Data::GetAreaBoundsForJob(std::vector<glm::vec3>& list) const {
    const float S = static_cast<float>(GetTerrainSize()), A = static_cast<float>(area);
    float bx = absolutePositioning ? S * static_cast<float>(tile.x) : 0.0f;
    float bz = absolutePositioning ? S * static_cast<float>(tile.y) : 0.0f;
    if (originAtTileCentre) {
        bx -= S * 0.5f;
        bz -= S * 0.5f;
    }
    // Corners are appended, clockwise seen with z up, with a margin of 100 m; whatever the list
    // already holds stays in front.
    list.emplace_back(bx - 100, 0, bz + S * A + 100);
    list.emplace_back(bx + S * A + 100, 0, bz + S * A + 100);
    list.emplace_back(bx + S * A + 100, 0, bz - 100);
    list.emplace_back(bx - 100, 0, bz - 100);
}

glm::vec3 Data::Project(const OSM_Node& node) const { return node.location.GetMapCoord(GetOrigin()).GetPosition(); }

// Tests the ground position against the whole area grown by CLIPPING_BUFFER_SIZE on each side. The
// two callers' edge rules differ: a point exactly on the border counts as in the world, yet does
// not stop a way from being out of bounds.
bool Data::InGrownArea(glm::vec3 p, bool inclusive) const {
    const glm::vec2 b = TileBase();
    const float m = static_cast<float>(CLIPPING_BUFFER_SIZE);
    const float size = static_cast<float>(GetTerrainSize() * area);
    const float x0 = b.x - m, x1 = b.x + size + m, z0 = b.y - m, z1 = b.y + size + m;
    if (inclusive) return x0 <= p.x && p.x <= x1 && z0 <= p.z && p.z <= z1;
    return x0 < p.x && p.x < x1 && z0 < p.z && p.z < z1;
}

bool Data::IsCompletelyInWorld(const OSM_Node& node) const { return InGrownArea(Project(node), true); }

bool Data::IsCompletelyInWorld(const OSM_Way& way) const {
    if (!db) return true;
    for (uint64_t id : way.nodes) {
        const OSM_Node* n = db->GetNode(id);
        // Nodes the database lacks are passed over, so a way with none of its nodes present counts
        // as inside.
        if (n && !IsCompletelyInWorld(*n)) return false;
    }
    return true;
}

bool Data::IsCompletelyInWorld(const OSM_Relation& relation) const {
    // Tested before the database, so a relation without ways is never inside, even when no
    // database is loaded.
    if (relation.ways.empty()) return false;
    if (!db) return true;
    for (uint64_t id : relation.ways) {
        const OSM_Way* w = db->GetWay(id);
        if (w && !IsCompletelyInWorld(*w)) return false;
    }
    return true;
}

bool Data::IsCompletelyOutOfBounds(const OSM_Way& way) const {
    if (!db) return true;
    for (uint64_t id : way.nodes) {
        const OSM_Node* n = db->GetNode(id);
        // One node strictly inside settles it; the test looks at nodes, not at the segments
        // between them.
        if (n && InGrownArea(Project(*n), false)) return false;
    }
    return true;
}

bool Data::IsBuildingOrRoadAtWorldPosition(float x, float z, float radius) const {
    LayerManager* layers = LayerManager::Instance();
    if (!layers) throw std::runtime_error("Data::IsBuildingOrRoadAtWorldPosition - no LayerManager in the loaded scenes");
    // Casts straight down from RAYCAST_POS_Y, so it finds colliders on the building and road
    // layers below that height. A positive radius sweeps a sphere to catch near misses; otherwise
    // a thin ray is used.
    const glm::vec3 from(x, RAYCAST_POS_Y, z), down(0, -1, 0);
    const int mask = layers->MapBuildingOrMapRoadLayerMask();
    engine::RaycastHit hit;
    if (radius > 0) return engine::Physics::SphereCast(from, radius, down, hit, engine::PhysicsWorld::Infinity, mask);
    return engine::Physics::Raycast(from, down, hit, engine::PhysicsWorld::Infinity, mask);
}

// Like the other three moves, changes the tile index and then refreshes the bounds, which would
// otherwise still describe the old tile. A negative move goes the opposite way.
void Data::MoveEast(int move) {
    tile.x += move;
    RefreshLocationFromTilePosition();
}
void Data::MoveWest(int move) {
    tile.x -= move;
    RefreshLocationFromTilePosition();
}
void Data::MoveNorth(int move) {
    tile.y += move;
    RefreshLocationFromTilePosition();
}
void Data::MoveSouth(int move) {
    tile.y -= move;
    RefreshLocationFromTilePosition();
}

// Covers the selected tile alone, not the whole area. Tile 3 of size 500 spans 1500 to 2000, or
// 1250 to 1750 when centred.
void Data::RefreshLocationFromTilePosition() {
    const int S = GetTerrainSize();
    if (originAtTileCentre) {
        const float s = static_cast<float>(S), tx = static_cast<float>(tile.x), ty = static_cast<float>(tile.y);
        minLocation = origin.GetLocation((tx - 0.5f) * s, (ty - 0.5f) * s);
        maxLocation = origin.GetLocation((tx + 0.5f) * s, (ty + 0.5f) * s);
    } else {
        minLocation = origin.GetLocation(S * tile.x, S * tile.y);
        maxLocation = origin.GetLocation(S * (tile.x + 1), S * (tile.y + 1));
    }
}

// Unlike RefreshLocationFromTilePosition, spans the whole area and adds a margin of 100 m on each
// side.
void Data::UpdateQuery() {
    const int S = GetTerrainSize(), A = area;
    GeoCoord sw, ne;
    if (originAtTileCentre) {
        const float s = static_cast<float>(S), a = static_cast<float>(A);
        const float tx = static_cast<float>(tile.x), ty = static_cast<float>(tile.y);
        sw = origin.GetLocation((tx - 0.5f) * s - 100.0f, (ty - 0.5f) * s - 100.0f);
        ne = origin.GetLocation((tx + a - 0.5f) * s + 100.0f, (ty + a - 0.5f) * s + 100.0f);
    } else {
        sw = origin.GetLocation(S * tile.x - 100, S * tile.y - 100);
        ne = origin.GetLocation(S * (A + tile.x) + 100, S * (A + tile.y) + 100);
    }
    // The order is south, west, north, east, as the Overpass query language expects.
    const std::string box = FormatGeneral(sw.latitude) + "," + FormatGeneral(sw.longitude) + "," +
                            FormatGeneral(ne.latitude) + "," + FormatGeneral(ne.longitude);
    query = osmUrl + "interpreter?data=(node(" + box;
    // Here < climbs from the nodes in the box to the ways and relations using them, and > descends
    // to their members, so ways crossing the border arrive complete. The other branch selects ways
    // by the box itself.
    if (recursion == DATA_RECURSION::CompletedWaysAndRelations)
        query += ");<;>;);out meta;";
    else
        query += ");rel(bn)->.x;way(" + box + ");node(w)->.x;rel(bw););out meta;";
}

std::string Data::GetAreaName(int areaTiles) const { return GetAreaName(areaTiles, terrainSize); }

// The enum's value is the side length in metres: 2 tiles of size 500 give "1000m X 1000m (4
// terrains)", and a single tile takes the singular.
std::string Data::GetAreaName(int areaTiles, TERRAIN_SIZE size) {
    const int S = static_cast<int>(size);
    const std::string side = std::to_string(areaTiles * S);
    const int count = areaTiles * areaTiles;
    return side + "m X " + side + "m (" + std::to_string(count) + (count == 1 ? " terrain)" : " terrains)");
}

std::string Data::GetTileSizeText(TERRAIN_SIZE size) {
    const std::string s = std::to_string(static_cast<int>(size));
    return s + "m X " + s + "m";
}

std::string Data::GetAppNameAndVersion() { return std::string(APP_NAME) + " " + APP_VERSION; }

}  // namespace Metrofab

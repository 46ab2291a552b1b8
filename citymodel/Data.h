/*
 * Holds the settings that place, size and import the city model, and derives its dimensions from
 * them. Two fields drive the inline size getters: terrainSize, the side of one tile, and area, the
 * number of tiles along one side of the square map. Splat, detail and height map sizes are per
 * tile and follow terrainSize alone, at two samples per unit. The imported records sit behind db,
 * a shared pointer that stays null until something assigns it.
 */
#pragma once
// Map settings: the geographic frame and tile layout of the city model, the OpenStreetMap
// source settings and the imported database.

#include "citymodel/Database.h"
#include "citymodel/GeoCoord.h"
#include "citymodel/MapEnums.h"

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/render/Color.h"

#include <polyclipping/clipper.hpp>

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
// Declarations are enough here: Transform appears only as a pointer parameter, and a shared_ptr
// member such as texturePin accepts an incomplete type. Code that uses their members has to
// include the full headers.
class Texture2D;
class GameObject;
class Transform;
}  // namespace engine

namespace Metrofab {

// The fields are public, and the inline getters compute from them on each call with nothing
// cached, so a change to terrainSize or area shows in the next call. Sizes a caller has stored do
// not follow.
class Data : public engine::MonoBehaviour {
public:
    static constexpr const char* APP_NAME = "Metrofab";
    static constexpr const char* APP_VERSION = "1.0.0";
    // GetAreaSize adds a literal 200, twice this value, so a change here does not reach it.
    static constexpr int CLIPPING_BUFFER_SIZE = 100;
    static constexpr float MAP_Y_POS_SURFACES = 10;
    static constexpr float MAP_Y_POS_ROADS = 250;
    // One unit below MAP_Y_POS_TEMP_COLLIDER and above MAP_Y_POS_ROADS, so a height test against
    // it separates those two levels.
    static constexpr float MAP_Y_POS_TEMP_COLLIDER_THRESHOLD = 269;
    static constexpr float MAP_Y_POS_TEMP_COLLIDER = 270;
    static constexpr float MAP_Y_POS_FEATURES = 280;
    static constexpr float MAP_Y_POS_BUILDINGS = 290;
    static constexpr float MAP_Y_POS_ICONS = 300;
    static constexpr float MAP_Y_POS_LAYER_ADJUST = 25;
    static constexpr float MAP_Y_INCREMENT = 0.25f;
    static constexpr float RAYCAST_POS_Y = 10000;
    static constexpr float ROOF_UNIT = 12;
    static constexpr int MAX_DATA_TYPES = 32;
    static constexpr int JOB_BATCH_SIZE = 32;
    static constexpr const char* TT_SPAWNING_MODE =
        "Clone: copies of the template.\nCapped Clone: copies up to a limit.\nExtrude: the outline extruded.\n"
        "Capped Extrusion: the outline extruded with a cap.";
    static constexpr const char* TT_SPAWNING_LOCATION =
        "Default: at the map object's position.\nRoadside: beside the nearest road.\n"
        "Default Or Roadside: beside a road when one is near, else at the position.";

    // Read at run time and by the generators.
    GeoCoord origin;
    bool originAtTileCentre = false;
    GeoCoord minLocation;
    GeoCoord maxLocation;
    TERRAIN_SIZE terrainSize = TERRAIN_SIZE::Medium;
    // Tiles along one side, not a tile count: 3 means a 3 by 3 map, for which GetMaxTerrains
    // returns 9.
    int32_t area = 1;
    glm::ivec2 tile{0, 0};
    glm::ivec2 tileMin{-100, -100};
    glm::ivec2 tileMax{100, 100};
    int32_t maxWaysInRelation = 100;
    // Database starts with CompletedWays instead, so the two defaults differ until one is copied
    // to the other.
    DATA_RECURSION recursion = DATA_RECURSION::CompletedWaysAndRelations;
    std::string query;
    std::string osmUrl = "https://overpass-api.de/api/";
    float arcTolerance = 0.01f;
    PROCESSING_FILTER process = PROCESSING_FILTER::Coastline | PROCESSING_FILTER::Entities | PROCESSING_FILTER::Trees;
    bool absolutePositioning = true;
    bool ignoreIncompleteData = true;
    bool ignoreRoadLayers = false;
    std::string mapShaderName = "Metrofab/Unlit";
    std::shared_ptr<Database> db;

    // Read only by the authoring tools.
    std::string mapUrl = "https://tile.openstreetmap.org/";
    DATA_SOURCE source = DATA_SOURCE::Download;
    std::string filename;
    std::string osmFile;
    engine::Ref<engine::GameObject> generatorProfile;
    engine::Ref<engine::GameObject> generatorProfileHDRP;
    std::string scenesFolder = "Scenes";
    std::string terrainsFolder = "Terrains";
    std::string databaseFolder = "Database";
    engine::Color locationMapAreaShading{0.25f, 0, 0, 0.25f};
    engine::Color mapTerrainOutlineColor{1, 1, 1, 1};
    bool edit = false;
    bool locationLocked = false;
    std::shared_ptr<engine::Texture2D> texturePin;

    // With absolutePositioning off, the frame starts at the map's own minLocation and the origin
    // field has no effect on the result.
    GeoCoord GetOrigin() const { return absolutePositioning ? origin : minLocation; }
    // The enumerators' numeric values are the sizes themselves, so renumbering TERRAIN_SIZE would
    // change the dimensions computed below.
    int GetTerrainSize() const { return static_cast<int>(terrainSize); }
    int GetMaxTerrains() const { return area * area; }
    // The buffer adds 100 on each of two opposite sides: a tile size of 1000 with area 3 gives
    // 3000 without it and 3200 with it.
    int GetAreaSize(bool includeBuffer) const { return GetTerrainSize() * area + (includeBuffer ? 200 : 0); }
    glm::vec2 GetTerrainPosition(int x, int y) const;
    glm::vec2 GetMinRegion() const;
    glm::vec2 GetMaxRegion() const;
    glm::ivec2 GetLandscapeTileAtWorldPosition(glm::vec3 pos) const;

    int GetSplatmapSize() const { return 2 * GetTerrainSize(); }
    int GetDetailmapSize() const { return 2 * GetTerrainSize(); }
    // The extra 1 is the closing sample on the far edge, and buffer counts samples per side: a
    // tile size of 1000 gives 2001 with buffer 0 and 2005 with buffer 2.
    int GetHeightmapResolution(int buffer) const { return 2 * GetTerrainSize() + 1 + 2 * buffer; }
    // The total number of samples, not a side length. The product is an int, so the resolution
    // must not exceed 46340.
    int GetHeightmapSize(int buffer) const { return GetHeightmapResolution(buffer) * GetHeightmapResolution(buffer); }
    // These ratios repeat the factor 2 written into the size getters above, and the inverse
    // getters its reciprocal 0.5, so they have to change together.
    static int GetSplatToSizeRatio() { return 2; }
    static int GetDetailToSizeRatio() { return 2; }
    static int GetHeightToSizeRatio() { return 2; }
    static float GetSizeToSplatRatio() { return 0.5f; }
    static float GetSizeToDetailRatio() { return 0.5f; }
    static float GetSizeToHeightRatio() { return 0.5f; }

    // Adds the map area grown by extra metres as one closed path, in micrometres.
    void ClipWithCityArea(ClipperLib::Clipper& clipper, const engine::Transform* parent, ClipperLib::PolyType polyType,
                          int extra) const;
    void GetAreaBoundsForJob(std::vector<glm::vec3>& list) const;
    bool IsCompletelyInWorld(const OSM_Node& node) const;
    bool IsCompletelyInWorld(const OSM_Way& way) const;
    bool IsCompletelyInWorld(const OSM_Relation& relation) const;
    bool IsCompletelyOutOfBounds(const OSM_Way& way) const;
    // Probes down onto the map roads and buildings. Throws std::runtime_error without a
    // LayerManager in the loaded scenes.
    bool IsBuildingOrRoadAtWorldPosition(float x, float z, float radius) const;

    void MoveEast(int move);
    void MoveWest(int move);
    void MoveNorth(int move);
    void MoveSouth(int move);
    void RefreshLocationFromTilePosition();
    void UpdateQuery();
    std::string GetAreaName(int areaTiles) const;
    static std::string GetAreaName(int areaTiles, TERRAIN_SIZE size);
    static std::string GetTileSizeText(TERRAIN_SIZE size);
    static std::string GetAppNameAndVersion();

private:
    glm::vec2 TileBase() const;
    bool InGrownArea(glm::vec3 p, bool inclusive) const;
    glm::vec3 Project(const OSM_Node& node) const;
};

}  // namespace Metrofab

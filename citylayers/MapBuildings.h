#pragma once
// The building layer: OpenStreetMap building outlines as footprints with heights and levels,
// clipped to the map area and (for ground buildings) away from the roads, with a flat map
// mesh and a plot rectangle fitted towards the nearest road.

#include "citylayers/Shape.h"

#include "citymodel/MapLayers.h"
#include "citymodel/Osm.h"
#include "citymodel/UtilityPolygon.h"

#include "platform/render/Color.h"

#include <polyclipping/clipper.hpp>

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace Metrofab {

// One building type. Equal by unique_id; hashed by it.
class Building {
public:
    int32_t unique_id = 0;
    std::string name = "New Building";
    engine::Color colour{0, 0, 0, 1};
    int32_t levels = 2;
    float levelHeight = 3.0f;

    explicit Building(int32_t id) : unique_id(id) {}
};

inline bool operator==(const Building& a, const Building& b) { return a.unique_id == b.unique_id; }

}  // namespace Metrofab

template <>
struct std::hash<Metrofab::Building> {
    size_t operator()(const Metrofab::Building& b) const noexcept { return std::hash<int32_t>{}(b.unique_id); }
};

namespace Metrofab::Layers {

class MapBuilding;
class MapRoads;
class MapSurfaces;

// The road outlines (with sidewalks) and the road surfaces a ground footprint is cut by,
// bucketed on a grid by their bounds, so that a footprint meets only the roads near it.
// Answers what MapRoads::Clip and MapSurfaces::ClipWithRoadSurfaces add for the same
// rectangle, in the same order. Holds pointers into the layers: valid while their outlines
// stay as they were when it was built.
class RoadClipIndex {
public:
    // Either layer may be null.
    RoadClipIndex(const MapRoads* roads, const MapSurfaces* surfaces);
    // Adds the outlines whose bounds overlap rect to the clipper as clip paths.
    void Clip(ClipperLib::Clipper& clipper, const Rect& rect) const;
    size_t size() const { return items_.size(); }

private:
    struct Item {
        Rect bounds;
        const ClipperLib::Paths* paths;
    };
    // Cells overlapping rect, clamped to the grid; false when rect misses the grid.
    bool Cells(const Rect& rect, long& x0, long& y0, long& x1, long& y1) const;
    std::vector<Item> items_;  // roads first, then surfaces, each in layer order
    std::vector<std::vector<uint32_t>> cells_;
    float minX_ = 0, minY_ = 0, cell_ = 1;
    long columns_ = 0, rows_ = 0;
    // Per-query marks, so that an item spanning several cells is added once.
    mutable std::vector<uint32_t> seen_;
    mutable uint32_t query_ = 0;
    mutable std::vector<uint32_t> found_;
};

// Building attributes read from OSM tags, before the heights are settled.
struct BuildingAttributes {
    std::string name;
    int levels = 0;
    float levelHeight = 0.0f;
    float startHeight = 0.0f;
    int minLevel = 0;
    float height = 0.0f;
    int layer = 0;
    bool create = true;
};
// Reads the tags over the type's defaults and settles the heights: height from the levels
// when no height tag gave one, start height from the lowest level when no minimum height did.
// A "building:levels" value that is not a positive whole number keeps the type's levels.
// Numbers are read the same in every locale.
BuildingAttributes ReadBuildingAttributes(const std::vector<OSM_Tag>& tags, const Building& type);

class MapBuildings : public Metrofab::MapBuildings {
public:
    std::vector<std::shared_ptr<Building>> buildings;  // null entries are absent types
    std::vector<ObjectTag> buildingTags;
    bool clipWithRoads = false;
    int newType = 0;
    // Elements whose construction failed in Process: logged with their id and passed over.
    size_t failedElements = 0;
    // The roads' index while Process runs (footprints built on their own scan the layers).
    std::shared_ptr<const RoadClipIndex> roadClipIndex;

    // Generates buildings from the whole database of the map settings; adds to what exists.
    void Process();
    // One building from OpenStreetMap, constructed; nullptr without a type.
    MapBuilding* Create(const Building* type, const OSM_Relation* relation, const OSM_Way* way, const std::string& name,
                        int layer, float startHeight, float height);
    // A hand-made building (not constructed).
    engine::GameObject* Create(int typeId, glm::vec3 startPosition);
    engine::GameObject* Create(int typeId, const std::vector<glm::vec3>& points);

    const Building* GetBuilding(int id) const;
    std::vector<MapBuilding*> GetMapBuildings(bool includeInactive) const;
    std::vector<std::string> GetBuildingNames() const;
    std::vector<std::string> GetBuildingTypeNames() const { return GetBuildingNames(); }
    std::vector<const Building*> GetBuildingList(int bitmask) const;
    MapBuilding* GetMapBuildingAtWorldPosition(float x, float z) const;
    MapBuilding* GetBuildingAtWorldPosition(float x, float z, float radius) const;

    // The building layer of the map root, else this one.
    const MapBuildings& Root() const;
};

class MapBuilding : public Metrofab::MapBuilding {
public:
    std::optional<OSM_Relation> relation;
    std::optional<OSM_Way> way;
    int type = 0;
    std::string buildingName;
    int layer = 0;
    float startHeight = 0.0f;
    float height = 0.0f;
    float plotLength = 0.0f;
    float plotDepth = 0.0f;
    float plotAngle = 0.0f;
    float area = 0.0f;
    ClipperLib::Paths poly;
    glm::vec3 centre{0.0f};
    bool shapeChanged = false;
    bool customGenerated = false;
    std::vector<glm::vec2> bounds;

    void Construct();
    void CreateShapes();
    void BuildMap();
    void ClearMap();
    bool CalculatePoly();
    void TidyInterface();
    float GetArea(bool forceRefresh);
    float GetTotalHeight() const { return startHeight + height; }
    glm::vec3 GetCentre(bool forceRefresh) override;
    std::vector<glm::vec2> GetPositions2D(bool worldSpace) const;
    std::vector<std::vector<glm::vec3>> GetPositions() const;
    bool IsPointInBuilding(glm::vec2 point) const;
    void RefreshPivot();
    // The plot rectangle's corners relative to the centre; nullopt when the footprint has no
    // points.
    std::optional<std::vector<glm::vec2>> CalculatePlot(bool forceRefresh);

    // The OSM id of the source (the relation's, else the way's), 0 for a hand-made building.
    uint64_t SourceId() const;
};

// v - floor(v / 360) x 360, clamped to 0..360.
float WrapDegrees(float v);

}  // namespace Metrofab::Layers

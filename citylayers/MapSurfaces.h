#pragma once
// The surface layer: OpenStreetMap areas (closed ways and multipolygon relations) as flat,
// coloured map areas with their outlines, derived integer polygons and map meshes.

#include "citylayers/Shape.h"

#include "citymodel/LayerTypes.h"
#include "citymodel/MapLayers.h"
#include "citymodel/Osm.h"
#include "citymodel/UtilityPolygon.h"

#include "platform/render/Color.h"

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Metrofab {
class Data;
}  // namespace Metrofab

namespace Metrofab::Layers {

class MapSurface;
class MapRoad;

// Setup of the closed outline Shapes that surfaces are made of.
bool SetupSurfaceShape(Shape& shape, const std::vector<glm::vec3>& points);

class MapSurfaces : public Metrofab::MapSurfaces {
public:
    std::vector<std::shared_ptr<Surface>> surfaces;  // null entries are absent types
    std::vector<ObjectTag> surfaceTags;
    int newType = 0;
    uint64_t nextPolyId = 0;
    // Elements whose clipping failed in Process: logged with their id and passed over.
    size_t failedElements = 0;

    // Generates surfaces from the whole database of the map settings; adds to what exists.
    void Process();
    // One surface from OpenStreetMap; nullptr when nothing of its outline survived.
    MapSurface* Create(const OSM_Relation* relation, const OSM_Way* way, const Surface* type, const std::string& name,
                       int layer);
    // A hand-made surface (no mesh, no polygons).
    MapSurface* Create(int typeId, const std::vector<glm::vec3>& points, const std::string& strName);
    MapSurface* Create(int typeId, glm::vec3 startPosition);

    const Surface* GetSurface(int id) const override;
    std::vector<const Surface*> GetSurfaceList(int bitmask) const;
    std::vector<std::string> GetSurfaceNames(bool showNone) const;
    const Surface* GetSurfaceFromColour(engine::Color colour) const;
    bool IsRoad(const MapSurface* surface) const;
    bool IsWater(const MapSurface* surface) const;
    std::vector<MapSurface*> GetMapSurfaces(int layer, bool includeInactive) const;
    std::vector<MapSurface*> GetMapSurfaces(const Rect& rect, bool includeInactive) const;
    std::vector<MapSurface*> GetSortedMapSurfaces() const;
    std::vector<MapSurface*> GetMapWaterSurfaces(bool includeInactive) const;
    void AssignPolyId(MapSurface& surface);
    MapSurface* GetMapSurfaceAtWorldPosition(float x, float z) const;
    MapSurface* GetMapSurfaceAtWorldPositionIgnoringSpecialSurfaces(float x, float z) const;
    MapSurface* GetWaterSurfaceAtWorldPosition(float x, float z) const;
    // The road on OSM layer 0 under the position, or nullptr.
    MapRoad* GetRoadAtWorldPosition(float x, float z, float radius) const;
    bool IsRoadAtWorldPosition(float x, float z, float radius) const;
    void ClipWithWaterSurfaces(ClipperLib::Clipper& clipper) const;
    void ClipWithRoadSurfaces(ClipperLib::Clipper& clipper, const Rect& rect, bool includeSidewalks) const;
    bool IsOverSelectedTerrain(const ClipperLib::Paths&) const { return true; }

    // The map settings the layer reads (the map root's, else the first in the scenes).
    static Data* GetData();
};

class MapSurface : public Metrofab::MapSurface {
public:
    std::optional<OSM_Relation> relation;
    std::optional<OSM_Way> way;
    std::string surfaceName;
    int layer = 0;
    int priority = 0;
    float area = 0.0f;
    glm::vec3 centre{0.0f};
    std::optional<ClipperLib::Paths> poly;
    std::optional<ClipperLib::Paths> polyRoad;
    std::optional<ClipperLib::Paths> polyRoadMiddle;
    std::optional<ClipperLib::Paths> polyRoadDouble;
    std::optional<ClipperLib::Paths> polyWater;
    uint64_t polyId = 0;

    void Construct();
    void CreateShapes();
    // The flat map mesh of the outlines. Which outline is a hole is decided by containment:
    // an outline inside an odd number of the others is a hole, whatever its direction.
    engine::GameObject* BuildMesh(const std::vector<std::vector<glm::vec3>>* shapes, const char* name,
                                  engine::Transform* parent, engine::Color color);
    float GetMapY() const;
    float GetArea(bool forceRefresh);
    bool CalculatePoly();
    bool CalculatePolyWorld() override;
    bool CalculateRoadPoly();
    bool CalculateRoadPolyMiddle();
    bool CalculateRoadPolyDouble();
    bool CalculateRoadWorldPoly() override;
    std::vector<engine::GameObject*> GetShapeNodes() const;
    std::vector<glm::vec2> GetPositions2D() const;
    std::vector<std::vector<glm::vec3>> GetPositions(bool worldSpace) const;
    void ClearMap();
    void TidyInterface();
    void RefreshPivot();
    glm::vec3 GetCentre(bool forceRefresh) override;
    Rect GetBounds() const;
    bool IsPointInSurface(glm::vec2 point) const;

    // The OSM id of the source (the relation's, else the way's), 0 for a hand-made surface.
    uint64_t SourceId() const;

private:
    ClipperLib::Paths FirstOutlines(bool worldSpace) const;
    ClipperLib::Paths OffsetFirstOutlines(bool worldSpace, double delta, double arcTolerance) const;
};

// Draw order of two surfaces: absent first, then lower layer, then larger area.
struct SortMapSurfacesByDrawOrder {
    // -1, 0 or 1 as a comparer.
    int Compare(MapSurface* a, MapSurface* b) const;
    bool operator()(MapSurface* a, MapSurface* b) const { return Compare(a, b) < 0; }
};

// The rectangle enclosing every point of the micrometre paths, in metres; zero when there is none.
Rect BoundsOfPaths(const ClipperLib::Paths& paths);

// Which of the outlines are holes: those inside an odd number of the others.
std::vector<bool> HolesByContainment(const std::vector<std::vector<glm::vec2>>& outlines);

}  // namespace Metrofab::Layers

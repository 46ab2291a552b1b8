#pragma once
// The road layer: OpenStreetMap ways (streets, paths, waterways) and tagged nodes (turning
// circles and other round pieces) as road objects with a height curve, a centre line, a flat
// map mesh and a family of integer outline polygons; bridge outlines with heights, lane
// centre lines, and the road network's queries.

#include "citylayers/Shape.h"

#include "citymodel/AnimationCurve.h"
#include "citymodel/LayerTypes.h"
#include "citymodel/MapLayers.h"
#include "citymodel/Osm.h"
#include "citymodel/UtilityPolygon.h"

#include "platform/Ref.h"

#include <polyclipping/clipper.hpp>

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
}

namespace Metrofab {

class Data;

// The shape of a road end.
enum class RoadEdge : int32_t { Squared = 0, Rounded = 1 };
// How road marking priorities are compared.
enum class PRIORITY_COMPARISON : int32_t { GreaterThan = 0, GreaterThanOrEqual = 1 };

// An integer point with a height: the packaged Clipper has no third coordinate, so outlines
// that carry heights use this type beside the clipper's own paths.
struct IntPoint3 {
    ClipperLib::cInt X = 0, Y = 0, Z = 0;
    bool operator==(const IntPoint3&) const = default;
};
using Path3 = std::vector<IntPoint3>;
using Paths3 = std::vector<Path3>;

}  // namespace Metrofab

namespace Metrofab::Layers {

class MapRoad;
class MapSurfaces;

// Tag values read by the road layer. Out-of-range values are bounded or refused here.
namespace RoadTags {
inline constexpr int kMinLanes = 1;
inline constexpr int kMaxLanes = 16;
// Diameters above this are not a road piece but a mistake in the data.
inline constexpr float kMaxDiameter = 1000.0f;
// A whole decimal number with an optional sign and white space around it.
bool ReadWholeNumber(const std::string& text, long long& value);
// A decimal number with a point as separator, the whole text; "nan" and "inf" read too.
bool ReadDecimal(const std::string& text, float& value);
}  // namespace RoadTags

class MapRoads : public Metrofab::MapRoads {
public:
    std::vector<std::shared_ptr<Road>> roads;  // null entries are absent types
    std::vector<ObjectTag> roadTags;
    int newType = 0;
    RoadEdge deadEnds = RoadEdge::Squared;
    float startPeak = 0.15f;
    float endPeak = 0.85f;
    bool ignoreBuildingPassages = true;

    void Process();
    void ProcessWays();
    void ProcessNodes();

    // What the tags of one way or node make of it: its type and attributes, or nothing.
    struct WayRoad {
        const Road* type = nullptr;
        std::string name;
        int layer = 0, lanes = 0, speed = 0;
        bool oneWay = false;
    };
    struct NodeRoad {
        const Road* type = nullptr;
        int layer = 0;
        float diameter = 0, hole = 0;
    };
    std::optional<WayRoad> ClassifyWay(const OSM_Way& way, const Data& data) const;
    std::optional<NodeRoad> ClassifyNode(const OSM_Node& node, const Data& data) const;

    MapRoad* Create(const Road* type, const OSM_Way& way, const std::string& streetName, int layer, int lanes,
                    int speedLimit, bool oneWay);
    MapRoad* Create(const Road* type, const OSM_Node& node, int layer, float diameter, float hole);
    engine::GameObject* Create(const Road* type, const std::vector<glm::vec3>& points);
    engine::GameObject* Create(int typeId, glm::vec3 startPosition);

    const Road* GetRoad(int id) const;
    std::vector<std::string> GetRoadNames() const;
    std::vector<const Road*> GetRoadList(int bitmask) const;
    bool IsWater(const MapRoad* road) const;
    const Surface* GetSurfaceOf(const MapRoad* road) const;

    // layer -1: any layer.
    std::vector<MapRoad*> GetMapRoads(bool curbedOnly, int layer, bool includeInactive) const;
    std::vector<MapRoad*> GetMapRoads(const Rect& rect, bool curbedOnly, bool mustBeLayerZero,
                                      bool includeInactive) const;
    std::vector<MapRoad*> GetMapRoads(const Road* type, bool mustBeLayerZero, bool includeInactive) const;
    std::vector<MapRoad*> GetMapWaterways(bool includeInactive) const;

    // The pairwise scan over the curbed list.
    bool IsStartOrEndConnected(const MapRoad* road, bool& start, bool& end) const;
    bool AreLinkedRoadsOnDifferentLayer(const MapRoad* road, bool& start, bool& end) const;

    std::vector<MapRoad*> GetLinkedRoads(const MapRoad* road, bool includeSubject) const;
    // Height in layer units x 1,000,000 of the closest linked road's curve at the point.
    int64_t EvaluateHeightCurve(glm::vec2 point, const std::vector<MapRoad*>& linkedRoads) const;
    // The linked roads' centre lines with the road of each, read once for many points.
    struct HeightLines {
        std::vector<std::vector<glm::vec2>> lines;
        std::vector<MapRoad*> owners;
    };
    static HeightLines LinesOf(const std::vector<MapRoad*>& linkedRoads);
    static int64_t EvaluateHeightOnLines(glm::vec2 point, const HeightLines& lines);
    MapRoad* GetNearestRoad(glm::vec2 point, glm::vec2& closest, bool curbedOnly) const;
    void Clip(ClipperLib::Clipper& clipper, const Rect& rect, bool ignoreTracks, bool includeSidewalks) const;
    MapRoad* GetMapRoadAtWorldPosition(float x, float z, float radius) const;

    // The node index of the curbed way roads: for each node id, the roads whose way holds it
    // and how often. Answers the end connections and node heights the pairwise scans give.
    class NodeIndex {
    public:
        explicit NodeIndex(const std::vector<MapRoad*>& curbed);
        bool IsStartOrEndConnected(const MapRoad* road, bool& start, bool& end) const;
        // The layers of the roads holding the node, in list order.
        std::vector<int> LayersAt(uint64_t nodeId) const;

    private:
        struct Entry {
            size_t road;
            uint64_t wayId;
            int count;
        };
        std::vector<const MapRoad*> roads_;
        std::unordered_map<uint64_t, std::vector<Entry>> nodes_;
        bool Connected(uint64_t nodeId, uint64_t wayId) const;
    };
    // While ways are constructed in bulk, node heights come from this index.
    const NodeIndex* heightIndex = nullptr;

    // The road layer of the map root, else the first in the scenes.
    static MapRoads* Get();
    static Data* GetData();
    static MapSurfaces* GetSurfaces();

private:
    engine::GameObject* NewRoadObject(const std::string& name);
    // The pairwise end scan over the curbed list, optionally only of roads on other layers.
    bool ScanEnds(const MapRoad* road, bool& start, bool& end, bool otherLayersOnly) const;
};

class MapRoad : public Metrofab::MapRoad {
public:
    static constexpr float SIDEWALK_WIDTH = 2.0f;
    static constexpr float CURB_HEIGHT = 0.15f;
    static constexpr float MINIMUM_GAP_MARKING_SIZE = 8.0f;
    // Arc tolerance of the fast outlines, metres.
    static constexpr float FAST_ARC_TOLERANCE = 0.1f;
    static constexpr int NODE_RING_RESOLUTION = 40;

    int type = 0;
    std::optional<OSM_Way> way;
    std::optional<OSM_Node> node;
    std::optional<std::string> streetName;
    float markingPriority = 0.0f;
    PRIORITY_COMPARISON markingComparison = PRIORITY_COMPARISON::GreaterThan;
    float markingLength = 1.0f;
    int splineFactor = 0;
    RoadEdge startEdge = RoadEdge::Rounded;
    RoadEdge endEdge = RoadEdge::Rounded;
    AnimationCurve heightCurve;
    int layer = 0;
    int lanes = 0;
    float laneWidth = 0.0f;
    ROAD_TYPE roadType = ROAD_TYPE::Curbed;
    int speedLimit = 0;
    bool oneWay = false;
    float diameter = 0.0f;
    float hole = 0.0f;
    std::optional<ClipperLib::Paths> polySidewalkMiddle;
    std::optional<ClipperLib::Paths> polyRoadOnlyWorld;
    std::optional<ClipperLib::Paths> polyWater;  // declared, not used
    std::optional<ClipperLib::Paths> polyWorldFast;
    std::optional<ClipperLib::Paths> polyRoadOnlyWorldFast;
    // polyWorld: the interface's member.
    std::optional<Paths3> polyBridgeRoad;
    std::optional<Paths3> polyBridgeSidewalk;
    std::optional<ClipperLib::Paths> polyBridgeSupports;
    std::optional<ClipperLib::Paths> dividingLines;        // declared, not used
    std::vector<engine::Ref<Shape>> dividingShapes;        // declared, not used
    engine::Ref<engine::GameObject> objTemp;
    std::optional<std::vector<std::vector<glm::vec3>>> roadLanes;
    glm::vec3 centre{0.0f};

    void Construct(bool createFromWay);
    void CalculateHeightCurve();
    void CreateShape(bool createFromWay);
    void BuildMap();
    void ClearMap();
    void TidyInterface();
    Shape* GetShape() override;
    bool IsClosed();
    float GetRoadWidth() const;
    const Surface* GetSurface() const;
    float GetMapY(const Road* type) const;
    float GetWayLength() const;
    bool GetHeight(uint64_t nodeId, float& height) const;
    // Normalised positions along the way of each of its nodes (0 at the first, 1 at the last).
    std::vector<float> GetNodePositions() const;

    bool CalculatePolySidewalkMiddle();
    bool CalculatePolyWorld() override;
    bool CalculatePolyWorldFast();
    bool CalculatePolyRoadOnlyWorld();
    bool CalculatePolyRoadOnlyWorldFast();
    static ClipperLib::Paths ClipRoadDeadEnds(const std::vector<glm::vec3>& line, const ClipperLib::Paths& poly,
                                              RoadEdge startEdge, RoadEdge endEdge, float offset,
                                              float deadEndOffset);

    bool CalculatePolyBridgeRoad(float resolution, bool debug);
    bool CalculatePolyBridgeSidewalk(float resolution, float sidewalkWidth, bool debug);
    bool CalculatePolyBridgeSupports(float sidewalkWidth);
    Paths3 OffsetRoadWithHeight(const Path3& line, const std::vector<MapRoad*>& linkedRoads, float offset,
                                ClipperLib::JoinType joinType, ClipperLib::EndType endType, bool debug) const;
    std::vector<std::vector<glm::vec3>> GetLanes(bool forceRefresh);

    bool AreLinkedRoads(const MapRoad* other) const;
    std::optional<std::vector<glm::vec3>> GetPositions();
    std::vector<glm::vec2> GetPositions2D();
    glm::vec3 GetCentre(bool forceRefresh);
    Rect GetBounds() const;
    std::vector<engine::GameObject*> GetShapeNodes() const;
    void SetToDefaults();
    bool HasCurb() const { return roadType == ROAD_TYPE::Curbed; }
    bool DoesLowerTerrain() const { return layer == 0 && roadType != ROAD_TYPE::Flat; }

    // The OSM id of the source way or node; 0 for a hand-made road.
    uint64_t SourceId() const;

private:
    engine::Ref<Shape> shape_;
    // The centre line's first path offset by d (local or world points).
    ClipperLib::Paths OffsetCentreLine(bool worldSpace, float d, float arcTolerance, float deadEndOffset);
    ClipperLib::Paths NodeRing(bool worldSpace, float diameter, float hole) const;
};

}  // namespace Metrofab::Layers

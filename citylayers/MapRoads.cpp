/*
 * Builds the road layer: OpenStreetMap ways and nodes are classified by tag rules, become MapRoad
 * objects, and get heights, a centre line and a map mesh. Ways are created first and constructed
 * afterwards, because dead ends and heights depend on which other roads share a node. A way road
 * keeps its centre line in a Shape and a node road is a ring given by diameter and hole; the
 * outline methods widen either one with Clipper. The fast outlines are stored on the road and must
 * be calculated before the rectangle query and Clip can use them.
 */
#include "citylayers/MapRoads.h"

#include "citylayers/MapSurfaces.h"
#include "citylayers/TypeLists.h"

#include "citymodel/Clipping.h"
#include "citymodel/Data.h"
#include "citymodel/LayerManager.h"
#include "citymodel/Log.h"
#include "citymodel/Map.h"
#include "citymodel/UtilityGeo.h"
#include "citymodel/UtilityGeometry.h"
#include "citymodel/UtilityScene.h"
#include "citymodel/UtilitySpline.h"
#include "citymodel/landscape/RestrictTransform.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace Metrofab::Layers {

namespace {

// Clipper works on integers, so metres are multiplied by a million: 1.5 m becomes 1500000. The
// factor has to agree with ToIntPoint, since offsets scaled here are applied to points converted
// there.
constexpr double kScale = 1000000.0;

// Layer 17 is the fallback without a LayerManager. RoadLayerMask falls back to the same number, so
// ray casts still look in the layer the road objects are put in.
int RoadEngineLayer() {
    auto* lm = LayerManager::Instance();
    return lm ? lm->layerMapRoad : 17;
}

int RoadLayerMask() {
    auto* lm = LayerManager::Instance();
    return lm ? lm->MapRoadLayerMask() : LayerManager::Mask(17);
}

// Clipper takes the arc tolerance in path units, so it is scaled like the coordinates: 0.01 m
// becomes 10000.
double ArcTolerance() {
    Data* data = MapRoads::GetData();
    return static_cast<double>(data ? data->arcTolerance : 0.01f) * kScale;
}

// max(a, b) where a value that is not a number gives 0.
float MaxOrZero(float a, float b) {
    // std::max returns its first argument when a comparison with NaN fails, so a NaN in a comes
    // through and is caught on the next line. The callers therefore pass the computed value first.
    const float m = std::max(a, b);
    return std::isnan(m) ? 0.0f : m;
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n\f\v");
    return s.substr(first, last - first + 1);
}

ClipperLib::Path ToPath(const std::vector<glm::vec3>& points) {
    ClipperLib::Path path;
    path.reserve(points.size());
    for (const auto& p : points) path.push_back(ToIntPoint(p.x, p.z));
    return path;
}

// Gives a band that reaches delta to either side of the lines, so delta is half the wanted width,
// in scaled units. A closed line becomes a band around the loop without end caps, and an open one
// gets round caps that stick out by delta.
ClipperLib::Paths Offset(const ClipperLib::Paths& lines, bool closed, double delta, double arcTolerance) {
    ClipperLib::ClipperOffset offsetter(2.0, arcTolerance);
    offsetter.AddPaths(lines, ClipperLib::jtRound, closed ? ClipperLib::etClosedLine : ClipperLib::etOpenRound);
    ClipperLib::Paths out;
    offsetter.Execute(out, delta);
    return out;
}

// One record: the database answers the first record of an id, so equal ids are one record.
bool SameRecord(const OSM_Node* a, const OSM_Node* b) { return a && b && a->unique_id == b->unique_id; }

}  // namespace

// ---- tag values ----

bool RoadTags::ReadWholeNumber(const std::string& text, long long& value) {
    // The text may have spaces around it and one sign, and the rest must be digits: " +4 " gives
    // 4, while "2.5" and "2;3" fail. On failure value is left untouched, so a caller can keep its
    // default.
    std::string t = Trim(text);
    if (t.empty()) return false;
    size_t start = 0;
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        start = 1;
    }
    if (start >= t.size()) return false;
    // The digits are checked before conversion, so a number too large to hold is known to be well
    // formed when it is clamped below.
    for (size_t i = start; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    unsigned long long magnitude = 0;
    auto [ptr, ec] = std::from_chars(t.data() + start, t.data() + t.size(), magnitude);
    // Beyond the integer range the value is huge all the same: keep it as the largest.
    if (ec == std::errc::result_out_of_range) magnitude = std::numeric_limits<long long>::max();
    else if (ec != std::errc() || ptr != t.data() + t.size()) return false;
    // Magnitudes between the signed and the unsigned maximum are cut to the signed one. The most
    // negative result is then minus that maximum, so the negation cannot overflow.
    const auto limit = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    const long long m = static_cast<long long>(std::min(magnitude, limit));
    value = negative ? -m : m;
    return true;
}

bool RoadTags::ReadDecimal(const std::string& text, float& value) {
    const std::string t = Trim(text);
    if (t.empty()) return false;
    const char* begin = t.data();
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (*begin == '+') ++begin;
    float v = 0.0f;
    auto [ptr, ec] = std::from_chars(begin, t.data() + t.size(), v, std::chars_format::general);
    // from_chars leaves v unchanged when the number is out of range. Infinity is put in by hand,
    // so that "1e99" reads as a number which ClassifyNode then refuses by its finite check.
    if (ec == std::errc::result_out_of_range) v = std::numeric_limits<float>::infinity();
    else if (ec != std::errc()) return false;
    // Text left over after the number makes the whole value unreadable, so "12 m" is refused and
    // not read as 12.
    if (ptr != t.data() + t.size()) return false;
    value = v;
    return true;
}

// ---- MapRoads: set-up and look-ups ----

MapRoads* MapRoads::Get() {
    // The layer set on the map has precedence. The scene is searched when there is no map or its
    // slot holds no MapRoads.
    if (auto* map = Map::Instance())
        if (auto* r = dynamic_cast<MapRoads*>(map->mapRoads.Get())) return r;
    return engine::Object::FindObjectOfType<MapRoads>(true);
}

Data* MapRoads::GetData() { return MapSurfaces::GetData(); }

MapSurfaces* MapRoads::GetSurfaces() {
    if (auto* map = Map::Instance())
        if (auto* s = dynamic_cast<MapSurfaces*>(map->mapSurfaces.Get())) return s;
    return engine::Object::FindObjectOfType<MapSurfaces>(true);
}

const Road* MapRoads::GetRoad(int id) const { return TypeById(roads, id); }

std::vector<std::string> MapRoads::GetRoadNames() const { return TypeNames(roads); }

std::vector<const Road*> MapRoads::GetRoadList(int bitmask) const { return TypesByMask(roads, bitmask); }

const Surface* MapRoads::GetSurfaceOf(const MapRoad* road) const {
    if (!road) return nullptr;
    const Road* type = GetRoad(road->type);
    MapSurfaces* surfaces = GetSurfaces();
    // type->surface is a position in the surface list and not an id, so it is range checked, with
    // the sign tested before the cast to an unsigned type. The entry itself may still be null,
    // which IsWater allows for.
    if (!type || !surfaces || type->surface < 0 || static_cast<size_t>(type->surface) >= surfaces->surfaces.size())
        return nullptr;
    return surfaces->surfaces[static_cast<size_t>(type->surface)].get();
}

bool MapRoads::IsWater(const MapRoad* road) const {
    const Surface* s = GetSurfaceOf(road);
    return s && s->isWater;
}

std::vector<MapRoad*> MapRoads::GetMapRoads(bool curbedOnly, int layer, bool includeInactive) const {
    std::vector<MapRoad*> out;
    for (MapRoad* r : GetComponentsInChildren<MapRoad>(includeInactive)) {
        // -1 means "any layer", so roads on layer -1 cannot be asked for on their own here.
        if (layer != -1 && r->layer != layer) continue;
        // Waterways pass as curbed whatever their road type says. A road whose type id names no
        // type fails both tests and is dropped.
        if (curbedOnly && !((GetRoad(r->type) && r->roadType == ROAD_TYPE::Curbed) || IsWater(r))) continue;
        out.push_back(r);
    }
    return out;
}

std::vector<MapRoad*> MapRoads::GetMapRoads(const Rect& rect, bool curbedOnly, bool mustBeLayerZero,
                                            bool includeInactive) const {
    std::vector<MapRoad*> out;
    for (MapRoad* r : GetMapRoads(curbedOnly, mustBeLayerZero ? 0 : -1, includeInactive)) {
        const Rect b = r->GetBounds();
        // The comparisons are strict, so rectangles that merely touch do not overlap: a road from
        // x 0 to 10 is not in a rectangle that starts at x 10. The bounds come from polyWorldFast,
        // and a road without it has just a default rectangle to compare.
        if (b.x + b.width > rect.x && rect.x + rect.width > b.x && b.y + b.height > rect.y &&
            rect.y + rect.height > b.y)
            out.push_back(r);
    }
    return out;
}

std::vector<MapRoad*> MapRoads::GetMapRoads(const Road* type, bool mustBeLayerZero, bool includeInactive) const {
    std::vector<MapRoad*> out;
    if (!type) return out;
    for (MapRoad* r : GetComponentsInChildren<MapRoad>(includeInactive))
        if (r->type == type->unique_id && (!mustBeLayerZero || r->layer == 0)) out.push_back(r);
    return out;
}

std::vector<MapRoad*> MapRoads::GetMapWaterways(bool includeInactive) const {
    std::vector<MapRoad*> out;
    for (MapRoad* r : GetComponentsInChildren<MapRoad>(includeInactive))
        if (IsWater(r)) out.push_back(r);
    return out;
}

// ---- MapRoads: generation ----

void MapRoads::Process() {
    // Ways go first. Their roads are all created and then constructed, while ProcessNodes can
    // build its rings one by one.
    ProcessWays();
    ProcessNodes();
}

std::optional<MapRoads::WayRoad> MapRoads::ClassifyWay(const OSM_Way& w, const Data& data) const {
    const Road* type = nullptr;
    bool valid = false;
    for (const auto& t : w.tags) {
        // One such tag rejects the way at once, whatever earlier tags have selected.
        if ((data.ignoreIncompleteData && t.NeedsFixing()) || t.IsInterior()) return std::nullopt;
        for (const auto& rule : roadTags) {
            if (ignoreBuildingPassages && t.value == "building_passage") {
                valid = false;
                break;
            }
            if (rule.tag.key != t.key || rule.tag.value != t.value) continue;
            // A rule naming no road type selects nothing.
            const Road* selected = GetRoad(rule.index);
            if (!selected) continue;
            type = selected;
            // The last matching rule decides. If an early tag selects a line type and a later one
            // a node type, valid ends up false and the way makes no road.
            valid = !selected->node;
        }
    }
    if (!valid) return std::nullopt;

    WayRoad r;
    r.type = type;
    // The type supplies the starting values and the tags below replace them one by one, so a
    // missing or unreadable tag leaves the type's value.
    r.lanes = type->lanes;
    r.speed = type->speedLimit;
    bool area = false;
    for (const auto& t : w.tags) {
        if (t.key == "name") {
            r.name = t.value;
        } else if (t.key == "layer") {
            if (!data.ignoreRoadLayers) Utility::ConvertStringToInt(t.value, r.layer, true);
        } else if (t.key == "area") {
            if (t.value == "yes") area = true;
        } else if (t.key == "oneway") {
            if (t.value == "yes") r.oneWay = true;
            else if (t.value == "no") r.oneWay = false;
        } else if (t.key == "lanes") {
            // ReadWholeNumber refuses text such as "2.5" or "2;3", and the type's lane count then
            // stands.
            long long v = 0;
            // Below one lane the type's count stays; a huge count is bounded.
            if (RoadTags::ReadWholeNumber(t.value, v) && v >= RoadTags::kMinLanes)
                r.lanes = static_cast<int>(std::min<long long>(v, RoadTags::kMaxLanes));
        } else if (t.key == "maxspeed") {
            Utility::ConvertStringToInt(t.value, r.speed, false);
        }
    }
    // Tested after the loop, so an area tag rejects the way wherever it stands among the tags.
    if (area) return std::nullopt;
    return r;
}

std::optional<MapRoads::NodeRoad> MapRoads::ClassifyNode(const OSM_Node& n, const Data& data) const {
    if (n.tags.empty()) return std::nullopt;
    const Road* type = nullptr;
    bool valid = false;
    for (const auto& t : n.tags) {
        if (data.ignoreIncompleteData && t.NeedsFixing()) return std::nullopt;
        for (const auto& rule : roadTags) {
            if (rule.tag.key != t.key || rule.tag.value != t.value) continue;
            const Road* selected = GetRoad(rule.index);
            if (!selected) continue;
            type = selected;
            // The counterpart of the test in ClassifyWay: a node needs a type made for nodes, and
            // a line type matched last rejects it.
            valid = selected->node;
        }
    }
    if (!valid) return std::nullopt;

    NodeRoad r;
    r.type = type;
    r.diameter = type->diameter;
    r.hole = type->hole;
    for (const auto& t : n.tags) {
        if (t.key == "layer") {
            if (!data.ignoreRoadLayers) Utility::ConvertStringToInt(t.value, r.layer, true);
        } else if (t.key == "diameter" || t.key == "inner_diameter") {
            float v = 0.0f;
            if (!RoadTags::ReadDecimal(t.value, v)) continue;
            // Reading accepts infinity and NaN as numbers, so they are sorted out here. A refused
            // size is logged and skipped, which leaves the type's own size in place.
            if (!std::isfinite(v) || v < 0.0f || v > RoadTags::kMaxDiameter) {
                LogWarning("MapRoads::ProcessNodes - node #" + std::to_string(n.unique_id) + ": " + t.key + " '" +
                           t.value + "' refused (not a size between 0 and " +
                           std::to_string(static_cast<int>(RoadTags::kMaxDiameter)) + " m)");
                continue;
            }
            (t.key == "diameter" ? r.diameter : r.hole) = v;
        }
    }
    // Compared after the loop, because the two size tags can come in either order. The negated
    // comparison also refuses a hole exactly as large as the ring.
    if (r.hole > 0.0f && !(r.hole < r.diameter)) {
        LogWarning("MapRoads::ProcessNodes - node #" + std::to_string(n.unique_id) + ": inner diameter " +
                   FormatGeneral(r.hole) + " refused (not below the diameter " + FormatGeneral(r.diameter) + ")");
        // With a type hole of 4, a diameter tag of 10 and an inner diameter tag of 12, the 12 is
        // refused and 4 is used. With a diameter tag of 3 the 4 does not fit either, and the hole
        // becomes 0.
        r.hole = type->hole < r.diameter ? type->hole : 0.0f;
    }
    // A ring without a size has nothing to build.
    if (!(r.diameter > 0.0f)) return std::nullopt;
    return r;
}

void MapRoads::ProcessWays() {
    Data* data = GetData();
    if (!data || !data->db) return;
    Database& db = *data->db;
    for (size_t i = 0; i < db.mapWays.size(); ++i) {
        const OSM_Way& w = db.mapWays[i];
        // Create just makes the object. Construction waits until the roads of all ways exist,
        // because a road built earlier would not see the neighbours that come later in the
        // database.
        if (const auto r = ClassifyWay(w, *data)) Create(r->type, w, r->name, r->layer, r->lanes, r->speed, r->oneWay);
    }

    // End connections and node heights look at the curbed way roads; one index serves both.
    const NodeIndex index(GetMapRoads(true, -1, true));
    const auto all = GetComponentsInChildren<MapRoad>(true);
    // The edges must be settled before Construct, since the outline made in BuildMap reads them.
    // An end that shares its node stays rounded so that it overlaps the joining road, and an end
    // with no connection is cut square. Waterways keep rounded ends.
    if (deadEnds == RoadEdge::Squared) {
        for (MapRoad* r : all) {
            if (IsWater(r) || !r->way) continue;
            bool start = false, end = false;
            index.IsStartOrEndConnected(r, start, end);
            r->startEdge = start ? RoadEdge::Rounded : RoadEdge::Squared;
            r->endEdge = end ? RoadEdge::Rounded : RoadEdge::Squared;
        }
    }
    // While this pointer is set, GetHeight asks the index for a node's roads instead of searching
    // the whole layer again for each node of each road.
    heightIndex = &index;
    // The index is a local object, so the pointer must not outlive this call. The guard clears it
    // on return and also when an exception leaves the function. It is declared after the index and
    // so is destroyed before it.
    struct Reset {
        const NodeIndex*& p;
        ~Reset() { p = nullptr; }
    } reset{heightIndex};
    for (MapRoad* r : all) {
        // A road that throws is logged by name and the loop goes on, so one bad way does not cost
        // the rest their shapes. The failed object stays in the layer.
        try {
            r->Construct(true);
        } catch (const std::exception& e) {
            LogWarning("MapRoads::ProcessWays - " + r->gameObject()->name() + " failed: " + e.what());
        }
    }
}

void MapRoads::ProcessNodes() {
    Data* data = GetData();
    if (!data || !data->db) return;
    Database& db = *data->db;
    for (size_t i = 0; i < db.mapNodes.size(); ++i) {
        const OSM_Node& n = db.mapNodes[i];
        const auto c = ClassifyNode(n, *data);
        if (!c) continue;
        MapRoad* road = Create(c->type, n, c->layer, c->diameter, c->hole);
        try {
            // Node roads can be constructed straight away: ClassifyNode lets through just those
            // with a diameter above 0, and for these Construct skips the height curve and the
            // centre line, which are the parts that look at other roads.
            road->Construct(true);
        } catch (const std::exception& e) {
            LogWarning("MapRoads::ProcessNodes - " + road->gameObject()->name() + " failed: " + e.what());
        }
    }
}

engine::GameObject* MapRoads::NewRoadObject(const std::string& name) {
    auto* go = engine::GameObject::Create(name, transform());
    go->SetLayer(RoadEngineLayer());
    return go;
}

// Fills in the road from the classified values but does not build it; the caller has to run
// Construct. Without a type it falls back to a curbed road with lanes 3.5 m wide.
MapRoad* MapRoads::Create(const Road* type, const OSM_Way& way, const std::string& streetName, int layer, int lanes,
                          int speedLimit, bool oneWay) {
    const std::string label = "(" + (type ? type->name : std::string("Road")) + ") " +
                              (streetName.empty() ? std::to_string(way.unique_id) : streetName);
    auto* go = NewRoadObject(label);
    auto* r = go->AddComponent<MapRoad>();
    r->type = type ? type->unique_id : -1;
    r->way = way;
    r->streetName = streetName;
    r->layer = layer;
    r->lanes = lanes;
    r->laneWidth = type ? type->laneWidth : 3.5f;
    r->roadType = type ? type->roadType : ROAD_TYPE::Curbed;
    r->markingComparison = PRIORITY_COMPARISON::GreaterThan;
    // The priority is the width of the carriageway: two lanes of 3.5 m give 7.
    r->markingPriority = r->laneWidth * static_cast<float>(lanes);
    r->markingLength = type ? type->markingLength : 1.0f;
    r->oneWay = oneWay;
    r->startEdge = r->endEdge = RoadEdge::Rounded;
    // A diameter of 0 is what marks a line road. Construct tests it to decide whether to make a
    // height curve and a Shape.
    r->diameter = r->hole = 0.0f;
    // 0 stands for "no limit given" and is replaced by the type's limit.
    r->speedLimit = speedLimit != 0 ? speedLimit : (type ? type->speedLimit : 0);
    return r;
}

MapRoad* MapRoads::Create(const Road* type, const OSM_Node& node, int layer, float diameter, float hole) {
    auto* go = type ? NewRoadObject("(" + type->name + ")") : NewRoadObject("GameObject");
    Data* data = GetData();
    const MapCoord c = node.location.GetMapCoord(data ? data->GetOrigin() : GeoCoord());
    go->transform()->SetPosition(c.GetPosition());
    auto* r = go->AddComponent<MapRoad>();
    r->node = node;
    r->type = type ? type->unique_id : -1;
    r->layer = layer;
    r->roadType = type ? type->roadType : ROAD_TYPE::Curbed;
    r->diameter = diameter;
    r->hole = hole;
    // Far above the carriageway width that way roads use as their priority, such as 14 for four
    // lanes of 3.5 m.
    r->markingPriority = 100.0f;
    return r;
}

// Makes a road by hand without constructing it. A node type uses the first point as its position
// and ignores the rest, while a line type passes the points to a new Shape. A null type throws, so
// the overload taking an id throws for an unknown id.
engine::GameObject* MapRoads::Create(const Road* type, const std::vector<glm::vec3>& points) {
    if (!type) throw std::invalid_argument("MapRoads::Create - no road type");
    auto* go = NewRoadObject("(" + type->name + ")");
    auto* r = go->AddComponent<MapRoad>();
    r->type = type->unique_id;
    r->roadType = type->roadType;
    if (type->node) {
        r->markingPriority = 100.0f;
        r->diameter = type->diameter;
        r->hole = type->hole;
        if (!points.empty()) go->transform()->SetPosition(points.front());
    } else {
        r->lanes = type->lanes;
        r->laneWidth = type->laneWidth;
        r->startEdge = r->endEdge = RoadEdge::Rounded;
        r->markingPriority = r->laneWidth * static_cast<float>(r->lanes);
        auto* shape = go->AddComponent<Shape>();
        shape->Setup(false, &points, false, 0.01f, 0.0f, 2.0f, 0.01f, NodeSpacing::Original, 0.0f, false, false, false,
                     CornerType::Rounded);
    }
    return go;
}

engine::GameObject* MapRoads::Create(int typeId, glm::vec3 startPosition) {
    // The type is looked up in the map's road layer if there is one, but the new object is placed
    // under this layer.
    const MapRoads* layer = Get();
    const Road* type = (layer ? layer : this)->GetRoad(typeId);
    return Create(type, std::vector<glm::vec3>{startPosition});
}

// ---- MapRoads: end connections ----

bool MapRoads::ScanEnds(const MapRoad* road, bool& start, bool& end, bool otherLayersOnly) const {
    // Searches the curbed roads for the first and last node of the road. With otherLayersOnly set,
    // roads on the same layer are passed over, which leaves out the road itself too.
    start = end = false;
    Data* data = GetData();
    if (!road || !road->way || !data || !data->db) return false;
    const OSM_Node* s = data->db->GetStartNode(&*road->way);
    const OSM_Node* e = data->db->GetEndNode(&*road->way);
    for (MapRoad* r : GetMapRoads(true, -1, true)) {
        if (start && end) break;
        if (!r->way || (otherLayersOnly && r->layer == road->layer)) continue;
        // A way contains its own end nodes, so one occurrence there proves nothing and a second
        // one is needed. In a loop of nodes 1, 2, 3, 1 the start node occurs twice and counts as
        // connected.
        const bool same = r->way->unique_id == road->way->unique_id;
        if (!start && s) start = same ? r->way->NodeInstances(s->unique_id) > 1 : r->way->HasNode(s->unique_id);
        if (!end && e) end = same ? r->way->NodeInstances(e->unique_id) > 1 : r->way->HasNode(e->unique_id);
    }
    return start || end;
}

bool MapRoads::IsStartOrEndConnected(const MapRoad* road, bool& start, bool& end) const {
    return ScanEnds(road, start, end, false);
}

bool MapRoads::AreLinkedRoadsOnDifferentLayer(const MapRoad* road, bool& start, bool& end) const {
    return ScanEnds(road, start, end, true);
}

// Stores one entry for each road and node, with the number of times the way passes that node. Ends
// can then be tested without scanning every road as ScanEnds does.
MapRoads::NodeIndex::NodeIndex(const std::vector<MapRoad*>& curbed) {
    for (MapRoad* r : curbed) {
        if (!r->way) continue;
        const size_t position = roads_.size();
        roads_.push_back(r);
        std::unordered_map<uint64_t, int> counts;
        for (uint64_t id : r->way->nodes) ++counts[id];
        for (uint64_t id : r->way->nodes) {
            auto it = counts.find(id);
            if (it == counts.end()) continue;
            nodes_[id].push_back({position, r->way->unique_id, it->second});
            // Erasing the count after its first use keeps a repeated node from being entered
            // twice. Nodes 5, 6, 5 give one entry for 5 with count 2 and one for 6 with count 1.
            counts.erase(it);
        }
    }
}

// Follows the same rule as ScanEnds: another way at the node connects it, and so does the way
// itself when it passes the node more than once.
bool MapRoads::NodeIndex::Connected(uint64_t nodeId, uint64_t wayId) const {
    auto it = nodes_.find(nodeId);
    if (it == nodes_.end()) return false;
    for (const Entry& e : it->second)
        if (e.wayId != wayId || e.count > 1) return true;
    return false;
}

bool MapRoads::NodeIndex::IsStartOrEndConnected(const MapRoad* road, bool& start, bool& end) const {
    start = end = false;
    Data* data = GetData();
    if (!road || !road->way || !data || !data->db) return false;
    const OSM_Node* s = data->db->GetStartNode(&*road->way);
    const OSM_Node* e = data->db->GetEndNode(&*road->way);
    if (s) start = Connected(s->unique_id, road->way->unique_id);
    if (e) end = Connected(e->unique_id, road->way->unique_id);
    return start || end;
}

// Gives one layer per road, not per visit, so a way that passes the node twice counts once in the
// average GetHeight takes. The layer is read from the road at the time of the query.
std::vector<int> MapRoads::NodeIndex::LayersAt(uint64_t nodeId) const {
    std::vector<int> out;
    auto it = nodes_.find(nodeId);
    if (it == nodes_.end()) return out;
    // Entries were added road by road: sort back into list order.
    std::vector<size_t> positions;
    for (const Entry& e : it->second) positions.push_back(e.road);
    std::sort(positions.begin(), positions.end());
    for (size_t p : positions) out.push_back(roads_[p]->layer);
    return out;
}

// ---- MapRoads: network queries ----

std::vector<MapRoad*> MapRoads::GetLinkedRoads(const MapRoad* road, bool includeSubject) const {
    std::vector<MapRoad*> out;
    if (!road) return out;
    // The road itself comes first and is included even when it has no way, in which case it is the
    // whole result.
    if (includeSubject) out.push_back(const_cast<MapRoad*>(road));
    if (!road->way) return out;
    for (MapRoad* r : GetComponentsInChildren<MapRoad>(true)) {
        if (!r->way || r->way->unique_id == road->way->unique_id) continue;
        // Links are made through end nodes alone. A side road that ends at an inner node of this
        // way is not linked by it.
        if (road->AreLinkedRoads(r)) out.push_back(r);
    }
    return out;
}

MapRoads::HeightLines MapRoads::LinesOf(const std::vector<MapRoad*>& linkedRoads) {
    // Each line remembers its road: roads without a centre line are left out of the lines,
    // and must not shift which road a line index names.
    HeightLines h;
    for (MapRoad* r : linkedRoads) {
        if (!r) continue;
        const auto positions = r->GetPositions();
        // A road without a Shape is left out. One whose Shape has no path still adds an empty
        // line, so lines and owners stay in step.
        if (!positions) continue;
        std::vector<glm::vec2> line;
        line.reserve(positions->size());
        for (const auto& p : *positions) line.emplace_back(p.x, p.z);
        h.lines.push_back(std::move(line));
        h.owners.push_back(r);
    }
    return h;
}

// Finds the nearest of the given centre lines and reads the height curve of its road at the
// closest position. The result is scaled like the coordinates, so a curve value of 0.5 gives
// 500000. With no lines the height is 0.
int64_t MapRoads::EvaluateHeightOnLines(glm::vec2 point, const HeightLines& h) {
    if (h.lines.empty()) return 0;
    int k = 0;
    const float t = Utility::GetClosestPositionOnLines(point, h.lines, k);
    if (k < 0 || static_cast<size_t>(k) >= h.owners.size()) return 0;
    return static_cast<int64_t>(h.owners[static_cast<size_t>(k)]->heightCurve.Evaluate(t) * 1000000.0f);
}

// Gathers the lines anew for each call. For many points it is cheaper to call LinesOf once and use
// EvaluateHeightOnLines, as OffsetRoadWithHeight does.
int64_t MapRoads::EvaluateHeightCurve(glm::vec2 point, const std::vector<MapRoad*>& linkedRoads) const {
    return EvaluateHeightOnLines(point, LinesOf(linkedRoads));
}

// Measures to the outline including the sidewalk and not to the centre line, so a point inside a
// road has the distance to its edge. Roads on layer 0 are searched. If none is found the result is
// null and closest keeps the value it came in with.
MapRoad* MapRoads::GetNearestRoad(glm::vec2 point, glm::vec2& closest, bool curbedOnly) const {
    float best = std::numeric_limits<float>::infinity();
    MapRoad* result = nullptr;
    for (MapRoad* r : GetMapRoads(curbedOnly, 0, true)) {
        // The outline is calculated on first need and then reused, so it must be refreshed by hand
        // after a road has changed.
        if (!r->polyWorldFast) r->CalculatePolyWorldFast();
        // Every path is a ring of its own: no segment joins one ring to the next.
        for (const auto& path : *r->polyWorldFast) {
            const size_t n = path.size();
            for (size_t i = 0; i < n; ++i) {
                const auto& a = path[i];
                // The modulo joins the last point back to the first, because Clipper does not
                // repeat the first point at the end of a closed path.
                const auto& b = path[(i + 1) % n];
                const glm::vec2 p1(static_cast<float>(a.X) / 1000000.0f, static_cast<float>(a.Y) / 1000000.0f);
                const glm::vec2 p2(static_cast<float>(b.X) / 1000000.0f, static_cast<float>(b.Y) / 1000000.0f);
                glm::vec2 q;
                float t = 0.0f;
                const float d = Utility::GetDistanceToLineSegment(point, p1, p2, q, t);
                if (d < best) {
                    best = d;
                    result = r;
                    closest = q;
                }
            }
        }
    }
    return result;
}

// Adds the outlines of the ground level roads near rect as clip polygons; roads on other layers do
// not cut anything. The rectangle test uses polyWorldFast even when the road-only outline is the
// one wanted, so both should be calculated beforehand.
void MapRoads::Clip(ClipperLib::Clipper& clipper, const Rect& rect, bool ignoreTracks, bool includeSidewalks) const {
    for (MapRoad* r : GetMapRoads(rect, false, true, true)) {
        if (ignoreTracks && !(GetRoad(r->type) && r->roadType == ROAD_TYPE::Curbed)) continue;
        const auto& paths = includeSidewalks ? r->polyWorldFast : r->polyRoadOnlyWorldFast;
        // An outline that has not been calculated is passed over and not made here, which leaves
        // the road out of the clipping.
        if (!paths) continue;
        for (const auto& p : *paths) clipper.AddPath(p, ClipperLib::ptClip, true);
    }
}

MapRoad* MapRoads::GetMapRoadAtWorldPosition(float x, float z, float radius) const {
    engine::RaycastHit hit;
    // The sphere falls straight down from the ray cast height and meets just the road layer. A
    // radius above 0 lets a position slightly beside a road still find it.
    if (!engine::Physics::SphereCast({x, Data::RAYCAST_POS_Y, z}, radius, {0, -1, 0}, hit,
                                     engine::PhysicsWorld::Infinity, RoadLayerMask()))
        return nullptr;
    engine::Collider* c = engine::Collider::FromHit(hit);
    return c ? c->GetComponent<MapRoad>() : nullptr;
}

// ---- MapRoad: construction ----

uint64_t MapRoad::SourceId() const { return way ? way->unique_id : (node ? node->unique_id : 0); }

// The order matters: CreateShape reads its heights from the curve, and BuildMap widens the line
// held in the Shape. Node roads have a diameter and go straight to the mesh.
void MapRoad::Construct(bool createFromWay) {
    auto* restrict = GetComponent<RestrictTransform>();
    if (!restrict) restrict = gameObject()->AddComponent<RestrictTransform>();
    restrict->noScaling = true;
    if (diameter == 0.0f) {
        CalculateHeightCurve();
        CreateShape(createFromWay);
    }
    BuildMap();
}

// Gives one value from 0 to 1 per entry of the way's node list, the share of the length covered so
// far. Nodes 30 m and then 70 m apart give 0, 0.3 and 1. A node missing from the database keeps
// its slot and repeats the distance reached, so the indices still fit the way.
std::vector<float> MapRoad::GetNodePositions() const {
    std::vector<float> out;
    if (!way) return out;
    Data* data = MapRoads::GetData();
    Database* db = data ? data->db.get() : nullptr;
    const size_t n = way->nodes.size();
    out.assign(n, 0.0f);
    if (n == 0) return out;
    const float length = GetWayLength();
    float along = 0.0f;
    const OSM_Node* previous = db ? db->GetNode(way->nodes[0]) : nullptr;
    for (size_t i = 1; i < n; ++i) {
        const OSM_Node* current = db ? db->GetNode(way->nodes[i]) : nullptr;
        if (previous && current) along += static_cast<float>(Utility::GetDistance(previous->location, current->location));
        // The last node is set to exactly 1, so that rounding in the sum cannot place its height
        // key short of the end.
        if (current) previous = current;
        // A way of no length has every inner node at its start.
        out[i] = i + 1 == n ? 1.0f : (length > 0.0f ? along / length : 0.0f);
    }
    return out;
}

float MapRoad::GetWayLength() const {
    if (!way) return 0.0f;
    Data* data = MapRoads::GetData();
    if (!data || !data->db) return 0.0f;
    float length = 0.0f;
    const OSM_Node* previous = nullptr;
    for (uint64_t id : way->nodes) {
        const OSM_Node* current = data->db->GetNode(id);
        // A missing node is skipped and the gap is measured straight to the next known one.
        // GetNodePositions does the same, so its shares add up against this length.
        if (!current) continue;
        if (previous) length += static_cast<float>(Utility::GetDistance(previous->location, current->location));
        previous = current;
    }
    return length;
}

// Gives the common height at a node where roads meet, and false where fewer than two curbed way
// roads pass, in which case the node gets no key of its own.
bool MapRoad::GetHeight(uint64_t nodeId, float& height) const {
    height = 0.0f;
    std::vector<int> layers;
    MapRoads* roads = MapRoads::Get();
    if (!roads) return false;
    if (roads->heightIndex) {
        layers = roads->heightIndex->LayersAt(nodeId);
    } else {
        for (MapRoad* r : roads->GetMapRoads(true, -1, true))
            if (r->way && r->way->HasNode(nodeId)) layers.push_back(r->layer);
    }
    if (layers.size() < 2) return false;
    double sum = 0.0;
    for (int l : layers) {
        // A road on layer 0 pins the junction to the ground, whatever the others are on. Otherwise
        // the mean is taken, so layers 1 and 2 meet at 1.5.
        if (l == 0) return true;
        sum += l;
    }
    height = static_cast<float>(sum / static_cast<double>(layers.size()));
    return true;
}

namespace {
// Keeps the keys sorted by time. A key already at the same time stays and the new one is dropped,
// so whoever adds first wins.
void AddKey(AnimationCurve& curve, float time, float value) {
    auto it = std::lower_bound(curve.keys.begin(), curve.keys.end(), time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != curve.keys.end() && it->time == time) return;
    curve.keys.insert(it, Keyframe(time, value));
}
}  // namespace

// Joins the heights at shared nodes to the road's own layer in between. With peaks at 0.15 and
// 0.85, a layer 1 road that starts at a ground junction gets the keys 0 at 0, 1 at 0.15 and 1 at
// 0.85, and so climbs over its first 15 percent.
void MapRoad::CalculateHeightCurve() {
    heightCurve = AnimationCurve();
    if (way) {
        const auto positions = GetNodePositions();
        for (size_t i = 0; i < way->nodes.size(); ++i) {
            float h = 0.0f;
            if (GetHeight(way->nodes[i], h)) AddKey(heightCurve, positions[i], h);
        }
    }
    const MapRoads* roads = MapRoads::Get();
    // The peak keys come after the node keys because AddKey keeps the first one at a time: a
    // junction lying exactly on a peak retains its shared height.
    AddKey(heightCurve, roads ? roads->startPeak : 0.15f, static_cast<float>(layer));
    AddKey(heightCurve, roads ? roads->endPeak : 0.85f, static_cast<float>(layer));
    Utility::SetCurveLinear(heightCurve);
}

void MapRoad::CreateShape(bool createFromWay) {
    std::vector<glm::vec3> points;
    bool closed = false;
    if (createFromWay) {
        Data* data = MapRoads::GetData();
        if (way && data && data->db) {
            const GeoCoord origin = data->GetOrigin();
            const auto positions = GetNodePositions();
            for (size_t i = 0; i < way->nodes.size(); ++i) {
                const OSM_Node* n = data->db->GetNode(way->nodes[i]);
                if (!n) {
                    LogInfo("MapRoad::CreateShape - can't find node in way #" + std::to_string(way->unique_id));
                    // The point is left out but i still advances, so positions[i] belongs to the
                    // right node for those that follow.
                    continue;
                }
                const MapCoord c = n->location.GetMapCoord(origin);
                points.emplace_back(static_cast<float>(c.x), heightCurve.Evaluate(positions[i]),
                                    static_cast<float>(c.y));
            }
            closed = data->db->isClosed(&*way);
        }
    } else if (Shape* s = GetShape(); s && s->GetPathCount(false) > 0) {
        // Without the way as source, the points of the present Shape are used. They have to be
        // read before the Shapes are destroyed below.
        points = s->GetPositions(0, false, true);
    }
    // Old Shapes are removed at once and the remembered one is dropped, so GetShape cannot return
    // a Shape other than the one added below.
    for (Shape* s : GetComponents<Shape>()) engine::Object::DestroyImmediate(s);
    shape_ = nullptr;
    // With a factor of 0 the line keeps the corners of its source points.
    if (splineFactor > 0) points = Utility::GetSpline(points, closed, splineFactor);
    auto* s = gameObject()->AddComponent<Shape>();
    s->Setup(false, &points, closed, 0.01f, 0.0f, 2.0f, 0.01f, NodeSpacing::Original, 0.0f, false, false, false,
             CornerType::Rounded);
    shape_ = s;
}

// The old mesh is cleared even if the type is unknown, so a road whose type is gone shows nothing.
// The outline is made in local space because the mesh is attached to the road's transform.
void MapRoad::BuildMap() {
    ClearMap();
    MapRoads* roads = MapRoads::Get();
    const Road* t = roads ? roads->GetRoad(type) : nullptr;
    if (t) {
        CalculatePolySidewalkMiddle();
        Data* data = MapRoads::GetData();
        const std::string shader = data ? data->mapShaderName : std::string(Utility::kDefaultShader);
        Utility::BuildMesh(&*polySidewalkMiddle, nullptr, transform(), t->colour, shader, GetMapY(t), false);
    }
    TidyInterface();
}

// The components go at once and not at the end of the frame, since BuildMap adds new ones in the
// same call.
void MapRoad::ClearMap() {
    if (auto* c = GetComponent<engine::MeshCollider>()) engine::Object::DestroyImmediate(c);
    if (auto* r = GetComponent<engine::MeshRenderer>()) engine::Object::DestroyImmediate(r);
    if (auto* f = GetComponent<engine::MeshFilter>()) engine::Object::DestroyImmediate(f);
}

void MapRoad::TidyInterface() { Map::TidyMapObject(gameObject()); }

// Remembers the Shape it finds. Null is how the outline methods recognise a node road and choose a
// ring instead of a widened line.
Shape* MapRoad::GetShape() {
    // Node roads carry no Shape: the look-up finds none.
    if (Shape* s = shape_.Get()) return s;
    Shape* s = GetComponent<Shape>();
    shape_ = s;
    return s;
}

bool MapRoad::IsClosed() {
    Shape* s = GetShape();
    return s && s->closed;
}

// Lane width times lane count, so three lanes of 3.5 m give 10.5. A lane width of 0 falls back to
// the type's width and count, and a road without a known type counts as two lanes.
float MapRoad::GetRoadWidth() const {
    MapRoads* roads = MapRoads::Get();
    const Road* t = roads ? roads->GetRoad(type) : nullptr;
    if (!t) return 2.0f * laneWidth;
    if (laneWidth != 0.0f) return laneWidth * static_cast<float>(lanes);
    return t->laneWidth * static_cast<float>(t->lanes);
}

const Surface* MapRoad::GetSurface() const {
    MapRoads* roads = MapRoads::Get();
    return roads ? roads->GetSurfaceOf(this) : nullptr;
}

// The layer and the type's priority both shift the height, which keeps overlapping meshes that
// differ in either from lying in one plane.
float MapRoad::GetMapY(const Road* t) const {
    return Data::MAP_Y_POS_ROADS + static_cast<float>(layer) * Data::MAP_Y_POS_LAYER_ADJUST -
           static_cast<float>(t ? t->priority : 0) * Data::MAP_Y_INCREMENT;
}

// ---- MapRoad: outlines ----

ClipperLib::Paths MapRoad::NodeRing(bool worldSpace, float ringDiameter, float ringHole) const {
    // Local outlines are centred on the object itself, so the centre is 0 unless world space is
    // asked for.
    glm::vec2 c(0.0f);
    if (worldSpace) {
        const glm::vec3 p = transform()->position();
        c = {p.x, p.z};
    }
    return Utility::DrawCircle(c, ringDiameter, ringHole, NODE_RING_RESOLUTION);
}

// d is half the width in metres and is scaled here, while arcTolerance must come in already
// scaled. No Shape or no path gives an empty result. Rounded ends need no more work, as the offset
// has made them.
ClipperLib::Paths MapRoad::OffsetCentreLine(bool worldSpace, float d, float arcTolerance, float deadEndOffset) {
    Shape* s = GetShape();
    if (!s || s->GetPathCount(false) == 0) return {};
    const auto line = s->GetPositions(0, false, worldSpace);
    const ClipperLib::Paths result =
        Offset({ToPath(line)}, s->closed, static_cast<double>(d) * kScale, arcTolerance);
    if (startEdge == RoadEdge::Rounded && endEdge == RoadEdge::Rounded) return result;
    return ClipRoadDeadEnds(line, result, startEdge, endEdge, d, deadEndOffset);
}

// Cuts the round cap off a square end with a rectangle 2d wide. Of the line's points E is the end,
// F its neighbour and D the direction outwards. The sums reduce to a near edge o past E and a far
// edge d + o past it. With d 4 and o 1 the cap reaches 4 m out and the cut takes 1 m to 5 m,
// leaving the road 1 m beyond its end.
ClipperLib::Paths MapRoad::ClipRoadDeadEnds(const std::vector<glm::vec3>& line, const ClipperLib::Paths& poly,
                                            RoadEdge start, RoadEdge end, float d, float o) {
    // Two points are needed to know which way an end faces.
    if (line.size() < 2) return poly;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(poly, ClipperLib::ptSubject, true);
    auto rectangle = [&](glm::vec3 e3, glm::vec3 f3) {
        const glm::vec2 E(e3.x, e3.z), F(f3.x, f3.z);
        const glm::vec2 diff = E - F;
        const glm::vec2 D = glm::length(diff) > 1e-5f ? glm::normalize(diff) : glm::vec2(0.0f);
        const float a = std::atan2(D.y, D.x);
        constexpr float q = 1.5707963267948966f;
        const glm::vec2 L(std::cos(a + q), std::sin(a + q)), R(std::cos(a - q), std::sin(a - q)),
            B(std::cos(a + 2 * q), std::sin(a + 2 * q));
        const glm::vec2 corners[4] = {E + L * d + B * (d / 2) + D * (d / 2 + o), E + L * d + D * (d / 2) + D * (d / 2 + o),
                                      E + R * d + D * (d / 2) + D * (d / 2 + o), E + R * d + B * (d / 2) + D * (d / 2 + o)};
        ClipperLib::Path path;
        for (const auto& c : corners) path.push_back(ToIntPoint(c.x, c.y));
        clipper.AddPath(path, ClipperLib::ptClip, true);
    };
    if (start == RoadEdge::Squared) rectangle(line[0], line[1]);
    // The neighbour is passed second, so the direction points away from the road at this end as
    // well.
    if (end == RoadEdge::Squared) rectangle(line[line.size() - 1], line[line.size() - 2]);
    ClipperLib::Paths out;
    clipper.Execute(ClipperLib::ctDifference, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return out;
}

// Makes the local outline for the map mesh, 1 m wider than the road on either side: a road 7 m
// wide reaches 4.5 m from its centre line. The result is emptied first, so a return of false
// leaves nothing to draw.
bool MapRoad::CalculatePolySidewalkMiddle() {
    polySidewalkMiddle.emplace();
    ClipperLib::Paths rings;
    MapRoads* roads = MapRoads::Get();
    Shape* s = GetShape();
    if (!s) {
        // Adding 2 to the diameter and taking 2 from the hole widens the ring by 1 m at both
        // edges. A hole under 2 m closes up to 0.
        rings = NodeRing(false, diameter + 2.0f, MaxOrZero(hole - 2.0f, 0.0f));
    } else if (roads && roads->IsWater(this)) {
        if (s->GetPathCount(false) == 0) return false;
        ClipperLib::Clipper clipper;
        clipper.AddPath(ToPath(s->GetPositions(0, false, false)), ClipperLib::ptSubject, false);
        // The centre line is cut by the water surfaces before it is widened, so a river is not
        // drawn again across a lake it runs through. A line wholly inside such surfaces leaves no
        // piece, and the method returns false.
        if (MapSurfaces* surfaces = MapRoads::GetSurfaces()) surfaces->ClipWithWaterSurfaces(clipper);
        // Clipper refuses to clip open lines into plain paths, so the result has to go through a
        // PolyTree.
        ClipperLib::PolyTree tree;
        clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        ClipperLib::Paths open;
        ClipperLib::OpenPathsFromPolyTree(tree, open);
        if (open.empty()) return false;
        const float d = GetRoadWidth() / 2.0f + 1.0f;
        rings = Offset(open, false, static_cast<double>(d) * kScale, ArcTolerance());
        if (startEdge != RoadEdge::Rounded || endEdge != RoadEdge::Rounded)
            rings = ClipRoadDeadEnds(s->GetPositions(0, false, false), rings, startEdge, endEdge, d, 1.0f);
    } else {
        rings = OffsetCentreLine(false, GetRoadWidth() / 2.0f + 1.0f, ArcTolerance(), 1.0f);
    }
    ClipperLib::Clipper clipper;
    clipper.AddPaths(rings, ClipperLib::ptSubject, true);
    // The rings are in local space, so the transform is passed along for the city area to be
    // matched to them.
    if (Data* data = MapRoads::GetData())
        data->ClipWithCityArea(clipper, transform(), ClipperLib::ptClip, Data::CLIPPING_BUFFER_SIZE);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ClipperLib::ClosedPathsFromPolyTree(tree, *polySidewalkMiddle);
    return true;
}

// The world outline with the sidewalk, at the arc tolerance of the map settings. For a ring, 4 on
// the diameter and 4 off the hole is 2 m at each edge.
bool MapRoad::CalculatePolyWorld() {
    polyWorld = GetShape() ? OffsetCentreLine(true, GetRoadWidth() / 2.0f + SIDEWALK_WIDTH, ArcTolerance(), 2.0f)
                           : NodeRing(true, diameter + 4.0f, MaxOrZero(hole - 4.0f, 0.0f));
    return true;
}

// The same outline at a fixed arc tolerance, stored for GetBounds, GetNearestRoad and Clip.
// Construct does not renew it, so it must be calculated again after a change of position, width or
// shape.
bool MapRoad::CalculatePolyWorldFast() {
    polyWorldFast = GetShape() ? OffsetCentreLine(true, GetRoadWidth() / 2.0f + SIDEWALK_WIDTH,
                                                  FAST_ARC_TOLERANCE * kScale, 2.0f)
                               : NodeRing(true, diameter + 4.0f, MaxOrZero(hole - 4.0f, 0.0f));
    return true;
}

// The carriageway alone. With an end offset of 0 a square end stops exactly at the last point of
// the centre line.
bool MapRoad::CalculatePolyRoadOnlyWorld() {
    polyRoadOnlyWorld = GetShape() ? OffsetCentreLine(true, GetRoadWidth() / 2.0f, ArcTolerance(), 0.0f)
                                   : NodeRing(true, diameter, MaxOrZero(hole, 0.0f));
    return true;
}

bool MapRoad::CalculatePolyRoadOnlyWorldFast() {
    polyRoadOnlyWorldFast = GetShape()
                                ? OffsetCentreLine(true, GetRoadWidth() / 2.0f, FAST_ARC_TOLERANCE * kScale, 0.0f)
                                : NodeRing(true, diameter, MaxOrZero(hole, 0.0f));
    return true;
}

// ---- MapRoad: bridges and lanes ----

Paths3 MapRoad::OffsetRoadWithHeight(const Path3& line, const std::vector<MapRoad*>& linkedRoads, float offset,
                                     ClipperLib::JoinType joinType, ClipperLib::EndType endType, bool) const {
    // Clipper offsets in two dimensions, so the heights of the line are dropped here. Each outline
    // point then takes its height from the nearest linked road, and not from the line it was
    // offset from.
    ClipperLib::Path flat;
    flat.reserve(line.size());
    for (const auto& p : line) flat.emplace_back(p.X, p.Y);
    ClipperLib::ClipperOffset offsetter(2.0, ArcTolerance());
    offsetter.AddPath(flat, joinType, endType);
    ClipperLib::Paths result;
    offsetter.Execute(result, static_cast<double>(offset) * kScale);
    // The linked roads' lines are read once for every vertex.
    const auto lines = MapRoads::LinesOf(linkedRoads);
    Paths3 out;
    out.reserve(result.size());
    for (const auto& path : result) {
        Path3 p3;
        p3.reserve(path.size());
        for (const auto& q : path) {
            // The division is done in double before narrowing, because float holds whole numbers
            // exactly just up to 16777216, which is less than 17 m at this scale.
            const glm::vec2 at(static_cast<float>(static_cast<double>(q.X) / kScale),
                               static_cast<float>(static_cast<double>(q.Y) / kScale));
            p3.push_back({q.X, q.Y, MapRoads::EvaluateHeightOnLines(at, lines)});
        }
        out.push_back(std::move(p3));
    }
    return out;
}

namespace {
Path3 HeightLine(const std::vector<glm::vec3>& points) {
    Path3 line;
    line.reserve(points.size());
    for (const auto& p : points) {
        const auto q = ToIntPoint(p.x, p.z);
        // volatile makes the product be stored as a float before it is cut to an integer, so extra
        // precision in a register cannot change the last digits.
        volatile float y = p.y * 1000000.0f;
        line.push_back({q.X, q.Y, static_cast<ClipperLib::cInt>(y)});
    }
    return line;
}
}  // namespace

bool MapRoad::CalculatePolyBridgeRoad(float resolution, bool debug) {
    Shape* s = GetShape();
    if (!s) return false;
    const MapRoads* roads = MapRoads::Get();
    // The road is among its own links, so its points normally take its own curve, while points
    // near a joint can take the neighbour's. Without a road layer it stands alone.
    const auto linked = roads ? roads->GetLinkedRoads(this, true) : std::vector<MapRoad*>{this};
    // The line is divided further because heights are set at outline points alone; long straight
    // pieces would otherwise miss the bends of the height curve.
    const auto points = Shape::SimpleSubDivide(s->GetPositions(0, false, false), resolution, s->closed);
    polyBridgeRoad = OffsetRoadWithHeight(HeightLine(points), linked, GetRoadWidth() / 2.0f, ClipperLib::jtRound,
                                          s->closed ? ClipperLib::etClosedLine : ClipperLib::etOpenRound, debug);
    return true;
}

bool MapRoad::CalculatePolyBridgeSidewalk(float resolution, float sidewalkWidth, bool debug) {
    Shape* s = GetShape();
    if (!s) return false;
    const MapRoads* roads = MapRoads::Get();
    const auto linked = roads ? roads->GetLinkedRoads(this, true) : std::vector<MapRoad*>{this};
    const auto points = Shape::SimpleSubDivide(s->GetPositions(0, false, false), resolution, s->closed);
    // Built like the bridge road but wider by sidewalkWidth on either side.
    polyBridgeSidewalk =
        OffsetRoadWithHeight(HeightLine(points), linked, GetRoadWidth() / 2.0f + sidewalkWidth, ClipperLib::jtRound,
                             s->closed ? ClipperLib::etClosedLine : ClipperLib::etOpenRound, debug);
    return true;
}

// A flat outline as wide as the bridge sidewalk. It carries no heights, so the line is neither
// divided nor matched with linked roads.
bool MapRoad::CalculatePolyBridgeSupports(float sidewalkWidth) {
    Shape* s = GetShape();
    if (!s) return false;
    ClipperLib::ClipperOffset offsetter(2.0, ArcTolerance());
    offsetter.AddPath(ToPath(s->GetPositions(0, false, false)), ClipperLib::jtRound,
                      s->closed ? ClipperLib::etClosedLine : ClipperLib::etOpenRound);
    polyBridgeSupports.emplace();
    offsetter.Execute(*polyBridgeSupports, static_cast<double>(GetRoadWidth() / 2.0f + sidewalkWidth) * kScale);
    return true;
}

// Gives one line per lane, made by offsetting the centre line through temporary Shapes. The result
// is kept, so a later change of lanes, lane width or centre line shows up only with forceRefresh.
std::vector<std::vector<glm::vec3>> MapRoad::GetLanes(bool forceRefresh) {
    Shape* s = GetShape();
    if (!s) return roadLanes ? *roadLanes : std::vector<std::vector<glm::vec3>>{};
    // An empty stored list counts as valid just when the road has no lanes; otherwise it is
    // calculated again.
    if (!forceRefresh && roadLanes && (!roadLanes->empty() || lanes <= 0)) return *roadLanes;
    roadLanes.emplace();
    // The helper sits under the road's transform and is destroyed again before the method returns.
    auto* holder = engine::GameObject::Create("Temp", transform());
    objTemp = holder;
    const auto centreLine = s->GetPositions(0, false, false);
    Data* data = MapRoads::GetData();
    const float arc = data ? data->arcTolerance : 0.01f;
    auto lane = [&](float o) {
        // One Shape per lane, made in code as an instance of the "Prefabs/Shape" template would be.
        auto* go = engine::GameObject::Create("Shape", holder->transform());
        auto* laneShape = go->AddComponent<Shape>();
        laneShape->Setup(false, &centreLine, false, 0.1f, o, 2.0f, arc, NodeSpacing::Original, 0.0f, false, true, true,
                         CornerType::Rounded);
        // A lane without points still adds an empty entry, so the list keeps its order and length.
        roadLanes->push_back(laneShape->GetPositionsCount(0, false) > 0 ? laneShape->GetPositions(0, false, false)
                                                                        : std::vector<glm::vec3>{});
        engine::Object::DestroyImmediate(laneShape);
    };
    if (lanes % 2 != 0) lane(0.0f);
    if (lanes >= 2) {
        // An odd count has a lane in the middle and the first pair lies a full width away; an even
        // count starts half a width out. With a width of 3, three lanes lie at 0, -3, 3 and four
        // at -1.5, 1.5, -4.5, 4.5, in that order.
        float b = lanes % 2 != 0 ? laneWidth : laneWidth / 2.0f;
        for (int pair = 0; pair < lanes / 2; ++pair, b += laneWidth) {
            lane(-b);
            lane(b);
        }
    }
    engine::Object::DestroyImmediate(holder);
    objTemp = nullptr;
    return *roadLanes;
}

// ---- MapRoad: queries ----

bool MapRoad::AreLinkedRoads(const MapRoad* other) const {
    Data* data = MapRoads::GetData();
    if (!other || !way || !other->way || !data || !data->db) return false;
    Database& db = *data->db;
    const OSM_Node* s = db.GetStartNode(&*way);
    const OSM_Node* e = db.GetEndNode(&*way);
    const OSM_Node* os = db.GetStartNode(&*other->way);
    const OSM_Node* oe = db.GetEndNode(&*other->way);
    // Any meeting of ends counts, whichever way the two roads run. SameRecord is false for a null
    // node, so two missing nodes do not pass for a link.
    return SameRecord(s, os) || SameRecord(s, oe) || SameRecord(e, os) || SameRecord(e, oe);
}

// No value means that the road has no Shape, an empty list that its Shape has no path. LinesOf
// depends on the difference.
std::optional<std::vector<glm::vec3>> MapRoad::GetPositions() {
    Shape* s = GetShape();
    if (!s) return std::nullopt;
    if (s->GetPathCount(false) == 0) return std::vector<glm::vec3>{};
    return s->GetPositions(0, false, false);
}

std::vector<glm::vec2> MapRoad::GetPositions2D() {
    std::vector<glm::vec2> out;
    Shape* s = GetShape();
    if (!s) return out;
    for (int p = 0; p < s->GetPathCount(false); ++p)
        for (const auto& v : s->GetPositions(p, false, false)) out.emplace_back(v.x, v.z);
    return out;
}

glm::vec3 MapRoad::GetCentre(bool forceRefresh) {
    // A centre at zero means "not calculated yet", so a road centred within about 0.00001 of the
    // origin is worked out on each call. After moving the road, forceRefresh is needed to replace
    // the stored centre.
    if (!forceRefresh && glm::dot(centre, centre) >= 1e-10f) return centre;
    const glm::vec2 c2 = Utility::GetCentroid(GetPositions2D());
    centre = transform()->TransformPoint(glm::vec3(c2.x, 0.0f, c2.y));
    return centre;
}

// Without a calculated polyWorldFast this is a default rectangle, so the outline has to be made
// before bounds are compared.
Rect MapRoad::GetBounds() const { return polyWorldFast ? BoundsOfPaths(*polyWorldFast) : Rect{}; }

std::vector<engine::GameObject*> MapRoad::GetShapeNodes() const {
    std::vector<engine::GameObject*> out;
    for (auto* n : GetComponentsInChildren<ShapeNode>(false)) out.push_back(n->gameObject());
    return out;
}

// Copies the type's values into the fields and rebuilds nothing; the map shows them after the next
// Construct. An unknown type leaves the road as it is.
void MapRoad::SetToDefaults() {
    MapRoads* roads = MapRoads::Get();
    const Road* t = roads ? roads->GetRoad(type) : nullptr;
    if (!t) return;
    lanes = t->lanes;
    laneWidth = t->laneWidth;
    diameter = t->diameter;
    hole = t->hole;
    roadType = t->roadType;
}

}  // namespace Metrofab::Layers

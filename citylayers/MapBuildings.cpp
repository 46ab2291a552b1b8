/*
 * Makes building objects from OSM ways and relations. Process picks a type by the tag rules, reads
 * the attributes and calls Create, which fills a MapBuilding and runs its Construct: footprint
 * shapes first, then the map mesh made from them. Footprints starting at height 0 can have the
 * road areas cut out; during a run this goes through a RoadClipIndex, a grid that finds the nearby
 * road outlines without scanning them all. The shapes are the source for the polygon, area, centre
 * and plot, which are cached and need a refresh when the shapes change.
 */
#include "citylayers/MapBuildings.h"

#include "citylayers/MapRoads.h"
#include "citylayers/MapSurfaces.h"
#include "citylayers/OsmOutlines.h"
#include "citylayers/TypeLists.h"

#include "citymodel/Clipping.h"
#include "citymodel/Data.h"
#include "citymodel/LayerManager.h"
#include "citymodel/Log.h"
#include "citymodel/Map.h"
#include "citymodel/UtilityGeo.h"
#include "citymodel/UtilityGeometry.h"
#include "citymodel/UtilityScene.h"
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
#include <string_view>

namespace Metrofab::Layers {

namespace {

// The fallback must match the one in BuildingLayerMask, or the rays cast to find buildings would
// miss the objects created here.
int BuildingEngineLayer() {
    auto* lm = LayerManager::Instance();
    return lm ? lm->layerMapBuilding : 18;
}

int BuildingLayerMask() {
    auto* lm = LayerManager::Instance();
    return lm ? lm->MapBuildingLayerMask() : LayerManager::Mask(18);
}

// Returns a view into the same text, valid only as long as that text lives; text of blanks alone
// gives an empty view.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole number with an optional sign and surrounding blanks, the whole text read.
std::optional<int> ReadWhole(std::string_view text) {
    std::string_view s = Trim(text);
    // from_chars does not accept a leading plus, so it is removed here. The check that follows
    // keeps "+-3" from being read as -3.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;  // one sign only
    }
    int v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // "12" is read, while "3.5" and "12 m" stop early and an oversized number is out of range, so
    // all three give no value.
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// A decimal number (sign, point and exponent allowed) with surrounding blanks, the whole text read.
std::optional<float> ReadDecimal(std::string_view text) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;  // one sign only
    }
    float v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // from_chars also reads "inf" and "nan", hence the finite test. "1e3" gives 1000, and "12 m"
    // gives no value because the unit is left over.
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Only the points and the hole flag vary; the remaining settings are the same for all footprints,
// whether read from OSM or placed by position.
bool SetupBuildingShape(Shape& shape, const std::vector<glm::vec3>& points, bool hole) {
    return shape.Setup(false, &points, true, 0.01f, 0.0f, 2.0f, 0.01f, NodeSpacing::Original, 0.0f, hole, false,
                       false, CornerType::Rounded);
}

ClipperLib::Paths ClosedPaths(const ClipperLib::PolyTree& tree) {
    ClipperLib::Paths out;
    ClipperLib::ClosedPathsFromPolyTree(tree, out);
    return out;
}

// Null when the hit has no collider or the collider's own object carries no MapBuilding.
MapBuilding* BuildingOfHit(const engine::RaycastHit& hit) {
    engine::Collider* c = engine::Collider::FromHit(hit);
    return c ? c->GetComponent<MapBuilding>() : nullptr;
}

// The map's own building layer, whose types and settings apply to all buildings. Unlike the road
// and surface lookups below, it does not search the scene when there is no Map, so callers must
// handle null.
const MapBuildings* RootLayer() {
    if (auto* map = Map::Instance()) return dynamic_cast<const MapBuildings*>(map->mapBuildings.Get());
    return nullptr;
}

// The scene is searched only without a Map. A Map whose road layer is unset gives null.
MapRoads* RoadsLayer() {
    if (auto* map = Map::Instance()) return dynamic_cast<MapRoads*>(map->mapRoads.Get());
    return engine::Object::FindObjectOfType<MapRoads>(true);
}

MapSurfaces* SurfacesLayer() {
    if (auto* map = Map::Instance()) return dynamic_cast<MapSurfaces*>(map->mapSurfaces.Get());
    return engine::Object::FindObjectOfType<MapSurfaces>(true);
}

}  // namespace

// ---- RoadClipIndex ----

namespace {
bool Overlaps(const Rect& b, const Rect& rect) {
    // Strict comparisons: rectangles that merely touch do not overlap, so one from 0 to 10 and one
    // starting at 10 give false, as does NaN.
    return b.x + b.width > rect.x && rect.x + rect.width > b.x && b.y + b.height > rect.y &&
           rect.y + rect.height > b.y;
}
bool Finite(const Rect& r) {
    // The far edges are tested too, since two finite numbers can add up to infinity.
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.x + r.width) && std::isfinite(r.y + r.height);
}
}  // namespace

// Keeps pointers to the polygons inside the roads and surfaces and copies only the bounds. The
// polygons must be calculated beforehand, and must not be recalculated or destroyed while the
// index is in use.
RoadClipIndex::RoadClipIndex(const MapRoads* roads, const MapSurfaces* surfaces) {
    // The same lists, in the same order, as the layers' own clipping scans.
    if (roads)
        for (MapRoad* r : roads->GetMapRoads(false, 0, true))
            if (r->polyWorldFast) items_.push_back({r->GetBounds(), &*r->polyWorldFast});
    if (surfaces)
        for (MapSurface* s : surfaces->GetMapSurfaces(-1, true))
            if (surfaces->IsRoad(s) && s->polyRoad) items_.push_back({s->GetBounds(), &*s->polyRoad});
    seen_.assign(items_.size(), 0);

    float maxX = -std::numeric_limits<float>::infinity(), maxY = maxX;
    minX_ = minY_ = std::numeric_limits<float>::infinity();
    size_t placed = 0;
    for (const auto& it : items_) {
        if (!Finite(it.bounds)) continue;
        minX_ = std::min(minX_, it.bounds.x);
        minY_ = std::min(minY_, it.bounds.y);
        maxX = std::max(maxX, it.bounds.x + it.bounds.width);
        maxY = std::max(maxY, it.bounds.y + it.bounds.height);
        ++placed;
    }
    // The column count stays 0 in this case, which Cells takes as an empty grid.
    if (placed == 0) return;
    // About one outline per cell, never cells under 8 m nor more than 4 million of them.
    const double w = std::max(1.0, static_cast<double>(maxX) - minX_), h = std::max(1.0, static_cast<double>(maxY) - minY_);
    // 100 outlines spread over 1000 by 1000 metres give a cell of 100 and, with the extra one for
    // the far edge, 11 columns and 11 rows.
    double cell = std::max(8.0, std::sqrt(w * h / static_cast<double>(placed)));
    while ((w / cell + 1) * (h / cell + 1) > 4.0e6) cell *= 2;
    cell_ = static_cast<float>(cell);
    columns_ = static_cast<long>(w / cell) + 1;
    rows_ = static_cast<long>(h / cell) + 1;
    cells_.assign(static_cast<size_t>(columns_ * rows_), {});
    // An outline is entered in each cell its bounds touch, so a long road is listed many times;
    // Clip removes the repeats.
    for (uint32_t i = 0; i < items_.size(); ++i) {
        long x0, y0, x1, y1;
        if (!Finite(items_[i].bounds) || !Cells(items_[i].bounds, x0, y0, x1, y1)) continue;
        for (long y = y0; y <= y1; ++y)
            for (long x = x0; x <= x1; ++x) cells_[static_cast<size_t>(y * columns_ + x)].push_back(i);
    }
}

// Turns a rectangle into an inclusive range of cells and returns false when it lies wholly outside
// the grid.
bool RoadClipIndex::Cells(const Rect& rect, long& x0, long& y0, long& x1, long& y1) const {
    if (columns_ == 0) return false;
    // Cell numbers grow with the coordinate, so two rectangles that overlap share a cell.
    const auto at = [&](float v, float min, long count) {
        const double c = std::floor((static_cast<double>(v) - min) / cell_);
        // Clamped before the cast, because converting a double too large for long is undefined. -1
        // stands for before the grid and count for behind it, so the test below can still tell
        // outside from the edge cells.
        return static_cast<long>(std::clamp(c, -1.0, static_cast<double>(count)));
    };
    x0 = at(rect.x, minX_, columns_);
    x1 = at(rect.x + rect.width, minX_, columns_);
    y0 = at(rect.y, minY_, rows_);
    y1 = at(rect.y + rect.height, minY_, rows_);
    if (x1 < 0 || y1 < 0 || x0 >= columns_ || y0 >= rows_) return false;
    // With cells of 100 starting at 0, a rectangle from -50 to 120 gives -1 and 1, which is cut to
    // columns 0 to 1.
    x0 = std::max(x0, 0L);
    y0 = std::max(y0, 0L);
    x1 = std::min(x1, columns_ - 1);
    y1 = std::min(y1, rows_ - 1);
    return true;
}

// Adds the outlines that overlap the rectangle to the clipper as clip polygons. Although const, it
// writes to the scratch lists found_ and seen_ and to the query counter, so one index must not be
// used by two threads at once.
void RoadClipIndex::Clip(ClipperLib::Clipper& clipper, const Rect& rect) const {
    found_.clear();
    if (!Finite(rect)) {
        // Such a rectangle has no cells, so all outlines are put to the overlap test instead.
        for (uint32_t i = 0; i < items_.size(); ++i) found_.push_back(i);
    } else {
        long x0, y0, x1, y1;
        if (!Cells(rect, x0, y0, x1, y1)) return;
        // Each query has its own stamp, which saves clearing seen_ every time. When the counter
        // wraps to 0, old stamps could match again, so they are cleared and counting restarts at
        // 1.
        if (++query_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0);
            query_ = 1;
        }
        for (long y = y0; y <= y1; ++y)
            for (long x = x0; x <= x1; ++x)
                for (uint32_t i : cells_[static_cast<size_t>(y * columns_ + x)])
                    if (seen_[i] != query_) {
                        seen_[i] = query_;
                        found_.push_back(i);
                    }
        // Cells yield the outlines in grid order; sorting restores list order, so the clipper gets
        // them in the same order as from a plain scan.
        std::sort(found_.begin(), found_.end());
    }
    for (uint32_t i : found_)
        if (Overlaps(items_[i].bounds, rect))
            for (const auto& p : *items_[i].paths) clipper.AddPath(p, ClipperLib::ptClip, true);
}

// -90 becomes 270 and 450 becomes 90. A tiny negative angle rounds up to 360 itself, so both 0 and
// 360 can come back.
float WrapDegrees(float v) {
    const float w = v - std::floor(v / 360.0f) * 360.0f;
    return std::clamp(w, 0.0f, 360.0f);
}

// Starts from the type's levels and level height and lets the tags replace them. Where a key
// occurs twice, the later tag is read over the earlier one.
BuildingAttributes ReadBuildingAttributes(const std::vector<OSM_Tag>& tags, const Building& type) {
    BuildingAttributes a;
    a.levels = type.levels;
    a.levelHeight = type.levelHeight;
    bool startHeightGiven = false;
    for (const auto& t : tags) {
        if (t.key == "name") {
            a.name = t.value;
        } else if (t.key == "building") {
            if (t.value == "no") a.create = false;
        } else if (t.key == "building:levels") {
            // "0", a negative number or "2.5" leaves the type's level count in place.
            if (const auto v = ReadWhole(t.value); v && *v > 0) a.levels = *v;
        } else if (t.key == "building:min_level") {
            a.minLevel = ReadWhole(t.value).value_or(0);
        } else if (t.key == "building:min_height") {
            a.startHeight = ReadDecimal(t.value).value_or(0.0f);
            // A start height of 0, whether written so or unreadable, counts as not given and
            // leaves room for the minimum level.
            startHeightGiven = a.startHeight != 0.0f;
        } else if (t.key == "layer") {
            Utility::ConvertStringToInt(t.value, a.layer, true);
        } else if (t.key == "building:height" || t.key == "height") {
            // The later of the two wins; a value that is not a number reads as 0, so the
            // height then comes from the levels.
            Utility::ConvertStringToFloat(t.value, a.height, false);
        }
    }
    // Done after the loop because the levels may come after the height in the tag list. With 3
    // metres per level, 4 levels and no height give 12; a minimum level of 2 then gives a start
    // height of 6.
    if (a.height == 0.0f) a.height = a.levelHeight * static_cast<float>(a.levels);
    if (!startHeightGiven && a.minLevel != 0) a.startHeight = a.levelHeight * static_cast<float>(a.minLevel);
    return a;
}

// ---- MapBuildings ----

const MapBuildings& MapBuildings::Root() const {
    // Settings and types come from the map's layer; a layer used without one falls back to its
    // own.
    const MapBuildings* root = RootLayer();
    return root ? *root : *this;
}

// Goes through all ways and then all relations of the database. An element that fails is counted
// and logged, and the run continues with the next.
void MapBuildings::Process() {
    Data* data = MapSurfaces::GetData();
    if (!data || !data->db) return;
    Database& db = *data->db;

    // The index lives as long as this run: later footprints built alone scan the layers.
    struct IndexScope {
        MapBuildings& layer;
        // A destructor does this so that the index also goes away when the run ends by an
        // exception; its pointers would otherwise outlast the polygons they were taken from.
        ~IndexScope() { layer.roadClipIndex.reset(); }
    } scope{*this};
    if (Root().clipWithRoads) {
        MapRoads* roads = RoadsLayer();
        MapSurfaces* surfaces = SurfacesLayer();
        // The road and surface polygons are calculated first, because the index skips roads and
        // surfaces that have none.
        if (roads)
            for (MapRoad* r : roads->GetMapRoads(false, -1, true)) r->CalculatePolyWorldFast();
        if (surfaces)
            for (MapSurface* s : surfaces->GetMapSurfaces(-1, true))
                if (surfaces->IsRoad(s)) s->CalculateRoadPoly();
        roadClipIndex = std::make_shared<const RoadClipIndex>(roads, surfaces);
    }

    // The type for buildings that match no rule: the index of the building=yes rule, the last one
    // if there are several, or 0 without such a rule.
    int defaultType = 0;
    for (const auto& rule : buildingTags)
        if (rule.tag.key == "building" && rule.tag.value == "yes") defaultType = rule.index;

    // The order of the rules decides, not that of the tags: the first rule that fits any tag wins.
    // The matched flag separates an element that is no building from one whose rule names a
    // missing type, as both return null.
    auto typeOf = [&](const std::vector<OSM_Tag>& tags, bool& matched) -> const Building* {
        matched = false;
        for (const auto& rule : buildingTags)
            for (const auto& t : tags)
                if (rule.Matches(t)) {
                    matched = true;
                    return GetBuilding(rule.index);
                }
        for (const auto& t : tags)
            if (t.key == "building" && t.value != "no") {
                matched = true;
                return GetBuilding(defaultType);
            }
        return nullptr;
    };
    auto rejected = [&](const std::vector<OSM_Tag>& tags) {
        for (const auto& t : tags)
            if ((data->ignoreIncompleteData && t.NeedsFixing()) || t.IsInterior()) return true;
        return false;
    };
    // Takes exactly one of r and w; the other is null, and the world test below depends on that.
    auto generate = [&](const OSM_Relation* r, const OSM_Way* w, const std::vector<OSM_Tag>& tags, uint64_t id,
                        const char* what) {
        if (rejected(tags)) return;
        bool matched = false;
        const Building* type = typeOf(tags, matched);
        if (!matched) return;
        if (!type) {
            // A rule naming a missing type: the element is passed over, not guessed.
            ++failedElements;
            LogWarning(std::string("MapBuildings::Process - ") + what + " #" + std::to_string(id) +
                       " names a building type that does not exist");
            return;
        }
        const BuildingAttributes a = ReadBuildingAttributes(tags, *type);
        // Elements on a negative layer, and those tagged building=no, are left out without being
        // counted as failures.
        if (a.layer < 0 || !a.create) return;
        if (r ? !data->IsCompletelyInWorld(*r) : !data->IsCompletelyInWorld(*w)) return;
        try {
            Create(type, r, w, a.name, a.layer, a.startHeight, a.height);
        } catch (const std::exception& e) {
            ++failedElements;
            LogWarning(std::string("MapBuildings::Process - ") + what + " #" + std::to_string(id) + " failed: " +
                       e.what());
        }
    };
    for (size_t i = 0; i < db.mapWays.size(); ++i) {
        // The element is copied, so it stays valid even if the database's list is changed while
        // the building is created.
        const OSM_Way w = db.mapWays[i];
        generate(nullptr, &w, w.tags, w.unique_id, "way");
    }
    for (size_t i = 0; i < db.mapRelations.size(); ++i) {
        const OSM_Relation r = db.mapRelations[i];
        generate(&r, nullptr, r.tags, r.unique_id, "relation");
    }
}

// Creates the object of one OSM element. Either source may be null; the label then shows the id of
// the other, or 0 if there is neither and no name.
MapBuilding* MapBuildings::Create(const Building* type, const OSM_Relation* relation, const OSM_Way* way,
                                  const std::string& name, int layer, float startHeight, float height) {
    std::string label = type ? "(" + type->name + ") " : std::string("(Building) ");
    if (!name.empty())
        label += name;
    else
        label += std::to_string(relation ? relation->unique_id : (way ? way->unique_id : 0));
    auto* go = engine::GameObject::Create(label, transform());
    go->SetLayer(BuildingEngineLayer());
    auto* b = go->AddComponent<MapBuilding>();
    // All fields are set before Construct, which reads the source, layer, type and start height
    // from them.
    b->type = type ? type->unique_id : newType;
    if (relation) b->relation = *relation;
    if (way) b->way = *way;
    b->buildingName = name;
    b->layer = layer;
    b->startHeight = startHeight;
    b->height = height;
    try {
        b->Construct();
    } catch (...) {
        // Removes the half-made object, so that a failed element leaves nothing in the scene; the
        // exception then goes on to the caller.
        engine::Object::DestroyImmediate(go);
        throw;
    }
    return b;
}

engine::GameObject* MapBuildings::Create(int typeId, glm::vec3 startPosition) {
    return Create(typeId, std::vector<glm::vec3>{startPosition});
}

// Makes a building from given points instead of an OSM element. It only sets up a Shape and does
// not call Construct, so no road clipping and no map mesh happen here, and SourceId gives 0. An
// unknown type keeps its number and gets height 0.
engine::GameObject* MapBuildings::Create(int typeId, const std::vector<glm::vec3>& points) {
    const Building* type = Root().GetBuilding(typeId);
    auto* go = engine::GameObject::Create("(" + (type ? type->name : std::string("Building")) + ")", transform());
    go->SetLayer(BuildingEngineLayer());
    auto* b = go->AddComponent<MapBuilding>();
    b->type = type ? type->unique_id : typeId;
    b->startHeight = 0.0f;
    b->height = type ? type->levelHeight * static_cast<float>(type->levels) : 0.0f;
    auto* shape = go->AddComponent<Shape>();
    SetupBuildingShape(*shape, points, false);
    return go;
}

const Building* MapBuildings::GetBuilding(int id) const { return TypeById(buildings, id); }

std::vector<MapBuilding*> MapBuildings::GetMapBuildings(bool includeInactive) const {
    return GetComponentsInChildren<MapBuilding>(includeInactive);
}

std::vector<std::string> MapBuildings::GetBuildingNames() const { return TypeNames(buildings); }

std::vector<const Building*> MapBuildings::GetBuildingList(int bitmask) const { return TypesByMask(buildings, bitmask); }

// Looks straight down and returns the hit building with the lowest start height, so a part that
// begins at 0 wins over one above it. On a tie the earlier hit stays; null means nothing was hit.
MapBuilding* MapBuildings::GetMapBuildingAtWorldPosition(float x, float z) const {
    MapBuilding* best = nullptr;
    for (const auto& hit : engine::Physics::RaycastAll({x, Data::RAYCAST_POS_Y, z}, {0, -1, 0},
                                                       engine::PhysicsWorld::Infinity, BuildingLayerMask())) {
        MapBuilding* b = BuildingOfHit(hit);
        if (b && (!best || b->startHeight < best->startHeight)) best = b;
    }
    return best;
}

// A positive radius sweeps a sphere and so also finds buildings beside the point. The first hit
// with a building is returned, whatever its start height.
MapBuilding* MapBuildings::GetBuildingAtWorldPosition(float x, float z, float radius) const {
    const glm::vec3 origin(x, Data::RAYCAST_POS_Y, z);
    const auto hits = radius > 0.0f ? engine::Physics::SphereCastAll(origin, radius, {0, -1, 0},
                                                                     engine::PhysicsWorld::Infinity, BuildingLayerMask())
                                    : engine::Physics::RaycastAll(origin, {0, -1, 0}, engine::PhysicsWorld::Infinity,
                                                                  BuildingLayerMask());
    for (const auto& hit : hits)
        if (MapBuilding* b = BuildingOfHit(hit)) return b;
    return nullptr;
}

// ---- MapBuilding ----

uint64_t MapBuilding::SourceId() const { return relation ? relation->unique_id : (way ? way->unique_id : 0); }

// The order matters: BuildMap works from the shapes that CreateShapes leaves behind. An existing
// RestrictTransform is reused, so a second call does not add another.
void MapBuilding::Construct() {
    auto* restrict = GetComponent<RestrictTransform>();
    if (!restrict) restrict = gameObject()->AddComponent<RestrictTransform>();
    restrict->noScaling = true;
    CreateShapes();
    BuildMap();
}

// Rebuilds the footprint from the OSM source. The old shapes go first, so the building is left
// without any when there is no data or no outline in the area.
void MapBuilding::CreateShapes() {
    for (Shape* s : GetComponents<Shape>()) engine::Object::DestroyImmediate(s);
    Data* data = MapSurfaces::GetData();
    if (!data || !data->db) return;
    const std::string sourceId = std::to_string(SourceId());

    std::vector<glm::vec2> points;
    const auto inArea = OsmOutlinesInArea(*data, transform(), relation ? &*relation : nullptr, way ? &*way : nullptr,
                                          "MapBuilding", SourceId(), &points);
    if (!inArea) return;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(*inArea, ClipperLib::ptSubject, true);

    const MapBuildings* root = RootLayer();
    // A part that starts higher may pass over a road, so only footprints at height 0 are cut.
    if (root && root->clipWithRoads && startHeight == 0.0f && !points.empty()) {
        const Rect rect = Utility::GetBounds(points);
        const auto* layer = GetComponentInParent<MapBuildings>();
        // The index exists only while Process runs. A building reconstructed later takes the other
        // branch and asks the layers directly.
        if (layer && layer->roadClipIndex) {
            layer->roadClipIndex->Clip(clipper, rect);
        } else {
            if (MapRoads* roads = RoadsLayer()) roads->Clip(clipper, rect, false, true);
            if (MapSurfaces* surfaces = SurfacesLayer()) surfaces->ClipWithRoadSurfaces(clipper, rect, true);
        }
    }
    ClipperLib::PolyTree result;
    // Subtracts the roads. With no clip polygons added, this simply merges the overlapping
    // outlines of the footprint.
    clipper.Execute(ClipperLib::ctDifference, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    const auto paths = ClosedPaths(result);
    // A footprint wholly covered by roads ends here: the building stays, with no shapes.
    if (paths.empty()) LogInfo("MapBuilding::CreateShapes - no closed paths in solution #" + sourceId);
    // One Shape for each ring. Clipper returns holes in the opposite direction to outer rings, so
    // the direction of the ring tells which it is.
    for (const auto& p : paths) {
        auto* shape = gameObject()->AddComponent<Shape>();
        const auto positions = ToPositions(p);
        SetupBuildingShape(*shape, positions, Utility::PolygonHasClockwiseVerts(positions));
    }
    // Forced, because the cached area belongs to the shapes just replaced.
    area = GetArea(true);
    poly = paths;
}

// Draws the footprint anew from the current shapes. The old mesh is removed before the type is
// looked up, so a building of unknown type ends up without one.
void MapBuilding::BuildMap() {
    ClearMap();
    CalculatePoly();
    const MapBuildings* root = RootLayer();
    const Building* t = root ? root->GetBuilding(type) : nullptr;
    if (!t) return;
    Data* data = MapSurfaces::GetData();
    const std::string shader = data ? data->mapShaderName : std::string(Utility::kDefaultShader);
    // The offset for each layer keeps footprints on different layers from lying at the same
    // height.
    const float y = static_cast<float>(layer) * Data::MAP_Y_POS_LAYER_ADJUST + Data::MAP_Y_POS_BUILDINGS;
    Utility::BuildMesh(&poly, nullptr, transform(), t->colour, shader, y, false);
    TidyInterface();
}

void MapBuilding::ClearMap() {
    DestroyMapMesh(*this);
}

// Rebuilds the polygon from the first path of each shape: normal shapes are subjects and hole
// shapes are subtracted from them. The coordinates stay local to the building.
bool MapBuilding::CalculatePoly() {
    ClipperLib::Clipper clipper;
    for (Shape* s : GetComponents<Shape>()) {
        if (s->GetPathCount(false) == 0) continue;
        ClipperLib::Path path;
        for (const auto& p : s->GetPositions(0, false, false)) path.push_back(ToIntPoint(p.x, p.z));
        clipper.AddPath(path, s->IsHole(0) ? ClipperLib::ptClip : ClipperLib::ptSubject, true);
    }
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    poly = ClosedPaths(tree);
    return true;
}

void MapBuilding::TidyInterface() { Map::TidyMapObject(gameObject()); }

float MapBuilding::GetArea(bool forceRefresh) {
    // 0 means not yet calculated, so a building whose area really is 0 is measured again on each
    // call.
    if (area != 0.0f && !forceRefresh) return area;
    area = RefreshShapeArea(*this);
    return area;
}

glm::vec3 MapBuilding::GetCentre(bool forceRefresh) {
    // A centre closer than 0.00001 to the origin counts as unset. The cached value is in world
    // coordinates, so it must be refreshed after the object moves.
    if (!forceRefresh && glm::dot(centre, centre) >= 1e-10f) return centre;
    const glm::vec2 c2 = Utility::GetCentroid(GetPositions2D(false));
    centre = transform()->TransformPoint(glm::vec3(c2.x, 0.0f, c2.y));
    return centre;
}

// Strings the points of all paths together with no mark between them, holes included. That suits a
// hull or a centroid, but the list is not one outline.
std::vector<glm::vec2> MapBuilding::GetPositions2D(bool worldSpace) const {
    std::vector<glm::vec2> out;
    for (Shape* s : GetComponents<Shape>())
        for (int p = 0; p < s->GetPathCount(false); ++p)
            for (const auto& v : s->GetPositions(p, false, worldSpace)) out.emplace_back(v.x, v.z);
    return out;
}

std::vector<std::vector<glm::vec3>> MapBuilding::GetPositions() const {
    std::vector<std::vector<glm::vec3>> out;
    for (Shape* s : GetComponents<Shape>())
        for (int p = 0; p < s->GetPathCount(false); ++p) out.push_back(s->GetPositions(p, false, true));
    return out;
}

MapSurface* MapBuilding::GetSurface() {
    const MapSurfaces* surfaces = SurfacesLayer();
    if (!surfaces) return nullptr;
    const glm::vec3 c = GetCentre(false);
    return surfaces->GetMapSurfaceAtWorldPosition(c.x, c.z);
}

// The rings are in world coordinates, so the point must be too, with its y standing for world z.
bool MapBuilding::IsPointInBuilding(glm::vec2 point) const {
    for (const auto& path : GetPositions())
        if (Utility::PointInPolygon(path, point.x, point.y)) return true;
    return false;
}

// Moves the object's origin to the centroid and shifts the first outline of each shape back by the
// same amount. For an unrotated object at (10,0,10) with its centroid at (14,0,13), a local point
// (0,0,0) becomes (-4,0,-3) and stays at (10,0,10) in the world. Both positions are read before
// the object moves, since the transform gives other results afterwards.
void MapBuilding::RefreshPivot() {
    const glm::vec3 p = transform()->position();
    const glm::vec2 c2 = Utility::GetCentroid(GetPositions2D(false));
    const glm::vec3 c = transform()->TransformPoint(glm::vec3(c2.x, 0.0f, c2.y));
    for (Shape* s : GetComponents<Shape>())
        if (s->outlines && !s->outlines->empty())
            for (auto& v : s->outlines->front().positions) v -= (c - p);
    transform()->SetPosition(c);
}

// Finds the smallest rectangle round the footprint, then turns its description so that plotLength
// runs along the side facing the nearest road and plotAngle points towards that road. The corners
// are cached in bounds. Returns nothing when the hull is empty.
std::optional<std::vector<glm::vec2>> MapBuilding::CalculatePlot(bool forceRefresh) {
    if (!forceRefresh && !bounds.empty()) return bounds;
    auto positions = GetPositions2D(false);
    const std::vector<glm::vec2> hull = Utility::GetConvexHull(positions);
    if (hull.empty()) return std::nullopt;

    centre = GetCentre(true);
    const glm::vec2 c(centre.x, centre.z);
    // Without a road found this stays at the world origin, which then takes the road's place in
    // the steps below.
    glm::vec2 q(0.0f);
    if (MapRoads* roads = RoadsLayer()) {
        glm::vec2 closest(0.0f);
        if (roads->GetNearestRoad(c, closest, true)) q = closest;
    }
    const glm::vec2 toRoad = q - c;
    // Clockwise bearing from north (+z) towards east (+x).
    const float bearing = glm::degrees(std::atan2(toRoad.x, toRoad.y));

    // Edge directions of the hull. A zero-length edge (a hull of one point) has no direction
    // and is read as running east; a vertical edge turns a quarter one way or the other, as
    // the arctangent of its infinite slope does.
    const size_t n = hull.size();
    bool first = true;
    float bestArea = 0.0f;
    // The smallest enclosing rectangle has a side along some hull edge, so trying the direction of
    // each edge is enough.
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 d = hull[i] - hull[(i + 1) % n];
        float a = 0.0f;
        if (d.x != 0.0f)
            a = std::atan(d.y / d.x);
        else if (d.y != 0.0f)
            a = std::copysign(1.5707964f, d.y) * std::copysign(1.0f, d.x);
        const float ca = std::cos(a), sa = std::sin(a);
        float minU = 3.4028235e38f, maxU = -3.4028235e38f, minV = 3.4028235e38f, maxV = -3.4028235e38f;
        for (const auto& p : hull) {
            // Coordinates in axes turned by a, with u along the edge; the spread of u and v gives
            // the rectangle's sides.
            const float u = p.x * ca + p.y * sa, v = p.y * ca - p.x * sa;
            minU = std::min(minU, u);
            maxU = std::max(maxU, u);
            minV = std::min(minV, v);
            maxV = std::max(maxV, v);
        }
        const float length = std::fabs(maxU - minU), depth = std::fabs(maxV - minV);
        if (first || length * depth < bestArea) {
            first = false;
            bestArea = length * depth;
            plotLength = length;
            plotDepth = depth;
            // The sign flips because a counts counter-clockwise from east while plotAngle turns
            // clockwise: an edge at 30 degrees gives 330.
            plotAngle = WrapDegrees(a * -57.29578f);
        }
    }

    // The rectangle about its centroid, turned back by the plot angle.
    const float theta = glm::radians(plotAngle);
    const float ct = std::cos(theta), st = std::sin(theta);
    const glm::vec2 corners[4] = {{0.0f, 0.0f}, {0.0f, plotDepth}, {plotLength, plotDepth}, {plotLength, 0.0f}};
    const glm::vec2 mid(plotLength * 0.5f, plotDepth * 0.5f);
    // The corners are stored as offsets from the middle, not as positions: for 10 by 4 unturned
    // they are (-5,-2), (-5,2), (5,2) and (5,-2). OnDrawGizmos adds the centre back.
    bounds.clear();
    for (const auto& k : corners) {
        const glm::vec2 d = k - mid;
        // Turning by -plotAngle, counter-clockwise positive.
        bounds.emplace_back(ct * d.x + st * d.y, -st * d.x + ct * d.y);
    }

    // Ten times the distance, so the line can still leave the rectangle when the road point lies
    // inside it.
    const glm::vec2 far = toRoad * 10.0f;
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec2 a = bounds[i], b = bounds[(i + 1) % 4];
        if (!Utility::DoLineSegmentsIntersect(glm::vec2(0.0f), far, a, b)) continue;
        const float frontage = glm::length(b - a);
        // On a 10 by 4 plot with the road beyond a short side, the frontage is 4, so length and
        // depth become 4 and 10 and the angle gains a quarter turn. A square is left as it is.
        if (std::fabs(frontage - plotDepth) < std::fabs(frontage - plotLength)) {
            std::swap(plotLength, plotDepth);
            plotAngle += 90.0f;
        }
        break;
    }

    float d = WrapDegrees(bearing - plotAngle);
    if (d > 180.0f) d -= 360.0f;
    // The angle so far fixes the axis but not which way is front. With a bearing of 200 and an
    // angle of 10 the difference is -170, more than a quarter turn, so the angle becomes 190.
    if (std::fabs(d) > 90.0f) plotAngle += 180.0f;
    plotAngle = WrapDegrees(plotAngle);
    return bounds;
}

// For a selected building, draws the plot in red and a blue line of length 10 towards its front.
// Before CalculatePlot has run there are no corners, and only the blue line appears.
void MapBuilding::OnDrawGizmos() {
    if (!selected) return;
    const glm::vec3 c = GetCentre(false);
    engine::Gizmos::color = engine::Color{1, 0, 0, 1};
    for (size_t i = 0; i < bounds.size(); ++i) {
        const glm::vec2 a = bounds[i], b = bounds[(i + 1) % bounds.size()];
        engine::Gizmos::DrawLine(c + glm::vec3(a.x, 0.0f, a.y), c + glm::vec3(b.x, 0.0f, b.y));
    }
    // plotAngle turns the forward axis (+z) about the vertical, clockwise seen from above.
    const float theta = glm::radians(plotAngle);
    engine::Gizmos::color = engine::Color{0, 0, 1, 1};
    engine::Gizmos::DrawLine(c, c + 10.0f * glm::vec3(std::sin(theta), 0.0f, std::cos(theta)));
}

}  // namespace Metrofab::Layers

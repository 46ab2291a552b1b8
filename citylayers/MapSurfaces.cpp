/*
 * Turns closed OpenStreetMap ways and multipolygon relations into surface objects with editable
 * outlines, and answers questions about them: type, overlap, draw order, and what lies under a
 * world position. The bulk pass classifies an element by its tags, then creates an object that
 * builds its shapes from the outlines left inside the city area. Shapes are the source from which
 * the integer polygons are later derived by clipping or offsetting, at 1,000,000 integer units per
 * world unit. Those polygons are cached in optional members, so queries that read a cached outline
 * depend on the matching Calculate method having run.
 */
#include "citylayers/MapSurfaces.h"

#include "citylayers/MapRoads.h"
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
#include <cmath>
#include <limits>

namespace Metrofab::Layers {

namespace {

// Start height of the downward casts. Together with a length of twice this value, a ray covers
// heights from 10000 down to -10000.
constexpr float kCastHeight = 10000.0f;

// The component must sit on the same object as the collider. A hit without a collider or on
// another kind of object gives null, so callers test the result.
MapSurface* SurfaceOfHit(const engine::RaycastHit& hit) {
    engine::Collider* c = engine::Collider::FromHit(hit);
    return c ? c->GetComponent<MapSurface>() : nullptr;
}

// The fallback mask is built from the same number 16 that SurfaceEngineLayer falls back to. The
// two must agree, or casts would miss the surfaces created here when there is no LayerManager.
int SurfaceLayerMask() {
    auto* lm = LayerManager::Instance();
    return lm ? lm->MapSurfaceLayerMask() : LayerManager::Mask(16);
}

int RoadLayerMask() {
    auto* lm = LayerManager::Instance();
    return lm ? lm->MapRoadLayerMask() : LayerManager::Mask(17);
}

int SurfaceEngineLayer() {
    auto* lm = LayerManager::Instance();
    return lm ? lm->layerMapSurface : 16;
}

// The closed paths of a clipper's result tree.
ClipperLib::Paths ClosedPaths(const ClipperLib::PolyTree& tree) {
    ClipperLib::Paths out;
    ClipperLib::ClosedPathsFromPolyTree(tree, out);
    return out;
}

bool IsDestroyed(const MapSurface* s) { return s == nullptr; }

}  // namespace

// Both ways of creating a surface, from map data and from given points, go through this one call,
// so their shapes share the same settings.
bool SetupSurfaceShape(Shape& shape, const std::vector<glm::vec3>& points) {
    return shape.Setup(false, &points, true, 0.01f, 0.0f, 2.0f, 0.01f, NodeSpacing::Original, 0.0f, false, false,
                       false, CornerType::Rounded);
}

// Counts for each outline how many larger outlines contain it; an odd count makes it a hole. Three
// nested squares of side 10, 6 and 2 have depths 0, 1 and 2, so only the middle one is a hole and
// the innermost is solid again.
std::vector<bool> HolesByContainment(const std::vector<std::vector<glm::vec2>>& outlines) {
    const size_t n = outlines.size();
    std::vector<double> areas(n);
    // Absolute areas, so the winding direction of an outline has no effect on the nesting.
    for (size_t i = 0; i < n; ++i) areas[i] = std::fabs(Utility::GetArea(outlines[i], true));
    std::vector<bool> holes(n, false);
    for (size_t k = 0; k < n; ++k) {
        if (outlines[k].empty()) continue;
        int depth = 0;
        for (size_t j = 0; j < n; ++j) {
            // Only a strictly larger outline can be a container. Two identical outlines therefore
            // never contain each other, and neither turns the other into a hole.
            if (j == k || outlines[j].size() < 3 || !(areas[j] > areas[k])) continue;
            // Clipped outlines never cross, but they may touch at a corner: take the vote of
            // every corner of k.
            size_t inside = 0;
            for (const auto& p : outlines[k])
                if (Utility::PointInPolygon(outlines[j], p.x, p.y)) ++inside;
            // A strict majority is needed: of four corners, three inside count as contained, two
            // do not.
            if (inside * 2 > outlines[k].size()) ++depth;
        }
        holes[k] = depth % 2 == 1;
    }
    return holes;
}

// ---- MapSurfaces ----

Data* MapSurfaces::GetData() {
    // The map's own data is preferred and the scene search is the fallback. The result can be
    // null, which the callers check.
    if (auto* map = Map::Instance())
        if (auto* d = map->data.Get()) return d;
    return engine::Object::FindObjectOfType<Data>(true);
}

void MapSurfaces::Process() {
    Data* data = GetData();
    if (!data || !data->db) return;
    Database& db = *data->db;

    // One matching tag is enough to refuse the element. The building test looks at the value too,
    // so building=yes is refused here while building=house passes on to the type rules.
    auto rejected = [&](const std::vector<OSM_Tag>& tags) {
        for (const auto& t : tags) {
            if (data->ignoreIncompleteData && t.NeedsFixing()) return true;
            if (t.IsInterior()) return true;
            if (t.key == "highway") return true;
            if (t.key == "area" && t.value == "yes") return true;
            if (t.key == "building" && t.value == "yes") return true;
        }
        return false;
    };
    // The order of surfaceTags decides, not the order of the element's tags: the first rule that
    // matches any tag wins. Its lookup result is returned even when null, so an absent type makes
    // the element skipped rather than passed to a later rule.
    auto typeOf = [&](const std::vector<OSM_Tag>& tags) -> const Surface* {
        for (const auto& rule : surfaceTags)
            for (const auto& t : tags)
                if (rule.Matches(t)) return GetSurface(rule.index);
        return nullptr;
    };
    // Name and layer are reused from one element to the next, so both are reset first. Otherwise
    // an unnamed surface would inherit the name of the one before it.
    auto attributes = [](const std::vector<OSM_Tag>& tags, std::string& name, int& layer) {
        name.clear();
        layer = 0;
        for (const auto& t : tags) {
            if (t.key == "name") name = t.value;
            if (t.key == "layer") Utility::ConvertStringToInt(t.value, layer, true);
        }
    };

    std::string name;
    int layer = 0;
    // Records are copied out first: creating surfaces never changes the database, but a
    // failure on one element must not stop the others, and is logged by the caller's sink.
    for (size_t i = 0; i < db.mapWays.size(); ++i) {
        const OSM_Way& w = db.mapWays[i];
        // An open way encloses no area. The bounds test drops far-away ways before the costlier
        // clipping against the city area.
        if (!w.IsLoop() || data->IsCompletelyOutOfBounds(w)) continue;
        if (rejected(w.tags)) continue;
        const Surface* type = typeOf(w.tags);
        if (!type) continue;
        attributes(w.tags, name, layer);
        try {
            Create(nullptr, &w, type, name, layer);
        } catch (const std::exception& e) {
            // Create has already destroyed its half-built object before the exception arrives
            // here, so counting and logging is all that is left to do before the next element.
            ++failedElements;
            LogWarning("MapSurfaces::Process - way #" + std::to_string(w.unique_id) + " failed: " + e.what());
        }
    }
    for (size_t i = 0; i < db.mapRelations.size(); ++i) {
        const OSM_Relation& r = db.mapRelations[i];
        // Other relation types are passed over, since only a multipolygon describes an area by its
        // member ways.
        if (r.type != RELATION_TYPE::MULTIPOLYGON) continue;
        if (rejected(r.tags)) continue;
        const Surface* type = typeOf(r.tags);
        if (!type) continue;
        attributes(r.tags, name, layer);
        try {
            Create(&r, nullptr, type, name, layer);
        } catch (const std::exception& e) {
            ++failedElements;
            LogWarning("MapSurfaces::Process - relation #" + std::to_string(r.unique_id) + " failed: " + e.what());
        }
    }
}

// Builds the object, copies the source record into it and constructs the shapes. Returns null
// without leaving an object behind when the type is null or no shape results, so a null return is
// a normal outcome and not an error.
MapSurface* MapSurfaces::Create(const OSM_Relation* relation, const OSM_Way* way, const Surface* type,
                                const std::string& name, int layer) {
    if (!type) return nullptr;
    std::string label = "(" + type->name + ") ";
    // A named park of type Grass is labelled "(Grass) Park"; without a name the source id takes
    // that place, or 0 if there is no source.
    if (!name.empty())
        label += name;
    else
        label += std::to_string(relation ? relation->unique_id : (way ? way->unique_id : 0));
    auto* go = engine::GameObject::Create(label, transform());
    go->SetLayer(SurfaceEngineLayer());
    auto* s = go->AddComponent<MapSurface>();
    if (relation) s->relation = *relation;
    if (way) s->way = *way;
    s->type = type->unique_id;
    s->surfaceName = name;
    s->layer = layer;
    // Construct reads the source, type and layer from the component, so they are set before this
    // call. On failure the object is removed at once and the exception passed on to the caller.
    try {
        s->Construct();
    } catch (...) {
        engine::Object::DestroyImmediate(go);
        throw;
    }
    // No shapes means that nothing of the element was left to draw, for example because its
    // outlines lie outside the city area.
    if (go->GetComponents<Shape>().empty()) {
        engine::Object::DestroyImmediate(go);
        return nullptr;
    }
    return s;
}

// Makes a surface without a map source. The shape is set up directly and Construct is not called,
// because CreateShapes would first destroy that shape and then look for a way or relation to
// rebuild it from.
MapSurface* MapSurfaces::Create(int typeId, const std::vector<glm::vec3>& points, const std::string& strName) {
    const Surface* type = nullptr;
    // The map's registered surface layer is asked first, and this object's own list only if that
    // gives no type.
    if (auto* map = Map::Instance())
        if (auto* layerRoot = dynamic_cast<const MapSurfaces*>(map->mapSurfaces.Get())) type = layerRoot->GetSurface(typeId);
    if (!type) type = GetSurface(typeId);
    std::string label = "(" + (type ? type->name : std::string()) + ")";
    if (!strName.empty()) label += " " + strName;
    auto* go = engine::GameObject::Create(label, transform());
    go->SetLayer(SurfaceEngineLayer());
    auto* s = go->AddComponent<MapSurface>();
    // An unknown type id is kept as given, so the surface still records what was asked for.
    s->type = type ? type->unique_id : typeId;
    auto* shape = go->AddComponent<Shape>();
    SetupSurfaceShape(*shape, points);
    return s;
}

MapSurface* MapSurfaces::Create(int typeId, glm::vec3 startPosition) {
    return Create(typeId, std::vector<glm::vec3>{startPosition}, "");
}

const Surface* MapSurfaces::GetSurface(int id) const { return TypeById(surfaces, id); }

std::vector<const Surface*> MapSurfaces::GetSurfaceList(int bitmask) const { return TypesByMask(surfaces, bitmask); }

// Absent types yield an empty string instead of being left out, so a position in this list equals
// the position in surfaces. "[None]" comes last and so shifts no index.
std::vector<std::string> MapSurfaces::GetSurfaceNames(bool showNone) const {
    std::vector<std::string> out;
    for (const auto& s : surfaces) out.push_back(s ? s->name : std::string());
    if (showNone) out.emplace_back("[None]");
    return out;
}

const Surface* MapSurfaces::GetSurfaceFromColour(engine::Color c) const {
    for (const auto& s : surfaces) {
        if (!s) continue;
        const float dr = s->colour.r - c.r, dg = s->colour.g - c.g, db = s->colour.b - c.b, da = s->colour.a - c.a;
        // Compares the squared distance over all four channels, which allows a difference of about
        // 0.00001. That absorbs float rounding, yet one step of an 8-bit channel, about 0.0039, is
        // still a different colour.
        if (dr * dr + dg * dg + db * db + da * da < 1e-10f) return s.get();
    }
    return nullptr;
}

bool MapSurfaces::IsRoad(const MapSurface* surface) const {
    if (!surface) return false;
    const Surface* t = GetSurface(surface->type);
    return t && t->isRoad;
}

bool MapSurfaces::IsWater(const MapSurface* surface) const {
    if (!surface) return false;
    const Surface* t = GetSurface(surface->type);
    return t && t->isWater;
}

// Layer -1 stands for any layer, so it can't be used to ask for surfaces tagged with layer -1.
std::vector<MapSurface*> MapSurfaces::GetMapSurfaces(int layer, bool includeInactive) const {
    std::vector<MapSurface*> out;
    for (auto* s : GetComponentsInChildren<MapSurface>(includeInactive))
        if (layer == -1 || s->layer == layer) out.push_back(s);
    return out;
}

std::vector<MapSurface*> MapSurfaces::GetMapSurfaces(const Rect& rect, bool includeInactive) const {
    std::vector<MapSurface*> out;
    for (auto* s : GetComponentsInChildren<MapSurface>(includeInactive)) {
        // The bounds come from polyRoad, so CalculateRoadPoly must have run for a surface to be
        // found by its real extent. They include the 2 unit margin of that outline and are in the
        // surface's local coordinates.
        const Rect b = s->GetBounds();
        // Strict comparisons: rectangles that only share an edge do not overlap. Bounds from 0 to
        // 10 and a rect starting at 10 are not a match.
        if (b.x + b.width > rect.x && rect.x + rect.width > b.x && b.y + b.height > rect.y &&
            rect.y + rect.height > b.y)
            out.push_back(s);
    }
    return out;
}

std::vector<MapSurface*> MapSurfaces::GetSortedMapSurfaces() const {
    auto list = GetMapSurfaces(-1, true);
    std::sort(list.begin(), list.end(), SortMapSurfacesByDrawOrder{});
    return list;
}

std::vector<MapSurface*> MapSurfaces::GetMapWaterSurfaces(bool includeInactive) const {
    std::vector<MapSurface*> out;
    for (auto* s : GetComponentsInChildren<MapSurface>(includeInactive))
        if (IsWater(s)) out.push_back(s);
    return out;
}

void MapSurfaces::AssignPolyId(MapSurface& surface) { surface.polyId = nextPolyId++; }

MapSurface* MapSurfaces::GetMapSurfaceAtWorldPosition(float x, float z) const {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast({x, kCastHeight, z}, {0, -1, 0}, hit, 2 * kCastHeight, SurfaceLayerMask()))
        return nullptr;
    return SurfaceOfHit(hit);
}

// Collects all hits and keeps the highest one that is neither road nor water, so ordinary ground
// is found even when a road surface or a lake lies over it. The maximum is searched for, so the
// order of the hits doesn't matter.
MapSurface* MapSurfaces::GetMapSurfaceAtWorldPositionIgnoringSpecialSurfaces(float x, float z) const {
    MapSurface* best = nullptr;
    float bestHeight = -std::numeric_limits<float>::infinity();
    for (const auto& hit : engine::Physics::RaycastAll({x, kCastHeight, z}, {0, -1, 0},
                                                       engine::PhysicsWorld::Infinity, SurfaceLayerMask())) {
        MapSurface* s = SurfaceOfHit(hit);
        if (!s || IsRoad(s) || IsWater(s)) continue;
        if (hit.point.y > bestHeight) {
            bestHeight = hit.point.y;
            best = s;
        }
    }
    return best;
}

// The same highest-hit search, but for water alone, so land surfaces above the water do not hide
// it.
MapSurface* MapSurfaces::GetWaterSurfaceAtWorldPosition(float x, float z) const {
    MapSurface* best = nullptr;
    float bestHeight = -std::numeric_limits<float>::infinity();
    for (const auto& hit : engine::Physics::RaycastAll({x, kCastHeight, z}, {0, -1, 0},
                                                       engine::PhysicsWorld::Infinity, SurfaceLayerMask())) {
        MapSurface* s = SurfaceOfHit(hit);
        if (!s || !IsWater(s)) continue;
        if (hit.point.y > bestHeight) {
            bestHeight = hit.point.y;
            best = s;
        }
    }
    return best;
}

// Tests a single hit: if the first road met is on another layer, such as a bridge, the answer is
// null even with a ground-level road below. IsRoadAtWorldPosition looks through all hits instead
// and would report that lower road. A radius of zero or less casts a thin ray.
MapRoad* MapSurfaces::GetRoadAtWorldPosition(float x, float z, float radius) const {
    engine::RaycastHit hit;
    const bool found =
        radius > 0.0f
            ? engine::Physics::SphereCast({x, kCastHeight, z}, radius, {0, -1, 0}, hit,
                                          engine::PhysicsWorld::Infinity, RoadLayerMask())
            : engine::Physics::Raycast({x, kCastHeight, z}, {0, -1, 0}, hit, 2 * kCastHeight, RoadLayerMask());
    if (!found) return nullptr;
    engine::Collider* c = engine::Collider::FromHit(hit);
    auto* road = c ? c->GetComponent<MapRoad>() : nullptr;
    if (!road || road->layer != 0) return nullptr;
    return road;
}

bool MapSurfaces::IsRoadAtWorldPosition(float x, float z, float radius) const {
    const auto hits = radius > 0.0f ? engine::Physics::SphereCastAll({x, kCastHeight, z}, radius, {0, -1, 0},
                                                                     engine::PhysicsWorld::Infinity, RoadLayerMask())
                                    : engine::Physics::RaycastAll({x, kCastHeight, z}, {0, -1, 0},
                                                                  engine::PhysicsWorld::Infinity, RoadLayerMask());
    for (const auto& hit : hits) {
        engine::Collider* c = engine::Collider::FromHit(hit);
        auto* road = c ? c->GetComponent<MapRoad>() : nullptr;
        if (road && road->layer == 0) return true;
    }
    return false;
}

void MapSurfaces::ClipWithWaterSurfaces(ClipperLib::Clipper& clipper) const {
    for (auto* s : GetComponentsInChildren<MapSurface>(true)) {
        if (!IsWater(s)) continue;
        // Recalculated on each call, so edits to the shapes are taken into account. This also
        // replaces the surface's cached poly and area, and guarantees that poly holds a value for
        // the next line.
        s->CalculatePoly();
        for (const auto& p : *s->poly) clipper.AddPath(p, ClipperLib::ptClip, true);
    }
}

// With sidewalks the clip outline is polyRoad, which is the surface grown by 2 units; without them
// it is the plain poly. Road surfaces whose polyRoad has not been calculated are skipped in both
// cases, as are those without poly when sidewalks are left out.
void MapSurfaces::ClipWithRoadSurfaces(ClipperLib::Clipper& clipper, const Rect& rect, bool includeSidewalks) const {
    for (auto* s : GetMapSurfaces(rect, true)) {
        if (!IsRoad(s) || !s->polyRoad) continue;
        const ClipperLib::Paths* paths = includeSidewalks ? &*s->polyRoad : (s->poly ? &*s->poly : nullptr);
        if (!paths) continue;
        for (const auto& p : *paths) clipper.AddPath(p, ClipperLib::ptClip, true);
    }
}

// ---- MapSurface ----

uint64_t MapSurface::SourceId() const { return relation ? relation->unique_id : (way ? way->unique_id : 0); }

void MapSurface::Construct() {
    // Checked first so that constructing the same surface again adds no second component.
    if (!GetComponent<RestrictTransform>()) gameObject()->AddComponent<RestrictTransform>();
    CreateShapes();
}

void MapSurface::CreateShapes() {
    // Old shapes go immediately, before the new ones are added, so that the shape queries below
    // and in Create see only the new set. They are gone even if a missing database ends the method
    // early.
    for (Shape* s : GetComponents<Shape>()) engine::Object::DestroyImmediate(s);
    Data* data = MapSurfaces::GetData();
    if (!data || !data->db) return;
    const std::string sourceId = std::to_string(SourceId());
    const auto inArea = OsmOutlinesInArea(*data, transform(), relation ? &*relation : nullptr, way ? &*way : nullptr,
                                          "MapSurface", SourceId());
    if (!inArea) return;
    const auto& result = *inArea;
    if (result.empty()) LogInfo("MapSurface::CreateShapes - no closed paths in solution #" + sourceId);
    for (const auto& p : result) {
        auto* shape = gameObject()->AddComponent<Shape>();
        SetupSurfaceShape(*shape, ToPositions(p));
    }
    // The area is measured from the shapes, so this has to follow the loop that adds them.
    area = GetArea(true);
    poly = result;
}

// Flattens the outlines to x and z, works out which are holes, and hands them to the mesh builder
// at this surface's map height. Null or empty input gives no mesh object.
engine::GameObject* MapSurface::BuildMesh(const std::vector<std::vector<glm::vec3>>* shapes, const char* name,
                                          engine::Transform* parent, engine::Color color) {
    if (!shapes || shapes->empty()) return nullptr;
    std::vector<std::vector<glm::vec2>> flat;
    flat.reserve(shapes->size());
    for (const auto& s : *shapes) {
        std::vector<glm::vec2> f;
        f.reserve(s.size());
        for (const auto& p : s) f.emplace_back(p.x, p.z);
        flat.push_back(std::move(f));
    }
    const std::vector<bool> holes = HolesByContainment(flat);
    // The triangulator reads holes from negative areas: orient each outline by its nesting.
    ClipperLib::Paths paths;
    paths.reserve(flat.size());
    for (size_t k = 0; k < flat.size(); ++k) {
        ClipperLib::Path path;
        path.reserve(flat[k].size());
        for (const auto& p : flat[k]) path.push_back(ToIntPoint(p.x, p.y));
        // Orientation is true for a positive area. An outer outline with negative area gives
        // false, equal to its hole flag, and is reversed; a hole with positive area gives true,
        // again equal, and is reversed too.
        if (path.size() >= 3 && ClipperLib::Orientation(path) == holes[k]) std::reverse(path.begin(), path.end());
        paths.push_back(std::move(path));
    }
    Data* data = MapSurfaces::GetData();
    const std::string shader = data ? data->mapShaderName : std::string(Utility::kDefaultShader);
    return Utility::BuildMesh(&paths, name, parent, color, shader, GetMapY(), false);
}

// Each priority step lifts the flat mesh by one increment, so that surfaces of different priority
// don't lie in the same plane.
float MapSurface::GetMapY() const { return Data::MAP_Y_POS_SURFACES + static_cast<float>(priority) * Data::MAP_Y_INCREMENT; }

float MapSurface::GetArea(bool forceRefresh) {
    // Zero doubles as "not yet calculated", so a surface whose area really is zero is measured
    // again on each call.
    if (area != 0.0f && !forceRefresh) return area;
    area = RefreshShapeArea(*this);
    return area;
}

// Takes path 0 of each shape and ignores further paths. The integer Y coordinate carries the
// world's z axis.
ClipperLib::Paths MapSurface::FirstOutlines(bool worldSpace) const {
    ClipperLib::Paths out;
    for (Shape* s : GetComponents<Shape>()) {
        if (s->GetPathCount(false) == 0) continue;
        ClipperLib::Path path;
        for (const auto& p : s->GetPositions(0, false, worldSpace)) path.push_back(ToIntPoint(p.x, p.z));
        out.push_back(std::move(path));
    }
    return out;
}

ClipperLib::Paths MapSurface::OffsetFirstOutlines(bool worldSpace, double delta, double arcTolerance) const {
    // The first argument is Clipper's miter limit: a corner that would reach further than twice
    // the offset is squared off, which keeps sharp corners from growing long spikes. Delta is in
    // integer units.
    ClipperLib::ClipperOffset offsetter(2.0, arcTolerance);
    offsetter.AddPaths(FirstOutlines(worldSpace), ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths out;
    offsetter.Execute(out, delta);
    return out;
}

// Intersects the outlines with the city area in local space, hence the transform passed along.
// Even-odd filling turns an outline nested in another into a hole. Without Data there is nothing
// to intersect with and poly becomes empty.
bool MapSurface::CalculatePoly() {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(FirstOutlines(false), ClipperLib::ptSubject, true);
    if (Data* data = MapSurfaces::GetData())
        data->ClipWithCityArea(clipper, transform(), ClipperLib::ptClip, Data::CLIPPING_BUFFER_SIZE);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    poly = ClosedPaths(tree);
    area = GetArea(true);
    return true;
}

// The world-space counterpart of CalculatePoly: the outlines are already in world coordinates, so
// no transform is given for the city area. The cached area is left alone.
bool MapSurface::CalculatePolyWorld() {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(FirstOutlines(true), ClipperLib::ptSubject, true);
    if (Data* data = MapSurfaces::GetData())
        data->ClipWithCityArea(clipper, nullptr, ClipperLib::ptClip, Data::CLIPPING_BUFFER_SIZE);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    polyWorld = ClosedPaths(tree);
    return true;
}

namespace {
double MapArcTolerance() {
    Data* data = MapSurfaces::GetData();
    // Data holds the tolerance in world units; the default 0.01 becomes 10000 integer units.
    return static_cast<double>(data ? data->arcTolerance : 0.01f) * 1000000.0;
}
}  // namespace

bool MapSurface::CalculateRoadPoly() {
    // 2000000 integer units are 2 world units, the same width as MapRoad::SIDEWALK_WIDTH. The
    // middle variant below uses half of that and the double variant twice as much.
    polyRoad = OffsetFirstOutlines(false, 2000000.0, MapArcTolerance());
    return true;
}

bool MapSurface::CalculateRoadPolyMiddle() {
    polyRoadMiddle = OffsetFirstOutlines(false, 1000000.0, 100000.0);
    return true;
}

bool MapSurface::CalculateRoadPolyDouble() {
    polyRoadDouble = OffsetFirstOutlines(false, 4000000.0, MapArcTolerance());
    return true;
}

bool MapSurface::CalculateRoadWorldPoly() {
    polyRoadWorld = OffsetFirstOutlines(true, 2000000.0, MapArcTolerance());
    return true;
}

std::vector<engine::GameObject*> MapSurface::GetShapeNodes() const {
    std::vector<engine::GameObject*> out;
    for (auto* n : GetComponentsInChildren<ShapeNode>(false)) out.push_back(n->gameObject());
    return out;
}

// Joins the points of all paths into one flat list, in local coordinates. Path boundaries are
// lost, which suits the centroid calculations that use it.
std::vector<glm::vec2> MapSurface::GetPositions2D() const {
    std::vector<glm::vec2> out;
    for (Shape* s : GetComponents<Shape>())
        for (int p = 0; p < s->GetPathCount(false); ++p)
            for (const auto& v : s->GetPositions(p, false, false)) out.emplace_back(v.x, v.z);
    return out;
}

std::vector<std::vector<glm::vec3>> MapSurface::GetPositions(bool worldSpace) const {
    std::vector<std::vector<glm::vec3>> out;
    for (Shape* s : GetComponents<Shape>())
        for (int p = 0; p < s->GetPathCount(false); ++p) out.push_back(s->GetPositions(p, false, worldSpace));
    return out;
}

void MapSurface::ClearMap() {
    DestroyMapMesh(*this);
}

void MapSurface::TidyInterface() { Map::TidyMapObject(gameObject()); }

// Moves the pivot to the centroid and shifts the points back by the same amount. With the pivot at
// x 0 and the centroid at 5, points at 3 and 7 become -2 and 2.
void MapSurface::RefreshPivot() {
    const glm::vec3 p = transform()->position();
    const glm::vec2 c2 = Utility::GetCentroid(GetPositions2D());
    const glm::vec3 c = transform()->TransformPoint(glm::vec3(c2.x, 0.0f, c2.y));
    for (Shape* s : GetComponents<Shape>())
        if (s->outlines && !s->outlines->empty())
            for (auto& v : s->outlines->front().positions) v -= (c - p);
    // Set last: the centroid was converted to world space with the old transform, and the shift
    // needs the old position.
    transform()->SetPosition(c);
}

glm::vec3 MapSurface::GetCentre(bool forceRefresh) {
    // A centre within about 0.00001 of the world origin counts as not yet calculated, so it is
    // worked out again on each call.
    if (!forceRefresh && glm::dot(centre, centre) >= 1e-10f) return centre;
    const glm::vec2 c2 = Utility::GetCentroid(GetPositions2D());
    centre = transform()->TransformPoint(glm::vec3(c2.x, 0.0f, c2.y));
    return centre;
}

Rect MapSurface::GetBounds() const { return polyRoad ? BoundsOfPaths(*polyRoad) : Rect{}; }

Rect BoundsOfPaths(const ClipperLib::Paths& paths) {
    // Starting from infinities lets the first point set all four limits.
    float minX = std::numeric_limits<float>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    bool any = false;
    for (const auto& path : paths)
        for (const auto& p : path) {
            // Back from integer to world units: X values from 2000000 to 5000000 give x 2 and
            // width 3.
            const float x = static_cast<float>(p.X) / 1000000.0f, y = static_cast<float>(p.Y) / 1000000.0f;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            any = true;
        }
    // Without any point the limits are still infinite and the subtraction would give a negative
    // infinite size, so an empty rect is returned.
    if (!any) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

bool MapSurface::IsPointInSurface(glm::vec2 point) const {
    // The paths are read in world space, so the point must be in world coordinates as well.
    for (Shape* s : GetComponents<Shape>())
        for (int p = 0; p < s->GetPathCount(false); ++p)
            if (Utility::PointInPolygon(s->GetPositions(p, false, true), point.x, point.y)) return true;
    return false;
}

// ---- draw order ----

int SortMapSurfacesByDrawOrder::Compare(MapSurface* a, MapSurface* b) const {
    if (IsDestroyed(a) || IsDestroyed(b)) {
        if (IsDestroyed(a) && IsDestroyed(b)) return 0;
        return IsDestroyed(a) ? -1 : 1;
    }
    if (a->layer != b->layer) return a->layer < b->layer ? -1 : 1;
    // Uses the cached area, and measures it on first use, so that sorting doesn't recompute it for
    // each comparison.
    const float aa = a->GetArea(false), ba = b->GetArea(false);
    if (aa == ba) return 0;
    return aa > ba ? -1 : 1;
}

}  // namespace Metrofab::Layers

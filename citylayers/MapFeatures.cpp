/*
 * Turns OSM ways and multipolygon relations into line features, each a child object that carries
 * its lines as Shape components and a flat band for the map. MapFeatures::Process picks a type
 * from the tags and passes the element to Create, which stores it in a MapFeature and constructs
 * it. Construction first cuts the source lines to the city area, and where enabled away from
 * roads, writing the Shapes. It then widens those Shapes into the polygon the map mesh is built
 * from, so the Shapes must be in place before BuildMap runs. Types and the road clipping switch
 * are read from the map's own feature layer, not from whichever layer an object hangs under.
 */
#include "citylayers/MapFeatures.h"

#include "citylayers/MapRoads.h"
#include "citylayers/MapSurfaces.h"
#include "citylayers/OsmOutlines.h"
#include "citylayers/TypeLists.h"

#include "citymodel/Clipping.h"
#include "citymodel/Data.h"
#include "citymodel/Database.h"
#include "citymodel/LayerManager.h"
#include "citymodel/Log.h"
#include "citymodel/Map.h"
#include "citymodel/UtilityGeo.h"
#include "citymodel/UtilityGeometry.h"
#include "citymodel/UtilityScene.h"
#include "citymodel/landscape/RestrictTransform.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

#include <string>

namespace Metrofab::Layers {

namespace {

int FeatureEngineLayer() {
    auto* lm = LayerManager::Instance();
    return lm ? lm->layerMapFeature : 21;
}

// Generated and hand-made lines both pass through here, so they share one set of shape settings
// and differ only in points and closedness.
bool SetupFeatureShape(Shape& shape, const std::vector<glm::vec3>& points, bool closed) {
    return shape.Setup(false, &points, closed, 0.01f, 0.0f, 2.0f, 0.01f, NodeSpacing::Original, 0.0f, false, false,
                       false, CornerType::Rounded);
}

// Null without a Map, or when the map's feature layer is of another class. There is no scene
// search here, unlike for the roads and surfaces below.
const MapFeatures* RootLayer() {
    if (auto* map = Map::Instance()) return dynamic_cast<const MapFeatures*>(map->mapFeatures.Get());
    return nullptr;
}

// When a Map exists its answer is final, even if null; the scene is searched only when there is no
// Map.
MapRoads* RoadsLayer() {
    if (auto* map = Map::Instance()) return dynamic_cast<MapRoads*>(map->mapRoads.Get());
    return engine::Object::FindObjectOfType<MapRoads>(true);
}

MapSurfaces* SurfacesLayer() {
    if (auto* map = Map::Instance()) return dynamic_cast<MapSurfaces*>(map->mapSurfaces.Get());
    return engine::Object::FindObjectOfType<MapSurfaces>(true);
}

// Clipper 6 drops an open path made of one horizontal edge; the same line with its midpoint
// added (collinear, so the geometry is unchanged) comes through.
void AddOpenPath(ClipperLib::Clipper& clipper, ClipperLib::Path path) {
    // An edge from X 10 to X 4 gets a point at 10 + (-6 / 2) = 7. Two identical points are left
    // alone, as they form no edge.
    if (path.size() == 2 && path[0].Y == path[1].Y && path[0].X != path[1].X)
        path.insert(path.begin() + 1, ClipperLib::IntPoint(path[0].X + (path[1].X - path[0].X) / 2, path[0].Y));
    // Clipper accepts open paths only as subjects, never as clip paths.
    clipper.AddPath(path, ClipperLib::ptSubject, false);
}

// Feature lines are 1 m bands: the offset's arc tolerance is 0.1 m.
constexpr double kBandArcTolerance = 100000.0;

}  // namespace

// ---- MapFeatures ----

const MapFeatures& MapFeatures::Root() const {
    const MapFeatures* root = RootLayer();
    return root ? *root : *this;
}

// Process adds to the children already present, so a regeneration needs this first or each element
// appears twice. It removes every child, hand-made features included.
void MapFeatures::Clear() { Utility::DestroyAllChildren(transform()); }

void MapFeatures::Process() {
    Data* data = MapSurfaces::GetData();
    if (!data || !data->db) return;
    Database& db = *data->db;

    // Refreshes the road and road surface polygons once, before any feature is created, because
    // CreateShapes cuts each line against these layers.
    if (Root().clipWithRoads) {
        if (MapRoads* roads = RoadsLayer())
            for (MapRoad* r : roads->GetMapRoads(false, -1, true)) r->CalculatePolyRoadOnlyWorldFast();
        if (MapSurfaces* surfaces = SurfacesLayer())
            for (MapSurface* s : surfaces->GetMapSurfaces(-1, true))
                if (surfaces->IsRoad(s)) s->CalculatePolyWorld();
    }

    // The last matching rule of the last matching tag decides; a rule naming no type leaves
    // the element without one when it is the last match.
    auto typeOf = [&](const std::vector<OSM_Tag>& tags, bool rejectIncomplete, bool& rejected) -> const Feature* {
        rejected = false;
        const Feature* type = nullptr;
        for (const auto& t : tags) {
            // One such tag drops the whole element, even if an earlier tag had already matched.
            // Interior tags reject regardless of the data setting; tags needing fixing reject only
            // when incomplete data is ignored.
            if (rejectIncomplete && ((data->ignoreIncompleteData && t.NeedsFixing()) || t.IsInterior())) {
                rejected = true;
                return nullptr;
            }
            for (const auto& rule : featureTags)
                if (rule.Matches(t)) type = GetFeature(rule.index);
        }
        return type;
    };
    struct Attributes {
        std::string name;
        int layer = 0;
        bool skip = false;
    };
    auto attributesOf = [](const std::vector<OSM_Tag>& tags) {
        Attributes a;
        for (const auto& t : tags) {
            // A repeated key overwrites the earlier value, while skip stays set once raised. Only
            // the exact value "yes" skips, so bridge=viaduct still gives a feature.
            if (t.key == "name")
                a.name = t.value;
            else if (t.key == "layer")
                Utility::ConvertStringToInt(t.value, a.layer, true);
            else if ((t.key == "bridge" || t.key == "area") && t.value == "yes")
                a.skip = true;
        }
        return a;
    };
    auto generate = [&](const OSM_Relation* r, const OSM_Way* w, const Feature* type, const std::vector<OSM_Tag>& tags,
                        uint64_t id, const char* what) {
        const Attributes a = attributesOf(tags);
        if (a.skip) return;
        // One bad element must not end the run: it is counted, logged with its id, and the loops
        // carry on.
        try {
            Create(r, w, type, a.name, a.layer);
        } catch (const std::exception& e) {
            ++failedElements;
            LogWarning(std::string("MapFeatures::Process - ") + what + " #" + std::to_string(id) + " failed: " +
                       e.what());
        }
    };
    for (size_t i = 0; i < db.mapWays.size(); ++i) {
        // Works on a copy, so the pointers handed to Create stay valid even if the database's
        // vector were to reallocate meanwhile.
        const OSM_Way w = db.mapWays[i];
        bool rejected = false;
        const Feature* type = typeOf(w.tags, true, rejected);
        if (rejected || !type) continue;
        generate(nullptr, &w, type, w.tags, w.unique_id, "way");
    }
    for (size_t i = 0; i < db.mapRelations.size(); ++i) {
        const OSM_Relation r = db.mapRelations[i];
        // A multipolygon's member ways were also seen by the loop above, so a way with a matching
        // tag of its own gives a separate feature.
        if (r.type != RELATION_TYPE::MULTIPOLYGON) continue;
        bool rejected = false;
        const Feature* type = typeOf(r.tags, false, rejected);
        if (!type) continue;
        generate(&r, nullptr, type, r.tags, r.unique_id, "relation");
    }
}

MapFeature* MapFeatures::Create(const OSM_Relation* relation, const OSM_Way* way, const Feature* type,
                                const std::string& name, int layer) {
    // A type called Hedge gives "(Hedge) Long Row" for a named element and "(Hedge) 42" for an
    // unnamed way with id 42.
    std::string label = "(" + (type ? type->name : std::string("Feature")) + ") ";
    if (!name.empty())
        label += name;
    else
        label += std::to_string(relation ? relation->unique_id : (way ? way->unique_id : 0));
    auto* go = engine::GameObject::Create(label, transform());
    go->SetLayer(FeatureEngineLayer());
    auto* f = go->AddComponent<MapFeature>();
    // Source and type must be set before Construct, which reads the lines from the one and the
    // colour and clipping choice from the other.
    if (relation) f->relation = *relation;
    if (way) f->way = *way;
    f->layer = layer;
    f->type = type ? type->unique_id : newType;
    f->featureName = name;
    try {
        f->Construct();
    } catch (...) {
        // Removes the half-built object before passing the error on, so a failed element leaves no
        // child behind.
        engine::Object::DestroyImmediate(go);
        throw;
    }
    return f;
}

engine::GameObject* MapFeatures::Create(int typeId, glm::vec3 startPosition) {
    return Create(typeId, std::vector<glm::vec3>{startPosition});
}

engine::GameObject* MapFeatures::Create(int typeId, const std::vector<glm::vec3>& points) {
    const Feature* type = Root().GetFeature(typeId);
    auto* go = engine::GameObject::Create("(" + (type ? type->name : std::string("Feature")) + ")", transform());
    go->SetLayer(FeatureEngineLayer());
    auto* f = go->AddComponent<MapFeature>();
    f->type = type ? type->unique_id : typeId;
    // The line is left unconstructed: CreateShapes would destroy this Shape and, with no relation
    // or way to read, put nothing in its place. BuildMap alone is enough to draw it on the map.
    auto* shape = go->AddComponent<Shape>();
    SetupFeatureShape(*shape, points, false);
    return go;
}

const Feature* MapFeatures::GetFeature(int id) const { return TypeById(features, id); }

std::vector<MapFeature*> MapFeatures::GetMapFeatures(bool includeInactive) const {
    return GetComponentsInChildren<MapFeature>(includeInactive);
}

std::vector<std::string> MapFeatures::GetFeatureNames() const { return TypeNames(features); }

std::vector<const Feature*> MapFeatures::GetFeatureList(int bitmask) const { return TypesByMask(features, bitmask); }

// ---- MapFeature ----

uint64_t MapFeature::SourceId() const { return relation ? relation->unique_id : (way ? way->unique_id : 0); }

void MapFeature::Construct() {
    if (!GetComponent<RestrictTransform>()) gameObject()->AddComponent<RestrictTransform>();
    CreateShapes();
    BuildMap();
}

void MapFeature::CreateShapes() {
    // A second construction rebuilds the lines rather than adding them twice.
    for (Shape* s : GetComponents<Shape>()) engine::Object::DestroyImmediate(s);
    // The old Shapes are already gone here, so without a database the feature ends up with no
    // lines and an empty band.
    Data* data = MapSurfaces::GetData();
    if (!data || !data->db) return;
    Database& db = *data->db;
    const GeoCoord origin = data->GetOrigin();

    ClipperLib::Clipper clipper;
    std::vector<glm::vec2> points;
    // Nodes absent from the database are skipped and their neighbours joined directly. A ring is
    // added as an open line too, so it is clipped as an outline and not as an area. The unclipped
    // points are kept for the road query's rectangle.
    auto addWay = [&](const OSM_Way& w) {
        ClipperLib::Path path;
        path.reserve(w.nodes.size());
        for (uint64_t id : w.nodes)
            if (const OSM_Node* n = db.GetNode(id)) {
                const MapCoord c = n->location.GetMapCoord(origin);
                path.push_back(ToIntPoint(static_cast<float>(c.x), static_cast<float>(c.y)));
                points.emplace_back(static_cast<float>(c.x), static_cast<float>(c.y));
            }
        AddOpenPath(clipper, std::move(path));
    };
    // A relation with member ways takes precedence; the single way is used only otherwise.
    if (relation && !relation->ways.empty()) {
        for (uint64_t id : relation->ways)
            if (const OSM_Way* w = db.GetWay(id)) addWay(*w);
    } else if (way) {
        addWay(*way);
    }

    data->ClipWithCityArea(clipper, transform(), ClipperLib::ptClip, Data::CLIPPING_BUFFER_SIZE);
    // Clipper returns open paths only through a PolyTree; executing into plain Paths fails when
    // open subjects are present.
    ClipperLib::PolyTree inArea;
    clipper.Execute(ClipperLib::ctIntersection, inArea, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    // Drops the city area as well as the source lines. Were it kept, the difference below would
    // subtract the whole area and leave nothing.
    clipper.Clear();
    ClipperLib::Paths closed, open;
    ClipperLib::ClosedPathsFromPolyTree(inArea, closed);
    ClipperLib::OpenPathsFromPolyTree(inArea, open);
    clipper.AddPaths(closed, ClipperLib::ptSubject, true);
    // Clipping can shorten a line to a single horizontal edge, so the pieces need the midpoint
    // treatment again.
    for (const auto& p : open) AddOpenPath(clipper, p);

    const MapFeatures* root = RootLayer();
    const Feature* t = root ? root->GetFeature(type) : nullptr;
    // Both the layer and the type must ask for road clipping, and the bounds need at least one
    // point.
    if (root && root->clipWithRoads && t && t->clipWithRoads && !points.empty()) {
        const Rect rect = Utility::GetBounds(points);
        if (MapRoads* roads = RoadsLayer()) roads->Clip(clipper, rect, false, false);
        if (MapSurfaces* surfaces = SurfacesLayer()) surfaces->ClipWithRoadSurfaces(clipper, rect, false);
    }
    ClipperLib::PolyTree result;
    // Runs even when no roads were added; with nothing to subtract, the lines come through whole.
    clipper.Execute(ClipperLib::ctDifference, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ClipperLib::Paths closedResult, openResult;
    ClipperLib::ClosedPathsFromPolyTree(result, closedResult);
    ClipperLib::OpenPathsFromPolyTree(result, openResult);
    for (const auto* paths : {&closedResult, &openResult})
        for (const auto& p : *paths) {
            // Each remaining piece gets its own Shape, so a line crossed once by a road becomes
            // two.
            auto* shape = gameObject()->AddComponent<Shape>();
            SetupFeatureShape(*shape, ToPositions(p), paths == &closedResult);
        }
}

void MapFeature::BuildMap() {
    ClearMap();
    // The polygon is computed even when the type is unknown; only the mesh is then left out.
    CalculatePoly();
    const MapFeatures* root = RootLayer();
    if (const Feature* t = root ? root->GetFeature(type) : nullptr) {
        Data* data = MapSurfaces::GetData();
        const std::string shader = data ? data->mapShaderName : std::string(Utility::kDefaultShader);
        // Features lie at one height whatever their OSM layer.
        Utility::BuildMesh(&poly, nullptr, transform(), t->colour, shader, Data::MAP_Y_POS_FEATURES, false);
    }
    TidyInterface();
}

void MapFeature::ClearMap() { DestroyMapMesh(*this); }

ClipperLib::Paths MapFeature::Band(bool worldSpace) const {
    ClipperLib::ClipperOffset offset(2.0, kBandArcTolerance);
    for (Shape* s : GetComponents<Shape>()) {
        // Path 0 is read below, so a Shape without paths has to be passed over.
        if (s->GetPathCount(false) == 0) continue;
        ClipperLib::Path path;
        for (const auto& p : s->GetPositions(0, false, worldSpace)) path.push_back(ToIntPoint(p.x, p.z));
        // A closed line gives a band along its ring, not a filled area.
        offset.AddPath(path, ClipperLib::jtRound, s->closed ? ClipperLib::etClosedLine : ClipperLib::etOpenRound);
    }
    ClipperLib::Paths out;
    // The offset goes half the width to each side: for a 1 m band 0.5 x 1000000 = 500000 clipper
    // units. Bands that overlap are merged into one outline.
    offset.Execute(out, MapFeatures::FEATURE_WIDTH / 2.0 * 1000000.0);
    return out;
}

bool MapFeature::CalculatePoly() {
    poly = Band(false);
    return true;
}

// Construct and BuildMap refresh only the local polygon, so this has to be called again after the
// lines or the transform change.
bool MapFeature::CalculatePolyWorld() {
    polyWorld = Band(true);
    return true;
}

void MapFeature::TidyInterface() { Map::TidyMapObject(gameObject()); }

// Gives the centre lines in local space, one entry per path of each Shape, not the outline of the
// band.
std::vector<std::vector<glm::vec3>> MapFeature::GetPositions() const {
    std::vector<std::vector<glm::vec3>> out;
    for (Shape* s : GetComponents<Shape>())
        for (int p = 0; p < s->GetPathCount(false); ++p) out.push_back(s->GetPositions(p, false, false));
    return out;
}

}  // namespace Metrofab::Layers

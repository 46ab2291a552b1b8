/*
 * Supplies built-in style tables and a generator that turns a database of map elements into scene
 * objects with meshes, then into layers for output. The constructor measures the nodes to size the
 * map area, creates child objects that carry the layer components, and moves the given profiles
 * into them. Run fills those components in a fixed order, because later layers build on the
 * outlines and shapes of earlier ones. The layer getters then read the finished objects back, so
 * they have map content to report only after Run. Failures of single elements are summed in
 * failures_ instead of ending the run.
 */
#include "citylayers/CityGenerator.h"

#include "citylayers/Coastline.h"
#include "citylayers/MapBuildings.h"
#include "citylayers/RoofBuilder.h"
#include "citylayers/MapRoads.h"
#include "citylayers/MapSurfaces.h"
#include "citylayers/ShapeMeshes.h"

#include "citymodel/Data.h"
#include "citymodel/LayerManager.h"
#include "citymodel/Log.h"
#include "citymodel/Map.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Metrofab::Layers {

namespace {

// Takes the colour as 0xRRGGBB and scales each byte to 0..1, so 0xff8000 becomes about (1, 0.5,
// 0). Alpha is fixed at 1 and bits above the lowest 24 are ignored.
engine::Color Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

// One tag rule per (key, value) pair, all selecting the type at `index`.
void AddTagRules(std::vector<ObjectTag>& rules, const std::vector<std::pair<const char*, const char*>>& tags,
                 size_t index) {
    // An empty tag list adds no rule, so a type without tags is not selected through these rules.
    for (const auto& [k, v] : tags) {
        ObjectTag rule;
        rule.tag = OSM_Tag(k, v);
        // The index is the type's position in its own profile table. Each profile keeps its own
        // rule list, so index 0 can mean Land in one and Motorway in another.
        rule.index = static_cast<int32_t>(index);
        rules.push_back(rule);
    }
}

// Surface meshes stay below the roads' height: priorities past this share the top one.
constexpr int kHighestSurfacePriority =
    static_cast<int>((Data::MAP_Y_POS_ROADS - Data::MAP_Y_POS_SURFACES) / Data::MAP_Y_INCREMENT) - 1;

}  // namespace

// Row order matters here: a row's position becomes the surface id and the index in its tag rules.
// Other code relies on it too, since surfaceLand is row 0 and the road table names Water as
// surface 1, so a row inserted before Water would make rivers use the wrong surface.
SurfaceProfile DefaultSurfaceProfile() {
    struct Type {
        const char* name;
        unsigned colour;
        bool road, water;
        std::vector<std::pair<const char*, const char*>> tags;
    };
    // Land has no tags, so it is reached through surfaceLand and not through a tag rule.
    const std::vector<Type> types = {
        {"Land", 0xe8e4d8, false, false, {}},
        {"Water", 0x9ec9e8, false, true,
         {{"natural", "water"}, {"waterway", "riverbank"}, {"landuse", "reservoir"}, {"landuse", "basin"}}},
        {"Forest", 0x9cc68f, false, false, {{"landuse", "forest"}, {"natural", "wood"}}},
        {"Park", 0xb5e3a4, false, false,
         {{"leisure", "park"}, {"leisure", "garden"}, {"leisure", "playground"}, {"landuse", "village_green"}}},
        {"Grass", 0xcdebb0, false, false,
         {{"landuse", "grass"}, {"natural", "grassland"}, {"landuse", "meadow"}, {"landuse", "recreation_ground"}}},
        {"Farmland", 0xeef0d5, false, false,
         {{"landuse", "farmland"}, {"landuse", "orchard"}, {"landuse", "vineyard"}, {"landuse", "allotments"}}},
        {"Residential", 0xe0dfdf, false, false, {{"landuse", "residential"}}},
        {"Commercial", 0xf2dad9, false, false, {{"landuse", "commercial"}, {"landuse", "retail"}}},
        {"Industrial", 0xebdbe8, false, false, {{"landuse", "industrial"}, {"landuse", "railway"}}},
        {"Sports", 0xaae0cb, false, false, {{"leisure", "pitch"}, {"leisure", "sports_centre"}, {"leisure", "track"}}},
        {"Cemetery", 0xaacbaf, false, false, {{"landuse", "cemetery"}, {"amenity", "grave_yard"}}},
        {"Scrub", 0xc8d7ab, false, false, {{"natural", "scrub"}, {"natural", "heath"}}},
        {"Sand", 0xf5e9c6, false, false, {{"natural", "beach"}, {"natural", "sand"}}},
        {"Wetland", 0xd6e5d8, false, false, {{"natural", "wetland"}}},
        {"Square", 0xdddde8, true, false, {{"place", "square"}, {"area:highway", ""}}},
        {"Parking", 0xeeeeee, true, false, {{"amenity", "parking"}}},
    };
    SurfaceProfile p;
    for (size_t i = 0; i < types.size(); ++i) {
        // The id and the index passed to AddTagRules must be the same number, as a rule selects
        // its type by that index.
        Surface s(static_cast<int32_t>(i));
        s.name = types[i].name;
        s.colour = Hex(types[i].colour);
        s.isRoad = types[i].road;
        s.isWater = types[i].water;
        p.surfaces.push_back(s);
        AddTagRules(p.surfaceTags, types[i].tags, i);
    }
    // The constructor hands this index to the coastline component, which has to know which surface
    // is land.
    p.surfaceLand = 0;
    return p;
}

// Describes line-shaped roads and roads that stand at a single node in one table, told apart by
// the node flag. Waterways are listed as roads too, with a surface that makes them water.
RoadProfile DefaultRoadProfile() {
    struct Type {
        const char* name;
        unsigned colour;
        bool node;
        ROAD_TYPE roadType;
        int priority, lanes;
        float laneWidth;
        int surface;  // position in the surface profile: 1 is water
        float diameter, hole;
        std::vector<std::pair<const char*, const char*>> tags;
    };
    // After the colour the columns are node flag, cross section, priority, lanes, lane width,
    // surface, diameter and hole. A Mini roundabout therefore has no lanes, a diameter of 12 and a
    // hole of 4, while River has one lane 8 wide on surface 1.
    const std::vector<Type> types = {
        {"Motorway", 0xe892a2, false, ROAD_TYPE::Curbed, 12, 3, 3.75f, 0, 0, 0,
         {{"highway", "motorway"}, {"highway", "motorway_link"}}},
        {"Trunk", 0xf9b29c, false, ROAD_TYPE::Curbed, 11, 2, 3.5f, 0, 0, 0, {{"highway", "trunk"}, {"highway", "trunk_link"}}},
        {"Primary", 0xfcd6a4, false, ROAD_TYPE::Curbed, 10, 2, 3.5f, 0, 0, 0,
         {{"highway", "primary"}, {"highway", "primary_link"}}},
        {"Secondary", 0xf7fabf, false, ROAD_TYPE::Curbed, 9, 2, 3.25f, 0, 0, 0,
         {{"highway", "secondary"}, {"highway", "secondary_link"}}},
        {"Tertiary", 0xffffff, false, ROAD_TYPE::Curbed, 8, 2, 3.0f, 0, 0, 0,
         {{"highway", "tertiary"}, {"highway", "tertiary_link"}}},
        {"Residential", 0xffffff, false, ROAD_TYPE::Curbed, 7, 2, 3.0f, 0, 0, 0,
         {{"highway", "residential"}, {"highway", "unclassified"}, {"highway", "living_street"}, {"highway", "road"}}},
        {"Service", 0xf4f4f4, false, ROAD_TYPE::Curbed, 6, 1, 3.0f, 0, 0, 0, {{"highway", "service"}}},
        {"Pedestrian", 0xdddde8, false, ROAD_TYPE::Offset, 5, 1, 4.0f, 0, 0, 0, {{"highway", "pedestrian"}}},
        {"Footway", 0xfa8072, false, ROAD_TYPE::Offset, 4, 1, 2.0f, 0, 0, 0,
         {{"highway", "footway"}, {"highway", "path"}, {"highway", "cycleway"}, {"highway", "bridleway"},
          {"highway", "steps"}}},
        {"Track", 0xac8327, false, ROAD_TYPE::Flat, 3, 1, 3.0f, 0, 0, 0, {{"highway", "track"}}},
        {"Railway", 0x999999, false, ROAD_TYPE::Flat, 2, 1, 2.5f, 0, 0, 0,
         {{"railway", "rail"}, {"railway", "tram"}, {"railway", "light_rail"}}},
        {"River", 0x9ec9e8, false, ROAD_TYPE::Flat, 1, 1, 8.0f, 1, 0, 0, {{"waterway", "river"}, {"waterway", "canal"}}},
        {"Stream", 0x9ec9e8, false, ROAD_TYPE::Flat, 0, 1, 2.0f, 1, 0, 0,
         {{"waterway", "stream"}, {"waterway", "ditch"}, {"waterway", "drain"}}},
        {"Turning circle", 0xffffff, true, ROAD_TYPE::Curbed, 7, 0, 0.0f, 0, 16, 0, {{"highway", "turning_circle"}}},
        {"Mini roundabout", 0xffffff, true, ROAD_TYPE::Curbed, 7, 0, 0.0f, 0, 12, 4, {{"highway", "mini_roundabout"}}},
    };
    RoadProfile p;
    for (size_t i = 0; i < types.size(); ++i) {
        const Type& t = types[i];
        Road r(static_cast<int32_t>(i), t.node);
        r.name = t.name;
        r.colour = Hex(t.colour);
        r.roadType = t.roadType;
        r.priority = t.priority;
        r.surface = t.surface;
        // Only the sizes that fit the kind of road are copied. The zeros filling the other columns
        // never reach the Road, which keeps its own defaults for them.
        if (t.node) {
            r.diameter = t.diameter;
            r.hole = t.hole;
        } else {
            r.lanes = t.lanes;
            r.laneWidth = t.laneWidth;
        }
        p.roads.push_back(r);
        AddTagRules(p.roadTags, t.tags, i);
    }
    return p;
}

// Buildings and roofs are filled as parallel lists: entry i of roofs is the roof kind for building
// type i.
BuildingProfile DefaultBuildingProfile() {
    struct Type {
        const char* name;
        unsigned colour;
        int levels;
        ROOF roof;
        std::vector<std::pair<const char*, const char*>> tags;
    };
    // The first type is the default of plain "building" tags.
    const std::vector<Type> types = {
        {"Building", 0xd9d0c9, 2, ROOF::Hipped, {{"building", "yes"}}},
        {"House", 0xd9c6b8, 2, ROOF::Hipped,
         {{"building", "house"}, {"building", "detached"}, {"building", "semidetached_house"}, {"building", "terrace"},
          {"building", "bungalow"}}},
        {"Residential", 0xcfc2b8, 4, ROOF::Hipped, {{"building", "residential"}, {"building", "apartments"}}},
        {"Commercial", 0xe3c4c0, 3, ROOF::Flat, {{"building", "commercial"}, {"building", "retail"}, {"building", "office"}}},
        {"Industrial", 0xd6c8d6, 2, ROOF::Flat, {{"building", "industrial"}, {"building", "warehouse"}}},
        {"Civic", 0xd4b8a8, 3, ROOF::Hipped,
         {{"amenity", "school"}, {"building", "school"}, {"building", "public"}, {"building", "church"},
          {"amenity", "place_of_worship"}}},
        {"Garage", 0xc8c8c8, 1, ROOF::Flat, {{"building", "garage"}, {"building", "garages"}, {"building", "shed"}}},
    };
    BuildingProfile p;
    for (size_t i = 0; i < types.size(); ++i) {
        Building b(static_cast<int32_t>(i));
        b.name = types[i].name;
        b.colour = Hex(types[i].colour);
        b.levels = types[i].levels;
        p.buildings.push_back(b);
        // Has to be pushed once per building type, because Run indexes this list with the
        // building's type. A skipped entry would shift the roofs of all the types after it.
        p.roofs.push_back(types[i].roof);
        AddTagRules(p.buildingTags, types[i].tags, i);
    }
    return p;
}

// Fills entity and tree types together but with separate rule lists, so both can start at index 0
// without clashing.
IconProfile DefaultIconProfile() {
    IconProfile p;
    const std::vector<std::pair<const char*, std::vector<std::pair<const char*, const char*>>>> entities = {
        {"Bench", {{"amenity", "bench"}, {"leisure", "picnic_table"}}},
        {"Post box", {{"amenity", "post_box"}}},
        {"Bus stop", {{"highway", "bus_stop"}, {"public_transport", "platform"}}},
        {"Waste basket", {{"amenity", "waste_basket"}, {"amenity", "recycling"}}},
        {"Shop", {{"shop", ""}}},
        {"Food", {{"amenity", "restaurant"}, {"amenity", "cafe"}, {"amenity", "fast_food"}, {"amenity", "pub"}}},
        {"Street lamp", {{"highway", "street_lamp"}}},
        {"Crossing", {{"highway", "crossing"}}},
    };
    for (size_t i = 0; i < entities.size(); ++i) {
        Entity e(static_cast<int32_t>(i));
        e.name = entities[i].first;
        p.entities.push_back(e);
        AddTagRules(p.entityTags, entities[i].second, i);
    }
    // There is one tree type, hence the fixed id 0 here and the matching rule index 0 below.
    Tree tree(0);
    tree.name = "Tree";
    p.trees.push_back(tree);
    AddTagRules(p.treeTags, {{"natural", "tree"}}, 0);
    return p;
}

// Some tags here, such as natural=wood, also stand in the surface table. The rule lists are
// separate, so an element can match both as an area and as an outline.
FeatureProfile DefaultFeatureProfile() {
    struct Type {
        const char* name;
        unsigned colour;
        std::vector<std::pair<const char*, const char*>> tags;
    };
    // The last type draws the edges of land use areas, as a map outlines them.
    const std::vector<Type> types = {
        {"Wall", 0xb0a89e, {{"barrier", "wall"}, {"barrier", "city_wall"}, {"barrier", "retaining_wall"}}},
        {"Fence", 0x8c8c8c, {{"barrier", "fence"}, {"barrier", "guard_rail"}, {"barrier", "handrail"}}},
        {"Hedge", 0x6f9e5c, {{"barrier", "hedge"}, {"natural", "tree_row"}}},
        {"Land use edge", 0xa3a08c, {{"landuse", ""}, {"natural", "grassland"}, {"natural", "wood"}}},
    };
    FeatureProfile p;
    for (size_t i = 0; i < types.size(); ++i) {
        Feature f(static_cast<int32_t>(i));
        f.name = types[i].name;
        f.colour = Hex(types[i].colour);
        p.features.push_back(f);
        AddTagRules(p.featureTags, types[i].tags, i);
    }
    return p;
}

// With 16 cells the loop writes 1, 2, 3, 4 three times into cells 0 to 11 and 5 into cells 12 to
// 15. The storeys below refer to these texture ids, so changing the pattern means changing their
// lists as well.
FacadeProfile DefaultFacadeProfile() {
    FacadeProfile p;
    // Texture ids 1 to 4 are full facades, 5 the short segment: each full facade sits in
    // three cells of the atlas, the segment in the last four.
    for (size_t c = 0; c < p.facadeTextures.size(); ++c) p.facadeTextures[c] = c < 12 ? static_cast<int>(c % 4) + 1 : 5;
    // The plan is left unset, since the Plan component does not exist yet; the constructor of
    // CityGenerator fills it in.
    auto storey = [](FLOOR floor, std::vector<int> facades, int repeatFrom) {
        Storey s;
        s.floor = floor;
        s.facades = std::move(facades);
        s.repeatFromElement = repeatFrom;
        // Twelve is also the first cell that the loop above fills with the segment texture, so the
        // two numbers belong together.
        s.segmentIndex = 12;
        return s;
    };
    // Two Middle definitions are given so that SelectStorey has something to cycle through between
    // the Ground and Top storeys.
    p.storeys = {storey(FLOOR::Ground, {1, 2}, 1), storey(FLOOR::Middle, {3}, 0), storey(FLOOR::Middle, {4, 3}, 0),
                 storey(FLOOR::Top, {3, 4}, 0)};
    p.resolution = 0.5f;
    p.seed = 7;
    return p;
}

// The profiles are taken by value so that their contents can be moved into the components. The
// database must not be null, as its nodes are read at once. No map elements are generated here;
// that waits for Run.
CityGenerator::CityGenerator(std::shared_ptr<Database> db, SurfaceProfile profile, RoadProfile roadProfile,
                             BuildingProfile buildingProfile, IconProfile iconProfile, FeatureProfile featureProfile,
                             FacadeProfile facadeProfile) {
    // The bounds start inverted, with the minimum at plus infinity and the maximum at minus
    // infinity, so the first usable node sets all four values.
    double minLat = std::numeric_limits<double>::infinity(), minLon = minLat, maxLat = -minLat, maxLon = -minLat;
    for (const auto& n : db->mapNodes) {
        // One infinite coordinate would stretch the bounds without limit and leave no meaningful
        // tile count, so such nodes do not take part.
        if (!std::isfinite(n.location.latitude) || !std::isfinite(n.location.longitude)) continue;
        minLat = std::min(minLat, n.location.latitude);
        maxLat = std::max(maxLat, n.location.latitude);
        minLon = std::min(minLon, n.location.longitude);
        maxLon = std::max(maxLon, n.location.longitude);
    }
    // The minimum is still infinite only when no node was usable. The bounds then collapse to the
    // point (0, 0), which gives an extent of zero and an area of one tile.
    if (!std::isfinite(minLat)) minLat = maxLat = minLon = maxLon = 0.0;

    root_ = engine::GameObject::Create("Map");
    data_ = root_->AddComponent<Data>();
    data_->absolutePositioning = true;
    // The origin is the corner of least latitude and longitude, so the extent below is measured
    // from it towards the opposite corner.
    data_->origin = GeoCoord(minLat, minLon);
    data_->minLocation = data_->origin;
    data_->maxLocation = GeoCoord(maxLat, maxLon);
    data_->tile = {0, 0};
    data_->terrainSize = TERRAIN_SIZE::Medium;
    const MapCoord extent = GeoCoord(maxLat, maxLon).GetMapCoord(data_->origin);
    const double size = static_cast<double>(data_->GetTerrainSize());
    // Counts the tiles along one side of a square area that covers the longer extent. With a
    // terrain size of 1000, an extent of 2300 by 900 gives ceil(2.3) = 3. The lower bound of 1
    // keeps a map made of a single point from having no area.
    data_->area = std::max(1, static_cast<int>(std::ceil(std::max(extent.x, extent.y) / size)));
    // The pointer is moved away here, so every use of the parameter db has to come before this
    // line.
    data_->db = std::move(db);
    layers_ = root_->AddComponent<LayerManager>();

    auto* coastlineObject = engine::GameObject::Create("Coastline", root_->transform());
    coastline_ = coastlineObject->AddComponent<Coastline>();
    coastline_->surfaceLand = profile.surfaceLand;
    auto* surfacesObject = engine::GameObject::Create("Surfaces", root_->transform());
    surfaces_ = surfacesObject->AddComponent<MapSurfaces>();
    // The loop variable is a non-const reference so that the move really empties the profile's
    // entry instead of copying it. The order is kept, because the tag rules refer to positions in
    // this list.
    for (auto& s : profile.surfaces) surfaces_->surfaces.push_back(std::make_shared<Surface>(std::move(s)));
    surfaces_->surfaceTags = std::move(profile.surfaceTags);
    auto* roadsObject = engine::GameObject::Create("Roads", root_->transform());
    roads_ = roadsObject->AddComponent<MapRoads>();
    for (auto& r : roadProfile.roads) roads_->roads.push_back(std::make_shared<Road>(std::move(r)));
    roads_->roadTags = std::move(roadProfile.roadTags);
    auto* buildingsObject = engine::GameObject::Create("Buildings", root_->transform());
    buildings_ = buildingsObject->AddComponent<MapBuildings>();
    for (auto& b : buildingProfile.buildings) buildings_->buildings.push_back(std::make_shared<Building>(std::move(b)));
    buildings_->buildingTags = std::move(buildingProfile.buildingTags);
    buildings_->clipWithRoads = buildingProfile.clipWithRoads;
    // Roof kinds, pitch and overhang stay in the generator and not in the buildings component,
    // because Run picks the roof for each building itself.
    roofs_ = std::move(buildingProfile.roofs);
    roofPitch_ = buildingProfile.roofPitch;
    roofOverhang_ = buildingProfile.roofOverhang;
    auto* entitiesObject = engine::GameObject::Create("Entities", root_->transform());
    entities_ = entitiesObject->AddComponent<MapEntities>();
    for (auto& e : iconProfile.entities) entities_->entities.push_back(std::make_shared<Entity>(std::move(e)));
    entities_->entityTags = std::move(iconProfile.entityTags);
    auto* treesObject = engine::GameObject::Create("Trees", root_->transform());
    trees_ = treesObject->AddComponent<MapTrees>();
    for (auto& t : iconProfile.trees) trees_->trees.push_back(std::make_shared<Tree>(std::move(t)));
    trees_->treeTags = std::move(iconProfile.treeTags);
    auto* featuresObject = engine::GameObject::Create("Features", root_->transform());
    features_ = featuresObject->AddComponent<MapFeatures>();
    for (auto& f : featureProfile.features) features_->features.push_back(std::make_shared<Feature>(std::move(f)));
    features_->featureTags = std::move(featureProfile.featureTags);
    features_->clipWithRoads = featureProfile.clipWithRoads;
    // The facade style lives beside the layers: clearing the map keeps it.
    auto* planObject = engine::GameObject::Create("Facade plan", root_->transform());
    plan_ = planObject->AddComponent<Plan>();
    plan_->facadeAtlas = facadeProfile.atlas;
    plan_->facadeTextures = facadeProfile.facadeTextures;
    plan_->segmentSize = facadeProfile.segmentSize;
    plan_->facadeSize = facadeProfile.facadeSize;
    facadeStyle_.storeys = std::move(facadeProfile.storeys);
    // All storeys share the one plan, so its atlas, facade size and segment size apply to every
    // facade of the map.
    for (auto& s : facadeStyle_.storeys) s.plan = plan_;
    facadeStyle_.resolution = facadeProfile.resolution;
    facadeStyle_.seed = facadeProfile.seed;
    map_ = root_->AddComponent<Map>();
    // Both instances are global and are set only after all the layer components exist and hold
    // their profiles.
    Map::SetInstance(map_);
    LayerManager::SetInstance(layers_);
}

// Clears the global instances first, because they point to components on root_. Destroying the
// object first would leave them dangling during the teardown. All the component pointers kept by
// this class die with the object tree.
CityGenerator::~CityGenerator() {
    Map::SetInstance(nullptr);
    LayerManager::SetInstance(nullptr);
    engine::Object::DestroyImmediate(root_);
}

// Only stores the text. It has to be called before Run, where the coastline component does its
// processing.
void CityGenerator::SetCoastline(std::string geojson) { coastline_->jsonCoastline = std::move(geojson); }

// Clears the map first, so it can be called again on the same generator. Exceptions are caught per
// element for surface meshes, roofs and facades; from the other steps they pass to the caller and
// the later layers are not made. The callback may be empty; it is called after each finished
// element, failed ones included, and so not at all for a loop without elements.
void CityGenerator::Run(const ProgressCallback& progress) {
    map_->Clear();
    coastline_->Process();
    surfaces_->failedElements = 0;
    surfaces_->Process();
    // Assigned and not added, which restarts the total for this run. The later steps add to it.
    failures_ = surfaces_->failedElements;

    // Draw priorities follow the draw order (lower layer, then larger area first); the land
    // keeps its place below everything.
    auto sorted = surfaces_->GetSortedMapSurfaces();
    // The rank rises only for surfaces with a priority of 0 or more. Sorted priorities of -1, 5, 3
    // become -1, 0, 1. This has to happen before the meshes are built, because the height of a
    // surface follows from its priority.
    int rank = 0;
    for (MapSurface* s : sorted)
        if (s->priority >= 0) s->priority = std::min(rank++, kHighestSurfacePriority);

    GenerationStep step{"surfaces", 0, sorted.size()};
    for (MapSurface* s : sorted) {
        try {
            s->CalculatePoly();
            s->CalculateRoadPoly();
            const auto outlines = s->GetPositions(false);
            // The lookup can yield null for an unknown type, in which case the mesh is white.
            const Surface* type = surfaces_->GetSurface(s->type);
            s->BuildMesh(&outlines, nullptr, s->transform(), type ? type->colour : engine::Color{1, 1, 1, 1});
        } catch (const std::exception& e) {
            // A surface that fails is counted, cleared and logged, and the loop goes on, so one
            // bad outline does not cost the rest of the map. The step still counts as done below,
            // which lets the progress reach its total.
            ++failures_;
            s->ClearMap();
            LogWarning("MapSurface::BuildMesh - " + s->gameObject()->name() + " (#" + std::to_string(s->SourceId()) +
                       ") failed: " + e.what());
        }
        ++step.done;
        if (progress) progress(step);
    }

    roads_->Process();
    const auto roads = roads_->GetMapRoads(false, -1, true);
    GenerationStep roadStep{"roads", 0, roads.size()};
    for (MapRoad* r : roads) {
        // Outlines are computed for all roads before buildings and features are processed, since
        // both of those can be set to be clipped with roads.
        r->CalculatePolyWorld();
        r->CalculatePolyWorldFast();
        r->CalculatePolyRoadOnlyWorldFast();
        ++roadStep.done;
        if (progress) progress(roadStep);
    }

    buildings_->failedElements = 0;
    buildings_->Process();
    failures_ += buildings_->failedElements;
    const auto buildings = buildings_->GetMapBuildings(true);
    GenerationStep buildingStep{"buildings", 0, buildings.size()};
    for (MapBuilding* b : buildings) {
        b->CalculatePlot(true);
        ++buildingStep.done;
        if (progress) progress(buildingStep);
    }

    GenerationStep roofStep{"roofs", 0, buildings.size()};
    for (MapBuilding* b : buildings) {
        // A type outside the list, such as -1, or one beyond a shorter roof list falls back to a
        // flat roof. The sign is tested before the cast because a negative number would turn into
        // a huge index.
        const ROOF fallback =
            b->type >= 0 && static_cast<size_t>(b->type) < roofs_.size() ? roofs_[static_cast<size_t>(b->type)] : ROOF::Flat;
        // The roof of the building type is only the fallback; the building's own tags are
        // consulted with it to settle the kind.
        const ROOF kind = RoofFromTags(*b, fallback);
        try {
            // Overhang and angled corners are passed for hipped roofs only. A flat roof gets an
            // overhang of 0 and squared corners, so roofOverhang_ has no effect on it.
            BuildRoof(*b, kind, roofPitch_, kind == ROOF::Hipped ? roofOverhang_ : 0.0f,
                      kind == ROOF::Hipped ? CornerType::Angles : CornerType::Squared);
        } catch (const std::exception& e) {
            ++failures_;
            LogWarning("BuildRoof - " + b->gameObject()->name() + " failed: " + e.what());
        }
        ++roofStep.done;
        if (progress) progress(roofStep);
    }

    GenerationStep facadeStep{"facades", 0, buildings.size()};
    for (MapBuilding* b : buildings) {
        try {
            // The same style object serves every building, so its storey definitions, seed and
            // resolution are common to the whole map.
            BuildFacades(*b, facadeStyle_);
        } catch (const std::exception& e) {
            ++failures_;
            LogWarning("BuildFacades - " + b->gameObject()->name() + " failed: " + e.what());
        }
        ++facadeStep.done;
        if (progress) progress(facadeStep);
    }

    features_->failedElements = 0;
    features_->Process();
    failures_ += features_->failedElements;

    // Entities and trees add nothing to failures_, unlike the layers before them.
    entities_->Process();
    trees_->Process();

    // Meshes placed along the shapes of the layers made so far.
    GenerationStep meshes{"shape meshes", 0, 1};
    auto built = BuildShapeMeshes(*surfaces_, *data_);
    failures_ += built.failures;
    // Kept as a finished layer because it is the one result that the getters do not read back from
    // the layer components. Layers returns a copy of it.
    shapeMeshLayer_ = std::move(built.layer);
    meshes.done = 1;
    if (progress) progress(meshes);
}

// Every call gathers the objects anew, apart from the stored shape mesh layer. The order in this
// list is fixed and is the order the caller receives.
std::vector<Layer> CityGenerator::Layers() const {
    return {SurfaceLayer(), RoadLayer(),   BuildingLayer(), FacadeLayer(),  RoofLayer(),
            FeatureLayer(), EntityLayer(), TreeLayer(),     shapeMeshLayer_};
}

namespace {
Ring ToRing(const ClipperLib::Path& path, glm::dvec2 shift) {
    Ring r;
    r.reserve(path.size());
    for (const auto& p : path)
        r.emplace_back(static_cast<double>(p.X) / 1e6 + shift.x, static_cast<double>(p.Y) / 1e6 + shift.y);
    return r;
}
const char* EdgeName(RoadEdge e) { return e == RoadEdge::Squared ? "squared" : "rounded"; }
const char* CrossSectionName(ROAD_TYPE t) {
    // Curbed has no case of its own: it shares the default with any value not listed.
    switch (t) {
        case ROAD_TYPE::Offset: return "offset";
        case ROAD_TYPE::Flat: return "flat";
        default: return "curbed";
    }
}
}  // namespace

// Exports way roads and node roads alike. The shift taken from the object's position decides
// whether the mesh can be shared or has to be moved.
Layer CityGenerator::RoadLayer() const {
    Layer layer;
    layer.name = "roads";
    for (MapRoad* r : roads_->GetMapRoads(false, -1, true)) {
        LayerObject o;
        o.name = r->gameObject()->name();
        o.osmId = r->SourceId();
        // An object with neither a way nor a node is exported with an empty element type.
        o.osmType = r->way ? "way" : (r->node ? "node" : "");
        const Road* type = roads_->GetRoad(r->type);
        o.typeName = type ? type->name : "";
        o.colour = type ? type->colour : engine::Color{0, 0, 0, 1};
        const glm::vec3 at = r->transform()->position();
        // The ground plane is x and z, with y as height, so the two-dimensional output takes z as
        // its second coordinate.
        const glm::dvec2 shift(at.x, at.z);
        if (auto* f = r->GetComponent<engine::MeshFilter>(); f && f->sharedMesh) {
            // Node roads stand at their node: their mesh is moved into map space.
            if (shift == glm::dvec2(0.0)) {
                // The mesh is shared with the scene object and not copied, so a later change to it
                // shows in the exported layer too.
                o.mesh = f->sharedMesh;
            } else {
                // The shift is applied to a copy. Moving the shared mesh itself would displace the
                // road in the scene, and again on each further call. Height is left as it is.
                auto moved = std::make_shared<engine::Mesh>(*f->sharedMesh);
                for (auto& v : moved->vertices) v += glm::vec3(at.x, 0.0f, at.z);
                o.mesh = moved;
            }
        }
        if (r->polySidewalkMiddle)
            for (const auto& path : *r->polySidewalkMiddle) o.rings.push_back(ToRing(path, shift));
        if (auto line = r->GetPositions()) {
            std::vector<glm::dvec2> l;
            for (const auto& p : *line) l.emplace_back(p.x, p.z);
            // A closed road repeats its first point, so A, B, C is exported as A, B, C, A. The
            // test for an empty line is needed because front() requires an element.
            if (r->IsClosed() && !l.empty()) l.push_back(l.front());
            o.lines.push_back(std::move(l));
        }
        o.properties["layer"] = r->layer;
        o.properties["width"] = r->GetRoadWidth();
        // Readers of the properties must expect either lanes, edges and direction or a diameter
        // and hole, depending on whether the road comes from a way.
        if (r->way) {
            o.properties["lanes"] = r->lanes;
            o.properties["start_edge"] = EdgeName(r->startEdge);
            o.properties["end_edge"] = EdgeName(r->endEdge);
            o.properties["oneway"] = r->oneWay;
        } else {
            o.properties["diameter"] = r->diameter;
            o.properties["hole"] = r->hole;
        }
        o.properties["cross_section"] = CrossSectionName(r->roadType);
        o.properties["speed_limit"] = r->speedLimit;
        o.properties["water"] = roads_->IsWater(r);
        if (r->streetName && !r->streetName->empty()) o.properties["street"] = *r->streetName;
        layer.objects.push_back(std::move(o));
    }
    return layer;
}

Layer CityGenerator::BuildingLayer() const {
    Layer layer;
    layer.name = "buildings";
    for (MapBuilding* b : buildings_->GetMapBuildings(true)) {
        LayerObject o;
        o.name = b->gameObject()->name();
        o.osmId = b->SourceId();
        // A relation takes precedence over a way when both are set; with neither, the type stays
        // empty.
        o.osmType = b->relation ? "relation" : (b->way ? "way" : "");
        const Building* type = buildings_->GetBuilding(b->type);
        o.typeName = type ? type->name : "";
        o.colour = type ? type->colour : engine::Color{0, 0, 0, 1};
        if (auto* f = b->GetComponent<engine::MeshFilter>()) o.mesh = f->sharedMesh;
        for (const auto& path : b->poly) o.rings.push_back(ToRing(path, glm::dvec2(0.0)));
        o.properties["layer"] = b->layer;
        o.properties["start_height"] = b->startHeight;
        o.properties["height"] = b->height;
        // The level count is derived from the final height: 9.8 at a level height of 3 is 3.27 and
        // rounds to 3. Without a known type or a positive level height there is nothing to divide
        // by, so the property is left out.
        if (type && type->levelHeight > 0.0f)
            o.properties["levels"] = static_cast<int>(std::lround(b->height / type->levelHeight));
        o.properties["plot_length"] = b->plotLength;
        o.properties["plot_depth"] = b->plotDepth;
        o.properties["plot_angle"] = b->plotAngle;
        if (!b->buildingName.empty()) o.properties["building_name"] = b->buildingName;
        layer.objects.push_back(std::move(o));
    }
    return layer;
}

namespace {
// Serves entities and trees alike; the icon type needs node, gameObject() and transform(). The
// position comes from the placed object and not from the node, and an icon without a node gets the
// id 0.
template <class Icon, class Type>
LayerObject IconObject(Icon& icon, const Type* type) {
    LayerObject o;
    o.name = icon.gameObject()->name();
    o.osmId = icon.node ? icon.node->unique_id : 0;
    o.osmType = icon.node ? "node" : "";
    o.typeName = type ? type->name : "";
    const glm::vec3 at = icon.transform()->position();
    o.points.emplace_back(at.x, at.z);
    return o;
}
}  // namespace

namespace {
// The lookup may return null, which leaves the type name empty. The name property is written under
// the layer's own key, and only when the icon has a name.
template <class Icon, class Lookup, class Name>
Layer IconLayer(const char* name, const std::vector<Icon*>& icons, Lookup lookup, Name iconName, const char* nameKey) {
    Layer layer;
    layer.name = name;
    for (Icon* i : icons) {
        LayerObject o = IconObject(*i, lookup(i->type));
        if (!iconName(*i).empty()) o.properties[nameKey] = iconName(*i);
        layer.objects.push_back(std::move(o));
    }
    return layer;
}
}  // namespace

Layer CityGenerator::EntityLayer() const {
    return IconLayer(
        "entities", entities_->GetMapEntities(true), [&](int id) { return entities_->GetEntity(id); },
        [](const MapEntity& e) -> const std::string& { return e.entityName; }, "entity_name");
}

Layer CityGenerator::TreeLayer() const {
    return IconLayer(
        "trees", trees_->GetMapTrees(true), [&](int id) { return trees_->GetTree(id); },
        [](const MapTree& t) -> const std::string& { return t.treeName; }, "tree_name");
}

// Emits one object per building with the facades of its storeys merged into one mesh. The storey
// and wall numbers are recovered from the Level components left on the built storeys.
Layer CityGenerator::FacadeLayer() const {
    Layer layer;
    layer.name = "facades";
    for (MapBuilding* b : buildings_->GetMapBuildings(true)) {
        auto mesh = MergedFacadeMesh(*b);
        // Buildings without facade triangles are left out, so this layer can hold fewer objects
        // than the building layer.
        if (!mesh || mesh->triangles.empty()) continue;
        const auto levels = b->GetComponentsInChildren<Level>(true);
        LayerObject o;
        o.name = b->gameObject()->name();
        o.osmId = b->SourceId();
        o.osmType = b->relation ? "relation" : (b->way ? "way" : "");
        const Building* type = buildings_->GetBuilding(b->type);
        o.typeName = type ? type->name : "";
        o.colour = type ? type->colour : engine::Color{1, 1, 1, 1};
        o.mesh = mesh;
        for (const auto& path : b->poly) o.rings.push_back(ToRing(path, glm::dvec2(0.0)));
        int storeys = 0;
        size_t walls = 0;
        for (const Level* l : levels) {
            // Level indices start at 0, so indices 0, 1 and 2 mean 3 storeys. Taking the highest
            // index, and not the number of components, stays right when several components carry
            // the same index.
            storeys = std::max(storeys, l->level + 1);
            // Walls are counted on the lowest level only; otherwise a wall would count once for
            // each storey above it.
            if (l->level == 0 && l->facadeLocations) walls += l->facadeLocations->size();
        }
        o.properties["storeys"] = storeys;
        // A height of 9 over 3 storeys gives 3 per storey. The test avoids a division by zero when
        // no Level was found.
        o.properties["facade_size"] = storeys > 0 ? b->height / static_cast<float>(storeys) : 0.0f;
        o.properties["walls"] = walls;
        o.properties["start_height"] = b->startHeight;
        o.properties["atlas"] = static_cast<int>(plan_->facadeAtlas);
        o.properties["resolution"] = facadeStyle_.resolution;
        layer.objects.push_back(std::move(o));
    }
    return layer;
}

Layer CityGenerator::FeatureLayer() const {
    Layer layer;
    layer.name = "features";
    for (MapFeature* f : features_->GetMapFeatures(true)) {
        LayerObject o;
        o.name = f->gameObject()->name();
        o.osmId = f->SourceId();
        o.osmType = f->relation ? "relation" : (f->way ? "way" : "");
        const Feature* type = features_->GetFeature(f->type);
        o.typeName = type ? type->name : "";
        o.colour = type ? type->colour : engine::Color{0, 0, 0, 1};
        if (auto* m = f->GetComponent<engine::MeshFilter>()) o.mesh = m->sharedMesh;
        for (const auto& path : f->poly) o.rings.push_back(ToRing(path, glm::dvec2(0.0)));
        // One feature can carry several Shape components, and each becomes a line of its own.
        for (Shape* s : f->GetComponents<Shape>()) {
            // Path 0 is read below, so a shape without paths has to be skipped first.
            if (s->GetPathCount(false) == 0) continue;
            std::vector<glm::dvec2> line;
            for (const auto& p : s->GetPositions(0, false, true)) line.emplace_back(p.x, p.z);
            if (s->closed && !line.empty()) line.push_back(line.front());
            // The length is tested after closing the line, and anything shorter than two points is
            // dropped because it has no segment to draw.
            if (line.size() >= 2) o.lines.push_back(std::move(line));
        }
        o.properties["layer"] = f->layer;
        // The width is a constant shared by all features, not a value of the single one.
        o.properties["width"] = MapFeatures::FEATURE_WIDTH;
        if (!f->featureName.empty()) o.properties["feature_name"] = f->featureName;
        layer.objects.push_back(std::move(o));
    }
    return layer;
}

Layer CityGenerator::RoofLayer() const {
    Layer layer;
    layer.name = "roofs";
    for (MapBuilding* b : buildings_->GetMapBuildings(true)) {
        // The roof mesh and its settings sit on the Plot below the building. A building without a
        // Plot, or with an empty roof mesh, does not appear in this layer.
        Plot* plot = b->GetComponentInChildren<Plot>(true);
        if (!plot) continue;
        auto* f = plot->GetComponent<engine::MeshFilter>();
        if (!f || !f->sharedMesh || f->sharedMesh->triangles.empty()) continue;
        LayerObject o;
        o.name = b->gameObject()->name();
        o.osmId = b->SourceId();
        o.osmType = b->relation ? "relation" : (b->way ? "way" : "");
        const Building* type = buildings_->GetBuilding(b->type);
        o.typeName = type ? type->name : "";
        // All roofs share this fixed colour; only the type name is taken from the building type.
        o.colour = engine::Color{0.62f, 0.33f, 0.25f, 1.0f};
        o.mesh = f->sharedMesh;
        std::vector<std::vector<glm::vec2>> outlines, holes;
        // The outline is not stored, so it is calculated again from the building's shapes with the
        // overhang and corner kept on the plot. Changing the order of these arguments or using
        // other settings would make the rings differ from the mesh.
        Plot::CalculateRoofShapes(b->GetComponents<Shape>(), plot->roofOverhang, plot->roofCorner, outlines, holes, true);
        for (const auto* rings : {&outlines, &holes})
            for (const auto& ring : *rings) {
                Ring r;
                // The outline points are (x, z) pairs, so p.y is a ground coordinate here and not
                // a height.
                for (const auto& p : ring) r.emplace_back(p.x, p.y);
                o.rings.push_back(std::move(r));
            }
        // A hipped roof rises above its base; a flat one lies on it.
        float top = plot->roofAltitude;
        // The search starts at the base altitude, so the result cannot fall below it even if all
        // the vertices do.
        for (const auto& v : f->sharedMesh->vertices) top = std::max(top, v.y);
        // The kind is read from the finished mesh and not from what was asked for. With a base of
        // 6, a highest vertex at 8.5 means hipped, while 6.0005 still counts as flat, because the
        // tolerance absorbs rounding.
        const bool hipped = top > plot->roofAltitude + 1e-3f;
        o.properties["roof"] = hipped ? "hipped" : "flat";
        o.properties["pitch"] = plot->roofPitch;
        o.properties["overhang"] = plot->roofOverhang;
        o.properties["altitude"] = plot->roofAltitude;
        // For a flat roof this normally equals the altitude.
        o.properties["ridge"] = top;
        layer.objects.push_back(std::move(o));
    }
    return layer;
}

Layer CityGenerator::SurfaceLayer() const {
    Layer layer;
    layer.name = "surfaces";
    // The map area grown by the clipping buffer, in map metres: what every outline is clipped to.
    const float S = static_cast<float>(data_->GetTerrainSize() * data_->area);
    const glm::vec2 c = data_->GetTerrainPosition(data_->tile.x, data_->tile.y);
    const float b = static_cast<float>(Data::CLIPPING_BUFFER_SIZE);
    // The order is least x, least z, greatest x, greatest z. With a corner at (0, 0), a side of
    // 2000 and a buffer of 50 this is -50, -50, 2050, 2050.
    layer.properties["map_area"] = {c.x - b, c.y - b, c.x + S + b, c.y + S + b};
    for (MapSurface* s : surfaces_->GetSortedMapSurfaces()) {
        LayerObject o;
        o.name = s->gameObject()->name();
        o.osmId = s->SourceId();
        o.osmType = s->relation ? "relation" : (s->way ? "way" : "");
        const Surface* type = surfaces_->GetSurface(s->type);
        o.typeName = type ? type->name : "";
        o.colour = type ? type->colour : engine::Color{1, 1, 1, 1};
        if (auto* f = s->GetComponent<engine::MeshFilter>()) o.mesh = f->sharedMesh;
        // The outline may be absent, for instance when none was calculated; the surface is then
        // still listed, only without rings.
        if (s->poly)
            for (const auto& path : *s->poly) {
                Ring r;
                r.reserve(path.size());
                for (const auto& p : path)
                    r.emplace_back(static_cast<double>(p.X) / 1e6, static_cast<double>(p.Y) / 1e6);
                o.rings.push_back(std::move(r));
            }
        o.properties["layer"] = s->layer;
        // After Run this is the rank given there, not the priority the surface had when it was
        // created.
        o.properties["priority"] = s->priority;
        // Both flags belong to the type, so they are missing altogether for an unknown type, and a
        // reader must not take them as given.
        if (type) {
            o.properties["water"] = type->isWater;
            o.properties["road"] = type->isRoad;
        }
        layer.objects.push_back(std::move(o));
    }
    return layer;
}

}  // namespace Metrofab::Layers

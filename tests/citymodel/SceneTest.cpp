/*
 * Tests the city package on a live scene: the scene singletons, layer masks, map settings, the map
 * root and the helpers that build, hide, measure and destroy objects. The engine world, the
 * singleton instances and the render pipelines are global, so a fixture resets them around each
 * test. The first helpers turn metres into geographic positions, since the settings work from
 * latitude and longitude. Most tests create objects by hand, call one function and compare the
 * scene afterwards. Creation order matters in several of them, because searches and component
 * binding depend on it.
 */
#include "citymodel/Data.h"
#include "citymodel/LayerManager.h"
#include "citymodel/Map.h"
#include "citymodel/ObjectFlags.h"
#include "citymodel/UtilityScene.h"

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Metrofab;
using engine::GameObject;

namespace {

// Resets before the test as well as after it, so that state left by tests outside this fixture
// does no harm either.
class CityScene : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // The remembered singletons are cleared along with the world, since their objects belong to
    // it. The pipelines are process-wide settings and would otherwise leak into the next test.
    static void Reset() {
        engine::Engine::Reset();
        engine::Physics::ResetWorld();
        Map::SetInstance(nullptr);
        LayerManager::SetInstance(nullptr);
        engine::GraphicsSettings::defaultRenderPipeline() = nullptr;
        engine::GraphicsSettings::qualityRenderPipeline() = nullptr;
    }
    // Lives as long as the fixture object, so it covers the whole test including both resets.
    engine::LogCapture log;
};

// ---- city package singleton ----

TEST_F(CityScene, SingletonFindsRemembersAndForgets) {
    // Asked twice, because a failed search must neither create an object nor store a result that
    // spoils the next call.
    EXPECT_EQ(LayerManager::Instance(), nullptr);
    EXPECT_EQ(LayerManager::Instance(), nullptr);
    EXPECT_TRUE(engine::Object::FindObjectsOfType<LayerManager>(true).empty());  // nothing was created

    // A component on an inactive object and a disabled component are both passed over, although
    // both exist in the scene.
    GameObject* off = GameObject::Create("off");
    off->AddComponent<LayerManager>();
    off->SetActive(false);
    GameObject* disabled = GameObject::Create("disabled");
    disabled->AddComponent<LayerManager>()->SetEnabled(false);
    EXPECT_EQ(LayerManager::Instance(), nullptr);

    GameObject* a = GameObject::Create("a");
    LayerManager* first = a->AddComponent<LayerManager>();
    GameObject* b = GameObject::Create("b");
    LayerManager* second = b->AddComponent<LayerManager>();
    // With two candidates the one created first wins, and a repeated call gives the same one.
    EXPECT_EQ(LayerManager::Instance(), first);
    EXPECT_EQ(LayerManager::Instance(), first);
    engine::Engine::Tick();
    EXPECT_TRUE(second->IsAlive());  // duplicates are left alone

    // Once the remembered component is destroyed, the next call has to search again instead of
    // returning a dead pointer.
    engine::Object::DestroyImmediate(a);
    EXPECT_EQ(LayerManager::Instance(), second);
    // Setting null forgets the instance but does not block it: the next call finds the remaining
    // component.
    LayerManager::SetInstance(nullptr);
    EXPECT_EQ(LayerManager::Instance(), second);
    engine::Object::DestroyImmediate(b);
    EXPECT_EQ(LayerManager::Instance(), nullptr);
    EXPECT_EQ(Map::Instance(), nullptr);  // each type has its own instance
}

// ---- layers ----

TEST_F(CityScene, LayerMasks) {
    LayerManager* lm = GameObject::Create("layers")->AddComponent<LayerManager>();
    // Six neighbouring layers from 16 to 21 make up the map mask; 0x3F is six set bits.
    EXPECT_EQ(lm->MapLayerMask(), 0x3F << 16);
    EXPECT_EQ(lm->NotMapLayerMask(), ~(0x3F << 16));
    // The complement sets the top bit, so the mask is negative as an int. Code must test such
    // masks with a bitwise and, not with a greater-than comparison.
    EXPECT_LT(lm->NotMapLayerMask(), 0);
    // The value is the mask, not the layer number: 16 is 1 << 4, so water sits on layer 4.
    EXPECT_EQ(lm->WaterLayerMask(), 16);
    EXPECT_EQ(lm->LandscapeLayerMask(), 1 << 15);
    EXPECT_EQ(lm->SurfaceOrRoadLayerMask(), (1 << 16) | (1 << 17));
    EXPECT_EQ(lm->BuildingOrEntityOrFeatureLayerMask(), (1 << 22) | (1 << 23) | (1 << 24));
    EXPECT_EQ(lm->MapBuildingOrMapRoadLayerMask(), (1 << 17) | (1 << 18));
    EXPECT_EQ(lm->HighwayLayerMask(), 1 << 25);
    lm->layerMapRoad = 30;
    EXPECT_EQ(lm->MapRoadLayerMask(), 1 << 30);
    // A layer number past 31 wraps around: 33 & 31 = 1, and 1 << 1 = 2.
    lm->layerMapRoad = 33;
    EXPECT_EQ(lm->MapRoadLayerMask(), 2);
}


// ---- map settings ----

// The geographic position whose projection against origin is (x, z) metres.
GeoCoord At(const GeoCoord& origin, double x, double z) {
    // A first guess for the latitude from metres per degree; the longitude starts at the origin
    // and is found by the loop.
    GeoCoord g(origin.latitude + z / 111132.0, origin.longitude);
    for (int i = 0; i < 8; ++i) {  // refine against the projection itself
        // Each pass projects the guess, measures what is missing in metres and adds it back as
        // degrees. The divisors need only be roughly right, since the next pass corrects what they
        // leave. The 74000 suits latitudes near the 49 degrees used here, so an origin far from
        // there would converge more slowly or not at all.
        const MapCoord m = g.GetMapCoord(origin);
        g.latitude += (z - m.y) / 111000.0;
        g.longitude += (x - m.x) / 74000.0;
    }
    return g;
}

OSM_Node NodeAt(uint64_t id, const GeoCoord& origin, double x, double z) {
    OSM_Node n;
    n.unique_id = id;
    n.location = At(origin, x, z);
    return n;
}

// Gives the settings a fixed origin and an empty database that the tests fill directly. The
// component belongs to the object passed in, so the returned pointer is valid as long as that
// object is.
Data* NewData(GameObject* go) {
    Data* d = go->AddComponent<Data>();
    d->origin = GeoCoord(49.0, 8.4);
    d->db = std::make_shared<Database>();
    return d;
}

TEST_F(CityScene, InWorldTestsWithTheDefaults) {
    Data* d = NewData(GameObject::Create("map"));
    struct Case {
        double x, z;
        bool in;
    } cases[] = {{-99.99, 611.99, true}, {-100.02, 0, false}, {611.9, -99.9, true}, {612.02, 5, false},
                 {5, 612.02, false},     {256, 256, true}};
    // The default world is the 512 m tile with a margin of 100 m on every side, so x and z run
    // from -100 to 612. The cases sit 1 to 10 cm from those limits.
    for (const auto& c : cases) EXPECT_EQ(d->IsCompletelyInWorld(NodeAt(1, d->origin, c.x, c.z)), c.in) << c.x << "," << c.z;

    // With the origin at the centre the limits are symmetric: 512 / 2 + 100 = 356.
    d->originAtTileCentre = true;
    EXPECT_TRUE(d->IsCompletelyInWorld(NodeAt(1, d->origin, -355.99, 355.99)));
    EXPECT_FALSE(d->IsCompletelyInWorld(NodeAt(1, d->origin, -356.02, 0)));
    EXPECT_FALSE(d->IsCompletelyInWorld(NodeAt(1, d->origin, 0, 356.02)));
}

TEST_F(CityScene, WaysAndRelationsInAndOutOfTheWorld) {
    Data* d = NewData(GameObject::Create("map"));
    // Nodes 1 and 2 are well inside, node 3 is far to the east and node 4 lies 1 cm inside the
    // western limit.
    d->db->mapNodes = {NodeAt(1, d->origin, 10, 10), NodeAt(2, d->origin, 20, 10), NodeAt(3, d->origin, 5000, 10),
                       NodeAt(4, d->origin, -99.99, 5)};
    OSM_Way inside, partly, missing, edge;
    inside.unique_id = 10;
    // Node 99 is not in the database. Unknown nodes are ignored, so this way is judged by nodes 1
    // and 2 alone.
    inside.nodes = {1, 2, 99};
    partly.unique_id = 11;
    partly.nodes = {1, 3};
    missing.unique_id = 12;
    missing.nodes = {98, 99};
    edge.unique_id = 13;
    edge.nodes = {3, 4};
    d->db->mapWays = {inside, partly, missing, edge};
    EXPECT_TRUE(d->IsCompletelyInWorld(inside));
    EXPECT_FALSE(d->IsCompletelyInWorld(partly));
    // A way without a single known node has nothing that contradicts either question, so it is
    // both completely inside and completely outside. Callers cannot treat one answer as the
    // opposite of the other.
    EXPECT_TRUE(d->IsCompletelyInWorld(missing));
    EXPECT_TRUE(d->IsCompletelyInWorld(OSM_Way{}));
    EXPECT_FALSE(d->IsCompletelyOutOfBounds(partly));
    EXPECT_TRUE(d->IsCompletelyOutOfBounds(missing));  // and completely in the world at once
    // One node within the limits is enough to keep a way from being out of bounds.
    EXPECT_FALSE(d->IsCompletelyOutOfBounds(edge));

    OSM_Relation rel;
    // Unlike an empty way, a relation without ways is not in the world.
    EXPECT_FALSE(d->IsCompletelyInWorld(rel));
    // Way 77 is unknown and way 12 has no known nodes; neither spoils the result. Way 11, added
    // next, does, because it holds the far node 3.
    rel.ways = {10, 12, 77};
    EXPECT_TRUE(d->IsCompletelyInWorld(rel));
    rel.ways.push_back(11);
    EXPECT_FALSE(d->IsCompletelyInWorld(rel));
}

TEST_F(CityScene, OutOfBoundsIsStrict) {
    Data* d = NewData(GameObject::Create("map"));
    d->origin = GeoCoord(0, 0);
    // Longitude 0 at the origin projects to exactly x = 0; a point exactly on x = -100 is found
    // by scanning for the longitude that projects to -100.
    OSM_Node n;
    n.unique_id = 1;
    n.location = GeoCoord(0, 0);
    // Metres per degree of longitude, measured over a short distance at the origin. Dividing -100
    // by it gives the longitude wanted, provided the projection is linear along x.
    const double lonFactor = GeoCoord(0, 0.001).GetMapCoord(GeoCoord(0, 0)).x / 0.001;
    n.location.longitude = -100.0 / lonFactor;
    const glm::vec3 p = n.location.GetMapCoord(d->GetOrigin()).GetPosition();
    // The position is a float, so rounding may miss the limit by a last digit. The test then
    // proves nothing and is skipped instead of failing.
    if (p.x != -100.0f) GTEST_SKIP() << "no exact boundary point";
    d->db->mapNodes = {n};
    OSM_Way w;
    w.nodes = {1};
    // A point exactly on the limit counts for both questions: the limit is part of the world, yet
    // a node has to lie strictly within it to keep the way from being out of bounds.
    EXPECT_TRUE(d->IsCompletelyOutOfBounds(w));
    EXPECT_TRUE(d->IsCompletelyInWorld(w));
}

TEST_F(CityScene, SizesPositionsAndTiles) {
    Data* d = NewData(GameObject::Create("map"));
    // The flag includes the margin: 512 + 2 * 100 = 712.
    EXPECT_EQ(d->GetAreaSize(true), 712);
    EXPECT_EQ(d->GetAreaSize(false), 512);
    EXPECT_EQ(d->GetHeightmapResolution(0), 1025);
    // The argument widens the heightmap on both sides: 1025 + 2 * 2 = 1029 samples along each
    // edge.
    EXPECT_EQ(d->GetHeightmapSize(2), 1029 * 1029);
    EXPECT_EQ(d->GetSplatmapSize(), 1024);
    EXPECT_EQ(d->GetMaxTerrains(), 1);
    // 513 / 512 gives tile 1, and -1 / 512 is cut towards zero, so a position just west of the
    // origin still reports tile 0 and not -1.
    EXPECT_EQ(d->GetLandscapeTileAtWorldPosition({-1, 0, 513}), glm::ivec2(0, 1));
    EXPECT_EQ(d->GetTerrainPosition(2, -1), glm::vec2(1024, -512));
    d->tile = {3, 4};
    d->absolutePositioning = false;
    // Without absolute positioning the current tile is the zero point: (4 - 3) * 512 = 512 and (4
    // - 4) * 512 = 0.
    EXPECT_EQ(d->GetTerrainPosition(4, 4), glm::vec2(512, 0));
    EXPECT_EQ(d->GetMinRegion(), glm::vec2(1536, 2048));
    d->originAtTileCentre = true;
    // A centred origin moves the terrain back by half a tile, 256 m on both axes. The region
    // limits shift in the same way, so the upper one is the tile number plus a half, times 512.
    EXPECT_EQ(d->GetTerrainPosition(4, 4), glm::vec2(256, -256));
    EXPECT_EQ(d->GetMaxRegion(), glm::vec2(3.5f * 512, 4.5f * 512));
    EXPECT_EQ(d->GetOrigin().latitude, d->minLocation.latitude);

    EXPECT_EQ(d->GetAreaName(1), "512m X 512m (1 terrain)");
    // Three small tiles of 256 m make a side of 768 m and 3 * 3 = 9 terrains; a single terrain is
    // written in the singular above.
    EXPECT_EQ(Data::GetAreaName(3, TERRAIN_SIZE::Small), "768m X 768m (9 terrains)");
    EXPECT_EQ(Data::GetTileSizeText(TERRAIN_SIZE::Large), "1024m X 1024m");
    EXPECT_EQ(Data::GetAppNameAndVersion().rfind("Metrofab", 0), 0u);
}

TEST_F(CityScene, ClipRectangleAndJobBounds) {
    Data* d = NewData(GameObject::Create("map"));
    ClipperLib::Clipper clipper;
    // Clipper coordinates are millionths of a metre. The margin of 100 m is passed in here, unlike
    // in the second call below, which uses 0.
    d->ClipWithCityArea(clipper, nullptr, ClipperLib::ptClip, 100);
    // Reaches from -1000 m to 2000 m, so it covers the clip rectangle completely and the
    // intersection is that rectangle.
    ClipperLib::Paths subject{{{-1000000000, -1000000000}, {2000000000, -1000000000}, {2000000000, 2000000000},
                               {-1000000000, 2000000000}}};
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    ClipperLib::Paths out;
    clipper.Execute(ClipperLib::ctIntersection, out);
    ASSERT_EQ(out.size(), 1u);
    // Compares the extent instead of the points, because the clipper may start the outline at any
    // corner.
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (const auto& p : out[0]) {
        minX = std::min<int64_t>(minX, p.X);
        maxX = std::max<int64_t>(maxX, p.X);
        minY = std::min<int64_t>(minY, p.Y);
        maxY = std::max<int64_t>(maxY, p.Y);
    }
    EXPECT_EQ(minX, -100000000);
    EXPECT_EQ(maxX, 612000000);
    EXPECT_EQ(minY, -100000000);
    EXPECT_EQ(maxY, 612000000);

    GameObject* parent = GameObject::Create("parent");
    // A parent moves the rectangle into its own space: with the parent at x = 10, the side from 0
    // to 512 m becomes -10 to 502.
    parent->transform()->SetPosition({10, 0, -20});
    ClipperLib::Clipper c2;
    d->ClipWithCityArea(c2, parent->transform(), ClipperLib::ptClip, 0);
    c2.AddPaths(subject, ClipperLib::ptSubject, true);
    c2.Execute(ClipperLib::ctIntersection, out);
    EXPECT_NEAR(ClipperLib::Area(out[0]), 512e6 * 512e6, 1e6);
    for (const auto& p : out[0]) EXPECT_TRUE(p.X == -10000000 || p.X == 502000000);

    std::vector<glm::vec3> corners;
    d->GetAreaBoundsForJob(corners);
    // The corners start in the north-west and run clockwise seen from above, with z pointing
    // north, and the margin is included.
    EXPECT_EQ(corners, (std::vector<glm::vec3>{{-100, 0, 612}, {612, 0, 612}, {612, 0, -100}, {-100, 0, -100}}));
}

TEST_F(CityScene, OverpassQueryAndTileCorners) {
    Data* d = NewData(GameObject::Create("map"));
    d->osmUrl = "https://example.org/api/";
    d->recursion = DATA_RECURSION::CompletedWays;
    d->UpdateQuery();
    // The query covers the tile with its margin, and the Overpass box is written in the order
    // south, west, north, east.
    const GeoCoord sw = d->origin.GetLocation(-100, -100), ne = d->origin.GetLocation(612, 612);
    // Built with the same number formatting as the query itself, since the texts are compared
    // character by character.
    const std::string box = FormatGeneral(sw.latitude) + "," + FormatGeneral(sw.longitude) + "," +
                            FormatGeneral(ne.latitude) + "," + FormatGeneral(ne.longitude);
    EXPECT_EQ(d->query, "https://example.org/api/interpreter?data=(node(" + box + ");rel(bn)->.x;way(" + box +
                            ");node(w)->.x;rel(bw););out meta;");
    d->recursion = DATA_RECURSION::CompletedWaysAndRelations;
    d->UpdateQuery();
    EXPECT_EQ(d->query, "https://example.org/api/interpreter?data=(node(" + box + ");<;>;);out meta;");
    d->originAtTileCentre = true;
    d->UpdateQuery();
    EXPECT_NE(d->query.find(FormatGeneral(d->origin.GetLocation(-356, -356).latitude)), std::string::npos);

    d->originAtTileCentre = false;
    // Moving changes the tile number and the two corner locations together: two tiles east start
    // at 2 * 512 = 1024 m and end at 1536 m. The origin itself stays where it is.
    d->MoveEast(2);
    EXPECT_EQ(d->tile, glm::ivec2(2, 0));
    EXPECT_EQ(d->minLocation.longitude, d->origin.GetLocation(1024, 0).longitude);
    EXPECT_EQ(d->maxLocation.longitude, d->origin.GetLocation(1536, 512).longitude);
    EXPECT_EQ(d->maxLocation.latitude, d->origin.GetLocation(1536, 512).latitude);
    // One north and three south leave the tile at -2, which starts at -2 * 512 = -1024 m; two west
    // undo the move east.
    d->MoveNorth(1);
    d->MoveSouth(3);
    d->MoveWest(2);
    EXPECT_EQ(d->tile, glm::ivec2(0, -2));
    EXPECT_EQ(d->minLocation.latitude, d->origin.GetLocation(0, -1024).latitude);
}

TEST_F(CityScene, ProbesForRoadsAndBuildings) {
    Data* d = NewData(GameObject::Create("map"));
    // The probe needs the layer numbers, so without a LayerManager in the scene it throws instead
    // of answering no.
    EXPECT_THROW(d->IsBuildingOrRoadAtWorldPosition(0, 0, 0), std::runtime_error);
    LayerManager* lm = GameObject::Create("layers")->AddComponent<LayerManager>();
    GameObject* road = GameObject::Create("road");
    road->SetLayer(lm->layerMapRoad);
    road->transform()->SetPosition({50, 250, 50});
    // The box is 10 m wide around x = 50, so it ends at 55. The probe at 57 misses by 2 m and
    // succeeds once its radius is 3.
    road->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.size = {10, 1, 10}; });
    GameObject* tree = GameObject::Create("tree icon");
    tree->SetLayer(lm->layerMapTree);
    tree->transform()->SetPosition({100, 300, 100});
    tree->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.size = {10, 1, 10}; });
    EXPECT_TRUE(d->IsBuildingOrRoadAtWorldPosition(50, 50, 0));
    EXPECT_FALSE(d->IsBuildingOrRoadAtWorldPosition(57, 50, 0));
    EXPECT_TRUE(d->IsBuildingOrRoadAtWorldPosition(57, 50, 3));
    EXPECT_FALSE(d->IsBuildingOrRoadAtWorldPosition(100, 100, 0));  // other layer
}

// ---- map root ----

class TestSurfaces : public MapSurfaces {
public:
    // The pointer leads into the types vector, so it is valid until that vector changes. An
    // unknown id gives null.
    const Surface* GetSurface(int id) const override {
        for (const auto& s : types)
            if (s.unique_id == id) return &s;
        return nullptr;
    }
    std::vector<Surface> types{Surface(1), Surface(2)};
};
// The least a Shape has to implement. It has no geometry and stands in for whatever shape
// component an object carries.
class TestShape : public Shape {
public:
    int GetPositionsCount(int, bool) const override { return 0; }
    glm::vec3 GetPosition(int, int, bool, bool) const override { return {}; }
};

GameObject* Child(const char* name, GameObject* parent) { return GameObject::Create(name, parent->transform()); }

TEST_F(CityScene, MapBindsItsLayersAndClearsThem) {
    GameObject* root = GameObject::Create("Map");
    Data* data = root->AddComponent<Data>();
    GameObject* surfaces = Child("surfaces", root);
    surfaces->AddComponent<TestSurfaces>();
    // Created before the active roads object, so a search that did not skip inactive objects would
    // bind this one.
    GameObject* roadsOff = Child("roads off", root);
    roadsOff->AddComponent<MapRoads>();
    roadsOff->SetActive(false);
    GameObject* roads = Child("roads", root);
    MapRoads* roadRoot = roads->AddComponent<MapRoads>();
    GameObject* features = Child("features", root);
    features->AddComponent<MapFeatures>();
    GameObject* coast = Child("coast", root);
    coast->AddComponent<Coastline>();
    Child("coast piece", coast);
    GameObject* trees = Child("trees", coast);  // found below another object
    trees->AddComponent<MapTrees>();
    // Each cleared layer gets a child and a grandchild, because clearing has to take whole
    // branches.
    for (GameObject* layer : {surfaces, roads, features, trees}) {
        GameObject* g = Child("generated", layer);
        Child("grandchild", g);
    }
    // Added last: the component binds the layers it finds as soon as it is added, so they must
    // exist by now.
    Map* map = root->AddComponent<Map>();
    EXPECT_EQ(map->data.Get(), data);
    EXPECT_EQ(map->mapRoads.Get(), roadRoot);
    EXPECT_NE(map->mapSurfaces.Get(), nullptr);
    EXPECT_NE(map->mapTrees.Get(), nullptr);
    EXPECT_NE(map->mapFeatures.Get(), nullptr);
    EXPECT_NE(map->coastline.Get(), nullptr);
    // A layer that is not in the scene stays null, which is no error; Clear below has to cope with
    // it.
    EXPECT_EQ(map->mapBuildings.Get(), nullptr);
    EXPECT_EQ(map->mapEntities.Get(), nullptr);
    EXPECT_TRUE(ObjectFlags::IsHidden(*root->transform()));
    EXPECT_EQ(Map::Instance(), map);
    EXPECT_EQ(Map::Instance()->data->GetTerrainSize(), 512);

    map->Clear();
    EXPECT_EQ(surfaces->transform()->childCount(), 0);
    EXPECT_EQ(features->transform()->childCount(), 0);
    EXPECT_EQ(trees->transform()->childCount(), 0);
    EXPECT_EQ(roads->transform()->childCount(), 0);
    // The two are the coast piece and the trees object, which was emptied but not removed. Clear
    // destroys what lies below a layer and keeps the layer itself.
    EXPECT_EQ(coast->transform()->childCount(), 2);  // the coastline is not cleared
    EXPECT_TRUE(root->GetComponent<Data>() != nullptr);
    // Runs one frame after the destruction, so that a component still holding a cleared object
    // would show up in the log.
    engine::Engine::Tick();
    EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0);
}

TEST_F(CityScene, MapHoldsItsTransformAtTheOrigin) {
    GameObject* root = GameObject::Create("Map");
    Map* map = root->AddComponent<Map>();
    root->transform()->SetPosition({5, 1, 2});
    root->transform()->SetLocalScale({2, 2, 2});
    root->transform()->SetRotation(engine::Euler({0, 45, 0}));
    // While lockTransform is set, one frame is enough to undo position, scale and rotation.
    engine::Engine::Tick();
    EXPECT_EQ(root->transform()->position(), glm::vec3(0));
    EXPECT_EQ(root->transform()->localScale(), glm::vec3(1));
    EXPECT_EQ(root->transform()->rotation(), glm::quat(1, 0, 0, 0));
    map->lockTransform = false;
    root->transform()->SetPosition({5, 1, 2});
    engine::Engine::Tick();
    EXPECT_EQ(root->transform()->position(), glm::vec3(5, 1, 2));
    // OnValidate puts the transform back although lockTransform was switched off above.
    map->OnValidate();
    EXPECT_EQ(root->transform()->position(), glm::vec3(0));
}

TEST_F(CityScene, TidyMapObjectHidesItsParts) {
    GameObject* bare = GameObject::Create("bare");
    // Hidden first, so the test shows that the flag on the transform is removed. The object has no
    // mesh parts at all, and tidying must accept that.
    ObjectFlags::SetHidden(*bare->transform(), true);
    Map::TidyMapObject(bare);
    EXPECT_FALSE(ObjectFlags::IsHidden(*bare->transform()));

    const ClipperLib::Paths sq{{{0, 0}, {1000000, 0}, {1000000, 1000000}, {0, 1000000}}};
    GameObject* o = Utility::BuildMesh(&sq, "building", nullptr, {1, 0, 0, 1}, "Metrofab/Unlit", 290, true);
    // Two components of the same type, to show that tidying handles them all and does not stop at
    // the first.
    o->AddComponent<TestShape>();
    o->AddComponent<TestShape>();
    Map::TidyMapObject(o);
    EXPECT_FALSE(ObjectFlags::IsHidden(*o->transform()));
    EXPECT_TRUE(ObjectFlags::IsHidden(*o->GetComponent<engine::MeshCollider>()));
    EXPECT_TRUE(ObjectFlags::IsHidden(*o->GetComponent<engine::MeshRenderer>()));
    EXPECT_TRUE(o->GetComponent<engine::MeshRenderer>()->sharedMaterial->hideInInspector);
    EXPECT_TRUE(ObjectFlags::IsHidden(*o->GetComponent<engine::MeshFilter>()));
    for (auto* s : o->GetComponents<TestShape>()) EXPECT_TRUE(ObjectFlags::IsHidden(*s));
}

// ---- scene utilities ----

GameObject* Cube(const char* name, glm::vec3 at, engine::Transform* parent = nullptr) {
    GameObject* go = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    mesh->RecalculateBounds();
    go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<engine::MeshRenderer>();
    return go;
}

TEST_F(CityScene, BoundsOfRenderersBelowAnObject) {
    GameObject* root = GameObject::Create("root");
    // Without an active renderer below it, or with a null object, the result is a default Bounds.
    // That cannot be told apart from a real empty box at the origin.
    EXPECT_EQ(Utility::GetBounds(root), engine::Bounds());
    GameObject* hidden = Cube("hidden", {9, 9, 9}, root->transform());
    hidden->SetActive(false);
    EXPECT_EQ(Utility::GetBounds(root), engine::Bounds());
    Cube("a", {0, 0, 0}, root->transform());
    GameObject* b = Cube("b", {4, 0, 0}, root->transform());
    b->GetComponent<engine::MeshRenderer>()->SetEnabled(false);  // still counts
    const engine::Bounds bounds = Utility::GetBounds(root);
    // The cubes span -0.5 to 0.5 and 3.5 to 4.5 along x, together -0.5 to 4.5: centre 2 and half
    // size 2.5.
    EXPECT_EQ(bounds.center, glm::vec3(2, 0, 0));
    EXPECT_EQ(bounds.extents, glm::vec3(2.5f, 0.5f, 0.5f));
    EXPECT_EQ(Utility::GetBounds(nullptr), engine::Bounds());
}

TEST_F(CityScene, ChildrenDestructionAndLayers) {
    EXPECT_FALSE(Utility::GetChildren(nullptr).has_value());
    GameObject* root = GameObject::Create("root");
    Utility::DestroyAllChildren(root->transform());
    GameObject* a = Child("a", root);
    GameObject* b = Child("b", root);
    GameObject* aa = Child("aa", a);
    // Direct children in order; the grandchild is left out.
    EXPECT_EQ(*Utility::GetChildren(root), (std::vector<GameObject*>{a, b}));
    // No match gives an empty optional, not an empty list, so the result must be tested before it
    // is used.
    EXPECT_FALSE(Utility::FindSceneObjectsWithLayer(7).has_value());
    b->SetLayer(3);
    aa->SetLayer(3);
    // Depth first: the grandchild below a comes before b, although b is higher up in the tree.
    EXPECT_EQ(*Utility::FindSceneObjectsWithLayer(3), (std::vector<GameObject*>{aa, b}));
    aa->SetActive(false);
    EXPECT_EQ(*Utility::FindSceneObjectsWithLayer(3), (std::vector<GameObject*>{b}));
    aa->SetActive(true);

    // The flag protects objects that already have a layer of their own: a was still on the default
    // layer and changes, b keeps 3. With false the whole tree is overwritten.
    Utility::SetLayer(root->transform(), 9, true);
    EXPECT_EQ(root->layer(), 9);
    EXPECT_EQ(a->layer(), 9);
    EXPECT_EQ(b->layer(), 3);
    Utility::SetLayer(root->transform(), 12, false);
    EXPECT_EQ(b->layer(), 12);
    EXPECT_EQ(aa->layer(), 12);

    Utility::SetStatic(root->transform(), true);
    EXPECT_TRUE(ObjectFlags::IsStatic(*aa));
    // Works on the branch it is given, so clearing the flag below a leaves the root static.
    Utility::SetStatic(a->transform(), false);
    EXPECT_FALSE(ObjectFlags::IsStatic(*aa));
    EXPECT_TRUE(ObjectFlags::IsStatic(*root));

    // A Ref turns false once its object is destroyed, which a plain pointer cannot show.
    // Destroying a has to take its child with it.
    engine::Ref<GameObject> refA(a), refAA(aa), refB(b);
    Utility::DestroyAllChildren(root->transform());
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refAA);
    EXPECT_FALSE(refB);
    EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(CityScene, LockTransformResetsOnlyAMovedTransform) {
    GameObject* go = GameObject::Create("locked");
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({1, 2, 3});
    // The false keeps the local position at zero, so the object moves with its parent to (1, 2, 3)
    // in the world.
    go->transform()->SetParent(parent->transform(), false);
    Utility::LockTransform(go->transform());
    EXPECT_EQ(go->transform()->position(), glm::vec3(0));
    // The lock acts on the world position: to reach the world origin the local position has to
    // cancel that of the parent. A second call finds it there and changes nothing.
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(-1, -2, -3));
    Utility::LockTransform(go->transform());
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(-1, -2, -3));
}

TEST_F(CityScene, RenderPipelineKinds) {
    struct Case {
        std::shared_ptr<engine::RenderPipelineAsset> def, quality;
        bool builtIn, hd, universal;
        const char* name;
    } cases[] = {
        {nullptr, nullptr, true, false, false, ""},
        {std::make_shared<engine::RenderPipelineAsset>(engine::RenderPipelineAsset{"URP", "UnityEngine.Rendering.Universal.UniversalRenderPipelineAsset"}),
         nullptr, false, false, true, "URP"},
        {std::make_shared<engine::RenderPipelineAsset>(engine::RenderPipelineAsset{"HD", "UnityEngine.Rendering.HighDefinition.HDRenderPipelineAsset"}),
         nullptr, false, true, false, "HD"},
        {nullptr,
         std::make_shared<engine::RenderPipelineAsset>(engine::RenderPipelineAsset{"Q", "UnityEngine.Rendering.HighDefinition.HDRenderPipelineAsset"}),
         false, true, false, ""},
    };
    for (const auto& c : cases) {
        // Both settings are written in every round, also when null, so nothing remains from the
        // case before.
        engine::GraphicsSettings::defaultRenderPipeline() = c.def;
        engine::GraphicsSettings::qualityRenderPipeline() = c.quality;
        EXPECT_EQ(Utility::IsBuiltInPipeline(), c.builtIn);
        EXPECT_EQ(Utility::IsHighDefinitionRenderPipeline(), c.hd);
        EXPECT_EQ(Utility::IsUniversalRenderPipeline(), c.universal);
        EXPECT_FALSE(Utility::IsBuiltInPipeline() && Utility::IsUniversalRenderPipeline());
        // The name is read from the default asset alone. In the last case the pipeline comes from
        // the quality setting: the kind is recognised, but the name is empty.
        EXPECT_EQ(Utility::GetRenderPipelineName(), c.name);
    }
}

TEST_F(CityScene, SecureWebRequestAndTypes) {
    struct Case {
        const char* user;
        const char* password;
        const char* encoding;
        const char* header;  // nullptr: none
    } cases[] = {
        {"Aladdin", "open sesame", "utf-8", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"user", "", "utf-8", nullptr},
        {"", "pw", "utf-8", nullptr},
        {"jos\xc3\xa9", "x", "UTF-8", "Basic am9zw6k6eA=="},
        {"jos\xc3\xa9", "x", "iso-8859-1", "Basic am9z6Tp4"},
        {"jos\xc3\xa9", "x", "ascii", "Basic am9zPzp4"},
        {"a", "b", "utf-16", "Basic YQA6AGIA"},
    };
    // The header is the Base64 form of user, colon and password in the chosen encoding. The
    // accented letter takes two bytes in UTF-8, one in ISO-8859-1 and has no place in ASCII, so
    // the same user gives three different headers. Encoding names are accepted in either case.
    for (const auto& c : cases) {
        const auto r = Utility::CreateSecureWebRequest("https://example.org/tiles", c.user, c.password, c.encoding);
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.url, "https://example.org/tiles");
        // If the user or the password is empty, the request goes out without credentials instead
        // of with half of them.
        if (!c.header) {
            EXPECT_TRUE(r.headers.empty()) << c.user;
        } else {
            ASSERT_EQ(r.headers.size(), 1u) << c.user;
            EXPECT_EQ(r.headers[0].first, "Authorization");
            EXPECT_EQ(r.headers[0].second, c.header) << c.user << " " << c.encoding;
        }
    }
    // An unknown encoding throws, so a spelling mistake does not lead to a wrongly encoded
    // password.
    EXPECT_THROW(Utility::CreateSecureWebRequest("https://x", "a", "b", "klingon"), std::invalid_argument);

    EXPECT_FALSE(Utility::FindType("Road").has_value());
    Utility::RegisterType("Metrofab.Road", typeid(Road));
    Utility::RegisterType("Other::Road", typeid(Surface));
    Utility::RegisterType("Metrofab::Tree", typeid(Tree));
    // Types are found by their bare name, with the part before the last "." or "::" cut off. Two
    // types of the same name therefore collide, and a full name finds nothing.
    EXPECT_EQ(*Utility::FindType("Road"), std::type_index(typeid(Road)));  // the first registered wins
    EXPECT_EQ(*Utility::FindType("Tree"), std::type_index(typeid(Tree)));
    EXPECT_FALSE(Utility::FindType("Metrofab.Road").has_value());
}

// ---- mesh objects ----

TEST_F(CityScene, BuildMeshMakesAStaticObjectWithFilterRendererAndCollider) {
    const ClipperLib::Paths sq{{{0, 0}, {10000000, 0}, {10000000, 10000000}, {0, 10000000}}};
    // Null, no paths, and a path of two points all lack a surface. The result is a null pointer,
    // so callers must test it.
    EXPECT_EQ(Utility::BuildMesh(nullptr, "x", nullptr, {}, "Metrofab/Unlit", 0, true), nullptr);
    const ClipperLib::Paths empty;
    EXPECT_EQ(Utility::BuildMesh(&empty, "x", nullptr, {}, "Metrofab/Unlit", 0, true), nullptr);
    const ClipperLib::Paths two{{{0, 0}, {1, 1}}};
    EXPECT_EQ(Utility::BuildMesh(&two, "x", nullptr, {}, "Metrofab/Unlit", 0, true), nullptr);

    GameObject* parent = GameObject::Create("Map buildings");
    parent->transform()->SetPosition({100, 0, 0});
    // The shader name is not registered, and the material falls back to Metrofab/Unlit, as checked
    // below. The last argument switches shadows off.
    GameObject* go = Utility::BuildMesh(&sq, "Building 1", parent->transform(), {0.5f, 0.25f, 1, 1}, "No/Such", 290, false);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Building 1");
    EXPECT_EQ(go->transform()->parent(), parent->transform());
    EXPECT_EQ(go->transform()->position(), glm::vec3(0));  // vertices are world positions
    EXPECT_TRUE(ObjectFlags::IsStatic(*go));
    auto* renderer = go->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMaterial->shader->name(), "Metrofab/Unlit");
    EXPECT_EQ(renderer->sharedMaterial->color, engine::Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(renderer->shadowCastingMode, engine::ShadowCastingMode::Off);
    EXPECT_FALSE(renderer->receiveShadows);
    auto mesh = go->GetComponent<engine::MeshFilter>()->sharedMesh;
    ASSERT_NE(mesh, nullptr);
    // The collider shares the rendered mesh instead of holding a copy, so what is seen and what is
    // hit agree.
    EXPECT_EQ(go->GetComponent<engine::MeshCollider>()->sharedMesh(), mesh);
    for (const auto& v : mesh->vertices) EXPECT_EQ(v.y, 290.0f);
    EXPECT_EQ(renderer->bounds().center, glm::vec3(5, 290, 5));

    // The collider takes part in casts at once.
    engine::RaycastHit hit;
    EXPECT_TRUE(engine::Physics::Raycast({5, 1000, 5}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 290.0f, 1e-3f);

    // A null name builds on the parent's own object and reuses what is there.
    engine::Shader::Register("Custom/Flat");
    auto* keptFilter = parent->AddComponent<engine::MeshFilter>();
    GameObject* same = Utility::BuildMesh(&sq, nullptr, parent->transform(), {1, 1, 1, 1}, "Custom/Flat", 10, true);
    EXPECT_EQ(same, parent);
    EXPECT_EQ(parent->GetComponents<engine::MeshFilter>().size(), 1u);
    EXPECT_EQ(parent->GetComponent<engine::MeshFilter>(), keptFilter);
    EXPECT_EQ(parent->GetComponent<engine::MeshRenderer>()->sharedMaterial->shader->name(), "Custom/Flat");
    EXPECT_EQ(parent->GetComponent<engine::MeshRenderer>()->shadowCastingMode, engine::ShadowCastingMode::On);
    // Building again on the same object replaces the content and adds no second renderer or
    // collider.
    EXPECT_EQ(Utility::BuildMesh(&sq, nullptr, parent->transform(), {1, 1, 1, 1}, "Custom/Flat", 10, true), parent);
    EXPECT_EQ(parent->GetComponents<engine::MeshRenderer>().size(), 1u);
    EXPECT_EQ(parent->GetComponents<engine::MeshCollider>().size(), 1u);
    // Without a name the parent is the object to build on, so having neither leaves no target and
    // throws.
    EXPECT_THROW(Utility::BuildMesh(&sq, nullptr, nullptr, {}, "Metrofab/Unlit", 0, true), std::invalid_argument);

    // The overload for Clipper2 paths takes the same units and follows the same rule for empty
    // input.
    const Clipper2Lib::Paths64 p64{{{0, 0}, {1000000, 0}, {0, 1000000}}};
    EXPECT_NE(Utility::BuildMesh(p64, "tri", nullptr, {}, "Metrofab/Unlit", 0, true), nullptr);
    EXPECT_EQ(Utility::BuildMesh(Clipper2Lib::Paths64{}, "none", nullptr, {}, "Metrofab/Unlit", 0, true), nullptr);
}

TEST_F(CityScene, DrawMeshBuildsOnceAndDrawsEveryCall) {
    engine::Graphics::BeginFrame();
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;
    // Null paths return before anything is made, so even the material stays null.
    Utility::DrawMesh(nullptr, mesh, material, {1, 0, 0, 1}, 0);
    EXPECT_EQ(material, nullptr);
    const ClipperLib::Paths two{{{0, 0}, {1000000, 0}}};
    Utility::DrawMesh(&two, mesh, material, {1, 0, 0, 1}, 0);
    EXPECT_EQ(mesh, nullptr);
    ASSERT_NE(material, nullptr);  // made before the geometry was tested
    EXPECT_EQ(engine::Graphics::MeshDraws().size(), 0u);

    // The empty first path must not stop the triangle behind it from being built.
    const ClipperLib::Paths tri{{}, {{0, 0}, {1000000, 0}, {0, 1000000}}};
    // The caller brings its own green material. It must be neither replaced nor recoloured with
    // the red passed to the call.
    auto keep = std::make_shared<engine::Material>(engine::Shader::Register("Metrofab/Unlit"));
    keep->color = {0, 1, 0, 1};
    material = keep;
    Utility::DrawMesh(&tri, mesh, material, {1, 0, 0, 1}, 3);
    ASSERT_NE(mesh, nullptr);
    auto first = mesh;
    // The mesh is kept by the caller and reused as long as it is not null. To show changed paths,
    // the caller has to reset it first.
    Utility::DrawMesh(&tri, mesh, material, {1, 0, 0, 1}, 3);
    EXPECT_EQ(mesh, first);
    EXPECT_EQ(material, keep);
    EXPECT_EQ(material->color, engine::Color(0, 1, 0, 1));
    ASSERT_EQ(engine::Graphics::MeshDraws().size(), 2u);
    EXPECT_EQ(engine::Graphics::MeshDraws()[1].mesh, mesh);
    // The vertices are already world positions, so the mesh is drawn with the identity matrix.
    EXPECT_EQ(engine::Graphics::MeshDraws()[1].matrix, glm::mat4(1.0f));
}

}  // namespace

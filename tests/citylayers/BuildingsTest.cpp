// Buildings from OpenStreetMap: type rules, heights and levels, footprints (relations, holes,
// the map area, the roads) and plots fitted towards the nearest road.
#include "RoadFixture.h"

#include "citylayers/MapBuildings.h"

#include "platform/render/Gizmos.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <unordered_set>

namespace citytest {
namespace {

namespace fs = std::filesystem;
using Metrofab::Building;
using json = nlohmann::json;

// Types (id = position): 0 Plain (2 levels of 3 m), 1 School, 2 House.
BuildingProfile SmallBuildingProfile(std::vector<std::tuple<const char*, const char*, int>> rules,
                                     bool clipWithRoads = false) {
    // Stores the rules in the order given, which the tests rely on. A rule's index is not checked
    // against the three types, so a test can name one that does not exist.
    BuildingProfile p;
    const char* names[] = {"Plain", "School", "House"};
    for (int i = 0; i < 3; ++i) {
        // The id equals the position in the list, and it is what a rule's index refers to.
        Building b(i);
        b.name = names[i];
        b.colour = {0.5f, 0.4f, 0.3f, 1.0f};
        p.buildings.push_back(b);
    }
    for (const auto& [k, v, index] : rules) {
        ObjectTag t;
        t.tag = OSM_Tag(k, v);
        t.index = index;
        p.buildingTags.push_back(t);
    }
    p.clipWithRoads = clipWithRoads;
    return p;
}

// A test first fills city with ways and relations, then calls GenerateBuildings, and only then
// looks buildings up by their source id. Pointers from BuildingOf belong to the current
// generator's map and must not be used after the map is cleared or another generator takes its
// place.
class BuildingTest : public RoadTest {
protected:
    CityGenerator& GenerateBuildings(BuildingProfile profile) {
        // Replaces the previous generator; the ways already added to the city are used again
        // through the shared database.
        generator = std::make_unique<CityGenerator>(city.db, DefaultSurfaceProfile(), SmallRoadProfile(),
                                                    std::move(profile));
        generator->Run();
        return *generator;
    }
    MapBuilding* BuildingOf(uint64_t id) {
        // Null means that no building was made from this element, which many tests expect.
        for (MapBuilding* b : generator->buildings().GetMapBuildings(true))
            if (b->SourceId() == id) return b;
        return nullptr;
    }
    // Grouping the rings lets a hole count against its outer ring, so this is the true footprint
    // area in square metres.
    static double PolyArea(const MapBuilding& b) { return PolygonArea(GroupRings(Metres(b.poly))); }
};

TEST(BuildingAttributes, HeightsAndLevelsFromTheTags) {
    Building type(0);  // 2 levels of 3 m
    // The expected start height and height are in metres, derived from the tags and the type's 3 m
    // levels.
    struct Case {
        std::vector<std::pair<const char*, const char*>> tags;
        float start, height;
        int layer;
    };
    // Levels count 3 m each, so five levels give 15 and a min_level of 2 starts the building at 6.
    // An explicit min_height wins over min_level, which is why that pair expects 4. A value that
    // does not parse leaves the default: the type's 6 m for the height, 0 for the start.
    const Case cases[] = {
        {{}, 0, 6, 0},
        {{{"building:levels", "5"}}, 0, 15, 0},
        {{{"building:levels", " +5 "}}, 0, 15, 0},
        // Not a positive whole number: the type's levels stay.
        {{{"building:levels", "2.5"}}, 0, 6, 0},
        {{{"building:levels", "0"}}, 0, 6, 0},
        {{{"building:levels", "-4"}}, 0, 6, 0},
        {{{"building:levels", "many"}}, 0, 6, 0},
        {{{"height", "12.5 m"}}, 0, 12.5f, 0},
        {{{"height", "-3"}, {"building:levels", "4"}}, 0, 12, 0},
        {{{"building:height", "9"}, {"height", "11"}}, 0, 11, 0},
        // The later of the two height tags wins, even when it is not a number: the levels.
        {{{"building:height", "9"}, {"height", "tall"}}, 0, 6, 0},
        {{{"height", "11"}, {"building:height", "0"}, {"building:levels", "3"}}, 0, 9, 0},
        {{{"building:min_level", "2"}}, 6, 6, 0},
        {{{"building:min_level", "2"}, {"building:min_height", "4"}}, 4, 6, 0},
        {{{"building:min_height", " 4.5e0 "}}, 4.5f, 6, 0},
        {{{"building:min_height", "4,5"}}, 0, 6, 0},
        {{{"building:min_level", "2.5"}}, 0, 6, 0},
        // One sign at most.
        {{{"building:min_level", "+-2"}}, 0, 6, 0},
        {{{"building:min_height", "+-4"}}, 0, 6, 0},
        {{{"building:min_height", "+4"}}, 4, 6, 0},
        {{{"layer", "2;3"}}, 0, 6, 2},
        {{{"layer", "-1"}}, 0, 6, -1},
    };
    for (const auto& c : cases) {
        std::vector<OSM_Tag> tags;
        // The tags are collected as the failure message, since the loop would not otherwise tell
        // which case failed.
        std::string label;
        for (const auto& [k, v] : c.tags) {
            tags.emplace_back(k, v);
            label += std::string(k) + "=" + v + " ";
        }
        const auto a = ReadBuildingAttributes(tags, type);
        EXPECT_FLOAT_EQ(a.startHeight, c.start) << label;
        EXPECT_FLOAT_EQ(a.height, c.height) << label;
        EXPECT_EQ(a.layer, c.layer) << label;
    }
    // The attributes also carry the decision whether to build at all, and building=no turns it
    // off.
    EXPECT_FALSE(ReadBuildingAttributes({OSM_Tag("building", "no")}, type).create);
}

TEST(BuildingType, EqualByIdAndHashedByIt) {
    Building a(3), b(3), c(4);
    // Different names on equal ids show that the name takes no part in the comparison.
    a.name = "One";
    b.name = "Other";
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    // Equal values must hash alike, or the set below could keep both a and b and hold three
    // entries.
    EXPECT_EQ(std::hash<Building>{}(a), std::hash<Building>{}(b));
    const std::unordered_set<Building> set = {a, b, c};
    EXPECT_EQ(set.size(), 2u);
}

TEST_F(BuildingTest, TypeRulesDecideWhichWaysBecomeBuildingsAndOfWhichType) {
    // The squares are 10 m wide and start 20 m apart, so none of them touches another and each
    // outcome depends on its tags alone.
    const auto onlyNo = city.Square(10, 10, 10, Tags({{"building", "no"}}));
    // The amenity rule would match this way, yet building=no still keeps it from being built.
    const auto noButMatched = city.Square(30, 10, 10, Tags({{"building", "no"}, {"amenity", "school"}}));
    const auto house = city.Square(50, 10, 10, Tags({{"building", "house"}}));
    const auto school = city.Square(70, 10, 10, Tags({{"building", "yes"}, {"amenity", "school"}}));
    // A negative layer lies below ground and gives no building, although the building rule
    // matches.
    const auto underground = city.Square(90, 10, 10, Tags({{"building", "yes"}, {"layer", "-1"}}));
    // No rule matches amenity=parking and there is no building tag, so the default type does not
    // apply either.
    const auto untagged = city.Square(110, 10, 10, Tags({{"amenity", "parking"}}));
    const auto indoor = city.Square(130, 10, 10, Tags({{"building", "yes"}, {"indoor", "room"}}));
    // Rule order decides: the amenity rule comes first although the building tag is first.
    auto& g = GenerateBuildings(SmallBuildingProfile({{"amenity", "school", 1}, {"building", "yes", 2}}));
    EXPECT_EQ(BuildingOf(onlyNo), nullptr);
    EXPECT_EQ(BuildingOf(noButMatched), nullptr);
    EXPECT_EQ(BuildingOf(underground), nullptr);
    EXPECT_EQ(BuildingOf(untagged), nullptr);
    EXPECT_EQ(BuildingOf(indoor), nullptr);
    ASSERT_NE(BuildingOf(house), nullptr);
    EXPECT_EQ(BuildingOf(house)->type, 2);  // the default type: the last building=yes rule's
    // Without a name tag, the object is called by its type and source id.
    EXPECT_EQ(BuildingOf(house)->gameObject()->name(), "(House) " + std::to_string(house));
    ASSERT_NE(BuildingOf(school), nullptr);
    EXPECT_EQ(BuildingOf(school)->type, 1);
    // Only the house and the school are left of the seven squares.
    EXPECT_EQ(g.buildings().GetMapBuildings(true).size(), 2u);
}

TEST_F(BuildingTest, AnEmptyRuleValueMatchesEveryValueSoTheDefaultIsNotUsed) {
    const auto house = city.Square(50, 10, 10, Tags({{"building", "house"}, {"name", "Villa"}}));
    // The first rule matches building=house through its empty value and gives type 1. Were it
    // passed over, the default from the building=yes rule would give type 2.
    GenerateBuildings(SmallBuildingProfile({{"building", "", 1}, {"building", "yes", 2}}));
    ASSERT_NE(BuildingOf(house), nullptr);
    EXPECT_EQ(BuildingOf(house)->type, 1);
    // A name tag takes the place of the source id in the object's name.
    EXPECT_EQ(BuildingOf(house)->gameObject()->name(), "(School) Villa");
    EXPECT_EQ(BuildingOf(house)->buildingName, "Villa");
}

TEST_F(BuildingTest, ARuleNamingAMissingTypeIsPassedOverAndCounted) {
    const auto a = city.Square(10, 10, 10, Tags({{"building", "yes"}, {"shop", "bakery"}}));
    const auto b = city.Square(30, 10, 10, Tags({{"building", "yes"}}));
    // Index 9 is beyond the three types. The bakery matches that rule first and is dropped; it
    // does not fall through to the building=yes rule, which would have accepted it.
    auto& g = GenerateBuildings(SmallBuildingProfile({{"shop", "", 9}, {"building", "yes", 0}}));
    EXPECT_EQ(BuildingOf(a), nullptr);
    EXPECT_NE(BuildingOf(b), nullptr);
    // Only the bakery counts as failed, so the other square was built normally.
    EXPECT_EQ(g.buildings().failedElements, 1u);
}

TEST_F(BuildingTest, HeightsReachTheBuildingAndTheMeshStandsAtTheBuildingsHeight) {
    // Five levels of 3 m make the 15 m expected below.
    const auto w = city.Square(10, 10, 10, Tags({{"building", "yes"}, {"building:levels", "5"}, {"layer", "1"}}));
    GenerateBuildings(SmallBuildingProfile({{"building", "yes", 0}}));
    MapBuilding* b = BuildingOf(w);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->height, 15.0f);
    EXPECT_EQ(b->layer, 1);
    EXPECT_FLOAT_EQ(b->GetTotalHeight(), 15.0f);
    // The square is 10 m by 10 m, so this sum is twice its area, while PolyArea gives the real
    // 100.
    EXPECT_NEAR(b->GetArea(false), 200.0f, 0.01f);  // the Shapes' sum, not halved
    EXPECT_NEAR(PolyArea(*b), 100.0, 0.01);
    auto* f = b->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(f && f->sharedMesh && !f->sharedMesh->vertices.empty());
    // Every vertex has the same height, so the mesh is a flat sheet and not a body with walls.
    for (const auto& v : f->sharedMesh->vertices) EXPECT_FLOAT_EQ(v.y, 290.0f + 25.0f);
    // The square covers 10 to 20 on both axes, which puts its centre at 15 and 15.
    const glm::vec3 c = b->GetCentre(true);
    EXPECT_NEAR(c.x, 15.0f, 1e-3f);
    EXPECT_NEAR(c.z, 15.0f, 1e-3f);
    // The first point lies within 10 to 20 on both axes; the second is 2 m past the east side.
    EXPECT_TRUE(b->IsPointInBuilding({12, 18}));
    EXPECT_FALSE(b->IsPointInBuilding({22, 18}));
}

TEST_F(BuildingTest, ARelationChainsSplitOuterWaysAndCutsItsInnerHole) {
    // Outer ring 0..40 x 0..30 over three open ways, listed out of order and one reversed.
    const auto a = city.Node({100, 100}), b = city.Node({140, 100}), c = city.Node({140, 130}),
               d = city.Node({100, 130});
    const auto w1 = city.WayOfNodes({a, b});
    const auto w2 = city.WayOfNodes({d, c, b});  // runs backwards
    const auto w3 = city.WayOfNodes({d, a});
    const auto inner = city.Square(110, 110, 10, {});
    // The members are listed as west, south, hole, north, so the ring cannot be closed by simply
    // appending them in this order.
    const auto r = city.Relation({{w3, "outer"}, {w1, "outer"}, {inner, "inner"}, {w2, "outer"}},
                                 Tags({{"building", "yes"}}));
    GenerateBuildings(SmallBuildingProfile({{"building", "yes", 0}}));
    MapBuilding* m = BuildingOf(r);
    ASSERT_NE(m, nullptr);
    // The building comes from the relation and so refers to no single way.
    EXPECT_FALSE(m->way.has_value());
    // The outer ring is 40 m by 30 m, which is 1200, and the inner square takes 100 away.
    EXPECT_NEAR(PolyArea(*m), 1200.0 - 100.0, 0.05);
    ASSERT_EQ(m->GetComponents<Shape>().size(), 2u);
    int holes = 0;
    // One shape is the outer ring and the other the hole, so exactly one must report itself as a
    // hole.
    for (Shape* s : m->GetComponents<Shape>()) holes += s->IsHole(0) ? 1 : 0;
    EXPECT_EQ(holes, 1);
    // The point is inside the outer ring, and outside the hole, which starts at 110.
    EXPECT_TRUE(m->IsPointInBuilding({105, 105}));
}

TEST_F(BuildingTest, FootprintsBeyondTheMapAreaAreSkippedOrKeepNoShapes) {
    // This square runs from 605 to 615 and so crosses the edge at 612; the next one lies wholly
    // beyond it.
    const auto straddling = city.Square(605, 300, 10, Tags({{"building", "yes"}}));
    const auto outside = city.Square(700, 300, 10, Tags({{"building", "yes"}}));
    const auto inside = city.Square(300, 300, 10, Tags({{"building", "yes"}}));
    auto& g = GenerateBuildings(SmallBuildingProfile({{"building", "yes", 0}}));
    // One tile: with its 100 m margin the map area reaches -100 .. 612 on both axes.
    g.map().Clear();
    // The first run built with the profile's own area. The map is cleared, the area set to one
    // tile, and only the building layer is processed again.
    g.data().area = 1;
    g.buildings().Process();
    // A footprint that is only partly inside is skipped whole, not trimmed at the edge.
    EXPECT_EQ(BuildingOf(straddling), nullptr);
    EXPECT_EQ(BuildingOf(outside), nullptr);
    EXPECT_NE(BuildingOf(inside), nullptr);
    const OSM_Way* way = city.db->GetWay(outside);
    ASSERT_NE(way, nullptr);
    // Calling Create directly goes past the skipping in Process. The building object then exists,
    // but with no shapes and no mesh, so code that takes a building from Create must cope with
    // both being absent.
    MapBuilding* b = g.buildings().Create(g.buildings().GetBuilding(0), nullptr, way, "", 0, 0, 6);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->GetComponents<Shape>().empty());
    EXPECT_EQ(b->GetComponent<engine::MeshFilter>(), nullptr);
}

TEST_F(BuildingTest, GroundBuildingsAreCutByRoadsRaisedOnesAreNot) {
    // A street along y = 50 through both buildings.
    Line({{0, 50}, {300, 50}}, Tags({{"highway", "primary"}}));
    // The footprint reaches from 30 to 70 in y, so the street at 50 runs through its middle and
    // cuts it into a north and a south part.
    const auto ground = city.Square(20, 30, 40, Tags({{"building", "yes"}}));
    // The same size and position against the street, but starting 5 m up, so the street passes
    // beneath it.
    const auto raised = city.Square(120, 30, 40, Tags({{"building", "yes"}, {"building:min_height", "5"}}));
    GenerateBuildings(SmallBuildingProfile({{"building", "yes", 0}}, true));
    ASSERT_NE(BuildingOf(ground), nullptr);
    ASSERT_NE(BuildingOf(raised), nullptr);
    // The whole square has 1600 square metres. At least a strip 7 m wide over its 40 m length must
    // be gone, which leaves less than 1320.
    EXPECT_LT(PolyArea(*BuildingOf(ground)), 1600.0 - 40.0 * 7.0);
    EXPECT_EQ(BuildingOf(ground)->GetComponents<Shape>().size(), 2u);  // split in two
    EXPECT_NEAR(PolyArea(*BuildingOf(raised)), 1600.0, 0.05);
}

TEST_F(BuildingTest, FootprintsMinusTheRoadOutlinesMatchShapelysDifference) {
    // The fixed seed makes the generator give the same numbers on each run, so a failure can be
    // repeated.
    std::mt19937 rng(11);
    auto coord = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const char* kinds[] = {"primary", "residential", "footway", "steps"};
    // Twelve roads of three points each, three of every kind, cross the area at random and overlap
    // one another.
    for (int i = 0; i < 12; ++i)
        Line({{coord(50, 950), coord(50, 950)}, {coord(50, 950), coord(50, 950)}, {coord(50, 950), coord(50, 950)}},
             Tags({{"highway", kinds[i % 4]}}));
    std::vector<std::pair<uint64_t, std::vector<glm::dvec2>>> footprints;
    for (int i = 0; i < 80; ++i) {
        const glm::dvec2 c(coord(80, 920), coord(80, 920));
        // The turn covers half a circle, which is enough because a rectangle looks the same after
        // 180 degrees.
        const double a = coord(0, 3.14), w = coord(8, 40), h = coord(6, 25);
        std::vector<glm::dvec2> pts;
        // The corner signs are scaled to half the width and height, then turned by the angle about
        // the centre.
        for (const auto& k : {glm::dvec2(-1, -1), glm::dvec2(1, -1), glm::dvec2(1, 1), glm::dvec2(-1, 1)})
            pts.push_back(c + glm::dvec2(k.x * w / 2 * std::cos(a) - k.y * h / 2 * std::sin(a),
                                         k.x * w / 2 * std::sin(a) + k.y * h / 2 * std::cos(a)));
        // The corner points are kept beside the way's id, because the check needs the footprint as
        // it was before the roads were cut out.
        footprints.emplace_back(city.Way(pts, Tags({{"building", "yes"}})), pts);
    }
    GenerateBuildings(SmallBuildingProfile({{"building", "yes", 0}}, true));

    // The script gets the road outlines as rings, and for each building its uncut footprint
    // together with the rings that were generated from it.
    json input = {{"roads", json::array()}, {"buildings", json::array()}};
    for (MapRoad* r : roads().GetMapRoads(false, 0, true))
        if (r->polyWorldFast)
            for (const auto& ring : Metres(*r->polyWorldFast)) {
                json j = json::array();
                for (const auto& p : ring) j.push_back({p.x, p.y});
                input["roads"].push_back(j);
            }
    // Without road outlines nothing would be cut, and the comparison would prove little.
    ASSERT_FALSE(input["roads"].empty());
    for (const auto& [id, pts] : footprints) {
        json fp = json::array();
        for (const auto& p : pts) fp.push_back({p.x, p.y});
        // A footprint with no building is sent with an empty ring list, so the script still
        // compares it: it is right only if the roads cover it whole.
        json rings = json::array();
        if (MapBuilding* b = BuildingOf(id))
            for (const auto& ring : Metres(b->poly)) {
                json j = json::array();
                for (const auto& p : ring) j.push_back({p.x, p.y});
                rings.push_back(j);
            }
        input["buildings"].push_back({{"footprint", fp}, {"rings", rings}});
    }
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's file.
    const fs::path file = fs::temp_directory_path() / ("ombrel-building-check-" + std::to_string(getpid()) + ".json");
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the script opens it.
    std::ofstream(file) << input.dump();
    const std::string cmd = std::string("/usr/bin/python3 '") + OMBREL_SOURCE_DIR +
                            "/tests/citylayers/building_check.py' '" + file.string() + "'";
    std::string output;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
    // On a failure the test returns here, before the file is removed, so the input remains for a
    // look by hand.
    ASSERT_EQ(pclose(p), 0) << output;
    fs::remove(file);
    const json result = json::parse(output);
    // A floor on the expected area, so that two nearly empty results cannot pass as a match.
    EXPECT_GT(result["expected_area"].get<double>(), 10000.0);
    // Micrometre rounding of the outlines only.
    EXPECT_LT(result["symmetric_difference"].get<double>(), 0.01) << output;
    EXPECT_LT(result["area_difference"].get<double>(), 0.01) << output;
}

TEST_F(BuildingTest, PlotsFaceTheNearestRoad) {
    // A 20 m x 10 m rectangle (long side along x) with a street on one side.
    struct Case {
        // The name appears in the failure trace. Length is the side along the street, depth the
        // side away from it, and the angle is in degrees clockwise from north.
        const char* side;
        std::vector<glm::dvec2> street;
        float length, depth, angle;
    };
    // The footprint is the same in all four cases. With the street to the north or south the 20 m
    // side faces it; to the east or west the 10 m side does, so length and depth change places.
    const Case cases[] = {
        {"north", {{0, 140}, {400, 140}}, 20, 10, 0},
        {"south", {{0, 60}, {400, 60}}, 20, 10, 180},
        {"east", {{250, 0}, {250, 400}}, 10, 20, 90},
        {"west", {{150, 0}, {150, 400}}, 10, 20, 270},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        // Each case starts from a fresh fixture and an empty city. A street left over from the
        // case before could be the nearest one and turn the plot the wrong way.
        TearDown();
        SetUp();
        city = CityBuilder();
        Line(c.street, Tags({{"highway", "residential"}}));
        const auto w = city.Way({{190, 95}, {210, 95}, {210, 105}, {190, 105}}, Tags({{"building", "yes"}}));
        GenerateBuildings(SmallBuildingProfile({{"building", "yes", 0}}));
        MapBuilding* b = BuildingOf(w);
        ASSERT_NE(b, nullptr);
        const auto corners = b->CalculatePlot(true);
        ASSERT_TRUE(corners.has_value());
        EXPECT_NEAR(b->plotLength, c.length, 1e-3f);
        EXPECT_NEAR(b->plotDepth, c.depth, 1e-3f);
        // The remainder folds the difference into -180 to 180, so 359.995 against 0 counts as
        // 0.005 and not as nearly a full turn.
        const float diff = std::fabs(std::remainder(b->plotAngle - c.angle, 360.0f));
        EXPECT_LT(diff, 0.01f) << b->plotAngle;
        // The rectangle spans the footprint about its centre.
        ASSERT_EQ(corners->size(), 4u);
        // Corners are relative to the centre, so the largest offsets are half the sides, 10 and 5.
        // They stay so for each street, because the facing does not turn the rectangle itself.
        float maxX = 0, maxZ = 0;
        for (const auto& k : *corners) {
            maxX = std::max(maxX, std::fabs(k.x));
            maxZ = std::max(maxZ, std::fabs(k.y));
        }
        EXPECT_NEAR(maxX, 10.0f, 1e-3f);
        EXPECT_NEAR(maxZ, 5.0f, 1e-3f);
        // Cached until a refresh is forced.
        b->plotAngle = 1.0f;
        // The planted angle of 1 is none that the cases expect, so if it survives, the call has
        // reused the stored plot.
        b->CalculatePlot(false);
        EXPECT_EQ(b->plotAngle, 1.0f);
    }
}

TEST_F(BuildingTest, PlotsOfOneOrTwoPointOutlinesHaveFiniteAngles) {
    GenerateBuildings(SmallBuildingProfile({{"building", "yes", 0}}));
    MapBuildings& layer = generator->buildings();
    // One point, two points, and three points in the same place: outlines without area, where an
    // edge can have zero length and a division by it would give NaN or infinity.
    for (const std::vector<glm::vec3>& pts : {std::vector<glm::vec3>{{50, 0, 50}},
                                              std::vector<glm::vec3>{{50, 0, 50}, {50, 0, 60}},
                                              std::vector<glm::vec3>{{50, 0, 50}, {50, 0, 50}, {50, 0, 50}}}) {
        engine::GameObject* go = layer.Create(1, pts);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->name(), "(School)");
        auto* b = go->GetComponent<MapBuilding>();
        // A building made by hand takes its height from its type: two levels of 3 m.
        EXPECT_FLOAT_EQ(b->height, 6.0f);
        // Having no plot is an accepted outcome here; only a plot that is returned must be finite.
        if (!b->CalculatePlot(true)) continue;
        EXPECT_TRUE(std::isfinite(b->plotAngle)) << pts.size();
        EXPECT_TRUE(std::isfinite(b->plotLength) && std::isfinite(b->plotDepth));
        for (const auto& k : b->bounds) EXPECT_TRUE(std::isfinite(k.x) && std::isfinite(k.y));
    }
}

// The hull's vertical edge is walked northwards: its infinite slope turns it by minus a
// quarter, so the rectangle's corners start at the north-west one.
TEST_F(BuildingTest, AVerticalHullEdgeTurnsTheWayItsArctangentDoes) {
    GenerateBuildings(SmallBuildingProfile({{"building", "yes", 0}}));
    // A triangle whose east side runs 16 m north; the narrowest rectangle lies along it.
    engine::GameObject* go =
        generator->buildings().Create(0, std::vector<glm::vec3>{{100, 0, 108}, {103, 0, 100}, {103, 0, 116}});
    auto* b = go->GetComponent<MapBuilding>();
    // The other two sides of the triangle are about 8.5 m long, and a rectangle laid along either
    // would be about 5.6 m deep, against 3 m along the east side.
    const auto corners = b->CalculatePlot(true);
    ASSERT_TRUE(corners.has_value());
    ASSERT_EQ(corners->size(), 4u);
    EXPECT_NEAR(b->plotLength, 16.0f, 1e-3f);
    EXPECT_NEAR(b->plotDepth, 3.0f, 1e-3f);
    // Half of 3 m and half of 16 m about the centre, in the order north-west, north-east,
    // south-east, south-west. The order is checked as well as the positions, since the turn of the
    // edge decides which corner comes first.
    const glm::vec2 expected[] = {{-1.5f, 8.0f}, {1.5f, 8.0f}, {1.5f, -8.0f}, {-1.5f, -8.0f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR((*corners)[i].x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR((*corners)[i].y, expected[i].y, 1e-3f) << i;
    }
    // No curbed road: the plot faces the map origin, south-west of it.
    EXPECT_NEAR(b->plotAngle, 270.0f, 1e-3f);
}

// A building over a park knows its surface; selected, it draws its plot rectangle in red
// about its centre and its facing in blue.
TEST_F(BuildingTest, ABuildingKnowsItsSurfaceAndDrawsItsPlotWhileSelected) {
    // The park spans 150 to 250 by 50 to 150 and encloses the whole footprint, while the street at
    // 180 stays outside it.
    const auto park = city.Square(150, 50, 100, Tags({{"leisure", "park"}}));
    Line({{0, 180}, {400, 180}}, Tags({{"highway", "residential"}}));
    const auto w = city.Way({{190, 95}, {210, 95}, {210, 105}, {190, 105}}, Tags({{"building", "yes"}}));
    GenerateBuildings(SmallBuildingProfile({{"building", "yes", 0}}));
    MapBuilding* b = BuildingOf(w);
    ASSERT_NE(b, nullptr);
    MapSurface* under = b->GetSurface();
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->SourceId(), park);

    ASSERT_TRUE(b->CalculatePlot(true).has_value());
    EXPECT_NEAR(b->plotAngle, 0.0f, 1e-3f);  // the street lies north
    // The first pass shows that an unselected building draws nothing, even though its plot is
    // already worked out.
    engine::Gizmos::DrawPass();
    EXPECT_TRUE(engine::Gizmos::Draws().empty());  // not selected
    b->selected = true;
    engine::Gizmos::DrawPass();
    const auto& draws = engine::Gizmos::Draws();
    // Four lines for the sides of the rectangle and a fifth for the facing, in that order.
    ASSERT_EQ(draws.size(), 5u);
    const glm::vec3 c = b->GetCentre(false);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(draws[i].kind, engine::GizmoKind::Line);
        EXPECT_EQ(draws[i].color.r, 1.0f);
        // Each side starts at a corner, which is half of 20 m and half of 10 m away from the
        // centre.
        EXPECT_NEAR(std::fabs(draws[i].from.x - c.x), 10.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(draws[i].from.z - c.z), 5.0f, 1e-3f);
        EXPECT_FLOAT_EQ(draws[i].from.y, c.y);
    }
    EXPECT_EQ(draws[4].color.b, 1.0f);
    // The facing line starts at the centre and runs 10 m along positive z, which is north, towards
    // the street.
    EXPECT_EQ(draws[4].from, c);
    EXPECT_NEAR(draws[4].to.x, c.x, 1e-3f);
    EXPECT_NEAR(draws[4].to.z, c.z + 10.0f, 1e-3f);
    // The selection is taken back, so this building adds nothing to a later pass.
    b->selected = false;
}

TEST_F(BuildingTest, TypeListsAndQueries) {
    const auto w = city.Square(10, 10, 10, Tags({{"building", "yes"}}));
    auto& g = GenerateBuildings(SmallBuildingProfile({{"building", "yes", 0}}));
    MapBuildings& layer = g.buildings();
    // The argument is a bit mask over type ids: 5 is binary 101, which picks types 0 and 2 and
    // leaves out School, type 1.
    const auto list = layer.GetBuildingList(5);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name, "Plain");
    EXPECT_EQ(list[1]->name, "House");
    EXPECT_EQ(layer.GetBuildingNames(), (std::vector<std::string>{"Plain", "School", "House"}));
    // An unknown id gives null instead of throwing, so callers must test the result.
    EXPECT_EQ(layer.GetBuilding(7), nullptr);
    // The point is the centre of the square from 10 to 20; the second query below, at 40, is
    // outside it and gives null.
    EXPECT_EQ(layer.GetMapBuildingAtWorldPosition(15, 15), BuildingOf(w));
    EXPECT_EQ(layer.GetBuildingAtWorldPosition(15, 15, 0), BuildingOf(w));
    EXPECT_EQ(layer.GetMapBuildingAtWorldPosition(40, 40), nullptr);
    // A hand-made building of a type that does not exist keeps the id.
    engine::GameObject* untyped = layer.Create(7, glm::vec3(50, 0, 50));
    EXPECT_EQ(untyped->name(), "(Building)");
    // The id is kept as given, so a building's type may have no entry in the list, and looking it
    // up can give null.
    EXPECT_EQ(untyped->GetComponent<MapBuilding>()->type, 7);
    // Clearing the map removes hand-made buildings along with generated ones, so the pointers
    // taken above must not be used after this.
    generator->map().Clear();
    EXPECT_TRUE(layer.GetMapBuildings(true).empty());
}

}  // namespace
}  // namespace citytest

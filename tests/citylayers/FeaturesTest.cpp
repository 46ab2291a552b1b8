// Map features from OpenStreetMap: type rules, skipped bridges and areas, relations, the map
// band along the lines, the cut against the roads (checked by shapely) and a second
// construction.
#include "RoadFixture.h"

#include "citylayers/MapFeatures.h"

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
using Metrofab::Feature;
using json = nlohmann::json;

// Types (id = position): 0 Wall, 1 Fence, 2 Hedge (never cut by roads).
FeatureProfile SmallFeatureProfile(std::vector<std::tuple<const char*, const char*, int>> rules,
                                   bool clipWithRoads = false) {
    // Rules are stored in the order given, which matters because a later match overrides an
    // earlier one. Their index is not checked against the three types, so a test can point a rule
    // at a type that does not exist.
    FeatureProfile p;
    const char* names[] = {"Wall", "Fence", "Hedge"};
    for (int i = 0; i < 3; ++i) {
        Feature f(i);
        f.name = names[i];
        f.colour = {0.4f, 0.4f, 0.4f, 1.0f};
        f.clipWithRoads = i != 2;
        p.features.push_back(f);
    }
    for (const auto& [k, v, index] : rules) {
        ObjectTag t;
        t.tag = OSM_Tag(k, v);
        t.index = index;
        p.featureTags.push_back(t);
    }
    p.clipWithRoads = clipWithRoads;
    return p;
}

// Tests fill the city with lines first and then call GenerateFeatures, which runs the whole
// generator over it; the other helpers look up the resulting features by their OpenStreetMap id
// and measure their bands in metres.
class FeatureTest : public RoadTest {
protected:
    // The building rules are emptied, so no building tag matches. The new generator is built
    // before the assignment lets go of the old one, so a test that generates twice resets
    // generator first. The returned reference lasts until generator is replaced or reset.
    CityGenerator& GenerateFeatures(FeatureProfile profile) {
        BuildingProfile noBuildings;
        noBuildings.buildingTags.clear();
        generator = std::make_unique<CityGenerator>(city.db, DefaultSurfaceProfile(), SmallRoadProfile(),
                                                    std::move(noBuildings), IconProfile{}, std::move(profile));
        generator->Run();
        return *generator;
    }
    MapFeatures& features() { return generator->features(); }
    // A null result means that no feature was made for this way or relation, which is how the
    // tests recognise skipped input.
    MapFeature* FeatureOf(uint64_t id) {
        for (MapFeature* f : features().GetMapFeatures(true))
            if (f->SourceId() == id) return f;
        return nullptr;
    }
    // GroupRings puts holes with their outer ring, so a closed line counts as its strip and not as
    // the ground it encloses.
    static double BandArea(const MapFeature& f) { return PolygonArea(GroupRings(Metres(f.poly))); }
    // A 1 m band along open lines of that total length with `ends` round ends: the ends'
    // half discs are polygons within the 0.1 m arc tolerance, so a little short of a disc.
    static void ExpectOpenBand(const MapFeature& f, double length, int ends) {
        // Each end is half a disc of radius 0.5 m, pi * 0.25 / 2 = 0.393 square metres, and a 1 m
        // wide band has as many square metres as its line has metres. A 50 m line with 2 ends must
        // therefore lie between 50.39 and 50.79. This holds for straight pieces that do not
        // overlap.
        const double caps = ends * 3.14159265 * 0.25 / 2.0;
        EXPECT_GT(BandArea(f), length + caps * 0.5) << f.gameObject()->name();
        EXPECT_LT(BandArea(f), length + caps + 1e-6) << f.gameObject()->name();
    }
};

TEST(FeatureType, EqualByIdAndHashedByIt) {
    Feature a(3), b(3), c(4);
    a.name = "One";
    b.name = "Other";
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a != c);
    EXPECT_EQ(std::hash<Feature>{}(a), std::hash<Feature>{}(b));
    const std::unordered_set<Feature> set = {a, b, c};
    // a and b share id 3 and collapse into one entry although their names differ; c is the second.
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(Feature(0).name, "New Feature");
    EXPECT_TRUE(Feature(0).clipWithRoads);
}

TEST_F(FeatureTest, TagRulesDecideTheTypeAndBridgesAndAreasAreSkipped) {
    const auto wall = Line({{10, 10}, {60, 10}}, Tags({{"barrier", "wall"}}));
    const auto bridge = Line({{10, 20}, {60, 20}}, Tags({{"barrier", "wall"}, {"bridge", "yes"}}));
    const auto area = Line({{10, 30}, {60, 30}}, Tags({{"barrier", "wall"}, {"area", "yes"}}));
    const auto bridgeNo = Line({{10, 40}, {60, 40}}, Tags({{"barrier", "wall"}, {"bridge", "no"}}));
    // The later matching tag wins: fence after wall.
    const auto twoTags = Line({{10, 50}, {60, 50}}, Tags({{"barrier", "wall"}, {"natural", "tree_row"}}));
    // Two rules match one tag: the later rule.
    const auto twoRules = Line({{10, 60}, {60, 60}}, Tags({{"barrier", "fence"}}));
    const auto untagged = Line({{10, 70}, {60, 70}}, Tags({{"highway", "footway"}}));
    // Matches the general barrier rule (type 0) and then the hedge rule, whose index 9 has no
    // type. The later match stands and no feature is made; there is no falling back to type 0.
    const auto missingType = Line({{10, 80}, {60, 80}}, Tags({{"barrier", "hedge"}}));
    const auto indoor = Line({{10, 90}, {60, 90}}, Tags({{"barrier", "wall"}, {"indoor", "yes"}}));
    const auto named = Line({{10, 100}, {60, 100}}, Tags({{"name", "Old wall"}, {"barrier", "wall"}, {"layer", "-2"}}));
    // An empty value in a rule matches any value of its key, which is how the plain walls get type
    // 0. The barrier=fence way matches rules 0 and 1 and ends as type 1; the way with two tags
    // gets 0 from barrier, then 2 from natural, and ends as type 2.
    GenerateFeatures(SmallFeatureProfile(
        {{"barrier", "", 0}, {"natural", "tree_row", 2}, {"barrier", "fence", 1}, {"barrier", "hedge", 9}}));

    for (auto id : {bridge, area, untagged, missingType, indoor}) EXPECT_EQ(FeatureOf(id), nullptr) << id;
    struct Expect {
        uint64_t id;
        int type;
    } expected[] = {{wall, 0}, {bridgeNo, 0}, {twoTags, 2}, {twoRules, 1}, {named, 0}};
    for (const auto& e : expected) {
        MapFeature* f = FeatureOf(e.id);
        ASSERT_NE(f, nullptr) << e.id;
        EXPECT_EQ(f->type, e.type) << e.id;
        // A feature holds its source either as a way or as a relation; all of these come from
        // ways.
        EXPECT_TRUE(f->way.has_value());
        EXPECT_FALSE(f->relation.has_value());
    }
    // Without a name tag the object is called after its type and id, while featureName stays
    // empty.
    EXPECT_EQ(FeatureOf(wall)->gameObject()->name(), "(Wall) " + std::to_string(wall));
    EXPECT_EQ(FeatureOf(wall)->featureName, "");
    MapFeature* n = FeatureOf(named);
    EXPECT_EQ(n->gameObject()->name(), "(Wall) Old wall");
    EXPECT_EQ(n->featureName, "Old wall");
    EXPECT_EQ(n->layer, -2);
    // Whatever the layer, the band lies at the features' height.
    auto* mf = n->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(mf && mf->sharedMesh && !mf->sharedMesh->vertices.empty());
    for (const auto& v : mf->sharedMesh->vertices) EXPECT_FLOAT_EQ(v.y, 280.0f);
    EXPECT_EQ(n->gameObject()->layer(), LayerManager::Instance()->layerMapFeature);
}

TEST_F(FeatureTest, FixMeTagsSkipWaysOnlyWhileIncompleteDataIsIgnoredAndNeverRelations) {
    const auto way = Line({{10, 10}, {60, 10}}, Tags({{"barrier", "wall"}, {"fixme", "position"}}));
    const auto member = Line({{10, 30}, {60, 30}}, {});
    const auto relation = city.Relation({{member, "outer"}}, Tags({{"barrier", "wall"}, {"FIXME", "check"}}));
    const auto route = city.Relation({{member, ""}}, Tags({{"barrier", "wall"}}));
    // Changes the relation added last, so this line has to come straight after the route is
    // created. It has the same member and tag as a relation that would be accepted, which leaves
    // the type as the reason it is skipped.
    city.db->mapRelations.back().type = Metrofab::RELATION_TYPE::ROUTE;
    auto& g = GenerateFeatures(SmallFeatureProfile({{"barrier", "wall", 0}}));
    EXPECT_TRUE(g.data().ignoreIncompleteData);
    EXPECT_EQ(FeatureOf(way), nullptr);
    ASSERT_NE(FeatureOf(relation), nullptr);
    EXPECT_FALSE(FeatureOf(relation)->way.has_value());
    EXPECT_EQ(FeatureOf(route), nullptr);

    g.features().Clear();
    EXPECT_TRUE(g.features().GetMapFeatures(true).empty());
    // The flag is read while processing, so the layer is cleared and processed again by hand;
    // without the Clear, the relation's feature from the first run would still be there.
    g.data().ignoreIncompleteData = false;
    g.features().Process();
    EXPECT_NE(FeatureOf(way), nullptr);
    EXPECT_NE(FeatureOf(relation), nullptr);
    EXPECT_EQ(FeatureOf(route), nullptr);
}

TEST_F(FeatureTest, AClosedFenceIsARingBandNotAFilledSquare) {
    const auto fence = city.Square(100, 100, 20, Tags({{"barrier", "fence"}}));
    GenerateFeatures(SmallFeatureProfile({{"barrier", "fence", 1}}));
    MapFeature* f = FeatureOf(fence);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->GetComponents<Shape>().size(), 1u);
    // The open path whose last point repeats the first makes a closed Shape.
    Shape* s = f->GetComponents<Shape>()[0];
    EXPECT_TRUE(s->closed);
    // Outer ring about 21 x 21 with round corners, inner 19 x 19: 1 m along 80 m of outline.
    EXPECT_NEAR(BandArea(*f), 80.0, 0.5);
    // Two paths, the outline and the hole; a filled square would have one. The round corners take
    // about 0.21 from the outer 441, so the area comes to roughly 79.8.
    EXPECT_EQ(f->poly.size(), 2u);
    std::vector<Ring> rings = Metres(f->poly);
    // Even-odd test of the centre (110, 110) of the square from 100 to 120. In a ring band the
    // centre lies within both the outline and the hole, which counts 2 and so is outside; in a
    // filled square it would count 1.
    bool centreInside = false;
    for (const auto& polygon : GroupRings(rings)) {
        size_t inside = 0;
        for (const auto& ring : polygon) {
            bool in = false;
            // Only edges that pass from one side of y = 110 to the other reach the division, so
            // its divisor is never zero.
            for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
                if ((ring[j].y < 110) != (ring[i].y < 110) &&
                    110 < ring[j].x + (110 - ring[j].y) / (ring[i].y - ring[j].y) * (ring[i].x - ring[j].x))
                    in = !in;
            inside += in ? 1 : 0;
        }
        centreInside = centreInside || inside % 2 == 1;
    }
    EXPECT_FALSE(centreInside);
    // World and local bands agree: the object stands at the origin.
    f->CalculatePolyWorld();
    EXPECT_NEAR(PolygonArea(GroupRings(Metres(f->polyWorld))), BandArea(*f), 1e-6);
}

TEST_F(FeatureTest, ConstructingAgainReplacesTheLinesInsteadOfDoublingThem) {
    const auto wall = Line({{10, 10}, {60, 10}, {60, 40}}, Tags({{"barrier", "wall"}}));
    GenerateFeatures(SmallFeatureProfile({{"barrier", "wall", 0}}));
    MapFeature* f = FeatureOf(wall);
    ASSERT_NE(f, nullptr);
    // The shape count is compared as well as the area, because two copies of a line cover the same
    // ground and the area alone could hide the doubling.
    const size_t shapes = f->GetComponents<Shape>().size();
    const double area = BandArea(*f);
    ASSERT_EQ(shapes, 1u);
    f->Construct();
    f->Construct();
    EXPECT_EQ(f->GetComponents<Shape>().size(), shapes);
    EXPECT_NEAR(BandArea(*f), area, 1e-6);
    EXPECT_EQ(f->GetPositions().size(), 1u);
    EXPECT_EQ(f->GetComponents<engine::MeshFilter>().size(), 1u);
}

TEST_F(FeatureTest, LinesOutsideTheMapAreaOrOnRoadsKeepNoShapesAndNoMesh) {
    const auto outside = Line({{700, 10}, {800, 10}}, Tags({{"barrier", "wall"}}));
    const auto straddling = Line({{500, 10}, {700, 10}}, Tags({{"barrier", "wall"}}));
    // The road covers x from 0 to 400 at y = 300, so the wall from 100 to 200 on the same line
    // lies wholly within it and nothing is left after the cut.
    Line({{0, 300}, {400, 300}}, Tags({{"highway", "primary"}}));
    const auto onRoad = Line({{100, 300}, {200, 300}}, Tags({{"barrier", "wall"}}));
    // A missing node leaves a gap, silently.
    const auto gap = city.WayOfNodes({city.Node({10, 500}), 999999, city.Node({60, 500})}, Tags({{"barrier", "wall"}}));
    auto& g = GenerateFeatures(SmallFeatureProfile({{"barrier", "wall", 0}}, true));
    // One tile: with its 100 m margin the map area reaches -100 .. 612 on both axes.
    g.features().Clear();
    g.data().area = 1;
    g.features().Process();
    for (auto id : {outside, onRoad}) {
        MapFeature* f = FeatureOf(id);
        ASSERT_NE(f, nullptr) << id;  // made all the same
        EXPECT_TRUE(f->GetComponents<Shape>().empty()) << id;
        EXPECT_TRUE(f->poly.empty()) << id;
        EXPECT_EQ(f->GetComponent<engine::MeshFilter>(), nullptr) << id;
    }
    ASSERT_NE(FeatureOf(straddling), nullptr);
    // The line from 500 to 700 is cut at 612 first and widened by 0.5 m afterwards, which gives
    // 499.5 to 612.5. Cutting the finished band instead would end it flat at 612.
    const Extent e = ExtentOf(Metres(FeatureOf(straddling)->poly));
    EXPECT_NEAR(e.maxX, 612.5, 0.05);  // cut at the margin, then banded
    EXPECT_NEAR(e.minX, 499.5, 0.05);
    // The unknown node is dropped and its neighbours are joined, so the band is that of one 50 m
    // line with 2 ends and not of two pieces.
    ASSERT_NE(FeatureOf(gap), nullptr);
    ExpectOpenBand(*FeatureOf(gap), 50.0, 2);
}

TEST_F(FeatureTest, TypesThatAreNotCutCrossTheRoads) {
    Line({{0, 300}, {400, 300}}, Tags({{"highway", "primary"}}));
    const auto wall = Line({{100, 250}, {100, 350}}, Tags({{"barrier", "wall"}}));
    const auto hedge = Line({{200, 250}, {200, 350}}, Tags({{"barrier", "hedge"}}));
    const auto uncut = Line({{300, 250}, {300, 350}}, Tags({{"barrier", "fence"}}));
    GenerateFeatures(SmallFeatureProfile({{"barrier", "wall", 0}, {"barrier", "hedge", 2}, {"barrier", "fence", 1}}, true));
    EXPECT_EQ(FeatureOf(wall)->GetComponents<Shape>().size(), 2u);  // cut in two
    EXPECT_EQ(FeatureOf(hedge)->GetComponents<Shape>().size(), 1u);  // the type is not cut
    ExpectOpenBand(*FeatureOf(hedge), 100.0, 2);
    // The cut leaves 93 m in two pieces, and the cut ends are rounded like the outer ones, hence 4
    // ends: the area must lie between 93.79 and 94.57.
    ExpectOpenBand(*FeatureOf(wall), 100.0 - 7.0, 4);  // the street is 7 m wide
    // Without the layer's own setting nothing is cut.
    generator.reset();
    Reset();
    // The fence type still has its own clipWithRoads set, so this shows that the profile's setting
    // and the type's must both be on for a cut.
    GenerateFeatures(SmallFeatureProfile({{"barrier", "fence", 1}}, false));
    EXPECT_EQ(FeatureOf(uncut)->GetComponents<Shape>().size(), 1u);
}

TEST_F(FeatureTest, BandsMatchShapelysBufferOfTheLinesMinusTheRoads) {
    // The fixed seed gives the same lines on every run of one build, so a failure can be repeated.
    std::mt19937 rng(5);
    auto coord = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const char* kinds[] = {"primary", "residential", "footway", "steps"};
    for (int i = 0; i < 10; ++i)
        Line({{coord(50, 950), coord(50, 950)}, {coord(50, 950), coord(50, 950)}, {coord(50, 950), coord(50, 950)}},
             Tags({{"highway", kinds[i % 4]}}));
    // What the expected band is rebuilt from: the ways whose lines are buffered, and whether the
    // roads are to be taken away from the result.
    struct Source {
        uint64_t id;
        std::vector<uint64_t> ways;
        bool cut;
    };
    std::vector<Source> sources;
    for (int i = 0; i < 40; ++i) {
        std::vector<glm::dvec2> pts;
        const int n = 2 + i % 4;
        glm::dvec2 p(coord(-150, 1150), coord(-150, 1150));
        for (int k = 0; k < n; ++k) {
            pts.push_back(p);
            p += glm::dvec2(coord(-120, 120), coord(-120, 120));
        }
        const bool hedge = i % 5 == 0;
        // Closes six of the lines. At i = 10 the closed line is also a hedge, and at i = 24 it has
        // just two points, so it runs out and back over itself.
        const bool ring = i % 7 == 3;
        if (ring) pts.push_back(pts.front());
        const auto id = Line(pts, Tags({{"barrier", hedge ? "hedge" : "wall"}}));
        sources.push_back({id, {id}, !hedge});
    }
    // A relation: one line per member way, roles unread.
    const std::vector<glm::dvec2> m1 = {{120, 500}, {880, 520}}, m2 = {{500, 120}, {510, 880}};
    // The member ways carry no tags and make no features of their own. The two lines cross near
    // the middle of the map, so the relation's band is a cross in which the overlap must count
    // once.
    const auto w1 = Line(m1, {}), w2 = Line(m2, {});
    const auto r = city.Relation({{w1, "outer"}, {w2, "inner"}}, Tags({{"barrier", "wall"}}));
    sources.push_back({r, {w1, w2}, true});
    GenerateFeatures(SmallFeatureProfile({{"barrier", "wall", 0}, {"barrier", "hedge", 2}}, true));

    const Data& data = generator->data();
    // Rebuilds the map area from the generator's own data, margin included, so that the expected
    // bands end where the layer cuts its lines. One 512 m tile with its corner at 0 would give
    // -100 to 612.
    const glm::vec2 corner = data.GetTerrainPosition(data.tile.x, data.tile.y);
    const double size = static_cast<double>(data.GetTerrainSize() * data.area), margin = Data::CLIPPING_BUFFER_SIZE;
    json input = {{"area", {corner.x - margin, corner.y - margin, corner.x + size + margin, corner.y + size + margin}},
                  {"roads", json::array()},
                  {"features", json::array()},
                  {"width", MapFeatures::FEATURE_WIDTH}};
    // The road shapes come from the generator and are not rebuilt, so a difference found here lies
    // in the features and not in the roads. Roads without such a shape are passed over.
    for (MapRoad* road : roads().GetMapRoads(false, 0, true))
        if (road->polyRoadOnlyWorldFast)
            for (const auto& ring : Metres(*road->polyRoadOnlyWorldFast)) {
                json j = json::array();
                for (const auto& p : ring) j.push_back({p.x, p.y});
                input["roads"].push_back(j);
            }
    ASSERT_FALSE(input["roads"].empty());
    // Counts features with more shapes than source ways, which means a line was split. The later
    // check for more than 3 makes sure the random lines really exercise the cutting.
    size_t cutInPieces = 0;
    for (const auto& s : sources) {
        MapFeature* f = FeatureOf(s.id);
        ASSERT_NE(f, nullptr) << s.id;
        if (f->GetComponents<Shape>().size() > s.ways.size()) ++cutInPieces;
        // The source lines in map metres, as the nodes' own coordinates give them.
        json lines = json::array();
        for (uint64_t w : s.ways) {
            json j = json::array();
            for (uint64_t node : city.db->GetWay(w)->nodes) {
                const MapCoord c = city.db->GetNode(node)->location.GetMapCoord(data.GetOrigin());
                j.push_back({c.x, c.y});
            }
            lines.push_back(j);
        }
        // poly is in the object's local coordinates; it can be set against lines in map metres
        // because the objects stand at the origin.
        json rings = json::array();
        for (const auto& ring : Metres(f->poly)) {
            json j = json::array();
            for (const auto& p : ring) j.push_back({p.x, p.y});
            rings.push_back(j);
        }
        // Features are added in the order of sources, and worst_feature in the result is an index
        // into this same list.
        input["features"].push_back({{"lines", lines}, {"rings", rings}, {"cut", s.cut}});
    }
    EXPECT_GT(cutInPieces, 3u);
    const fs::path file = fs::temp_directory_path() / ("ombrel-feature-check-" + std::to_string(getpid()) + ".json");
    std::ofstream(file) << input.dump();
    const std::string cmd = std::string("/usr/bin/python3 '") + OMBREL_SOURCE_DIR +
                            "/tests/citylayers/feature_check.py' '" + file.string() + "'";
    std::string output;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
    // Zero means a normal exit with status 0. On failure the assert returns before the removal
    // below, so the input file stays available for running the script by hand.
    ASSERT_EQ(pclose(p), 0) << output;
    fs::remove(file);
    const json result = json::parse(output);
    // A lower bound on the expected area, so that the comparison cannot pass on next to nothing.
    EXPECT_GT(result["expected_area"].get<double>(), 2000.0) << output;
    EXPECT_EQ(result["empty_mismatch"], 0) << output;
    // The band's round ends and joins follow the 0.1 m arc tolerance with Clipper's step count
    // rounded to whole steps (up to 1.5 steps of 74 degrees on a 0.5 m radius: 0.215 m);
    // shapely's arcs are finer.
    EXPECT_LT(result["hausdorff"].get<double>(), 0.22) << output << input["features"][result["worst_feature"].get<int>()];
    EXPECT_LT(result["relative_area"].get<double>(), 0.02) << output;
}

TEST_F(FeatureTest, HandMadeFeaturesAndTheTypeQueries) {
    // No rules and no lines, so the layer starts without features and the count of 2 further down
    // is made up of the hand-made ones alone.
    auto& g = GenerateFeatures(SmallFeatureProfile({}));
    MapFeatures& layer = g.features();
    // A null entry must be tolerated: it keeps its place in the list of names as an empty string.
    layer.features.push_back(nullptr);
    EXPECT_EQ(layer.GetFeatureNames(), (std::vector<std::string>{"Wall", "Fence", "Hedge", ""}));
    EXPECT_EQ(layer.GetFeature(1)->name, "Fence");
    EXPECT_EQ(layer.GetFeature(7), nullptr);
    // Bit i of the mask selects type i: 0b101 has bits 0 and 2 set, which picks Wall and Hedge and
    // leaves out Fence.
    const auto list = layer.GetFeatureList(0b101);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name, "Wall");
    EXPECT_EQ(list[1]->name, "Hedge");

    // Create stores the points as an open shape and stops there; the band and its area exist only
    // once BuildMap has run.
    engine::GameObject* go = layer.Create(1, std::vector<glm::vec3>{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "(Fence)");
    auto* f = go->GetComponent<MapFeature>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, 1);
    ASSERT_EQ(go->GetComponents<Shape>().size(), 1u);
    EXPECT_FALSE(go->GetComponents<Shape>()[0]->closed);
    EXPECT_EQ(go->GetComponent<engine::MeshFilter>(), nullptr);  // not constructed
    f->BuildMap();
    ExpectOpenBand(*f, 20.0, 2);
    // No type has the id 42, yet the object is still made, under a general name, and counts in the
    // list below.
    EXPECT_EQ(layer.Create(42, glm::vec3(5, 0, 5))->name(), "(Feature)");
    EXPECT_EQ(layer.GetMapFeatures(true).size(), 2u);
    // The map root's clear removes them.
    g.map().Clear();
    EXPECT_TRUE(layer.GetMapFeatures(true).empty());
}

}  // namespace
}  // namespace citytest

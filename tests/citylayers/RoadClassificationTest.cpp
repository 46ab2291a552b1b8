/*
 * Runs OSM ways and nodes through the road layer and checks the roads that come out: type, lanes,
 * speed, end caps, node sizes, list queries and point casts. Most tests first add input to `city`,
 * then call GenerateRoads, then Process or ProcessNodes, and look the result up with BySource by
 * the id the input was given. Settings on roads() or generator->data() are changed between
 * GenerateRoads and Process, because processing is where they take effect. Table tests rebuild the
 * fixture for each row, so ids and pointers from one row must not be used in the next.
 */
#include "RoadFixture.h"

#include "citymodel/Data.h"

#include "platform/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/Random.h"

#include <random>

namespace citytest {
namespace {

using RoadClassification = RoadTest;

// The tag order decides the type: footway followed by steps gives Steps, and the reverse order
// gives Path. Exclusions are checked here too, where a way yields no road at all.
TEST_F(RoadClassification, WaysPickTheirTypeByTheLastMatch) {
    struct Case {
        const char* what;
        std::vector<OSM_Tag> tags;
        bool ignorePassages;
        const char* expectType;  // nullptr: no road
    };
    // A building passage drops the way when its tag comes after the matching one: service then
    // passage gives nothing, passage then service still gives Street. An area=yes or a fix-me tag
    // discards a way that has otherwise matched, while area=no changes nothing. An empty highway
    // value is compared as it stands and does not act as a wildcard.
    const std::vector<Case> cases = {
        {"footway then steps", Tags({{"highway", "footway"}, {"highway", "steps"}}), true, "Steps"},
        {"steps then footway", Tags({{"highway", "steps"}, {"highway", "footway"}}), true, "Path"},
        {"passage after the match", Tags({{"highway", "service"}, {"tunnel", "building_passage"}}), true, nullptr},
        {"passage, not ignored", Tags({{"highway", "service"}, {"tunnel", "building_passage"}}), false, "Street"},
        {"passage before the match", Tags({{"tunnel", "building_passage"}, {"highway", "service"}}), true, "Street"},
        {"node type only", Tags({{"highway", "turning_circle"}}), true, nullptr},
        {"no rule", Tags({{"highway", "motorway"}}), true, nullptr},
        {"fix-me tag", Tags({{"highway", "primary"}, {"FIXME", "check"}}), true, nullptr},
        {"indoor", Tags({{"highway", "footway"}, {"indoor", "corridor"}}), true, nullptr},
        {"area", Tags({{"highway", "pedestrian"}, {"highway", "primary"}, {"area", "yes"}}), true, nullptr},
        {"area no", Tags({{"highway", "primary"}, {"area", "no"}}), true, "Street"},
        {"empty value is exact", Tags({{"highway", ""}}), true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already called SetUp for the first row and will call TearDown after
        // the last, so calling them in this order keeps the pairs balanced.
        TearDown();
        SetUp();
        const uint64_t id = Line({{10, 10}, {60, 10}}, c.tags);
        auto& g = GenerateRoads();
        // Must be set before Process: the two rows with identical service and passage tags differ
        // in this flag alone, and one gives no road while the other gives a Street.
        roads().ignoreBuildingPassages = c.ignorePassages;
        roads().Process();
        MapRoad* r = BySource(id);
        if (!c.expectType) {
            EXPECT_EQ(r, nullptr);
            continue;
        }
        // ASSERT leaves the whole test, not just this row, so r is never dereferenced when null;
        // the EXPECT checks let the remaining rows run.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(roads().GetRoad(r->type)->name, c.expectType);
        (void)g;
    }
}

// Both rules match highway=primary. The stock rule leads to Street, the appended one to type index
// 2, so the name Track shows that the rule further down the list decided.
TEST_F(RoadClassification, TheLaterOfTwoEqualRulesWins) {
    const uint64_t id = Line({{10, 10}, {60, 10}}, Tags({{"highway", "primary"}}));
    auto profile = SmallRoadProfile();
    ObjectTag later;
    later.tag = OSM_Tag("highway", "primary");
    later.index = 2;
    profile.roadTags.push_back(later);
    // The profile is moved into the generator, so any further change to it has to come before this
    // call.
    GenerateRoads(std::move(profile));
    roads().Process();
    ASSERT_NE(BySource(id), nullptr);
    EXPECT_EQ(roads().GetRoad(BySource(id)->type)->name, "Track");
}

// Each row adds its tags to a primary street and checks the values that result. Anything
// unreadable or out of range falls back to the type's value or to a bound instead of failing the
// road.
TEST_F(RoadClassification, AttributesFromTags) {
    struct Case {
        const char* what;
        std::vector<OSM_Tag> tags;
        int lanes, speed, layer;
        bool oneWay;
    };
    // Street: 2 lanes, 30 km/h.
    const std::vector<Case> cases = {
        {"lanes 3", Tags({{"lanes", "3"}}), 3, 30, 0, false},
        {"lanes with blanks and sign", Tags({{"lanes", " +4 "}}), 4, 30, 0, false},
        {"lanes 2;3", Tags({{"lanes", "2;3"}}), 2, 30, 0, false},
        {"lanes two", Tags({{"lanes", "two"}}), 2, 30, 0, false},
        {"lanes -1 keeps the type's", Tags({{"lanes", "-1"}}), 2, 30, 0, false},
        {"lanes 0 keeps the type's", Tags({{"lanes", "0"}}), 2, 30, 0, false},
        {"lanes huge are bounded", Tags({{"lanes", "400"}}), 16, 30, 0, false},
        {"lanes past any integer", Tags({{"lanes", "99999999999999999999999"}}), 16, 30, 0, false},
        {"later lanes win", Tags({{"lanes", "3"}, {"lanes", "1"}}), 1, 30, 0, false},
        {"maxspeed 50 mph", Tags({{"maxspeed", "50 mph"}}), 2, 50, 0, false},
        {"maxspeed none takes the type's", Tags({{"maxspeed", "none"}}), 2, 30, 0, false},
        {"oneway yes", Tags({{"oneway", "yes"}}), 2, 30, 0, true},
        {"oneway -1 leaves it", Tags({{"oneway", "yes"}, {"oneway", "-1"}}), 2, 30, 0, true},
        {"oneway no clears it", Tags({{"oneway", "yes"}, {"oneway", "no"}}), 2, 30, 0, false},
        {"layer -1", Tags({{"layer", "-1"}}), 2, 30, -1, false},
        {"layer 1;2", Tags({{"layer", "1;2"}}), 2, 30, 1, false},
        {"layer x", Tags({{"layer", "x"}}), 2, 30, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        auto tags = c.tags;
        // The highway tag goes in front so that the way matches a rule; without it no road would
        // be made. The row's own tags keep their order behind it, which matters where a later
        // value wins.
        tags.insert(tags.begin(), OSM_Tag("highway", "primary"));
        const uint64_t id = Line({{10, 10}, {60, 10}}, tags);
        GenerateRoads();
        roads().Process();
        MapRoad* r = BySource(id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->lanes, c.lanes);
        EXPECT_EQ(r->speedLimit, c.speed);
        EXPECT_EQ(r->layer, c.layer);
        EXPECT_EQ(r->oneWay, c.oneWay);
        // Priority is 3.5 times the final lane count, after bounding: the row with 400 lanes is
        // held to 16 and gives 56, and one lane gives 3.5.
        EXPECT_FLOAT_EQ(r->markingPriority, 3.5f * static_cast<float>(c.lanes));
    }
}

// The way carries layer 2, which would normally end up in the road; with the setting on, it is
// placed on layer 0.
TEST_F(RoadClassification, LayersAreIgnoredWhenTheSettingsSaySo) {
    const uint64_t id = Line({{10, 10}, {60, 10}}, Tags({{"highway", "primary"}, {"layer", "2"}}));
    GenerateRoads();
    generator->data().ignoreRoadLayers = true;
    roads().Process();
    EXPECT_EQ(BySource(id)->layer, 0);
}

// The object name is the type in brackets followed by the street name, or by the way's id when
// there is no name. A missing type is shown as Road.
TEST_F(RoadClassification, CreationNamesAndFillsTheRoad) {
    const uint64_t named = Line({{10, 10}, {60, 10}}, Tags({{"highway", "primary"}, {"name", "High Street"}}));
    GenerateRoads();
    roads().Process();
    MapRoad* r = BySource(named);
    EXPECT_EQ(r->gameObject()->name(), "(Street) High Street");
    EXPECT_EQ(r->gameObject()->layer(), generator->data().GetComponent<LayerManager>()->layerMapRoad);
    EXPECT_EQ(r->streetName.value_or(""), "High Street");
    EXPECT_EQ(r->markingComparison, PRIORITY_COMPARISON::GreaterThan);

    // This way is never put in the city data: Create is called directly, so the name can come from
    // nothing but the arguments and id 99.
    OSM_Way w;
    w.unique_id = 99;
    Road primary(7, false);
    primary.name = "Primary";
    EXPECT_EQ(roads().Create(&primary, w, "", 0, 2, 0, false)->gameObject()->name(), "(Primary) 99");
    // Five lanes at 3.5 m would make 17.5 m, but with no type the width stays at 2 x 3.5 = 7 m.
    MapRoad* untyped = roads().Create(nullptr, w, "", 0, 5, 0, false);
    EXPECT_EQ(untyped->gameObject()->name(), "(Road) 99");
    EXPECT_FLOAT_EQ(untyped->laneWidth, 3.5f);
    // Without a type a road is two lanes wide whatever its count.
    EXPECT_FLOAT_EQ(untyped->GetRoadWidth(), 7.0f);
}

// Roads made by Create without any OSM source: a street from a single point, a street from a list
// of points, and a node road from a position.
TEST_F(RoadClassification, HandMadeRoads) {
    GenerateRoads();
    auto* street = roads().Create(0, glm::vec3(5, 0, 5));
    ASSERT_NE(street, nullptr);
    auto* r = street->GetComponent<MapRoad>();
    EXPECT_EQ(street->name(), "(Street)");
    EXPECT_EQ(r->lanes, 2);
    EXPECT_FLOAT_EQ(r->markingPriority, 7.0f);
    ASSERT_NE(r->GetShape(), nullptr);
    // A street started from one point already has a shape, holding just that point.
    EXPECT_EQ(r->GetShape()->GetPositionsCount(0, false), 1);

    // Constructed from its own points: an open line, smoothed when asked, with its map mesh.
    const std::vector<glm::vec3> pts{{100, 0, 100}, {200, 0, 100}, {200, 0, 200}, {100, 0, 200}};
    auto* bent = roads().Create(roads().GetRoad(0), pts)->GetComponent<MapRoad>();
    // Has to be set before Construct, which builds the smoothed positions from it. Four points
    // with factor 3 give 3 x 4 + 1 = 13 positions: the factor multiplies the number of points, not
    // the three spans between them, which would give 10.
    bent->splineFactor = 3;
    bent->Construct(false);
    EXPECT_FALSE(bent->IsClosed());
    EXPECT_EQ(bent->GetShape()->GetPositionsCount(0, false), 3 * 4 + 1);
    EXPECT_NE(bent->GetComponent<engine::MeshFilter>(), nullptr);
    const glm::vec3 c = bent->GetCentre(false);
    // The points run from 100 to 200 on both axes, so the middle is 150, 150; smoothing may shift
    // the centre, hence the tolerances.
    EXPECT_NEAR(c.x, 150.0f, 5.0f);
    EXPECT_NEAR(c.z, 150.0f, 30.0f);
    EXPECT_EQ(bent->GetCentre(false), c);  // cached

    // Type 4 is a node type: it takes its 10 m diameter from the type, is placed through its
    // transform and has no shape, unlike the street above. Its marking priority is 100, not a
    // multiple of lanes.
    auto* turning = roads().Create(4, glm::vec3(20, 0, 30));
    auto* t = turning->GetComponent<MapRoad>();
    EXPECT_FLOAT_EQ(t->diameter, 10.0f);
    EXPECT_FLOAT_EQ(t->markingPriority, 100.0f);
    EXPECT_EQ(turning->transform()->position(), glm::vec3(20, 0, 30));
    EXPECT_EQ(t->GetShape(), nullptr);
}

// Node roads take their size from the type unless a tag gives a usable one. A refused value still
// makes the road, with the type's diameter or without a hole, and logs a warning naming the node.
TEST_F(RoadClassification, NodeRoadsAndTheirSizes) {
    struct Case {
        const char* what;
        std::vector<OSM_Tag> extra;
        bool made;
        float diameter, hole;
        const char* warning;  // part of a logged warning, or nullptr for none
    };
    // Zero and negative diameters differ: 0 is accepted and means no road, while -4 is refused and
    // the type's 10 m is used. Text such as "big" is passed over without an expected warning, but
    // "nan" does parse as a number and is refused. A hole must be narrower than the ring: 6 fits
    // in 10, 10 does not.
    const std::vector<Case> cases = {
        {"type's size", {}, true, 10.0f, 0.0f, nullptr},
        {"diameter 12.5", Tags({{"diameter", "12.5"}}), true, 12.5f, 0.0f, nullptr},
        {"diameter big", Tags({{"diameter", "big"}}), true, 10.0f, 0.0f, nullptr},
        {"diameter nan", Tags({{"diameter", "nan"}}), true, 10.0f, 0.0f, "diameter 'nan' refused"},
        {"diameter negative", Tags({{"diameter", "-4"}}), true, 10.0f, 0.0f, "diameter '-4' refused"},
        {"diameter absurd", Tags({{"diameter", "1e30"}}), true, 10.0f, 0.0f, "diameter '1e30' refused"},
        {"hole", Tags({{"inner_diameter", "6"}}), true, 10.0f, 6.0f, nullptr},
        {"hole as wide as the ring", Tags({{"inner_diameter", "10"}}), true, 10.0f, 0.0f, "inner diameter 10 refused"},
        {"diameter 0 makes nothing", Tags({{"diameter", "0"}}), false, 0, 0, nullptr},
        {"fix-me", Tags({{"fixme", "yes"}}), false, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        auto tags = Tags({{"highway", "turning_circle"}});
        tags.insert(tags.end(), c.extra.begin(), c.extra.end());
        const uint64_t id = TaggedNode({200, 300}, tags);
        const uint64_t wayTyped = TaggedNode({210, 300}, Tags({{"highway", "primary"}}));
        GenerateRoads();
        roads().ProcessNodes();
        EXPECT_EQ(BySource(wayTyped), nullptr);  // a way type on a node makes nothing
        MapRoad* r = BySource(id);
        const std::string element = "node #" + std::to_string(id);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(element));
            EXPECT_TRUE(log.Contains(c.warning));
        }
        if (!c.made) {
            EXPECT_EQ(r, nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->gameObject()->name(), "(Turning)");
        EXPECT_FLOAT_EQ(r->diameter, c.diameter);
        EXPECT_FLOAT_EQ(r->hole, c.hole);
        // The node's map coordinates (200, 300) become x and z; y is the height.
        EXPECT_NEAR(r->transform()->position().x, 200.0f, 0.01f);
        EXPECT_NEAR(r->transform()->position().z, 300.0f, 0.01f);
        EXPECT_EQ(r->startEdge, RoadEdge::Rounded);
    }
}

// An end counts as connected when its node is shared with another curbed road, at any position
// along that road. Connected ends are Rounded, free ones get the dead end style, Squared here.
TEST_F(RoadClassification, DeadEnds) {
    // A main street, a side street ending in its middle, a street ending nowhere, a closed
    // ring, a river touching nothing, and a path (not curbed) the dangling street ends on.
    const uint64_t a = city.Node({100, 100}), mid = city.Node({200, 100}), b = city.Node({300, 100});
    // Ways join by using the same node id. The side street ends on mid, so its end is connected,
    // but main's own ends a and b are shared with nothing and stay Squared.
    const uint64_t main = city.WayOfNodes({a, mid, b}, Tags({{"highway", "primary"}}));
    const uint64_t side = city.WayOfNodes({city.Node({200, 200}), mid}, Tags({{"highway", "residential"}}));
    const uint64_t pathEnd = city.Node({500, 500});
    const uint64_t lonely = city.WayOfNodes({city.Node({400, 500}), pathEnd}, Tags({{"highway", "service"}}));
    city.WayOfNodes({pathEnd, city.Node({600, 500})}, Tags({{"highway", "footway"}}));
    const uint64_t ring = city.Way({{700, 700}, {800, 700}, {800, 800}}, Tags({{"highway", "residential"}}), true);
    const uint64_t river = Line({{100, 900}, {400, 900}}, Tags({{"waterway", "river"}}));
    GenerateRoads();
    roads().Process();

    struct Case {
        uint64_t way;
        RoadEdge start, end;
    };
    const std::vector<Case> cases = {
        {main, RoadEdge::Squared, RoadEdge::Squared},  {side, RoadEdge::Squared, RoadEdge::Rounded},
        {lonely, RoadEdge::Squared, RoadEdge::Squared}, {ring, RoadEdge::Rounded, RoadEdge::Rounded},
        {river, RoadEdge::Rounded, RoadEdge::Rounded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        MapRoad* r = BySource(c.way);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->startEdge, c.start);
        EXPECT_EQ(r->endEdge, c.end);
        bool s = false, e = false;
        roads().IsStartOrEndConnected(r, s, e);
        // The river is left out because its ends are Rounded without touching anything, so its
        // edge style says nothing about a connection.
        if (c.way != river) {
            EXPECT_EQ(s, c.start == RoadEdge::Rounded);
            EXPECT_EQ(e, c.end == RoadEdge::Rounded);
        }
    }
}

// The same free-standing street would get Squared ends under the default; the setting must be in
// place before Process assigns the edges.
TEST_F(RoadClassification, RoundedDeadEndsKeepEveryEndRounded) {
    const uint64_t id = Line({{10, 10}, {60, 10}}, Tags({{"highway", "primary"}}));
    GenerateRoads();
    roads().deadEnds = RoadEdge::Rounded;
    roads().Process();
    EXPECT_EQ(BySource(id)->startEdge, RoadEdge::Rounded);
    EXPECT_EQ(BySource(id)->endEdge, RoadEdge::Rounded);
}

// Water counts as a connecting road, unlike the footway in the test above: the shared end is
// Rounded, the free start stays Squared.
TEST_F(RoadClassification, AWaterRoadTouchingAnEndConnectsIt) {
    const uint64_t end = city.Node({300, 100});
    const uint64_t street = city.WayOfNodes({city.Node({100, 100}), end}, Tags({{"highway", "primary"}}));
    city.WayOfNodes({end, city.Node({300, 400})}, Tags({{"waterway", "river"}}));
    GenerateRoads();
    roads().Process();
    EXPECT_EQ(BySource(street)->startEdge, RoadEdge::Squared);
    EXPECT_EQ(BySource(street)->endEdge, RoadEdge::Rounded);
}

// The node index gives the pairwise scan's answers on a random network with shared nodes,
// repeated nodes, closed ways, layers and roads that are not curbed.
TEST_F(RoadClassification, IndexedEndConnectionsMatchThePairwiseScan) {
    // The fixed seed gives the same network on every run, so a mismatch can be reproduced.
    std::mt19937 rng(11);
    std::vector<uint64_t> pool;
    for (int i = 0; i < 60; ++i) pool.push_back(city.Node({rng() % 900 + 50.0, rng() % 900 + 50.0}));
    const char* kinds[] = {"primary", "footway", "track", "residential"};
    for (int w = 0; w < 150; ++w) {
        std::vector<uint64_t> nodes;
        const int n = 2 + static_cast<int>(rng() % 4);
        for (int k = 0; k < n; ++k) nodes.push_back(pool[rng() % pool.size()]);
        // Repeating the first node id closes the way, for about one in seven.
        if (rng() % 7 == 0) nodes.push_back(nodes.front());
        auto tags = Tags({{"highway", kinds[rng() % 4]}});
        if (rng() % 5 == 0) tags.emplace_back("layer", "1");
        // Replaces the whole list, so a river loses any layer tag added just before.
        if (rng() % 9 == 0) tags = Tags({{"waterway", "river"}});
        city.WayOfNodes(nodes, tags);
    }
    GenerateRoads();
    roads().deadEnds = RoadEdge::Rounded;
    roads().Process();
    // Built from the curbed roads of every layer (-1 means no layer filter), since footways must
    // not connect an end.
    const MapRoads::NodeIndex index(roads().GetMapRoads(true, -1, true));
    size_t connected = 0;
    for (MapRoad* r : All()) {
        // The two pairs start with opposite values on purpose: if either call left a flag
        // unwritten, a stale value could not pass unnoticed as agreement between both.
        bool s1 = false, e1 = false, s2 = true, e2 = true;
        const bool any1 = roads().IsStartOrEndConnected(r, s1, e1);
        const bool any2 = index.IsStartOrEndConnected(r, s2, e2);
        EXPECT_EQ(s1, s2) << r->gameObject()->name();
        EXPECT_EQ(e1, e2) << r->gameObject()->name();
        EXPECT_EQ(any1, any2);
        connected += any1;
    }
    // Guards against an empty agreement, where both methods match merely because no road is
    // connected.
    EXPECT_GT(connected, 20u);
}

TEST_F(RoadClassification, ListQueries) {
    const uint64_t street = Line({{10, 10}, {60, 10}}, Tags({{"highway", "primary"}, {"layer", "1"}}));
    const uint64_t path = Line({{10, 50}, {60, 50}}, Tags({{"highway", "footway"}}));
    const uint64_t river = Line({{10, 90}, {60, 90}}, Tags({{"waterway", "river"}}));
    GenerateRoads();
    roads().Process();
    // Keeps the order of the list, so the comparisons below check the order of the roads as well
    // as which ones are returned.
    auto ids = [](const std::vector<MapRoad*>& list) {
        std::vector<uint64_t> out;
        for (auto* r : list) out.push_back(r->SourceId());
        return out;
    };
    // The first argument keeps curbed roads alone, the second picks a layer or, with -1, all of
    // them. The path drops out here as not curbed; with layer 0 the street on layer 1 drops out
    // too.
    EXPECT_EQ(ids(roads().GetMapRoads(true, -1, true)), (std::vector<uint64_t>{street, river}));
    EXPECT_EQ(ids(roads().GetMapRoads(true, 0, true)), (std::vector<uint64_t>{river}));
    EXPECT_EQ(ids(roads().GetMapRoads(false, 0, true)), (std::vector<uint64_t>{path, river}));
    EXPECT_EQ(ids(roads().GetMapWaterways(true)), (std::vector<uint64_t>{river}));
    EXPECT_EQ(ids(roads().GetMapRoads(roads().GetRoad(0), false, true)), (std::vector<uint64_t>{street}));
    EXPECT_TRUE(ids(roads().GetMapRoads(roads().GetRoad(0), true, true)).empty());
    EXPECT_TRUE(roads().IsWater(BySource(river)));
    EXPECT_FALSE(roads().IsWater(BySource(path)));
    EXPECT_FALSE(roads().IsWater(nullptr));

    for (auto* r : All()) r->CalculatePolyWorldFast();
    // The rectangle covers x 0 to 100 and z 40 to 60, its y standing for the map's z. The path at
    // z 50 lies inside; the street at z 10 and the river at z 90 do not.
    const auto near = roads().GetMapRoads(Rect{0, 40, 100, 20}, false, false, true);
    EXPECT_EQ(ids(near), (std::vector<uint64_t>{path}));

    EXPECT_EQ(roads().GetRoadNames()[3], "River");
    // The argument is a bit mask of type indices: bits 1 and 3 give two types in index order, so
    // River, type 3, comes second.
    const auto list = roads().GetRoadList((1 << 1) | (1 << 3));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->name, "River");
    EXPECT_EQ(roads().GetRoad(42), nullptr);

    // Comes last, because the roads found above must not be used after it.
    roads().Clear();
    EXPECT_TRUE(All().empty());
}

// Two parallel streets, one on the ground at z 100 and one on layer 1 at z 300, are probed at
// their middle, x 150. The surface layer's cast must miss the raised one.
TEST_F(RoadClassification, RoadCastsOfTheSurfaceLayerSeeOnlyGroundRoads) {
    Line({{100, 100}, {200, 100}}, Tags({{"highway", "primary"}}));
    Line({{100, 300}, {200, 300}}, Tags({{"highway", "primary"}, {"layer", "1"}}));
    GenerateRoads();
    roads().Process();
    EXPECT_NE(generator->surfaces().GetRoadAtWorldPosition(150, 100, 0), nullptr);
    EXPECT_EQ(generator->surfaces().GetRoadAtWorldPosition(150, 300, 0), nullptr);
    EXPECT_TRUE(generator->surfaces().IsRoadAtWorldPosition(150, 100, 0));
    EXPECT_FALSE(generator->surfaces().IsRoadAtWorldPosition(150, 300, 0));
    // The road layer's own cast sees every layer.
    EXPECT_NE(roads().GetMapRoadAtWorldPosition(150, 300, 0.5f), nullptr);
    // Nothing runs along z 500, so a cast that sees every layer still returns null there.
    EXPECT_EQ(roads().GetMapRoadAtWorldPosition(150, 500, 0.5f), nullptr);
}

}  // namespace
}  // namespace citytest

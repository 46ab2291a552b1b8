/*
 * Checks the shapes, heights and lookups that the road layer derives from small maps laid out in
 * metres. Most tests first add ways and nodes to the city, then call GenerateRoads and Process,
 * and pick roads by their OSM id. GenerateRoads has to come before any use of roads(), which
 * reaches into the generator it creates. Many outlines are computed on request, so a CalculatePoly
 * call precedes reading them. They are Clipper paths in millionths of a metre, turned back into
 * metres and compared with areas and extents worked out by hand.
 */
#include "RoadFixture.h"

#include "citylayers/Highway.h"
#include "citylayers/ShowNearestRoad.h"

#include "citymodel/Data.h"
#include "citymodel/UtilityGeometry.h"
#include "citymodel/landscape/RestrictTransform.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Gizmos.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>

namespace citytest {
namespace {

using RoadGeometry = RoadTest;
using Metrofab::AnimationCurve;
using Metrofab::RestrictTransform;
constexpr double kPi = 3.14159265358979;

// Area of a round cap of radius d that is left within o of the end point.
double CutCap(double d, double o) { return o * std::sqrt(d * d - o * o) + d * d * std::asin(o / d); }

// Largest distance of the outline's points from the centre line y = 100 (a street along x).
double HalfWidth(const std::vector<Ring>& rings) {
    // Both sides of the street count, so an outline shifted sideways shows up as too wide. No
    // rings at all would give 0, which is why the caller first asserts that there is one.
    double w = 0;
    for (const auto& r : rings)
        for (const auto& p : r) w = std::max(w, std::fabs(p.y - 100.0));
    return w;
}

TEST_F(RoadGeometry, WidthsOfTheOutlineFamilies) {
    // A two-lane street of 3.5 m lanes is 7 m wide; a squared street keeps the same widths.
    const uint64_t id = Line({{100, 100}, {300, 100}}, Tags({{"highway", "primary"}}));
    GenerateRoads();
    roads().Process();
    MapRoad* r = BySource(id);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->GetRoadWidth(), 7.0f);
    // The outlines read below through * are optional values, so they must be computed before the
    // table takes their addresses.
    r->CalculatePolyWorld();
    r->CalculatePolyWorldFast();
    r->CalculatePolyRoadOnlyWorld();
    r->CalculatePolyRoadOnlyWorldFast();
    struct Case {
        const char* what;
        const ClipperLib::Paths* paths;
        double half, beyond;  // half width, and how far the outline reaches past the end points
    };
    // The carriageway is 7 m wide, half of it 3.5. The middle outline adds 1 m on each side and
    // the world outline 2 m, and each reaches past a dead end by the same amount it adds. The
    // table points into the road, so nothing may recompute the outlines while it is in use.
    const std::vector<Case> cases = {
        {"sidewalk middle", &*r->polySidewalkMiddle, 4.5, 1.0},
        {"world", &r->polyWorld, 5.5, 2.0},
        {"world fast", &*r->polyWorldFast, 5.5, 2.0},
        {"road only", &*r->polyRoadOnlyWorld, 3.5, 0.0},
        {"road only fast", &*r->polyRoadOnlyWorldFast, 3.5, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rings = Metres(*c.paths);
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_NEAR(HalfWidth(rings), c.half, 0.01);
        const Extent e = ExtentOf(rings);
        // Both ends dead: squared at the dead-end offset, with straight edges.
        EXPECT_NEAR(e.minX, 100.0 - c.beyond, 0.01);
        EXPECT_NEAR(e.maxX, 300.0 + c.beyond, 0.01);
        // The round caps are cut at the dead-end offset: what is left of each lies within it.
        // The fast outlines follow their arcs within 0.1 m only.
        const bool fast = std::string(c.what).find("fast") != std::string::npos;
        // For the world outline this is 2 x 5.5 x 200 = 2200 plus two cut caps of about 21.5,
        // together about 2243 square metres. With an offset of 0 the caps vanish and the
        // carriageway is a plain 1400. The tolerance follows from the word "fast" in the label, so
        // keep it there when renaming a case.
        EXPECT_NEAR(PolygonArea(GroupRings(rings)), 2 * c.half * 200 + 2 * CutCap(c.half, c.beyond), fast ? 1.5 : 0.3);
    }
}

TEST_F(RoadGeometry, RoundedEndsAreHalfCircles) {
    const uint64_t id = Line({{100, 100}, {300, 100}}, Tags({{"highway", "primary"}}));
    GenerateRoads();
    // Set between the two calls because GenerateRoads makes a new generator, which would drop an
    // earlier setting, and Process comes next.
    roads().deadEnds = RoadEdge::Rounded;
    roads().Process();
    MapRoad* r = BySource(id);
    r->CalculatePolyWorld();
    const auto rings = Metres(r->polyWorld);
    const Extent e = ExtentOf(rings);
    // A full round cap reaches half the width past the end point: 100 - 5.5 = 94.5.
    EXPECT_NEAR(e.minX, 94.5, 0.01);
    EXPECT_NEAR(e.maxX, 305.5, 0.01);
    // The two half circles make one circle of radius 5.5, about 95 square metres on top of 2200.
    EXPECT_NEAR(PolygonArea(GroupRings(rings)), 11.0 * 200 + kPi * 5.5 * 5.5, 0.5);
}

// Creates roads directly from a bare way, with no Process call, so only the width rule is at work.
TEST_F(RoadGeometry, RoadWidthRules) {
    GenerateRoads();
    OSM_Way w;
    w.unique_id = 5;
    struct Case {
        const char* what;
        int type, lanes;
        float laneWidth, width;
    };
    // A lane width above 0 uses the road's own lanes, 3 x 3 = 9. A width of 0 switches to the type
    // entirely, 2 x 3.5 = 7, and the road's five lanes are ignored. Type 42 is outside the six of
    // the profile; then two lanes are assumed whatever the count says, 2 x 2 = 4.
    const std::vector<Case> cases = {
        {"own lanes", 0, 3, 3.0f, 9.0f},
        {"own lane width 0 takes the type's", 0, 5, 0.0f, 7.0f},
        {"no type: two lanes", 42, 5, 3.5f, 7.0f},
        {"no type, narrow lanes", 42, 1, 2.0f, 4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MapRoad* r = roads().Create(roads().GetRoad(c.type), w, "", 0, c.lanes, 0, false);
        // Written after Create so that GetRoadWidth works with the values of the case, including
        // the type index that has no entry.
        r->type = c.type;
        r->laneWidth = c.laneWidth;
        EXPECT_FLOAT_EQ(r->GetRoadWidth(), c.width);
    }
}

TEST_F(RoadGeometry, AClosedRingHasAnOuterAndAnInnerPath) {
    const uint64_t id = city.Way({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, Tags({{"highway", "primary"}}));
    GenerateRoads();
    roads().Process();
    MapRoad* r = BySource(id);
    // The four points are passed without a repeated first one; unlike Line, this call leaves the
    // closing flag at its default.
    EXPECT_TRUE(r->IsClosed());
    r->CalculatePolyRoadOnlyWorld();
    const auto rings = Metres(*r->polyRoadOnlyWorld);
    // Two rings that group into a single polygon mean that the inner one is taken as a hole and
    // not as a second outline.
    ASSERT_EQ(rings.size(), 2u);
    const auto polygons = GroupRings(rings);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].size(), 2u);
    // 207 x 207 with rounded outer corners, less the 193 x 193 inner square.
    EXPECT_NEAR(PolygonArea(polygons), 207.0 * 207 - (4 - kPi) * 3.5 * 3.5 - 193.0 * 193, 0.5);
}

TEST_F(RoadGeometry, TurningCircleRings) {
    struct Case {
        float hole;
        double world[2], middle[2], road[2];  // outer and hole diameters
    };
    // The outer diameter grows from the 10 m of the type by 1 m or 2 m on each side, and the hole
    // shrinks by the same steps. A 6 m hole becomes 4 and 2. A 3 m hole becomes 1 and then -1,
    // which is written as 0: no hole ring at all.
    const std::vector<Case> cases = {
        {0.0f, {14, 0}, {12, 0}, {10, 0}},
        {6.0f, {14, 2}, {12, 4}, {10, 6}},
        {3.0f, {14, 0}, {12, 1}, {10, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hole);
        // Each case needs an empty city. Calling TearDown first keeps the calls paired with the
        // ones the test framework makes before and after the body.
        TearDown();
        SetUp();
        std::vector<OSM_Tag> tags = Tags({{"highway", "turning_circle"}});
        // With a hole of 0 the tag is left out, so the first case also covers a circle without the
        // tag.
        if (c.hole > 0) tags.emplace_back("inner_diameter", std::to_string(c.hole));
        const uint64_t id = TaggedNode({400, 400}, tags);
        GenerateRoads();
        roads().Process();
        MapRoad* r = BySource(id);
        ASSERT_NE(r, nullptr);
        r->CalculatePolyWorld();
        r->CalculatePolyRoadOnlyWorld();
        const glm::vec3 at = r->transform()->position();
        auto check = [&](const std::vector<Ring>& rings, const double* d, glm::dvec2 centre) {
            ASSERT_EQ(rings.size(), d[1] > 0 ? 2u : 1u);
            // The rings come outer first, then the hole, in the order of the diameters in d. The
            // lambda returns nothing because the fatal assertions inside it need that.
            for (size_t k = 0; k < rings.size(); ++k) {
                ASSERT_EQ(rings[k].size(), 40u);
                double radius = 0;
                for (const auto& p : rings[k]) radius = std::max(radius, glm::length(p - centre));
                EXPECT_NEAR(2 * radius, d[k], 0.01);
                EXPECT_EQ(SignedArea(rings[k]) > 0, k == 0);  // outer counter-clockwise
            }
        };
        check(Metres(r->polyWorld), c.world, {at.x, at.z});
        check(Metres(*r->polySidewalkMiddle), c.middle, {0, 0});  // local to the node's object
        check(Metres(*r->polyRoadOnlyWorld), c.road, {at.x, at.z});
    }
}

TEST_F(RoadGeometry, MapMeshLiesAtTheRoadHeight) {
    const uint64_t id = Line({{100, 100}, {300, 100}}, Tags({{"highway", "primary"}, {"layer", "1"}}));
    auto profile = SmallRoadProfile();
    // The priority has to be in the profile before it is moved into the generator; after the next
    // statement the local profile must not be relied on.
    profile.roads[0].priority = 4;
    GenerateRoads(std::move(profile));
    roads().Process();
    MapRoad* r = BySource(id);
    auto* f = r->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(f && f->sharedMesh);
    // All vertices share one height, 274, so the map mesh is flat.
    for (const auto& v : f->sharedMesh->vertices) EXPECT_FLOAT_EQ(v.y, 250.0f + 25.0f - 1.0f);
    EXPECT_NE(r->GetComponent<RestrictTransform>(), nullptr);
    EXPECT_TRUE(r->GetComponent<RestrictTransform>()->noScaling);
    // Clearing removes the mesh filter from the road, so f must not be used after this call.
    r->ClearMap();
    EXPECT_EQ(r->GetComponent<engine::MeshFilter>(), nullptr);
}

TEST_F(RoadGeometry, AWaterRoadDrawsOnlyOutsideWaterSurfaces) {
    // The lake covers x from 150 to 250 and y from 50 to 150, so it splits the first river and
    // holds the second one completely, outline included.
    city.Square(150, 50, 100, Tags({{"natural", "water"}}));
    const uint64_t river = Line({{100, 100}, {300, 100}}, Tags({{"waterway", "river"}}));
    const uint64_t covered = Line({{170, 80}, {230, 80}}, Tags({{"waterway", "river"}}));
    GenerateRoads();
    // Runs the whole generator instead of only the roads, since the river's outline depends on the
    // water surfaces.
    generator->Run();
    MapRoad* r = BySource(river);
    ASSERT_NE(r, nullptr);
    // The 6 m river shows where no lake is drawn: from 100 to 150 and from 250 to 300.
    const auto rings = Metres(*r->polySidewalkMiddle);
    EXPECT_EQ(GroupRings(rings).size(), 2u);
    // The outline is 6 + 2 x 1 = 8 m wide. Each piece is 50 m long with a half circle of radius 4
    // at both ends, about 450 square metres, or 900.5 for the two.
    EXPECT_NEAR(PolygonArea(GroupRings(rings)), 2 * (8.0 * 50 + kPi * 16), 1.0);
    MapRoad* inside = BySource(covered);
    // A river that is fully covered reports false but still stores an outline, an empty one. That
    // differs from an outline that was never computed, and no mesh is made for it.
    EXPECT_FALSE(inside->CalculatePolySidewalkMiddle());
    EXPECT_TRUE(inside->polySidewalkMiddle->empty());
    EXPECT_EQ(inside->GetComponent<engine::MeshFilter>(), nullptr);
}

TEST_F(RoadGeometry, HeightCurves) {
    // A bridge between two ground streets, a ground street, a layer-1 road meeting only
    // layer-2 road, and a way whose nodes all lie in one place.
    const uint64_t a = city.Node({100, 100}), b = city.Node({200, 100}), c = city.Node({300, 100}),
                   d = city.Node({400, 100});
    city.WayOfNodes({city.Node({0, 100}), a}, Tags({{"highway", "primary"}}));
    const uint64_t bridge = city.WayOfNodes({a, b, c}, Tags({{"highway", "primary"}, {"layer", "1"}}));
    city.WayOfNodes({c, d}, Tags({{"highway", "primary"}}));
    const uint64_t e = city.Node({100, 500}), f = city.Node({300, 500});
    const uint64_t high = city.WayOfNodes({e, f}, Tags({{"highway", "primary"}, {"layer", "1"}}));
    city.WayOfNodes({f, city.Node({300, 700})}, Tags({{"highway", "primary"}, {"layer", "2"}}));
    // Meets the layer-1 road at e, but a road that is not curbed does not count for heights. That
    // leaves e with one road and the curve without a start key.
    city.WayOfNodes({e, city.Node({50, 500})}, Tags({{"highway", "footway"}}));  // not curbed
    const uint64_t p = city.Node({600, 600});
    // The same node three times gives a length of 0, where dividing a distance by the length would
    // produce NaN.
    const uint64_t zero = city.WayOfNodes({p, p, p}, Tags({{"highway", "primary"}, {"layer", "1"}}));
    GenerateRoads();
    roads().Process();

    const AnimationCurve& curve = BySource(bridge)->heightCurve;
    ASSERT_EQ(curve.length(), 4);
    // At both ends the bridge meets a ground street and goes down to 0, not to the mean of 0 and
    // 1. The ramps take up the first and last 15 percent of the length.
    const float expect[][2] = {{0, 0}, {0.15f, 1}, {0.85f, 1}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(curve.keys[k].time, expect[k][0]);
        EXPECT_FLOAT_EQ(curve.keys[k].value, expect[k][1]);
    }
    // Time 0.075 is the middle of the first ramp, which runs from 0 to 0.15, so the value is half
    // of the layer.
    EXPECT_NEAR(curve.Evaluate(0.075f), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.0f);
    // The centre line carries the curve: the middle node is up at layer 1.
    const auto line = *BySource(bridge)->GetPositions();
    ASSERT_EQ(line.size(), 3u);
    EXPECT_FLOAT_EQ(line[0].y, 0.0f);
    // Node b lies halfway along the 200 m bridge, at time 0.5, between the two ramps.
    EXPECT_FLOAT_EQ(line[1].y, 1.0f);

    // Start alone on its layer (no key), end at the mean of layers 1 and 2.
    const AnimationCurve& h = BySource(high)->heightCurve;
    // One key fewer than the bridge has, because the start has none. Before its first key the
    // curve holds that key's value, so it is 1 at time 0. At f it is (1 + 2) / 2 = 1.5.
    ASSERT_EQ(h.length(), 3);
    EXPECT_FLOAT_EQ(h.Evaluate(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(h.Evaluate(1.0f), 1.5f);

    // A way of no length: keys without NaN.
    const AnimationCurve& z = BySource(zero)->heightCurve;
    for (const auto& k : z.keys) {
        EXPECT_TRUE(std::isfinite(k.time));
        EXPECT_TRUE(std::isfinite(k.value));
    }
    EXPECT_TRUE(std::isfinite(z.Evaluate(0.5f)));
    float height = -1;
    EXPECT_FALSE(BySource(zero)->GetHeight(p, height));  // the way holds p three times: one road
    // This id lies beyond those handed out so far, so no road holds it. The -1 set above shows
    // that a failed lookup writes 0 instead of leaving the variable alone.
    EXPECT_FALSE(BySource(high)->GetHeight(city.nextNode + 100, height));
    EXPECT_EQ(height, 0.0f);
}

TEST_F(RoadGeometry, NodeHeightsFromTheIndexMatchTheScan) {
    const uint64_t j = city.Node({500, 500});
    city.WayOfNodes({city.Node({400, 500}), j}, Tags({{"highway", "primary"}, {"layer", "1"}}));
    city.WayOfNodes({j, city.Node({600, 500})}, Tags({{"highway", "primary"}, {"layer", "2"}}));
    city.WayOfNodes({j, city.Node({500, 600})}, Tags({{"highway", "residential"}, {"layer", "2"}}));
    GenerateRoads();
    roads().Process();
    const MapRoads::NodeIndex index(roads().GetMapRoads(true, -1, true));
    // The roads keep a plain pointer to this local index, so it has to be reset before the index
    // goes out of scope. Resetting it also makes the next lookup scan the roads.
    roads().heightIndex = &index;
    float viaIndex = 0, viaScan = 0;
    EXPECT_TRUE(All()[0]->GetHeight(j, viaIndex));
    roads().heightIndex = nullptr;
    EXPECT_TRUE(All()[0]->GetHeight(j, viaScan));
    // Three roads meet at j on layers 1, 2 and 2, so the mean is 5/3. Each road counts, not each
    // distinct layer.
    EXPECT_FLOAT_EQ(viaIndex, 5.0f / 3.0f);
    EXPECT_FLOAT_EQ(viaScan, viaIndex);
}

TEST_F(RoadGeometry, LinkedRoadsAndHeightsOnThem) {
    const uint64_t a = city.Node({100, 100}), b = city.Node({300, 100});
    const uint64_t west = city.WayOfNodes({city.Node({0, 100}), a}, Tags({{"highway", "primary"}}));
    const uint64_t bridge = city.WayOfNodes({a, city.Node({200, 100}), b}, Tags({{"highway", "primary"}, {"layer", "1"}}));
    const uint64_t east = city.WayOfNodes({b, city.Node({400, 100})}, Tags({{"highway", "primary"}}));
    Line({{100, 400}, {300, 400}}, Tags({{"highway", "primary"}}));  // not linked
    const uint64_t turning = TaggedNode({200, 150}, Tags({{"highway", "turning_circle"}}));
    GenerateRoads();
    roads().Process();
    MapRoad* br = BySource(bridge);
    // With true the road itself comes first, followed by the roads that share its end nodes; with
    // false it is left out.
    const auto linked = roads().GetLinkedRoads(br, true);
    ASSERT_EQ(linked.size(), 3u);
    EXPECT_EQ(linked[0], br);
    EXPECT_EQ(linked[1], BySource(west));
    EXPECT_EQ(linked[2], BySource(east));
    EXPECT_EQ(roads().GetLinkedRoads(br, false).size(), 2u);

    // A linked road without a centre line leads the list: the line index must still name the
    // road the line belongs to.
    std::vector<MapRoad*> withNode{BySource(turning), br, BySource(east)};
    // The result is in millionths of a layer, so 1000000 is layer 1 at the middle of the bridge.
    // Counting only centre lines, the bridge is 0 and the east street 1, while in the list they
    // are 1 and 2. Mixing up the two would give the second probe the height of the bridge.
    EXPECT_EQ(roads().EvaluateHeightCurve({200, 101}, withNode), 1000000);
    EXPECT_EQ(roads().EvaluateHeightCurve({390, 101}, withNode), 0);
    // An empty list of roads gives ground height.
    EXPECT_EQ(roads().EvaluateHeightCurve({200, 101}, {}), 0);
}

TEST_F(RoadGeometry, BridgeOutlinesTakeTheHeightsOfTheLinkedRoads) {
    const uint64_t a = city.Node({100, 100}), b = city.Node({300, 100});
    city.WayOfNodes({city.Node({0, 100}), a}, Tags({{"highway", "primary"}}));
    // An arch, so that the outline keeps vertices along its middle.
    const uint64_t bridge = city.WayOfNodes(
        {a, city.Node({150, 130}), city.Node({200, 140}), city.Node({250, 130}), b},
        Tags({{"highway", "primary"}, {"layer", "1"}}));
    city.WayOfNodes({b, city.Node({300, 0})}, Tags({{"highway", "primary"}}));
    const uint64_t turning = TaggedNode({600, 600}, Tags({{"highway", "turning_circle"}}));
    GenerateRoads();
    roads().Process();
    MapRoad* r = BySource(bridge);
    // The three outlines are separate results and each has to be requested before it is read
    // below.
    ASSERT_TRUE(r->CalculatePolyBridgeRoad(5.0f, false));
    ASSERT_TRUE(r->CalculatePolyBridgeSidewalk(5.0f, 2.0f, false));
    ASSERT_TRUE(r->CalculatePolyBridgeSupports(2.0f));
    ASSERT_EQ(r->polyBridgeRoad->size(), 1u);
    size_t ground = 0, middle = 0;
    for (const auto& path : {r->polyBridgeRoad->front(), r->polyBridgeSidewalk->front()})
        for (const auto& p : path) {
            const double x = p.X / 1e6, y = p.Y / 1e6;
            EXPECT_GE(p.Z, 0);
            EXPECT_LE(p.Z, 1000000);
            // Points west of x = 99 belong to the cap past the bridge's start, where the ground
            // street lies beneath.
            if (x < 99.0 && y < 101.0) {
                EXPECT_EQ(p.Z, 0) << x << "," << y;  // by the ground street's end
                ++ground;
            }
            // The arch is about 218.6 m long, so its ramp ends 32.8 m along, near x = 128. By
            // symmetry the other ramp starts near x = 272, so this range is clear of both.
            if (x > 140 && x < 260) {
                EXPECT_EQ(p.Z, 1000000) << x << "," << y;  // along the middle: the bridge's layer
                ++middle;
            }
        }
    // Without these counts the checks above would pass if no vertex fell into either range.
    EXPECT_GT(ground, 3u);
    EXPECT_GT(middle, 10u);
    // The supports are flat and as wide as the deck with sidewalks.
    const auto supports = Metres(*r->polyBridgeSupports);
    // The arch peaks at y = 140, and half the carriageway plus 2 m of sidewalk add 5.5.
    EXPECT_NEAR(ExtentOf(supports).maxY, 145.5, 0.05);
    // A turning circle comes from a single node and has no centre line to build a bridge along.
    // Here the outline stays unset, unlike the empty one of a covered river.
    EXPECT_FALSE(BySource(turning)->CalculatePolyBridgeRoad(5.0f, false));
    EXPECT_FALSE(BySource(turning)->CalculatePolyBridgeSupports(2.0f));
    EXPECT_FALSE(BySource(turning)->polyBridgeRoad.has_value());
}

TEST_F(RoadGeometry, LaneOffsets) {
    struct Case {
        int lanes;
        std::vector<float> offsets;
    };
    // An odd count starts with a lane on the centre line and adds pairs one lane width apart. An
    // even count starts half a lane from the centre: 1.75, then 1.75 + 3.5 = 5.25. A count of -1
    // is treated as one lane, 0 gives none.
    const std::vector<Case> cases = {
        {3, {0.0f, -3.5f, 3.5f}},
        {4, {-1.75f, 1.75f, -5.25f, 5.25f}},
        {1, {0.0f}},
        {-1, {0.0f}},
        {0, {}},
    };
    const uint64_t id = Line({{100, 100}, {200, 100}, {300, 100}}, Tags({{"highway", "primary"}}));
    GenerateRoads();
    roads().Process();
    MapRoad* r = BySource(id);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lanes);
        r->lanes = c.lanes;
        const auto lanes = r->GetLanes(true);
        ASSERT_EQ(lanes.size(), c.offsets.size());
        for (size_t k = 0; k < lanes.size(); ++k) {
            ASSERT_EQ(lanes[k].size(), 3u);
            // Only the distance is compared here; that the lanes of a pair lie on opposite sides
            // is checked separately by the sign of their product.
            for (const auto& p : lanes[k]) EXPECT_NEAR(std::fabs(p.z - 100.0f), std::fabs(c.offsets[k]), 1e-3f);
            // The two lanes of a pair lie on opposite sides.
            if (k > 0 && c.offsets[k] == -c.offsets[k - 1]) {
                EXPECT_LT((lanes[k][0].z - 100.0f) * (lanes[k - 1][0].z - 100.0f), 0.0f);
            }
        }
        // The helper object used while building lanes must be gone, or each call would leave
        // another child under the road.
        EXPECT_FALSE(r->objTemp.Get());
        EXPECT_EQ(r->gameObject()->transform()->childCount(), 0);
    }
    // Zero lanes: the empty list comes back from the cache; with lanes, from the cache too.
    EXPECT_TRUE(r->GetLanes(false).empty());
    // The last case left an empty cache. An empty cache does not count as filled, so asking for
    // two lanes builds them now. The change to three goes unnoticed until true forces a rebuild.
    r->lanes = 2;
    EXPECT_EQ(r->GetLanes(false).size(), 2u);
    r->lanes = 3;
    EXPECT_EQ(r->GetLanes(false).size(), 2u);
    EXPECT_EQ(r->GetLanes(true).size(), 3u);
}

TEST_F(RoadGeometry, NearestRoad) {
    const uint64_t south = Line({{100, 100}, {300, 100}}, Tags({{"highway", "primary"}}));
    const uint64_t north = Line({{100, 120}, {300, 120}}, Tags({{"highway", "primary"}}));
    Line({{100, 300}, {300, 300}}, Tags({{"highway", "footway"}}));
    Line({{100, 400}, {300, 400}}, Tags({{"highway", "primary"}, {"layer", "1"}}));
    GenerateRoads();
    roads().Process();
    glm::vec2 q(-1, -1);
    // Between the two streets at equal distance: the first in hierarchy order.
    MapRoad* r = roads().GetNearestRoad({200, 110}, q, true);
    // The outlines reach y = 105.5 and 114.5, both 4.5 m from the probe at 110, so the order of
    // the roads settles the tie.
    EXPECT_EQ(r, BySource(south));
    EXPECT_NEAR(q.y, 105.5f, 1e-3f);
    // On the road surface: the nearer edge of the outline with sidewalks.
    EXPECT_EQ(roads().GetNearestRoad({200, 121}, q, true), BySource(north));
    // The probe is inside the street that spans 114.5 to 125.5. The upper edge is 4.5 m away and
    // the lower one 6.5 m, so distance is measured to the outline even from within.
    EXPECT_NEAR(q.y, 125.5f, 1e-3f);
    // The path is not curbed and the bridge is not on layer 0.
    EXPECT_EQ(roads().GetNearestRoad({200, 300}, q, true), BySource(north));
    EXPECT_NE(roads().GetNearestRoad({200, 300}, q, false), BySource(north));
    EXPECT_EQ(roads().GetNearestRoad({200, 400}, q, true), BySource(north));
}

TEST_F(RoadGeometry, NearestRoadMeasuresEachRingOnItsOwn) {
    // A ring road's outline has an outer and an inner ring; a point in the road body between
    // where one ring ends and the other starts is still as far from an edge as its position says.
    const uint64_t ring = city.Way({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, Tags({{"highway", "primary"}}));
    GenerateRoads();
    roads().Process();
    MapRoad* r = BySource(ring);
    // The test reads the rings itself further down, so the fast outline is computed here.
    r->CalculatePolyWorldFast();
    ASSERT_EQ(r->polyWorldFast->size(), 2u);
    const auto& outer = r->polyWorldFast->front();
    const auto& inner = r->polyWorldFast->back();
    // The midpoint of the seam the joined list would draw between the rings.
    const glm::vec2 seam((outer.back().X + inner.front().X) / 2e6f, (outer.back().Y + inner.front().Y) / 2e6f);
    glm::vec2 q;
    ASSERT_EQ(roads().GetNearestRoad(seam, q, true), r);
    const auto rings = Metres(*r->polyWorldFast);
    double onEdge = 1e300;
    for (const auto& ringPts : rings)
        for (size_t i = 0; i < ringPts.size(); ++i) {
            glm::vec2 c;
            float t;
            const glm::vec2 p1(ringPts[i]), p2(ringPts[(i + 1) % ringPts.size()]);
            // Measures from the returned point to each real edge; the modulo closes every ring
            // onto its own first point. The closest point c and the parameter t are outputs the
            // test does not need.
            onEdge = std::min<double>(onEdge, Metrofab::Utility::GetDistanceToLineSegment(q, p1, p2, c, t));
        }
    EXPECT_LT(onEdge, 1e-3);
    // An edge joining the two rings would pass through the probe and return the probe itself, at
    // distance 0. The gap shows that no such edge was used.
    EXPECT_GT(glm::length(q - seam), 0.5f);
}

TEST_F(RoadGeometry, NearestRoadOnAMapWithoutGroundRoads) {
    Line({{100, 100}, {300, 100}}, Tags({{"highway", "primary"}, {"layer", "1"}}));
    GenerateRoads();
    roads().Process();
    // Marker values: when no road is found the result is nullptr and the point keeps what the
    // caller put in.
    glm::vec2 q(7, 8);
    EXPECT_EQ(roads().GetNearestRoad({200, 100}, q, false), nullptr);
    EXPECT_EQ(q, glm::vec2(7, 8));
    // Bounds come from the fast world outline only once it exists.
    EXPECT_EQ(All()[0]->GetBounds(), Rect{});
    All()[0]->CalculatePolyWorldFast();
    const Rect b = All()[0]->GetBounds();
    // The world outline passes each dead end by 2 m, so it starts at 98 and is 200 + 2 x 2 = 204 m
    // wide.
    EXPECT_NEAR(b.x, 98.0f, 0.01f);
    EXPECT_NEAR(b.width, 204.0f, 0.02f);
}

TEST_F(RoadGeometry, ClipAddsTheGroundRoadsNearTheRectangle) {
    Line({{100, 100}, {300, 100}}, Tags({{"highway", "primary"}}));
    Line({{100, 200}, {300, 200}}, Tags({{"highway", "track"}}));
    Line({{100, 900}, {300, 900}}, Tags({{"highway", "primary"}}));
    GenerateRoads();
    roads().Process();
    for (auto* r : All()) {
        // Both fast outlines are made up front, since the clipping below uses the one with
        // sidewalks in some calls and the carriageway in another.
        r->CalculatePolyWorldFast();
        r->CalculatePolyRoadOnlyWorldFast();
    }
    auto clipped = [&](bool ignoreTracks, bool sidewalks) {
        ClipperLib::Clipper clipper;
        ClipperLib::Path square{{0, 0}, {400000000, 0}, {400000000, 400000000}, {0, 400000000}};
        clipper.AddPath(square, ClipperLib::ptSubject, true);
        // The 400 m square is the subject and Clip adds the roads to the same clipper, so the
        // intersection leaves the road area inside the square.
        roads().Clip(clipper, Rect{0, 0, 400, 400}, ignoreTracks, sidewalks);
        ClipperLib::Paths out;
        clipper.Execute(ClipperLib::ctIntersection, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        return PolygonArea(GroupRings(Metres(out)));
    };
    // Both ends dead; the 3 m track counts unless tracks are ignored.
    const double street = 11.0 * 200 + 2 * CutCap(5.5, 2), track = 7.0 * 200 + 2 * CutCap(3.5, 2);
    // The fast outlines follow their arcs within 0.1 m.
    EXPECT_NEAR(clipped(false, true), street + track, 3.0);
    EXPECT_NEAR(clipped(true, true), street, 1.5);
    EXPECT_NEAR(clipped(true, false), 7.0 * 200, 0.5);  // carriageway only
}

TEST_F(RoadGeometry, HighwayPiecesMergeTheirOutlines) {
    GenerateRoads();
    auto* go = engine::GameObject::Create("Highway");
    auto* h = go->AddComponent<Metrofab::Highway>();
    auto shapeOf = [&](const std::vector<glm::vec3>& pts) {
        auto* s = go->AddComponent<Shape>();
        s->Setup(false, &pts, true, 0.0f, 0.0f, 2.0f, 0.01f, NodeSpacing::Original, 0.0f, false, false, false,
                 CornerType::Rounded);
        return s;
    };
    // A figure eight: two loops through the crossing at (10, 0).
    h->curb = shapeOf({{0, 0, -5}, {20, 0, 5}, {20, 0, -5}, {0, 0, 5}});
    EXPECT_TRUE(h->CalculatePoly());
    EXPECT_EQ(h->poly.size(), 2u);
    EXPECT_NEAR(PolygonArea(GroupRings(Metres(h->poly))), 100.0, 0.01);

    // Having no drains is a success with an empty result, not a failure.
    EXPECT_TRUE(h->CalculatePolyWithOffset());
    EXPECT_TRUE(h->polyWithOffset.empty());
    h->drains.emplace_back(shapeOf({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}));
    h->drains.emplace_back(shapeOf({{5, 0, 5}, {15, 0, 5}, {15, 0, 15}, {5, 0, 15}}));
    EXPECT_TRUE(h->CalculatePolyWithOffset());
    ASSERT_EQ(h->polyWithOffset.size(), 1u);
    // Two squares of 100 overlap in a 5 x 5 corner, so their union is 100 + 100 - 25 = 175 in a
    // single ring.
    EXPECT_NEAR(PolygonArea(GroupRings(Metres(h->polyWithOffset))), 175.0, 0.01);
    // The shapes are components of the same object, so destroying it removes them too.
    engine::Object::DestroyImmediate(go);
}

TEST_F(RoadGeometry, NearestRoadGizmoDrawsARedLineToTheNearerEdge) {
    Line({{100, 100}, {300, 100}}, Tags({{"highway", "primary"}}));
    GenerateRoads();
    roads().Process();
    auto* probe = engine::GameObject::Create("Probe");
    // The probe's z is the map's y. At 101 the edge at 105.5 is 4.5 m away and the one at 94.5 is
    // 6.5 m, so the line goes to the former.
    probe->transform()->SetPosition({200, 3, 101});
    probe->AddComponent<ShowNearestRoad>();
    probe->AddComponent<materialEditor>();
    engine::Gizmos::DrawPass();
    // The probe carries two components, yet only one draw is expected, so materialEditor must not
    // record any.
    ASSERT_EQ(engine::Gizmos::Draws().size(), 1u);
    const auto& d = engine::Gizmos::Draws()[0];
    EXPECT_EQ(d.kind, engine::GizmoKind::Line);
    EXPECT_EQ(d.color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(d.from, glm::vec3(200, 3, 101));
    EXPECT_NEAR(d.to.x, 200.0f, 1e-3f);
    // The line stays level at the probe's own height instead of dropping to the road.
    EXPECT_FLOAT_EQ(d.to.y, 3.0f);
    EXPECT_NEAR(d.to.z, 105.5f, 1e-3f);
    probe->SetActive(false);
    // Each pass starts with an empty list, or the earlier line would still be there. The reference
    // d must not be read from here on.
    engine::Gizmos::DrawPass();
    EXPECT_TRUE(engine::Gizmos::Draws().empty());
    engine::Object::DestroyImmediate(probe);
}

TEST_F(RoadGeometry, NearestRoadGizmoDrawsNothingWithoutCurbedGroundRoads) {
    Line({{100, 100}, {300, 100}}, Tags({{"highway", "footway"}}));
    Line({{100, 200}, {300, 200}}, Tags({{"highway", "track"}}));
    GenerateRoads();
    roads().Process();
    auto* probe = engine::GameObject::Create("Probe");
    probe->AddComponent<ShowNearestRoad>();
    engine::Gizmos::DrawPass();
    // A path of type Offset and a track of type Flat are both not curbed, so the lookup finds no
    // road and there is no end point to draw to.
    EXPECT_TRUE(engine::Gizmos::Draws().empty());
    engine::Object::DestroyImmediate(probe);
}

TEST(Gizmos, RecordsEveryDrawWithItsColour) {
    // The draw list and the current colour are shared by the whole process, so whatever earlier
    // tests left is dropped first.
    engine::Gizmos::Clear();
    engine::Gizmos::DrawLine({0, 0, 0}, {1, 2, 3});
    // Applies to later draws only: each draw stores the colour that was current when it was made,
    // so the first line stays white.
    engine::Gizmos::color = engine::Color{0, 1, 0, 1};
    engine::Gizmos::DrawWireSphere({1, 1, 1}, 2.5f);
    engine::Gizmos::DrawWireCube({2, 0, 2}, {4, 1, 4});
    const auto& d = engine::Gizmos::Draws();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].color, engine::Color::white());
    EXPECT_EQ(d[0].to, glm::vec3(1, 2, 3));
    EXPECT_EQ(d[1].kind, engine::GizmoKind::WireSphere);
    EXPECT_FLOAT_EQ(d[1].radius, 2.5f);
    EXPECT_EQ(d[2].color, (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(d[2].size, glm::vec3(4, 1, 4));
    // Empties the list and also puts the colour back to white, so the green set above does not
    // leak into other tests.
    engine::Gizmos::Clear();
    EXPECT_TRUE(engine::Gizmos::Draws().empty());
    EXPECT_EQ(engine::Gizmos::color, engine::Color::white());
}

}  // namespace
}  // namespace citytest

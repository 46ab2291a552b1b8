/*
 * Checks the rules that map records answer by themselves, such as loops, holes and tag tests, then
 * how object rules are matched, how layer types compare and what defaults they get. The last test
 * takes a whole Database through JSON and back, then damages the JSON one value at a time to see
 * it refused. All data is built in memory, so no test needs a file.
 */
#include "citymodel/LayerTypes.h"
#include "citymodel/Osm.h"

#include <gtest/gtest.h>

using namespace Metrofab;

namespace {

TEST(OsmTag, FixmeAndInteriorTestsAreWholeTextAndCaseSensitive) {
    struct Case {
        const char* k;
        const char* v;
        bool fix, interior;
    } cases[] = {
        {"note", "FIXME", true, false}, {"fixme", "x", true, false},    {"TODO", "", true, false},
        {"todo", "a", true, false},     {"fixme:name", "y", false, false}, {"name", "Fixme", false, false},
        {"indoor", "room", false, true}, {"Indoor", "room", false, false}, {"x", "indoor", false, false},
    };
    for (const auto& c : cases) {
        OSM_Tag t(c.k, c.v);
        EXPECT_EQ(t.NeedsFixing(), c.fix) << c.k << "=" << c.v;
        EXPECT_EQ(t.IsInterior(), c.interior) << c.k << "=" << c.v;
    }
}

TEST(OsmWay, LoopsAndNodeCounts) {
    OSM_Way closed;
    // A loop is a way whose first and last node ids are equal. The closing node is therefore
    // stored twice, and NodeInstances gives 2 for it.
    closed.nodes = {5, 6, 7, 5};
    EXPECT_TRUE(closed.IsLoop());
    EXPECT_EQ(closed.NodeInstances(5), 2);
    EXPECT_EQ(closed.NodeInstances(6), 1);
    EXPECT_EQ(closed.NodeInstances(9), 0);
    EXPECT_TRUE(closed.HasNode(7));
    EXPECT_FALSE(closed.HasNode(8));
    EXPECT_EQ(closed.GetFirstNodeID(), 5u);
    EXPECT_EQ(closed.GetLastNodeID(), 5u);

    OSM_Way open;
    open.nodes = {5, 6};
    EXPECT_FALSE(open.IsLoop());

    OSM_Way single;
    // With one node the first and the last are the same entry, so this counts as a loop. A way
    // without nodes does not.
    single.nodes = {4};
    EXPECT_TRUE(single.IsLoop());

    OSM_Way empty;
    EXPECT_FALSE(empty.IsLoop());
}

TEST(OsmRelation, HoleAnswersWithTheFirstListingsRole) {
    OSM_Relation r;
    EXPECT_FALSE(r.isHole(1));
    // Way 11 is listed at positions 1 and 3, as inner and then as outer; the first listing
    // decides, so it is a hole. An empty role and a way that is not listed both answer no.
    r.ways = {10, 11, 12, 11};
    r.roles = {"outer", "inner", "", "outer"};
    EXPECT_FALSE(r.isHole(10));
    EXPECT_TRUE(r.isHole(11));
    EXPECT_FALSE(r.isHole(12));
    EXPECT_FALSE(r.isHole(99));
    // The role is compared with case, so "Inner" does not make a hole.
    r.roles = {"outer", "Inner", "", ""};
    EXPECT_FALSE(r.isHole(11));
}

TEST(ObjectTag, FirstMatchingRuleWinsAndEmptyValueMatchesAny) {
    // The order of the rules matters. A rule with an empty value accepts any value of its key, so
    // it has to come after the specific ones: placed first, it would also take highway=primary.
    std::vector<ObjectTag> rules(3);
    rules[0].tag = {"highway", "primary"};
    rules[0].index = 0;
    rules[1].tag = {"highway", ""};
    rules[1].index = 1;
    rules[2].tag = {"building", "yes"};
    rules[2].index = 2;
    EXPECT_EQ(FindObjectTag(rules, {{"highway", "primary"}})->index, 0);
    EXPECT_EQ(FindObjectTag(rules, {{"highway", "service"}})->index, 1);
    EXPECT_EQ(FindObjectTag(rules, {{"name", "x"}, {"building", "yes"}})->index, 2);
    EXPECT_EQ(FindObjectTag(rules, {{"building", "house"}}), nullptr);
    ObjectTag def;
    EXPECT_EQ(def.tag.key, "key");
    EXPECT_EQ(def.tag.value, "value");
    EXPECT_EQ(def.index, -1);
}

TEST(LayerTypes, EqualByIdAndAbsentValues) {
    // Both have id 3 but differ in the flag and the name, and still compare equal: only the id
    // counts.
    Road a(3, false), b(3, true);
    b.name = "Other";
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    Road c(4, false);
    EXPECT_TRUE(a != c);
    EXPECT_TRUE(SameType<Road>(&a, &b));
    EXPECT_TRUE(SameType<Road>(&a, &a));
    Surface s(1);
    // SameType takes pointers that may be null. Two nulls are the same, while one null and one
    // object are not.
    EXPECT_FALSE(SameType<Surface>(nullptr, &s));
    EXPECT_TRUE(!SameType<Surface>(&s, nullptr));
    EXPECT_TRUE(SameType<Surface>(nullptr, nullptr));
    Tree t1(2), t2(2);
    EXPECT_TRUE(t1 == t2);
}

TEST(LayerTypes, Defaults) {
    // The second argument chooses between a road at a node and one along a way. The node gets a
    // diameter and no lanes, the way two lanes of 3.5 and no diameter.
    const Road node(7, true), way(8, false);
    EXPECT_EQ(node.diameter, 10.0f);
    EXPECT_EQ(node.lanes, 0);
    EXPECT_EQ(node.laneWidth, 0.0f);
    EXPECT_EQ(way.diameter, 0.0f);
    EXPECT_EQ(way.lanes, 2);
    EXPECT_EQ(way.laneWidth, 3.5f);
    EXPECT_EQ(way.name, "New Road");
    EXPECT_EQ(way.roadType, ROAD_TYPE::Curbed);
    EXPECT_EQ(way.markingLength, 1.0f);
    EXPECT_EQ(way.colour, engine::Color(0, 0, 0, 1));
    const Surface s(1);
    EXPECT_EQ(s.name, "New Surface");
    EXPECT_FALSE(s.isWater);
    const Tree t(1);
    EXPECT_EQ(t.name, "New Tree");
    EXPECT_EQ(t.icon, nullptr);
}

}  // namespace

#include "citymodel/Serialization.h"

namespace {

TEST(Serialization, DatabaseRoundTripAndValidation) {
    Database db;
    db.filename = "city.osm";
    db.source = DATA_SOURCE::XML;
    db.terrainSize = TERRAIN_SIZE::Large;
    db.tile = {3, -2};
    db.origin = GeoCoord(49.0069, 8.4037);
    OSM_Node n;
    // The largest 64-bit value, 2^64 - 1. A detour through a double would round it up to 2^64, so
    // getting it back shows that ids stay integers.
    n.unique_id = 18446744073709551615ull;
    n.location = GeoCoord(-33.5, 151.25);
    n.tags = {{"entrance", "yes"}};
    n.type = NODE_TYPE::Entrance;
    db.mapNodes = {n};
    OSM_Way w;
    w.unique_id = 5;
    w.nodes = {1, 2, 1};
    db.mapWays = {w};
    OSM_Relation r;
    r.unique_id = 9;
    r.ways = {5};
    r.roles = {"outer"};
    db.mapRelations = {r};

    const nlohmann::ordered_json j = db;
    Database back;
    from_json(j, back);
    // Comparing the JSON of both covers every field that is written, without needing an equality
    // test on the records.
    EXPECT_EQ(nlohmann::ordered_json(back), j);
    EXPECT_EQ(back.GetNode(18446744073709551615ull)->location.longitude, 151.25);
    EXPECT_EQ(back.tile, glm::ivec2(3, -2));
    EXPECT_EQ(back.mapNodes[0].type, NODE_TYPE::Entrance);

    // Each entry replaces one value of the valid document. 4294967298 is 2^32 + 2 and -4294967294
    // is -2^32 + 2, so cutting either to 32 bits would give a harmless looking 2. 2147483648 is
    // one more than the largest 32-bit integer.
    struct Bad {
        const char* pointer;
        nlohmann::ordered_json value;
    } bad[] = {{"/terrainSize", 500}, {"/mapNodes/0/unique_id", -1}, {"/mapWays/0/nodes/1", -2}, {"/mapNodes/0/location", "north"},
               {"/mapRelations/0/roles", nlohmann::ordered_json::array()}, {"/mapRelations/0/type", 15},
               {"/tile", nlohmann::ordered_json::array({1})},
               // Numbers that are no 32-bit integer, read exactly rather than cut to one.
               {"/source", 1e52}, {"/source", 4294967298u}, {"/terrainSize", -4294967294ll}, {"/area", 2147483648u},
               {"/area", 1.5}, {"/tile/0", 2147483648.0}, {"/mapNodes/0/type", 1e40}, {"/mapRelations/0/type", 4294967298u}};
    for (const auto& b : bad) {
        nlohmann::ordered_json broken = j;
        broken[nlohmann::ordered_json::json_pointer(b.pointer)] = b.value;
        Database target;
        // The document carries the name "city.osm". If reading wrote fields as it went, "kept"
        // could be overwritten before the bad value was met; so everything must be checked before
        // the target changes.
        target.filename = "kept";
        EXPECT_ANY_THROW(from_json(broken, target)) << b.pointer;
        EXPECT_EQ(target.filename, "kept") << b.pointer;  // nothing changed
    }
    nlohmann::ordered_json missing = j;
    missing.erase("mapWays");
    Database target;
    EXPECT_ANY_THROW(from_json(missing, target));
}

}  // namespace

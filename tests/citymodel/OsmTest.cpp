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
    single.nodes = {4};
    EXPECT_TRUE(single.IsLoop());

    OSM_Way empty;
    EXPECT_FALSE(empty.IsLoop());
}

TEST(OsmRelation, HoleAnswersWithTheFirstListingsRole) {
    OSM_Relation r;
    EXPECT_FALSE(r.isHole(1));
    r.ways = {10, 11, 12, 11};
    r.roles = {"outer", "inner", "", "outer"};
    EXPECT_FALSE(r.isHole(10));
    EXPECT_TRUE(r.isHole(11));
    EXPECT_FALSE(r.isHole(12));
    EXPECT_FALSE(r.isHole(99));
    r.roles = {"outer", "Inner", "", ""};
    EXPECT_FALSE(r.isHole(11));
}

TEST(ObjectTag, FirstMatchingRuleWinsAndEmptyValueMatchesAny) {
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
    Road a(3, false), b(3, true);
    b.name = "Other";
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    Road c(4, false);
    EXPECT_TRUE(a != c);
    EXPECT_TRUE(SameType<Road>(&a, &b));
    EXPECT_TRUE(SameType<Road>(&a, &a));
    Surface s(1);
    EXPECT_FALSE(SameType<Surface>(nullptr, &s));
    EXPECT_TRUE(!SameType<Surface>(&s, nullptr));
    EXPECT_TRUE(SameType<Surface>(nullptr, nullptr));
    Tree t1(2), t2(2);
    EXPECT_TRUE(t1 == t2);
}

TEST(LayerTypes, Defaults) {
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

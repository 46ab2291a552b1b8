/*
 * Checks the import of OpenStreetMap XML into Database: which nodes, ways and relations are kept,
 * how bad input is refused, and how records are found again by id. Most tests feed a short XML
 * text through Import, which runs the node, way and relation passes in that order, and then read
 * the record lists. Others edit the lists directly and compare look-ups with a plain linear
 * search, link ways into rings, or load real extracts and compare the record counts with those of
 * the osmium tool. The real-data tests skip themselves when an extract is not installed.
 */
#include "citymodel/Database.h"

#include "platform/Debug.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

using namespace Metrofab;

namespace {

// EXPECT is used because ASSERT returns void and cannot be used in a function that returns a
// value; a text that fails to parse is reported, but the caller still runs on.
pugi::xml_document Parse(const std::string& xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    return doc;
}

// Runs all three passes over one document. Input errors are not caught here, so tests of bad input
// call the passes themselves.
Database Import(const std::string& xml, int maxWays = 100) {
    Database db;
    auto doc = Parse(xml);
    db.ProcessNodes(doc);
    db.ProcessWays(doc);
    db.ProcessRelations(doc, maxWays);
    return db;
}

// A missing visible attribute counts as visible, while "True", "false" and "0" all hide the
// record. Way 10 and relation 20 are hidden in the same way, so one way and one relation remain.
TEST(Database, VisibilityMustBeExactlyTrue) {
    const Database db = Import(R"(<osm>
      <node id="1" lat="1" lon="2" visible="false"/>
      <node id="2" lat="1" lon="2"/>
      <node id="3" lat="1" lon="2" visible="True"/>
      <node id="4" lat="1" lon="2" visible="true"/>
      <way id="10" visible="false"><nd ref="1"/></way>
      <way id="11"><nd ref="2"/><nd ref="4"/></way>
      <relation id="20" visible="0"><member type="way" ref="11" role="outer"/></relation>
      <relation id="21"><member type="way" ref="11" role="outer"/></relation>
    </osm>)");
    ASSERT_EQ(db.mapNodes.size(), 2u);
    EXPECT_EQ(db.mapNodes[0].unique_id, 2u);
    EXPECT_EQ(db.mapNodes[1].unique_id, 4u);
    ASSERT_EQ(db.mapWays.size(), 1u);
    EXPECT_EQ(db.mapWays[0].nodes, (std::vector<uint64_t>{2, 4}));
    ASSERT_EQ(db.mapRelations.size(), 1u);
    EXPECT_EQ(db.mapRelations[0].unique_id, 21u);
}

TEST(Database, NodeTagsKeepOrderAndMarkEntrances) {
    const Database db = Import(R"(<osm>
      <node id="7" lat="49.0140680" lon="-8.404437"><tag k="amenity" v="cafe"/><tag k="entrance" v="yes"/></node>
      <node id="8" lat="0" lon="0"><tag k="Entrance" v="yes"/></node>
    </osm>)");
    ASSERT_EQ(db.mapNodes.size(), 2u);
    const OSM_Node& n = db.mapNodes[0];
    // The entrance tag comes second, so the type must not depend on the first tag alone, and
    // marking the node must not swallow either tag.
    EXPECT_EQ(n.type, NODE_TYPE::Entrance);
    ASSERT_EQ(n.tags.size(), 2u);
    EXPECT_EQ(n.tags[0].key, "amenity");
    EXPECT_EQ(n.tags[0].value, "cafe");
    EXPECT_EQ(n.tags[1].key, "entrance");
    EXPECT_DOUBLE_EQ(n.location.latitude, 49.014068);
    EXPECT_DOUBLE_EQ(n.location.longitude, -8.404437);
    // Tag keys are case-sensitive: "Entrance" leaves the node Normal.
    EXPECT_EQ(db.mapNodes[1].type, NODE_TYPE::Normal);
}

TEST(Database, RelationTypesAndMembers) {
    struct Case {
        const char* tags;
        // An absent type, "building" and the unknown "Multipolygon" are all kept; the drop applies
        // to certain known types such as route. With several type tags the last one decides: route
        // then multipolygon is kept, multipolygon then tunnel is dropped.
        bool kept;
    } cases[] = {
        {R"(<tag k="type" v="multipolygon"/>)", true},
        {"", true},
        {R"(<tag k="type" v="building"/>)", true},
        {R"(<tag k="type" v="route"/>)", false},
        {R"(<tag k="type" v="Multipolygon"/>)", true},
        {R"(<tag k="type" v="boundary"/>)", false},
        {R"(<tag k="type" v="associatedStreet"/>)", false},
        {R"(<tag k="type" v="route"/><tag k="type" v="multipolygon"/>)", true},
        {R"(<tag k="type" v="multipolygon"/><tag k="type" v="tunnel"/>)", false},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        const Database db = Import(std::string(R"(<osm><relation id="5">
            <member type="node" ref="1" role="label"/>
            <member type="way" ref="2" role="outer"/>
            <member type="way" ref="3" role="inner"/>
            <member type="relation" ref="4" role=""/>
            <member type="area" ref="9" role=""/>)") +
                                   c.tags + "</relation></osm>");
        // A drop by type is silent, unlike a drop by the way limit, which logs a message.
        EXPECT_EQ(log.Count(), 0) << c.tags;
        ASSERT_EQ(db.mapRelations.size(), c.kept ? 1u : 0u) << c.tags;
        if (!c.kept) continue;
        const OSM_Relation& r = db.mapRelations[0];
        // Whatever the type tag said, a kept relation ends up as MULTIPOLYGON.
        EXPECT_EQ(r.type, RELATION_TYPE::MULTIPOLYGON);
        EXPECT_EQ(r.nodes, (std::vector<uint64_t>{1}));
        EXPECT_EQ(r.ways, (std::vector<uint64_t>{2, 3}));
        EXPECT_EQ(r.relations, (std::vector<uint64_t>{4}));
        // Roles are stored for way members only, in step with ways: "label" of the node and the
        // empty role of the relation are missing here. isHole depends on this pairing, finding
        // "inner" for way 3. The member of type "area" is ignored.
        EXPECT_EQ(r.roles, (std::vector<std::string>{"outer", "inner"}));
        EXPECT_TRUE(r.isHole(3));
        EXPECT_FALSE(r.isHole(2));
    }
}

// Builds a multipolygon with ways 1 to n. The ways themselves are not in the document, as the
// import stores member ids without resolving them.
std::string RelationWithWays(int n) {
    std::string xml = R"(<osm><relation id="77">)";
    for (int i = 0; i < n; ++i) xml += R"(<member type="way" ref=")" + std::to_string(i + 1) + R"(" role="outer"/>)";
    return xml + R"(<tag k="type" v="multipolygon"/></relation></osm>)";
}

TEST(Database, WayLimitOfMultipolygons) {
    struct Case {
        int ways, limit;
        // The limit is inclusive: 100 ways pass a limit of 100, 101 do not. With -1 even three
        // ways are too many, so the comparison has to be signed; as an unsigned number -1 would be
        // huge and let them through.
        bool kept;
    } cases[] = {{101, 100, false}, {100, 100, true}, {0, 0, true}, {1, 0, false}, {3, -1, false}};
    for (const auto& c : cases) {
        engine::LogCapture log;
        const Database db = Import(RelationWithWays(c.ways), c.limit);
        EXPECT_EQ(db.mapRelations.size(), c.kept ? 1u : 0u) << c.ways << "/" << c.limit;
        if (c.kept) {
            EXPECT_EQ(log.Count(), 0);
        } else {
            EXPECT_EQ(log.Messages(engine::LogType::Log),
                      std::vector<std::string>{"Database::ProcessRelation - too many ways in relation #77"});
        }
    }
}

// Reading stops with an exception at the first bad record. Records before it stay, and the bad one
// is not added even in part: node 3 has a valid id and position, but its tag lacks a value, so
// nothing is kept.
TEST(Database, BadInputStopsTheReadingAndKeepsEarlierRecords) {
    struct Case {
        const char* body;
        // Among the refused values are a decimal comma, "nan", a missing attribute, and
        // 18446744073709551616, which is 2^64 and one more than a 64-bit id can hold.
        size_t nodesKept;
    } cases[] = {
        {R"(<node id="1" lat="1" lon="1"/><node id="-2" lat="1" lon="1"/>)", 1},
        {R"(<node id="1" lat="1" lon="1"/><node lat="1" lon="1"/>)", 1},
        {R"(<node id="1" lat="1,5" lon="1"/>)", 0},
        {R"(<node id="1" lat="1" lon="abc"/>)", 0},
        {R"(<node id="1" lat="nan" lon="1"/>)", 0},
        {R"(<node id="1" lat="1"/>)", 0},
        {R"(<node id="18446744073709551616" lat="1" lon="1"/>)", 0},
        {R"(<node id="" lat="1" lon="1"/>)", 0},
        {R"(<node id="3" lat="1" lon="1"><tag k="a"/></node>)", 0},
    };
    for (const auto& c : cases) {
        Database db;
        auto doc = Parse(std::string("<osm>") + c.body + "</osm>");
        EXPECT_THROW(db.ProcessNodes(doc), OsmFormatError) << c.body;
        EXPECT_EQ(db.mapNodes.size(), c.nodesKept) << c.body;
    }
    // A missing role is an error, while an empty role is allowed; the last entry fails for its
    // negative ref.
    const char* bad[] = {
        R"(<osm><way id="1"><nd ref="x"/></way></osm>)",
        R"(<osm><way id="1"><nd/></way></osm>)",
        R"(<osm><relation id="1"><member ref="2" role="outer"/></relation></osm>)",
        R"(<osm><relation id="1"><member type="way" ref="2"/></relation></osm>)",
        R"(<osm><relation id="1"><member type="way" ref="-2" role=""/></relation></osm>)",
    };
    for (const char* xml : bad) {
        Database db;
        auto doc = Parse(xml);
        // Both passes share one block, so either may throw. The relation texts contain no ways and
        // get through the first pass untouched.
        EXPECT_THROW(
            {
                db.ProcessWays(doc);
                db.ProcessRelations(doc, 100);
            },
            OsmFormatError)
            << xml;
    }
    Database db;
    auto doc = Parse("<notosm/>");
    // A document whose root is not osm is an error, not an empty import.
    EXPECT_THROW(db.ProcessNodes(doc), OsmFormatError);
}

TEST(Database, LookupsReturnTheFirstRecordAndFollowChanges) {
    Database db = Import(R"(<osm>
      <node id="1" lat="1" lon="1"/><node id="2" lat="2" lon="2"/><node id="1" lat="9" lon="9"/>
      <way id="5"><nd ref="1"/></way><way id="5"><nd ref="2"/></way>
    </osm>)");
    ASSERT_NE(db.GetNode(1), nullptr);
    EXPECT_EQ(db.GetNode(1)->location.latitude, 1.0);
    // Look-ups return the address of the record in the list, not a copy, so a result lasts only as
    // long as references into the list do.
    EXPECT_EQ(db.GetNode(1), &db.mapNodes[0]);
    EXPECT_EQ(db.GetWay(5), &db.mapWays[0]);
    EXPECT_EQ(db.GetNode(3), nullptr);
    EXPECT_EQ(db.GetRelation(1), nullptr);

    // Appends, removals and in-place id changes all stay consistent with a linear search.
    OSM_Node extra;
    extra.unique_id = 3;
    db.mapNodes.push_back(extra);
    ASSERT_NE(db.GetNode(3), nullptr);
    db.mapNodes.erase(db.mapNodes.begin());
    // With the first record erased, the second node with id 1 becomes the one to find.
    EXPECT_EQ(db.GetNode(1)->location.latitude, 9.0);
    db.mapNodes[2].unique_id = 7;  // the record found for 3 changes its id in place
    EXPECT_EQ(db.GetNode(3), nullptr);
    EXPECT_EQ(db.GetNode(7), &db.mapNodes[2]);
    db.mapNodes[0].unique_id = 42;
    // After the explicit call the next look-up must work from the current ids: 42 is found and 2
    // is gone.
    db.InvalidateIndex();
    EXPECT_EQ(db.GetNode(42), &db.mapNodes[0]);
    EXPECT_EQ(db.GetNode(2), nullptr);
    db.Clear();
    EXPECT_EQ(db.GetNode(42), nullptr);
}

// What a linear search finds: the first record with the id.
template <class T> const T* Linear(const std::vector<T>& list, uint64_t id) {
    for (const T& r : list)
        if (r.unique_id == id) return &r;
    return nullptr;
}

// Each edit is a way in which a remembered id-to-position table could go stale without notice. The
// expected answer is always the linear search over the edited list.
TEST(Database, LookupsAgreeWithALinearSearchAfterOrdinaryEdits) {
    auto node = [](uint64_t id) {
        OSM_Node n;
        n.unique_id = id;
        return n;
    };
    struct Edit {
        const char* what;
        std::function<void(Database&)> apply;
    } edits[] = {
        {"erase the first and push a new one", [&](Database& db) {
             // One record out and one in leaves the length at four, so a check of the size alone
             // would miss the change.
             db.mapNodes.erase(db.mapNodes.begin());
             db.mapNodes.push_back(node(99));
         }},
        {"assign a list of the same length", [&](Database& db) {
             db.mapNodes = std::vector<OSM_Node>{node(7), node(8), node(9), node(1)};
         }},
        {"copy-assign into the same storage", [&](Database& db) {
             // Both length and storage can stay the same here, so comparing size and address would
             // not reveal the new ids. Id 4 appears twice, and the first one must win.
             const std::vector<OSM_Node> other{node(4), node(4), node(2), node(3)};
             db.mapNodes.assign(other.begin(), other.end());
         }},
        {"change an id in place", [](Database& db) { db.mapNodes[0].unique_id = 42; }},
        {"give an earlier record a later id", [](Database& db) { db.mapNodes[0].unique_id = 3; }},
        {"change an id through a range loop", [](Database& db) {
             for (auto& n : db.mapNodes) n.unique_id += 10;
         }},
        {"change the id of the record found", [](Database& db) { db.GetNode(2)->unique_id = 50; }},
        {"hand out more records than are noted, then change the first", [](Database& db) {
             // The reference is taken first and used last. The 200 accesses in between touch
             // records 1 to 3 only, so the change to record 0 comes long after it was handed out.
             OSM_Node& first = db.mapNodes[0];
             for (int k = 0; k < 200; ++k) (void)db.mapNodes[static_cast<size_t>(1 + k % 3)];
             first.unique_id = 77;
         }},
        {"change a record taken by position after a look-up", [](Database& db) {
             // The look-up between the two changes may refresh the index. The change made before
             // it and the one after it must both be seen.
             OSM_Node& third = db.mapNodes[2];
             third.unique_id = 8;
             (void)db.GetNode(1);
             db.mapNodes[3].unique_id = 2;
         }},
        {"swap with another list", [&](Database& db) {
             std::vector<OSM_Node> other{node(5), node(6), node(1), node(2)};
             db.mapNodes.swap(other);
         }},
    };
    // A mix of ids that stay, arrive or vanish, depending on the edit.
    const uint64_t probes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 42, 50, 77, 99};
    // One look-up after each edit, as the first one: a later one may be helped by an earlier.
    for (const auto& e : edits)
        for (uint64_t id : probes) {
            Database db;
            // Id 1 stands at positions 0 and 3, so the rule that the first record wins is tested
            // too.
            db.mapNodes = std::vector<OSM_Node>{node(1), node(2), node(3), node(1)};
            // Looking up each id beforehand makes sure that any index already exists when the edit
            // is made.
            for (uint64_t before : probes) ASSERT_EQ(db.GetNode(before), Linear<OSM_Node>(db.mapNodes, before));
            e.apply(db);
            EXPECT_EQ(db.GetNode(id), Linear<OSM_Node>(db.mapNodes, id)) << e.what << ", id " << id;
        }
    // Ways and relations are served the same way.
    Database db = Import(R"(<osm><way id="5"/><way id="6"/><relation id="8"/></osm>)");
    EXPECT_EQ(db.GetWay(6), &db.mapWays[1]);
    // The two ways trade ids, so 6 must now lead to the first one.
    db.mapWays[1].unique_id = 5;
    db.mapWays[0].unique_id = 6;
    EXPECT_EQ(db.GetWay(6), &db.mapWays[0]);
    db.mapRelations.front().unique_id = 9;
    EXPECT_EQ(db.GetRelation(8), nullptr);
    EXPECT_EQ(db.GetRelation(9), &db.mapRelations[0]);
}

TEST(Database, ClearResetsTheFrameButNotTheFileName) {
    // Each field gets a value other than its default, so a field that Clear forgot would show up.
    Database db;
    db.filename = "city.osm";
    db.area = 4;
    db.tile = {2, 3};
    db.terrainSize = TERRAIN_SIZE::Large;
    db.recursion = DATA_RECURSION::CompletedWaysAndRelations;
    db.source = DATA_SOURCE::XML;
    db.origin = GeoCoord(1, 2);
    db.mapNodes.resize(3);
    db.Clear();
    EXPECT_EQ(db.filename, "city.osm");
    EXPECT_EQ(db.area, 1);
    EXPECT_EQ(db.tile, glm::ivec2(0, 0));
    EXPECT_EQ(db.terrainSize, TERRAIN_SIZE::Medium);
    EXPECT_EQ(db.recursion, DATA_RECURSION::CompletedWays);
    EXPECT_EQ(db.source, DATA_SOURCE::Download);
    EXPECT_EQ(db.origin.latitude, 0.0);
    EXPECT_TRUE(db.mapNodes.empty());
}

// Ways 100 to 103 form the ring 1-2-3-4, with 101 drawn against the direction of the others: 1 to
// 2, 3 to 2, 3 to 4, 4 to 1. Way 104 has no nodes, and ways 105 and 106 refer to nodes 7, 8 and 9,
// which do not exist.
const char* kRing = R"(<osm>
  <node id="1" lat="0" lon="0"/><node id="2" lat="0" lon="1"/><node id="3" lat="1" lon="1"/>
  <node id="4" lat="1" lon="0"/>
  <way id="100"><nd ref="1"/><nd ref="2"/></way>
  <way id="101"><nd ref="3"/><nd ref="2"/></way>
  <way id="102"><nd ref="3"/><nd ref="4"/></way>
  <way id="103"><nd ref="4"/><nd ref="1"/></way>
  <way id="104"></way>
  <way id="105"><nd ref="8"/><nd ref="9"/></way>
  <way id="106"><nd ref="7"/><nd ref="8"/></way>
</osm>)";

TEST(Database, LinksTheWaysOfARing) {
    Database db = Import(kRing);
    const OSM_Way* A = db.GetWay(100);
    const OSM_Way* B = db.GetWay(101);
    const OSM_Way* C = db.GetWay(102);
    const OSM_Way* D = db.GetWay(103);
    bool reverse = false;
    std::vector<const OSM_Way*> candidates{B, C, D};
    // The flag goes in as the direction of the current way and comes out as that of the way found.
    // A runs forward and ends at node 2; B also ends at 2, so it has to be run backwards.
    EXPECT_EQ(db.GetNextLinkedWayInRelation(candidates, A, reverse), B);
    EXPECT_TRUE(reverse);
    candidates = {C, D};
    // B is run backwards, so its open end is its start, node 3, where C begins.
    EXPECT_EQ(db.GetNextLinkedWayInRelation(candidates, B, reverse), C);
    EXPECT_FALSE(reverse);
    candidates = {D};
    EXPECT_EQ(db.GetNextLinkedWayInRelation(candidates, C, reverse), D);
    EXPECT_FALSE(reverse);
    // Nothing links: none, reverse unchanged.
    reverse = true;
    candidates = {C};
    EXPECT_EQ(db.GetNextLinkedWayInRelation(candidates, A, reverse), nullptr);
    EXPECT_TRUE(reverse);
    // The current way itself is not skipped.
    reverse = false;
    candidates = {A};
    // A ends at node 2, and the end of A itself is node 2, so it matches itself in reverse.
    // Callers must take the current way out of the candidates.
    EXPECT_EQ(db.GetNextLinkedWayInRelation(candidates, A, reverse), A);
    EXPECT_TRUE(reverse);
    candidates = {D, A};
    reverse = true;  // open end at node 1, the start of A
    EXPECT_EQ(db.GetNextLinkedWayInRelation(candidates, A, reverse), D);
    EXPECT_TRUE(reverse);
    // Absent end nodes link to a candidate whose end is absent too.
    const OSM_Way* E = db.GetWay(105);
    const OSM_Way* F = db.GetWay(106);
    reverse = false;
    candidates = {A, F};
    // The ends are compared as looked-up nodes, not as ids: node 9 at the end of E and node 7 at
    // the start of F are both null and therefore equal. A is passed over because its nodes exist.
    EXPECT_EQ(db.GetNextLinkedWayInRelation(candidates, E, reverse), F);
    EXPECT_FALSE(reverse);  // the absent start of F matches first
}

TEST(Database, StartEndAndClosedness) {
    Database db = Import(kRing);
    const OSM_Way* A = db.GetWay(100);
    EXPECT_EQ(db.GetStartNode(A), db.GetNode(1));
    EXPECT_EQ(db.GetEndNode(A), db.GetNode(2));
    EXPECT_FALSE(db.isClosed(A));
    const OSM_Way* empty = db.GetWay(104);
    EXPECT_EQ(db.GetStartNode(empty), nullptr);
    EXPECT_EQ(db.GetEndNode(empty), nullptr);
    // Start and end are both null and so count as equal, which makes a way without nodes closed; a
    // null way is not.
    EXPECT_TRUE(db.isClosed(empty));
    EXPECT_FALSE(db.isClosed(nullptr));
    EXPECT_EQ(db.GetStartNode(nullptr), nullptr);
    OSM_Way loop;
    // This way is not in the database; only its node ids are looked up there.
    loop.nodes = {1, 2, 3, 1};
    EXPECT_TRUE(db.isClosed(&loop));
}

// Real data: osmium-tool's Karlsruhe extract, decompressed here; expected counts come from
// osmium itself.
std::string Run(const std::string& cmd) {
    // The deleter is pclose, so the pipe is closed and the child waited for on each way out. The
    // exit status is not read, so a failed command shows only through its output.
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    if (!p) return {};
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p.get())) > 0) out.append(buf, n);
    return out;
}

size_t OsmiumCount(const std::string& file, const char* what) {
    // If osmium prints nothing, stoul throws and the test fails instead of comparing with zero.
    return std::stoul(Run("osmium fileinfo -e -g data.count." + std::string(what) + " '" + file + "'"));
}

// Relations the import drops by their "type" tag, counted by osmium's own tag filter.
size_t OsmiumNonMultipolygons(const std::string& file) {
    // The opl format writes one object to a line, with relations starting with r, so grep can
    // count them. The -R option leaves out objects that are merely referenced by a match.
    const std::string out = Run(
        "osmium tags-filter -R -f opl -o - '" + file +
        "' r/type=route,route_master,superroute,restriction,boundary,site,associatedStreet,public_transport,street,"
        "destination_sign,waterway,enforcement,bridge,tunnel 2>/dev/null | grep -c '^r'");
    return out.empty() ? 0 : std::stoul(out);
}

const char* kKarlsruhe = "/usr/share/doc/osmium-tool/examples/extract-example-config/karlsruhe.osm.bz2";
const char* kDemo = "/usr/share/doc/python-osmnx-doc/examples/tests/input_data/planet_10.068,48.135_10.071,48.137.osm";

struct RealFile {
    const char* path;
    // Tells whether the file must be unpacked before LoadXml. osmium reads the compressed file
    // directly, so the counts use the original path.
    bool compressed;
};

TEST(Database, ImportsRealExtractsAsOsmiumCountsThem) {
    for (const RealFile f : {RealFile{kKarlsruhe, true}, RealFile{kDemo, false}}) {
        // Skipping leaves the whole test, so a missing first file means the second is not tried
        // either.
        if (!std::filesystem::exists(f.path)) GTEST_SKIP() << f.path << " is not installed";
        std::string xmlPath = f.path;
        // The process id keeps test processes that run at the same time from sharing a file.
        const auto tmp = std::filesystem::temp_directory_path() / ("citymodel-real-" + std::to_string(::getpid()) + ".osm");
        if (f.compressed) {
            ASSERT_EQ(std::system(("bzcat '" + std::string(f.path) + "' > '" + tmp.string() + "'").c_str()), 0);
            xmlPath = tmp.string();
        }
        pugi::xml_document doc;
        Database db;
        Database::LoadXml(xmlPath, doc);
        db.ProcessNodes(doc);
        db.ProcessWays(doc);
        db.ProcessRelations(doc, 100);
        EXPECT_EQ(db.mapNodes.size(), OsmiumCount(f.path, "nodes")) << f.path;
        EXPECT_EQ(db.mapWays.size(), OsmiumCount(f.path, "ways")) << f.path;
        // Relations over the limit of 100 ways would be missing here as well, so this sum holds
        // only while the extracts contain no such multipolygon.
        EXPECT_EQ(db.mapRelations.size(), OsmiumCount(f.path, "relations") - OsmiumNonMultipolygons(f.path)) << f.path;
        // Every way's node refers to a node of the extract (both extracts are complete).
        for (const auto& w : db.mapWays)
            for (uint64_t id : w.nodes) ASSERT_NE(db.GetNode(id), nullptr) << "way " << w.unique_id;
        if (f.compressed) std::filesystem::remove(tmp);
    }
}

TEST(Database, KarlsruheCityNode) {
    const auto tmp = std::filesystem::temp_directory_path() / ("citymodel-ka-" + std::to_string(::getpid()) + ".osm");
    if (!std::filesystem::exists(kKarlsruhe)) GTEST_SKIP();
    ASSERT_EQ(std::system(("bzcat '" + std::string(kKarlsruhe) + "' > '" + tmp.string() + "'").c_str()), 0);
    pugi::xml_document doc;
    Database db;
    Database::LoadXml(tmp.string(), doc);
    db.ProcessNodes(doc);
    // The file is removed before the assertions, since a failed ASSERT returns at once and would
    // leave it behind.
    std::filesystem::remove(tmp);
    const OSM_Node* city = db.GetNode(240120582);
    ASSERT_NE(city, nullptr);
    EXPECT_DOUBLE_EQ(city->location.latitude, 49.014068);
    EXPECT_DOUBLE_EQ(city->location.longitude, 8.404437);
    ASSERT_FALSE(city->tags.empty());
    EXPECT_EQ(city->tags[0].key, "capital");
    bool named = false;
    // The name is compared byte for byte, so the UTF-8 text has to come through the import
    // unchanged.
    for (const auto& t : city->tags) named |= t.key == "name:ar" && t.value == "كارلسروه";
    EXPECT_TRUE(named);
}

TEST(Database, LoadXmlReportsUnreadableFiles) {
    pugi::xml_document doc;
    EXPECT_THROW(Database::LoadXml("/nonexistent/file.osm", doc), OsmFormatError);
    const auto tmp = std::filesystem::temp_directory_path() / ("citymodel-bad-" + std::to_string(::getpid()) + ".osm");
    // The temporary stream is closed at the end of the statement, so the cut-off text is on disk
    // before LoadXml opens the file. The next write truncates it and starts afresh.
    std::ofstream(tmp) << "<osm><node id=\"1\"";
    EXPECT_THROW(Database::LoadXml(tmp.string(), doc), OsmFormatError);
    std::ofstream(tmp) << "<?xml version=\"1.0\"?><!DOCTYPE osm [<!ENTITY x \"boom\">]><osm><node id=\"1\" lat=\"1\" lon=\"1\"><tag k=\"a\" v=\"&x;\"/></node></osm>";
    // DTD entities are never expanded.
    try {
        // Two outcomes pass: LoadXml or ProcessNodes refuses the document with OsmFormatError, or
        // the node is imported and its tag value does not contain the entity's text.
        Database::LoadXml(tmp.string(), doc);
        Database db;
        db.ProcessNodes(doc);
        ASSERT_EQ(db.mapNodes.size(), 1u);
        EXPECT_EQ(db.mapNodes[0].tags[0].value.find("boom"), std::string::npos);
    } catch (const OsmFormatError&) {
    }
    std::filesystem::remove(tmp);
}

}  // namespace

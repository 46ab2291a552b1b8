// The piecewise import and today's whole-document reading against the reading as it stood
// before (the reference): the same records, log lines and errors on real extracts, a generated
// city and damaged files.
#include "citymodel/Database.h"
#include "citymodel/Log.h"
#include "tests/citymodel/ReferenceOsmReader.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Metrofab;

namespace {

namespace fs = std::filesystem;

// Every record, field by field; coordinates in hexadecimal so that no digit is lost.
std::string Dump(const Database& db) {
    std::ostringstream o;
    auto tags = [&](const std::vector<OSM_Tag>& ts) {
        for (const auto& t : ts) o << " [" << t.key << "=" << t.value << "]";
    };
    char buf[64];
    for (const auto& n : db.mapNodes) {
        std::snprintf(buf, sizeof buf, "%a %a", n.location.latitude, n.location.longitude);
        o << "n" << n.unique_id << " " << buf << " t" << static_cast<int>(n.type);
        tags(n.tags);
        o << "\n";
    }
    for (const auto& w : db.mapWays) {
        o << "w" << w.unique_id;
        for (uint64_t r : w.nodes) o << " " << r;
        tags(w.tags);
        o << "\n";
    }
    for (const auto& r : db.mapRelations) {
        o << "r" << r.unique_id << " t" << static_cast<int>(r.type) << " n";
        for (uint64_t x : r.nodes) o << " " << x;
        o << " w";
        // Ways and roles run in parallel: roles[i] belongs to ways[i], so both lists must have the
        // same length. A way listed twice prints twice, each time with its own role.
        for (size_t i = 0; i < r.ways.size(); ++i) o << " " << r.ways[i] << "@" << r.roles[i];
        o << " r";
        for (uint64_t x : r.relations) o << " " << x;
        tags(r.tags);
        o << "\n";
    }
    return o.str();
}

// What a reading gives: the records, the log lines and the error.
struct Outcome {
    std::string records;
    std::vector<std::string> log;
    std::string error;
};

// Runs one reading on a fresh Database and collects what it did. A form error becomes part of the
// outcome, so two readings that fail alike count as the same; exceptions of other types are not
// caught here.
template <class F> Outcome Capture(F read) {
    Outcome out;
    // Each message is copied into a string, because a string_view does not own the text it points
    // to.
    SetLogSink([&](LogLevel, std::string_view m) { out.log.emplace_back(m); });
    Database db;
    try {
        read(db);
    } catch (const OsmFormatError& e) {
        out.error = e.what();
    }
    // The sink holds a reference to the local out, so it is replaced before the function returns.
    SetLogSink(nullptr);
    // This also runs after a caught error, so records appended before the failure take part in the
    // comparison.
    out.records = Dump(db);
    return out;
}

// The stages run over the whole document one kind at a time. A failure in one stage stops the
// later ones, so which error is reported depends on this order and not only on the place in the
// file.
Outcome Before(const std::string& path, int maxWays = 100) {
    return Capture([&](Database& db) {
        pugi::xml_document doc;
        Reference::LoadXml(path, doc);
        Reference::ProcessNodes(db, doc);
        Reference::ProcessWays(db, doc);
        Reference::ProcessRelations(db, doc, maxWays);
    });
}

// Same stages in the same order as Before, but through Database's own methods. The order must stay
// equal in both, or files with several bad records would differ in their error.
Outcome WholeDocument(const std::string& path, int maxWays = 100) {
    return Capture([&](Database& db) {
        pugi::xml_document doc;
        Database::LoadXml(path, doc);
        db.ProcessNodes(doc);
        db.ProcessWays(doc);
        db.ProcessRelations(doc, maxWays);
    });
}

// ImportXml takes the path and does both the loading and the reading of records, so no document is
// built here.
Outcome Pieces(const std::string& path, size_t pieceBytes, int maxWays = 100) {
    return Capture([&](Database& db) { db.ImportXml(path, maxWays, pieceBytes); });
}

// Records go through EXPECT_TRUE, so a mismatch prints a short note and not two whole dumps. The
// checks do not stop the test, so one failure can show the error, the log and the records
// together.
void ExpectSame(const Outcome& expected, const Outcome& got, const std::string& what) {
    EXPECT_EQ(got.error, expected.error) << what;
    EXPECT_EQ(got.log, expected.log) << what;
    EXPECT_TRUE(got.records == expected.records) << what << ": the records differ";
}

class ImportXml : public testing::Test {
protected:
    // The process id in the name keeps test programs running at the same time apart. Within one
    // program the tests share the name, which works because each test creates the directory and
    // removes it at its end.
    fs::path dir = fs::temp_directory_path() / ("citymodel-import-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a reader opens it. Binary mode keeps line ends such as \r\n as the
        // cases spell them.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
};

// Piece sizes from tiny (every element its own piece, buffers grown for long ones) to the default.
constexpr size_t kPieceSizes[] = {16, 100, 4096, size_t{1} << 20};

const char* kDemo = "/usr/share/doc/python-osmnx-doc/examples/tests/input_data/planet_10.068,48.135_10.071,48.137.osm";
const char* kKarlsruhe = "/usr/share/doc/osmium-tool/examples/extract-example-config/karlsruhe.osm.bz2";

// The extracts are optional: each one is looked for, and the test is skipped only if neither is
// there.
TEST_F(ImportXml, RealExtractsGiveTheSameRecords) {
    std::vector<std::string> files;
    if (fs::exists(kDemo)) files.push_back(kDemo);
    if (fs::exists(kKarlsruhe)) {
        const std::string osm = (dir / "karlsruhe.osm").string();
        ASSERT_EQ(std::system(("bzcat '" + std::string(kKarlsruhe) + "' > '" + osm + "'").c_str()), 0);
        files.push_back(osm);
    }
    if (files.empty()) GTEST_SKIP() << "no extract is installed";
    for (const auto& f : files) {
        const Outcome expected = Before(f);
        // The reference must succeed and give a fair amount of text first. Otherwise two readings
        // that both fail, or both find nothing, would pass as equal.
        ASSERT_EQ(expected.error, "") << f;
        ASSERT_GT(expected.records.size(), 1000u) << f;
        ExpectSame(expected, WholeDocument(f), f + " as a whole");
        for (size_t piece : kPieceSizes) ExpectSame(expected, Pieces(f, piece), f + " in pieces of " + std::to_string(piece));
        // A low way limit drops multipolygons with the log line, in the same order.
        ExpectSame(Before(f, 1), Pieces(f, 4096, 1), f + " with a way limit of 1");
    }
}

// Needs python3 and the generator script in the source tree. Unlike the installed extracts, a
// missing generator fails the test.
TEST_F(ImportXml, AGeneratedCityGivesTheSameRecords) {
    const std::string city = (dir / "city.osm").string();
    const std::string cmd = std::string("python3 '") + OMBREL_SOURCE_DIR + "/bench/citymodel/generate_city.py' '" + city +
                            "' --min-nodes 30000 > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_GT(fs::file_size(city), size_t{5} << 20);  // more than one default piece
    const Outcome expected = Before(city);
    ASSERT_EQ(expected.error, "");
    ExpectSame(expected, WholeDocument(city), "the city as a whole");
    for (size_t piece : {size_t{65536}, size_t{1} << 20}) ExpectSame(expected, Pieces(city, piece), "the city");
    // With a limit of 0 even a relation with a single way member is over the limit, so this run
    // compares the dropping and its log lines on a large file.
    ExpectSame(Before(city, 0), Pieces(city, 65536, 0), "the city without multipolygons");
}

// Hand-made files of every form the reading meets, each read in pieces of every size.
TEST_F(ImportXml, UnusualFormsAndBadRecordsGiveTheSameOutcome) {
    // The ids 96 to 99 stand inside a CDATA section, an attribute value, a processing instruction
    // and a comment, so none of them is an element. A piece must not be cut there as if one began
    // or ended. Nodes, ways and relations are mixed on purpose: node 3 comes after a relation, so
    // a reader cannot rely on the kinds being grouped.
    const std::string body =
        R"(<node id="1" lat="1.5" lon="2.5"><tag k="entrance" v="yes"/></node>)"
        R"(<!-- a <node id="99" lat="0" lon="0"/> in a comment -->)"
        R"(<node id="2" visible="false" lat="1" lon="1"/><?pi <way id="98"/> ?>)"
        "\r\n  <way id=\"5\"><nd ref=\"1\"/><tag k=\"a&gt;b\" v=\"c&lt;d &amp; e\"/></way>\n"
        R"(<relation id="7"><member type="way" ref="5" role="outer"/><tag k="type" v="multipolygon"/></relation>)"
        R"(<node id="3" lat="-1" lon="-2"><tag k="v" v="x > <node id=&quot;97&quot;/>"/></node>)"
        R"(<way id="6"><![CDATA[ <node id="96"/> ]]><nd ref="3"/></way>)"
        R"(<relation id="8"><member type="way" ref="5" role="outer"/><member type="way" ref="6" role="inner"/></relation>)"
        R"(<bounds minlat="1" minlon="1" maxlat="2" maxlon="2"/>)";
    // Kept apart from the body so that a case can leave it out or put white space or a byte order
    // mark before it.
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Several cases pin down which of two errors wins. In "a bad way and a bad node after it" the
    // way stands first in the file, yet the reference handles nodes before ways and so meets the
    // node first; reading in pieces has to report the same one. In "a bad node then broken markup"
    // the reference parses the whole document before it looks at any record, so the markup comes
    // first. Cases that repeat the body also repeat its ids.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"plain", decl + "<osm version=\"0.6\">" + body + "</osm>\n"},
        {"no declaration, a comment first", "<!-- c --><osm>" + body + "</osm>"},
        {"white space before and after", "\n\n   " + decl + "<osm >" + body + "</osm>  \n\n"},
        {"content after the root", "<osm>" + body + "</osm>\n<node id=\"50\" lat=\"0\" lon=\"0\"/>"},
        {"a second root", "<osm>" + body + "</osm><osm><node id=\"51\" lat=\"0\" lon=\"0\"/></osm>"},
        {"a root of another name", "<gpx>" + body + "</gpx>"},
        {"a root named almost so", "<osmium>" + body + "</osmium>"},
        {"an empty root", "<osm/>"},
        {"a byte order mark", "\xEF\xBB\xBF<osm>" + body + "</osm>"},
        {"a byte order mark and a declaration", "\xEF\xBB\xBF" + decl + "<osm>" + body + body + "</osm>"},
        {"a byte order mark, then broken", "\xEF\xBB\xBF<osm>" + body + "<way></osm>"},
        {"latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><osm><node id=\"1\" lat=\"1\" lon=\"1\"><tag k=\"n\" v=\"\xE9\"/></node></osm>"},
        {"a DTD with an entity", "<?xml version=\"1.0\"?><!DOCTYPE osm [<!ENTITY x \"boom\">]><osm>"
                                 "<node id=\"1\" lat=\"1\" lon=\"1\"><tag k=\"a\" v=\"&x;\"/></node></osm>"},
        {"a bad node", "<osm>" + body + "<node id=\"x\" lat=\"1\" lon=\"1\"/>" + body + "</osm>"},
        {"a bad way", "<osm>" + body + "<way id=\"9\"><nd/></way>" + body + "</osm>"},
        {"a tag lacking both k and v", "<osm>" + body + "<node id=\"4\" lat=\"1\" lon=\"1\"><tag/></node></osm>"},
        {"a node lacking all but a second id", "<osm><node visible=\"true\" x=\"1\"/></osm>"},
        {"repeated attributes", "<osm><node id=\"4\" id=\"5\" lat=\"1\" lat=\"x\" lon=\"2\" visible=\"true\" visible=\"false\"/></osm>"},
        {"a bad relation", "<osm>" + body + "<relation id=\"9\"><member ref=\"1\"/></relation>" + body + "</osm>"},
        {"a bad way and a bad node after it", "<osm>" + body + "<way/>" + body + "<node id=\"1\"/></osm>"},
        {"a bad relation then a bad way", "<osm>" + body + "<relation/><way/>" + body + "</osm>"},
        {"a bad node then broken markup", "<osm>" + body + "<node/>" + body + "<way id=\"1\"></osm>"},
        {"a mismatched end tag", "<osm>" + body + "<way id=\"1\"></node>" + body + "</osm>"},
        {"the root closed by another name", "<osm>" + body + "</gpx>"},
        {"an unclosed comment", "<osm>" + body + "<!-- " + body + "</osm>"},
        {"an unclosed quote", "<osm>" + body + "<node id=\"1 lat=\"1\"/>" + body + "</osm>"},
        {"a '<' alone", "<osm>" + body + "<" + body + "</osm>"},
        {"only white space", "  \n\t\r\n  "},
        {"only a comment", "<!-- nothing -->\n"},
        {"empty", ""},
        {"not XML", "this is not a map"},
    };
    int i = 0;
    for (const auto& c : cases) {
        // The counter gives each case a file of its own, case0.osm, case1.osm and so on, in the
        // order of the table.
        const std::string f = Write("case" + std::to_string(i++) + ".osm", c.text);
        const Outcome expected = Before(f);
        ExpectSame(expected, WholeDocument(f), std::string(c.what) + " as a whole");
        for (size_t piece : kPieceSizes) ExpectSame(expected, Pieces(f, piece), std::string(c.what) + " in pieces of " + std::to_string(piece));
    }
}

// A file cut anywhere, also inside the element at a piece's end, fails with the parser's error
// and appends nothing.
TEST_F(ImportXml, ACutFileFailsClearlyWherever) {
    // The tag values are (k % 7) * 9 characters long, from 0 at k = 7 to 54 at k = 6, so elements
    // differ in length and piece ends fall at changing places inside them.
    std::string text = "<?xml version=\"1.0\"?>\n<osm version=\"0.6\">\n";
    for (int k = 1; k <= 40; ++k)
        text += "  <node id=\"" + std::to_string(k) + "\" lat=\"48.1\" lon=\"11.5\"><tag k=\"n\" v=\"" +
                std::string(static_cast<size_t>(k % 7) * 9, 'x') + "\"/></node>\n";
    text += "  <way id=\"1\"><nd ref=\"1\"/><nd ref=\"2\"/></way>\n</osm>\n";
    // The largest cut is below size - 8, so at least the last 9 bytes are gone: the whole end tag
    // of the root, its line end and the two bytes before it. Every cut therefore leaves the root
    // unclosed; the first one, 0, leaves an empty file.
    for (size_t cut = 0; cut < text.size() - 8; cut += 7) {
        const std::string f = Write("cut.osm", text.substr(0, cut));
        const Outcome expected = Before(f);
        ASSERT_NE(expected.error, "") << cut;
        for (size_t piece : {size_t{64}, size_t{300}, size_t{1} << 20}) {
            const Outcome got = Pieces(f, piece);
            EXPECT_EQ(got.error, expected.error) << "cut at " << cut << ", pieces of " << piece;
            // With pieces of 64 bytes many nodes are complete long before the cut is met. Their
            // records must be held back until the end of the file has proved well formed.
            EXPECT_EQ(got.records, "") << "cut at " << cut << ", pieces of " << piece;
        }
    }
}

// Damage of every kind at random places of a small extract: whatever the reference makes of it,
// the pieces make of it too.
TEST_F(ImportXml, RandomDamageGivesTheSameOutcome) {
    const std::string base =
        "<?xml version=\"1.0\"?>\n<osm version=\"0.6\">\n"
        "  <node id=\"1\" lat=\"1.5\" lon=\"2\"><tag k=\"entrance\" v=\"a&amp;b\"/></node>\n"
        "  <node id=\"2\" visible=\"true\" lat=\"1\" lon=\"3\"/>\n  <!-- note -->\n"
        "  <way id=\"3\"><nd ref=\"1\"/><nd ref=\"2\"/><tag k=\"x\" v='y>z'/></way>\n"
        "  <relation id=\"4\"><member type=\"way\" ref=\"3\" role=\"outer\"/><tag k=\"type\" v=\"multipolygon\"/></relation>\n"
        "  <node id=\"5\" lat=\"0\" lon=\"0\"/>\n</osm>\n";
    // Single characters from markup and from the element names, so that an edit tends to give
    // something almost valid and not plain noise.
    const std::string alphabet = "<>/\"'=!-?[] \nnodewayrelationosm&;x1";
    const std::string markup[] = {"<!--", "-->", "<!-->", "<?", "?>", "<![CDATA[", "]]>", "<osm>", "</osm>",
                                  "<node id=\"9\" lat=\"1\" lon=\"1\"/>", "\xEF\xBB\xBF", "<!DOCTYPE osm>"};
    // The seed is fixed, so a build meets the same damaged files on each run and a failure can be
    // repeated. The arithmetic wraps at 32 bits, which is defined for unsigned types.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, the lowest simply
        // alternating, and the callers take small remainders. Dropping 8 bits avoids that pattern.
        return seed >> 8;
    };
    for (int round = 0; round < 1500; ++round) {
        std::string text = base;
        for (int edits = 1 + static_cast<int>(next() % 3); edits > 0; --edits) {
            // The remainder needs text that is not empty. At most three edits of at most 12 erased
            // characters remove 36, far fewer than the base holds.
            const size_t at = next() % text.size();
            switch (next() % 4) {
                case 0: text.erase(at, 1 + next() % 12); break;
                case 1: text.insert(at, 1, alphabet[next() % alphabet.size()]); break;
                case 2: text.insert(at, markup[next() % std::size(markup)]); break;
                // Copies a stretch of 1 to 30 characters from elsewhere in the text, which can
                // repeat or nest elements. substr makes a copy first, so inserting into the same
                // string is no problem.
                default: text.insert(at, text.substr(next() % text.size(), 1 + next() % 30)); break;
            }
        }
        const std::string f = Write("damaged.osm", text);
        const Outcome expected = Before(f);
        for (size_t piece : {size_t{16}, size_t{90}, size_t{4096}}) {
            const Outcome got = Pieces(f, piece);
            EXPECT_EQ(got.error, expected.error) << text;
            EXPECT_EQ(got.log, expected.log) << text;
            // Stops at the first file whose records differ and prints it, so the damage can be
            // read from the message.
            ASSERT_TRUE(got.records == expected.records) << "pieces of " << piece << ":\n" << text;
        }
    }
}

// Importing the same file twice gives two nodes and two ways: records are appended and equal ids
// are not merged.
TEST_F(ImportXml, AppendsToWhatIsThereAndLeavesItOnAFormError) {
    const std::string good = Write("good.osm", R"(<osm><node id="1" lat="1" lon="1"/><way id="2"/></osm>)");
    const std::string bad = Write("bad.osm", R"(<osm><node id="3" lat="1" lon="1"/><way id="4">)");
    Database db;
    db.ImportXml(good, 100);
    db.ImportXml(good, 100);
    EXPECT_EQ(db.mapNodes.size(), 2u);
    EXPECT_EQ(db.mapWays.size(), 2u);
    // Pieces of 16 bytes are shorter than node 3, which is complete before the unclosed way is
    // found. It must not reach the database, neither in the list nor through the lookup by id.
    EXPECT_THROW(db.ImportXml(bad, 100, 16), OsmFormatError);
    EXPECT_EQ(db.mapNodes.size(), 2u);
    EXPECT_EQ(db.mapWays.size(), 2u);
    EXPECT_EQ(db.GetNode(3), nullptr);
}

}  // namespace

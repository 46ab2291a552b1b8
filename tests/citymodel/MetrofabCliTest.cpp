// The authoring tool run as a program on real and hand-made extracts.
#ifdef METROFAB_EXE

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The code is the tool's exit status, or -1 if it did not exit normally, for example when a signal
// ended it.
struct Result {
    int code;
    std::string out;
};

// The tool's output; its error stream too with errors = true.
Result RunTool(const std::string& args, bool errors = false) {
    // args goes to the shell as it stands, so callers must quote paths themselves. Dropping the
    // error stream by default means out holds only what the tool prints as its result.
    const std::string cmd = std::string("'") + METROFAB_EXE + "' " + args + (errors ? " 2>&1" : " 2>/dev/null");
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Reading goes on to the end of the output before this call, so the tool cannot hang on a full
    // pipe while it is waited for.
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class MetrofabCli : public testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("metrofab-cli-" + std::to_string(getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        const auto p = dir / name;
        std::ofstream(p) << text;
        // The path comes back already in shell quotes, ready to be put into args. Adding quotes
        // around it again would cancel them.
        return "'" + p.string() + "'";
    }
};

TEST_F(MetrofabCli, ImportsTheKarlsruheExtractAsJson) {
    const std::string ka = "/usr/share/doc/osmium-tool/examples/extract-example-config/karlsruhe.osm.bz2";
    if (!std::filesystem::exists(ka)) GTEST_SKIP();
    const std::string osm = (dir / "ka.osm").string();
    ASSERT_EQ(std::system(("bzcat '" + ka + "' > '" + osm + "'").c_str()), 0);
    const Result r = RunTool("import '" + osm + "' --json");
    ASSERT_EQ(r.code, 0);
    // Parsing throws on stray text, so with --json the standard output must hold the JSON document
    // and nothing else.
    const auto j = nlohmann::json::parse(r.out);
    // osmium fileinfo -e: 1076 nodes, 45 ways, 1 relation; the relation is a boundary and is not kept.
    EXPECT_EQ(j["nodes"], 1076);
    EXPECT_EQ(j["ways"], 45);
    EXPECT_EQ(j["relations"], 0);
}

TEST_F(MetrofabCli, PrintsTheWayLimitLineAndTheSummary) {
    // The same way is listed three times and is not in the file. Listings are what counts: 3 is
    // over a limit of 2 and the relation is dropped, while a limit of 3 keeps it, even though way
    // 5 is missing.
    std::string xml = R"(<osm><node id="1" lat="1" lon="1"/><relation id="9">)";
    for (int i = 0; i < 3; ++i) xml += R"(<member type="way" ref="5" role="outer"/>)";
    xml += "</relation></osm>";
    const std::string f = Write("limit.osm", xml);
    Result r = RunTool("import " + f + " --max-ways-in-relation 2");
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Database::ProcessRelation - too many ways in relation #9\n"), std::string::npos);
    EXPECT_NE(r.out.find("1 nodes, 0 ways, 0 relations"), std::string::npos);
    r = RunTool("import " + f + " --max-ways-in-relation 3 --json");
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(nlohmann::json::parse(r.out)["relations"], 1);
}

TEST_F(MetrofabCli, BadInputFailsWithNonZeroExit) {
    // Exit code 1 stands for input that cannot be read, 2 for a wrong command line. The test does
    // not create a.osm, so a 2 there shows that the arguments are judged before the file.
    struct Case {
        std::string args;
        int code;
    } cases[] = {
        {"import '" + (dir / "missing.osm").string() + "'", 1},
        {"import " + Write("broken.osm", "<osm><node id=\"1\""), 1},
        {"import " + Write("negative.osm", R"(<osm><node id="-4" lat="1" lon="1"/></osm>)"), 1},
        {"import " + Write("lat.osm", R"(<osm><node id="4" lat="north" lon="1"/></osm>)"), 1},
        {"import " + Write("other.xml", "<gpx/>"), 1},
        {"import", 2},
        {"import a.osm --max-ways-in-relation -1", 2},
        {"import a.osm --frobnicate", 2},
        {"explode", 2},
    };
    for (const auto& c : cases) {
        const Result r = RunTool(c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        // Error messages belong on the error stream, which is dropped here, so nothing at all may
        // arrive.
        EXPECT_EQ(r.out, "") << c.args;
    }
}

TEST_F(MetrofabCli, FilesThatAreNotPlainXmlSayWhatIsWrong) {
    const std::string xml = R"(<osm version="0.6"><node id="1" version="1" lat="1" lon="1"/></osm>)";
    const std::string plain = (dir / "plain.osm").string();
    std::ofstream(plain) << xml;
    ASSERT_EQ(std::system(("bzip2 -k -c '" + plain + "' > '" + plain + ".bz2'").c_str()), 0);
    ASSERT_EQ(std::system(("gzip -c '" + plain + "' > '" + plain + ".gz'").c_str()), 0);
    ASSERT_EQ(std::system(("osmium cat -f pbf '" + plain + "' -o '" + (dir / "plain.pbf").string() + "' 2>/dev/null").c_str()), 0);
    // Opening a pipe for reading blocks until a writer comes, and there is none here. The tool has
    // to look at the kind of file before it opens it, or this test would hang.
    ASSERT_EQ(::mkfifo((dir / "pipe.osm").c_str(), 0600), 0);
    const std::filesystem::path sub = dir / "folder.osm";
    std::filesystem::create_directories(sub);
    struct Case {
        std::string file;
        const char* says;
    } cases[] = {
        {sub.string(), "is a directory"},
        {(dir / "missing.osm").string(), "no such file"},
        {(dir / "pipe.osm").string(), "not a regular file"},
        {plain + ".bz2", "compressed with bzip2"},
        {plain + ".gz", "compressed with gzip"},
        {(dir / "plain.pbf").string(), "PBF"},
    };
    for (const auto& c : cases) {
        // The error stream is merged in, because the reason is looked for in the text of the
        // message.
        const Result r = RunTool("import '" + c.file + "'", true);
        EXPECT_EQ(r.code, 1) << c.file;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.file << ": " << r.out;
        EXPECT_EQ(r.out.find("Could not allocate"), std::string::npos) << r.out;
    }
    // The cross-check: the same content uncompressed is accepted, so the failures above come from
    // the form of the files.
    EXPECT_EQ(RunTool("import '" + plain + "'").code, 0);
}

TEST_F(MetrofabCli, AFileNameThatIsNotUtf8IsWrittenSafelyInTheJsonSummary) {
    const std::string name = "caf\xE9-\xFF.osm";  // Latin-1 bytes, not UTF-8
    const std::string path = (dir / name).string();
    std::ofstream(path) << R"(<osm><node id="1" lat="1" lon="1"/><node id="2" lat="1" lon="1"/></osm>)";
    // The tool must open the file by its raw bytes but write the name as valid UTF-8, since JSON
    // text has to be UTF-8 and the parser below rejects anything else.
    const Result r = RunTool("import '" + path + "' --json");
    ASSERT_EQ(r.code, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["nodes"], 2);
    const std::string file = j["file"];
    // Searched for and not compared whole, because the directory may stand before the name.
    EXPECT_NE(file.find("caf\xEF\xBF\xBD-\xEF\xBF\xBD.osm"), std::string::npos) << file;  // U+FFFD for each bad byte
}

}  // namespace

#endif

/*
 * Feeds JSON text to TileSceneFile::Parse and checks what comes back: a terrain with its weights,
 * trees and details, or the reason carried by a TileSceneFileError. The refusal tests start from
 * the small valid tile that Small() builds, spoil it and dump it to text again. One of them also
 * watches the peak memory of the process while oversized resolutions are refused. The last test
 * runs the demo tile script and parses what it wrote, which holds script and parser to one format;
 * it needs python3 and a writable temporary directory.
 */
#include "citymodel/landscape/TileSceneFile.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/Texture2D.h"

using namespace Metrofab;
using nlohmann::json;

namespace {

// Packs three bytes into a 24-bit number and writes it as four characters of 6 bits each. In a
// short last group the absent bytes count as zero and '=' stands where no input byte reaches, so
// {0, 0} becomes "AAA=".
std::string B64(const std::vector<unsigned char>& bytes) {
    static const char* tbl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned n = unsigned(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= unsigned(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += tbl[n >> 18 & 63];
        out += tbl[n >> 12 & 63];
        out += i + 1 < bytes.size() ? tbl[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? tbl[n & 63] : '=';
    }
    return out;
}

// A 2 x 2 height field, 2 x 2 splat cells of two layers, one tree, a 2 x 2 detail layer.
json Small() {
    // Two bytes a sample, low byte first, x running fastest: 0, 0xffff, 0x8000, 0. With a terrain
    // height of 100 they read as 0, 100, about 50 and 0.
    std::vector<unsigned char> heights = {0, 0, 0xff, 0xff, 0, 0x80, 0, 0};
    return {{"format", "ombrel-landscape-tile"},
            {"version", 1},
            {"name", "City (3, -2)"},
            {"tile", {3, -2}},
            {"terrain",
             {{"size", {512, 100, 512}},
              {"heightmapResolution", 2},
              {"heights", B64(heights)},
              {"alphamapResolution", 2},
              {"layers", {"sand", "grass"}},
              {"alphamaps", B64({255, 0, 0, 255, 128, 127, 0, 0})},
              {"trees", {{0.5, 0.1, 0.25, 1.2, 1, 0, 0}}},
              {"detailResolution", 2},
              {"detailObjectDensity", 0.5},
              {"detailPrototypes",
               {{{"texture", "grass"}, {"minWidth", 1}, {"maxWidth", 2}, {"minHeight", 1}, {"maxHeight", 2},
                 {"noiseSpread", 0.1}, {"density", B64({0, 3, 0, 1})}}}}}},
            {"children", {"MapRoads"}}};
}

}  // namespace

TEST(TileSceneFile, ReadsEveryPartOfATile) {
    TileSceneFile f = TileSceneFile::Parse(Small().dump());
    EXPECT_EQ(f.name, "City (3, -2)");
    EXPECT_EQ(f.tile, (TileIndex{3, -2}));
    EXPECT_EQ(f.terrain->size(), glm::vec3(512, 100, 512));
    EXPECT_FLOAT_EQ(f.terrain->GetHeight(1, 0), 100);
    // Sample 2 is (0, 1). 0x8000 / 0xffff of 100 is slightly more than 50, hence the tolerance.
    EXPECT_NEAR(f.terrain->GetHeight(0, 1), 50, 0.01);
    // The weights lie cell by cell, one byte per layer, so cell (1, 0) owns the second pair, 0 and
    // 255, and these scale to 0 and 1.
    EXPECT_EQ(f.terrain->GetAlphamapWeights(1, 0), (std::vector<float>{0, 1}));
    EXPECT_NEAR(f.terrain->GetAlphamapWeights(0, 1)[0], 128 / 255.0f, 1e-6);
    ASSERT_EQ(f.terrain->treeInstanceCount(), 1);
    EXPECT_FLOAT_EQ(f.terrain->treeInstances()[0].heightScale, 1.2f);
    // The arguments are layer, x, y: with the densities {0, 3, 0, 1}, (1, 0) is entry 1 and (1, 1)
    // is entry 3.
    EXPECT_EQ(f.terrain->GetDetailDensity(0, 1, 0), 3);
    EXPECT_EQ(f.terrain->GetDetailDensity(0, 1, 1), 1);
    EXPECT_FLOAT_EQ(f.detailObjectDensity, 0.5f);
    EXPECT_EQ(f.terrain->detailPrototypes()[0].prototypeTexture->name, "grass");
    EXPECT_EQ(f.children, std::vector<std::string>{"MapRoads"});
}

TEST(TileSceneFile, BadFilesAreRefusedWithTheReason) {
    // The numeric cases aim at values that change when narrowed. 4294967297 is 2^32 + 1 and would
    // become 1, the valid version, if cut to 32 bits. Converting a double such as 1e30 to int is
    // undefined in C++, so the range has to be checked before the conversion.
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* reason;
    } cases[] = {
        {"not json", [](json& j) { j = "x"; }, "not a JSON object"},
        {"format", [](json& j) { j["format"] = "other"; }, "unknown format"},
        {"short heights", [](json& j) { j["terrain"]["heights"] = B64({0, 0}); }, "\"heights\" holds 2 bytes"},
        {"bad base64", [](json& j) { j["terrain"]["heights"] = "!!!!"; }, "bad base64"},
        {"resolution", [](json& j) { j["terrain"]["heightmapResolution"] = 0; }, "bad heightmap resolution"},
        {"size", [](json& j) { j["terrain"]["size"] = {0, 1, 1}; }, "size must be positive"},
        {"tree", [](json& j) { j["terrain"]["trees"] = {{1, 2}}; }, "seven numbers"},
        {"tree prototype", [](json& j) { j["terrain"]["trees"] = {{0.5, 0, 0.5, 1, 1, 0, 1e30}}; }, "prototype index"},
        {"negative tree prototype", [](json& j) { j["terrain"]["trees"] = {{0.5, 0, 0.5, 1, 1, 0, -1}}; },
         "prototype index"},
        {"missing terrain", [](json& j) { j.erase("terrain"); }, "missing \"terrain\""},
        {"density", [](json& j) { j["terrain"]["detailObjectDensity"] = 2; }, "0..1"},
        {"version beyond int", [](json& j) { j["version"] = 4294967297u; }, "\"version\""},
        {"huge float version", [](json& j) { j["version"] = 1e30; }, "\"version\""},
        {"fractional version", [](json& j) { j["version"] = 1.5; }, "\"version\""},
        {"tile beyond int", [](json& j) { j["tile"] = {4294967296.0, 0}; }, "\"tile\""},
        {"huge resolution", [](json& j) { j["terrain"]["heightmapResolution"] = 1e30; }, "\"heightmapResolution\""},
        {"huge detail resolution", [](json& j) { j["terrain"]["detailResolution"] = -1e30; }, "\"detailResolution\""},
    };
    for (auto& c : cases) {
        // A fresh tile for every case, so that one spoiled field cannot hide behind another.
        json j = Small();
        c.spoil(j);
        try {
            // The case that replaced the whole document with a string is sent as a bare x, which
            // is not JSON. dump() would put quotes round it and turn it into a valid JSON string.
            TileSceneFile::Parse(j.is_string() ? std::string("x") : j.dump());
            ADD_FAILURE() << c.what;
        } catch (const TileSceneFileError& e) {
            // The text is compared as well as the type, because a file refused for a different
            // reason would otherwise pass.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// The resolutions of a short file claim buffers of hundreds of megabytes; the file must be
// refused for its data before any of them is allocated.
TEST(TileSceneFile, ShortDataIsRefusedBeforeItsBuffersAreSized) {
    // ru_maxrss is the high-water mark of resident memory, in kilobytes on Linux. It does not fall
    // when memory is freed, so a buffer that was filled and released before the refusal still
    // shows in the difference.
    auto peakKb = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return u.ru_maxrss;
    };
    const long before = peakKb();
    // Eight layers or prototypes multiply the claim: 4096 x 4096 cells x 8 are 134,217,728 values,
    // 128 MB even at one byte each, while the file carries only 8 or 4 bytes of data.
    json layers = json::array(), protos = json::array();
    for (int i = 0; i < 8; ++i) {
        layers.push_back("layer" + std::to_string(i));
        protos.push_back({{"texture", "grass"}, {"minWidth", 1}, {"maxWidth", 2}, {"minHeight", 1}, {"maxHeight", 2},
                          {"noiseSpread", 0.1}, {"density", B64({0, 3, 0, 1})}});
    }
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* reason;
    } cases[] = {
        {"heights", [](json& t) { t["heightmapResolution"] = 4097; }, "\"heights\" holds 8 bytes"},
        {"alphamaps", [&](json& t) { t["alphamapResolution"] = 4096; t["layers"] = layers; }, "\"alphamaps\" holds 8 bytes"},
        {"details", [&](json& t) { t["detailResolution"] = 4096; t["detailPrototypes"] = protos; }, "\"density\" holds 4 bytes"},
    };
    for (auto& c : cases) {
        json j = Small();
        // Only the terrain part is handed over, and its short data strings stay as Small() wrote
        // them.
        c.spoil(j["terrain"]);
        try {
            TileSceneFile::Parse(j.dump());
            ADD_FAILURE() << c.what;
        } catch (const TileSceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // The limit is 64 MB written in kilobytes, half of what the alphamap claim would take at one
    // byte a weight.
    EXPECT_LT(peakKb() - before, 64 * 1024) << "peak memory grew by " << (peakKb() - before) / 1024 << " MB";
}

TEST(TileSceneFile, TheGeneratorWritesReadableTilesAndACatalogue) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path out = fs::temp_directory_path() / ("ombrel-tiles-" + std::to_string(::getpid()));
    fs::remove_all(out);
    std::string cmd = std::string("python3 ") + OMBREL_SOURCE_DIR + "/scripts/make-demo-tiles --out " + out.string() +
                      " --radius 1 --tile-size 16 --heightmap-resolution 9 --start-scene City > /dev/null";
    // Stops the test when the script fails, since there would be no catalogue to read.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream cat(out / "landscape.catalogue.json");
    json catalogue = json::parse(cat);
    // Radius 1 reaches from -1 to 1 on both axes, so 3 x 3 tiles.
    ASSERT_EQ(catalogue["assets"].size(), 9u);
    for (auto& e : catalogue["assets"]) {
        EXPECT_EQ(e["kind"], "scene");
        // Binary mode keeps the bytes as written; their count is compared with the size in the
        // catalogue.
        std::ifstream in(out / e["file"].get<std::string>(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str().size(), e["size"].get<std::size_t>());
        TileSceneFile f = TileSceneFile::Parse(ss.str());
        EXPECT_EQ(f.name, e["key"].get<std::string>());
        // Catalogue key, name in the file and name derived from the tile index must agree, or a
        // lookup by index would miss the tile.
        EXPECT_EQ(TileNames::SceneName("City", f.tile), f.name);
        EXPECT_EQ(f.terrain->alphamapResolution(), 32);  // two cells per metre
        EXPECT_EQ(f.terrain->alphamapLayers(), 3);
    }
    fs::remove_all(out);
}

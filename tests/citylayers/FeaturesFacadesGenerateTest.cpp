// The authoring tool's features and facades layers for the demo extract, read back by assimp
// and tinygltf and checked against the buildings layer and shapely.
#include "CityFixture.h"

#include <tiny_gltf.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace citytest {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The shell's pipe carries stdout only, so a caller that wants error messages in the result adds
// 2>&1 to the command. The code is set on each way out: -1 when the pipe cannot be opened or the
// child did not exit normally, otherwise the child's own exit status, so 0 means success and
// nothing else.
std::string RunCommand(const std::string& command, int& code) {
    std::string output;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        code = -1;
        return output;
    }
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
    const int status = pclose(p);
    // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal becomes -1,
    // which no real status of 0 to 255 can equal.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// Single quotes keep spaces and shell characters literal. The text itself must hold no single
// quote, which would end the quoting early.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Follows accessor to buffer view to buffer and adds both byte offsets. The pointer looks into the
// model's own storage, so the model must outlive it. T has to match the accessor's component type,
// and callers index the values as tightly packed, since no stride is read.
template <class T>
const T* AccessorData(const tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors[static_cast<size_t>(accessor)];
    const auto& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    return reinterpret_cast<const T*>(m.buffers[static_cast<size_t>(v.buffer)].data.data() + v.byteOffset +
                                      a.byteOffset);
}

void ExpectAssimpReads(const fs::path& file) {
    int code = 0;
    const std::string info = RunCommand("assimp info " + Quoted(file.string()) + " 2>&1", code);
    EXPECT_EQ(code, 0) << info;
    // The text is matched to the space, so the check depends on how the installed assimp lays out
    // this line.
    EXPECT_NE(info.find("Importing file ...                   OK"), std::string::npos) << info;
}

TEST(GenerateFeaturesAndFacades, DemoExtractWritesBothLayersReadBackByAssimp) {
    const std::string demo =
        "/usr/share/doc/python-osmnx-doc/examples/tests/input_data/planet_10.068,48.135_10.071,48.137.osm";
    if (!fs::exists(demo)) GTEST_SKIP() << "python-osmnx-doc is not installed";
    // The process id keeps test runs that overlap in separate folders; clearing the folder first
    // stops files of an earlier run from passing the existence checks.
    const fs::path dir = fs::temp_directory_path() / ("ombrel-features-facades-" + std::to_string(getpid()));
    fs::remove_all(dir);
    int code = 0;
    const std::string summary =
        RunCommand(Quoted(METROFAB_EXE) + " generate " + Quoted(demo) + " --out " + Quoted((dir / "out").string()) + " 2>&1",
            code);
    // Asserted rather than expected, because everything below reads the files this command writes.
    ASSERT_EQ(code, 0) << summary;
    // Every building with a footprint and a height gets facades; the land use areas' edges
    // (the forest's two multipolygons and two ways) are the demo's features.
    EXPECT_NE(summary.find("facades: 32 objects"), std::string::npos) << summary;
    EXPECT_NE(summary.find("features: 4 objects"), std::string::npos) << summary;
    for (const char* layer : {"facades", "features"})
        for (const char* ext : {".glb", ".geojson", ".metres.geojson"})
            EXPECT_TRUE(fs::exists(dir / "out" / (std::string(layer) + ext))) << layer << ext;
    ExpectAssimpReads(dir / "out" / "facades.glb");
    ExpectAssimpReads(dir / "out" / "features.glb");

    // Facades reach from each building's start height to its top, in whole storeys, with the
    // four-component texture channel (TEXCOORD_0 and _1) and the random values.
    std::map<uint64_t, std::pair<double, double>> heights;
    const json buildings = json::parse(std::ifstream(dir / "out" / "buildings.metres.geojson"));
    // Keyed by osm_id, so facades can be matched to buildings whatever their order in the two
    // files.
    for (const auto& f : buildings["features"])
        heights[f["properties"]["osm_id"].get<uint64_t>()] = {f["properties"]["start_height"].get<double>(),
                                                              f["properties"]["height"].get<double>()};
    const json facades = json::parse(std::ifstream(dir / "out" / "facades.metres.geojson"));
    ASSERT_EQ(facades["features"].size(), 32u);
    std::map<std::string, uint64_t> idOfName;
    for (const auto& f : facades["features"]) {
        const auto& p = f["properties"];
        // A facade whose osm_id is not in the buildings layer makes at() throw, which fails the
        // test.
        const auto [start, height] = heights.at(p["osm_id"].get<uint64_t>());
        // A storey is about 3 m, and there is at least one. A height of 10 m gives lround(3.33) =
        // 3 storeys with a facade_size of 3.333; a height of 1 m rounds to 0 and is raised to 1
        // storey of 1 m.
        EXPECT_EQ(p["storeys"].get<int>(), std::max(1, static_cast<int>(std::lround(height / 3.0)))) << p.dump();
        EXPECT_NEAR(p["facade_size"].get<double>() * p["storeys"].get<double>(), height, 1e-4) << p.dump();
        EXPECT_GE(p["walls"].get<int>(), 3) << p.dump();
        EXPECT_EQ(p["atlas"], 4);
        // The nodes in the glb are matched by name, so this map leads from a node back to its
        // building's heights.
        idOfName[p["name"].get<std::string>()] = p["osm_id"].get<uint64_t>();
    }
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&model, &err, &warn, (dir / "out" / "facades.glb").string())) << err;
    size_t meshes = 0;
    for (const auto& node : model.nodes) {
        if (node.mesh < 0) continue;
        ++meshes;
        const auto& prim = model.meshes[static_cast<size_t>(node.mesh)].primitives.at(0);
        ASSERT_TRUE(prim.attributes.count("TEXCOORD_1") && prim.attributes.count("_RANDOM")) << node.name;
        const auto& pos = model.accessors[static_cast<size_t>(prim.attributes.at("POSITION"))];
        const auto [start, height] = heights.at(idOfName.at(node.name));
        // Component 1 is y, the up axis. The height counts from the start height, not from the
        // ground: start 3 and height 12 must give a lowest vertex at 3 and a highest at 15.
        EXPECT_NEAR(pos.minValues[1], start, 1e-4) << node.name;
        EXPECT_NEAR(pos.maxValues[1], start + height, 1e-4) << node.name;
        const float* uv = AccessorData<float>(model, prim.attributes.at("TEXCOORD_0"));
        const float* zw = AccessorData<float>(model, prim.attributes.at("TEXCOORD_1"));
        // Both channels hold two floats per vertex, so the index runs over count * 2 floats, not
        // over vertices.
        for (size_t i = 0; i < pos.count * 2; ++i) {
            ASSERT_TRUE(uv[i] >= 0.0f && uv[i] <= 1.0f + 1e-6f) << node.name;
            ASSERT_TRUE(zw[i] >= 0.0f && zw[i] <= 1.0f) << node.name;
        }
    }
    EXPECT_EQ(meshes, 32u);

    // Features: bands at the features' height, and in the metres file each band is shapely's
    // buffer of the lines written beside it.
    tinygltf::Model features;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&features, &err, &warn, (dir / "out" / "features.glb").string())) << err;
    size_t bands = 0;
    for (const auto& node : features.nodes) {
        if (node.mesh < 0) continue;
        ++bands;
        const auto& prim = features.meshes[static_cast<size_t>(node.mesh)].primitives.at(0);
        const auto& pos = features.accessors[static_cast<size_t>(prim.attributes.at("POSITION"))];
        EXPECT_DOUBLE_EQ(pos.minValues[1], 280.0);
        EXPECT_DOUBLE_EQ(pos.maxValues[1], 280.0);
    }
    // Nodes without a mesh are left out of the count, so the bound is lower than the four objects
    // in the summary.
    EXPECT_GE(bands, 3u);
    const json written = json::parse(std::ifstream(dir / "out" / "features.metres.geojson"));
    // With an area reaching 1000 km to each side, no roads and cut set to false, the expected
    // bands depend on the lines and the 1 m width alone.
    json input = {{"area", {-1e6, -1e6, 1e6, 1e6}}, {"roads", json::array()}, {"features", json::array()}, {"width", 1.0}};
    for (const auto& f : written["features"]) {
        // A feature with null geometry keeps both lists empty and is still passed on, so the
        // script sees it too.
        json lines = json::array(), rings = json::array();
        if (!f["geometry"].is_null()) {
            // A bare geometry is wrapped in an array, so that the loop handles it like the members
            // of a collection.
            const json geometries =
                f["geometry"]["type"] == "GeometryCollection" ? f["geometry"]["geometries"] : json::array({f["geometry"]});
            for (const auto& g : geometries) {
                if (g["type"] == "LineString") lines.push_back(g["coordinates"]);
                if (g["type"] == "Polygon")
                    for (const auto& r : g["coordinates"]) rings.push_back(r);
                if (g["type"] == "MultiPolygon")
                    for (const auto& poly : g["coordinates"])
                        for (const auto& r : poly) rings.push_back(r);
            }
        }
        input["features"].push_back({{"lines", lines}, {"rings", rings}, {"cut", false}});
    }
    const fs::path file = dir / "features-check.json";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the script opens it.
    std::ofstream(file) << input.dump();
    // No 2>&1 here: the whole output is parsed as JSON, and a stray warning from Python would
    // break it.
    const std::string out = RunCommand("/usr/bin/python3 " + Quoted(std::string(OMBREL_SOURCE_DIR) +
                                                           "/tests/citylayers/feature_check.py") +
                                    " " + Quoted(file.string()),
                                code);
    ASSERT_EQ(code, 0) << out;
    const json result = json::parse(out);
    // Guards against an empty comparison, where the differences below would be small because there
    // was nothing to compare.
    EXPECT_GT(result["expected_area"].get<double>(), 300.0) << out;
    EXPECT_EQ(result["empty_mismatch"], 0) << out;
    EXPECT_LT(result["hausdorff"].get<double>(), 0.22) << out;
    EXPECT_LT(result["relative_area"].get<double>(), 0.02) << out;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace citytest

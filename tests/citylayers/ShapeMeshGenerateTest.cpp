// The authoring tool on the demo extract: the shape meshes it writes follow the surfaces'
// outlines (checked with shapely) and are what a glTF reader sees.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Returns what the command prints to standard output; code gets the wait status from pclose, or -1
// when the pipe can't be opened. Errors are mixed in only if the command redirects them, as the
// generate call does. The check call doesn't, so its output stays plain JSON.
std::string Shell(const std::string& command, int& code) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        code = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    code = pclose(p);
    return out;
}

// Inside single quotes the shell takes spaces and special characters literally; s itself must not
// contain a single quote.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

TEST(ShapeMeshGenerate, DemoExtractFencesFollowTheSurfaceOutlines) {
    const std::string demo =
        "/usr/share/doc/python-osmnx-doc/examples/tests/input_data/planet_10.068,48.135_10.071,48.137.osm";
    if (!fs::exists(demo)) GTEST_SKIP() << "python-osmnx-doc is not installed";
    const fs::path dir = fs::temp_directory_path() / ("ombrel-shapemesh-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    int code = 0;
    const std::string summary =
        Shell(Quote(METROFAB_EXE) + " generate " + Quote(demo) + " --out " + Quote((dir / "out").string()) + " 2>&1", code);
    // Fatal, because everything below reads the files that this run writes.
    ASSERT_EQ(code, 0) << summary;
    EXPECT_NE(summary.find("shapemeshes: 1 objects"), std::string::npos) << summary;
    for (const char* f : {"shapemeshes.glb", "shapemeshes.geojson", "shapemeshes.metres.geojson"})
        EXPECT_TRUE(fs::exists(dir / "out" / f)) << f;

    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&model, &err, &warn, (dir / "out" / "shapemeshes.glb").string())) << err;
    ASSERT_EQ(model.nodes.size(), 1u);
    const auto& node = model.nodes[0];
    EXPECT_EQ(node.name, "(Forest) Kirchberger Holz");
    const auto& prim = model.meshes.at(static_cast<size_t>(node.mesh)).primitives.at(0);
    const auto& acc = model.accessors.at(static_cast<size_t>(prim.attributes.at("POSITION")));
    const auto& view = model.bufferViews.at(static_cast<size_t>(acc.bufferView));
    // The view's offset and the accessor's offset add up to the first vertex. Indexing by 3 * i
    // below relies on x, y and z being tightly packed floats.
    const float* pos = reinterpret_cast<const float*>(model.buffers.at(static_cast<size_t>(view.buffer)).data.data() +
                                                      view.byteOffset + acc.byteOffset);
    // Fence pieces of 12 triangles, 1 m high, standing on the ground.
    const auto& indices = model.accessors.at(static_cast<size_t>(prim.indices));
    json geo = json::parse(std::ifstream(dir / "out" / "shapemeshes.metres.geojson"));
    const int elements = geo["features"][0]["properties"]["elements"].get<int>();
    EXPECT_GT(elements, 50);
    // Twelve triangles of three indices make 36 per piece, so 51 pieces need 1836. This ties the
    // glTF mesh to the piece count in the GeoJSON, two separately written files.
    EXPECT_EQ(indices.count, static_cast<size_t>(elements) * 36u);
    json vertices = json::array();
    for (size_t i = 0; i < acc.count; ++i) {
        EXPECT_GE(pos[3 * i + 1], -1e-4f);
        EXPECT_LE(pos[3 * i + 1], 1.0f + 1e-4f);
        // A vertex at z = -5 is 5 m north, so the sign is turned to match the axes of the metre
        // GeoJSON.
        vertices.push_back({pos[3 * i], -pos[3 * i + 2]});  // north is -z in the file
    }
    // Keyed by node name, the same key under which the script's answer is looked up below. The
    // folder exists by now because the generate run wrote its output under it, and the temporary
    // stream closes before the script starts.
    std::ofstream(dir / "vertices.json") << json{{node.name, vertices}}.dump();

    const std::string check = std::string("/usr/bin/python3 ") +
                              Quote(std::string(OMBREL_SOURCE_DIR) + "/tests/citylayers/shapemesh_check.py") +
                              " --surfaces " + Quote((dir / "out" / "surfaces.metres.geojson").string()) +
                              " --meshes " + Quote((dir / "out" / "shapemeshes.metres.geojson").string()) +
                              " --vertices " + Quote((dir / "vertices.json").string());
    const std::string out = Shell(check, code);
    ASSERT_EQ(code, 0) << out;
    const json f = json::parse(out)["(Forest) Kirchberger Holz"];
    // Nodes lie on the outline; the pieces within the 0.3 m band beside it; the node line
    // runs the outline round, corners cut by at most one spacing each.
    EXPECT_LT(f["line_far"].get<double>(), 0.01) << f.dump();
    // Leaves 5 cm beyond the 0.3 m band.
    EXPECT_LT(f["mesh_far"].get<double>(), 0.35) << f.dump();
    // On a 1000 m outline the node line may measure 980 to 1020 m. A fence that stops short or
    // goes round twice could still lie on the outline, but it fails here.
    EXPECT_NEAR(f["line_length"].get<double>() / f["outline_length"].get<double>(), 1.0, 0.02) << f.dump();
    // A failed ASSERT returns before this line, so the files of such a run stay in the temp
    // folder.
    fs::remove_all(dir);
}

}  // namespace

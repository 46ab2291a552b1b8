/*
 * Checks the export of map layers, from loose rings and meshes to GLB bytes and GeoJSON files. The
 * tests fill Layer and LayerObject values by hand, pass them to a LayerWriter built from a folder
 * and a geographic origin, and read the result back with separate parsers, tinygltf for the GLB
 * and a JSON parser for the metre file. Ring grouping and the conversion between metres and
 * degrees are tested directly, without a writer. The last test covers what ends up on disk.
 */
#include "citylayers/LayerWriter.h"

#include "platform/render/Mesh.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace Metrofab::Layers;
using Metrofab::GeoCoord;
using Metrofab::MapCoord;
namespace fs = std::filesystem;

// The ring is left open, with four points and no repeat of the first. Reversing for the clockwise
// form also moves the start, from (x, y) to (x, y + s).
Ring Square(double x, double y, double s, bool ccw) {
    Ring r{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
    if (!ccw) std::reverse(r.begin(), r.end());
    return r;
}

TEST(LayerWriter, RingsGroupIntoPolygonsByContainment) {
    // Every ring runs clockwise; containment alone makes the second a hole and the third an
    // island with a polygon of its own; a far ring stands alone; a two-point ring is dropped.
    const auto polygons = GroupRings({Square(0, 0, 100, false), Square(10, 10, 80, false), Square(20, 20, 60, false),
                                      Square(500, 0, 10, false), Ring{{0, 0}, {1, 1}}});
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(polygons[0].size(), 2u);  // outer and its hole
    // The signs show that grouping rewinds the rings: all came in clockwise, yet the outer one
    // leaves counter-clockwise (positive) and its hole clockwise (negative).
    EXPECT_GT(SignedArea(polygons[0][0]), 0.0);
    EXPECT_LT(SignedArea(polygons[0][1]), 0.0);
    EXPECT_EQ(polygons[0][0].front(), polygons[0][0].back());  // closed as GeoJSON wants
    // Hole areas are subtracted and the island counts again as land: 10000 - 6400 + 3600 + 100 =
    // 7300.
    EXPECT_DOUBLE_EQ(PolygonArea(polygons), 10000 - 6400 + 3600 + 100);
}

TEST(LayerWriter, MetresRoundTripThroughDegrees) {
    const GeoCoord origin(48.135, 10.068);
    for (glm::dvec2 m : {glm::dvec2(0, 0), glm::dvec2(250.5, -80.25), glm::dvec2(5000, 7000)}) {
        // This proves that the two conversions undo each other about the same origin, to a
        // micrometre; it says nothing about the absolute position of the degrees.
        const MapCoord back = MetresToGeo(origin, m).GetMapCoord(origin);
        EXPECT_NEAR(back.x, m.x, 1e-6);
        EXPECT_NEAR(back.y, m.y, 1e-6);
    }
}

TEST(LayerWriter, GlbMirrorsAxesAndKeepsObjectData) {
    auto mesh = std::make_shared<engine::Mesh>();
    // One triangle facing up in the engine (clockwise seen from above, x east, z north).
    mesh->vertices = {{0, 10, 0}, {0, 10, 1}, {1, 10, 0}};
    mesh->triangles = {0, 1, 2};
    mesh->uv = {{0, 0}, {0, 1}, {1, 0}};
    mesh->RecalculateNormals();
    // The winding check at the end means something only if the triangle faces up before the
    // export.
    ASSERT_GT(mesh->normals[0].y, 0.0f);
    Layer layer;
    layer.name = "surfaces";
    // Two objects with the same type, colour and mesh, so that sharing of the material can be
    // seen.
    for (const char* name : {"(Park) A", "(Park) B"}) {
        LayerObject o;
        o.name = name;
        // Too large for 32 bits, so a shortened id would show in the text form read back below.
        o.osmId = 12345678901234ULL;
        o.osmType = "way";
        o.typeName = "Park";
        o.colour = {0.5f, 1.0f, 0.25f, 1.0f};
        o.mesh = mesh;
        o.properties["layer"] = -1;
        layer.objects.push_back(o);
    }
    // An object without a mesh must still become a node; its mesh index is then -1, which is
    // tinygltf's value for none.
    LayerObject empty;
    empty.name = "(Land) Land";
    layer.objects.push_back(empty);

    const auto bytes = LayerWriter("/tmp", GeoCoord(48, 10)).Glb(layer);
    tinygltf::Model m;
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    ASSERT_TRUE(loader.LoadBinaryFromMemory(&m, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()))) << err;
    ASSERT_EQ(m.nodes.size(), 3u);
    EXPECT_EQ(m.materials.size(), 1u);  // one per type colour
    EXPECT_EQ(m.nodes[0].name, "(Park) A");
    EXPECT_EQ(m.nodes[2].mesh, -1);
    EXPECT_EQ(m.nodes[0].extras.Get("osm_id_text").Get<std::string>(), "12345678901234");
    EXPECT_EQ(m.nodes[0].extras.Get("layer").Get<int>(), -1);
    const auto& prim = m.meshes[0].primitives[0];
    const auto& pa = m.accessors[static_cast<size_t>(prim.attributes.at("POSITION"))];
    // Only the view's offset is added, so this read relies on the accessor's own offset being zero
    // and on tightly packed floats.
    const float* pos = reinterpret_cast<const float*>(m.buffers[0].data.data() + m.bufferViews[pa.bufferView].byteOffset);
    EXPECT_FLOAT_EQ(pos[3 * 1 + 2], -1.0f);  // north is -z
    const uint32_t* idx = reinterpret_cast<const uint32_t*>(
        m.buffers[0].data.data() + m.bufferViews[m.accessors[prim.indices].bufferView].byteOffset);
    const glm::vec3 a(pos[3 * idx[0]], pos[3 * idx[0] + 1], pos[3 * idx[0] + 2]);
    const glm::vec3 b(pos[3 * idx[1]], pos[3 * idx[1] + 1], pos[3 * idx[1] + 2]);
    const glm::vec3 c(pos[3 * idx[2]], pos[3 * idx[2] + 1], pos[3 * idx[2] + 2]);
    // Mirroring z alone would turn the face over: with b at z = -1 the cross product's y is -1.
    // The index order therefore has to be swapped as well.
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);  // counter-clockwise front face up
    EXPECT_EQ(pa.maxValues[1], 10.0);
}

TEST(LayerWriter, WritesThreeFilesAndReplacesOldOnes) {
    // The process id keeps test runs that happen at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("ombrel-layerwriter-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the old file is complete on
    // disk before Write has to replace it.
    std::ofstream(dir / "surfaces.geojson") << "old";
    Layer layer;
    layer.name = "surfaces";
    LayerObject o;
    o.name = "(Water) Pond";
    o.rings = {Square(0, 0, 10, false)};
    layer.objects.push_back(o);
    const auto files = LayerWriter(dir, GeoCoord(48, 10)).Write(layer);
    ASSERT_EQ(files.size(), 3u);
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        ++entries;
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos);
    }
    EXPECT_EQ(entries, 3u);
    const auto doc = nlohmann::json::parse(std::ifstream(dir / "surfaces.metres.geojson"));
    EXPECT_EQ(doc["units"], "metres");
    // Positive although the input ring runs clockwise: 10 by 10 gives 100.
    EXPECT_DOUBLE_EQ(doc["features"][0]["properties"]["area"].get<double>(), 100.0);
    EXPECT_EQ(doc["features"][0]["geometry"]["coordinates"][0][1], nlohmann::json({10.0, 0.0}));  // CCW
    EXPECT_THROW(LayerWriter("/proc/ombrel-no-such-dir", GeoCoord()).Write(layer), std::runtime_error);
    fs::remove_all(dir);
}

}  // namespace

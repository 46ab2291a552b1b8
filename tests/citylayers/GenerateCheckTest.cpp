// The authoring tool end to end, checked by independent tools: shapely recomputes the
// surfaces from the OpenStreetMap file, GDAL's OSM driver builds its own multipolygons, assimp
// and tinygltf read the written glTF binaries.
#include "CityFixture.h"

#include "apps/metrofab/GenerateCommand.h"

#include "citymodel/Data.h"

#include <pugixml.hpp>
#include <tiny_gltf.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace citytest {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const char* kPython = "/usr/bin/python3";  // Debian's, which has python3-shapely

// Returns an empty string when the sample extract is not installed, and the tests that need it
// then skip instead of failing.
std::string DemoExtract() {
    const std::string path =
        "/usr/share/doc/python-osmnx-doc/examples/tests/input_data/planet_10.068,48.135_10.071,48.137.osm";
    return fs::exists(path) ? path : std::string();
}

// Runs a command; its standard output, and its exit code in `code`.
std::string Shell(const std::string& command, int& code) {
    // The command goes through the system shell, so redirections such as 2>&1 work, and standard
    // error reaches the result only if the command redirects it. If popen cannot start anything,
    // the code is -1 and the output empty.
    std::string output;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        code = -1;
        return output;
    }
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
    // pclose waits for the command to end and returns its wait status. It comes after the read
    // loop has reached end of file, so the command never writes into a closed pipe.
    const int status = pclose(p);
    // The wait status is not the exit code itself: on Linux an exit code of 2 arrives as 512, and
    // WEXITSTATUS takes the 2 back out. A shell ended by a signal has no exit code and gives -1.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// Single quotes make the shell take blanks, commas and dollar signs literally. Nothing inside is
// escaped, so the text must not hold a single quote itself.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The process id keeps test runs going on at the same time apart, and the name keeps the tests of
// one process apart. Anything left under the same path is deleted first, so a check cannot pass on
// files from an earlier run.
fs::path FreshDir(const std::string& name) {
    const fs::path d = fs::temp_directory_path() / ("ombrel-citylayers-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// The tag rules of the tool's profile, for the GDAL side of the check.
fs::path WriteRules(const fs::path& dir) {
    json rules = json::array();
    const SurfaceProfile p = DefaultSurfaceProfile();
    // Each rule becomes a JSON array of three strings: tag key, tag value and surface name. The
    // rule holds only an index, which is looked up in the same profile's surface list.
    for (const auto& r : p.surfaceTags) rules.push_back({r.tag.key, r.tag.value, p.surfaces[r.index].name});
    const fs::path file = dir / "rules.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the path is handed to the script that reads it.
    std::ofstream(file) << json{{"rules", rules}}.dump();
    return file;
}

// What GenerateAndCheck brings back: the figures printed by the Python script, and the surfaces
// file as tinygltf loaded it. The checks inside do not stop on failure, so either part can be
// unusable and callers test the figures before indexing them.
struct Checked {
    json figures;
    tinygltf::Model model;
};

// Generates the file into dir and runs the independent checks; fails the test on any error.
Checked GenerateAndCheck(const std::string& osm, const fs::path& dir, const std::string& centroidOf) {
    // Only EXPECT macros appear in this function, because the ASSERT ones need a function
    // returning void. After a failed step the later ones still run and report.
    Checked c;
    int code = 0;
    const std::string summary =
        Shell(Quote(METROFAB_EXE) + " generate " + Quote(osm) + " --out " + Quote((dir / "out").string()) + " 2>&1", code);
    EXPECT_EQ(code, 0) << summary;
    EXPECT_NE(summary.find("surfaces: "), std::string::npos) << summary;
    for (const char* f : {"surfaces.glb", "surfaces.geojson", "surfaces.metres.geojson"})
        EXPECT_TRUE(fs::exists(dir / "out" / f)) << f;
    // The search covers the full path, so the folder's own path must not contain ".tmp" either.
    for (const auto& e : fs::directory_iterator(dir / "out"))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << "temporary file left: " << e.path();

    // GDAL builds its polygons straight from the same input file, without the tool's output, which
    // makes them an independent second opinion.
    Shell("ogr2ogr -f GeoJSON " + Quote((dir / "gdal.geojson").string()) + " " + Quote(osm) +
            " multipolygons > /dev/null 2>&1",
        code);
    EXPECT_EQ(code, 0) << "ogr2ogr failed";
    const std::string check = std::string(kPython) + " " + Quote(std::string(OMBREL_SOURCE_DIR) +
                                                                 "/tests/citylayers/surface_check.py") +
                              " --osm " + Quote(osm) + " --metres " +
                              Quote((dir / "out" / "surfaces.metres.geojson").string()) + " --gdal " +
                              Quote((dir / "gdal.geojson").string()) + " --rules " + Quote(WriteRules(dir).string()) +
                              " --centroid " + centroidOf;
    // Standard error is not redirected here, unlike in the other commands, so messages from the
    // script cannot mix with the JSON that is parsed below.
    const std::string out = Shell(check, code);
    EXPECT_EQ(code, 0) << check << "\n" << out;
    // With exceptions switched off, output that is not JSON gives a discarded value instead of
    // throwing. The callers' is_object assertion catches it.
    c.figures = json::parse(out, nullptr, false);

    // assimp reads the binary and sees one mesh per surface.
    const std::string info = Shell("assimp info " + Quote((dir / "out" / "surfaces.glb").string()) + " 2>&1", code);
    EXPECT_EQ(code, 0) << info;
    // The text is matched with its exact run of blanks, so a different print layout fails here
    // even when the import worked.
    EXPECT_NE(info.find("Importing file ...                   OK"), std::string::npos) << info;

    tinygltf::TinyGLTF loader;
    std::string err, warn;
    EXPECT_TRUE(loader.LoadBinaryFromFile(&c.model, &err, &warn, (dir / "out" / "surfaces.glb").string())) << err;
    return c;
}

// Surfaces' area against shapely's: relative 1e-6 plus the arc tolerance times the perimeter.
void ExpectShapelyArea(const json& f) {
    // The perimeter term allows the outline to lie 0.01 off along its whole length. For an area of
    // 10000 and a perimeter of 400 the tolerance is 0.01 + 4 = 4.01, so the perimeter usually
    // dominates.
    const double ours = f["ours"]["area"], theirs = f["shapely"]["area"], perimeter = f["ours"]["perimeter"];
    EXPECT_NEAR(ours, theirs, 1e-6 * theirs + 0.01 * perimeter);
}

// A node's mesh in map metres (the glTF axes mirrored back) with its triangles facing up.
struct GltfMesh {
    // The flags start true and ReadMesh only ever clears them, so a mesh without triangles keeps
    // allUp true with an area of 0 and a centroid at the origin.
    double area = 0;
    glm::dvec2 centroid{0.0};
    bool allUp = true;
    bool normalsUp = true;
};

// Points into the model's own buffer, so the pointer is good only while the model lives. T must
// match the accessor's component type, and the values must be tightly packed, since no byte stride
// is applied.
template <class T>
const T* Data(const tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors[static_cast<size_t>(accessor)];
    const auto& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    return reinterpret_cast<const T*>(m.buffers[static_cast<size_t>(v.buffer)].data.data() + v.byteOffset +
                                      a.byteOffset);
}

// Reads only the first primitive and expects float positions and normals with 32-bit indices. The
// node must have a mesh: its index is used without a check.
GltfMesh ReadMesh(const tinygltf::Model& m, const tinygltf::Node& node) {
    GltfMesh r;
    const auto& prim = m.meshes[static_cast<size_t>(node.mesh)].primitives.at(0);
    const float* pos = Data<float>(m, prim.attributes.at("POSITION"));
    const float* nor = Data<float>(m, prim.attributes.at("NORMAL"));
    const uint32_t* idx = Data<uint32_t>(m, prim.indices);
    const size_t vertices = m.accessors[static_cast<size_t>(prim.attributes.at("POSITION"))].count;
    // The comparison is negated so that a NaN normal also clears the flag. Component 1 is y, the
    // up axis in glTF, and 0.999 leaves room for rounding.
    for (size_t i = 0; i < vertices; ++i)
        if (!(nor[3 * i + 1] > 0.999f)) r.normalsUp = false;
    const size_t count = m.accessors[static_cast<size_t>(prim.indices)].count;
    glm::dvec2 weighted(0.0);
    for (size_t t = 0; t + 2 < count; t += 3) {
        auto v = [&](size_t k) {
            const uint32_t i = idx[t + k];
            return glm::dvec3(pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]);
        };
        // For a = (0,0,0), b = (1,0,0), c = (0,0,-1) the cross product is (0,1,0): the triangle
        // faces up, its area is 0.5, and its centroid in map metres is (1/3, 1/3).
        const glm::dvec3 a = v(0), b = v(1), c = v(2);
        // Counter-clockwise front faces (glTF): the face normal must point up.
        const glm::dvec3 n = glm::cross(b - a, c - a);
        // A triangle of zero area has n.y equal to 0 and counts as not facing up, and so does a
        // vertical one.
        if (!(n.y > 0)) r.allUp = false;
        const double area = glm::length(n) / 2.0;
        r.area += area;
        // Back to map metres: north is -z in the file.
        weighted += area * glm::dvec2((a.x + b.x + c.x) / 3.0, -(a.z + b.z + c.z) / 3.0);
    }
    // Dividing the area-weighted sum by the total gives the centroid of the whole mesh, however it
    // was cut into triangles. An empty mesh skips the division by zero.
    if (r.area > 0) r.centroid = weighted / r.area;
    return r;
}

// Returns the first node of that name, or null. The pointer refers into the model and must not
// outlive it.
const tinygltf::Node* FindNode(const tinygltf::Model& m, const std::string& name) {
    for (const auto& n : m.nodes)
        if (n.name == name) return &n;
    return nullptr;
}

TEST(GenerateCheck, DemoExtractMatchesShapelyGdalAndTheViewers) {
    const std::string demo = DemoExtract();
    if (demo.empty()) GTEST_SKIP() << "python-osmnx-doc is not installed";
    const fs::path dir = FreshDir("demo");
    Checked c = GenerateAndCheck(demo, dir, "relation/14650");
    const json& f = c.figures;
    // Stops the test before any figure is looked up in a value that is not an object.
    ASSERT_TRUE(f.is_object());
    EXPECT_EQ(f["ours"]["count"], 2);
    ExpectShapelyArea(f);
    // GDAL drops both multipolygons: their outer ways stay open in the extract, and the
    // surfaces close them. Nothing else differs.
    EXPECT_EQ(f["gdal"]["expected_only_ours"], json({"relation/14650", "relation/9204457"}));
    EXPECT_TRUE(f["gdal"]["unexpected_only_ours"].empty()) << f.dump();
    EXPECT_TRUE(f["gdal"]["only_gdal"].empty()) << f.dump();

    // One node per surface, named after it, with its id and type; materials per type colour.
    ASSERT_EQ(c.model.nodes.size(), 3u);
    EXPECT_EQ(c.model.materials.size(), 3u);
    const tinygltf::Node* forest = FindNode(c.model, "(Forest) Kirchberger Holz");
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(forest->extras.Get("osm_id_text").Get<std::string>(), "14650");
    EXPECT_EQ(forest->extras.Get("osm_type").Get<std::string>(), "relation");
    EXPECT_EQ(forest->extras.Get("type").Get<std::string>(), "Forest");
    const GltfMesh mesh = ReadMesh(c.model, *forest);
    EXPECT_TRUE(mesh.allUp);
    EXPECT_TRUE(mesh.normalsUp);
    ASSERT_TRUE(f.contains("centroid"));
    // The mesh centroid went through triangulation, float storage and the axis change, so
    // agreement to 0.01 shows that the surface is neither shifted nor mirrored.
    EXPECT_NEAR(mesh.centroid.x, f["centroid"][0].get<double>(), 0.01);
    EXPECT_NEAR(mesh.centroid.y, f["centroid"][1].get<double>(), 0.01);
    for (const auto& n : c.model.nodes) EXPECT_TRUE(ReadMesh(c.model, n).allUp) << n.name;

    // The WGS84 file: outer rings counter-clockwise, closed, in degrees near the extract.
    json geo = json::parse(std::ifstream(dir / "out" / "surfaces.geojson"));
    for (const auto& feature : geo["features"]) {
        const auto& g = feature["geometry"];
        ASSERT_EQ(g["type"], "Polygon");
        const auto& ring = g["coordinates"][0];
        EXPECT_EQ(ring.front(), ring.back());
        double a = 0;
        // Shoelace sum over a closed ring, giving twice the signed area. For (0,0), (1,0), (1,1),
        // (0,0) the terms are 0, 1 and 0, and the positive total means counter-clockwise. The last
        // point repeats the first, so no wrap-around is needed.
        for (size_t i = 0; i + 1 < ring.size(); ++i)
            a += ring[i][0].get<double>() * ring[i + 1][1].get<double>() -
                 ring[i + 1][0].get<double>() * ring[i][1].get<double>();
        EXPECT_GT(a, 0.0);
        // GeoJSON puts longitude first, so index 1 is the latitude. Swapped axes would fail here.
        EXPECT_NEAR(ring[0][1].get<double>(), 48.136, 0.01);
    }
    // Reached only when no assertion returned early, so a run stopped by one leaves its files
    // behind for inspection.
    fs::remove_all(dir);
}

TEST(GenerateCheck, GeneratedCityMatchesShapelyAndGdal) {
    const fs::path dir = FreshDir("city");
    const std::string osm = (dir / "city.osm").string();
    int code = 0;
    Shell(std::string(kPython) + " " + Quote(std::string(OMBREL_SOURCE_DIR) + "/bench/citymodel/generate_city.py") +
            " " + Quote(osm) + " --min-nodes 20000 --areas > /dev/null",
        code);
    ASSERT_EQ(code, 0);
    Checked c = GenerateAndCheck(osm, dir, "way/1");
    const json& f = c.figures;
    ASSERT_TRUE(f.is_object());
    // A lower bound, so that the comparisons below cannot pass on a city that is nearly empty.
    EXPECT_GT(f["ours"]["count"].get<int>(), 40);
    ExpectShapelyArea(f);
    const double ours = f["gdal"]["matched_ours_area"], gdal = f["gdal"]["matched_gdal_area"];
    // The two areas are sums over the matched surfaces and may differ by 0.1 percent.
    EXPECT_NEAR(ours, gdal, 0.001 * gdal);
    EXPECT_EQ(f["gdal"]["matched"], f["ours"]["count"]);  // every surface has GDAL's twin
    EXPECT_TRUE(f["gdal"]["unexpected_only_ours"].empty()) << f.dump();
    EXPECT_TRUE(f["gdal"]["only_gdal"].empty()) << f.dump();
    for (const auto& n : c.model.nodes) {
        const GltfMesh m = ReadMesh(c.model, n);
        EXPECT_TRUE(m.allUp && m.normalsUp) << n.name;
    }
    fs::remove_all(dir);
}

// The demo's self-intersecting building, made a surface: filled with the non-zero rule, as
// shapely's winding count of the same ring says.
TEST(GenerateCheck, SelfIntersectingRingFilledNonZero) {
    const std::string demo = DemoExtract();
    if (demo.empty()) GTEST_SKIP() << "python-osmnx-doc is not installed";
    const fs::path dir = FreshDir("bowtie");
    int code = 0;
    Shell(Quote(METROFAB_EXE) + " generate " + Quote(demo) + " --out " + Quote((dir / "out").string()) + " > /dev/null",
        code);
    ASSERT_EQ(code, 0);
    // Parsing may throw here, so output that is not JSON fails the test before the exit code is
    // looked at.
    const json f = json::parse(Shell(std::string(kPython) + " " +
                                       Quote(std::string(OMBREL_SOURCE_DIR) + "/tests/citylayers/surface_check.py") +
                                       " --osm " + Quote(demo) + " --metres " +
                                       Quote((dir / "out" / "surfaces.metres.geojson").string()) +
                                       " --way-area 275490781",
                                   code));
    ASSERT_EQ(code, 0);

    // Reset is static and acts on state shared by the whole process, so it runs before this test
    // builds its database and again at the end, after the inner block has destroyed the generator.
    engine::Engine::Reset();
    auto db = std::make_shared<Database>();
    pugi::xml_document doc;
    Database::LoadXml(demo, doc);
    // Nodes come first, then ways, then relations, because in OpenStreetMap data ways refer to
    // nodes by id and relations refer to both.
    db->ProcessNodes(doc);
    db->ProcessWays(doc);
    db->ProcessRelations(doc, 100);
    {
        CityGenerator g(db);
        const Metrofab::OSM_Way* way = db->GetWay(275490781);
        ASSERT_NE(way, nullptr);
        // Processing keeps it out: it is tagged building=yes.
        g.Run();
        for (auto* s : g.surfaces().GetMapSurfaces(-1, true)) EXPECT_NE(s->SourceId(), 275490781u);
        // Made directly from the way, without going through the tag rules, which is how a building
        // outline can become a surface here.
        MapSurface* s = g.surfaces().Create(nullptr, way, g.surfaces().GetSurface(4), "", 0);
        ASSERT_NE(s, nullptr);
        std::vector<Ring> rings;
        // The path coordinates are integers in millionths of a metre, so 2500000 becomes 2.5.
        for (const auto& path : *s->poly) {
            Ring r;
            for (const auto& p : path) r.emplace_back(p.X / 1e6, p.Y / 1e6);
            rings.push_back(r);
        }
        // The modulo adds the edge from the last point back to the first. If a ring already
        // repeats its first point, that edge has length 0 and changes nothing.
        double perimeter = 0;
        for (const auto& r : rings)
            for (size_t i = 0; i < r.size(); ++i) perimeter += glm::length(r[(i + 1) % r.size()] - r[i]);
        const double theirs = f["way_area"];
        EXPECT_NEAR(PolygonArea(GroupRings(rings)), theirs, 1e-6 * theirs + 0.01 * perimeter);
        EXPECT_GE(rings.size(), 2u);  // the crossing splits it into lobes
    }
    engine::Engine::Reset();
    fs::remove_all(dir);
}

TEST(GenerateCheck, CommandLineErrorsAndProgress) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        {{}, 2, "no file given"},
        {{"a.osm"}, 2, "no output folder given"},
        {{"a.osm", "--out"}, 2, "--out needs a value"},
        {{"a.osm", "--out", "x", "--frobnicate"}, 2, "unknown option --frobnicate"},
        {{"a.osm", "b.osm", "--out", "x"}, 2, "only one file"},
        {{"/nonexistent.osm", "--out", "/tmp/x"}, 1, "import of /nonexistent.osm failed"},
        {{"a.osm", "--out", "/tmp/x", "--coastline", "/nonexistent.geojson"}, 1, "cannot read the coastline"},
    };
    // Runs the command inside the test process with its own streams, so exit code and message can
    // be checked together. Code 2 marks a wrong command line, code 1 an input that could not be
    // read. The last case expects the coastline message although this test creates no a.osm.
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(Metrofab::Tool::RunGenerate(c.args, out, err, false), c.code) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // Half of a bar 10 wide is 5 marks, and the percentage is padded to three places, hence the
    // two blanks before 50.
    EXPECT_EQ(Metrofab::Tool::ProgressLine("surfaces", 5, 10, 10), "[#####.....]  50% surfaces 5/10");
    // Zero steps out of zero count as complete: a full bar and 100%, with no division by the
    // total.
    EXPECT_EQ(Metrofab::Tool::ProgressLine("surfaces", 0, 0, 4), "[####] 100% surfaces 0/0");
}

TEST(GenerateCheck, DemoBuildingsWithHeightsPlotsAndMeshesReadBackByAssimp) {
    const std::string demo = DemoExtract();
    if (demo.empty()) GTEST_SKIP() << "python-osmnx-doc is not installed";
    const fs::path dir = FreshDir("demo-buildings");
    int code = 0;
    const std::string summary =
        Shell(Quote(METROFAB_EXE) + " generate " + Quote(demo) + " --out " + Quote((dir / "out").string()) + " 2>&1", code);
    ASSERT_EQ(code, 0) << summary;
    EXPECT_NE(summary.find("buildings: 33 objects"), std::string::npos) << summary;

    const json geo = json::parse(std::ifstream(dir / "out" / "buildings.metres.geojson"));
    // The same 33 as in the printed summary, so the file and the report must agree.
    ASSERT_EQ(geo["features"].size(), 33u);
    size_t withPlot = 0;
    for (const auto& f : geo["features"]) {
        const auto& p = f["properties"];
        EXPECT_GT(p["height"].get<double>(), 0.0) << p.dump();
        const double angle = p["plot_angle"].get<double>();
        EXPECT_TRUE(angle >= 0.0 && angle <= 360.0) << p.dump();
        // A plot length of 0 is not counted. The check after the loop wants at least 30 of the 33
        // buildings to have a plot.
        if (p["plot_length"].get<double>() > 0.0) ++withPlot;
        // The self-intersecting footprint, filled non-zero: two parts, two levels of 3 m.
        if (p["osm_id"] == 275490781) {
            EXPECT_EQ(f["geometry"]["type"], "MultiPolygon");
            EXPECT_EQ(f["geometry"]["coordinates"].size(), 2u);
            EXPECT_DOUBLE_EQ(p["height"].get<double>(), 6.0);
            EXPECT_EQ(p["levels"], 2);
        }
    }
    EXPECT_GE(withPlot, 30u);

    const std::string info = Shell("assimp info " + Quote((dir / "out" / "buildings.glb").string()) + " 2>&1", code);
    EXPECT_EQ(code, 0) << info;
    EXPECT_NE(info.find("Importing file ...                   OK"), std::string::npos) << info;
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&model, &err, &warn, (dir / "out" / "buildings.glb").string())) << err;
    size_t meshes = 0;
    for (const auto& n : model.nodes)
        if (n.mesh >= 0) {
            // tinygltf marks a node without a mesh by -1, which ReadMesh would use as an index, so
            // such nodes are passed over.
            ++meshes;
            // Walls and undersides would clear allUp, so this also shows that the meshes contain
            // only upward faces.
            EXPECT_TRUE(ReadMesh(model, n).allUp) << n.name;
        }
    EXPECT_GE(meshes, 30u);

    // Roofs: hipped through the straight skeleton for the default type, above the walls; the
    // self-intersecting footprint too.
    EXPECT_NE(summary.find("roofs: 32 objects"), std::string::npos) << summary;
    const json roofs = json::parse(std::ifstream(dir / "out" / "roofs.metres.geojson"));
    // There are 32 roofs for 33 buildings, so the count alone would not tell whether the
    // self-intersecting footprint got one.
    bool sawSelfIntersecting = false;
    for (const auto& f : roofs["features"]) {
        const auto& p = f["properties"];
        EXPECT_EQ(p["roof"], "hipped") << p.dump();
        // The ridge must lie strictly above the altitude, so a flat result labelled as hipped
        // fails.
        EXPECT_GT(p["ridge"].get<double>(), p["altitude"].get<double>()) << p.dump();
        if (p["osm_id"] == 275490781) sawSelfIntersecting = true;
    }
    EXPECT_TRUE(sawSelfIntersecting);
    const std::string roofInfo = Shell("assimp info " + Quote((dir / "out" / "roofs.glb").string()) + " 2>&1", code);
    EXPECT_EQ(code, 0) << roofInfo;
    EXPECT_NE(roofInfo.find("Importing file ...                   OK"), std::string::npos) << roofInfo;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace citytest

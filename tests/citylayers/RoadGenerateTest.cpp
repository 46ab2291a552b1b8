// `metrofab generate` writes the road layer (glTF binary and GeoJSON) and the nearest-road
// debug picture; the files are read back by tinygltf, nlohmann-json and Cairo.
#include "RoadFixture.h"

#include "apps/metrofab/GenerateCommand.h"

#include <cairo.h>
#include <tiny_gltf.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iomanip>
#include <map>
#include <fstream>
#include <sstream>

namespace citytest {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A street, a side street ending on it at a turning circle's far end, a bridge over a river
// and a footway, in OpenStreetMap XML.
std::string SmallCity() {
    // Nodes 1 and 2 belong to no way; they are the corners of a 600 m square that holds every
    // other node. The five ways and the tagged node 13 make the six objects the tests count.
    std::ostringstream x;
    x << "<?xml version=\"1.0\"?>\n<osm version=\"0.6\">\n";
    auto node = [&](int id, glm::dvec2 m, const char* tags = "") {
        // Places are given in metres and written as degrees. The raised precision matters: the
        // stream's default of six digits would keep only four decimals of a two-digit latitude,
        // steps of about 11 m.
        const GeoCoord g = MetresToGeo(kOrigin, m);
        x << "<node id=\"" << id << "\" lat=\"" << std::setprecision(12) << g.latitude << "\" lon=\"" << g.longitude
          << "\">" << tags << "</node>\n";
    };
    node(1, {0, 0});
    node(2, {600, 600});
    node(10, {100, 100});
    node(11, {300, 100});
    node(12, {500, 100});
    node(13, {300, 300}, "<tag k=\"highway\" v=\"turning_circle\"/>");
    node(14, {100, 400});
    node(15, {500, 400});
    node(16, {300, 350});
    node(17, {300, 450});
    x << "<way id=\"100\"><nd ref=\"10\"/><nd ref=\"11\"/><nd ref=\"12\"/>"
         "<tag k=\"highway\" v=\"primary\"/><tag k=\"name\" v=\"Main Street\"/></way>\n";
    // Runs from the turning circle down to node 11, the middle node of way 100, so its start is
    // the circle and its end the junction. The order of the refs decides which edge is which
    // below.
    x << "<way id=\"101\"><nd ref=\"13\"/><nd ref=\"11\"/><tag k=\"highway\" v=\"residential\"/></way>\n";
    // Crosses the river of way 103 at (300, 400) without sharing a node with it; only the layer
    // tag lifts it.
    x << "<way id=\"102\"><nd ref=\"14\"/><nd ref=\"15\"/><tag k=\"highway\" v=\"primary\"/>"
         "<tag k=\"layer\" v=\"1\"/><tag k=\"lanes\" v=\"4\"/></way>\n";
    x << "<way id=\"103\"><nd ref=\"16\"/><nd ref=\"17\"/><tag k=\"waterway\" v=\"river\"/></way>\n";
    x << "<way id=\"104\"><nd ref=\"10\"/><nd ref=\"14\"/><tag k=\"highway\" v=\"footway\"/></way>\n";
    x << "</osm>\n";
    return x.str();
}

// Gives each test a fresh directory holding city.osm. Outputs go to its "out" subdirectory, while
// the pictures are placed beside it by the tests.
class RoadGenerate : public CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("ombrel-roads-generate-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any generate call reads it.
        std::ofstream(dir / "city.osm") << SmallCity();
    }
    void TearDown() override {
        fs::remove_all(dir);
        CityTest::TearDown();
    }
    // Runs the command in-process and returns its exit code. The extra arguments follow the input
    // and --out, so an option put last can be left without its value. Both out and err are
    // overwritten on each call.
    int Generate(std::vector<std::string> extra, std::string& out, std::string& err) {
        std::vector<std::string> args{(dir / "city.osm").string(), "--out", (dir / "out").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream o, e;
        const int code = Metrofab::Tool::RunGenerate(args, o, e, false);
        out = o.str();
        err = e.str();
        return code;
    }
    fs::path dir;
};

TEST_F(RoadGenerate, WritesTheRoadLayerAndTheDebugPicture) {
    std::string out, err;
    ASSERT_EQ(Generate({"--debug-picture", (dir / "nearest.svg").string()}, out, err), 0) << out << err;
    EXPECT_NE(out.find("roads: 6 objects"), std::string::npos) << out;
    EXPECT_NE(out.find("debug picture: "), std::string::npos) << out;

    std::ifstream in(dir / "out" / "roads.metres.geojson");
    const json doc = json::parse(in);
    ASSERT_EQ(doc["features"].size(), 6u);
    // Keyed by the OSM id alone, which works here because node 13 shares its number with none of
    // the ways 100 to 104. In OpenStreetMap nodes and ways are numbered separately.
    std::map<uint64_t, json> byId;
    for (const auto& f : doc["features"]) byId[f["properties"]["osm_id"].get<uint64_t>()] = f;
    const json& main = byId.at(100);
    // The display name carries the road class in front, while "street" holds the bare name tag.
    EXPECT_EQ(main["properties"]["name"], "(Primary) Main Street");
    EXPECT_EQ(main["properties"]["street"], "Main Street");
    EXPECT_EQ(main["properties"]["start_edge"], "squared");
    EXPECT_EQ(main["properties"]["end_edge"], "squared");
    EXPECT_EQ(main["geometry"]["type"], "GeometryCollection");
    // The side street ends on the main street; its other end is the turning circle's node,
    // which is no road of the network.
    EXPECT_EQ(byId.at(101)["properties"]["start_edge"], "squared");
    EXPECT_EQ(byId.at(101)["properties"]["end_edge"], "rounded");
    EXPECT_EQ(byId.at(102)["properties"]["layer"], 1);
    EXPECT_EQ(byId.at(102)["properties"]["lanes"], 4);
    EXPECT_EQ(byId.at(103)["properties"]["water"], true);
    EXPECT_EQ(byId.at(13)["properties"]["osm_type"], "node");
    EXPECT_EQ(byId.at(13)["geometry"]["type"], "Polygon");
    // The ring of the turning circle (16 m + 2 m) stands at its node in map metres.
    double maxX = -1e9;
    // Ring 0 of a GeoJSON polygon is the outer one. Its diameter of 18 m gives a radius of 9 m, so
    // the easternmost point is 300 + 9 = 309.
    for (const auto& p : byId.at(13)["geometry"]["coordinates"][0]) maxX = std::max(maxX, p[0].get<double>());
    EXPECT_NEAR(maxX, 309.0, 0.05);
    EXPECT_TRUE(fs::exists(dir / "out" / "roads.geojson"));

    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string gerr, gwarn;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&model, &gerr, &gwarn, (dir / "out" / "roads.glb").string())) << gerr;
    size_t meshes = 0;
    // tinygltf marks a node without a mesh with -1, so this counts only the nodes that draw
    // something, one for each road object.
    for (const auto& n : model.nodes) meshes += n.mesh >= 0;
    EXPECT_EQ(meshes, 6u);

    std::ifstream svg(dir / "nearest.svg");
    std::stringstream text;
    text << svg.rdbuf();
    EXPECT_NE(text.str().find("<svg"), std::string::npos);
    // The finished picture must not leave a partial file with the .part suffix behind.
    EXPECT_FALSE(fs::exists(dir / "nearest.svg.part"));
}

TEST_F(RoadGenerate, DebugPictureAsPng) {
    std::string out, err;
    ASSERT_EQ(Generate({"--debug-picture", (dir / "nearest.png").string()}, out, err), 0) << out << err;
    // Cairo returns a surface object even when reading fails, so the status has to be checked
    // rather than the pointer.
    cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "nearest.png").c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_GT(cairo_image_surface_get_width(png), 500);
    // The probes' red lines are in the picture.
    const unsigned char* data = cairo_image_surface_get_data(png);
    // Rows are stepped by the stride, in bytes, because Cairo may pad a row beyond four bytes per
    // pixel.
    const int stride = cairo_image_surface_get_stride(png), h = cairo_image_surface_get_height(png),
              w = cairo_image_surface_get_width(png);
    size_t red = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = data + y * stride + x * 4;  // B, G, R, A
            // Thresholds instead of pure red let slightly blended pixels of the antialiased lines
            // count as well.
            if (p[2] > 200 && p[1] < 60 && p[0] < 60) ++red;
        }
    EXPECT_GT(red, 1000u);
    cairo_surface_destroy(png);
}

// Separates the two kinds of failure: a wrong or missing option value ends with code 2, a picture
// that cannot be written with code 1.
TEST_F(RoadGenerate, RefusesAPictureOfAnotherKind) {
    std::string out, err;
    EXPECT_EQ(Generate({"--debug-picture", (dir / "nearest.jpg").string()}, out, err), 2);
    EXPECT_NE(err.find("must be a .svg or a .png file"), std::string::npos) << err;
    EXPECT_EQ(Generate({"--debug-picture"}, out, err), 2);
    EXPECT_NE(err.find("--debug-picture needs a value"), std::string::npos) << err;
    // The suffix is accepted here, so the run gets as far as writing and fails on the directory
    // that does not exist.
    EXPECT_EQ(Generate({"--debug-picture", (dir / "no" / "such" / "dir" / "x.png").string()}, out, err), 1);
    EXPECT_NE(err.find("writing the debug picture"), std::string::npos) << err;
}

}  // namespace
}  // namespace citytest

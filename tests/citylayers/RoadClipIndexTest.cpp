// The road index the building layer cuts its footprints with: the same cuts as the scan of
// the road and surface layers, path for path, over roads of every reach, bridges and road
// surfaces, and its answers for rectangles beside, around and beyond the grid.
#include "RoadFixture.h"

#include "citylayers/MapBuildings.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <limits>
#include <map>
#include <random>

namespace citytest {
namespace {

using Metrofab::Building;

BuildingProfile CuttingProfile() {
    BuildingProfile p;
    Building b(0);
    b.name = "Plain";
    p.buildings.push_back(b);
    ObjectTag t;
    t.tag = OSM_Tag("building", "yes");
    t.index = 0;
    p.buildingTags.push_back(t);
    p.clipWithRoads = true;
    return p;
}

class RoadClipIndexTest : public RoadTest {
protected:
    CityGenerator& GenerateAll() {
        generator = std::make_unique<CityGenerator>(city.db, DefaultSurfaceProfile(), SmallRoadProfile(),
                                                    CuttingProfile());
        generator->Run();
        return *generator;
    }
    // The union of what the clipper was given as clip paths, in micrometres.
    static ClipperLib::Paths ClipUnion(const std::function<void(ClipperLib::Clipper&)>& add) {
        ClipperLib::Clipper c;
        add(c);
        ClipperLib::Paths out;
        c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        return out;
    }
};

// Streets of every reach (short ones, diagonals across the whole map), a bridge, which cuts
// nothing, and two road surfaces; footprints at random and across the surfaces' edges.
void BuildCity(CityBuilder& city, std::vector<std::pair<uint64_t, double>>& footprints) {
    std::mt19937 rng(23);
    auto coord = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const char* kinds[] = {"primary", "residential", "footway", "steps", "service"};
    auto line = [&](const std::vector<glm::dvec2>& pts, std::vector<OSM_Tag> tags) { city.Way(pts, std::move(tags), false); };
    for (int i = 0; i < 30; ++i) {
        const glm::dvec2 a(coord(50, 950), coord(50, 950));
        line({a, a + glm::dvec2(coord(-60, 60), coord(-60, 60)), a + glm::dvec2(coord(-60, 60), coord(-60, 60))},
             Tags({{"highway", kinds[i % 5]}}));
    }
    line({{20, 30}, {980, 960}}, Tags({{"highway", "primary"}}));
    line({{30, 970}, {970, 40}, {990, 500}}, Tags({{"highway", "residential"}}));
    line({{100, 500}, {900, 520}}, Tags({{"highway", "primary"}, {"layer", "1"}}));
    city.Square(400, 400, 60, Tags({{"place", "square"}}));
    city.Square(700, 200, 35, Tags({{"amenity", "parking"}}));
    footprints.emplace_back(city.Square(450, 420, 20, Tags({{"building", "yes"}})), 400.0);
    footprints.emplace_back(city.Square(690, 210, 20, Tags({{"building", "yes"}})), 400.0);
    for (int i = 0; i < 300; ++i) {
        const glm::dvec2 c(coord(60, 940), coord(60, 940));
        const double a = coord(0, 3.14), w = coord(8, 40), h = coord(6, 25);
        std::vector<glm::dvec2> pts;
        for (const auto& k : {glm::dvec2(-1, -1), glm::dvec2(1, -1), glm::dvec2(1, 1), glm::dvec2(-1, 1)})
            pts.push_back(c + glm::dvec2(k.x * w / 2 * std::cos(a) - k.y * h / 2 * std::sin(a),
                                         k.x * w / 2 * std::sin(a) + k.y * h / 2 * std::cos(a)));
        footprints.emplace_back(city.Way(pts, Tags({{"building", "yes"}})), w * h);
    }
}

double AreaOf(const ClipperLib::Paths& paths) {
    double a = 0;
    for (const auto& p : paths) a += ClipperLib::Area(p);
    return a / 1e12;
}

TEST_F(RoadClipIndexTest, FootprintsCutDuringGenerationEqualTheScanOfTheLayers) {
    std::vector<std::pair<uint64_t, double>> footprints;
    BuildCity(city, footprints);
    GenerateAll();
    auto& buildings = generator->buildings();
    EXPECT_EQ(buildings.roadClipIndex, nullptr);  // gone with the run

    std::map<uint64_t, ClipperLib::Paths> generated;
    for (MapBuilding* b : buildings.GetMapBuildings(true)) generated[b->SourceId()] = b->poly;
    ASSERT_EQ(generated.size(), footprints.size());
    size_t cut = 0;
    for (const auto& [id, area] : footprints) cut += AreaOf(generated[id]) < area - 0.5;
    EXPECT_GT(cut, 40u);
    // The footprints over the square's and the car park's edges lose what lies on them (and
    // on their sidewalks).
    for (size_t i : {0u, 1u}) {
        EXPECT_LT(AreaOf(generated[footprints[i].first]), 200.0) << i;
        EXPECT_GT(AreaOf(generated[footprints[i].first]), 100.0) << i;
    }

    // Rebuilt one by one, outside the run, each footprint scans the layers: the same paths.
    for (MapBuilding* b : buildings.GetMapBuildings(true)) {
        b->Construct();
        EXPECT_EQ(b->poly, generated[b->SourceId()]) << "building #" << b->SourceId();
    }
}

TEST_F(RoadClipIndexTest, AnyRectangleMeetsTheOutlinesTheLayersScanFinds) {
    std::vector<std::pair<uint64_t, double>> footprints;
    BuildCity(city, footprints);
    GenerateAll();
    MapRoads& layer = roads();
    MapSurfaces& surfaces = generator->surfaces();
    const RoadClipIndex index(&layer, &surfaces);
    EXPECT_GT(index.size(), 30u);
    auto scan = [&](const Rect& r) {
        return ClipUnion([&](ClipperLib::Clipper& c) {
            layer.Clip(c, r, false, true);
            surfaces.ClipWithRoadSurfaces(c, r, true);
        });
    };
    auto indexed = [&](const Rect& r) { return ClipUnion([&](ClipperLib::Clipper& c) { index.Clip(c, r); }); };

    std::vector<std::pair<std::string, Rect>> cases = {
        {"everything", {-500, -500, 3000, 3000}},
        {"beyond the grid", {2000, 2000, 10, 10}},
        {"south-west of the grid", {-300, -300, 50, 50}},
        {"a point", {500, 510, 0, 0}},
        {"not a number", {std::numeric_limits<float>::quiet_NaN(), 0, 10, 10}},
        {"infinitely wide", {-std::numeric_limits<float>::infinity(), 400, std::numeric_limits<float>::infinity(), 10}},
    };
    // Beside an outline's bounds (touching is not overlapping) and just inside them.
    for (MapRoad* r : layer.GetMapRoads(false, 0, true)) {
        const Rect b = r->GetBounds();
        cases.push_back({"east of " + r->gameObject()->name(), {b.x + b.width, b.y, 5, b.height}});
        cases.push_back({"inside the east edge of " + r->gameObject()->name(), {b.x + b.width - 0.01f, b.y, 5, 1}});
    }
    std::mt19937 rng(5);
    auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int i = 0; i < 200; ++i) cases.push_back({"random " + std::to_string(i), {u(-50, 1050), u(-50, 1050), u(0, 80), u(0, 80)}});

    size_t nonEmpty = 0;
    for (const auto& [name, rect] : cases) {
        const auto expected = scan(rect);
        EXPECT_EQ(indexed(rect), expected) << name;
        nonEmpty += !expected.empty();
    }
    EXPECT_GT(nonEmpty, 100u);
}

}  // namespace
}  // namespace citytest

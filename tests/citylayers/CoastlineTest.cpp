/*
 * Checks how the coastline step turns GeoJSON text into land surfaces, when it uses a default
 * rectangle over the map area instead, and when it makes no land. Each test takes a generator over
 * a city holding just the two anchor nodes, hands it text through SetCoastline or leaves that out,
 * runs Process and collects the land by its priority to compare counts and areas. The text is
 * written from map metres about the fixture's origin, so expected areas are plain square metres. A
 * second run on one generator clears the surfaces first, so that earlier land is not counted
 * again.
 */
#include "CityFixture.h"

#include "citylayers/Coastline.h"

#include "citymodel/Data.h"
#include "citymodel/UtilityGeometry.h"

#include "platform/GameObject.h"

#include <nlohmann/json.hpp>

namespace citytest {
namespace {

using CityCoastline = CityTest;

std::vector<MapSurface*> Land(CityGenerator& g) {
    std::vector<MapSurface*> out;
    for (auto* s : g.surfaces().GetMapSurfaces(-1, true))
        if (s->priority == -1) out.push_back(s);
    return out;
}

// A GeoJSON feature collection of polygons given in map metres, rings closed.
std::string Features(const std::vector<std::vector<std::vector<glm::dvec2>>>& polygons) {
    nlohmann::json features = nlohmann::json::array();
    // Nesting is feature, ring, point: the first ring of a polygon is its outline, later ones are
    // holes. Each ring needs at least one point, since its front is copied to close it.
    for (const auto& rings : polygons) {
        nlohmann::json coords = nlohmann::json::array();
        for (const auto& ring : rings) {
            nlohmann::json r = nlohmann::json::array();
            for (const auto& p : ring) {
                const GeoCoord g = MetresToGeo(kOrigin, p);
                // GeoJSON order: longitude before latitude.
                r.push_back({g.longitude, g.latitude});
            }
            r.push_back(r.front());  // GeoJSON rings end where they start
            coords.push_back(r);
        }
        features.push_back({{"type", "Feature"}, {"properties", nlohmann::json::object()},
                            {"geometry", {{"type", "Polygon"}, {"coordinates", coords}}}});
    }
    return nlohmann::json{{"type", "FeatureCollection"}, {"features", features}}.dump();
}

// Corner (x, y) is the lowest in both axes. The ring is left open, as Features closes it.
std::vector<glm::dvec2> Square(double x, double y, double s) { return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}; }

// Area inside one surface's outline, whichever way it winds. Holes are not taken off: an island of
// 200 m with a lake of 50 m still measures 40000, not 37500.
double AbsArea(const MapSurface& s) {
    const auto p = s.GetComponent<Shape>()->GetPositions(0, false, false);
    return std::fabs(Metrofab::Utility::GetArea(p, true)) / 2.0;
}

TEST_F(CityCoastline, DefaultLandCoversTheMapArea) {
    auto& g = Generate();
    g.coastline().Process();  // no GeoJSON: the default rectangle
    const auto land = Land(g);
    ASSERT_EQ(land.size(), 1u);
    EXPECT_EQ(land[0]->gameObject()->name(), "(Land) Land");
    const auto pts = land[0]->GetComponent<Shape>()->GetPositions(0, false, false);
    EXPECT_EQ(pts.size(), 44u);  // 4 corners, ceil(1224 / 128) = 10 inner points per side
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& p : pts) {
        lo = glm::min(lo, glm::vec2(p.x, p.z));
        hi = glm::max(hi, glm::vec2(p.x, p.z));
    }
    // Two 512 m tiles make 1024 m, with 100 m more on each side: -100 to 1124, or 1224 m across.
    EXPECT_EQ(lo, glm::vec2(-100, -100));
    EXPECT_EQ(hi, glm::vec2(1124, 1124));
    EXPECT_FLOAT_EQ(land[0]->GetMapY(), 9.75f);

    // Without the coastline bit the GeoJSON is not read either.
    g.surfaces().Clear();
    g.SetCoastline(Features({{Square(0, 0, 10)}}));
    // Replaces the whole set of steps with Trees alone. Had the 10 m square been read, the area
    // below would be 100 instead of 1224 x 1224.
    g.data().process = Metrofab::PROCESSING_FILTER::Trees;
    g.coastline().Process();
    ASSERT_EQ(Land(g).size(), 1u);
    EXPECT_NEAR(AbsArea(*Land(g)[0]), 1224.0 * 1224.0, 1.0);

    // A land type out of range: the default makes nothing, silently.
    g.surfaces().Clear();
    g.coastline().surfaceLand = 99;
    g.coastline().CreateDefault();
    EXPECT_TRUE(Land(g).empty());
}

TEST_F(CityCoastline, GeoJsonIslandsLakesAndOverlaps) {
    auto& g = Generate();
    // An island with a lake; two features overlapping; a feature of two positions.
    g.SetCoastline(Features({{Square(100, 100, 200), Square(150, 150, 50)},
                             {Square(500, 500, 100)},
                             {Square(550, 500, 100)},
                             {{{700, 700}, {800, 800}}}}));
    // The pair spans x 500 to 650 and overlaps from 550 to 600. That strip drops out, leaving 50 x
    // 100 = 5000 on either side. The two-position feature encloses no area and adds no surface.
    g.coastline().Process();
    const auto land = Land(g);
    // The island, its lake, and the two halves left of the overlapping pair.
    ASSERT_EQ(land.size(), 4u);
    std::vector<double> areas;
    for (auto* s : land) {
        EXPECT_EQ(s->gameObject()->name(), "(Land) Land");
        areas.push_back(AbsArea(*s));
    }
    // Sorted so that the checks do not depend on the order in which surfaces are made.
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 2500.0, 0.5);    // lake ring
    EXPECT_NEAR(areas[1], 5000.0, 0.5);    // each half of the overlap pair
    EXPECT_NEAR(areas[2], 5000.0, 0.5);
    EXPECT_NEAR(areas[3], 40000.0, 0.5);   // island ring
}

TEST_F(CityCoastline, BadPositionsAreSkippedAndLogged) {
    auto& g = Generate();
    const GeoCoord a = MetresToGeo(kOrigin, {100, 100}), b = MetresToGeo(kOrigin, {200, 100}),
                   c = MetresToGeo(kOrigin, {200, 200}), d = MetresToGeo(kOrigin, {100, 200});
    // Unlike the rings from Features, this one does not repeat its first position at the end.
    nlohmann::json ring = nlohmann::json::array({
        {a.longitude, a.latitude},
        {b.longitude, b.latitude},
        {nullptr, 1.0},
        {"10", "48"},
        {b.longitude},
        nlohmann::json::object(),
        {c.longitude, c.latitude, 35.0},  // a height is ignored
        {d.longitude, d.latitude},
    });
    nlohmann::json doc = {{"type", "FeatureCollection"},
                          {"features", {{{"type", "Feature"}, {"geometry", {{"type", "Polygon"}, {"coordinates", {ring}}}}}}}};
    g.SetCoastline(doc.dump());
    g.coastline().Process();
    const auto land = Land(g);
    ASSERT_EQ(land.size(), 1u);  // no corner at (0, 0): the square stays a square
    EXPECT_NEAR(AbsArea(*land[0]), 10000.0, 0.5);
    EXPECT_TRUE(log.Contains("Coastline:Process - position without two finite numbers skipped in feature 0: [null,1.0]"));
    EXPECT_TRUE(log.Contains("[\"10\",\"48\"]"));
    EXPECT_TRUE(log.Contains("skipped in feature 0: {}"));
}

TEST_F(CityCoastline, UnreadableInputMakesNoLand) {
    struct Case {
        const char* what;
        std::string text;
        int surfaceLand;
        const char* logLine;
    } cases[] = {
        {"land type out of range", Features({{Square(0, 0, 10)}}), 16,
         "Coastline:Process - Default Surface not set, coastline processing skipped."},
        {"not JSON", "{\"features\": [", 0, "Coastline:Process - the GeoJSON text cannot be read"},
        {"no features", "{\"type\": \"FeatureCollection\"}", 0, nullptr},
        {"land outside the map", Features({{Square(5000, 5000, 10)}}), 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& g = Generate();
        g.SetCoastline(c.text);
        g.coastline().surfaceLand = c.surfaceLand;
        g.coastline().Process();
        EXPECT_TRUE(Land(g).empty());
        // A null logLine means that the log is not checked, not that it must be empty.
        if (c.logLine) {
            EXPECT_TRUE(log.Contains(c.logLine));
        }
        // Generate constructs the new generator before its assignment destroys the old one, so
        // without this reset two would exist at once.
        generator.reset();
    }
}

}  // namespace
}  // namespace citytest

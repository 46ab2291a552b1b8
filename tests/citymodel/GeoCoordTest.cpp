/*
 * Pins how latitude and longitude in degrees become flat map metres, how a move in metres becomes
 * degrees, and how values are written as text. Coordinates are given latitude first, while map x
 * follows longitude and map y latitude. The last test ties map x and y to world x and z.
 */
#include "citymodel/GeoCoord.h"

#include <gtest/gtest.h>

using namespace Metrofab;

namespace {

struct ProjectionCase {
    GeoCoord origin, point;
    double x, y, tol;
};

// The second case shows which latitude scales longitude: at the point's 45.001 degrees x is
// 78.84543, while the origin's 45 would give about 78.8468, well outside the tolerance.
TEST(GeoCoord, ProjectsWithSeriesAtThePointsLatitude) {
    const ProjectionCase cases[] = {
        {{0, 0}, {0.001, 0.001}, 111.31946, 110.57427, 1e-4},
        {{45, 7}, {45.001, 7.001}, 78.84543, 111.13177, 1e-4},
        {{45, 7}, {45, 7}, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const MapCoord m = c.point.GetMapCoord(c.origin, {0, 0});
        EXPECT_NEAR(m.x, c.x, c.tol) << c.point.ToString();
        EXPECT_NEAR(m.y, c.y, c.tol) << c.point.ToString();
    }
}

TEST(GeoCoord, OffsetIsSubtracted) {
    const GeoCoord origin(10, 20);
    const MapCoord m = origin.GetMapCoord(origin, {3.0f, -4.0f});
    EXPECT_DOUBLE_EQ(m.x, -3.0);
    EXPECT_DOUBLE_EQ(m.y, 4.0);
}

TEST(GeoCoord, MoveAndProjectBackAreNotInverses) {
    struct Case {
        GeoCoord start;
        double x, y;
    } cases[] = {{{0, 0}, 999.9997, 993.3056}, {{51.5, 0}, 1001.859, 999.447}};
    for (const auto& c : cases) {
        // At the equator 1000 m north adds 0.008983153 degrees, and projecting that at about
        // 110574 m per degree gives 993.3056.
        const GeoCoord moved = c.start.GetLocation(1000, 1000);
        const MapCoord back = moved.GetMapCoord(c.start);
        EXPECT_NEAR(back.x, c.x, 2e-3);
        EXPECT_NEAR(back.y, c.y, 2e-3);
    }
    const GeoCoord moved = GeoCoord(0, 0).GetLocation(1000, 1000);
    EXPECT_NEAR(moved.latitude, 0.008983153, 1e-9);
    EXPECT_NEAR(moved.longitude, 0.008983153, 1e-9);
}

TEST(GeoCoord, TextUsesPointAndNoBlankAfterLon) {
    EXPECT_EQ(GeoCoord(49.5, -8.25).ToString(), "Lat: 49.5, Lon:-8.25");
}

// Plain digits hold from 0.0001 up to fifteen whole digits; 1e-05 and 1e15 already take an
// exponent.
TEST(GeoCoord, GeneralFormatSwitchesToExponentsOnlyOutsideItsRange) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},          {49.5, "49.5"},       {-8.25, "-8.25"},       {0.0001, "0.0001"},
        {-0.00089831, "-0.00089831"}, {1e-05, "1E-05"}, {-1.5e-07, "-1.5E-07"}, {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},     {0.008983152841195214, "0.008983152841195214"}, {1e300, "1E+300"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << c.text;
    EXPECT_EQ(GeoCoord(0.0001, -0.0005).ToString(), "Lat: 0.0001, Lon:-0.0005");
}

TEST(MapCoord, FromWorldPositionDropsHeight) {
    MapCoord m(glm::vec3(3, 7, 5));
    EXPECT_EQ(m.x, 3);
    EXPECT_EQ(m.y, 5);
    EXPECT_EQ(m.GetPosition(), glm::vec3(3, 0, 5));
    m.Set(-1, 2);
    EXPECT_EQ(m.GetPosition(), glm::vec3(-1, 0, 2));
}

}  // namespace

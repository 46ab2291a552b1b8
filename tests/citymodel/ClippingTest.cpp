/*
 * Checks three small helpers of the city model: polygon clipping on integer micrometre
 * coordinates, the IntBool number that stands for a truth value, and the copy of a flat list into
 * a two-dimensional array. The clipping tests first pin down the conversion from metres and its
 * range errors, then compare boolean and offset results by area, since areas can be worked out by
 * hand and do not depend on where a path starts.
 */
#include "citymodel/Clipping.h"
#include "citymodel/IntBool.h"
#include "citymodel/NativeArrayExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Metrofab;
using namespace Metrofab::Clipper2Lib;

namespace {

TEST(Clipping, ConvertsMetresToMicrometres) {
    // 1.25 and 0.5 are exact in binary, so the round trip can be compared without a tolerance.
    const Path64 p = Clipping::SetPath(std::vector<glm::vec2>{{1.25f, -0.5f}});
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], Point64(int64_t{1250000}, int64_t{-500000}));
    EXPECT_EQ(Clipping::GetVector2(p[0]), glm::vec2(1.25f, -0.5f));
    // The height 99 is dropped, z becomes the path's Y, and the way back fills in a height of 0.
    const Path64 q = Clipping::SetPath(std::vector<glm::vec3>{{2, 99, 3}});
    EXPECT_EQ(q[0], Point64(int64_t{2000000}, int64_t{3000000}));
    EXPECT_EQ(Clipping::GetVector3(q[0]), glm::vec3(2, 0, 3));
    // Halves round away from zero.
    EXPECT_EQ(Point64(2.5, -2.5), Point64(int64_t{3}, int64_t{-3}));
    // 1e30 m would be 1e36 micrometres, far above the int64 limit of about 9.2e18.
    EXPECT_THROW(Clipping::SetPath(std::vector<glm::vec2>{{1e30f, 0}}), std::out_of_range);
    EXPECT_THROW(Point64(std::nan(""), 0.0), std::out_of_range);
    // ToIntPoint truncates where Point64 rounds: about -1999999.88 becomes -1999999, not -2000000.
    EXPECT_EQ(ToIntPoint(-1.9999999f, 0.5f).X, -1999999);
}

TEST(Clipping, PointsAreCloseUsesASquaredTolerance) {
    // 3 * 3 + 4 * 4 is 25, and the limit itself still counts as close.
    EXPECT_TRUE(Clipping::PointsAreClose({0, 0}, {3, 4}, 25));
    EXPECT_FALSE(Clipping::PointsAreClose({0, 0}, {3, 4}, 24));
    // The difference, 2^63 - 1, just fits an int64, but its square of about 8.5e37 does not, so
    // integer squaring would overflow.
    EXPECT_FALSE(Clipping::PointsAreClose(Point64(INT64_MIN / 2, int64_t{0}), Point64(INT64_MAX / 2, int64_t{0}), 1e30));
}

Path64 Square(int64_t x0, int64_t y0, int64_t s) { return {{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}}; }

TEST(Clipping, BooleansMatchTheAreas) {
    // Two squares of area 100 share a 5 by 5 corner: union 200 - 25, difference 100 - 25, xor 200
    // - 50. The clip rectangle spans x 5 to 20 and keeps the right half of a.
    const Paths64 a{Square(0, 0, 10)}, b{Square(5, 5, 10)};
    struct Case {
        Paths64 result;
        double area;
    } cases[] = {
        {Intersect(a, b, FillRule::NonZero), 25},
        {Union(a, b, FillRule::NonZero), 175},
        {Difference(a, b, FillRule::NonZero), 75},
        {Xor(a, b, FillRule::NonZero), 150},
        {Union(Paths64{Square(0, 0, 10), Square(20, 0, 10)}, FillRule::NonZero), 200},
        {RectClip({5, 10, 20, 0}, a), 50},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(std::fabs(Area(c.result)), c.area);
        for (const auto& p : c.result) EXPECT_TRUE(IsPositive(p));  // outer results run counter-clockwise
    }
    // A hole comes back with negative area.
    const Paths64 ring = Difference(Paths64{Square(0, 0, 10)}, Paths64{Square(3, 3, 4)}, FillRule::NonZero);
    ASSERT_EQ(ring.size(), 2u);
    // 100 for the outline minus 16 for the hole.
    EXPECT_DOUBLE_EQ(Area(ring), 84);
}

TEST(Clipping, InflateGrowsByTheDelta) {
    const Paths64 sq{Square(0, 0, 1000000)};
    const double side = 1e6;
    const Paths64 miter = InflatePaths(sq, 100000, JoinType::Miter, EndType::Polygon, 2.0);
    EXPECT_NEAR(Area(miter), (side + 2e5) * (side + 2e5), 1.0);
    const Paths64 round = InflatePaths(sq, 100000, JoinType::Round, EndType::Polygon, 2.0, 1000);
    // Square, four side strips and four quarter circles that make one full circle.
    EXPECT_NEAR(Area(round), side * side + 4 * side * 1e5 + std::numbers::pi * 1e10, 5e8);  // arcs are inscribed chords
    const Paths64 shrunk = InflatePaths(sq, -100000, JoinType::Miter, EndType::Polygon);
    EXPECT_NEAR(Area(shrunk), 8e5 * 8e5, 1.0);
    // An open line becomes a band of twice the delta.
    const Paths64 band = InflatePaths(Paths64{{{0, 0}, {1000000, 0}}}, 500000, JoinType::Round, EndType::Butt);
    EXPECT_NEAR(std::fabs(Area(band)), 1e12, 1e6);
}

TEST(IntBool, OnlyOneIsTrue) {
    const IntBool two(2);
    // Only a stored 1 is true; the raw number is still kept, as the hash of 9 shows.
    EXPECT_FALSE(static_cast<bool>(two));
    EXPECT_FALSE(two == true);
    EXPECT_TRUE(two != true);
    EXPECT_FALSE(two == IntBool(1));
    EXPECT_EQ(two.ToString(), "false");
    EXPECT_EQ(IntBool(true).ToString(), "true");
    EXPECT_FALSE(IntBool(1) != 1);
    EXPECT_FALSE(1 != IntBool(1));
    // Plain int against unsigned would convert -1 and call them equal.
    EXPECT_FALSE(IntBool(-1) == 4294967295u);
    EXPECT_TRUE(IntBool(4294967295u) == -1);
    EXPECT_EQ(static_cast<uint32_t>(IntBool(-1)), 4294967295u);
    EXPECT_TRUE(IntBool(true) & true);
    EXPECT_FALSE(IntBool(2) & true);
    EXPECT_TRUE(false | IntBool(1));
    EXPECT_FALSE(IntBool(0) | IntBool(3));
    EXPECT_TRUE(IntBool(7).Equals(IntBool(7)));
    EXPECT_TRUE(IntBool(0).Equals(false));
    EXPECT_EQ(IntBool(9).GetHashCode(), 9);
}

TEST(NativeArrayExtensions, CopiesRowByRowAndRefusesSmallDestinations) {
    const std::vector<int> src{1, 2, 3, 4, 5, 6};
    Array2D<int> dst(2, 3);
    NativeArrayExtensions::CopyToFast<int>(src, dst);
    EXPECT_EQ(dst(0, 0), 1);
    EXPECT_EQ(dst(0, 2), 3);
    EXPECT_EQ(dst(1, 0), 4);
    EXPECT_EQ(dst(1, 2), 6);
    Array2D<int> small(1, 5), empty(0, 0);
    EXPECT_THROW(NativeArrayExtensions::CopyToFast<int>(src, small), std::out_of_range);
    // One row of five cannot hold six values, and the size is checked before the first write.
    EXPECT_EQ(small(0, 0), 0);  // nothing written
    EXPECT_THROW(NativeArrayExtensions::CopyToFast<int>(src, empty), std::out_of_range);
    Array2D<int> big(3, 3);
    NativeArrayExtensions::CopyToFast<int>(src, big);
    EXPECT_EQ(big(2, 0), 0);
}

}  // namespace

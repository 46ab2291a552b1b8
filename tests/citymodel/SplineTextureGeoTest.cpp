/*
 * Checks the spline, texture, geographic, parsing and bit helpers by calling each with small
 * inputs whose results can be worked out by hand. The tests share no fixture and no state, so they
 * can run in any order. Refused input is checked as closely as good input: some helpers throw,
 * while others return false or log and fall back to zero. Exact comparison is used where a result
 * must carry no rounding, and a tolerance where it is computed in floating point.
 */
#include "citymodel/AnimationCurve.h"
#include "citymodel/UtilityGeo.h"
#include "citymodel/UtilitySpline.h"
#include "citymodel/UtilityTexture.h"

#include "platform/Debug.h"
#include "platform/render/Texture2D.h"

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Metrofab;
namespace U = Metrofab::Utility;

namespace {

// A segment yields its start, the requested number of inner points and its end, so neighbouring
// segments both emit the joint between them. Four open points make three segments: with 0 inner
// points that is 3 * 2 = 6 entries, and entries 1 and 2 are both the second point. Callers that
// need distinct points must drop the repeats.
TEST(Spline, SegmentsRepeatTheirJoints) {
    const std::vector<glm::vec3> three{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    // Fewer than four points come back unchanged here, although 3 inner points per segment are
    // asked for.
    EXPECT_EQ(U::GetSpline(three, false, 3), three);
    const std::vector<glm::vec3> four{{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {3, 0, 0}};
    const auto open = U::GetSpline(four, false, 0);
    ASSERT_EQ(open.size(), 6u);
    EXPECT_EQ(open[0], four[0]);
    EXPECT_EQ(open[1], four[1]);
    EXPECT_EQ(open[2], four[1]);
    EXPECT_EQ(open[5], four[3]);
    const auto closed = U::GetSpline(four, true, 1);
    // Closing adds a fourth segment from the last point to the first, so one inner point gives 4 *
    // 3 = 12 entries.
    ASSERT_EQ(closed.size(), 12u);
    EXPECT_EQ(closed.front(), four[0]);
    EXPECT_NEAR(glm::distance(closed.back(), four[0]), 0, 1e-6f);
    std::vector<glm::vec3> curve;
    EXPECT_THROW(U::GetSpline(4, four, curve, false, 0), std::out_of_range);
    // Exactly -1 is refused even for the valid index 0, while -2 is accepted below; the bad index
    // 4 throws with either count.
    EXPECT_THROW(U::GetSpline(0, four, curve, false, -1), std::out_of_range);
    // Below -1 a segment adds nothing, and a whole path comes back empty.
    U::GetSpline(0, four, curve, false, -2);
    EXPECT_TRUE(curve.empty());
    EXPECT_TRUE(U::GetSpline(four, false, -5).empty());
    EXPECT_THROW(U::GetSpline(4, four, curve, false, -2), std::out_of_range);
}

// With loop set, a position past an end comes in from the other side, so 6 of 5 becomes 1; without
// it, 6 stops at the last index, 4.
TEST(Spline, ClampSplinePos) {
    struct Case {
        int pos, count;
        bool loop;
        int expect;
    } cases[] = {{-1, 5, false, 0}, {-1, 5, true, 4}, {5, 5, true, 0}, {6, 5, true, 1},
                 {6, 5, false, 4},  {5, 5, false, 4}, {2, 5, true, 2}};
    for (const auto& c : cases) EXPECT_EQ(U::ClampSplinePos(c.pos, c.count, c.loop), c.expect);
}

TEST(Spline, InterpolationFormulas) {
    EXPECT_FLOAT_EQ(U::BilinearInterpolation(0, 1, 2, 3, 0.5f, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(U::BilinearInterpolation(0, 1, 2, 3, 2, 0), 2.0f);  // not clamped
    // The curve passes through the two middle values at 0 and 1; the outer values 5 and 9 only
    // shape what lies between.
    EXPECT_FLOAT_EQ(U::CubicSpline(5, 1, 2, 9, 0), 1);
    EXPECT_FLOAT_EQ(U::CubicSpline(5, 1, 2, 9, 1), 2);
    float p[16];
    for (int i = 0; i < 16; ++i) p[i] = 7;
    // Sixteen equal inputs must give that same value at any fraction, which holds only if the
    // weights sum to 1.
    EXPECT_FLOAT_EQ(U::BicubicInterpolation(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11],
                                            p[12], p[13], p[14], p[15], 0.3f, 0.8f),
                    7);
    EXPECT_FLOAT_EQ(U::BicubicInterpolation(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0), 5);
    EXPECT_FLOAT_EQ(U::BicubicInterpolation(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 0), 6);  // fx along the second index
    EXPECT_FLOAT_EQ(U::EaseOutCirc(0, 3, 4, 2), 3);
    // The third argument is the change, not the end value: at the full duration of 2 the result is
    // 3 + 4 = 7.
    EXPECT_FLOAT_EQ(U::EaseOutCirc(2, 3, 4, 2), 7);
}

// Each inner tangent becomes the slope to its neighbour: (5 - 0) / (10 - 0) = 0.5, then 0 for the
// flat part. The outer sides of the first and last key have no neighbour and get 0, as does a lone
// key.
TEST(Spline, CurveTangentsBecomeLinear) {
    AnimationCurve one;
    one.keys = {{1, 2, 5, 6}};
    U::SetCurveLinear(one);
    EXPECT_EQ(one.keys[0], Keyframe(1, 2, 0, 0));
    AnimationCurve c;
    c.keys = {{0, 0, 9, 9}, {10, 5, 9, 9}, {20, 5, 9, 9}};
    U::SetCurveLinear(c);
    EXPECT_EQ(c.keys[0], Keyframe(0, 0, 0, 0.5f));
    EXPECT_EQ(c.keys[1], Keyframe(10, 5, 0.5f, 0));
    EXPECT_EQ(c.keys[2], Keyframe(20, 5, 0, 0));
    EXPECT_FLOAT_EQ(c.Evaluate(5), 2.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(15), 5);
}

TEST(Spline, SymmetricallySpacedPolyline) {
    std::vector<glm::vec3> out{{9, 9, 9}};
    EXPECT_FALSE(U::CreateSymmetricallySpacedPolyline({{0, 0, 0}}, 5, out, false));
    // A refused call leaves the earlier content alone, whereas the successful call below replaces
    // it: 3 entries, not 4.
    EXPECT_EQ(out.size(), 1u);
    ASSERT_TRUE(U::CreateSymmetricallySpacedPolyline({{0, 0, 0}, {10, 0, 0}}, 5, out, false));
    ASSERT_EQ(out.size(), 3u);  // start and two inner points; the last source point is not appended
    // The 10 m segment gets two inner points and so three equal steps of 10 / 3, shorter than the
    // 5 asked for.
    EXPECT_NEAR(out[1].x, 10.0f / 3, 1e-5f);
    EXPECT_NEAR(out[2].x, 20.0f / 3, 1e-5f);
    ASSERT_TRUE(U::CreateSymmetricallySpacedPolyline({{0, 0, 0}, {0, 0, 0}, {4, 0, 0}}, 5, out, true));
    EXPECT_EQ(out.size(), 5u);  // zero-length segment: start only; 4 m: one inner; closing 4 m: one inner
    EXPECT_THROW(U::CreateSymmetricallySpacedPolyline({{0, 0, 0}, {1, 0, 0}}, 0, out, false), std::invalid_argument);
}

TEST(Textures, SolidGradientAndNoise) {
    auto solid = U::GetTexture(4, 2, {0.2f, 0.4f, 0.6f, 1});
    EXPECT_EQ(solid->width(), 4);
    EXPECT_TRUE(solid->mipChain());
    EXPECT_EQ(solid->applyCount(), 1);
    EXPECT_NEAR(solid->GetPixel(3, 1).g, 0.4f, 1.0f / 255);
    auto grad = U::GetRadialGradientTexture(100, 100, 9);
    EXPECT_EQ(grad->GetPixel(50, 50), engine::Color(1, 1, 1, 1));
    EXPECT_EQ(grad->GetPixel(0, 50).r, 0.0f);
    EXPECT_EQ(grad->GetPixel(0, 0).r, 0.0f);  // below 0, stored as black
    EXPECT_GT(grad->GetPixel(40, 50).r, 0.0f);
    auto noise = U::GetPerlinTexture(16, 16, 1, {0, 0});
    // The bounds start at opposite ends so that the first pixels pull them to real values.
    float lo = 1, hi = 0;
    for (const auto& p : noise->GetPixels()) {
        lo = std::min(lo, p.r);
        hi = std::max(hi, p.r);
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.a, 1.0f);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(hi - lo, 0.9f);  // one noise unit: smooth, not white noise
    // Only indices 0 to 3 have a colour of their own; -1 and 4, just outside, give white.
    struct Case {
        int index;
        engine::Color c;
    } cases[] = {{0, {0, 1, 0, 1}}, {1, {1, 0, 0, 1}}, {2, {0, 1, 1, 1}}, {3, {1, 0.92156863f, 0.015686275f, 1}},
                 {-1, {1, 1, 1, 1}}, {4, {1, 1, 1, 1}}};
    for (const auto& c : cases) EXPECT_EQ(U::GetUIColour(c.index), c.c);
}

TEST(Geo, DistancesAndTiles) {
    // One degree along the equator is radius * pi / 180, about 111319.5 m.
    EXPECT_NEAR(U::GetDistance({0, 0}, {0, 1}), 6378137 * std::numbers::pi / 180, 1e-6);
    EXPECT_EQ(U::GetDistance({12, 34}, {12, 34}), 0.0);
    EXPECT_EQ(U::WorldToTilePos({0, 0}, 1), glm::vec2(1, 1));
    // Zoom 10 has 1024 columns, so x is (180 - 0.12) / 360 * 1024 = 511.66, cut down to 511.
    EXPECT_EQ(U::WorldToTile({51.5, -0.12}, 10), glm::ivec2(511, 340));
    const GeoCoord g = U::TileToWorldPos(0, 0, 0);
    EXPECT_EQ(g.latitude, 85.05113220214844);
    EXPECT_EQ(g.longitude, -180.0);
    // Every result carries single precision only, also where the optimiser pairs the two narrowings.
    for (const glm::dvec3 t : {glm::dvec3(511, 340, 10), glm::dvec3(0.3, 0.7, 1), glm::dvec3(8580.25, 5710.5, 14)}) {
        const GeoCoord c = U::TileToWorldPos(t.x, t.y, static_cast<int>(t.z));
        const float lat = static_cast<float>(c.latitude), lon = static_cast<float>(c.longitude);
        EXPECT_EQ(c.latitude, static_cast<double>(lat)) << t.x << "," << t.y;
        EXPECT_EQ(c.longitude, static_cast<double>(lon)) << t.x << "," << t.y;
    }
    const GeoCoord back = U::TileToWorldPos(511, 340, 10);
    // TileToWorldPos returns the north-west corner, where rounding could tip the result into a
    // neighbouring tile. The nudge south and east lands inside, as a tile is about 0.35 degrees
    // wide here.
    EXPECT_EQ(U::WorldToTile({back.latitude - 1e-4, back.longitude + 1e-4}, 10), glm::ivec2(511, 340));
}

TEST(Geo, PointInPolygonAndFill) {
    const std::vector<MapCoord> sq{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(U::PointInPolygon(sq, 0.5f, 0.5f));
    EXPECT_FALSE(U::PointInPolygon(sq, 1.5f, 0.5f));
    EXPECT_FALSE(U::PointInPolygon(std::vector<MapCoord>{}, 0, 0));

    const std::vector<MapCoord> cells{{1, 1}, {4, 1}, {4, 4}, {1, 4}};
    Array2D<bool> grid(6, 6);
    grid(0, 0) = true;  // outside the polygon: kept
    U::FillPolygon(cells, grid, 6, true);
    for (int x = 0; x < 6; ++x)
        for (int r = 0; r < 6; ++r) {
            // Of the square from 1 to 4, columns count from the low edge up to but not including
            // the high one, and rows the other way round: columns 1 to 3, rows 2 to 4.
            const bool expect = (x == 0 && r == 0) || (x >= 1 && x <= 3 && r >= 2 && r <= 4);
            EXPECT_EQ(grid(static_cast<size_t>(x), static_cast<size_t>(r)), expect) << x << "," << r;
        }
    Array2D<float> heights(6, 6);
    U::FillPolygon({{-3, -3}, {9, -3}, {9, 2.5}, {-3, 2.5}}, heights, 6, 2.5f);  // clipped to the grid
    EXPECT_EQ(heights(0, 0), 2.5f);
    EXPECT_EQ(heights(5, 2), 2.5f);
    EXPECT_EQ(heights(5, 3), 0.0f);
    Array2D<bool> small(2, 2);
    // The size passed is 6 but the array is 2 by 2, which ends in an exception instead of a silent
    // clip.
    EXPECT_THROW(U::FillPolygon(cells, small, 6, true), std::out_of_range);
}

TEST(Geo, TextParsing) {
    struct IntCase {
        const char* text;
        bool neg, ok;
        int value;
    } ints[] = {{"12abc", false, true, 12}, {"-7", true, true, -7}, {"-7", false, false, 0}, {"abc", true, false, 0},
                {"", true, false, 0},       {"-", true, false, 0},  {"99999999999", false, false, 0}, {"007", false, true, 7}};
    for (const auto& c : ints) {
        // The preset 42 shows that a failed parse overwrites the output with 0. Parsing stops at
        // the first character that doesn't fit, and a minus sign fails unless the flag allows it.
        int v = 42;
        EXPECT_EQ(U::ConvertStringToInt(c.text, v, c.neg), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    struct FloatCase {
        const char* text;
        bool neg, ok;
        float value;
    } floats[] = {{"12.5m", false, true, 12.5f}, {"1,5", false, true, 1}, {"3.4.5", false, true, 3.4f},
                  {"-.5", true, true, -0.5f},    {".", false, false, 0},  {"-2", false, false, 0},
                  {"7.", false, true, 7}};
    for (const auto& c : floats) {
        float v = 42;
        EXPECT_EQ(U::ConvertStringToFloat(c.text, v, c.neg), c.ok) << c.text;
        EXPECT_FLOAT_EQ(v, c.value) << c.text;
    }
    engine::LogCapture log;
    // Spaces and exponents are accepted, and the third part is ignored without a log entry, as the
    // exact message list below confirms.
    EXPECT_EQ(U::StringToVector2(" 1.5 , -2e1 ,junk"), glm::vec2(1.5f, -20));
    EXPECT_EQ(U::StringToVector2("x,1e39"), glm::vec2(0, 0));
    EXPECT_EQ(log.Messages(engine::LogType::Log),
              (std::vector<std::string>{"Utility::StringToVector2 - Unable to convert x to a Float.",
                                        "Utility::StringToVector2 - 1e39 is outside the range of a Float."}));
    // A text without a comma has no second part to read, so this throws instead of defaulting to
    // 0.
    EXPECT_THROW(U::StringToVector2("12"), std::out_of_range);
}

TEST(Geo, BitsAndWrapping) {
    EXPECT_EQ(U::PowerOfTwo(3), 8u);
    // The exponent wraps at 32: 33 acts as 1 and gives 2.
    EXPECT_EQ(U::PowerOfTwo(33), 2u);
    EXPECT_EQ(U::PowerOfTwo(31), 2147483648u);
    EXPECT_TRUE(U::HasFlagByValue(10, 2));
    // All bits of the value must be set: 10 is 1010 in binary and 6 is 0110, so bit 2 is missing.
    // A value of 0 asks for nothing and passes.
    EXPECT_FALSE(U::HasFlagByValue(10, 6));
    EXPECT_TRUE(U::HasFlagByValue(10, 0));
    EXPECT_TRUE(U::HasFlagByIndex(10, 3));
    EXPECT_FALSE(U::HasFlagByIndex(10, 2));
    EXPECT_TRUE(U::HasFlagByIndex(-1, 31));
    // Both bounds belong to the range, so 0 to 9 has a period of 10: -11 + 20 = 9. Likewise 5 to 9
    // has a period of 5, which takes 25 to 5.
    EXPECT_EQ(U::Wrap(-1, 0, 9), 9);
    EXPECT_EQ(U::Wrap(10, 0, 9), 0);
    EXPECT_EQ(U::Wrap(25, 5, 9), 5);
    EXPECT_EQ(U::Wrap(-11, 0, 9), 9);
    EXPECT_THROW(U::Wrap(1, 5, 4), std::invalid_argument);
    EXPECT_EQ(U::GetVector3({1, 2}, 3), glm::vec3(1, 3, 2));
}

}  // namespace

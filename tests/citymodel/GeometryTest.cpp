/*
 * Exercises the geometry, drawing and text helpers with small shapes whose results can be worked
 * out by hand. Most tests are independent and feed literal points straight into one helper, often
 * with a table of cases that includes empty, single-point or degenerate input. Ground shapes
 * appear both as 2D points and as 3D points whose height is ignored, and the two forms must agree.
 * Many expectations fix a convention, such as the sign of a winding or which edge belongs to a
 * polygon, so changing one changes what callers receive. The random helpers keep a seeded state
 * between calls, so the order of seeding and drawing matters there.
 */
#include "citymodel/UtilityGeometry.h"

#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Metrofab;
namespace U = Metrofab::Utility;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(UtilityGeometry, AreaAndOrientation) {
    const std::vector<glm::vec2> ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<glm::vec2> cw(ccw.rbegin(), ccw.rend());
    // The result is twice the enclosed area, 2 for a unit square, and the signed form is negative
    // for anticlockwise points.
    EXPECT_FLOAT_EQ(U::GetArea(ccw, true), -2.0f);
    EXPECT_FLOAT_EQ(U::GetArea(ccw, false), 2.0f);
    EXPECT_FLOAT_EQ(U::GetArea(cw, true), 2.0f);
    EXPECT_FALSE(U::PolygonHasClockwiseVerts(ccw));
    EXPECT_TRUE(U::PolygonHasClockwiseVerts(cw));
    // Collinear points enclose nothing, and this zero area counts as clockwise.
    EXPECT_TRUE(U::PolygonHasClockwiseVerts(std::vector<glm::vec2>{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(U::GetArea(std::vector<glm::vec2>{}, true), 0.0f);

    // The constant height of 5 must not matter: the area is taken over x and z, so the result
    // equals the 2D one.
    std::vector<glm::vec3> p3{{0, 5, 0}, {1, 5, 0}, {1, 5, 1}, {0, 5, 1}};
    EXPECT_FLOAT_EQ(U::GetArea(p3, true), -2.0f);
    EXPECT_TRUE(U::PolygonHasAntiClockwiseVerts(p3));
    // The return value tells whether the order was changed, so the first call gives true and a
    // repeat on the same points gives false.
    EXPECT_TRUE(U::MakeClockwise(p3));
    EXPECT_FLOAT_EQ(U::GetArea(p3, true), 2.0f);
    EXPECT_FALSE(U::MakeClockwise(p3));
    // For the unit square this is half the diagonal, the distance from the middle to a corner.
    EXPECT_NEAR(U::GetRadius(p3), std::sqrt(0.5f), 1e-6f);
}

TEST(UtilityGeometry, Centroid) {
    EXPECT_EQ(U::GetCentroid(nullptr), glm::vec2(0));
    EXPECT_EQ(U::GetCentroid(std::vector<glm::vec2>{}), glm::vec2(0));
    EXPECT_EQ(U::GetCentroid(std::vector<glm::vec2>{{3, 4}}), glm::vec2(3, 4));
    // Two points span no area, so a formula that divides by area could not serve here; the
    // expected result is their midpoint.
    EXPECT_EQ(U::GetCentroid(std::vector<glm::vec2>{{2, 4}, {6, 8}}), glm::vec2(4, 6));
    const glm::vec2 c = U::GetCentroid(std::vector<glm::vec2>{{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    EXPECT_NEAR(c.x, 1.0f, 1e-6f);
    EXPECT_NEAR(c.y, 1.0f, 1e-6f);
}

// A point on the low z edge is outside and one on the high z edge is inside. Two squares stacked
// along z therefore never both claim a point on their common edge.
TEST(UtilityGeometry, PointInPolygonHalfOpenEdges) {
    const std::vector<glm::vec2> sq{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const std::vector<glm::vec3> sq3{{0, 9, 0}, {2, 9, 0}, {2, 9, 2}, {0, 9, 2}};
    struct Case {
        float x, z;
        bool inside;
    } cases[] = {{1, 1, true}, {3, 1, false}, {1, 0, false}, {1, 2, true}, {-0.1f, 1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(U::PointInPolygon(sq, c.x, c.z), c.inside) << c.x << "," << c.z;
        EXPECT_EQ(U::PointInPolygon(sq3, c.x, c.z), c.inside) << c.x << "," << c.z;
    }
    EXPECT_FALSE(U::PointInPolygon(std::vector<glm::vec2>{}, 0, 0));
}

TEST(UtilityGeometry, SidesAndLengths) {
    EXPECT_TRUE(U::isLeft({0, 0}, {1, 0}, {0.5f, 1}));
    EXPECT_FALSE(U::isRight({0, 0}, {1, 0}, {0.5f, 1}));
    // A point on the line itself counts as left and as right, so the two tests are not opposites
    // of each other.
    EXPECT_TRUE(U::isLeft({0, 0}, {1, 0}, {2, 0}));
    EXPECT_TRUE(U::isRight({0, 0}, {1, 0}, {2, 0}));
    EXPECT_TRUE(U::CCW({0, 0}, {1, 0}, {1, 1}));
    const std::vector<glm::vec3> l{{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
    EXPECT_FLOAT_EQ(U::GetPathLength(l, false), 7.0f);
    // The closed form adds the way back from the last point to the first: 3 + 4 + 5 = 12.
    EXPECT_FLOAT_EQ(U::GetPathLength(l, true), 12.0f);
    EXPECT_TRUE(U::IsLineLongerThan(l, 6.9f));
    // The comparison is strict, so a line of length 7 is not longer than 7.
    EXPECT_FALSE(U::IsLineLongerThan(l, 7.0f));
    // A single point has no segment and is never longer, even than a negative limit.
    EXPECT_FALSE(U::IsLineLongerThan({{0, 0, 0}}, -1.0f));
    const std::vector<glm::vec2> l2{{0, 0}, {3, 0}, {3, 4}};
    EXPECT_FLOAT_EQ(U::GetPathLength(std::span<const glm::vec2>(l2), true), 12.0f);
    EXPECT_FLOAT_EQ(U::GetPolylineLength(l2), 7.0f);
    EXPECT_FLOAT_EQ(U::GetPolylineLength({{1, 1}}), 0.0f);
}

TEST(UtilityGeometry, LinesAndOffsets) {
    // Parallel lines have no crossing, and the second argument comes back instead. That value
    // looks like a normal point, so DoLinesIntersect is needed to tell the cases apart.
    EXPECT_EQ(U::LineIntersection({0, 0}, {1, 0}, {0, 1}, {1, 1}), glm::vec2(1, 0));
    EXPECT_FALSE(U::DoLinesIntersect({0, 0}, {1, 0}, {0, 1}, {1, 1}));
    EXPECT_EQ(U::LineIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}), glm::vec2(1, 1));
    const std::vector<glm::vec2> line{{0, 0}, {10, 0}};
    const auto off = U::Offset(1, line, false);
    ASSERT_EQ(off.size(), 2u);
    // Positive distances go to the left of the direction of travel: along +x, the line moves to y
    // = 1.
    EXPECT_EQ(off[0], glm::vec2(0, 1));
    EXPECT_EQ(off[1], glm::vec2(10, 1));
    EXPECT_EQ(U::Offset(0, line, false), line);
    // A corner: the offset point lies on the bisector at the mitred distance.
    const auto corner = U::Offset(1, {{0, 0}, {10, 0}, {10, 10}}, false);
    // The shifted edges are y = 1 and x = 9, which meet at (9, 1), a distance of sqrt(2) from the
    // original corner.
    EXPECT_NEAR(corner[1].x, 9.0f, 1e-4f);
    EXPECT_NEAR(corner[1].y, 1.0f, 1e-4f);
    // Closed square grows outward by -1 on the left side convention.
    const auto closed = U::Offset(-1, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    // Travelling round this square keeps the inside on the right, so -1 moves the corner (0, 0) to
    // (1, 1).
    EXPECT_NEAR(closed[0].x, 1.0f, 1e-4f);
    EXPECT_NEAR(closed[0].y, 1.0f, 1e-4f);
    // A point 0.5 left of the segment is pushed out to the requested distance of 1; with -1 the
    // same point stays where it is.
    EXPECT_EQ(U::OffsetFromLineSegment({5, 0.5f}, {0, 0}, {10, 0}, 1), glm::vec2(5, 1));
    EXPECT_EQ(U::OffsetFromLineSegment({5, 0.5f}, {0, 0}, {10, 0}, -1), glm::vec2(5, 0.5f));
}

TEST(UtilityGeometry, SegmentIntersections) {
    glm::vec2 p(-7, -7);
    EXPECT_TRUE(U::DoLineSegmentsIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}));
    // These segments only share the end point (1, 1), and touching there does not count as
    // crossing.
    EXPECT_FALSE(U::DoLineSegmentsIntersect({0, 0}, {1, 1}, {1, 1}, {2, 0}));
    ASSERT_TRUE(U::DoLineSegmentsIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}, p));
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    // The odd start value shows that a failed test leaves the output untouched, so callers may
    // read it only after a true result.
    glm::vec2 q(-7, -7);
    EXPECT_FALSE(U::DoLineSegmentsIntersect({0, 0}, {1, 0}, {0, 1}, {1, 1}, q));
    EXPECT_FALSE(U::DoLineSegmentsIntersect({0, 0}, {1, 1}, {3, 0}, {2, 5}, q));
    EXPECT_EQ(q, glm::vec2(-7, -7));
    const std::vector<glm::vec2> sq{{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    // With one end inside, the whole segment length is expected, here 4 from (2, 1) to (2, 5). A
    // segment that crosses no edge gives 0, even when it lies inside.
    EXPECT_FLOAT_EQ(U::GetLengthOfIntersectedSegment(sq, {2, 1}, {2, 5}), 4.0f);
    EXPECT_FLOAT_EQ(U::GetLengthOfIntersectedSegment(sq, {-1, 1}, {1, 1}), 2.0f);
    EXPECT_FLOAT_EQ(U::GetLengthOfIntersectedSegment(sq, {1, 1}, {2, 1}), 0.0f);
}

TEST(UtilityGeometry, DistancesAndClosestPositions) {
    glm::vec2 c;
    float t;
    // The closest point is clamped to the segment's end (2, 0), but t stays unclamped at 3 / 2 =
    // 1.5. The clamped variant below gives the same distance with t = 1.
    EXPECT_FLOAT_EQ(U::GetDistanceToLineSegment({3, 1}, {0, 0}, {2, 0}, c, t), std::sqrt(2.0f));
    EXPECT_EQ(c, glm::vec2(2, 0));
    EXPECT_FLOAT_EQ(t, 1.5f);
    // A segment of zero length has no direction; the distance is measured to its one point and t
    // is 0.
    EXPECT_FLOAT_EQ(U::GetDistanceToLineSegment({3, 4}, {1, 1}, {1, 1}, c, t), std::sqrt(13.0f));
    EXPECT_EQ(t, 0.0f);
    EXPECT_FLOAT_EQ(U::GetClampedDistanceToLineSegment({3, 1}, {0, 0}, {2, 0}, c, t), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(t, 1.0f);
    const std::vector<glm::vec2> poly{{0, 0}, {2, 0}, {2, 4}};
    // The result is a fraction of the whole length, not of one segment: (3, 1) meets the line at
    // (2, 1), which is 3 of 6 units along.
    EXPECT_NEAR(U::GetClosestPositionOnLine({3, 1}, poly), 0.5f, 1e-6f);
    EXPECT_NEAR(U::GetClosestPositionOnLine({1, 5}, poly), 1.0f, 1e-6f);
    EXPECT_EQ(U::GetClosestPositionOnLine({1, 5}, {{1, 1}}), 0.0f);
    int idx = -1;
    const std::vector<std::vector<glm::vec2>> lines{{{0, 10}, {10, 10}}, poly};
    // The nearest line wins, at distance 1 against 9, and idx names the line that the returned
    // fraction belongs to.
    EXPECT_NEAR(U::GetClosestPositionOnLines({3, 1}, lines, idx), 0.5f, 1e-6f);
    EXPECT_EQ(idx, 1);
    EXPECT_NEAR(U::GetClosestPositionOnLines({2.5f, 11}, lines, idx), 0.25f, 1e-6f);
    EXPECT_EQ(idx, 0);
    // Without lines the result is 0 with idx 0, which looks like a hit at the start of the first
    // line.
    EXPECT_EQ(U::GetClosestPositionOnLines({0, 0}, {}, idx), 0.0f);
    EXPECT_EQ(idx, 0);
}

// Degrees are measured from +y and grow towards +x, so (1, 0) gives 90 and (-1, 0) gives -90.
// Coincident points give 0.
TEST(UtilityGeometry, Angles) {
    struct Case {
        glm::vec2 b;
        float deg;
    } cases[] = {{{1, 1}, 45}, {{-1, 1}, -45}, {{0, -1}, 180}, {{1, 0}, 90}, {{-1, 0}, -90}, {{0, 0}, 0}};
    for (const auto& c : cases) EXPECT_NEAR(U::GetAngleDegrees({0, 0}, c.b), c.deg, 1e-4f);
    EXPECT_NEAR(U::GetAngle({0, 0}, {0, 1}, {1, 1}), kPi / 2, 1e-6f);
    // The three-point form measures the change of direction in radians, so going straight on is 0
    // rather than pi.
    EXPECT_NEAR(U::GetAngle({0, 0}, {0, 1}, {0, 2}), 0.0f, 1e-6f);
}

TEST(UtilityGeometry, TextureCoordsAndColours) {
    const glm::vec3 pos(1, 2, 3);
    // The normal picks the plane: up takes x and z, sideways along x takes y and z, and the
    // slanted normal falls to x and y.
    EXPECT_EQ(U::CalculateTextureCoords(pos, {0, 1, 0}), glm::vec2(1, 3));
    EXPECT_EQ(U::CalculateTextureCoords(pos, {1, 0, 0}), glm::vec2(2, 3));
    EXPECT_EQ(U::CalculateTextureCoords(pos, {1, 1, 0}), glm::vec2(1, 2));
    EXPECT_EQ(U::GetColour(13), engine::Color(1, 0.92156863f, 0.015686275f, 1));
    EXPECT_EQ(U::GetColour(0), engine::Color(0, 0, 1, 1));
    EXPECT_EQ(U::GetColour(8), engine::Color(1, 1, 1, 1));
    EXPECT_THROW(U::GetColour(-1), std::out_of_range);
    EXPECT_EQ(U::GetColour(255, 0, 51), engine::Color(1, 0, 0.2f, 1));
}

TEST(UtilityGeometry, PixelsAndLines) {
    engine::Texture2D tex(8, 4);
    U::ClearTexture(tex, engine::Color::black());
    U::DrawLine(tex, 0, 0, 5, 0, engine::Color::white(), 1);
    // The end pixel is not drawn: a line from 0 to 5 fills columns 0 to 4.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(tex.GetPixel(x, 0), x < 5 ? engine::Color::white() : engine::Color::black()) << x;
    EXPECT_EQ(tex.GetPixel(0, 1), engine::Color::black());
    // Coordinates outside the texture are clamped to the border, so (100, -5) lands on (7, 0).
    U::SetPixel(tex, 100, -5, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(tex.GetPixel(7, 0), engine::Color(1, 0, 0, 1));
    engine::Texture2D t2(9, 9);
    U::ClearTexture(t2, engine::Color::black());
    U::DrawLine(t2, 4, 0, 4, 8, engine::Color::white(), 2);
    EXPECT_EQ(t2.GetPixel(2, 3), engine::Color::white());  // thickness 2 spreads two pixels each side
    EXPECT_EQ(t2.GetPixel(1, 3), engine::Color::black());
    EXPECT_EQ(t2.GetPixel(4, 0), engine::Color::white());
}

TEST(UtilityGeometry, TangentsFollowTheUvDirection) {
    engine::Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    m.uv = {{0, 0}, {1, 0}, {0, 1}};
    m.triangles = {0, 2, 1};
    // Normals are filled in before the solver runs, since a tangent's w gives handedness relative
    // to the normal.
    m.RecalculateNormals();
    U::TangentSolver(m);
    ASSERT_EQ(m.tangents.size(), 3u);
    for (const auto& t : m.tangents) {
        EXPECT_NEAR(t.x, 1.0f, 1e-6f);
        EXPECT_NEAR(t.y, 0.0f, 1e-6f);
        // Either handedness is accepted, but the zero tolerance requires w to be exactly 1 or -1.
        EXPECT_NEAR(std::fabs(t.w), 1.0f, 0.0f);
    }
}

TEST(UtilityGeometry, Texts) {
    // This is 1 h 2 min 3.456 s. Leading units that are zero are dropped unless the full flag is
    // set, so 65432 starts at the minutes. With hours present the tenths are cut to 03.4, whereas
    // values below a minute are rounded.
    const int64_t t = 3600000 + 2 * 60000 + 3456;
    struct Case {
        int64_t ms;
        // Asks for a plus on positive values. It follows the milliseconds, not the printed digits:
        // 500 shows as +0, while 0 gets no sign.
        bool sign;
        U::TIME_TEXT_FORMAT f;
        bool full;
        const char* text;
    } cases[] = {
        {t, false, U::TIME_TEXT_FORMAT::HH_MM_SS_sss, false, "1'02:03.456"},
        {t, false, U::TIME_TEXT_FORMAT::HH_MM_SS, false, "1'02:03"},
        {t, false, U::TIME_TEXT_FORMAT::HH_MM_SS_s, false, "1'02:03.4"},
        {t, false, U::TIME_TEXT_FORMAT::S_sss, false, "3723.456"},
        {65432, false, U::TIME_TEXT_FORMAT::HH_MM_SS_sss, false, "1:05.432"},
        {-500, false, U::TIME_TEXT_FORMAT::S_sss, false, "-0.500"},
        {500, true, U::TIME_TEXT_FORMAT::HH_MM_SS, false, "+0"},
        {500, false, U::TIME_TEXT_FORMAT::HH_MM_SS, true, "0'00:00"},
        {1500, false, U::TIME_TEXT_FORMAT::S_s, false, "1.5"},
        {61500, false, U::TIME_TEXT_FORMAT::HH_MM_SS_s, false, "1:01.5"},
        {2500, false, U::TIME_TEXT_FORMAT::HH_MM_SS_s, false, "2.5"},
        // One decimal rounds halves away from zero, as number formats do.
        {250, false, U::TIME_TEXT_FORMAT::S_s, false, "0.3"},
        {-1250, false, U::TIME_TEXT_FORMAT::S_s, false, "-1.3"},
        {750, false, U::TIME_TEXT_FORMAT::S_s, false, "0.8"},
        {2250, false, U::TIME_TEXT_FORMAT::HH_MM_SS_s, false, "2.3"},
        {3449, false, U::TIME_TEXT_FORMAT::S_s, false, "3.4"},
        {0, true, U::TIME_TEXT_FORMAT::S_sss, false, "0.000"},
        {5, false, static_cast<U::TIME_TEXT_FORMAT>(9), false, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(U::GetTimeText(c.ms, c.sign, c.f, c.full), c.text) << c.ms;
    struct Ord {
        int n;
        const char* text;
    } ords[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"},     {11, "11th"}, {12, "12th"},
                {13, "13th"}, {21, "21st"}, {112, "112th"}, {0, "0th"}, {-1, "-1th"}, {103, "103rd"}};
    // 11, 12 and 13 take th in any hundred, so 112 differs from 103; zero and the negative case
    // take th too.
    for (const auto& o : ords) EXPECT_EQ(U::GetOrdinal(o.n), o.text);
    EXPECT_EQ(U::GetDistanceText(1234567), "1,234,567m");
    EXPECT_EQ(U::GetDistanceText(999), "999m");
    EXPECT_EQ(U::GetDistanceText(-1000), "-1,000m");
}

TEST(UtilityGeometry, BiasedRandomStaysInRangeAndRepeatsWithTheSeed) {
    U::InitRandomSeed(5);
    // Seeding again with the same number must restart the sequence, so the first draw after each
    // seeding is equal.
    const float a = U::GetBiasedRandomRange(2, 4);
    U::InitRandomSeed(5);
    EXPECT_EQ(U::GetBiasedRandomRange(2, 4), a);
    double mean = 0;
    for (int i = 0; i < 2000; ++i) {
        const float v = U::GetBiasedRandomRange(2, 4);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 4.0f);
        mean += v;
    }
    // A mean near 3, the middle of the range, shows that the bias favours neither end. The fixed
    // seed makes each run draw the same values.
    EXPECT_NEAR(mean / 2000, 3.0, 0.05);
}

}  // namespace

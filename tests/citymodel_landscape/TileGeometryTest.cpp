/*
 * Checks the plane geometry of one tile square and the helpers for layers and area heights, with
 * plain numbers and no engine. The shared tile spans 1000 to 1512 in x and 2000 to 2512 in z.
 * Polygons go through Clipper, which works on integers, so a metre is 1,000,000 units and
 * coordinates have to be converted on the way in and out.
 */
#include "citymodel/landscape/TileGeometry.h"

#include <cfloat>

#include <gtest/gtest.h>

using namespace Metrofab;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// The tile square of a 512 m tile with its south-west corner at (1000, 2000).
const TileSquare kTile{1000, 2000, 512};

Path Ring(std::initializer_list<glm::vec2> pts) {
    Path p;
    for (auto v : pts) p.push_back(ToIntPoint(v.x, v.y));
    return p;
}

// Clipper's area is signed by the direction of the ring, so each one is taken as positive. Units
// are millionths of a metre, hence 1e12 to a square metre.
double Area(const Paths& paths) {
    double a = 0;
    for (auto& p : paths) a += std::abs(ClipperLib::Area(p));
    return a / 1e12;  // square metres
}

}  // namespace

TEST(TileGeometry, PointsOnTheEdgesAreOverTheTile) {
    // All four edges belong to the tile, so a point on a shared border is over both neighbours.
    struct Case {
        float x, z;
        bool over;
    } cases[] = {{1000, 2000, true}, {1512, 2512, true}, {1512, 2100, true}, {1200, 2512, true},
                 {999.9f, 2100, false}, {1512.1f, 2100, false}, {1200, 2512.1f, false}};
    for (auto& c : cases) EXPECT_EQ(kTile.Contains(c.x, c.z), c.over) << c.x << "," << c.z;
}

TEST(TileGeometry, RingTouchTests) {
    // A buffer widens the square for the ring's corners: 10 m west of the tile is within 20 but
    // not within 5. An edge that merely passes through the margin does not count. A ring around
    // the tile touches it without a corner inside, unless a second loop makes the tile a hole
    // under the even-odd rule.
    struct Case {
        const char* what;
        Path ring;
        float buffer;
        bool touches;
    } cases[] = {
        {"inside", Ring({{1100, 2100}, {1200, 2100}, {1200, 2200}}), 0, true},
        {"crossing the west edge", Ring({{900, 2100}, {1100, 2100}, {1100, 2150}, {900, 2150}}), 0, true},
        {"within the buffer", Ring({{990, 2100}, {980, 2100}, {980, 2150}}), 20, true},
        {"outside the buffer", Ring({{990, 2100}, {980, 2100}, {980, 2150}}), 5, false},
        {"edge only through the margin",
         Ring({{990, 1950}, {990, 2600}, {900, 2600}, {900, 1950}}), 15, false},
        {"far away", Ring({{0, 0}, {10, 0}, {10, 10}}), 100, false},
        {"enclosing the whole tile", Ring({{0, 0}, {3000, 0}, {3000, 4000}, {0, 4000}}), 0, true},
        {"around it with a hole over it (even-odd)",
         Ring({{0, 0}, {3000, 0}, {3000, 4000}, {0, 4000}, {0, 0}, {2900, 100}, {2900, 3900}, {100, 3900}, {100, 100}}),
         0, false},
        {"empty", Path{}, 1000, false},
    };
    for (auto& c : cases) EXPECT_EQ(kTile.RingsTouch({c.ring}, c.buffer), c.touches) << c.what;
}

TEST(TileGeometry, ClipRectangleAndClipping) {
    Path rect = kTile.ClipRectangle(10);
    ASSERT_EQ(rect.size(), 4u);
    // Computed in single precision, as the clippers' callers do.
    EXPECT_EQ(rect[0], ClipperLib::IntPoint(990000000, ClipperLib::cInt(2522.0f * 1000000.0f)));
    // Corners run north-west, north-east, south-east, south-west. This one is 1512 + 10 and 2000 -
    // 10, in millionths of a metre.
    EXPECT_EQ(rect[2], ClipperLib::IntPoint(1522000000, 1990000000));
    // The parent's position is subtracted, so with the parent on the tile's corner the rectangle
    // runs from 0 to 512.
    Path inParent = kTile.ClipRectangle(0, glm::vec2(1000, 2000));
    EXPECT_EQ(inParent[3], ClipperLib::IntPoint(0, 0));
    EXPECT_EQ(inParent[1], ClipperLib::IntPoint(512000000, 512000000));

    // A square half over the tile's west edge keeps the half inside.
    Paths polys = kTile.ClipPolys({Ring({{900, 2100}, {1100, 2100}, {1100, 2300}, {900, 2300}})}, 0);
    EXPECT_NEAR(Area(polys), 100 * 200, 1e-3);
    // The margin moves the west edge to 950, so 150 m of the square's 200 m width remain.
    EXPECT_NEAR(Area(kTile.ClipPolys({Ring({{900, 2100}, {1100, 2100}, {1100, 2300}, {900, 2300}})}, 50)),
                150 * 200, 1e-3);
    EXPECT_TRUE(kTile.ClipPolys({Ring({{0, 0}, {10, 0}, {10, 10}})}, 0).empty());

    // A line through the tile from west to east is cut to the tile's width.
    Paths lines = kTile.ClipLines({Ring({{500, 2256}, {2000, 2256}})}, 0);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 2u);
    auto a = FromIntPoint(lines[0][0]), b = FromIntPoint(lines[0][1]);
    // Clipper may return the line in either direction, so only its length and its smaller x are
    // checked.
    EXPECT_NEAR(std::abs(a.x - b.x), 512, 1e-3);
    EXPECT_NEAR(std::min(a.x, b.x), 1000, 1e-3);
}

TEST(TileGeometry, SegmentClipping) {
    // Ends outside are moved along the segment to the edge they cross, and heights stay as they
    // were. A segment of zero length has no direction to follow and is left alone, even off the
    // tile.
    struct Case {
        const char* what;
        glm::vec3 start, end, wantStart, wantEnd;
    } cases[] = {
        {"inside moves nothing", {1100, 5, 2100}, {1200, 7, 2200}, {1100, 5, 2100}, {1200, 7, 2200}},
        {"west to north through the tile", {900, 1, 2300}, {1200, 2, 2600}, {1000, 1, 2400}, {1112, 2, 2512}},
        {"end beyond the east edge", {1400, 3, 2100}, {1600, 4, 2100}, {1400, 3, 2100}, {1512, 4, 2100}},
        {"start beyond the south edge", {1100, 0, 1900}, {1100, 0, 2100}, {1100, 0, 2000}, {1100, 0, 2100}},
        {"zero length", {900, 0, 900}, {900, 0, 900}, {900, 0, 900}, {900, 0, 900}},
    };
    for (auto& c : cases) {
        // ClipSegment changes its arguments in place, so it works on copies.
        glm::vec3 s = c.start, e = c.end;
        kTile.ClipSegment(s, e);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(s[k], c.wantStart[k], 1e-2) << c.what << " start " << k;
            EXPECT_NEAR(e[k], c.wantEnd[k], 1e-2) << c.what << " end " << k;
        }
    }
}

TEST(TileGeometry, DominantLayer) {
    // The first of equal weights wins, so 0.45 twice gives index 1. An empty list and all zeros
    // give 0, while any weight above zero is enough to win.
    struct Case {
        std::vector<float> w;
        int index;
    } cases[] = {{{}, 0}, {{0, 0, 0}, 0}, {{0.2f, 0.5f, 0.3f}, 1}, {{0.1f, 0.45f, 0.45f}, 1}, {{0, 0, 0.01f}, 2}};
    for (auto& c : cases) EXPECT_EQ(DominantLayer(c.w), c.index);
}

TEST(TileGeometry, HeightInAreaSamplesInsideAndAtThePoints) {
    // Ground rising 1 m per metre east; the outline's first point is its lowest.
    auto ground = [](float x, float) { return x * 1.0f; };
    std::vector<glm::vec3> square = {{10, 0, 10}, {20, 0, 10}, {20, 0, 20}, {10, 0, 20}};
    // Both values are carried in and out, so they start at the extremes that any sample replaces.
    // The result is their middle, (10 + 20) / 2.
    float peak = -FLT_MAX, nadir = FLT_MAX;
    float mid = HeightInArea(square, peak, nadir, 1.0f, ground);
    EXPECT_FLOAT_EQ(nadir, 10);
    EXPECT_FLOAT_EQ(peak, 20);
    EXPECT_FLOAT_EQ(mid, 15);

    float p2 = 3, n2 = 1;
    // Without an outline nothing is sampled: peak and nadir stay as given and the result is (3 +
    // 1) / 2 = 2.
    EXPECT_FLOAT_EQ(HeightInArea({}, p2, n2, 1.0f, ground), 2);
    EXPECT_EQ(p2, 3);
    EXPECT_EQ(n2, 1);

    // NaN fails every comparison, so a test for a step of zero or less would let it through; it
    // has to be refused as well.
    for (float bad : {0.0f, -1.0f, NAN})
        EXPECT_THROW(HeightInArea(square, peak, nadir, bad, ground), std::invalid_argument);
    // A step far below the coordinates' precision still ends.
    int samples = 0;
    float p3 = -FLT_MAX, n3 = FLT_MAX;
    // The ground function counts its own calls. A box half a metre wide takes about three samples
    // per axis, nine in all, plus the three outline points.
    HeightInArea({{1e6f, 0, 1e6f}, {1e6f + 0.5f, 0, 1e6f}, {1e6f, 0, 1e6f + 0.5f}}, p3, n3, 0.25f,
                 [&](float, float) { return float(++samples); });
    EXPECT_LT(samples, 20);
}

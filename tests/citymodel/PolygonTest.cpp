/*
 * Tests the plan geometry helpers: convex hull, rotation, bounds, circle paths for the clipper,
 * tolerant comparison, ray casts against triangles and roof skeletons. The tests share no state,
 * so they can run in any order. Inputs are small enough to work out by hand, and most expectations
 * are exact coordinates or counts. Where a helper reports a failure in the log, a LogCapture local
 * to the test counts the warnings. Skeleton results are 3D points with y as height, while the
 * input outlines are 2D with their second coordinate ending up in z.
 */
#include "citymodel/UtilityPolygon.h"

#include "platform/Debug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Metrofab;
namespace U = Metrofab::Utility;

namespace {

TEST(ConvexHull, DropsInnerAndEdgePointsAndSortsTheInput) {
    // (1, 1) lies inside the square and (1, 0) lies on its bottom edge, so neither is a hull
    // corner. The list is a named variable because the call reorders it, which is checked below.
    std::vector<glm::vec2> pts{{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 0}};
    const auto hull = U::GetConvexHull(pts);
    // The hull starts at the smallest point by x, then y, and runs counter-clockwise. The
    // comparison is exact, so a different starting corner or direction would fail.
    EXPECT_EQ(hull, (std::vector<glm::vec2>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    EXPECT_TRUE(std::is_sorted(pts.begin(), pts.end(), [](glm::vec2 a, glm::vec2 b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    }));
    // Two points enclose no area but still come back, in sorted order; one point comes back as it
    // is and an empty list gives an empty hull.
    std::vector<glm::vec2> two{{3, 1}, {1, 1}};
    EXPECT_EQ(U::GetConvexHull(two), (std::vector<glm::vec2>{{1, 1}, {3, 1}}));
    std::vector<glm::vec2> one{{4, 4}};
    EXPECT_EQ(U::GetConvexHull(one), one);
    std::vector<glm::vec2> none;
    EXPECT_TRUE(U::GetConvexHull(none).empty());
    // Cross takes three points and is positive for a left turn: here 1 * 1 - 0 * 0 = 1.
    EXPECT_GT(U::Cross({0, 0}, {1, 0}, {0, 1}), 0);
}

TEST(PolygonOps, RotateBoundsAndCircles) {
    // The offset of (2, 1) from the pivot (1, 1) is (1, 0), and a quarter turn makes that (0, 1),
    // the expected value. With the pivot added back it would be (1, 2).
    const auto r = U::RotatePoly({{2, 1}}, 90, {1, 1});
    EXPECT_NEAR(r[0].x, 0, 1e-6f);
    EXPECT_NEAR(r[0].y, 1, 1e-6f);
    // Rect holds x, y, width and height: the smallest corner is (-1, 0) and the largest (3, 5),
    // hence a size of 4 by 5.
    EXPECT_EQ(U::GetBounds({{1, 2}, {-1, 5}, {3, 0}}), (Rect{-1, 0, 4, 5}));
    // With no points the minimum stays at the largest float, and the width overflows to minus
    // infinity. Callers must test for an empty list before they use such a rectangle.
    const Rect empty = U::GetBounds({});
    EXPECT_EQ(empty.x, std::numeric_limits<float>::max());
    EXPECT_EQ(empty.width, -std::numeric_limits<float>::infinity());

    // The second argument acts as a diameter: 2 puts the points 1 m from the centre, which is
    // 1000000 clipper units.
    const auto circle = U::DrawCircle({0, 0}, 2, 0, 4);
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_EQ(circle[0], (ClipperLib::Path{{1000000, 0}, {0, 1000000}, {-1000000, 0}, {0, -1000000}}));
    // A non-zero third argument adds a second path wound the other way, so that the clipper treats
    // it as a hole.
    const auto ring = U::DrawCircle({10, 0}, 10, 4, 40);
    ASSERT_EQ(ring.size(), 2u);
    EXPECT_TRUE(ClipperLib::Orientation(ring[0]));
    EXPECT_FALSE(ClipperLib::Orientation(ring[1]));
    // Clipper areas carry the unit scale squared, hence 1e12. A regular 40-gon of radius 5 covers
    // about 78.22 against 78.54 for the true circle, so the tolerance of 0.4 leaves room for the
    // missing slivers.
    EXPECT_NEAR(ClipperLib::Area(ring[0]) / 1e12, 25 * M_PI, 0.4);
    EXPECT_THROW(U::DrawCircle({0, 0}, 1, 0, 0), std::invalid_argument);
}

TEST(PolygonOps, Epsilons) {
    // The tolerance lies between these two cases: a difference of 0.000004 passes and one of
    // 0.00001 does not.
    EXPECT_TRUE(U::EqualEpsilon(1.0, 1.000004));
    EXPECT_FALSE(U::EqualEpsilon(1.0, 1.00001));
    EXPECT_TRUE(U::ContainsEpsilon({{1, 2}, {3, 4}}, {3.000001, 4}));
    EXPECT_FALSE(U::ContainsEpsilon({{1, 2}}, {1, 2.1}));
}

TEST(MeshRaycast, HitsEitherSideAndSkipsDegenerates) {
    // The first three vertices form a triangle in the plane y = 0 around the origin. The last
    // three lie on one line and span no area.
    const std::vector<glm::vec3> v{{-1, 0, -1}, {0, 0, 1}, {1, 0, -1}, {5, 5, 5}, {6, 6, 6}, {7, 7, 7}};
    glm::vec3 hit(9);
    EXPECT_TRUE(U::MeshRaycast({0, 10, 0}, {0, -1, 0}, v, std::vector<int>{0, 1, 2}, hit, 0));
    EXPECT_NEAR(glm::length(hit), 0, 1e-6f);
    // From below, and with a direction of length 3: both faces of a triangle can be hit and the
    // direction need not be a unit vector.
    EXPECT_TRUE(U::MeshRaycast({0, -10, 0}, {0, 3, 0}, v, std::vector<int>{0, 1, 2}, hit, 0));
    EXPECT_FALSE(U::MeshRaycast({0, 10, 0}, {0, 1, 0}, v, std::vector<int>{0, 1, 2}, hit, 0));  // behind
    EXPECT_FALSE(U::MeshRaycast({0, 1, 0}, {1, 0, 0}, v, std::vector<int>{0, 1, 2}, hit, 0));   // parallel
    // The two misses before this line must leave the point of the last hit untouched.
    EXPECT_EQ(hit, glm::vec3(0));
    EXPECT_FALSE(U::MeshRaycast({0, 10, 0}, {0, -1, 0}, v, std::vector<int>{3, 4, 5}, hit, 0));  // degenerate
    EXPECT_FALSE(U::MeshRaycast({3, 10, 0}, {0, -1, 0}, v, std::vector<int>{0, 1, 2}, hit, 0));  // outside
    // Index 9 is past the six vertices, and the next call has two indices, which make no whole
    // triangle. Both throw instead of counting as a miss.
    EXPECT_THROW(U::MeshRaycast({0, 10, 0}, {0, -1, 0}, v, std::vector<int>{0, 1, 9}, hit, 0), std::out_of_range);
    EXPECT_THROW(U::MeshRaycast({0, 10, 0}, {0, -1, 0}, v, std::vector<int>{0, 1}, hit, 0), std::out_of_range);
}

TEST(Skeleton, SquareGivesFourFacesWithTheApexAtHalfTheSide) {
    const std::vector<glm::vec2> sq{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Runs once counter-clockwise and once clockwise, since the winding of the outline must not
    // change the result.
    for (const auto& poly : {sq, std::vector<glm::vec2>(sq.rbegin(), sq.rend())}) {
        const auto faces = U::GetSkeleton(poly, 1, 0, nullptr);
        ASSERT_TRUE(faces.has_value());
        ASSERT_EQ(faces->size(), 4u);
        // Each side of the square gives one triangle: two corners at height 0 and the apex. The
        // centre is 5 m from every side, and with a scale of 1 that distance is also its height.
        for (const auto& f : *faces) {
            ASSERT_EQ(f.size(), 3u);
            int apex = 0;
            for (const auto& p : f) {
                if (p.y > 0) {
                    ++apex;
                    EXPECT_NEAR(p.x, 5, 1e-5f);
                    EXPECT_NEAR(p.y, 5, 1e-5f);
                    EXPECT_NEAR(p.z, 5, 1e-5f);
                } else {
                    EXPECT_EQ(p.y, 0.0f);
                }
            }
            EXPECT_EQ(apex, 1);
        }
    }
}

TEST(Skeleton, RectangleWithAHoleAndScaledHeights) {
    const std::vector<glm::vec2> outer{{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    const std::vector<std::vector<glm::vec2>> holes{{{8, 4}, {12, 4}, {12, 6}, {8, 6}}};
    // Height is the base plus the scale times the distance from the wall, so a point 4 m in stands
    // at 100 + 0.5 * 4 = 102, the upper bound used below.
    const auto faces = U::GetSkeleton(outer, 0.5f, 100, &holes);
    ASSERT_TRUE(faces.has_value());
    EXPECT_EQ(faces->size(), 8u);  // one per edge of outline and hole
    for (const auto& f : *faces)
        for (const auto& p : f) {
            EXPECT_GE(p.y, 100.0f);
            EXPECT_LE(p.y, 100.0f + 0.5f * 4.0f + 1e-4f);  // the band between outline and hole is at most 4 m wide
        }
    const auto pts = U::GetSkeletonPoints(outer, 2, 1);
    // The ridge of a 20 by 10 roof runs halfway between the long walls, 5 m from each, so with
    // scale 2 and base 1 it lies at 1 + 2 * 5 = 11.
    ASSERT_EQ(pts.size(), 2u);  // the ridge of a hipped roof
    for (const auto& p : pts) {
        EXPECT_NEAR(p.y, 11, 1e-4f);
        EXPECT_NEAR(p.z, 5, 1e-4f);
    }
}

TEST(Skeleton, AClosingPointRepeatingTheFirstIsTheSameRing) {
    const std::vector<glm::vec2> outer{{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    const std::vector<glm::vec2> hole{{8, 4}, {12, 4}, {12, 6}, {8, 6}};
    const std::vector<std::vector<glm::vec2>> open{hole};
    auto closed = [](std::vector<glm::vec2> r) {
        r.push_back(r.front());
        return r;
    };
    const std::vector<std::vector<glm::vec2>> closedHoles{closed(hole)};
    const auto plain = U::GetSkeleton(outer, 1, 0, &open);
    const auto repeated = U::GetSkeleton(closed(outer), 1, 0, &closedHoles);
    ASSERT_TRUE(plain.has_value());
    ASSERT_TRUE(repeated.has_value());
    // Exact equality of faces, their order and their points: the repeated closing point must have
    // no effect at all, for the outline as well as the hole.
    EXPECT_EQ(*repeated, *plain);
    const auto square = U::GetSkeleton(closed({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 1, 0, nullptr);
    ASSERT_TRUE(square.has_value());
    EXPECT_EQ(square->size(), 4u);
}

TEST(Skeleton, HolesOutsideTheOutlineOrOverlappingAreRefused) {
    const std::vector<glm::vec2> outer{{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    const std::vector<glm::vec2> inside{{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    struct Case {
        const char* what;
        std::vector<std::vector<glm::vec2>> holes;
    } cases[] = {
        {"crossing the outline", {{{15, 4}, {25, 4}, {25, 6}, {15, 6}}}},
        {"outside the outline", {{{30, 4}, {35, 4}, {35, 6}, {30, 6}}}},
        {"holding the outline", {{{-5, -5}, {25, -5}, {25, 15}, {-5, 15}}}},
        {"touching the outline", {{{15, 4}, {20, 5}, {15, 6}}}},
        {"overlapping another", {inside, {{4, 4}, {8, 4}, {8, 8}, {4, 8}}}},
        {"inside another", {inside, {{3, 3}, {4, 3}, {4, 4}, {3, 4}}}},
        {"holding another", {{{3, 3}, {4, 3}, {4, 4}, {3, 4}}, inside}},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the count of one warning belongs to that case alone.
        engine::LogCapture log;
        EXPECT_FALSE(U::GetSkeleton(outer, 1, 0, &c.holes).has_value()) << c.what;
        EXPECT_EQ(log.Count(engine::LogType::Warning), 1) << c.what;
    }
    // A round footprint whose courtyard pokes out through the wall: the builder itself would
    // run out of memory on it.
    const std::vector<glm::vec2> round{
        {10.1700888, 0},          {11.3668852, 2.59441757},  {9.08006287, 4.37272835},  {8.24527264, 6.57538557},
        {6.44667292, 8.0838728},  {4.39024591, 9.11644173},  {2.61601996, 11.4615297},  {-4.95733275e-07, 11.3410559},
        {-2.26897788, 9.94104099}, {-4.85348129, 10.0783548}, {-6.76001263, 8.47678471}, {-8.86855793, 7.07243443},
        {-10.7357454, 5.1700635}, {-10.552206, 2.4084723},   {-11.0663309, -9.67449409e-07}, {-10.1344748, -2.31312704},
        {-10.2564087, -4.93922615}, {-8.27119637, -6.59606123}, {-6.62833738, -8.31167603}, {-4.46216202, -9.26578236},
        {-2.53072667, -11.0878582}, {5.65332948e-06, -11.5666294}, {2.59665942, -11.3766775}, {4.69682264, -9.75305939},
        {6.25770187, -7.84691286}, {7.87174654, -6.27750921}, {10.3614025, -4.98978853}, {10.9660473, -2.50292802}};
    const std::vector<std::vector<glm::vec2>> courtyard{{{16.1776638, 0.963814259}, {14.9344788, 3.96512699},
                                                         {11.9331665, 5.20831156}, {8.93185425, 3.96512699},
                                                         {7.6886692, 0.963813901}, {8.93185425, -2.03749895},
                                                         {11.9331665, -3.28068304}, {14.9344807, -2.03749752}}};
    {
        engine::LogCapture log;
        // The courtyard reaches x = 16.18 while the outline ends near 11.37, so it has to be
        // refused before the skeleton is built.
        EXPECT_FALSE(U::GetSkeleton(round, 1, 0, &courtyard).has_value());
        EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
    }
    // Two holes apart from each other are fine.
    const std::vector<std::vector<glm::vec2>> apart{inside, {{12, 2}, {16, 2}, {16, 6}, {12, 6}}};
    EXPECT_TRUE(U::GetSkeleton(outer, 1, 0, &apart).has_value());
}

TEST(Skeleton, FailuresWarnAndGiveNothing) {
    engine::LogCapture log;
    EXPECT_FALSE(U::GetSkeleton({{0, 0}, {1, 1}}, 1, 0, nullptr).has_value());
    EXPECT_FALSE(U::GetSkeleton({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 1, 0, nullptr).has_value());  // self-crossing
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2);
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(log.Messages()[0].rfind("Utility::GetSkeleton - ", 0), 0u);
    // Three entries but two distinct points once the closing one is dropped. GetSkeletonPoints
    // throws where GetSkeleton returns an empty optional.
    EXPECT_THROW(U::GetSkeletonPoints({{0, 0}, {1, 1}, {0, 0}}, 1, 0), std::runtime_error);
}

}  // namespace

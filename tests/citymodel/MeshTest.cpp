/*
 * Checks that paths in integer coordinates, a millionth of a unit each, become flat meshes in the
 * x-z plane with holes left empty and triangles clockwise from above. Rect builds the paths,
 * CoveredArea sums the triangles and Covers asks about one point. The table test uses both
 * measures, since a correct total area could still lie in the wrong place. Further tests fix
 * height, uv, vertex order, input too small for a triangle, coordinates far out and the layout of
 * the grid meshes.
 */
#include "citymodel/UtilityMesh.h"

#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Metrofab;
namespace U = Metrofab::Utility;

namespace {

// With x0 < x1 and y0 < y1 the corners run counter-clockwise and the signed area is positive.
// Passing false reverses them, which makes the area negative; after the first path that marks a
// hole. The path's y becomes z in the mesh.
ClipperLib::Path Rect(double x0, double y0, double x1, double y1, bool ccw = true) {
    auto p = [](double x, double y) { return ClipperLib::IntPoint(std::llround(x * 1e6), std::llround(y * 1e6)); };
    ClipperLib::Path path{p(x0, y0), p(x1, y0), p(x1, y1), p(x0, y1)};
    if (!ccw) std::reverse(path.begin(), path.end());
    return path;
}

// Area covered by the triangles, seen from above; and whether every triangle is clockwise.
double CoveredArea(const engine::Mesh& m, bool& allClockwise) {
    double area = 0;
    allClockwise = true;
    for (size_t t = 0; t < m.triangles.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
                        c = m.vertices[m.triangles[t + 2]];
        // Twice the signed area in the x-z plane. For a (0,0), b (0,1), c (1,0) it is 0 * 0 - 1 *
        // 1 = -1, which is clockwise with an area of 0.5. Overlapping triangles are counted twice,
        // so an overlap shows as too large an area.
        const double cross = (double(b.x) - a.x) * (double(c.z) - a.z) - (double(b.z) - a.z) * (double(c.x) - a.x);
        if (cross > 0) allClockwise = false;
        area += std::fabs(cross) / 2;
    }
    return area;
}

// A point is inside a triangle if it lies on the same side of all three edges, whichever way the
// triangle is wound. Points on an edge count as covered, so the outside points in the table must
// keep clear of edges.
bool Covers(const engine::Mesh& m, float x, float z) {
    for (size_t t = 0; t < m.triangles.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
                        c = m.vertices[m.triangles[t + 2]];
        auto s = [&](glm::vec3 p, glm::vec3 q) { return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x); };
        const float d1 = s(a, b), d2 = s(b, c), d3 = s(c, a);
        if ((d1 <= 0 && d2 <= 0 && d3 <= 0) || (d1 >= 0 && d2 >= 0 && d3 >= 0)) return true;
    }
    return false;
}

TEST(BuildMesh, OutlinesHolesAndAreas) {
    // The areas follow from the shapes. The island gives 100 - 36 + 4 = 68. The hole poking out
    // removes only its part within the outline, 5 * 6, leaving 70. The overlapping holes together
    // span x from 2 to 18, so 300 - 16 * 6 = 204, with the shared part removed once.
    struct Case {
        const char* name;
        ClipperLib::Paths paths;
        double area;
        std::vector<glm::vec2> inside, outside;
    } cases[] = {
        {"clockwise single path is an outline", {Rect(0, 0, 10, 10, false)}, 100, {{5, 5}}, {{11, 5}}},
        {"negative second path is a hole",
         {Rect(0, 0, 10, 10), Rect(3, 3, 7, 7, false)},
         84,
         {{1, 1}, {8, 8}},
         {{5, 5}}},
        {"two positive paths are two outlines", {Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)}, 200, {{25, 5}}, {{15, 5}}},
        {"concave L keeps its notch empty",
         {{{0, 0}, {20000000, 0}, {20000000, 10000000}, {10000000, 10000000}, {10000000, 20000000}, {0, 20000000}}},
         300,
         {{5, 15}},
         {{15, 15}}},
        {"an island in a hole keeps its triangles",
         {Rect(0, 0, 10, 10), Rect(2, 2, 8, 8, false), Rect(4, 4, 6, 6)},
         68,
         {{1, 1}, {5, 5}},
         {{3, 3}, {7, 5}}},
        {"a path without area adds no triangles", {Rect(0, 0, 10, 10), {{1000000, 1000000}, {2000000, 1000000}, {3000000, 1000000}}}, 100, {{5, 5}}, {}},
        {"two holes", {Rect(0, 0, 30, 10), Rect(2, 2, 8, 8, false), Rect(12, 2, 18, 8, false)}, 228, {{10, 5}}, {{5, 5}, {15, 5}}},
        {"a hole touching the outline at a corner",
         {Rect(0, 0, 10, 10), {{0, 0}, {3000000, 5000000}, {5000000, 3000000}}},
         92,
         {{8, 8}, {1, 5}},
         {{2.5f, 2.5f}}},
        {"a hole poking out of the outline covers nothing outside it",
         {Rect(0, 0, 10, 10), Rect(5, 2, 15, 8, false)},
         70,
         {{2, 5}, {7, 9}},
         {{7, 5}, {12, 5}}},
        {"two overlapping holes leave their overlap empty",
         {Rect(0, 0, 30, 10), Rect(2, 2, 12, 8, false), Rect(8, 2, 18, 8, false)},
         204,
         {{1, 1}, {20, 5}},
         {{5, 5}, {10, 5}, {15, 5}}},
        {"a hole sharing an edge with the outline",
         {Rect(0, 0, 10, 10), Rect(0, 0, 5, 5, false)},
         75,
         {{7, 7}, {2, 7}},
         {{2, 2}}},
    };
    for (const auto& c : cases) {
        // The paths are given in millionths, while the areas and test points of the table are in
        // whole units.
        auto mesh = U::TriangulatePaths(c.paths, 0.0f);
        ASSERT_NE(mesh, nullptr) << c.name;
        bool cw = false;
        EXPECT_NEAR(CoveredArea(*mesh, cw), c.area, 1e-3) << c.name;
        EXPECT_TRUE(cw) << c.name;
        for (auto p : c.inside) EXPECT_TRUE(Covers(*mesh, p.x, p.y)) << c.name << " " << p.x << "," << p.y;
        for (auto p : c.outside) EXPECT_FALSE(Covers(*mesh, p.x, p.y)) << c.name << " " << p.x << "," << p.y;
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
        // Clockwise from above faces up (a corner left with no triangle has no normal).
        for (int i : mesh->triangles) EXPECT_NEAR(mesh->normals[static_cast<size_t>(i)].y, 1.0f, 1e-5f) << c.name;
        EXPECT_EQ(mesh->tangents.size(), mesh->vertices.size());
    }
}

TEST(BuildMesh, TooFewPointsGiveNothing) {
    // Without a usable path the result is a null pointer and not an empty mesh, so callers have to
    // check it.
    EXPECT_EQ(U::TriangulatePaths(ClipperLib::Paths{}, 0), nullptr);
    EXPECT_EQ(U::TriangulatePaths(ClipperLib::Paths{{{0, 0}, {1000000, 0}}}, 0), nullptr);
    EXPECT_EQ(U::TriangulatePaths(ClipperLib::Paths{{{0, 0}}, {{1000000, 0}}}, 0), nullptr);
    auto tri = U::TriangulatePaths(ClipperLib::Paths{{{0, 0}, {1000000, 0}, {0, 1000000}}}, 0);
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->vertexCount(), 3);
    EXPECT_EQ(tri->triangleCount(), 1);
    // Empty paths are passed over.
    auto withEmpty = U::TriangulatePaths(ClipperLib::Paths{{}, {{0, 0}, {1000000, 0}, {0, 1000000}}}, 0);
    ASSERT_NE(withEmpty, nullptr);
    EXPECT_EQ(withEmpty->triangleCount(), 1);
}

TEST(BuildMesh, HeightUvAndVertexOrder) {
    // 12500000 becomes x = 12.5, and a path y of -3000000 becomes z = -3. The uv repeats x and z
    // in whole units. This path runs clockwise, so vertices keep the input order even where the
    // winding is negative.
    const ClipperLib::Paths paths{{{0, 0}, {12500000, 0}, {12500000, -3000000}}};
    auto mesh = U::TriangulatePaths(paths, 250.0f);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->vertexCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mesh->vertices[i].y, 250.0f);
    EXPECT_EQ(mesh->vertices[2], glm::vec3(12.5f, 250.0f, -3.0f));  // input order kept
    EXPECT_EQ(mesh->uv[2], glm::vec2(12.5f, -3.0f));
    EXPECT_EQ(mesh->bounds.min(), glm::vec3(0, 250, -3));
}

TEST(BuildMesh, Clipper2PathsAndPrecisionFarFromTheOrigin) {
    // The second path runs clockwise and is a hole, so 100 - 36 = 64 remains, by the same rule as
    // for the other path type.
    const Clipper2Lib::Paths64 paths{{{0, 0}, {10000000, 0}, {10000000, 10000000}, {0, 10000000}},
                                     {{2000000, 2000000}, {2000000, 8000000}, {8000000, 8000000}, {8000000, 2000000}}};
    auto mesh = U::TriangulatePaths(paths, 1.0f);
    ASSERT_NE(mesh, nullptr);
    bool cw;
    EXPECT_NEAR(CoveredArea(*mesh, cw), 64, 1e-3);
    // 1.2 km away the 32-bit conversion stays within 0.2 mm.
    const int64_t far = 1234567891;
    auto farMesh = U::TriangulatePaths(ClipperLib::Paths{{{far, 0}, {far + 1000000, 0}, {far, 1000000}}}, 0);
    ASSERT_NE(farMesh, nullptr);
    // Between 1024 and 2048 neighbouring floats lie 2^-13, about 0.00012, apart, so rounding alone
    // is off by at most about 0.00006.
    EXPECT_NEAR(farMesh->vertices[0].x, 1234.567891, 2e-4);
}

TEST(BuildMesh, SelfIntersectingOutlineDoesNotCrash) {
    // A bow tie: crossing segments are split where they cross.
    const ClipperLib::Paths bow{{{0, 0}, {10000000, 10000000}, {10000000, 0}, {0, 10000000}}};
    auto mesh = U::TriangulatePaths(bow, 0);
    ASSERT_NE(mesh, nullptr);
    // Four corners and the crossing at (5,5) make five vertices. The two triangles each have base
    // 10 and height 5, so the area is 2 * 25 = 50, although the signed area of the path is 0.
    EXPECT_EQ(mesh->vertexCount(), 5);
    bool cw;
    EXPECT_NEAR(CoveredArea(*mesh, cw), 50, 1e-3);
}

TEST(PlaneMesh, GridLayoutAndQuad) {
    auto quad = U::CreateQuadMesh();
    ASSERT_EQ(quad->vertexCount(), 4);
    EXPECT_EQ(quad->vertices[0], glm::vec3(-0.5f, -0.5f, 0));
    EXPECT_EQ(quad->vertices[3], glm::vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(quad->triangles, (std::vector<int>{2, 1, 0, 2, 3, 1}));
    EXPECT_EQ(quad->normals[1], glm::vec3(0, 1, 0));
    EXPECT_EQ(quad->uv[1], glm::vec2(1, 0));
    // Size 4 by 2 with 3 points across and 2 up: 3 * 2 = 6 vertices and 2 * 1 cells of two
    // triangles. Vertices run row by row, so index 4 = 1 * 3 + 1 is the middle of the upper row,
    // at x = 0, y = 1.
    auto plane = U::CreatePlaneMesh(4, 2, 3, 2);
    EXPECT_EQ(plane->vertexCount(), 6);
    EXPECT_EQ(plane->triangleCount(), 4);
    EXPECT_EQ(plane->vertices[4], glm::vec3(0, 1, 0));
    EXPECT_EQ(plane->bounds.size(), glm::vec3(4, 2, 0));
    // A single point across leaves no cell to fill, so the call is refused.
    EXPECT_THROW(U::CreatePlaneMesh(1, 1, 1, 2), std::invalid_argument);
}

}  // namespace

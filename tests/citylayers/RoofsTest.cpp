// Roof outlines (the footprint grown by the overhang, in Clipper2's orientation), flat roofs,
// hipped roof faces and the hipped roof of a building through the straight skeleton.
#include "RoadFixture.h"

#include "citylayers/Blueprint.h"
#include "citylayers/MapBuildings.h"
#include "citylayers/Plot.h"
#include "citylayers/RoofBuilder.h"

#include "citymodel/Clipping.h"

#include "platform/GameObject.h"
#include "platform/render/Gizmos.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>

namespace citytest {
namespace {

using Metrofab::ROOF;

double Area2D(const std::vector<glm::vec2>& r) {
    double a = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        const auto& p = r[i];
        const auto& q = r[(i + 1) % r.size()];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return a / 2.0;  // positive counter-clockwise (z north)
}

double MeshArea(const engine::Mesh& m, bool& allUp, bool& allDown) {
    double area = 0;
    allUp = allDown = true;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const glm::vec3 a = m.vertices[static_cast<size_t>(m.triangles[t])],
                        b = m.vertices[static_cast<size_t>(m.triangles[t + 1])],
                        c = m.vertices[static_cast<size_t>(m.triangles[t + 2])];
        // The winding the mesh normals are computed from.
        const glm::vec3 n = glm::cross(b - a, c - a);
        if (!(n.y > 0)) allUp = false;
        if (!(n.y < 0)) allDown = false;
        area += glm::length(n) / 2.0;
    }
    return area;
}

class RoofTest : public RoadTest {
protected:
    // A hand-made footprint Shape on its own object (outline, and holes given clockwise).
    Shape* Footprint(const std::vector<glm::vec3>& pts, bool hole = false) {
        auto* go = engine::GameObject::Create("footprint");
        auto* s = go->AddComponent<Shape>();
        s->Setup(false, &pts, true, 0.01f, 0.0f, 2.0f, 0.01f, NodeSpacing::Original, 0.0f, hole, false, false,
                 CornerType::Rounded);
        return s;
    }
    static std::vector<glm::vec3> Square(float x, float z, float size) {
        return {{x, 0, z}, {x + size, 0, z}, {x + size, 0, z + size}, {x, 0, z + size}};
    }
};

TEST_F(RoofTest, OverhangCornersGrowTheOutlineInClipper2sOrientation) {
    Generate();
    Shape* s = Footprint(Square(0, 0, 10));
    struct Case {
        CornerType corner;
        double lo, hi;
    };
    const Case cases[] = {
        {CornerType::Angles, 144.0 - 1e-3, 144.0 + 1e-3},
        // Each corner cut off: less than the full square, more than the rounded corner.
        {CornerType::Squared, 140.0 + M_PI + 1e-3, 144.0 - 0.1},
        {CornerType::Rounded, 140.0 + M_PI - 0.05, 140.0 + M_PI + 1e-3},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<glm::vec2>> outlines, holes;
        Plot::CalculateRoofShapes({s}, 1.0f, c.corner, outlines, holes, false);
        ASSERT_EQ(outlines.size(), 1u) << static_cast<int>(c.corner);
        EXPECT_TRUE(holes.empty());
        // Outlines keep the footprint's clockwise run (seen from above, z north).
        const double a = Area2D(outlines[0]);
        EXPECT_LT(a, 0.0);
        EXPECT_GE(-a, c.lo) << static_cast<int>(c.corner);
        EXPECT_LE(-a, c.hi) << static_cast<int>(c.corner);
        for (const auto& p : outlines[0]) {
            EXPECT_GE(p.x, -1.0f - 1e-4f);
            EXPECT_LE(p.x, 11.0f + 1e-4f);
        }
    }
}

TEST_F(RoofTest, AHoleShrinksByTheOverhangAndGoesToTheHoles) {
    Generate();
    Shape* outer = Footprint(Square(0, 0, 20));
    Shape* hole = Footprint(Square(5, 5, 6), true);
    ASSERT_TRUE(hole->IsHole(0));
    std::vector<std::vector<glm::vec2>> outlines, holes;
    Plot::CalculateRoofShapes({outer, hole}, 1.0f, CornerType::Angles, outlines, holes, false);
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_NEAR(-Area2D(outlines[0]), 22.0 * 22.0, 1e-3);
    EXPECT_NEAR(Area2D(holes[0]), 4.0 * 4.0, 1e-3);

    // The flat roof of that outline: the hole left open, facing up, or down for the underside.
    engine::MeshFilter up, down;
    Blueprint::ConstructFlatRoof(outlines, 7.0f, up, holes, false);
    Blueprint::ConstructFlatRoof(outlines, 7.0f, down, holes, true);
    bool allUp = false, allDown = false;
    ASSERT_TRUE(up.sharedMesh);
    EXPECT_NEAR(MeshArea(*up.sharedMesh, allUp, allDown), 484.0 - 16.0, 1e-2);
    EXPECT_TRUE(allUp);
    for (const auto& v : up.sharedMesh->vertices) EXPECT_FLOAT_EQ(v.y, 7.0f);
    for (const auto& n : up.sharedMesh->normals) EXPECT_GT(n.y, 0.99f);
    ASSERT_TRUE(down.sharedMesh);
    EXPECT_NEAR(MeshArea(*down.sharedMesh, allUp, allDown), 484.0 - 16.0, 1e-2);
    EXPECT_TRUE(allDown);
    for (const auto& n : down.sharedMesh->normals) EXPECT_LT(n.y, -0.99f);
    ASSERT_EQ(up.sharedMesh->uv.size(), up.sharedMesh->vertices.size());
    EXPECT_EQ(up.sharedMesh->uv[0], glm::vec2(up.sharedMesh->vertices[0].x, up.sharedMesh->vertices[0].z));
}

TEST_F(RoofTest, FlatRoofIgnoresRingsOfFewerThanThreePoints) {
    engine::MeshFilter f;
    const std::vector<std::vector<glm::vec2>> rings = {{{0, 0}, {4, 0}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
    const std::vector<std::vector<glm::vec2>> holes = {{{2, 2}, {3, 3}}};
    Blueprint::ConstructFlatRoof(rings, 0.0f, f, holes, false);
    ASSERT_TRUE(f.sharedMesh);
    bool up = false, down = false;
    EXPECT_NEAR(MeshArea(*f.sharedMesh, up, down), 100.0, 1e-3);
    engine::MeshFilter none;
    Blueprint::ConstructFlatRoof({{{0, 0}, {1, 1}}}, 0.0f, none, {}, false);
    ASSERT_TRUE(none.sharedMesh);
    EXPECT_TRUE(none.sharedMesh->triangles.empty());
}

TEST_F(RoofTest, AHippedFaceRisesFromItsAltitudeAndItsVRunsUpTheSlope) {
    // A face of a 10 m wide eave rising 2.5 m over 5 m of run towards +z.
    const std::vector<glm::vec3> face = {{0, 0, 0}, {10, 0, 0}, {7.5f, 2.5f, 5}, {2.5f, 2.5f, 5}};
    engine::MeshFilter f;
    Blueprint::ConstructHippedRoofSegment(face, 12.0f, f);
    ASSERT_TRUE(f.sharedMesh);
    const engine::Mesh& m = *f.sharedMesh;
    ASSERT_EQ(m.vertices.size(), 4u);
    const float slope = std::sqrt(2.5f * 2.5f + 5.0f * 5.0f);
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const glm::vec3 v = m.vertices[i];
        const bool eave = v.z < 1.0f;
        EXPECT_NEAR(v.y, eave ? 12.0f : 14.5f, 1e-4f);
        EXPECT_NEAR(m.uv[i].y, eave ? 0.0f : slope, 1e-3f);
        EXPECT_GT(m.normals[i].y, 0.0f);  // the face looks up and away from the ridge
    }
    bool up = false, down = false;
    MeshArea(m, up, down);
    EXPECT_TRUE(up);
    // u runs across the slope: the two eave corners lie 10 m apart.
    float uMin = 1e9f, uMax = -1e9f;
    for (const auto& t : m.uv) {
        uMin = std::min(uMin, t.x);
        uMax = std::max(uMax, t.x);
    }
    EXPECT_NEAR(uMax - uMin, 10.0f, 1e-3f);

    engine::MeshFilter none;
    Blueprint::ConstructHippedRoofSegment({{0, 0, 0}, {1, 0, 0}}, 0.0f, none);
    EXPECT_FALSE(none.sharedMesh);
}

TEST_F(RoofTest, HippedRoofsOfFootprintsWithCollinearAndDuplicatePoints) {
    // A 12 m x 6 m footprint with a collinear midpoint on each long side and a repeated corner.
    const auto clean = city.Way({{100, 100}, {112, 100}, {112, 106}, {100, 106}}, Tags({{"building", "yes"}}));
    const auto noisy = city.Way({{200, 100}, {206, 100}, {212, 100}, {212, 100}, {212, 106}, {206, 106}, {200, 106}},
                                Tags({{"building", "yes"}}));
    BuildingProfile profile;
    profile.buildings.emplace_back(0);
    ObjectTag rule;
    rule.tag = OSM_Tag("building", "yes");
    rule.index = 0;
    profile.buildingTags.push_back(rule);
    profile.roofs = {ROOF::Hipped};
    profile.roofOverhang = 0.0f;
    generator = std::make_unique<CityGenerator>(city.db, DefaultSurfaceProfile(), SmallRoadProfile(), profile);
    generator->Run();
    for (const auto id : {clean, noisy}) {
        MapBuilding* b = nullptr;
        for (MapBuilding* m : generator->buildings().GetMapBuildings(true))
            if (m->SourceId() == id) b = m;
        ASSERT_NE(b, nullptr);
        Plot* plot = b->GetComponentInChildren<Plot>(true);
        ASSERT_NE(plot, nullptr);
        auto* f = plot->GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(f && f->sharedMesh && !f->sharedMesh->triangles.empty());
        float top = 0;
        for (const auto& v : f->sharedMesh->vertices) top = std::max(top, v.y);
        // Pitch 6: half the 6 m depth at a slope of 0.5 above the 6 m walls.
        EXPECT_NEAR(top, 6.0f + 1.5f, 1e-3f) << id;
        bool up = false, down = false;
        // The hipped faces together cover the footprint seen from above, sloped.
        EXPECT_GT(MeshArea(*f->sharedMesh, up, down), 72.0);
        EXPECT_TRUE(up) << id;
    }
    const auto layer = generator->RoofLayer();
    ASSERT_EQ(layer.objects.size(), 2u);
    for (const auto& o : layer.objects) EXPECT_EQ(o.properties["roof"], "hipped");
}

TEST_F(RoofTest, ThePreviewDrawsTheSkeletonOfAHippedRoofOnly) {
    const auto w = city.Way({{100, 100}, {112, 100}, {112, 106}, {100, 106}}, Tags({{"building", "yes"}}));
    Generate();
    generator->Run();
    MapBuilding* b = nullptr;
    for (MapBuilding* m : generator->buildings().GetMapBuildings(true))
        if (m->SourceId() == w) b = m;
    ASSERT_NE(b, nullptr);
    auto* go = engine::GameObject::Create("preview");
    auto* plot = go->AddComponent<Plot>();
    plot->roofType = ROOF::Hipped;
    plot->drawGizmos = true;
    auto draws = [&] {
        engine::Gizmos::Clear();
        plot->OnDrawGizmos();
        return engine::Gizmos::Draws();
    };
    EXPECT_TRUE(draws().empty());  // no building
    plot->mapBuilding = b;
    const auto all = draws();
    ASSERT_FALSE(all.empty());
    size_t small = 0, large = 0, lines = 0;
    for (const auto& d : all) {
        EXPECT_EQ(d.color.r, 1.0f);
        EXPECT_EQ(d.color.g, 0.0f);
        if (d.kind == engine::GizmoKind::Line) ++lines;
        if (d.kind == engine::GizmoKind::WireSphere) (d.radius > 0.15f ? large : small)++;
    }
    EXPECT_GT(lines, 0u);
    EXPECT_EQ(lines, small);  // one sphere per face vertex, one line per face edge
    EXPECT_EQ(large, 2u);     // the ridge's two ends
    plot->roofType = ROOF::Flat;
    EXPECT_TRUE(draws().empty());
    plot->roofType = ROOF::Hipped;
    plot->drawGizmos = false;
    EXPECT_TRUE(draws().empty());
}

TEST(RoofPitch, RisePerTwelveOfRun) {
    EXPECT_FLOAT_EQ(Plot::GetRoofPitchRatio(6), 0.5f);
    EXPECT_FLOAT_EQ(Plot::GetRoofPitchRatio(18), 1.5f);
    Plot p;
    EXPECT_FLOAT_EQ(p.GetRoofPitchRatio(), 0.5f);
}

}  // namespace
}  // namespace citytest

#include "MeshFixture.h"

#include "citymodel/LayerManager.h"
#include "citymodel/MeshSlice.h"

#include "platform/Debug.h"
#include "platform/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Metrofab::Layers;
using namespace meshtest;

namespace {

class MeshStretchTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        // Terrain heights are asked of the layer table: none here, so the ground is at 0.
        layers = engine::GameObject::Create("Layers")->AddComponent<Metrofab::LayerManager>();
        Metrofab::LayerManager::SetInstance(layers);
    }
    void TearDown() override {
        Metrofab::LayerManager::SetInstance(nullptr);
        engine::Engine::Reset();
    }
    Metrofab::LayerManager* layers = nullptr;

    // A quad 10 m long from x 0 to 10: outer edge on z 0, inner edge on z 2.
    ShapeSegment Quad() {
        ShapeSegment s;
        s.outerStart = Node({0, 0, 0});
        s.outerEnd = Node({10, 0, 0});
        s.innerStart = Node({0, 0, 2});
        s.innerEnd = Node({10, 0, 2});
        return s;
    }
    engine::LogCapture log;
};

TEST(MeshSliceTest, CubeCutIntoClosedHalvesWithCrossSection) {
    const auto cube = Box({-1, -1, -1}, {1, 1, 1});
    struct Case {
        glm::vec3 point, normal;
        double upperVolume, lowerVolume, section;
    };
    const Case cases[] = {
        {{0, 0.25f, 0}, {0, 1, 0}, 3.0, 5.0, 4.0},          // level cut
        {{0.5f, 0, 0}, {-2, 0, 0}, 6.0, 2.0, 4.0},          // normal not unit, pointing -x
        {{0, 0, 0}, {1, 1, 0}, 4.0, 4.0, 4.0 * std::sqrt(2.0)},  // diagonal through the centre
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "normal " << c.normal.x << "," << c.normal.y << "," << c.normal.z);
        const auto hull = Metrofab::SliceMesh(*cube, c.point, c.normal);
        ASSERT_TRUE(hull.upperHull && hull.lowerHull);
        ASSERT_EQ(hull.crossSectionSubMesh, 1);
        // Closed and wound outwards on both sides: the volumes add up to the cube's.
        EXPECT_NEAR(Volume(*hull.upperHull), c.upperVolume, 1e-4);
        EXPECT_NEAR(Volume(*hull.lowerHull), c.lowerVolume, 1e-4);
        EXPECT_NEAR(SubMeshArea(*hull.upperHull, 1), c.section, 1e-4);
        EXPECT_NEAR(SubMeshArea(*hull.lowerHull, 1), c.section, 1e-4);
        const glm::vec3 n = glm::normalize(c.normal);
        for (const auto& v : hull.upperHull->vertices) EXPECT_GE(glm::dot(v - c.point, n), -1e-5f);
        for (const auto& v : hull.lowerHull->vertices) EXPECT_LE(glm::dot(v - c.point, n), 1e-5f);
        hull.upperHull->Validate();
        hull.lowerHull->Validate();
    }
}

TEST(MeshSliceTest, PlaneMissingTheMeshLeavesItWholeOnOneSide) {
    const auto cube = Box({-1, -1, -1}, {1, 1, 1});
    const auto hull = Metrofab::SliceMesh(*cube, {0, 5, 0}, {0, 1, 0});
    EXPECT_EQ(hull.upperHull, nullptr);
    ASSERT_NE(hull.lowerHull, nullptr);
    EXPECT_EQ(hull.crossSectionSubMesh, -1);
    EXPECT_EQ(hull.lowerHull->triangleCount(), 12);
    EXPECT_NEAR(Volume(*hull.lowerHull), 8.0, 1e-5);
    EXPECT_THROW(Metrofab::SliceMesh(*cube, {0, 0, 0}, {0, 0, 0}), std::invalid_argument);
}

TEST_F(MeshStretchTest, FourMetreTemplateStretchedOverTenMetreSegment) {
    // A 4 m kerb (x 0..4, z 0..1) with a vertex at its middle, x = 2.
    auto mesh = Box({0, 0, 0}, {4, 1, 1});
    mesh->vertices.push_back({2, 0.5f, 0.5f});
    mesh->normals.push_back({0, 1, 0});
    mesh->uv.emplace_back(0, 0);
    const auto templ = mesh->triangles;
    auto* element = MeshObject("kerb", mesh);
    auto* ext = element->AddComponent<MeshExtender>();
    ext->threshold = 0.1f;
    ShapeSegment quad = Quad();

    for (int run = 0; run < 3; ++run) {  // again and again: no drift
        SCOPED_TRACE(run);
        ext->Setup(&quad, 0.5f);
        auto* f = element->GetComponent<engine::MeshFilter>();
        ASSERT_NE(f->sharedMesh, mesh);  // a copy replaced the shared mesh
        const auto world = WorldVertices(*f);
        for (size_t j = 0; j < mesh->vertices.size(); ++j) {
            const glm::vec3 v = mesh->vertices[j];
            const float x = v.x == 0 ? 0.0f : (v.x == 4 ? 10.0f : 5.0f);  // ends follow the ends
            EXPECT_NEAR(world[j].x, x, 1e-4f) << j;
            EXPECT_NEAR(world[j].z, v.z * 2.0f, 1e-4f) << j;  // across: outer edge to inner edge
            EXPECT_NEAR(world[j].y, v.y + 0.5f, 1e-4f) << j;
        }
        // The triangle order is reversed once, never twice.
        std::vector<int> reversed(templ.rbegin(), templ.rend());
        EXPECT_EQ(f->sharedMesh->triangles, reversed);
        EXPECT_EQ(mesh->triangles, templ);  // the template is untouched
        EXPECT_TRUE(ext->verts().empty());  // records forgotten after Setup
    }
    ext->flipFaces = true;
    ext->Setup(&quad, 0.0f);
    EXPECT_EQ(element->GetComponent<engine::MeshFilter>()->sharedMesh->triangles, templ);
}

TEST_F(MeshStretchTest, AnchorsFollowTheThresholdAndRowsFitEveryMesh) {
    // A child mesh far larger than a fixed row of 10000 vertices, 4 m long, beside a small one.
    auto large = std::make_shared<engine::Mesh>();
    for (int i = 0; i <= 12000; ++i) large->vertices.push_back({4.0f * static_cast<float>(i) / 12000.0f, 0, 0});
    auto* element = MeshObject("element", Box({0, 0, 0}, {4, 1, 1}));
    auto* child = MeshObject("child", large, element->transform())->GetComponent<engine::MeshFilter>();
    auto* ext = element->AddComponent<MeshExtender>();
    ShapeSegment quad = Quad();
    struct Case {
        float threshold;
        int atStart, atEnd;  // vertices of the large mesh stuck to each end
    };
    // Anchored vertices land on the quad's end edges; the rest are spread in between.
    for (const Case c : {Case{0.0f, 1, 1}, Case{0.25f, 3001, 3001}, Case{0.5f, 6001, 6000}}) {
        SCOPED_TRACE(c.threshold);
        ext->threshold = c.threshold;
        ext->Setup(&quad, 0.0f);
        const auto moved = WorldVertices(*child);
        ASSERT_EQ(moved.size(), 12001u);
        const auto start = std::count_if(moved.begin(), moved.end(), [](glm::vec3 v) { return std::abs(v.x) < 1e-4f; });
        const auto end = std::count_if(moved.begin(), moved.end(), [](glm::vec3 v) { return std::abs(v.x - 10) < 1e-4f; });
        EXPECT_EQ(start, c.atStart);
        EXPECT_EQ(end, c.atEnd);
        if (c.threshold == 0.0f) {
            EXPECT_NEAR(moved[6000].x, 5.0f, 1e-3f);
        }
    }
    // Refresh outside Setup makes its own records from the template rather than failing.
    ext->threshold = 0.0f;
    ext->Refresh();
    EXPECT_NEAR(WorldVertices(*child)[3000].x, 2.5f, 1e-3f);
}

TEST_F(MeshStretchTest, FlatTemplateDoesNotDivideByZero) {
    // No depth across (z extent 0) and, for the second, no length either.
    for (auto mesh : {Box({0, 0, 0}, {4, 1, 0}), Box({0, 0, 0}, {0, 1, 0})}) {
        auto* element = MeshObject("flat", mesh);
        auto* ext = element->AddComponent<MeshExtender>();
        ShapeSegment quad = Quad();
        ext->Setup(&quad, 0.0f);
        for (const auto& v : WorldVertices(*element->GetComponent<engine::MeshFilter>())) {
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
            EXPECT_NEAR(v.z, 0.0f, 1e-4f);  // on the outer edge
        }
        engine::Object::DestroyImmediate(element);
    }
}

TEST_F(MeshStretchTest, ExtrusionAlongPathAndOffsetLine) {
    auto mesh = Box({0, 0, 0}, {4, 1, 1});
    auto* element = MeshObject("wall", mesh);
    auto* ex = element->AddComponent<MeshExtrusion>();
    MeshSegment seg{{0, 0}, {10, 0}, {0, 3}, {10, 3}};
    EXPECT_FLOAT_EQ(seg.GetLength(), 10.0f);
    struct Case {
        float width;
        float farZ;  // where the template's z = 1 lands
    };
    for (const Case c : {Case{1.0f, 3.0f}, Case{2.0f, 1.5f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.width);
        ex->Setup(seg, 0.0f, element, c.width);
        for (size_t j = 0; j < mesh->vertices.size(); ++j) {
            const glm::vec3 v = mesh->vertices[j];
            const glm::vec3 w = WorldVertices(*element->GetComponent<engine::MeshFilter>())[j];
            EXPECT_NEAR(w.x, v.x * 2.5f, 1e-4f);
            EXPECT_NEAR(w.z, v.z * c.farZ, 1e-4f);  // width 0: on the path line
            EXPECT_NEAR(w.y, v.y, 1e-4f);
        }
    }
    // Without levelling the alignment lifts by the altitude at the element (0 without tiles),
    // and repeating it does not add up.
    ex->yAxis = 1.0f;
    ex->ApplyTerrainAlignment();
    ex->ApplyTerrainAlignment();
    const auto w = WorldVertices(*element->GetComponent<engine::MeshFilter>());
    for (size_t j = 0; j < w.size(); ++j) EXPECT_NEAR(w[j].y, mesh->vertices[j].y + 1.0f, 1e-4f);
}

TEST_F(MeshStretchTest, PortionCutFromEitherEnd) {
    auto* templ = MeshObject("fence", Box({0, 0, 0}, {4, 1, 1}));
    templ->transform()->SetPosition({0, 0, 0});
    for (bool end : {false, true}) {
        for (auto axis : {ORIENTATION_AXIS::X_AXIS, ORIENTATION_AXIS::Z_AXIS}) {
            SCOPED_TRACE(testing::Message() << "end " << end << " axis " << static_cast<int>(axis));
            auto* portion = MeshExtender::InstantiatePortion(*templ, 0.5f, nullptr, axis, end);
            ASSERT_NE(portion, nullptr);
            EXPECT_EQ(portion->name(), "fence (Segment)");
            ASSERT_EQ(portion->transform()->childCount(), 1);
            auto* piece = portion->transform()->GetChild(0)->gameObject();
            EXPECT_EQ(piece->name(), "fence (SubMesh)");
            const auto& m = *piece->GetComponent<engine::MeshFilter>()->sharedMesh;
            const int a = axis == ORIENTATION_AXIS::X_AXIS ? 0 : 2;
            const float length = axis == ORIENTATION_AXIS::X_AXIS ? 4.0f : 1.0f;
            const float lo = end ? length - 0.5f : 0.0f;
            EXPECT_NEAR(m.bounds.min()[a], lo, 1e-4f);
            EXPECT_NEAR(m.bounds.max()[a], lo + 0.5f, 1e-4f);
            EXPECT_NEAR(Volume(m), 0.5 * 4.0 / length, 1e-4);  // closed by its cross-section
            EXPECT_EQ(piece->GetComponent<SlicedMesh>()->crossSectionSubMesh, 1);
            engine::Object::DestroyImmediate(portion);
        }
    }
    EXPECT_EQ(engine::GameObject::Find("MeshSlicer"), nullptr);  // the plane is gone
}

}  // namespace

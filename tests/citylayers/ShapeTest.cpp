#include "citylayers/Shape.h"

#include "citymodel/UtilityGeometry.h"

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Metrofab::Layers;
using engine::GameObject;

namespace {

class ShapeTest : public testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }

    Shape* NewShape(const char* name = "shape") { return GameObject::Create(name)->AddComponent<Shape>(); }
    // The surfaces' setup: no nodes, original spacing, min distance 0.01.
    static bool Plain(Shape& s, const std::vector<glm::vec3>& pts, bool closed, float offset = 0.0f, bool hole = false,
                      CornerType corner = CornerType::Rounded) {
        return s.Setup(false, &pts, closed, 0.01f, offset, 2.0f, 0.01f, NodeSpacing::Original, 0.0f, hole, false,
                       false, corner);
    }
    engine::LogCapture log;
};

const std::vector<glm::vec3> kSquare{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}};

float Signed(const std::vector<glm::vec3>& p) { return Metrofab::Utility::GetArea(p, true); }

TEST_F(ShapeTest, SetupFiltersClosesAndOrients) {
    {
        // A ring given as open counts as closed; the distance filter drops the first point;
        // it is not reoriented, since the caller did not ask for a closed Shape.
        Shape* s = NewShape();
        ASSERT_TRUE(Plain(*s, kSquare, false));
        EXPECT_TRUE(s->closed);
        const auto p = s->GetPositions(0, false, false);
        ASSERT_EQ(p.size(), 4u);
        EXPECT_EQ(p.front(), glm::vec3(10, 0, 0));
        EXPECT_LT(Signed(p), 0.0f);
        EXPECT_FLOAT_EQ(s->area, 200.0f);  // the sum, not halved
        EXPECT_EQ(s->centre, glm::vec3(5, 0, 5));
        EXPECT_NEAR(s->radius, std::sqrt(50.0f), 1e-5f);
    }
    {
        // Asked closed: an outline is turned to a positive sum, a hole to a negative one.
        Shape* outline = NewShape();
        ASSERT_TRUE(Plain(*outline, kSquare, true));
        EXPECT_GT(Signed(outline->GetPositions(0, false, false)), 0.0f);
        EXPECT_FALSE(outline->IsHole(0));
        Shape* hole = NewShape();
        ASSERT_TRUE(Plain(*hole, kSquare, true, 0.0f, true));
        EXPECT_LT(Signed(hole->GetPositions(0, false, false)), 0.0f);
        EXPECT_TRUE(hole->IsHole(0));
    }
    {
        // Points 0.005 apart: only those more than 0.01 from the last kept one stay.
        std::vector<glm::vec3> line;
        for (int i = 0; i <= 10; ++i) line.emplace_back(0.005f * static_cast<float>(i), 0, 0);
        Shape* s = NewShape();
        ASSERT_TRUE(Plain(*s, line, false));
        const auto p = s->GetPositions(0, false, false);
        for (size_t i = 1; i < p.size(); ++i) EXPECT_GT(glm::length(p[i] - p[i - 1]), 0.01f);
        EXPECT_LE(p.size(), 4u);
    }
}

TEST_F(ShapeTest, DegenerateInputs) {
    Shape* none = NewShape();
    EXPECT_FALSE(none->Setup(false, nullptr, true, 0.01f, 0, 2, 0.01f, NodeSpacing::Original, 0, false, false, false,
                             CornerType::Rounded));
    EXPECT_EQ(none->GetPathCount(false), 0);

    Shape* empty = NewShape();
    const std::vector<glm::vec3> nothing;
    EXPECT_TRUE(Plain(*empty, nothing, true));
    EXPECT_EQ(empty->GetPathCount(false), 1);
    EXPECT_EQ(empty->GetPositionsCount(0, false), 0);

    // One point: one outline of it; the statistics keep what they had.
    Shape* one = NewShape();
    one->area = 7.0f;
    ASSERT_TRUE(Plain(*one, {{3, 0, 4}}, true));
    EXPECT_EQ(one->GetPositions(0, false, false), std::vector<glm::vec3>{glm::vec3(3, 0, 4)});
    EXPECT_EQ(one->area, 7.0f);

    // Without nodes, node-only queries answer one path.
    EXPECT_EQ(one->GetPathCount(true), 1);
}

TEST_F(ShapeTest, EvenSpacingAndSubdivision) {
    const std::vector<glm::vec3> line{{0, 0, 0}, {10, 0, 0}};
    std::vector<glm::vec3> looks;
    const auto even = Shape::EvenSpacing(line, 3.0f, false, &looks);
    std::vector<float> xs;
    for (const auto& p : even) xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<float>{0, 3, 6, 9, 10}));

    xs.clear();
    for (const auto& p : Shape::Subdivide(line, 3.0f, false)) xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<float>{0, 0.5f, 3.5f, 6.5f, 9.5f, 10}));

    xs.clear();
    for (const auto& p : Shape::SimpleSubDivide(line, 3.0f, false)) xs.push_back(p.x);
    ASSERT_EQ(xs.size(), 4u);  // n = 3: thirds, then the end
    EXPECT_NEAR(xs[1], 10.0f / 3.0f, 1e-5f);

    // Through Setup, the closed flag of the ring decides whether the closing edge is spaced.
    Shape* s = NewShape();
    ASSERT_TRUE(s->Setup(false, &kSquare, true, 0.01f, 0, 2, 0.01f, NodeSpacing::Even, 5.0f, false, false, false,
                         CornerType::Rounded));
    // 40 m of ring every 5 m; a loop ends on its last emitted point, back at the start.
    const auto ring = s->GetPositions(0, false, false);
    ASSERT_EQ(ring.size(), 9u);
    EXPECT_NEAR(glm::length(ring.back() - ring.front()), 0.0f, 1e-4f);
}

// A gap of zero, below zero or not a number must not step forever, nor must a gap below the
// floats' resolution at the coordinates.
TEST_F(ShapeTest, GapsThatCannotStepEndAtOnce) {
    const std::vector<glm::vec3> line{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    for (float gap : {0.0f, -1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(gap);
        EXPECT_EQ(Shape::EvenSpacing(line, gap, true, nullptr), line);
        EXPECT_EQ(Shape::Subdivide(line, gap, true), line);
        EXPECT_EQ(Shape::SimpleSubDivide(line, gap, true), line);
        for (NodeSpacing spacing : {NodeSpacing::Even, NodeSpacing::Subdivide}) {
            Shape* s = NewShape();
            ASSERT_TRUE(s->Setup(false, &line, false, 0.01f, 0, 2, 0.01f, spacing, gap, false, false, false,
                                 CornerType::Rounded));
            EXPECT_EQ(s->GetPositionsCount(0, false), 3);
        }
    }
    const std::vector<glm::vec3> far{{1e6f, 0, 0}, {1e6f + 1.0f, 0, 0}};
    EXPECT_LT(Shape::EvenSpacing(far, 1e-4f, false, nullptr).size(), 20000u);
    EXPECT_LT(Shape::Subdivide(far, 1e-4f, false).size(), 20000u);
}

TEST_F(ShapeTest, OffsetsByCornerType) {
    auto outer = [&](CornerType corner) {
        Shape* s = NewShape();
        EXPECT_TRUE(Plain(*s, kSquare, true, 2.0f, false, corner));
        EXPECT_EQ(s->GetPathCount(false), 1);
        return s->GetPositions(0, false, false);
    };
    // Square corners: the corner point (12, 12) lies on the outline's bounds, area 14^2.
    const auto squared = outer(CornerType::Squared);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& p : squared) {
        EXPECT_EQ(p.y, 0.0f);
        lo = glm::min(lo, glm::vec2(p.x, p.z));
        hi = glm::max(hi, glm::vec2(p.x, p.z));
    }
    EXPECT_NEAR(lo.x, -2.0f, 1e-4f);
    EXPECT_NEAR(hi.y, 12.0f, 1e-4f);
    // Rounded corners: every point lies within 2 m (+ tolerance) of the square, none further.
    const auto rounded = outer(CornerType::Rounded);
    for (const auto& p : rounded) {
        const float dx = std::max({0.0f - p.x, 0.0f, p.x - 10.0f}), dz = std::max({0.0f - p.z, 0.0f, p.z - 10.0f});
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 2.0f, 0.011f);
    }
    const float roundArea = std::fabs(Signed(rounded)) / 2.0f;
    EXPECT_NEAR(roundArea, 100.0f + 4 * 20.0f + 3.14159265f * 4.0f, 0.1f);
    // Mitred corners keep the sharp corner too.
    const auto angles = outer(CornerType::Angles);
    EXPECT_NEAR(std::fabs(Signed(angles)) / 2.0f, 196.0f, 1e-3f);

    // An open line becomes a band around it, whatever the sign.
    Shape* band = NewShape();
    const std::vector<glm::vec3> line{{0, 0, 0}, {10, 0, 0}};
    ASSERT_TRUE(band->Setup(false, &line, false, 0.01f, -1.0f, 2, 0.01f, NodeSpacing::Original, 0, false, false,
                            false, CornerType::Squared));
    EXPECT_NEAR(std::fabs(Signed(band->GetPositions(0, false, false))) / 2.0f, 20.0f, 1e-3f);
}

TEST_F(ShapeTest, NodesAnswerQueriesAndCanBeReordered) {
    Shape* s = NewShape("road");
    s->transform()->SetPosition({100, 0, 0});
    const std::vector<glm::vec3> line{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    ASSERT_TRUE(s->Setup(true, &line, false, 0.01f, 0, 2, 0.01f, NodeSpacing::Original, 0, false, false, false,
                         CornerType::Rounded));
    ASSERT_EQ(s->GetNodes(-1).size(), 3u);
    EXPECT_EQ(s->GetNodes(-1)[1]->name(), "Node 1");
    EXPECT_EQ(s->GetPathCount(false), 1);
    EXPECT_EQ(s->GetPositionsCount(0, false), 3);
    EXPECT_EQ(s->GetPosition(0, 1, false, true), glm::vec3(110, 0, 0));
    EXPECT_EQ(s->GetPosition(0, 1, false, false), glm::vec3(10, 0, 0));
    EXPECT_EQ(s->GetPosition(0, 7, false, false), glm::vec3(0.0f));

    // A moved node moves the Shape's answer: node mode reads the nodes.
    s->GetNodes(-1)[2]->transform()->SetLocalPosition({20, 0, 10});
    EXPECT_EQ(s->GetPositions(0, false, false)[2], glm::vec3(20, 0, 10));

    auto* n0 = s->GetNodes(-1)[0]->GetComponent<ShapeNode>();
    EXPECT_EQ(n0->GetPrevNode(false), nullptr);
    EXPECT_EQ(n0->GetPrevNode(true)->index, 2);
    EXPECT_EQ(n0->GetNextNode(false)->index, 1);

    s->SetStartNode(s->GetNodes(-1)[1]);
    EXPECT_TRUE(log.Contains("Road::SetStartNode - index = 1"));
    EXPECT_EQ(s->GetNodes(-1)[0]->name(), "Node 1");
    EXPECT_EQ(s->GetNodes(-1)[0]->GetComponent<ShapeNode>()->index, 0);
    s->SetStartNode(nullptr);
    EXPECT_TRUE(log.Contains("Road::SetStartNode - invalid object passed in"));

    // Friends and the nearest node are found by distance.
    Shape* other = NewShape("other");
    const std::vector<glm::vec3> pts{{111, 0, 0.5f}, {150, 0, 0}};
    ASSERT_TRUE(other->Setup(true, &pts, false, 0.01f, 0, 2, 0.01f, NodeSpacing::Original, 0, false, false, false,
                             CornerType::Rounded));
    auto* mine = s->GetNodes(-1)[0]->GetComponent<ShapeNode>();  // at (110, 0, 0)
    ShapeNode* f = mine->SetFriendNode(other, 2.0f);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->index, 0);
    EXPECT_EQ(f->friends.size(), 1u);
    EXPECT_NE(mine->SetFriendNode(other, 0.7f), nullptr);  // 1.12 m away: the node's 0.5 m collider touches
    EXPECT_EQ(mine->SetFriendNode(other, 0.01f), nullptr);
    EXPECT_TRUE(log.Contains("ShapeNode::SetFriendNode - cant find friend"));
    EXPECT_EQ(ShapeNode::FindNearestNode({149, 0, 0}, 2.0f)->shape.Get(), other);

    s->RemoveAllNodes();
    EXPECT_FALSE(s->useNodes);
    EXPECT_TRUE(s->GetNodes(-1).empty());
    EXPECT_EQ(s->GetPositionsCount(0, false), 3);  // back to the outline
}

TEST_F(ShapeTest, InvalidNodePositionIsSkipped) {
    Shape* s = NewShape();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<glm::vec3> line{{0, 0, 0}, {inf, 0, 5}, {10, 0, 0}};
    ASSERT_TRUE(s->Setup(true, &line, false, 0.01f, 0, 2, 0.01f, NodeSpacing::Original, 0, false, false, false,
                         CornerType::Rounded));
    EXPECT_TRUE(log.Contains("Shape::CreateNode - invalid position"));
    EXPECT_EQ(s->GetNodes(-1).size(), 2u);
}

TEST_F(ShapeTest, ClipperPathAndLength) {
    Shape* s = NewShape();
    ASSERT_TRUE(Plain(*s, {{0.0000019f, 0, -0.0000019f}, {3, 0, 0}, {3, 0, 4}}, false));
    const auto path = s->AsClipper(false);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0].X, 1);  // truncated toward zero
    EXPECT_EQ(path[0].Y, -1);
    EXPECT_EQ(s->AsClipper(true).front(), path.back());
    EXPECT_NEAR(s->GetLength(), 7.0f, 1e-5f);
    EXPECT_TRUE(s->PointInShape(2.5f, 1.0f, 0));
    EXPECT_FALSE(s->PointInShape(-1.0f, 1.0f, 0));
}

}  // namespace

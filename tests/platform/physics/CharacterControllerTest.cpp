/*
 * Walks a capsule controller through small scenes made of static boxes and checks where it ends
 * up, which collision flags a move reports and what a hit listener on the same object hears. The
 * scenes are built fresh after an engine reset, and Move is called directly with no frames run, so
 * a result depends on the moves alone. Expected positions come from the geometry: the near face of
 * a box less the capsule's radius of 0.5, or a step's height against the step offset of 0.3. The
 * last two tests also raycast at the capsule to see whether the world holds it, and in what shape.
 */
#include "platform/physics/CharacterController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Engine.h"
#include "platform/Transform.h"

using namespace engine;

namespace {

class CharacterControllerTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

// `at` is the centre and `size` the full edge lengths, so a floor of height 1 at y = -0.5 has its
// top at y = 0.
BoxCollider* Box(const char* name, glm::vec3 at, glm::vec3 size, int layer = 0, glm::vec3 eulerDegrees = {}) {
    auto* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(at);
    go->transform()->SetRotation(Euler(eulerDegrees));
    return go->AddConfiguredComponent<BoxCollider>([&](BoxCollider& b) { b.size = size; });
}

// A capsule of radius 0.5 and height 2 standing with its feet at `feet`.
CharacterController* Walker(glm::vec3 feet) {
    auto* go = GameObject::Create("Walker");
    go->transform()->SetPosition(feet);
    return go->AddConfiguredComponent<CharacterController>([](CharacterController& c) {
        // Half the height of 2, which puts the object's origin at the feet: position().y then
        // reads directly as the height of the ground stood on.
        c.center = {0, 1, 0};
        c.stepOffset = 0.3f;
    });
}

class HitLog : public MonoBehaviour, public PhysicsMessages {
public:
    // Grows over successive moves, so a test clears it before the move it wants to examine.
    std::vector<ControllerColliderHit> hits;
    void OnControllerColliderHit(const ControllerColliderHit& h) override { hits.push_back(h); }
};

}  // namespace

TEST_F(CharacterControllerTest, WalksOnTheFloorAndStopsAtAWallWithAHitReport) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    Box("Wall", {0, 1, 5}, {10, 2, 1}, 23);  // its near face at z = 4.5
    auto* cc = Walker({0, 0.01f, 0});
    auto* log = cc->gameObject()->AddComponent<HitLog>();
    // The move has no downward part, yet Below is expected: the controller has to find the floor
    // 0.01 beneath its feet by itself.
    CollisionFlags f = cc->Move({0, 0, 2});
    EXPECT_TRUE(Any(f & CollisionFlags::Below));
    EXPECT_FALSE(Any(f & CollisionFlags::Sides));
    EXPECT_NEAR(cc->transform()->position().z, 2.0f, 1e-3);
    EXPECT_NEAR(cc->transform()->position().y, 0.0f, 0.02f);
    // Drops the reports of the first move, so that what follows comes from the push into the wall.
    log->hits.clear();
    // From z = 2 this would end at 7; the wall's face at 4.5 less the radius stops it at 4.
    f = cc->Move({0, 0, 5});
    EXPECT_TRUE(Any(f & CollisionFlags::Sides));
    EXPECT_NEAR(cc->transform()->position().z, 4.0f, 0.03f);  // radius 0.5 short of the face
    // The floor, on layer 0, may report hits as well; layer 23 singles out the wall whatever the
    // order.
    auto wallHit = std::find_if(log->hits.begin(), log->hits.end(), [](auto& h) { return h.layer == 23; });
    ASSERT_NE(wallHit, log->hits.end());
    EXPECT_EQ(wallHit->gameObject->name(), "Wall");
    EXPECT_EQ(wallHit->controller, cc);
    EXPECT_NEAR(wallHit->normal.z, -1.0f, 1e-3);
    EXPECT_NEAR(wallHit->point.z, 4.5f, 1e-2);
    // A unit direction, not the requested 5 or the 2 actually covered.
    EXPECT_NEAR(wallHit->moveDirection.z, 1.0f, 1e-5);
}

TEST_F(CharacterControllerTest, SlidesAlongAWallAt45Degrees) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    // A long wall turned 45 degrees: its face toward the walker has the normal -(1, 0, 1) / sqrt 2.
    Box("Wall", {0, 1, 5}, {30, 2, 1}, 0, {0, 45, 0});
    auto* cc = Walker({0, 0.01f, 0});
    // The capsule meets the wall near z = 5 - sqrt 2 = 3.59, after about 36 pushes. The other 44
    // slide it by roughly 4.4 * cos 45 = 3.1 along the wall, or 2.2 toward -x, which leaves room
    // under the bound of -1.5 below.
    for (int i = 0; i < 80; ++i) cc->Move({0, 0, 0.1f});  // straight at the wall
    glm::vec3 p = cc->transform()->position();
    const glm::vec3 n = glm::normalize(glm::vec3(1, 0, 1));
    // Held off the wall by its radius (and half the wall's thickness)...
    float gap = -glm::dot(p - glm::vec3(0, 0, 5), n);
    EXPECT_GT(gap, 1.0f - 0.03f);
    EXPECT_LT(gap, 1.0f + 0.05f);
    // ... and slid along it toward -x, by cos 45 of the pushes that met it.
    EXPECT_LT(p.x, -1.5f);
    EXPECT_NEAR(p.x, -p.z + 5.0f - gap * std::sqrt(2.0f), 0.05f);
    EXPECT_TRUE(Any(cc->collisionFlags() & CollisionFlags::Sides));
}

TEST_F(CharacterControllerTest, ClimbsAStepUpToItsOffsetOnly) {
    struct Case { float step; bool climbs; };
    for (Case c : {Case{0.1f, true}, Case{0.25f, true}, Case{0.35f, false}, Case{0.6f, false}}) {
        // The fixture resets between tests only, so without this the step of the previous case
        // would still stand in the way.
        Engine::Reset();
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        Box("Step", {0, c.step * 0.5f, 5}, {10, c.step, 4});  // from z = 3 to 7
        auto* cc = Walker({0, 0.01f, 0});
        // Fifty pushes of 0.1 end at z = 5, the middle of the step, if climbing costs no forward
        // distance.
        for (int i = 0; i < 50; ++i) cc->Move({0, 0, 0.1f});
        glm::vec3 p = cc->transform()->position();
        if (c.climbs) {
            EXPECT_NEAR(p.y, c.step, 0.03f) << c.step;
            EXPECT_NEAR(p.z, 5.0f, 0.05f) << c.step;
        } else {
            // Blocked at the step's face: 3 - 0.5 = 2.5, plus tolerance.
            EXPECT_LT(p.z, 2.6f) << c.step;
            EXPECT_NEAR(p.y, 0.0f, 0.03f) << c.step;
        }
    }
}

TEST_F(CharacterControllerTest, AFastMoveDoesNotPassThroughAThinWall) {
    Box("Floor", {0, -0.5f, 0}, {400, 1, 400});
    Box("Thin wall", {0, 1, 20}, {10, 2, 0.1f});
    auto* cc = Walker({0, 0.01f, 0});
    // Each move covers about 3.33, over thirty times the wall's thickness of 0.1, so checking only
    // the end positions could miss the wall.
    for (int i = 0; i < 60; ++i) cc->Move({0, 0, 200.0f / 60.0f});  // 200 m/s for a second
    EXPECT_LT(cc->transform()->position().z, 20.0f - 0.05f - 0.5f + 0.03f);
    // Shows that the walker did reach the wall, so the upper bound is not met merely by standing
    // still.
    EXPECT_GT(cc->transform()->position().z, 19.0f);
}

TEST_F(CharacterControllerTest, NonFiniteMovesAndADisabledControllerMoveNothing) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    auto* cc = Walker({0, 0.01f, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(cc->Move({nan, 0, 1}), CollisionFlags::None);
    EXPECT_EQ(cc->Move({0, std::numeric_limits<float>::infinity(), 0}), CollisionFlags::None);
    // Compared exactly: a refused move must not even settle the walker onto the floor 0.01 below.
    EXPECT_EQ(cc->transform()->position(), glm::vec3(0, 0.01f, 0));
    cc->SetEnabled(false);
    cc->Move({0, 0, 1});
    EXPECT_EQ(cc->transform()->position(), glm::vec3(0, 0.01f, 0));
    // The disabled capsule is out of the world; enabled again it is back.
    RaycastHit hit;
    // At height 1 and along z, the ray runs through the middle of where the capsule stands.
    EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit, 10.0f));
    cc->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit, 10.0f));
    EXPECT_EQ(Collider::FromHit(hit), cc);
}

TEST_F(CharacterControllerTest, HeightAndCentreShapeTheCapsule) {
    auto* cc = Walker({0, 0, 0});
    RaycastHit hit;
    // The ray meets the capsule's top: centre 1 plus half the height of 2.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3);
    // Plain fields, written with no call to apply them; the next query must already see the new
    // shape, with its top at 1.5 + 1.5 = 3.
    cc->height = 3.0f;
    cc->center = {0, 1.5f, 0};
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3);
}

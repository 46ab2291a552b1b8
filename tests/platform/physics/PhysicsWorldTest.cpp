/*
 * Exercises the physics world directly, without game objects: shapes are added with a pose and
 * layer, then found again through ray and sphere casts. Other tests step rigid bodies, check that
 * bad arguments throw, and check which engine callback advances the shared world in each
 * simulation mode. Apart from that last test, which resets the shared world around its cases, a
 * test owns a local world and leaves nothing behind.
 */
#include "platform/physics/PhysicsWorld.h"

#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A 3 x 3 height field of 10 m cells with a 6 m bump in the middle.
ShapeDesc Bump() {
    // Three samples a side make two cells of 10 m; only the middle sample, index 4, is raised.
    std::vector<float> h = {0, 0, 0, 0, 6, 0, 0, 0, 0};
    return ShapeDesc::HeightField(3, 3, h, {20, 6, 20});
}

// Wound the opposite way from the Floor mesh of the collider component tests, yet downward rays
// are expected to hit both, so a hit must not depend on which side a triangle faces.
ShapeDesc Quad(float y) {
    return ShapeDesc::TriangleMesh({{0, y, 0}, {10, y, 0}, {10, y, 10}, {0, y, 10}}, {0, 1, 2, 0, 2, 3});
}

}  // namespace

TEST(PhysicsWorld, DownwardRayOfUnlimitedLengthHitsHeightFieldAtItsHeight) {
    PhysicsWorld w;
    ColliderId id = w.AddCollider(Bump(), {100, 5, 200}, glm::quat(1, 0, 0, 0), 15);
    // The field's corner sits at (100, 5, 200), so (110, 210) is the peak, 5 + 6 = 11, and (105,
    // 210) lies halfway up the edge to it, 5 + 3 = 8. The two outer points must be exactly flat:
    // that holds only if a cell is split along the diagonal that leaves its outer corner in a
    // level triangle. Split the other way, (101, 201) would read 5.6.
    struct Case {
        glm::vec2 xz;
        float y;
    } cases[] = {{{110, 210}, 11}, {{101, 201}, 5}, {{105, 210}, 8}, {{119.5f, 219.5f}, 5}};
    for (auto& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(w.Raycast({c.xz.x, 10000, c.xz.y}, {0, -1, 0}, hit)) << c.xz.x << "," << c.xz.y;
        EXPECT_NEAR(hit.point.y, c.y, 1e-3) << c.xz.x << "," << c.xz.y;
        // Looser than the height check because floats near 10000 are about 0.001 apart.
        EXPECT_NEAR(hit.distance, 10000 - c.y, 1e-2);
        EXPECT_EQ(hit.collider, id);
        EXPECT_NEAR(hit.point.x, c.xz.x, 1e-3);
    }
    RaycastHit miss;
    // One metre outside the field, whose edge is at x = 100.
    EXPECT_FALSE(w.Raycast({99, 10000, 210}, {0, -1, 0}, miss));
    EXPECT_NEAR(w.GetColliderPosition(id).x, 100, 1e-4);
}

TEST(PhysicsWorld, LayerMasksSelectColliders) {
    PhysicsWorld w;
    // Only the addresses matter: they come back in the hit as the owner of the collider.
    int owner1 = 0, owner2 = 0;
    ColliderId high = w.AddCollider(Quad(5), {0, 0, 0}, glm::quat(1, 0, 0, 0), 17, &owner1);
    ColliderId low = w.AddCollider(Quad(0), {0, 0, 0}, glm::quat(1, 0, 0, 0), 15, &owner2);
    RaycastHit hit;
    ASSERT_TRUE(w.Raycast({5, 100, 5}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, high);
    EXPECT_EQ(hit.owner, &owner1);
    // Masking out the upper quad must let the ray carry on to the lower one, not turn the nearest
    // hit into a miss.
    ASSERT_TRUE(w.Raycast({5, 100, 5}, {0, -1, 0}, hit, PhysicsWorld::Infinity, 1 << 15));
    EXPECT_EQ(hit.collider, low);
    EXPECT_EQ(hit.owner, &owner2);
    EXPECT_FALSE(w.Raycast({5, 100, 5}, {0, -1, 0}, hit, PhysicsWorld::Infinity, 1 << 3));
    // A finite ray stops short of the lower quad.
    auto all = w.RaycastAll({5, 100, 5}, {0, -1, 0}, 97);
    // The quads lie 95 and 100 below the origin; a length of 97 falls between them.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].collider, high);

    all = w.RaycastAll({5, 100, 5}, {0, -1, 0});
    ASSERT_EQ(all.size(), 2u);
    // The lower quad was added last but comes second here: hits are ordered by distance, and the
    // upper quad is nearer.
    EXPECT_EQ(all[0].collider, high);
    EXPECT_EQ(all[1].collider, low);
    EXPECT_NEAR(all[1].distance, 100, 1e-3);

    w.SetColliderLayer(high, 15);
    EXPECT_EQ(w.RaycastAll({5, 100, 5}, {0, -1, 0}, PhysicsWorld::Infinity, 1 << 15).size(), 2u);
    w.SetColliderEnabled(high, false);
    EXPECT_EQ(w.RaycastAll({5, 100, 5}, {0, -1, 0}).size(), 1u);
    w.SetColliderEnabled(high, true);
    w.SetColliderTrigger(high, true);
    // Enabled again but now a trigger, the upper quad is left out by default; a query has to ask
    // for triggers with Collide.
    EXPECT_EQ(w.RaycastAll({5, 100, 5}, {0, -1, 0}).size(), 1u);
    // The mask -1 has all 32 bits set, so no layer is filtered out.
    EXPECT_EQ(w.RaycastAll({5, 100, 5}, {0, -1, 0}, PhysicsWorld::Infinity, -1, QueryTriggers::Collide).size(), 2u);
    w.RemoveCollider(low);
    EXPECT_FALSE(w.HasCollider(low));
    EXPECT_EQ(w.ColliderCount(), 1u);
}

TEST(PhysicsWorld, MovedColliderIsFoundAtItsNewPlace) {
    PhysicsWorld w;
    ColliderId id = w.AddCollider(Bump(), {0, 0, 0});
    w.SetColliderPose(id, {-2000, 0, 0}, glm::quat(1, 0, 0, 0));
    RaycastHit hit;
    EXPECT_FALSE(w.Raycast({10, 100, 10}, {0, -1, 0}, hit));
    // x = -1990 is 10 m into the moved field, over its peak.
    ASSERT_TRUE(w.Raycast({-1990, 100, 10}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 6, 1e-3);
}

TEST(PhysicsWorld, SphereCastsReportFirstAndAllHits) {
    PhysicsWorld w;
    ColliderId ground = w.AddCollider(Quad(0), {0, 0, 0}, glm::quat(1, 0, 0, 0), 15);
    // ShapeDesc::Box takes half extents, unlike BoxCollider's full size: this box spans y = 2 to
    // 4.
    ColliderId box = w.AddCollider(ShapeDesc::Box({1, 1, 1}), {5, 3, 5}, glm::quat(1, 0, 0, 0), 18);
    RaycastHit hit;
    ASSERT_TRUE(w.SphereCast({5, 50, 5}, 0.5f, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, box);
    // The distance is how far the sphere's centre travels, so the radius comes off: 50 - 4 - 0.5 =
    // 45.5. The hit point lies on the box's surface.
    EXPECT_NEAR(hit.distance, 50 - 4 - 0.5f, 1e-2);
    EXPECT_NEAR(hit.point.y, 4, 1e-2);
    auto all = w.SphereCastAll({5, 50, 5}, 0.5f, {0, -1, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].collider, ground);
    // The cast reports the ground as though the box were not in between: 50 - 0.5.
    EXPECT_NEAR(all[1].distance, 49.5f, 1e-2);
    ASSERT_TRUE(w.SphereCast({5, 50, 5}, 0.5f, {0, -1, 0}, hit, PhysicsWorld::Infinity, 1 << 15));
    EXPECT_EQ(hit.collider, ground);
}

TEST(PhysicsWorld, BadArgumentsAreRefused) {
    PhysicsWorld w;
    RaycastHit hit;
    EXPECT_THROW(w.Raycast({0, 0, 0}, {0, 0, 0}, hit), PhysicsError);
    EXPECT_THROW(w.Raycast({0, 0, 0}, {0, -1, 0}, hit, -1), PhysicsError);
    EXPECT_THROW(w.SphereCast({0, 0, 0}, 0, {0, -1, 0}, hit), PhysicsError);
    // Layers are bits of a 32-bit mask, so 31 is the highest.
    EXPECT_THROW(w.AddCollider(ShapeDesc::Box({1, 1, 1}), {0, 0, 0}, glm::quat(1, 0, 0, 0), 32), PhysicsError);
    // A 2 x 2 field needs four samples and gets three; the mesh below it has an index 1 with only
    // vertex 0 present.
    EXPECT_THROW(w.AddCollider(ShapeDesc::HeightField(2, 2, {0, 0, 0}, {1, 1, 1}), {0, 0, 0}), PhysicsError);
    EXPECT_THROW(w.AddCollider(ShapeDesc::TriangleMesh({{0, 0, 0}}, {0, 0, 1}), {0, 0, 0}), PhysicsError);
    EXPECT_THROW(w.SetColliderLayer(12345, 1), PhysicsError);
    EXPECT_THROW(w.AddRigidBody(ShapeDesc::Sphere(1), 0, {0, 0, 0}), PhysicsError);
    EXPECT_THROW(w.Simulate(0), PhysicsError);
}

TEST(PhysicsWorld, RigidBodiesFallKeepVelocitiesAndHoldStillWhenKinematic) {
    PhysicsWorld w;
    // Shifted so that the 10 x 10 quad is centred under the falling ball.
    w.AddCollider(Quad(0), {-5, 0, -5});
    BodyId b = w.AddRigidBody(ShapeDesc::Sphere(0.5f), 1, {0, 10, 0});
    for (int i = 0; i < 10; ++i) w.Simulate(0.02f);
    EXPECT_LT(w.GetBodyPosition(b).y, 10);
    // After 0.2 s of gravity the speed is near -1.96.
    EXPECT_LT(w.GetVelocity(b).y, -1);

    w.SetVelocity(b, {3, 0, 0});
    w.SetAngularVelocity(b, {0, 1, 0});
    EXPECT_NEAR(w.GetVelocity(b).x, 3, 1e-5);
    EXPECT_NEAR(w.GetAngularVelocity(b).y, 1, 1e-5);

    w.SetKinematic(b, true);
    EXPECT_TRUE(w.IsKinematic(b));
    glm::vec3 held = w.GetBodyPosition(b);
    for (int i = 0; i < 10; ++i) w.Simulate(0.02f);
    // While kinematic, neither gravity nor the velocity set earlier may move the body.
    EXPECT_NEAR(glm::distance(w.GetBodyPosition(b), held), 0, 1e-4);
    w.SetBodyPosition(b, held - glm::vec3(2000, 0, 0));
    EXPECT_NEAR(w.GetBodyPosition(b).x, held.x - 2000, 1e-3);
    w.SetKinematic(b, false);
    EXPECT_FALSE(w.IsKinematic(b));
    w.SetVelocity(b, {3, 0, 0});
    w.Simulate(0.02f);
    // Released and given a speed of 3 again, the body covers about 0.06 in one step, enough to
    // show that it is simulated once more.
    EXPECT_GT(w.GetBodyPosition(b).x, held.x - 2000);

    w.SetSleepThreshold(b, FLT_MAX);
    // The extreme value must come back exactly, not clamped or rounded.
    EXPECT_EQ(w.GetSleepThreshold(b), FLT_MAX);
    w.SetSleepThreshold(b, 0.14f);
    EXPECT_FLOAT_EQ(w.GetSleepThreshold(b), 0.14f);

    RaycastHit hit;
    // Casts from above the body's current position, 2000 away from the quad, so only the body can
    // be hit and the query must use its moved pose.
    ASSERT_TRUE(w.Raycast(w.GetBodyPosition(b) + glm::vec3(0, 5, 0), {0, -1, 0}, hit));
    EXPECT_EQ(hit.body, b);
    EXPECT_EQ(w.Bodies(), std::vector<BodyId>{b});
    w.RemoveRigidBody(b);
    EXPECT_FALSE(w.HasRigidBody(b));
}

TEST(PhysicsWorld, SteppingModeDecidesWhoAdvancesTheWorld) {
    Physics::ResetWorld();
    struct Case {
        SimulationMode mode;
        // Both counts run from the start of the case: in FixedUpdate the frame adds nothing to the
        // one step already taken.
        int afterFixed, afterFrame;
    } cases[] = {{SimulationMode::FixedUpdate, 1, 1}, {SimulationMode::Update, 0, 1}, {SimulationMode::Script, 0, 0}};
    for (auto& c : cases) {
        // A new world starts its step count at zero, so cases do not add up.
        Physics::ResetWorld();
        Physics::SetSimulationMode(c.mode);
        Physics::OnFixedStep(0.02f);
        EXPECT_EQ(Physics::World().StepCount(), std::uint64_t(c.afterFixed));
        Physics::OnFrame(0.016f);
        EXPECT_EQ(Physics::World().StepCount(), std::uint64_t(c.afterFrame));
    }
    // The last case left Script mode with no steps taken; an explicit call advances the world
    // there.
    Physics::Simulate(0.02f);
    EXPECT_EQ(Physics::World().StepCount(), 1u);
    Physics::ResetWorld();
}

TEST(PhysicsWorld, SyncHookRunsBeforeQueries) {
    PhysicsWorld w;
    ColliderId id = w.AddCollider(Quad(0), {0, 0, 0});
    glm::vec3 pending{100, 0, 0};
    // The quad is added over x = 0 to 10 and only this hook moves it to 100 to 110, so the ray at
    // x = 105 hits only if the hook ran before the cast.
    w.syncHook = [&] { w.SetColliderPose(id, pending, glm::quat(1, 0, 0, 0)); };
    RaycastHit hit;
    EXPECT_TRUE(w.Raycast({105, 10, 5}, {0, -1, 0}, hit));
}

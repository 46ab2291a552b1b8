/*
 * Casts rays straight down at a ground slab, two blocks and a trigger, taking a separate Raycast
 * for each mask as the reference for what RaycastPair must return, so no distances are worked out
 * by hand.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"

using namespace engine;

// One pass for two masks gives what two first-hit casts give, whichever mask is met first.
TEST(RaycastPairTest, MatchesTwoSeparateCasts) {
    PhysicsWorld w;
    w.AddCollider(ShapeDesc::Box({5, 0.5f, 5}), {0, -0.5f, 0}, glm::quat(1, 0, 0, 0), 0);    // ground, layer 0
    w.AddCollider(ShapeDesc::Box({1, 0.5f, 1}), {0, 0.5f, 0}, glm::quat(1, 0, 0, 0), 3);     // a block, layer 3
    // Its top is level with the ground's at y = 0, so at x = 3 both masks have their nearest hit
    // at the same distance of 5.
    w.AddCollider(ShapeDesc::Box({1, 0.5f, 1}), {3, -0.5f, 0}, glm::quat(1, 0, 0, 0), 3);    // buried in the ground
    auto trigger = w.AddCollider(ShapeDesc::Box({1, 1, 1}), {-3, 1, 0}, glm::quat(1, 0, 0, 0), 3);
    // Skipped by default, so at x = -3 the layer 3 mask must find nothing while the ground is
    // still hit.
    w.SetColliderTrigger(trigger, true);
    struct Case { float x; int a, b; };
    // At x = 0 the block is met at distance 4 and the ground at 5, tried with the masks in both
    // orders. x = 8 is past everything, and the last two cases give the same mask twice and a mask
    // of 0, which matches no layer.
    for (Case c : {Case{0, 1, 1 << 3}, Case{0, 1 << 3, 1}, Case{3, 1, 1 << 3}, Case{-3, 1, 1 << 3}, Case{8, 1, 1 << 3},
                   Case{0, 1, 1}, Case{0, 0, 1 << 3}}) {
        glm::vec3 from(c.x, 5, 0);
        RaycastHit ea, eb, ga, gb;
        bool wantA = w.Raycast(from, {0, -1, 0}, ea, 20, c.a);
        bool wantB = w.Raycast(from, {0, -1, 0}, eb, 20, c.b);
        bool gotA = false, gotB = false;
        w.RaycastPair(from, {0, -1, 0}, 20, c.a, c.b, gotA, ga, gotB, gb);
        // A fatal check, since the hits compared below mean something only if both ways agree that
        // there was one.
        ASSERT_EQ(gotA, wantA) << c.x << " " << c.a << " " << c.b;
        ASSERT_EQ(gotB, wantB) << c.x << " " << c.a << " " << c.b;
        if (wantA) {
            EXPECT_EQ(ga.collider, ea.collider);
            EXPECT_NEAR(ga.distance, ea.distance, 1e-5);
            EXPECT_NEAR(ga.normal.y, ea.normal.y, 1e-5);
        }
        if (wantB) {
            EXPECT_EQ(gb.collider, eb.collider);
            EXPECT_NEAR(gb.distance, eb.distance, 1e-5);
        }
    }
}

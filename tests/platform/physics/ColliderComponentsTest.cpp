/*
 * Checks that collider and rigid-body components keep the physics world in step with their game
 * objects. Changes to a transform, layer, enabled state or mesh are followed at once by a raycast,
 * with no simulation step between, so the query itself has to see them. In the other direction, a
 * body moves its object only when the current simulation mode lets the engine step physics.
 */
#include "platform/physics/Colliders.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Transform.h"
#include "platform/render/Mesh.h"

using namespace engine;

namespace {

class ColliderComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

// A square at y = 0 with sides of 2 * half, its two triangles wound to face up by the right-hand
// rule.
std::shared_ptr<Mesh> Floor(float half) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    m->triangles = {0, 2, 1, 0, 3, 2};
    return m;
}

}  // namespace

TEST_F(ColliderComponentsTest, CollidersFollowTheirObjectsPoseLayerAndState) {
    auto* go = GameObject::Create("Box");
    go->SetLayer(9);
    auto* box = go->AddConfiguredComponent<BoxCollider>([](BoxCollider& b) { b.size = {2, 2, 2}; });
    RaycastHit hit;
    // The mask admits layer 9 alone, so the hit also proves that the object's layer reached the
    // collider. A box 2 high centred on 0 has its top at y = 1.
    ASSERT_TRUE(Physics::Raycast({0, 50, 0}, {0, -1, 0}, hit, PhysicsWorld::Infinity, 1 << 9));
    EXPECT_NEAR(hit.point.y, 1, 1e-4);
    EXPECT_EQ(Collider::FromHit(hit), box);

    go->transform()->SetPosition({100, 10, 0});
    // The old place must be empty, not just the new one filled.
    EXPECT_FALSE(Physics::Raycast({0, 50, 0}, {0, -1, 0}, hit));
    ASSERT_TRUE(Physics::Raycast({100, 50, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 11, 1e-4);

    go->SetLayer(12);
    EXPECT_FALSE(Physics::Raycast({100, 50, 0}, {0, -1, 0}, hit, PhysicsWorld::Infinity, 1 << 9));
    EXPECT_TRUE(Physics::Raycast({100, 50, 0}, {0, -1, 0}, hit, PhysicsWorld::Infinity, 1 << 12));

    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({100, 50, 0}, {0, -1, 0}, hit));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({100, 50, 0}, {0, -1, 0}, hit));
    Object::DestroyImmediate(go);
    EXPECT_FALSE(Physics::Raycast({100, 50, 0}, {0, -1, 0}, hit));
    // Destroying removes the collider from the world, whereas disabling only hid it from queries.
    EXPECT_EQ(Physics::World().ColliderCount(), 0u);
}

TEST_F(ColliderComponentsTest, MeshColliderWaitsForItsMesh) {
    auto* go = GameObject::Create("Floor");
    auto* mc = go->AddComponent<MeshCollider>();
    RaycastHit hit;
    // With no mesh yet, the component is simply absent from queries; it must not fail them.
    EXPECT_FALSE(Physics::Raycast({1, 5, 1}, {0, -1, 0}, hit));
    mc->SetSharedMesh(Floor(10));
    ASSERT_TRUE(Physics::Raycast({1, 5, 1}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 5, 1e-4);
}

TEST_F(ColliderComponentsTest, RigidBodiesMoveTheirObjectsOnlyWhenPhysicsSteps) {
    GameObject::Create("Floor")->AddComponent<MeshCollider>()->SetSharedMesh(Floor(50));
    auto* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 10, 0});
    auto* rb = ball->AddComponent<Rigidbody>();
    Physics::SetSimulationMode(SimulationMode::Script);
    // In Script mode only an explicit Simulate advances physics, so half a second of engine time
    // leaves the ball hanging.
    Engine::RunFor(0.5);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, 10);
    Physics::SetSimulationMode(SimulationMode::FixedUpdate);
    Engine::RunFor(0.5);
    // Half a second of free fall drops it by about 0.5 * 9.81 * 0.25 = 1.2, to 8.8.
    EXPECT_LT(ball->transform()->position().y, 9);
    EXPECT_NEAR(ball->transform()->position().y, rb->position().y, 1e-4);
    Engine::RunFor(3.0);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);  // resting on the floor
    rb->SetPosition({5, 3, 0});
    Physics::SetSimulationMode(SimulationMode::Update);
    // Kinematic, so the step taken in the next frame carries the new position to the object
    // without gravity pulling the ball away.
    rb->SetIsKinematic(true);
    Engine::Tick();
    EXPECT_NEAR(ball->transform()->position().x, 5, 1e-4);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(Rigidbody::FromHit(hit), rb);
    EXPECT_EQ(Rigidbody::All(), std::vector<Rigidbody*>{rb});
}

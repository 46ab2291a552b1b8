/*
 * Runs the camera rig through engine frames and checks the pose, lens and live state that come
 * out. The fixture builds one main camera with a brain, and the tests add virtual cameras and
 * their bodies, aims or extensions. A change to a priority, target or setting shows in the real
 * camera after the next tick, so the tests tick before they read it. Engine and impulse state is
 * global and is reset around each test.
 */
#include "platform/camera/CameraRig.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/camera/Projection.h"
#include "platform/device/CameraImpulses.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Camera.h"

using namespace engine;

namespace {

class CameraRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Impulses are static state of their own and are cleared next to the engine, so a shake
        // raised by an earlier test cannot move this camera.
        Engine::Reset();
        CameraImpulses::Clear();
        auto* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        camera = go->AddComponent<Camera>();
        // With a square view the horizontal and vertical fields of view are equal, which the
        // viewport numbers in the composer test rely on.
        camera->aspect = 1.0f;
        brain = go->AddComponent<CameraBrain>();
        // A cut finishes a switch within one frame. The blend test replaces this setting.
        brain->defaultBlend = {CameraBlendStyle::Cut, 0.0f};
    }
    void TearDown() override {
        CameraImpulses::Clear();
        Engine::Reset();
    }
    // Adds a virtual camera on its own object. The object is placed first and the priority and
    // lens are set in the configuring callback, so a single tick is enough to see the result.
    VirtualCamera* Vcam(const char* name, int priority, glm::vec3 at = {}, float fov = 60.0f) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        return go->AddConfiguredComponent<VirtualCamera>([&](VirtualCamera& v) {
            v.priority = priority;
            v.lens.fieldOfView = fov;
        });
    }
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

}  // namespace

TEST_F(CameraRigTest, TheHighestEnabledPriorityIsLiveAndTiesGoToTheLatest) {
    auto* a = Vcam("A", 10, {1, 0, 0}, 40);
    auto* b = Vcam("B", 20, {2, 0, 0}, 50);
    Engine::Tick();
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_EQ(camera->transform()->position(), glm::vec3(2, 0, 0));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50.0f);
    b->SetEnabled(false);
    Engine::Tick();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
    auto* c = Vcam("C", 10, {3, 0, 0});
    Engine::Tick();
    EXPECT_EQ(brain->ActiveVirtualCamera(), c);  // same priority, activated later
    // Switching the object off and on makes A the most recently activated of the two cameras at
    // priority 10, so the tie now goes to it.
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    Engine::Tick();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_TRUE(a->IsLive());
    EXPECT_FALSE(c->IsLive());
    // A priority is read again on the next tick: 11 beats 10 with no new activation.
    c->priority = 11;
    Engine::Tick();
    EXPECT_EQ(brain->ActiveVirtualCamera(), c);
    Object::DestroyImmediate(c->gameObject());
    Engine::Tick();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
}

TEST_F(CameraRigTest, ALinearBlendMovesPoseAndFieldOfViewOverItsTime) {
    auto* a = Vcam("A", 10, {0, 0, 0}, 40);
    Engine::Tick();
    // Set only after A has gone live, so the step from A to B is the one that blends.
    brain->defaultBlend = {CameraBlendStyle::Linear, 1.0f};
    int activations = 0;
    brain->CameraActivated += [&](VirtualCamera* in, VirtualCamera* out) {
        ++activations;
        EXPECT_EQ(out, a);
        EXPECT_EQ(in->gameObject()->name(), "B");
    };
    Vcam("B", 20, {10, 0, 0}, 80);
    // Half of the one-second blend gives x = 0 + 10 * 0.5 = 5 and a field of view of 40 + 40 * 0.5
    // = 60. Both cameras count as live meanwhile.
    Engine::RunFrames(30, 1.0 / 60.0);  // half a second
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_TRUE(a->IsLive());
    EXPECT_NEAR(camera->transform()->position().x, 5.0f, 1e-3);
    EXPECT_NEAR(camera->fieldOfView, 60.0f, 1e-3);
    // One frame more than the remaining half second needs, so rounding in the summed steps cannot
    // leave the blend just short of its end.
    Engine::RunFrames(31, 1.0 / 60.0);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 10.0f);
    EXPECT_FALSE(a->IsLive());
    EXPECT_EQ(activations, 1);
}

TEST_F(CameraRigTest, BodiesPlaceTheCameraFromTheFollowTarget) {
    auto* target = GameObject::Create("Target")->transform();
    target->SetPosition({5, 0, 5});
    target->SetRotation(Euler({0, 90, 0}));  // facing +x
    auto* v = Vcam("V", 10);
    auto* body = v->gameObject()->AddComponent<Transposer>();
    body->followOffset = {0, 3, -4};
    v->SetFollow(target);
    Engine::Tick();
    // The offset is added along the world axes and ignores the target's turn: (5, 0, 5) + (0, 3,
    // -4) = (5, 3, 1).
    EXPECT_EQ(camera->transform()->position(), glm::vec3(5, 3, 1));

    // The old body goes first, so that the next one alone decides the position.
    Object::DestroyImmediate(body);
    auto* third = v->gameObject()->AddConfiguredComponent<ThirdPersonFollow>([](ThirdPersonFollow& t) {
        t.shoulderOffset = {1, 0, 0};
        t.verticalArmLength = 2;
        t.cameraSide = 0.5f;  // centred
        t.cameraDistance = 6;
    });
    Engine::Tick();
    // Here the target's rotation does count. The distance of 6 runs back along x, 5 - 6 = -1, the
    // arm lifts y to 2, and side 0.5 cancels the shoulder offset, leaving z at 5.
    glm::vec3 p = camera->transform()->position();
    EXPECT_NEAR(p.x, -1, 1e-4);  // six metres behind a target facing +x
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    third->cameraSide = 1.0f;  // right shoulder: +1 along the target's right, which is -z
    Engine::Tick();
    EXPECT_NEAR(camera->transform()->position().z, 4, 1e-4);
    // The follow target destroyed: the camera stays where it was.
    Object::DestroyImmediate(target->gameObject());
    Engine::Tick();
    EXPECT_NEAR(camera->transform()->position().z, 4, 1e-4);
}

TEST_F(CameraRigTest, TheComposerTurnsOnlyWhenTheTargetLeavesTheDeadZone) {
    auto* target = GameObject::Create("Target")->transform();
    target->SetPosition({0, 0, 10});
    // At 90 degrees and square aspect the view is 20 wide at depth 10, so a target at x = 4
    // appears at 0.5 + 4 / 20 = 0.7. A dead zone of 0.5 covers viewport x from 0.25 to 0.75.
    auto* v = Vcam("V", 10, {0, 0, 0}, 90);
    auto* aim = v->gameObject()->AddConfiguredComponent<Composer>([](Composer& c) { c.deadZoneWidth = 0.5f; });
    v->SetLookAt(target);
    Engine::Tick();
    EXPECT_NEAR(WorldToViewportPoint(*camera, target->position()).x, 0.5f, 1e-4);
    // Inside the zone (viewport x 0.5 + 0.2): the camera keeps its aim.
    target->SetPosition({4, 0, 10});
    Engine::Tick();
    EXPECT_NEAR(WorldToViewportPoint(*camera, target->position()).x, 0.7f, 1e-3);
    // Beyond it: the camera turns until the target sits on the zone's edge (0.75).
    target->SetPosition({10, 0, 10});
    Engine::Tick();
    EXPECT_NEAR(WorldToViewportPoint(*camera, target->position()).x, 0.75f, 1e-3);
    // With no dead zone left, the same target is brought back to the centre.
    aim->deadZoneWidth = 0.0f;
    Engine::Tick();
    EXPECT_NEAR(WorldToViewportPoint(*camera, target->position()).x, 0.5f, 1e-3);
}

TEST_F(CameraRigTest, TheColliderExtensionKeepsTheTargetInSightWhileSwitchedOn) {
    auto* target = GameObject::Create("Target")->transform();
    auto* v = Vcam("V", 10);
    v->gameObject()->AddComponent<Transposer>()->followOffset = {0, 0, -10};
    auto* ext = v->gameObject()->AddConfiguredComponent<CameraCollider>([](CameraCollider& c) { c.cameraRadius = 0.5f; });
    v->SetFollow(target);
    auto* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 0, -5});
    // The wall fills z from -5.5 to -4.5, between the target at the origin and the wanted camera
    // position at -10.
    wall->AddConfiguredComponent<BoxCollider>([](BoxCollider& b) { b.size = {10, 10, 1}; });
    Engine::Tick();
    EXPECT_NEAR(camera->transform()->position().z, -4.0f, 1e-3);  // wall face at -4.5, less the radius
    EXPECT_TRUE(ext->CameraWasDisplaced());
    // Only the extension is switched off. The virtual camera stays live and returns to the full
    // follow offset.
    ext->SetEnabled(false);
    Engine::Tick();
    EXPECT_NEAR(camera->transform()->position().z, -10.0f, 1e-3);
}

TEST_F(CameraRigTest, ARaisedImpulseShakesTheLiveCameraAndSettles) {
    auto* v = Vcam("V", 10, {0, 5, 0});
    auto* listener = v->gameObject()->AddComponent<CameraImpulseListener>();
    Engine::Tick();
    CameraImpulses::ImpulseDefinition def;
    def.shape = CameraImpulses::ImpulseShape::Bump;
    def.impulseDuration = 0.2f;
    CameraImpulses::Generate(def, {0, 0, 0}, {0.1f, 0.1f, 0});
    float largest = 0.0f;
    // Twelve frames of 1/60 s cover the 0.2 s of the bump. The largest distance is kept because
    // the test does not depend on which frame holds the peak.
    for (int i = 0; i < 12; ++i) {
        Engine::Tick(1.0 / 60.0);
        largest = std::max(largest, glm::distance(camera->transform()->position(), glm::vec3(0, 5, 0)));
    }
    EXPECT_GT(largest, 0.1f);  // the bump peaks at the velocity's length, 0.14
    EXPECT_LE(largest, std::sqrt(0.02f) + 1e-4f);
    Engine::RunFrames(10);
    EXPECT_NEAR(glm::distance(camera->transform()->position(), glm::vec3(0, 5, 0)), 0.0f, 1e-5);
    EXPECT_EQ(listener->LastOffset(), glm::vec3(0));
    // Another channel is not heard.
    def.channelMask = 2;
    // The listener keeps its default channels, so even this much stronger velocity must leave the
    // position exactly unchanged.
    CameraImpulses::Generate(def, {0, 0, 0}, {1, 1, 0});
    Engine::RunFrames(6);
    EXPECT_EQ(camera->transform()->position(), glm::vec3(0, 5, 0));
}

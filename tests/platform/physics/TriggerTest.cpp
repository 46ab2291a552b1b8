/*
 * Checks when objects hear trigger enter, stay and exit messages. Script mode keeps the engine
 * from stepping physics by itself, so contacts are worked out only when a test calls Step, and
 * messages can be counted step by step. The scenes place listeners on both sides of a contact and
 * then move, resize or destroy one side, expecting one enter per contact and one exit when it
 * ends, but no exit for a partner that was destroyed.
 */
#include "platform/physics/CharacterController.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Transform.h"

using namespace engine;

namespace {

class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Physics::SetSimulationMode(SimulationMode::Script);
    }
    void TearDown() override { Engine::Reset(); }
};

struct Counts {
    int enter = 0, stay = 0, exit = 0;
    // Overwritten by enter and exit alike, so it names the partner of the latest of either.
    std::string lastOther;
};

class Listener : public MonoBehaviour, public PhysicsMessages {
public:
    Counts counts;
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        ++counts.enter;
        counts.lastOther = other.gameObject()->name();
        // Runs after the counting, so the enter is on record even if the callback destroys this
        // listener's own object.
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider&) override { ++counts.stay; }
    void OnTriggerExit(Collider& other) override {
        ++counts.exit;
        counts.lastOther = other.gameObject()->name();
    }
};

BoxCollider* TriggerBox(const char* name, glm::vec3 at, glm::vec3 size) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* b = go->AddConfiguredComponent<BoxCollider>([&](BoxCollider& c) { c.size = size; });
    b->SetIsTrigger(true);
    return b;
}

CharacterController* Walker(glm::vec3 at) {
    auto* go = GameObject::Create("Walker");
    go->transform()->SetPosition(at);
    return go->AddConfiguredComponent<CharacterController>([](CharacterController& c) { c.center = {0, 1, 0}; });
}

void Step() { Physics::Simulate(0.02f); }

}  // namespace

TEST_F(TriggerTest, AControllerEntersStaysAndLeavesATriggerOnce) {
    auto* pickup = TriggerBox("Pickup", {0, 1, 5}, {1, 2, 1});
    auto* there = pickup->gameObject()->AddComponent<Listener>();
    auto* cc = Walker({0, 0, 0});
    auto* mine = cc->gameObject()->AddComponent<Listener>();
    Step();
    EXPECT_EQ(there->counts.enter, 0);
    // The pickup starts at z = 4.5 and does not block the walker, since it is a trigger; the
    // capsule ends up reaching to z = 5.
    cc->Move({0, 0, 4.5f});
    Step();
    Step();
    Step();
    EXPECT_EQ(there->counts.enter, 1);
    EXPECT_EQ(mine->counts.enter, 1);
    EXPECT_EQ(mine->counts.lastOther, "Pickup");
    EXPECT_EQ(there->counts.lastOther, "Walker");
    // Of the three steps the first sends the enter and the other two a stay each: a step that
    // reports an enter reports no stay for the same contact.
    EXPECT_EQ(there->counts.stay, 2);
    cc->Move({0, 0, 5});
    // Two steps, to show that the exit is not repeated while the two remain apart.
    Step();
    Step();
    EXPECT_EQ(there->counts.exit, 1);
    EXPECT_EQ(mine->counts.exit, 1);
    EXPECT_EQ(there->counts.enter, 1);
}

TEST_F(TriggerTest, ASensorThatGrowsAndShrinksReportsEnterAndExitOnce) {
    // The sensor rides on a moving object (a controller) and is resized in place.
    auto* cc = Walker({0, 0, 0});
    auto* sensor = cc->gameObject()->AddConfiguredComponent<BoxCollider>([](BoxCollider& b) {
        b.size = {1, 2, 1};
        b.center = {0, 1, 0};
    });
    sensor->SetIsTrigger(true);
    auto* log = cc->gameObject()->AddComponent<Listener>();
    auto* solid = GameObject::Create("Post");
    solid->transform()->SetPosition({0, 1, 2});
    auto* post = solid->AddConfiguredComponent<BoxCollider>([](BoxCollider& b) { b.size = {0.2f, 2, 0.2f}; });
    auto* postLog = solid->AddComponent<Listener>();
    // Kept to prove later that a new size alters the existing collider; a replacement with a new
    // id could look like a fresh contact.
    ColliderId sensorId = sensor->colliderId();
    Step();
    // The sensor already overlaps the capsule of its own object, which must not count as a
    // contact; the post begins only at z = 1.9.
    EXPECT_EQ(log->counts.enter, 0);
    sensor->size = {2, 2, 4};  // now reaches z = 2
    Step();
    Step();
    EXPECT_EQ(sensor->colliderId(), sensorId);  // resized in place
    EXPECT_EQ(log->counts.enter, 1);
    EXPECT_EQ(postLog->counts.enter, 1);
    // The far face moves from z = 2 to 2.05, still within the post.
    sensor->size = {2, 2, 4.1f};  // still touching: no new enter
    Step();
    EXPECT_EQ(log->counts.enter, 1);
    sensor->size = {1, 2, 1};
    Step();
    EXPECT_EQ(log->counts.exit, 1);
    EXPECT_EQ(postLog->counts.exit, 1);
    (void)post;
}

TEST_F(TriggerTest, TwoSolidCollidersMakeNoTriggerContact) {
    auto* cc = Walker({0, 0, 0});
    auto* log = cc->gameObject()->AddComponent<Listener>();
    auto* go = GameObject::Create("Crate");
    // The crate begins at z = 0.4 and the capsule reaches to 0.5, so they do overlap; with neither
    // one a trigger, no message may follow.
    go->transform()->SetPosition({0, 1, 0.9f});
    go->AddConfiguredComponent<BoxCollider>([](BoxCollider& b) { b.size = {1, 1, 1}; });
    Step();
    EXPECT_EQ(log->counts.enter, 0);
}

TEST_F(TriggerTest, DestroyingATriggerInsideItsOwnEnterIsSafe) {
    auto* pickup = TriggerBox("Pickup", {0, 1, 0}, {1, 2, 1});
    auto* there = pickup->gameObject()->AddComponent<Listener>();
    // The pickup's object, this listener included, is gone before the call returns, so the
    // callback touches nothing afterwards.
    there->onEnter = [pickup](Collider&) { Object::DestroyImmediate(pickup->gameObject()); };
    auto* cc = Walker({0, 0, 0});
    auto* mine = cc->gameObject()->AddComponent<Listener>();
    Step();  // the pickup's own message destroys it before the walker's: the walker hears nothing
    Step();
    EXPECT_EQ(mine->counts.exit, 0);
    // Only the walker's capsule is left.
    EXPECT_EQ(Physics::World().ColliderCount(), 1u);

    // And from the other side: the walker's handler destroys the pickup it touched.
    auto* second = TriggerBox("Second", {0, 1, 0}, {1, 2, 1});
    // Destroy waits for the next Tick, so both objects still exist while the messages of this step
    // are delivered.
    mine->onEnter = [](Collider& other) { Object::Destroy(other.gameObject()); };
    Step();
    Engine::Tick();  // the deferred destruction
    Step();
    // The total over both halves: the first pickup vanished before the walker was told of it.
    EXPECT_EQ(mine->counts.enter, 1);
    // Losing a partner through destruction ends the contact without an exit.
    EXPECT_EQ(mine->counts.exit, 0);
    (void)second;
}

TEST_F(TriggerTest, KinematicBodiesCarryTheirCollidersIntoTriggers) {
    auto* zone = TriggerBox("Zone", {0, 0, 0}, {2, 2, 2});
    auto* zoneLog = zone->gameObject()->AddComponent<Listener>();
    auto* go = GameObject::Create("Cart");
    go->transform()->SetPosition({10, 0, 0});
    go->AddConfiguredComponent<BoxCollider>([](BoxCollider& b) { b.size = {1, 1, 1}; });
    auto* body = go->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    Step();
    // The cart spans x = 9.5 to 10.5, clear of the zone, which ends at 1.
    EXPECT_EQ(zoneLog->counts.enter, 0);
    // Object and body are given the same place, so the two poses agree when the step runs; the
    // cart then spans x = 0 to 1, inside the zone.
    go->transform()->SetPosition({0.5f, 0, 0});
    body->SetPosition({0.5f, 0, 0});
    Step();
    EXPECT_EQ(zoneLog->counts.enter, 1);
    EXPECT_EQ(zoneLog->counts.lastOther, "Cart");
}

TEST_F(TriggerTest, AnObjectHearsOneEnterPerOtherColliderHoweverManyOfItsOwnTouchIt) {
    auto* cc = Walker({0, 0, 0});
    // A second collider on the walker's object, reaching from z = -1 to 1. Contacts are counted
    // per object and other collider, so the object's own colliders share one enter and one exit.
    auto* sensor = cc->gameObject()->AddConfiguredComponent<BoxCollider>([](BoxCollider& b) {
        b.size = {2, 2, 2};
        b.center = {0, 1, 0};
    });
    sensor->SetIsTrigger(true);
    auto* mine = cc->gameObject()->AddComponent<Listener>();
    auto* pickup = TriggerBox("Pickup", {0, 1, 0.9f}, {0.5f, 0.5f, 0.5f});  // inside both the capsule and the sensor
    auto* there = pickup->gameObject()->AddComponent<Listener>();
    Step();
    Step();
    EXPECT_EQ(mine->counts.enter, 1);
    EXPECT_EQ(there->counts.enter, 1);
    pickup->transform()->SetPosition({0, 1, 1.2f});  // now only in the sensor: still the same contact
    Step();
    // The pickup now begins at z = 0.95, just inside the sensor's face at 1, so the contact lives
    // on through the sensor alone.
    EXPECT_EQ(mine->counts.exit, 0);
    pickup->transform()->SetPosition({0, 1, 5});
    Step();
    // At z = 5 nothing of the walker touches the pickup any more, and each side hears a single
    // exit.
    EXPECT_EQ(mine->counts.exit, 1);
    EXPECT_EQ(there->counts.exit, 1);
}

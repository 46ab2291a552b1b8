// Rigid-body contacts, forces, gravity per body, overlaps, closest points and bounds.

#include "platform/physics/Contacts.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/Engine.h"
#include "platform/Transform.h"

using namespace engine;

namespace {

class ContactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    Physics::SetSimulationMode(SimulationMode::Script);
  }
  void TearDown() override { Engine::Reset(); }
  static void Steps(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) Physics::Simulate(dt);
  }
};

class Hearer : public MonoBehaviour, public CollisionMessages {
 public:
  std::vector<Collision> enters;
  int exits = 0;
  void OnCollisionEnter(const Collision& c) override { enters.push_back(c); }
  void OnCollisionExit(const Collision&) override { ++exits; }
};

Rigidbody* Ball(const char* name, glm::vec3 at, float radius = 0.5f, float mass = 1.0f, int layer = 0) {
  auto* go = GameObject::Create(name);
  go->SetLayer(layer);
  go->transform()->SetPosition(at);
  return go->AddConfiguredComponent<Rigidbody>([&](Rigidbody& r) {
    r.shape = ShapeDesc::Sphere(radius);
    r.mass = mass;
  });
}

BoxCollider* Box(const char* name, glm::vec3 at, glm::vec3 size, int layer = 0,
                 glm::quat rotation = glm::quat(1, 0, 0, 0)) {
  auto* go = GameObject::Create(name);
  go->SetLayer(layer);
  go->transform()->SetPosition(at);
  go->transform()->SetRotation(rotation);
  return go->AddConfiguredComponent<BoxCollider>([&](BoxCollider& b) { b.size = size; });
}

// A ball falling on the floor hears one enter, with points on the floor and the floor's
// layer, however long it rests there; the floor hears the ball. Lifted off, one exit;
// dropped again, a new enter.
TEST_F(ContactsTest, EnterOncePerContactStartWithPointsAndLayer) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, 7);
  auto* floorHearer = GameObject::Find("Floor")->AddComponent<Hearer>();
  auto* ball = Ball("Ball", {0, 1.5f, 0});
  auto* hearer = ball->gameObject()->AddComponent<Hearer>();
  Steps(100);
  ASSERT_EQ(hearer->enters.size(), 1u);
  const Collision& c = hearer->enters.front();
  EXPECT_EQ(c.layer, 7);
  EXPECT_EQ(c.gameObject->name(), "Floor");
  EXPECT_NE(c.collider, nullptr);
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts.front().point.y, 0.0f, 0.05f);
  EXPECT_NEAR(c.contacts.front().normal.y, 1.0f, 1e-3f) << "from the floor towards the ball";
  ASSERT_EQ(floorHearer->enters.size(), 1u);
  EXPECT_EQ(floorHearer->enters.front().rigidbody, ball);
  EXPECT_NEAR(floorHearer->enters.front().contacts.front().normal.y, -1.0f, 1e-3f);

  ball->SetPosition({0, 5, 0});
  ball->SetVelocity({0, 0, 0});
  Steps(2);
  EXPECT_EQ(hearer->exits, 1);
  Steps(100);
  EXPECT_EQ(hearer->enters.size(), 2u);
}

// Triggers and inactive objects take no part in contacts; an inactive body leaves the
// simulation and the queries, and comes back where it was.
TEST_F(ContactsTest, TriggersAndInactiveBodiesMakeNoContact) {
  auto* trigger = Box("Sensor", {0, -0.5f, 0}, {10, 1, 10});
  trigger->SetIsTrigger(true);
  Box("Floor", {0, -3.5f, 0}, {10, 1, 10});
  auto* ball = Ball("Ball", {0, 1, 0});
  auto* hearer = ball->gameObject()->AddComponent<Hearer>();
  Steps(150);
  ASSERT_EQ(hearer->enters.size(), 1u);
  EXPECT_EQ(hearer->enters.front().gameObject->name(), "Floor") << "fell through the trigger";

  ball->gameObject()->SetActive(false);
  glm::vec3 parked = ball->position();
  Steps(50);
  EXPECT_EQ(ball->position(), parked);
  EXPECT_TRUE(OverlapSphere(parked, 0.3f, 1).empty());
  // Nothing collides with a parked body: a second ball falls through to the floor.
  auto* second = Ball("Second", parked + glm::vec3(0, 3, 0));
  Steps(150);
  EXPECT_NEAR(second->position().y, parked.y, 0.05f);
  second->SetPosition(parked + glm::vec3(5, 0, 0));
  ball->gameObject()->SetActive(true);
  EXPECT_EQ(OverlapSphere(parked, 0.3f, 1).size(), 1u);
  EXPECT_EQ(ball->position(), parked);
}

// Each force mode by mass and step, and gravity on or off per body.
TEST_F(ContactsTest, ForceModesAndGravity) {
  struct Case {
    ForceMode mode;
    float expected;  // speed after one step of 0.02 s with 10 units on a body of mass 2
  };
  const std::vector<Case> cases{{ForceMode::Force, 10.0f / 2 * 0.02f},
                                {ForceMode::Acceleration, 10.0f * 0.02f},
                                {ForceMode::Impulse, 10.0f / 2},
                                {ForceMode::VelocityChange, 10.0f}};
  float x = 0;
  for (const auto& c : cases) {
    auto* b = Ball("Body", {x += 10, 0, 0}, 0.5f, 2.0f);
    SetUseGravity(*b, false);
    EXPECT_FALSE(UseGravity(*b));
    AddForce(*b, {10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(b->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    EXPECT_NEAR(b->velocity().y, 0.0f, 1e-6f);
    Steps(1);
    EXPECT_NEAR(b->velocity().x, c.expected, 1e-4f) << "a force lasts one step";
  }
  auto* falling = Ball("Falling", {0, 50, 0});
  Steps(10);
  EXPECT_NEAR(falling->velocity().y, -9.81f * 0.2f, 1e-3f);
  SetUseGravity(*falling, false);
  glm::vec3 v = falling->velocity();
  Steps(10);
  EXPECT_NEAR(falling->velocity().y, v.y, 1e-4f);
  SetUseGravity(*falling, true);
  Steps(10);
  EXPECT_LT(falling->velocity().y, v.y - 1.5f);
  EXPECT_THROW(AddForce(*falling, {NAN, 0, 0}), PhysicsError);
}

// Overlaps by layer mask, with triggers reported or ignored, and a rotated box.
TEST_F(ContactsTest, OverlapSphereAndRotatedBoxFilters) {
  Box("A", {0, 0, 0}, {1, 1, 1}, 3);
  Box("B", {1.2f, 0, 0}, {1, 1, 1}, 4);
  auto* sensor = Box("S", {0, 1.2f, 0}, {1, 1, 1}, 3);
  sensor->SetIsTrigger(true);
  Ball("Ball", {-1.2f, 0, 0}, 0.5f, 1.0f, 3);
  auto names = [](const std::vector<OverlapHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.gameObject->name());
    std::sort(out.begin(), out.end());
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names(OverlapSphere({0, 0, 0}, 1.0f)), (V{"A", "B", "Ball", "S"}));
  EXPECT_EQ(names(OverlapSphere({0, 0, 0}, 1.0f, 1 << 3)), (V{"A", "Ball", "S"}));
  EXPECT_EQ(names(OverlapSphere({0, 0, 0}, 1.0f, 1 << 3, QueryTriggers::Ignore)), (V{"A", "Ball"}));
  EXPECT_EQ(names(OverlapSphere({5, 5, 5}, 1.0f)), V{});
  auto ballHit = OverlapSphere({-1.2f, 0, 0}, 0.1f);
  ASSERT_EQ(ballHit.size(), 1u);
  EXPECT_NE(ballHit.front().rigidbody, nullptr);
  EXPECT_EQ(ballHit.front().layer, 3);
  // A thin bar along x reaches A and B; turned a quarter about z it reaches A and S instead.
  EXPECT_EQ(names(OverlapBox({0.6f, 0, 0}, {1.0f, 0.05f, 0.05f})), (V{"A", "B"}));
  glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  EXPECT_EQ(names(OverlapBox({0, 0.6f, 0}, {1.0f, 0.05f, 0.05f}, quarter)), (V{"A", "S"}));
  EXPECT_THROW(OverlapSphere({0, 0, 0}, 0.0f), PhysicsError);
}

// Closest points on box (turned), sphere and capsule shapes, and their world boxes.
TEST_F(ContactsTest, ClosestPointAndBounds) {
  glm::quat turn = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
  auto* box = Box("Box", {10, 0, 0}, {2, 2, 2}, 0, turn);
  auto* sphereObj = GameObject::Create("Sphere");
  sphereObj->transform()->SetPosition({0, 10, 0});
  auto* sphere = sphereObj->AddConfiguredComponent<SphereCollider>([](SphereCollider& s) { s.radius = 2; });
  struct Case {
    Collider* c;
    glm::vec3 in, out;
  };
  const float d = std::sqrt(2.0f);  // a corner of the turned box lies sqrt(2) from its centre
  const std::vector<Case> cases{
      {box, {10, 5, 0}, {10, d, 0}},
      {box, {10.2f, 0.1f, 0.3f}, {10.2f, 0.1f, 0.3f}},  // inside: the point itself
      {sphere, {0, 10, 7}, {0, 10, 2}},
      {sphere, {0, 11, 0}, {0, 11, 0}},
  };
  for (const auto& c : cases) {
    glm::vec3 got = ClosestPoint(*c.c, c.in);
    EXPECT_NEAR(glm::distance(got, c.out), 0.0f, 1e-3f) << c.c->gameObject()->name();
  }
  Bounds b = ColliderBounds(*box);
  EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
  EXPECT_NEAR(b.extents.x, d, 1e-3f);
  EXPECT_NEAR(b.extents.z, 1.0f, 1e-3f);
  Bounds s = ColliderBounds(*sphere);
  EXPECT_NEAR(s.extents.y, 2.0f, 1e-3f);
  // A capsule body: nearest point on its side.
  auto* cap = GameObject::Create("Capsule");
  cap->transform()->SetPosition({0, 0, 20});
  auto* rb = cap->AddConfiguredComponent<Rigidbody>([](Rigidbody& r) { r.shape = ShapeDesc::Capsule(0.5f, 3.0f); });
  ColliderId id = Physics::World().BodyCollider(rb->bodyId());
  EXPECT_NEAR(glm::distance(ClosestPoint(id, {3, 0.5f, 20}), glm::vec3(0.5f, 0.5f, 20)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(ClosestPoint(id, {0, 9, 20}), glm::vec3(0, 1.5f, 20)), 0.0f, 1e-3f);
  // A sphere body takes a new radius in place.
  auto* ball = Ball("Ball", {0, -20, 0});
  ASSERT_TRUE(SetSphereRadius(*ball, 1.5f));
  EXPECT_NEAR(ColliderBounds(Physics::World().BodyCollider(ball->bodyId())).extents.x, 1.5f, 1e-3f);
  EXPECT_FALSE(SetSphereRadius(*rb, 1.0f));
}

}  // namespace

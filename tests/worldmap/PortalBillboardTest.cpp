// Portal billboards face the camera after the frame's other work; the scatter prototype
// rings tagged objects with copies of a portal model when its scene starts.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Contacts.h"
#include "platform/render/Camera.h"
#include "worldmap/PortalBillboard.h"
#include "worldmap/PortalScatter.h"

namespace {

using engine::GameObject;

// Compares component by component, so a failure shows which axis is off. The tolerance absorbs
// rounding from the rotation maths.
void ExpectNear(glm::vec3 a, glm::vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The engine is reset at both ends, so a camera left by one test cannot be picked up by the next.
class PortalBillboardTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
  // The tag is what sets the main camera apart; a camera made with main = false has to be handed
  // to the billboard explicitly.
  static engine::Camera* CameraAt(const char* name, glm::vec3 at, bool main) {
    auto* go = GameObject::Create(name);
    if (main) go->SetTag("MainCamera");
    go->transform()->SetPosition(at);
    return go->AddComponent<engine::Camera>();
  }
  // The axis is set in the configure callback, before the component goes to work. It need not have
  // unit length.
  static PortalLookAtCamera* Billboard(glm::vec3 at, glm::vec3 axis = {0, 0, 1}) {
    auto* go = GameObject::Create("Portal visual");
    go->transform()->SetPosition(at);
    return go->AddConfiguredComponent<PortalLookAtCamera>([&](PortalLookAtCamera& b) { b.forwardAxis = axis; });
  }
  static void Frame() { engine::Engine::RunFrames(1, 1.0 / 60.0); }
};

// The cases include an axis of length 2 and a diagonal one, so the component has to cope with axes
// that are neither unit length nor along a coordinate axis.
TEST_F(PortalBillboardTest, TheChosenAxisPointsAtTheCameraEveryFrame) {
  auto* cam = CameraAt("Main Camera", {10, 5, -3}, true);
  struct Case {
    glm::vec3 axis;
  } cases[] = {{{0, 0, 1}}, {{1, 0, 0}}, {{0, 0, -2}}, {{0, 1, 1}}};
  for (const auto& c : cases) {
    auto* b = Billboard({1, 2, 3}, c.axis);
    Frame();
    // From (1, 2, 3) to (10, 5, -3) is (9, 3, -6), scaled to unit length. The local axis, turned
    // into world space, must match it.
    glm::vec3 want = glm::normalize(glm::vec3(10, 5, -3) - glm::vec3(1, 2, 3));
    ExpectNear(b->transform()->TransformDirection(glm::normalize(c.axis)), want);
    // The camera moves: the portal follows in the same frame.
    cam->transform()->SetPosition({-4, 2, 9});
    Frame();
    // The camera at (-4, 2, 9) seen from (1, 2, 3) lies along (-5, 0, 6).
    ExpectNear(b->transform()->TransformDirection(glm::normalize(c.axis)), glm::normalize(glm::vec3(-5, 0, 6)));
    // Puts the camera back, so the next axis starts from the same place.
    cam->transform()->SetPosition({10, 5, -3});
    engine::Object::DestroyImmediate(b->gameObject());
  }
}

// The camera is straight behind, which calls for a half turn. Turning about x would also give
// forward -z but leave the portal upside down, so up is checked too.
TEST_F(PortalBillboardTest, DefaultAxisIsThePlainLookRotationAndKeepsItsUpRight) {
  CameraAt("Main Camera", {0, 0, -10}, true);
  auto* b = Billboard({0, 0, 0});
  Frame();
  ExpectNear(b->transform()->forward(), {0, 0, -1});
  ExpectNear(b->transform()->up(), {0, 1, 0});
}

TEST_F(PortalBillboardTest, ACameraAtThePortalLeavesItsRotationAlone) {
  // Only 0.005 away from the portal: not zero, yet too close to give a usable direction, so the
  // rotation must stay.
  CameraAt("Main Camera", {3, 0, 3.005f}, true);
  auto* b = Billboard({3, 0, 3});
  glm::quat before = engine::Euler({0, 37, 0});
  b->transform()->SetRotation(before);
  Frame();
  glm::quat after = b->transform()->rotation();
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(std::abs(glm::dot(after, before)), 1.0f, 1e-6f);
}

TEST_F(PortalBillboardTest, AGivenCameraWinsOverTheMainOneAndNoCameraChangesNothing) {
  auto* b = Billboard({0, 0, 0});
  // Without a camera the frame must pass and leave the initial forward, +z.
  Frame();  // no camera at all
  ExpectNear(b->transform()->forward(), {0, 0, 1});
  CameraAt("Main Camera", {0, 0, 10}, true);
  auto* other = CameraAt("Portal camera", {10, 0, 0}, false);
  // The main camera is on +z and the given one on +x, so the resulting forward tells which was
  // used.
  b->playerCamera = engine::Ref<engine::Camera>(other);
  Frame();
  ExpectNear(b->transform()->forward(), {1, 0, 0});
  // The reference now points at a destroyed camera. The billboard has to notice and fall back to
  // the main one.
  engine::Object::DestroyImmediate(other->gameObject());
  Frame();
  ExpectNear(b->transform()->forward(), {0, 0, 1});
}

class PortalScatterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    // A fixed seed makes the random points the same on each run.
    engine::Random::InitState(1234);
    if (!engine::TemplateRegistry::Contains("ScatterTestPortal"))
      engine::TemplateRegistry::Register("ScatterTestPortal", [](GameObject&, const nlohmann::ordered_json&) {});
    model = std::make_shared<engine::ObjectTemplate>();
    model->name = "Portal";
    model->builder = "ScatterTestPortal";
  }
  void TearDown() override { engine::Engine::Reset(); }
  PortalSpawnerPrototipe* Spawner(int perBuilding) {
    // Model and count are set before the component starts. The copies are made during the first
    // frame, not on creation.
    return GameObject::Create("Spawner")->AddConfiguredComponent<PortalSpawnerPrototipe>([&](PortalSpawnerPrototipe& s) {
      s.portalPrefab = model;
      s.portalsPerBuilding = perBuilding;
    });
  }
  // The object is named "Building" whatever its tag, so the "Tree" one shows that the tag decides,
  // not the name.
  static GameObject* Tagged(glm::vec3 at, const char* tag = "Building") {
    auto* go = GameObject::Create("Building");
    go->SetTag(tag);
    go->transform()->SetPosition(at);
    return go;
  }
  std::shared_ptr<engine::ObjectTemplate> model;
};

TEST_F(PortalScatterTest, BareTaggedObjectsGetTheirCopiesOnTheRingAtTheirHeight) {
  glm::vec3 a{0, 2, 0}, b{100, -3, 40};
  Tagged(a);
  Tagged(b);
  Tagged({-50, 0, -50}, "Tree");
  auto* s = Spawner(3);
  engine::Engine::RunFrames(1, 1.0 / 60.0);
  // Two buildings with three copies each; the object tagged "Tree" gets none.
  ASSERT_EQ(s->Spawned().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    auto* copy = s->Spawned()[i].Get();
    ASSERT_NE(copy, nullptr);
    // Copies are listed building by building in creation order: 0 to 2 around a, 3 to 5 around b.
    glm::vec3 centre = i < 3 ? a : b;
    glm::vec3 at = copy->transform()->position();
    // Distance in the ground plane only; the height is checked separately against the centre's.
    float r = glm::length(glm::vec2(at.x - centre.x, at.z - centre.z));
    EXPECT_GE(r, 5.0f - 1e-3f);
    EXPECT_LE(r, 10.0f + 1e-3f);
    EXPECT_FLOAT_EQ(at.y, centre.y);
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    // A w of 1 or -1 means no rotation at all.
    EXPECT_NEAR(std::abs(copy->transform()->rotation().w), 1.0f, 1e-6f);
    // A whole number of degrees around the centre.
    float deg = std::atan2(at.z - centre.z, at.x - centre.x) * 180.0f / 3.14159265f;
    // The tolerance covers float rounding, which is larger around b, whose coordinates reach 100.
    EXPECT_NEAR(deg, std::round(deg), 2e-3f) << deg;
  }
}

TEST_F(PortalScatterTest, PointsInsideTheObjectsBoxAreDrawnAgainUpToTenTimes) {
  // A collider box that covers most of the ring: points land outside it whenever one of
  // the ten draws does.
  auto* near = Tagged({0, 0, 0});
  // Reaches 7 from the centre along x and z, while the ring runs from 5 to 10, so points on both
  // sides of the box edge are possible.
  near->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& c) { c.size = {14, 4, 14}; });
  // A box that swallows the whole ring: the tenth point is taken all the same.
  auto* big = Tagged({200, 0, 0});
  // Reaches 15 along x and z, past the ring's outer radius of 10, so no draw can fall outside.
  big->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& c) { c.size = {30, 4, 30}; });
  auto* s = Spawner(4);
  engine::Engine::RunFrames(1, 1.0 / 60.0);
  ASSERT_EQ(s->Spawned().size(), 8u);
  engine::Bounds nearBox = engine::ColliderBounds(*near->GetComponent<engine::Collider>());
  engine::Bounds bigBox = engine::ColliderBounds(*big->GetComponent<engine::Collider>());
  for (std::size_t i = 0; i < 8; ++i) {
    glm::vec3 at = s->Spawned()[i]->transform()->position();
    // This depends on the seed in SetUp: ten unlucky draws in a row would leave a point inside
    // this box too.
    if (i < 4)
      EXPECT_FALSE(nearBox.Contains(at)) << at.x << " " << at.z;
    else
      EXPECT_TRUE(bigBox.Contains(at));
  }
}

TEST_F(PortalScatterTest, NoCopiesWhenNoneAreAskedForOrThereIsNoModel) {
  Tagged({0, 0, 0});
  auto* none = Spawner(0);
  auto* noModel = Spawner(2);
  // Clearing the model after creation still takes effect, because nothing is placed before the
  // first frame.
  noModel->portalPrefab = nullptr;
  engine::Engine::RunFrames(2, 1.0 / 60.0);
  EXPECT_TRUE(none->Spawned().empty());
  EXPECT_TRUE(noModel->Spawned().empty());
  EXPECT_EQ(engine::GameObject::Find("Portal"), nullptr);
}

}  // namespace

#include "InputFixture.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/camera/ColliderTaps.h"
#include "platform/camera/Projection.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Controls.h"

using namespace engine;

namespace {

// A camera at (0, 10, -10) looking down 45 degrees toward +z, 90 degrees of vertical view
// on the 1000 x 2000 screen.
Camera* MakeCamera() {
  auto* go = GameObject::Create("Main Camera");
  go->SetTag("MainCamera");
  auto* cam = go->AddComponent<Camera>();
  cam->fieldOfView = 90.0f;
  go->transform()->SetPosition({0, 10, -10});
  go->transform()->SetRotation(Euler({45, 0, 0}));
  return cam;
}

BoxCollider* MakeBox(const char* name, glm::vec3 at, glm::vec3 size) {
  auto* go = GameObject::Create(name);
  go->transform()->SetPosition(at);
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  box->SetEnabled(false);
  box->SetEnabled(true);  // rebuild at the new size
  return box;
}

class Tapped : public MonoBehaviour, public TapMessages {
 public:
  int downs = 0, taps = 0;
  void OnMouseDown() override { ++downs; }
  void OnMouseUpAsButton() override { ++taps; }
};

}  // namespace

TEST_F(InputTest, ProjectionOfKnownPoints) {
  Camera* cam = MakeCamera();
  // The screen centre looks along the camera's forward, which meets the ground at the origin.
  glm::vec3 s = WorldToScreenPoint(*cam, {0, 0, 0});
  EXPECT_NEAR(s.x, 500, 1e-3);
  EXPECT_NEAR(s.y, 1000, 1e-3);
  EXPECT_NEAR(s.z, std::sqrt(200.0f), 1e-3);
  // Viewport (1, 1) at depth 1: tan(45) = 1 up, aspect 0.5 to the right.
  glm::vec3 corner = ViewportToWorldPoint(*cam, {1, 1, 1});
  glm::vec3 local = glm::inverse(cam->transform()->rotation()) * (corner - cam->transform()->position());
  EXPECT_NEAR(local.x, 0.5f, 1e-5);
  EXPECT_NEAR(local.y, 1.0f, 1e-5);
  EXPECT_NEAR(local.z, 1.0f, 1e-5);
  // Round trip of an arbitrary point.
  glm::vec3 p(3, 1, 4);
  glm::vec3 back = ScreenToWorldPoint(*cam, WorldToScreenPoint(*cam, p));
  EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-4);
}

TEST_F(InputTest, AScreenRayHitsABoxAtTheExpectedPoint) {
  Camera* cam = MakeCamera();
  MakeBox("Box", {0, 1, 0}, {2, 2, 2});  // top face at height 2
  Ray ray = ScreenPointToRay(*cam, {500, 1000, 0});
  EXPECT_NEAR(glm::distance(ray.origin, cam->transform()->position()), cam->nearClipPlane, 1e-5);
  RaycastHit hit;
  ASSERT_TRUE(Physics::World().Raycast(ray.origin, ray.direction, hit));
  // Along (0, -1, 1)/sqrt2 from (0, 10, -10), the box's front face z = -1 is met at height 1.
  EXPECT_NEAR(hit.point.x, 0.0f, 1e-4);
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4);
  EXPECT_NEAR(hit.point.z, -1.0f, 1e-4);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4);
}

TEST_F(InputTest, RenderersInsideTheFrustumAreVisible) {
  Camera* cam = MakeCamera();
  cam->farClipPlane = 100.0f;
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}};
  mesh->triangles = {0, 1, 2};
  mesh->RecalculateBounds();
  auto make = [&](glm::vec3 at) {
    auto* go = GameObject::Create("R");
    go->transform()->SetPosition(at);
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    return go->AddComponent<MeshRenderer>();
  };
  struct Case { glm::vec3 at; bool visible; };
  for (Case c : {Case{{0, 0, 0}, true}, Case{{0, 0, -30}, false} /* behind */, Case{{60, 0, 0}, false} /* right */,
                 Case{{0, 0, 200}, false} /* past the far plane */, Case{{4, 0, 0}, true}}) {
    auto* r = make(c.at);
    EXPECT_EQ(IsVisibleFrom(*r, *cam), c.visible) << c.at.x << " " << c.at.z;
  }
  auto* r = make({0, 0, 0});
  r->SetEnabled(false);
  EXPECT_FALSE(IsVisibleFrom(*r, *cam));
}

TEST_F(InputTest, TapsReachTheColliderPressedAndReleasedOn) {
  MakeCamera();
  auto* a = MakeBox("A", {0, 1, 0}, {2, 2, 2})->gameObject()->AddComponent<Tapped>();
  auto* b = MakeBox("B", {6, 1, 6}, {2, 2, 2})->gameObject()->AddComponent<Tapped>();
  glm::vec2 onA(500, 1000);
  glm::vec3 sb = WorldToScreenPoint(*Camera::main(), {6, 1.5f, 6});
  glm::vec2 onB(sb.x, sb.y);
  Input::FeedTouchDown(0, onA);
  Engine::Tick();
  EXPECT_EQ(a->downs, 1);
  Input::FeedTouchUp(0, onA);
  Engine::Tick();
  EXPECT_EQ(a->taps, 1);
  // Pressed on A, released on B: no tap for either.
  Input::FeedTouchDown(0, onA);
  Engine::Tick();
  Input::FeedTouchUp(0, onB);
  Engine::Tick();
  EXPECT_EQ(a->taps, 1);
  EXPECT_EQ(b->taps, 0);
  Input::FeedTouchDown(0, onB);
  Input::FeedTouchUp(0, onB);
  Engine::RunFrames(2);
  EXPECT_EQ(b->taps, 1);
}

TEST_F(InputTest, ATapOverAUiButtonReachesOnlyTheButton) {
  MakeCamera();
  auto* a = MakeBox("A", {0, 1, 0}, {2, 2, 2})->gameObject()->AddComponent<Tapped>();
  // The button covers the screen centre, where the box is seen.
  auto button = Place(std::make_shared<UIElements::Button>("Go"), 400, 950, 200, 100);
  int clicks = 0;
  button->clicked += [&] { ++clicks; };
  Input::FeedTouchDown(0, {500, 1000});
  Engine::Tick();
  Input::FeedTouchUp(0, {500, 1000});
  Engine::Tick();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(a->downs, 0);
  EXPECT_EQ(a->taps, 0);
}

TEST_F(InputTest, ATappedColliderDestroyedBeforeTheReleaseIsNoTap) {
  MakeCamera();
  auto* box = MakeBox("A", {0, 1, 0}, {2, 2, 2});
  auto* a = box->gameObject()->AddComponent<Tapped>();
  Input::FeedTouchDown(0, {500, 1000});
  Engine::Tick();
  EXPECT_EQ(a->downs, 1);
  Object::DestroyImmediate(box->gameObject());
  Input::FeedTouchUp(0, {500, 1000});
  Engine::Tick();  // nothing to reach, nothing freed touched (ASan)
  EXPECT_EQ(Physics::World().ColliderCount(), 0u);
}

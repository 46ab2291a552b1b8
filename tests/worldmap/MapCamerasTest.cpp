// The world-map cameras: priorities as focus is asked for and released, framing distances,
// the orbit camera's swing and its speed-dependent dead zone.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/worldmap/CameraRigWorld.h"
#include "worldmap/FocusEvents.h"

using namespace worldtest;
using namespace OmbrelMap;

namespace {

class MapCamerasTest : public AvatarTest {
 protected:
  void SetUp() override {
    AvatarTest::SetUp();
    followed = engine::GameObject::Create("Followed")->transform();
    rig = MakeCameraRig(camera, followed);
    Frames(2);
  }
  FocusSettings On(engine::GameObject* target) {
    FocusSettings s;
    s.SetTarget(target);
    return s;
  }
  // One finger held off the interface and moved `dx` pixels each frame for `frames` frames.
  void Swipe(float dx, int frames) {
    glm::vec2 at{700, 1500};
    engine::Input::FeedTouchDown(5, at);
    engine::Engine::Tick(1.0 / 60.0);
    for (int i = 0; i < frames; ++i) {
      at.x += dx;
      engine::Input::FeedTouchMove(5, at);
      engine::Engine::Tick(1.0 / 60.0);
    }
    engine::Input::FeedTouchUp(5, at);
    engine::Engine::Tick(1.0 / 60.0);
  }
  engine::VirtualCamera* Live() const { return rig.brain->ActiveVirtualCamera(); }
  engine::Transform* followed = nullptr;
  CameraRig rig;
};

}  // namespace

TEST_F(MapCamerasTest, PrioritiesFollowFocusRequestsAndReleases) {
  EXPECT_EQ(Live(), rig.orbitCam);
  EXPECT_FALSE(rig.focusCam->gameObject()->activeSelf());
  auto* fountain = MakeSizedObject("Fountain", {0, 1, 10}, {2, 2, 2});
  FocusEvents::SetFocus(On(fountain));
  Frames(1);
  EXPECT_EQ(rig.focusCam->priority, 20);
  EXPECT_EQ(rig.orbitCam->priority, 10);
  EXPECT_EQ(Live(), rig.focusCam);
  EXPECT_EQ(rig.focusCam->Follow(), fountain->transform());

  FocusEvents::ClearFocus();
  Frames(1);
  EXPECT_EQ(rig.orbitCam->priority, 20);
  EXPECT_EQ(rig.focusCam->priority, 5);
  EXPECT_EQ(Live(), rig.orbitCam);
  EXPECT_TRUE(rig.focus->IsTransitioningOut());
  Frames(10);  // the leaving transition ends after 0.1 s
  EXPECT_FALSE(rig.focus->IsActive());
  EXPECT_FALSE(rig.focusCam->gameObject()->activeSelf());
  EXPECT_EQ(rig.focusCam->Follow(), nullptr);

  // A second round: the focus camera at 20 again wins over the orbit camera at 10.
  FocusEvents::SetFocus(On(fountain));
  Frames(1);
  EXPECT_EQ(Live(), rig.focusCam);
  EXPECT_EQ(rig.orbitCam->priority, 10);
}

TEST_F(MapCamerasTest, AFocusAskedSoonAfterAReleaseIsNotCancelledByIt) {
  auto* a = MakeSizedObject("A", {0, 1, 10}, {2, 2, 2});
  auto* b = MakeSizedObject("B", {8, 1, 10}, {2, 2, 2});
  rig.focus->_focusTransitionSpeed = 0.5f;  // a slow leave: still under way when B is asked for
  FocusEvents::SetFocus(On(a));
  Frames(30);
  FocusEvents::ClearFocus();
  Frames(30);  // 0.5 s into the release
  FocusEvents::SetFocus(On(b));
  engine::Engine::RunFor(3.0);
  EXPECT_TRUE(rig.focus->IsActive());
  EXPECT_EQ(rig.focus->FocusTarget(), b);
  EXPECT_EQ(Live(), rig.focusCam);
  EXPECT_TRUE(rig.focusCam->gameObject()->activeSelf());
}

TEST_F(MapCamerasTest, FramingDistanceGrowsWithTheTargetsSize) {
  auto* block = MakeSizedObject("Block", {0, 0, 20}, {3, 4, 12});
  FocusEvents::SetFocus(On(block));
  engine::Engine::RunFor(3.0);
  EXPECT_NEAR(rig.focus->TargetFocusDistance(), 23.0f, 1e-4);
  EXPECT_NEAR(rig.focus->CurrentFocusDistance(), 23.0f, 1e-3);
  // Pitch 30: up by sin 30 and back by cos 30 of the distance, turned by the orbit angle
  // (the rendering camera's heading when the focus began).
  float a = glm::radians(rig.focus->OrbitAngle());
  float back = 23.0f * std::sqrt(3.0f) / 2.0f;
  glm::vec3 offset = rig.transposer->followOffset;
  EXPECT_NEAR(offset.y, 23.0f * 0.5f, 1e-2);
  EXPECT_NEAR(offset.x, -back * std::sin(a), 1e-2);
  EXPECT_NEAR(offset.z, -back * std::cos(a), 1e-2);

  // Without renderers the target counts as a 1 m cube: 10 + sqrt 3.
  auto* bare = engine::GameObject::Create("Bare");
  FocusEvents::SetFocus(On(bare));
  Frames(1);
  EXPECT_NEAR(rig.focus->TargetFocusDistance(), 10.0f + std::sqrt(3.0f), 1e-4);
}

TEST_F(MapCamerasTest, FocusSettingsWithoutTargetChangeNothingAndACustomPitchStays) {
  FocusEvents::SetFocus(FocusSettings{});
  Frames(1);
  EXPECT_FALSE(rig.focus->IsActive());
  EXPECT_EQ(Live(), rig.orbitCam);
  EXPECT_EQ(rig.orbitCam->priority, 10);

  auto* a = MakeSizedObject("A", {0, 1, 10}, {1, 1, 1});
  FocusSettings steep = On(a);
  steep.SetUseCustomPitchAngle(true);
  steep.SetPitchAngle(45);
  FocusEvents::SetFocus(steep);
  Frames(5);
  FocusEvents::ClearFocus();
  engine::Engine::RunFor(2.0);
  FocusEvents::SetFocus(On(a));
  engine::Engine::RunFor(2.0);
  EXPECT_FLOAT_EQ(rig.focus->PitchAngle(), 45.0f);
  glm::vec3 o = rig.transposer->followOffset;
  EXPECT_NEAR(o.y, std::hypot(o.x, o.z), 1e-3);
}

TEST_F(MapCamerasTest, ATargetDestroyedDuringItsTransitionEndsTheFocusCleanly) {
  auto* a = MakeSizedObject("A", {0, 1, 10}, {1, 1, 1});
  FocusEvents::SetFocus(On(a));
  Frames(2);
  ASSERT_TRUE(rig.focus->IsTransitioning());
  engine::Object::Destroy(a);
  Frames(3);
  EXPECT_FALSE(rig.focus->IsActive());
  EXPECT_FALSE(rig.focusCam->gameObject()->activeSelf());
  EXPECT_EQ(rig.focusCam->Follow(), nullptr);
  EXPECT_EQ(Live(), rig.orbitCam);
  EXPECT_EQ(rig.orbitCam->priority, 20);
  engine::Engine::RunFor(2.0);  // the release's own completion finds nothing to undo
  EXPECT_FALSE(rig.focus->IsActive());
}

TEST_F(MapCamerasTest, OneFingerSwingsTheOrbitWhileStandingButNotWhileWalking) {
  std::vector<float> headings;
  FocusEvents::OnCameraYRotationChanged() += [&](float h) { headings.push_back(h); };
  Swipe(12, 10);
  // Ten moves of 12 px at sensitivity 5 over 1/60 s: 10 degrees.
  EXPECT_NEAR(rig.orbit->GetCurrentYRotation(), 10.0f, 1e-3);
  ASSERT_EQ(headings.size(), 10u);
  EXPECT_NEAR(headings.back(), 10.0f, 1e-3);

  // Walking east: the swing does nothing, the camera turns back behind the avatar.
  headings.clear();
  followed->SetRotation(engine::Euler({0, 90, 0}));
  glm::vec2 at{700, 1500};
  engine::Input::FeedTouchDown(5, at);
  Frames(1);
  for (int i = 0; i < 120; ++i) {
    followed->SetPosition(followed->position() + glm::vec3(0.05f, 0, 0));
    at.x -= 12;
    engine::Input::FeedTouchMove(5, at);
    Frames(1);
  }
  engine::Input::FeedTouchUp(5, at);
  EXPECT_TRUE(headings.empty());
  EXPECT_NEAR(rig.orbit->GetCurrentYRotation(), 90.0f, 0.5f);
  EXPECT_NEAR(rig.pivot->position().x, followed->position().x, 1e-4);
}

TEST_F(MapCamerasTest, OrbitingAFocusedEntityLeavesTheOrbitCameraOnTheLastOrbitAngle) {
  auto* a = MakeSizedObject("A", {0, 1, 10}, {1, 1, 1});
  FocusSettings s = On(a);
  s.SetAllowOrbitCamera(true);
  FocusEvents::SetFocus(s);
  Frames(20);
  float start = rig.focus->OrbitAngle();
  Swipe(-24, 15);  // 15 x -24 px x 5 / 60: -30 degrees
  EXPECT_NEAR(rig.focus->OrbitAngle(), start - 30.0f, 1e-3);
  FocusEvents::ClearFocus();
  Frames(2);
  EXPECT_NEAR(rig.orbit->GetCurrentYRotation(), start - 30.0f, 1e-3);
}

TEST_F(MapCamerasTest, TheDeadZoneWidensWithSpeedAgainstHandComputedWidths) {
  Floor(-20, -20, 20, 20);
  auto* avatar = MakeAvatar({5, 0, 5});
  engine::Object::DestroyImmediate(rig.orbit->gameObject());
  rig = {};
  engine::Object::DestroyImmediate(camera->GetComponent<engine::CameraBrain>());
  rig = MakeCameraRig(camera, followed, 0.1f, 0.5f);
  Frames(1);
  EXPECT_FLOAT_EQ(rig.composer->deadZoneWidth, 0.1f);
  avatar->OnSpeedProgressChanged.Invoke(0.05f);
  EXPECT_FLOAT_EQ(rig.composer->deadZoneWidth, 0.3f);  // half-way between the two widths
  EXPECT_FLOAT_EQ(rig.orbit->DefaultDeadZoneWidth(), 0.3f);
  // The composer then moves toward 0.3 x (1 - (4 - 2) / 10) = 0.24 by 1/6 of the gap a frame.
  Frames(1);
  EXPECT_NEAR(rig.composer->deadZoneWidth, 0.24f + 0.06f * 5.0f / 6.0f, 1e-5);

  avatar->OnSpeedProgressChanged.Invoke(0.5f);
  EXPECT_FLOAT_EQ(rig.composer->deadZoneWidth, 0.5f);
  Frames(1);
  float eased = rig.composer->deadZoneWidth;
  EXPECT_NEAR(eased, 0.4f + 0.1f * 5.0f / 6.0f, 1e-5);
  avatar->OnSpeedProgressChanged.Invoke(0.9f);  // still above: left alone
  EXPECT_FLOAT_EQ(rig.composer->deadZoneWidth, eased);
  avatar->OnSpeedProgressChanged.Invoke(0.1f);
  EXPECT_FLOAT_EQ(rig.composer->deadZoneWidth, 0.5f);
  avatar->OnSpeedProgressChanged.Invoke(0.0f);
  EXPECT_FLOAT_EQ(rig.composer->deadZoneWidth, 0.1f);
}

TEST_F(MapCamerasTest, AuthoredLimitsThatWouldDivideByZeroAreGuarded) {
  struct Case {
    float minZoom, maxZoom, range, zoomArm, targetWidth;
  } cases[] = {
      {4, 100, 10, -0.5f, 0.1f * 0.8f},  // the defaults
      {4, 4, 10, -0.5f, 0.1f * 0.8f},    // equal zoom limits: the arm's lower end
      {4, 100, 0, -0.5f, 0.0f},          // no transition range: closed past the threshold
  };
  for (const auto& c : cases) {
    auto* go = engine::GameObject::Create("Orbit");
    go->AddComponent<engine::VirtualCamera>();
    go->AddComponent<engine::Composer>();
    auto* o = go->AddConfiguredComponent<VirtualOrbitCamera>([&](VirtualOrbitCamera& v) {
      v._minZoom = c.minZoom;
      v._maxZoom = c.maxZoom;
      v._deadZoneTransitionRange = c.range;
    });
    EXPECT_FLOAT_EQ(o->VerticalArmFor(o->CurrentZoom()), c.zoomArm);
    EXPECT_NEAR(o->TargetDeadZoneWidth(), c.targetWidth, 1e-6);
    engine::Object::DestroyImmediate(go);
  }
}

TEST_F(MapCamerasTest, AFingerOnTheStickNeitherSwingsNorStopsTheFollow) {
  std::vector<float> headings;
  FocusEvents::OnCameraYRotationChanged() += [&](float h) { headings.push_back(h); };
  glm::vec2 at = kStickCentre;
  engine::Input::FeedTouchDown(0, at);
  Frames(1);
  for (int i = 0; i < 20; ++i) {
    at.x += 3;  // dragging the stick, still on it
    engine::Input::FeedTouchMove(0, at);
    Frames(1);
  }
  EXPECT_TRUE(headings.empty());
  EXPECT_NEAR(rig.orbit->GetCurrentYRotation(), 0.0f, 1e-4);
  // The avatar walks off while the finger stays on the stick: the pivot keeps up.
  followed->SetPosition({0, 0, 6});
  Frames(1);
  EXPECT_NEAR(glm::distance(rig.pivot->position(), glm::vec3(0, 0, 6)), 0.0f, 1e-4);
  engine::Input::FeedTouchUp(0, at);
}

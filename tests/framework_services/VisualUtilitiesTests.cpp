/*
 * Exercises three visual helpers: a component that gives a renderer a random material, one that
 * fades the alpha of a list of images, and functions that compute camera bounds. The component
 * tests add objects to a freshly reset engine and read the result from the renderer or the images.
 * Fades advance by hand-driven frames, so expected alphas follow from the frame length and the
 * duration. The camera tests need no frames: they set a screen size or an aspect and compare the
 * returned corners or box with hand-computed values.
 */
#include <gtest/gtest.h>

#include <set>

#include <glm/gtc/quaternion.hpp>

#include "framework/services/CameraBounds.h"
#include "framework/services/ChangeAlpha.h"
#include "framework/services/RandomMatSwap.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/device/DeviceInfo.h"

using Utilities::RandomMatSwap;

namespace {

// Only the engine is reset here. Tests that change the device facts reset those themselves, before
// and after.
class VisualUtilities : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }

  std::shared_ptr<engine::Material> Mat(const char* name) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Register("Standard"));
    m->name = name;
    return m;
  }
};

}  // namespace

// The fixed seed makes the 40 draws repeatable, so finding all three colours in the set doesn't
// depend on luck. The material is already in place when the component has been added; the
// component itself is gone one frame later.
TEST_F(VisualUtilities, RandomMatSwapGivesOneOfTheMaterialsOnceAndLeaves) {
  std::set<std::string> seen;
  engine::Random::InitState(7);
  for (int i = 0; i < 40; ++i) {
    auto* go = engine::GameObject::Create("Crate");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    auto mats = std::vector{Mat("red"), Mat("green"), Mat("blue")};
    auto* swap = go->AddConfiguredComponent<RandomMatSwap>([&](RandomMatSwap& s) {
      s.materials = mats;
      s.targetRenderer = renderer;
    });
    // A Ref can still be tested after the component is destroyed, when the raw pointer would
    // dangle.
    engine::Ref<RandomMatSwap> ref(swap);
    ASSERT_NE(renderer->sharedMaterial, nullptr);
    const std::string& name = renderer->sharedMaterial->name;
    seen.insert(name);
    // Its own instance, not the shared record.
    for (auto& m : mats) EXPECT_NE(renderer->sharedMaterial, m);
    engine::Engine::Tick();
    EXPECT_FALSE(ref);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"red (Instance)", "green (Instance)", "blue (Instance)"}));
}

// With one entry, index 0 is the only valid pick. The random generator is left unseeded because
// the result may not depend on it.
TEST_F(VisualUtilities, RandomMatSwapWithOneMaterialAlwaysPicksIt) {
  for (int i = 0; i < 5; ++i) {
    auto* go = engine::GameObject::Create("Crate");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    go->AddConfiguredComponent<RandomMatSwap>([&](RandomMatSwap& s) {
      s.materials = {Mat("only")};
      s.targetRenderer = renderer;
    });
    EXPECT_EQ(renderer->sharedMaterial->name, "only (Instance)");
  }
}

TEST_F(VisualUtilities, RandomMatSwapWithoutSettingsLogsAndStays) {
  // Capture starts before the component is added, so an error logged during the add is caught too.
  engine::LogCapture log;
  auto* go = engine::GameObject::Create("Crate");
  auto* swap = go->AddComponent<RandomMatSwap>();
  engine::Ref<RandomMatSwap> ref(swap);
  engine::Engine::Tick();
  EXPECT_TRUE(log.Contains("Materials or target renderer not set.", engine::LogType::Error));
  // Unlike after a successful swap, the component is still there one frame later.
  EXPECT_TRUE(ref);
}

namespace {

// Builds the images and a ChangeAlpha that refers to them. They start at alpha 1 with three
// different colour channels, so a fade that touched red, green or blue would be noticed.
struct Fader {
  std::vector<engine::UI::Image*> images;
  Utilities::ChangeAlpha* fader = nullptr;

  explicit Fader(float duration, int count = 2) {
    for (int i = 0; i < count; ++i) {
      auto* image = engine::GameObject::Create("Image " + std::to_string(i))->AddComponent<engine::UI::Image>();
      image->color = engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
      images.push_back(image);
    }
    fader = engine::GameObject::Create("Fader")->AddConfiguredComponent<Utilities::ChangeAlpha>([&](Utilities::ChangeAlpha& c) {
      for (auto* i : images) c._images.emplace_back(i);
      c._duration = duration;
    });
  }
  float Alpha(int i) const { return images[static_cast<std::size_t>(i)]->color.a; }
};

}  // namespace

TEST_F(VisualUtilities, FadeOutDuringAFadeInStartsFromFullAlpha) {
  Fader f(1.0f);
  engine::Engine::Tick(0.1);
  f.fader->FadeAll(true);  // first step takes this frame's 0.1 s
  // 0.1 from the call itself plus two frames of 0.1 give 0.3.
  engine::Engine::RunFrames(2, 0.1);
  EXPECT_NEAR(f.Alpha(0), 0.3f, 1e-5);
  // Continuing from the current alpha would give 0.3 - 0.1 = 0.2. The fade-out starts from 1
  // instead, so its first step gives 0.9, and five more frames give 0.4.
  f.fader->FadeAll(false);
  EXPECT_NEAR(f.Alpha(0), 0.9f, 1e-5);  // jumps to about 1, then fades
  engine::Engine::RunFrames(5, 0.1);
  EXPECT_NEAR(f.Alpha(1), 0.4f, 1e-5);
  // Ten more frames are more than the 0.4 left needs; the alpha must stop at exactly 0 and not go
  // below it.
  engine::Engine::RunFrames(10, 0.1);
  EXPECT_FLOAT_EQ(f.Alpha(0), 0.0f);
  EXPECT_FLOAT_EQ(f.Alpha(1), 0.0f);
  EXPECT_EQ(f.images[1]->color, engine::Color(0.2f, 0.4f, 0.6f, 0.0f));  // only the alpha changes
}

// No frame runs, so each call has to set its end value itself: 0 for the fade-out, then 1 for the
// fade-in.
TEST_F(VisualUtilities, ZeroDurationSetsTheEndAlphaAtOnce) {
  Fader f(0.0f);
  f.fader->FadeAll(false);
  EXPECT_FLOAT_EQ(f.Alpha(0), 0.0f);
  f.fader->FadeAll(true);
  EXPECT_FLOAT_EQ(f.Alpha(1), 1.0f);
}

TEST_F(VisualUtilities, AMissingImageEndsTheFadeWithoutTheFinalStep) {
  Fader f(0.5f, 3);
  engine::Engine::Tick(0.1);
  f.fader->FadeAll(true);
  // The middle image of three is removed so that there is one before the gap and one after it. The
  // first step has already put them at 0.1 / 0.5 = 0.2.
  engine::Object::DestroyImmediate(f.images[1]->gameObject());
  // Ten frames would be enough to finish a 0.5 s fade, so the low alphas below show that it
  // stopped early.
  engine::Engine::RunFrames(10, 0.1);
  // The next step sets the first image, meets the missing one and ends: the last image
  // keeps the first step's alpha and no final alpha is set.
  EXPECT_NEAR(f.Alpha(0), 0.4f, 1e-5);
  EXPECT_NEAR(f.Alpha(2), 0.2f, 1e-5);
}

TEST_F(VisualUtilities, FrustumCornersAtADepthPlane) {
  engine::Device::ResetFacts();
  engine::Device::Facts().screenWidth = 1000;
  engine::Device::Facts().screenHeight = 2000;
  auto* go = engine::GameObject::Create("Camera");
  go->transform()->SetPosition({3, 4, -10});
  auto* camera = go->AddComponent<engine::Camera>();
  camera->fieldOfView = 90.0f;  // half height = distance
  // The second argument is the world z of the plane, here 10 units from the camera at z -10. The
  // aspect is unset, so the screen's 1000 / 2000 = 0.5 applies. The corners come in the order
  // bottom left, top left, top right, bottom right: x is 3 ± 5 and y is 4 ± 10.
  auto c = Utilities::CameraBounds::GetFrustumCorners(*camera, 0.0f);
  // 10 units in front: half height 10, half width 5.
  const glm::vec3 expected[] = {{-2, -6, 0}, {-2, 14, 0}, {8, 14, 0}, {8, -6, 0}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[i][k], expected[i][k], 1e-4) << i << "," << k;
  engine::Device::ResetFacts();
}

// A new camera is perspective unless told otherwise. The result is then a zero box at the origin
// plus a logged error, so a caller can't tell the failure from the box's position alone.
TEST_F(VisualUtilities, OrthographicBoundsOfAPerspectiveCameraAreEmpty) {
  auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  engine::LogCapture log;
  auto b = Utilities::CameraBounds::GetOrthographicBounds(*camera);
  EXPECT_EQ(b.center, glm::vec3(0));
  EXPECT_EQ(b.size(), glm::vec3(0));
  EXPECT_TRUE(log.Contains("Camera is not orthographic", engine::LogType::Error));
}

TEST_F(VisualUtilities, OrthographicBoundsAreCentredOnTheCameraAndFlat) {
  engine::Device::ResetFacts();
  engine::Device::Facts().screenWidth = 1080;
  engine::Device::Facts().screenHeight = 1920;
  struct Case {
    float size, aspect;
    glm::vec3 expectedSize;
  };
  // The height is twice the orthographic size and the width is height times aspect: size 5 with
  // aspect 2 gives 10 and 20, size 8 on the 1080 x 1920 screen gives 16 and 9. Depth is 0.
  const Case cases[] = {
      {5.0f, 2.0f, {20, 10, 0}},        // the camera's own aspect
      {8.0f, 0.0f, {9, 16, 0}},         // unset: the screen's, 1080 / 1920
      {0.5f, 1.0f, {1, 1, 0}},
  };
  for (const auto& c : cases) {
    auto* go = engine::GameObject::Create("Camera");
    go->transform()->SetPosition({3, -4, 12});
    go->transform()->SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));  // rotation plays no part
    auto* camera = go->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = c.size;
    camera->aspect = c.aspect;
    engine::LogCapture log;
    auto b = Utilities::CameraBounds::GetOrthographicBounds(*camera);
    EXPECT_EQ(b.center, glm::vec3(3, -4, 12));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.size()[k], c.expectedSize[k], 1e-4) << c.size << "," << k;
    EXPECT_FALSE(log.Contains("Camera is not orthographic", engine::LogType::Error));
  }
  engine::Device::ResetFacts();
}

TEST_F(VisualUtilities, FrustumCornersUseTheCamerasOwnAspectWhenSet) {
  engine::Device::ResetFacts();
  engine::Device::Facts().screenWidth = 1000;
  engine::Device::Facts().screenHeight = 2000;
  auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  camera->transform()->SetPosition({0, 0, -10});
  camera->fieldOfView = 90.0f;
  camera->aspect = 2.0f;  // wins over the screen's 0.5
  auto c = Utilities::CameraBounds::GetFrustumCorners(*camera, 0.0f);
  // Half height is 10 at distance 10, so half width is 10 * 2 = 20. The screen's aspect would have
  // given 5.
  EXPECT_NEAR(c[0].x, -20.0f, 1e-4);
  EXPECT_NEAR(c[2].x, 20.0f, 1e-4);
  EXPECT_NEAR(c[2].y, 10.0f, 1e-4);
  engine::Device::ResetFacts();
}

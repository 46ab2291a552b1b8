#pragma once
// A small world of colliders for the avatar: a floor, a camera looking north (+z), the
// on-screen stick on the main panel, and an avatar built as a scene would author it. The
// stick is driven only through the input layer, as a finger would.

#include <gtest/gtest.h>

#include <memory>

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/anim/Animator.h"
#include "platform/camera/Splines.h"
#include "platform/input/PlayerInput.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIDocument.h"
#include "worldmap/MapPlayer.h"
#include "worldmap/MapPlayerMovement.h"

namespace worldtest {

constexpr float kStickRange = 100.0f;
// The stick's centre in screen pixels (origin bottom left) on the 1000 x 2000 screen.
constexpr glm::vec2 kStickCentre{250.0f, 250.0f};

inline engine::BoxCollider* Block(const char* name, glm::vec3 centre, glm::vec3 size, int layer = 0, bool trigger = false) {
  auto* go = engine::GameObject::Create(name);
  go->SetLayer(layer);
  go->transform()->SetPosition(centre);
  auto* b = go->AddConfiguredComponent<engine::BoxCollider>([&](engine::BoxCollider& c) { c.size = size; });
  if (trigger) b->SetIsTrigger(true);
  return b;
}

// A floor whose top is at height `top`, from (x0, z0) to (x1, z1).
inline engine::BoxCollider* Floor(float x0, float z0, float x1, float z1, float top = 0.0f, int layer = 0) {
  return Block("Floor", {(x0 + x1) * 0.5f, top - 0.5f, (z0 + z1) * 0.5f}, {x1 - x0, 1.0f, z1 - z0}, layer);
}

// An avatar standing at `feet`.
inline OmbrelMap::MapPlayerMovement* MakeAvatar(glm::vec3 feet, const char* name = "Avatar") {
  auto* go = engine::GameObject::Create(name);
  go->SetLayer(OmbrelMap::kPlayerLayer);
  go->transform()->SetPosition(feet);
  auto* visual = engine::GameObject::Create("Visual", go->transform());
  visual->AddComponent<engine::Animator>();
  visual->AddComponent<OmbrelMap::MapPlayer>();
  go->AddConfiguredComponent<engine::CharacterController>([](engine::CharacterController& c) {
    c.center = {0, 1, 0};
    c.height = 2.0f;
    c.radius = 0.5f;
    c.stepOffset = 0.6f;
  });
  go->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.center = {0, 1, 0}; });
  go->AddComponent<engine::SplineAnimate>();
  go->AddComponent<engine::PlayerInput>();
  return go->AddComponent<OmbrelMap::MapPlayerMovement>();
}

inline engine::Camera* MakeCamera(float yawDegrees = 0.0f) {
  auto* go = engine::GameObject::Create("Main Camera");
  go->SetTag("MainCamera");
  go->transform()->SetPosition({0, 12, -12});
  go->transform()->SetRotation(engine::Euler({45, yawDegrees, 0}));
  return go->AddComponent<engine::Camera>();
}

// The stick as a scene puts it on screen: an element on the main panel while enabled.
class StickHost : public engine::MonoBehaviour {
 public:
  std::shared_ptr<engine::OnScreenStick> stick;

 protected:
  void Awake() override {
    using namespace engine::UIElements;
    stick = std::make_shared<engine::OnScreenStick>();
    stick->movementRange = kStickRange;
    stick->style().position = Position::Absolute;
    stick->style().left = Length(kStickCentre.x - 150);
    stick->style().top = Length(2000 - kStickCentre.y - 150);
    stick->style().width = Length(300);
    stick->style().height = Length(300);
    UIRuntime::MainPanel().visualTree().Add(stick);
    UIRuntime::MainPanel().Update();
  }
  void OnDestroy() override { stick->RemoveFromHierarchy(); }
};

// A finger on the stick: holds it at a value until released.
class Finger {
 public:
  void Hold(glm::vec2 value) {
    if (!down_) {
      engine::Input::FeedTouchDown(0, kStickCentre);
      engine::Engine::Tick();
      down_ = true;
    }
    engine::Input::FeedTouchMove(0, kStickCentre + value * kStickRange);
  }
  void Release() {
    if (!down_) return;
    engine::Input::FeedTouchUp(0, kStickCentre);
    down_ = false;
  }

 private:
  bool down_ = false;
};

class AvatarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::UIElements::UIRuntime::ResetMainPanel(1000, 2000, 1.0f);
    engine::Physics::SetSimulationMode(engine::SimulationMode::FixedUpdate);
    camera = MakeCamera();
    engine::GameObject::Create("Stick")->AddComponent<StickHost>();
  }
  void TearDown() override {
    finger.Release();
    engine::Engine::Reset();
  }
  static void Frames(int n) { engine::Engine::RunFrames(n, 1.0 / 60.0); }
  engine::Camera* camera = nullptr;
  Finger finger;
  engine::LogCapture log;
};

}  // namespace worldtest

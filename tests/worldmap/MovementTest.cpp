#include <cmath>
#include <limits>

#include "AvatarWorld.h"
#include "platform/input/Input.h"

using namespace worldtest;
using OmbrelMap::MapPlayerMovement;

TEST_F(AvatarTest, TheStickWalksTheAvatarRelativeToTheCamera) {
  Floor(-50, -50, 50, 50);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  Frames(2);
  finger.Hold({0, 1});  // up on the stick: away from the camera, +z
  Frames(60);
  glm::vec3 p = avatar->transform()->position();
  EXPECT_NEAR(p.z, 10.0f, 0.5f);  // 10 m/s for about a second
  EXPECT_NEAR(p.x, 0.0f, 1e-3);
  EXPECT_NEAR(p.y, 0.0f, 0.15f);  // kept on the ground
  EXPECT_TRUE(avatar->IsGrounded());
  // The avatar model turned toward the way it runs (+z).
  glm::vec3 facing = avatar->GetMapPlayer()->transform()->forward();
  EXPECT_GT(facing.z, 0.99f);
  finger.Release();
  Frames(2);
  glm::vec3 stopped = avatar->transform()->position();
  Frames(30);
  EXPECT_NEAR(glm::distance(stopped, avatar->transform()->position()), 0.0f, 1e-4);  // no glide without a boost

  // A camera turned to face east: up on the stick now runs +x.
  camera->transform()->SetRotation(engine::Euler({45, 90, 0}));
  finger.Hold({0, 1});
  Frames(30);
  EXPECT_GT(avatar->transform()->position().x, 4.0f);
  EXPECT_NEAR(avatar->transform()->position().z, stopped.z, 0.05f);
}

TEST_F(AvatarTest, LedgesAndNonWalkableGroundBlockTheWay) {
  Floor(-5, -5, 5, 5);                       // walkable ends at z = 5
  Floor(-5, 5, 5, 20, 0.0f, 3);              // beyond: ground on a layer that is not walkable
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  avatar->_nonWalkableLayer = 1 << 3;
  Frames(2);
  finger.Hold({0, 1});
  Frames(120);
  float z = avatar->transform()->position().z;
  EXPECT_LT(z, 5.0f);
  EXPECT_GT(z, 3.0f);  // it walked up to about a probe's length from the edge
  // Blocked straight ahead, it slid sideways along the edge (the +-45 and +-90 tries).
  EXPECT_GT(std::fabs(avatar->transform()->position().x), 1.0f);
}

TEST_F(AvatarTest, WithEveryDirectionBlockedItBacksOffAtTwoMetresASecond) {
  // A narrow strip: nothing walkable ahead nor to the sides within a probe's reach.
  Floor(-0.3f, -20, 0.3f, 0.5f);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  Frames(2);
  finger.Hold({0, 1});
  Frames(1);
  float before = avatar->transform()->position().z;
  Frames(10);  // (after half a metre the ground ahead is in reach again)
  float after = avatar->transform()->position().z;
  EXPECT_NEAR(before - after, 2.0f * 10.0f / 60.0f, 0.01f);
  EXPECT_NEAR(avatar->transform()->position().x, 0.0f, 1e-4);
}

TEST_F(AvatarTest, AStepWithinTheLimitIsClimbedAndAHigherOneIsNot) {
  Floor(-20, -20, 20, 20);
  Floor(-20, 4, 20, 10, 0.5f);  // a 0.5 m step at z = 4
  Floor(-20, 10, 20, 20, 2.0f);  // then a 1.5 m wall of ground at z = 10
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  Frames(2);
  finger.Hold({0, 1});
  Frames(150);
  glm::vec3 p = avatar->transform()->position();
  EXPECT_NEAR(p.y, 0.5f, 0.15f);  // up the first step
  EXPECT_GT(p.z, 7.0f);
  EXPECT_LT(p.z, 10.0f);  // the second is more than the largest step
}

TEST_F(AvatarTest, BoostsRaiseTheComboUpToTheUnlockedLevelsAndDecay) {
  Floor(-50, -50, 50, 50);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  Frames(2);
  std::vector<int> combos;
  avatar->OnSpeedBoostComboChanged += [&](int c) { combos.push_back(c); };
  // Nothing unlocked: the combo stays at 0 and the speed at its minimum.
  avatar->AddSpeedBoost();
  Frames(40);
  EXPECT_EQ(avatar->CurrentCombo(), 0);
  EXPECT_FLOAT_EQ(avatar->CurrentSpeedMultiplier(), 1.0f);
  avatar->UpdateBlockCombo(3);
  for (int i = 0; i < 5; ++i) avatar->AddSpeedBoost();
  EXPECT_EQ(avatar->CurrentCombo(), 3);
  EXPECT_EQ(combos, (std::vector<int>{0, 1, 2, 3, 3, 3}));
  Frames(30);  // within half a second of speeding up: at 1 + 3/5
  EXPECT_NEAR(avatar->CurrentSpeedMultiplier(), 1.6f, 1e-4);
  EXPECT_NEAR(avatar->SpeedProgress(), 0.6f, 1e-4);
  Frames(40);  // held for the sustain
  EXPECT_NEAR(avatar->CurrentSpeedMultiplier(), 1.6f, 1e-4);
  // Then one level every half second, with no pause between levels.
  combos.clear();
  std::vector<int> dropFrames;
  for (int frame = 70; frame < 200 && combos.size() < 3; ++frame) {
    std::size_t before = combos.size();
    Frames(1);
    if (combos.size() > before) dropFrames.push_back(frame);
  }
  EXPECT_EQ(combos, (std::vector<int>{2, 1, 0}));
  ASSERT_EQ(dropFrames.size(), 3u);
  EXPECT_LE(dropFrames[0], 30 + 60 + 31);  // reached within 0.5 s, held 1 s, then 0.5 s
  EXPECT_NEAR(dropFrames[1] - dropFrames[0], 30, 1);
  EXPECT_NEAR(dropFrames[2] - dropFrames[1], 30, 1);
  Frames(2);
  EXPECT_FLOAT_EQ(avatar->CurrentSpeedMultiplier(), 1.0f);
}

TEST_F(AvatarTest, ARunThroughASpeedPickupBoostsFreezesAndGrowsTheSensor) {
  Floor(-50, -50, 50, 50);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  avatar->UpdateBlockCombo(5);
  Block("Boost", {0, 1, 6}, {1, 1, 1}, OmbrelMap::kSpeedBoostLayer, true);
  Frames(2);
  int loot = 0, frozen = 0;
  avatar->OnLootCollected += [&] { ++loot; };
  avatar->_freezeTimeSystem.OnFreezeStart += [&] { ++frozen; };
  finger.Hold({0, 1});
  float z0 = avatar->transform()->position().z;
  int framesToPickup = 0;
  while (loot == 0 && framesToPickup < 120) {
    Frames(1);
    ++framesToPickup;
  }
  ASSERT_EQ(loot, 1);
  EXPECT_EQ(frozen, 1);
  EXPECT_TRUE(avatar->_freezeTimeSystem.IsFrozen());
  EXPECT_LT(avatar->_freezeTimeSystem.FreezeMultiplier(), 0.05f);  // the ease-in-out curve starts at 0
  EXPECT_EQ(avatar->CurrentCombo(), 1);
  // Hit-stop: the next frames barely move.
  float atTouch = avatar->transform()->position().z;
  Frames(3);
  EXPECT_LT(avatar->transform()->position().z - atTouch, 0.1f);
  Frames(20);  // 0.3 s freeze over
  EXPECT_FALSE(avatar->_freezeTimeSystem.IsFrozen());
  EXPECT_FLOAT_EQ(avatar->_freezeTimeSystem.FreezeMultiplier(), 1.0f);
  // The sensor grows with the speed progress.
  auto* sensor = avatar->GetComponent<engine::BoxCollider>();
  EXPECT_GT(sensor->size.z, 1.0f);
  EXPECT_NEAR(sensor->size.z, 1.0f + 2.0f * avatar->SpeedProgress(), 1e-4);
  (void)z0;
}

TEST_F(AvatarTest, ABoostedRunGlidesToAHaltWithTheStopAnimation) {
  Floor(-80, -80, 80, 80);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  avatar->UpdateBlockCombo(5);
  Frames(2);
  finger.Hold({0, 1});
  for (int i = 0; i < 4; ++i) {
    avatar->AddSpeedBoost();
    Frames(30);
  }
  auto* animator = avatar->GetMapPlayer()->animator();
  EXPECT_EQ(animator->TriggerCount("StopRun"), 0);
  finger.Release();
  Frames(1);
  glm::vec3 released = avatar->transform()->position();
  Frames(3);
  EXPECT_GT(avatar->transform()->position().z, released.z + 0.1f);  // still gliding
  EXPECT_EQ(animator->TriggerCount("StopRun"), 1);
  Frames(40);
  glm::vec3 halted = avatar->transform()->position();
  Frames(10);
  EXPECT_NEAR(glm::distance(halted, avatar->transform()->position()), 0.0f, 1e-3);
  // A teleport ends a glide at once.
  finger.Hold({0, 1});
  Frames(30);
  finger.Release();
  Frames(2);
  avatar->TeleportPlayer({5, 0.1f, 5}, glm::quat(1, 0, 0, 0));
  Frames(5);
  EXPECT_NEAR(avatar->transform()->position().x, 5.0f, 1e-3);
  EXPECT_NEAR(avatar->transform()->position().z, 5.0f, 1e-3);
}

TEST_F(AvatarTest, LateralDampingFollowsSpeedAndThreshold) {
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  avatar->_debugInputDampening = true;
  struct Case { float x; float expected; };
  // At speed progress 0 the multiplier is the minimum one, 1: nothing is damped.
  for (Case c : {Case{0.5f, 0.5f}, Case{-0.9f, -0.9f}}) EXPECT_NEAR(avatar->DampInput({c.x, 0.3f}).x, c.expected, 1e-6);
  EXPECT_TRUE(log.Contains("Speed: 0.00 | Input X: 0.50 (Bajo threshold) | Multiplier: 1.00 | Output X: 0.50"));
  EXPECT_TRUE(log.Contains("(Sobre threshold: 33%)"));
  EXPECT_EQ(avatar->DampInput({0.4f, 0.7f}).y, 0.7f);
  // A threshold of 1 (no room above it) gives the full multiplier instead of a division by zero.
  avatar->_lateralDampeningThreshold = 1.0f;
  EXPECT_EQ(avatar->DampInput({1.0f, 0}).x, 1.0f);
}

TEST_F(AvatarTest, EmptyRangesDoNotDivideByZero) {
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  avatar->speedBoostMaxCombo = 0;
  avatar->maxRunSpeed = avatar->minRunSpeed;
  avatar->UpdateBlockCombo(3);
  avatar->AddSpeedBoost();
  Frames(100);
  EXPECT_EQ(avatar->CurrentCombo(), 0);
  EXPECT_EQ(avatar->SpeedProgress(), 0.0f);
  EXPECT_EQ(avatar->ComboProgress(), 0.0f);
  EXPECT_TRUE(std::isfinite(avatar->CurrentSpeedMultiplier()));
  avatar->accelerationDuration = 0;
  avatar->decelerationDuration = 0;
  avatar->maxRunSpeed = 2;
  avatar->speedBoostMaxCombo = 5;
  avatar->AddSpeedBoost();
  Frames(3);
  EXPECT_TRUE(std::isfinite(avatar->CurrentSpeedMultiplier()));
}

TEST_F(AvatarTest, NonFiniteInputLeavesThePoseAsItWas) {
  Floor(-50, -50, 50, 50);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  Frames(5);
  glm::vec3 before = avatar->transform()->position();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  engine::InputControls::Write(engine::kLeftStickPath, {nan, 1});
  engine::Input::FeedTouchDown(0, {nan, 0});
  avatar->TeleportPlayer({nan, 0, 0}, glm::quat(1, 0, 0, 0));
  Frames(10);
  EXPECT_EQ(avatar->transform()->position(), before);
}

TEST_F(AvatarTest, MovementOffStopsMovementGroundAndComboButNotTheFreeze) {
  Floor(-50, -50, 50, 50);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  avatar->UpdateBlockCombo(2);
  Frames(2);
  avatar->SetCanMove(false);
  avatar->AddSpeedBoost();
  avatar->_freezeTimeSystem.StartFreezeTimeByFrames(5);
  finger.Hold({0, 1});
  Frames(10);
  EXPECT_EQ(avatar->transform()->position().z, 0.0f);
  EXPECT_FLOAT_EQ(avatar->CurrentSpeedMultiplier(), 1.0f);
  EXPECT_FALSE(avatar->_freezeTimeSystem.IsFrozen());
  avatar->SetCanMove(true);
  Frames(10);
  EXPECT_GT(avatar->transform()->position().z, 0.5f);
}

TEST_F(AvatarTest, TheGpsModeHidesTheStickAndSwitchesTheControllerOff) {
  Floor(-50, -50, 50, 50);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  Frames(2);
  avatar->SetControlType(OmbrelMap::EControlType::GPS);
  auto* stick = engine::GameObject::Find("Stick")->GetComponent<StickHost>()->stick.get();
  EXPECT_EQ(stick->style().display, engine::UIElements::DisplayStyle::None);
  EXPECT_FALSE(avatar->GetComponent<engine::CharacterController>()->enabled());
  avatar->SetControlType(OmbrelMap::EControlType::JOYSTICK);
  EXPECT_EQ(stick->style().display, engine::UIElements::DisplayStyle::Flex);
  EXPECT_EQ(avatar->GetControlType(), OmbrelMap::EControlType::JOYSTICK);
}

TEST_F(AvatarTest, TheSensorIsPreparedOrItsAbsenceReported) {
  auto* a = MakeAvatar({0, 0.1f, 0});
  auto* sensor = a->GetComponent<engine::BoxCollider>();
  EXPECT_TRUE(sensor->isTrigger());
  EXPECT_EQ(sensor->size, glm::vec3(1, 2, 1));
  engine::Engine::Reset();
  auto* go = engine::GameObject::Create("Bare");
  go->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider&) {});
  go->AddComponent<MapPlayerMovement>();
  EXPECT_TRUE(log.Contains("no es trigger"));
  auto* none = engine::GameObject::Create("NoSensor");
  none->AddComponent<MapPlayerMovement>();
  EXPECT_TRUE(log.Contains("No se encontró un BoxCollider en NoSensor"));
}

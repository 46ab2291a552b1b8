/*
 * Brings an avatar into contact with jump pads, barriers, boosts and paws, and checks the
 * callbacks, the movement, the animator triggers and the analytics events that follow. Tests build
 * the colliders, subscribe to the avatar's callbacks, then hold the stick or teleport the avatar
 * and let frames run at 1/60 s. The later tests destroy the avatar or its path halfway, or load
 * scenes, and check which avatar MapPlayerMovement::Instance returns. A held finger keeps pushing
 * until it is released.
 */
#include <chrono>
#include <thread>

#include "AvatarWorld.h"
#include "LocalAnalytics.h"
#include "framework/analytics/Analytics.h"
#include "platform/Scene.h"

using namespace worldtest;
using OmbrelMap::MapPlayerMovement;

namespace {

// A jump pad: a trigger on layer 22 under a path object carrying the spline.
engine::SplineContainer* JumpPad(glm::vec3 at, float length, float height) {
  auto* root = engine::GameObject::Create("Jump path");
  root->transform()->SetPosition(at);
  auto* path = root->AddComponent<engine::SplineContainer>();
  // The path rises to its height half-way and comes down at its full length. A pad at z = 3 with
  // length 20 and height 6 has its knots at z = 3, 13 and 23, with the middle one 6 m up.
  path->spline() = engine::Spline({engine::BezierKnot({0, 0, 0}), engine::BezierKnot({0, height, length * 0.5f}),
                                   engine::BezierKnot({0, 0, length})});
  // The pad is a child of the object with the spline and has no position of its own, so it lies at
  // the start of the path.
  auto* pad = engine::GameObject::Create("Pad", root->transform());
  pad->SetLayer(OmbrelMap::kJumpPadLayer);
  pad->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.size = {2, 0.5f, 1}; })->SetIsTrigger(true);
  return path;
}

// Gives up silently after maxFrames, so a caller has to assert the condition itself afterwards.
void RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
  for (int i = 0; i < maxFrames && !done(); ++i) {
    engine::Engine::Tick(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Frames with a little real time between them until the local server has seen what it waits
// for (five seconds at most, however busy the machine).
// A generous ceiling: a loaded sanitizer build runs the frames slowly.
void RunUntilServed(const std::function<bool()>& done) {
  // The limit is 60 s of real time, not a number of frames, because the reply comes from a server
  // that does not run on engine time. Running out of time reports nothing; the caller's own checks
  // do.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done() && std::chrono::steady_clock::now() < end) {
    engine::Engine::Tick(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

TEST_F(AvatarTest, AJumpPadCarriesTheAvatarAlongItsPathAndReArmsAfterItsDelay) {
  Floor(-50, -50, 50, 80);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  auto* path = JumpPad({0, 0, 3}, 20, 6);
  path->GetComponent<engine::Transform>();
  auto* animator = avatar->GetComponent<engine::SplineAnimate>();
  // 1.5 s is 90 frames, the base for the frame counts below.
  animator->duration = 1.5f;
  Frames(2);
  int jumps = 0, lands = 0, loot = 0;
  avatar->StartJump += [&] { ++jumps; };
  avatar->OnLand += [&] { ++lands; };
  avatar->OnLootCollected += [&] { ++loot; };
  finger.Hold({0, 1});
  RunUntil([&] { return jumps > 0; }, 120);
  ASSERT_EQ(jumps, 1);
  EXPECT_TRUE(log.Contains("spline found: Jump path"));
  EXPECT_FALSE(avatar->CanMove());
  EXPECT_EQ(loot, 1);
  EXPECT_EQ(avatar->GetMapPlayer()->animator()->TriggerCount("StartJump"), 1);
  // Rewound to the path's start, waiting out the jump delay (150 ms).
  EXPECT_NEAR(glm::distance(avatar->transform()->position(), glm::vec3(0, 0, 3)), 0.0f, 1e-3);
  // Six frames are 100 ms, still inside the 150 ms delay, so the avatar must not have left the
  // start.
  Frames(6);
  EXPECT_NEAR(avatar->transform()->position().z, 3.0f, 1e-3);
  Frames(50);  // riding: near the apex half-way
  // 56 frames are about 0.93 s; less the delay, that is 0.78 s of the 1.5 s ride, close to the top
  // at 6 m.
  EXPECT_GT(avatar->transform()->position().y, 4.0f);
  RunUntil([&] { return lands > 0; }, 120);
  EXPECT_EQ(lands, 1);
  EXPECT_TRUE(log.Contains("Start Landing"));
  EXPECT_NEAR(avatar->transform()->position().z, 23.0f, 0.5f);  // the end, and the first step of the glide
  EXPECT_TRUE(avatar->CanMove());
  EXPECT_EQ(avatar->GetMapPlayer()->animator()->TriggerCount("StartFall"), 1);
  EXPECT_EQ(avatar->GetMapPlayer()->animator()->TriggerCount("OnLand"), 1);
  // The path is kept for a second: the pad, touched again, boosts but does not launch.
  finger.Release();
  // Put back on the pad within the second: the loot count goes up to 2 while the jump count stays
  // at 1.
  avatar->TeleportPlayer({0, 0.1f, 3}, glm::quat(1, 0, 0, 0));
  Frames(6);
  EXPECT_EQ(loot, 2);
  EXPECT_EQ(jumps, 1);
  // Moved off the pad so that no contact takes place while the second runs out. The empty
  // container then shows that the path was let go, and the next touch launches again.
  avatar->TeleportPlayer({0, 0.1f, -5}, glm::quat(1, 0, 0, 0));
  Frames(60);
  EXPECT_EQ(animator->Container(), nullptr);
  avatar->TeleportPlayer({0, 0.1f, 3}, glm::quat(1, 0, 0, 0));
  Frames(6);
  EXPECT_EQ(jumps, 2);
}

TEST_F(AvatarTest, APadWithoutAPathDoesNothing) {
  Floor(-50, -50, 50, 50);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  Block("Bare pad", {0, 0.25f, 1.5f}, {2, 0.5f, 1}, OmbrelMap::kJumpPadLayer, true);
  int loot = 0, jumps = 0;
  avatar->OnLootCollected += [&] { ++loot; };
  avatar->StartJump += [&] { ++jumps; };
  Frames(10);
  EXPECT_EQ(loot, 0);
  EXPECT_EQ(jumps, 0);
  EXPECT_TRUE(avatar->CanMove());
}

TEST_F(AvatarTest, ASolidBarrierBouncesTheAvatarBackByTheDistanceOfItsSpeed) {
  Floor(-50, -50, 50, 50);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  // The near face is at z = 3.75 and the avatar's radius is 0.5, so contact comes at about 3.25,
  // which is why the hit is expected beyond 2.5.
  Block("Barrier", {0, 1, 4}, {6, 2, 0.5f}, OmbrelMap::kBarrierLayer);
  Frames(2);
  int bounces = 0, breaks = 0;
  avatar->OnBounceBack += [&] { ++bounces; };
  avatar->BarrierBreak += [&] { ++breaks; };
  finger.Hold({0, 1});
  RunUntil([&] { return bounces > 0; }, 120);
  ASSERT_EQ(bounces, 1);
  EXPECT_TRUE(avatar->IsBouncing());
  EXPECT_FALSE(avatar->CanMove());
  float hitAt = avatar->transform()->position().z;
  EXPECT_GT(hitAt, 2.5f);
  // A bounce at speed progress 0 pushes 4 m back over 0.2 s.
  Frames(13);
  // Thirteen frames are 0.217 s, just past the 0.2 s push, so the whole 4 m has been covered.
  EXPECT_NEAR(hitAt - avatar->transform()->position().z, 4.0f, 0.4f);
  EXPECT_EQ(avatar->GetMapPlayer()->animator()->TriggerCount("OnBounce"), 1);
  // Control returns 0.2 + 0.5 s after the contact; touching again meanwhile does nothing.
  Frames(20);
  // 33 frames after the bounce, 0.55 s, is short of the 0.7 s. The twelve frames that follow make
  // it 0.75 s, and control is back.
  EXPECT_FALSE(avatar->CanMove());
  Frames(12);
  EXPECT_TRUE(avatar->CanMove());
  // The finger has pushed toward the barrier all this time, and the count is still one.
  EXPECT_EQ(bounces, 1);
  EXPECT_EQ(breaks, 0);  // a solid barrier does not break
}

TEST_F(AvatarTest, APassableBarrierBreaks) {
  Floor(-50, -50, 50, 50);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  // The last argument makes the collider a trigger. That alone separates this gate from the solid
  // barrier of the test above, and it turns a bounce into a break.
  Block("Gate", {0, 1, 4}, {6, 2, 0.5f}, OmbrelMap::kBarrierLayer, true);
  Frames(2);
  int bounces = 0, breaks = 0;
  avatar->OnBounceBack += [&] { ++bounces; };
  avatar->BarrierBreak += [&] { ++breaks; };
  finger.Hold({0, 1});
  Frames(60);
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(bounces, 0);
  EXPECT_GT(avatar->transform()->position().z, 5.0f);  // ran through it
}

TEST_F(AvatarTest, TheFourEventsReachARealAnalyticsServer) {
  LocalAnalytics server;
  auto* analytics = engine::GameObject::Create("Analytics")->AddConfiguredComponent<Ombrel::Analytics::Analytics>(
      [&](Ombrel::Analytics::Analytics& a) {
        a.baseUrl = server.Url();
        a.analyticsKey = "k";
        a.sendCountry = false;
      });
  engine::Ref<Ombrel::Analytics::Analytics> ref(analytics);
  // The session has to exist before the avatar meets anything, since the events below are expected
  // at the server. The Ref is tested first so that a destroyed client is not read during the wait.
  RunUntilServed([&] { return ref && ref->SessionId().has_value(); });
  ASSERT_TRUE(analytics->SessionId().has_value());
  Floor(-50, -50, 50, 80);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  // The boost event is expected to report a boost_combo of 1, so this 5 shows that the block combo
  // is not the number sent.
  avatar->UpdateBlockCombo(5);
  Block("Boost", {0, 1, 2}, {1, 1, 1}, OmbrelMap::kSpeedBoostLayer, true);
  Block("Paw", {0, 1, 3.5f}, {1, 1, 1}, OmbrelMap::kPawLayer, true);
  Block("Barrier", {0, 1, 16}, {6, 2, 0.5f}, OmbrelMap::kBarrierLayer);
  int paws = 0;
  avatar->OnPawCollected += [&](int n) { paws += n; };
  // Without the release the avatar would run into the barrier again. The wait below asks for
  // exactly one event, so a second one could make it miss its moment and run to the time limit.
  avatar->OnBounceBack += [&] { finger.Release(); };  // one run at the barrier
  finger.Hold({0, 1});
  // This barrier is solid, so the analytics event named barrier_break is sent for a bounce,
  // although the BarrierBreak callback is not raised for one.
  RunUntilServed([&] { return server.Events("barrier_break").size() == 1; });
  finger.Release();
  avatar->TeleportPlayer({20, 0.1f, 0}, glm::quat(1, 0, 0, 0));
  // Placed half a metre in front of the teleported avatar, close enough to touch without the
  // stick, and far to the side of the first run.
  JumpPad({20, 0, 0.5f}, 10, 3);
  RunUntilServed([&] { return server.Events("jumpPad_used").size() == 1; });
  EXPECT_EQ(paws, 1);
  auto boost = server.Events("speedBoost_collected");
  ASSERT_EQ(boost.size(), 1u);
  // The position sent is that of the object touched, not of the avatar, with two decimals.
  EXPECT_EQ(boost[0]["data"]["boost_pos"], "(0.00, 1.00, 2.00)");
  EXPECT_EQ(boost[0]["data"]["boost_combo"], 1);
  auto paw = server.Events("paw_collected");
  ASSERT_EQ(paw.size(), 1u);
  EXPECT_EQ(paw[0]["data"]["paw_pos"], "(0.00, 1.00, 3.50)");
  auto barrier = server.Events("barrier_break");
  ASSERT_EQ(barrier.size(), 1u);
  EXPECT_EQ(barrier[0]["data"]["barrier_pos"], "(0.00, 1.00, 16.00)");
  EXPECT_TRUE(barrier[0]["data"]["boost_combo"].is_number_integer());
  auto pad = server.Events("jumpPad_used");
  ASSERT_EQ(pad.size(), 1u);
  EXPECT_EQ(pad[0]["data"]["bjumpPad_pos"], "(20.00, 0.00, 0.50)");
  // The position is the only field; unlike the boost and barrier events, this one has no combo.
  EXPECT_EQ(pad[0]["data"].size(), 1u);
}

TEST_F(AvatarTest, WithoutAnAnalyticsClientNothingIsSentAndNothingFails) {
  Floor(-50, -50, 50, 50);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  Block("Paw", {0, 1, 1}, {1, 1, 1}, OmbrelMap::kPawLayer, true);
  int paws = 0;
  avatar->OnPawCollected += [&](int n) { paws += n; };
  Frames(5);
  EXPECT_EQ(paws, 1);
  // The paw was still counted above, so collecting does not depend on an analytics client.
  EXPECT_FALSE(log.Contains("Analytics event"));
}

TEST_F(AvatarTest, DestroyingTheAvatarDuringTheJumpDelayOrABounceIsSafe) {
  Floor(-50, -50, 50, 50);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  JumpPad({0, 0, 0.5f}, 10, 3);
  int lands = 0;
  // The callback must stay silent: a landing after the destruction would mean that the delayed
  // steps went on without their avatar.
  avatar->OnLand += [&] { ++lands; };
  Frames(4);
  ASSERT_FALSE(avatar->CanMove());  // in the jump delay
  engine::Object::Destroy(avatar->gameObject());
  Frames(120);  // the delay, the path and the 1 s clear would all have run by now
  EXPECT_EQ(lands, 0);
  EXPECT_EQ(MapPlayerMovement::Instance(), nullptr);

  // Ten metres to the side, because the first jump pad is still in the world at x = 0.
  auto* second = MakeAvatar({10, 0.1f, 0}, "Second");
  Block("Barrier", {10, 1, 2}, {6, 2, 0.5f}, OmbrelMap::kBarrierLayer);
  finger.Hold({0, 1});
  RunUntil([&] { return second->IsBouncing(); }, 120);
  ASSERT_TRUE(second->IsBouncing());
  engine::Object::DestroyImmediate(second->gameObject());
  Frames(60);
  EXPECT_EQ(MapPlayerMovement::Instance(), nullptr);
}

TEST_F(AvatarTest, InstanceNeverCreatesAnAvatar) {
  EXPECT_EQ(MapPlayerMovement::Instance(), nullptr);
  // Searching the world as well shows that asking for the instance did not create one as a side
  // effect.
  EXPECT_TRUE(engine::Object::FindObjectsOfType<MapPlayerMovement>().empty());
  auto* real = MakeAvatar({0, 0.1f, 0});
  EXPECT_EQ(MapPlayerMovement::Instance(), real);
  Frames(2);
  EXPECT_TRUE(real->gameObject() != nullptr);
  EXPECT_EQ(engine::Object::FindObjectsOfType<MapPlayerMovement>().size(), 1u);
}

TEST_F(AvatarTest, AReloadedSceneTwiceLeavesOneLiveAvatarOnItsCameraAndStick) {
  // The function builds the whole scene anew on each load, avatar included, so an avatar surviving
  // from the load before would make two.
  engine::SceneRegistry::Register("Map", [](engine::Scene) {
    Floor(-50, -50, 50, 50);
    MakeCamera();
    engine::GameObject::Create("Stick")->AddComponent<StickHost>();
    MakeAvatar({0, 0.1f, 0});
  });
  // The fixture's own camera and stick belong to the first scene and leave with it.
  std::vector<MapPlayerMovement*> seen;
  for (int load = 0; load < 3; ++load) {
    engine::SceneManager::LoadScene("Map", engine::LoadSceneMode::Single);
    Frames(3);
    auto* avatar = MapPlayerMovement::Instance();
    ASSERT_NE(avatar, nullptr);
    seen.push_back(avatar);
    EXPECT_EQ(engine::Object::FindObjectsOfType<MapPlayerMovement>().size(), 1u) << load;
    EXPECT_EQ(avatar->_camera.Get(), engine::Camera::main()) << load;
    // The stick of this scene drives this avatar.
    glm::vec3 start = avatar->transform()->position();
    // A new finger for each load, released before the next one, so that no touch is carried over
    // to a stick that is gone.
    Finger f;
    f.Hold({1, 0});
    Frames(20);
    f.Release();
    Frames(2);
    EXPECT_GT(avatar->transform()->position().x, start.x + 1.0f) << load;
  }
  // The old avatars are destroyed by now; their pointers are only compared, not followed.
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
}

TEST_F(AvatarTest, AKeptAvatarTakesUpALaterScenesCameraAndStick) {
  // This scene builds no avatar, so the one found after the load can only be the one made before
  // it.
  engine::SceneRegistry::Register("Plain", [](engine::Scene) {
    Floor(-50, -50, 50, 50);
    MakeCamera(90.0f);  // facing east
    engine::GameObject::Create("Stick")->AddComponent<StickHost>();
  });
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  Floor(-50, -50, 50, 50);
  Frames(2);
  engine::Ref<MapPlayerMovement> kept(avatar);
  engine::SceneManager::LoadScene("Plain", engine::LoadSceneMode::Single);
  Frames(3);
  // Checked before the plain pointer is used again, since it would dangle if the load had
  // destroyed the avatar.
  ASSERT_TRUE(kept);
  EXPECT_EQ(MapPlayerMovement::Instance(), avatar);
  Finger f;
  f.Hold({0, 1});
  Frames(20);
  f.Release();
  EXPECT_EQ(avatar->_camera.Get(), engine::Camera::main());
  EXPECT_GT(avatar->transform()->position().x, 1.0f);  // up on the new stick, seen by the new camera: east
}

TEST_F(AvatarTest, APathDestroyedDuringTheJumpDelayLandsTheAvatarWhereItStands) {
  Floor(-50, -50, 50, 50);
  auto* avatar = MakeAvatar({0, 0.1f, 0});
  auto* path = JumpPad({0, 0, 0.5f}, 10, 3);
  int lands = 0;
  avatar->OnLand += [&] { ++lands; };
  Frames(4);
  ASSERT_FALSE(avatar->CanMove());  // waiting to start along the path
  engine::Object::DestroyImmediate(path->gameObject());
  // Fifteen frames are 250 ms, past the 150 ms delay, so the start of the ride has come due and
  // found no path.
  Frames(15);
  EXPECT_EQ(lands, 1);
  EXPECT_TRUE(avatar->CanMove());  // control is back instead of waiting for a path that is gone
  // With the fifteen before, 85 frames or about 1.4 s have passed, longer than the second for
  // which a path is kept.
  Frames(70);
  EXPECT_EQ(avatar->GetComponent<engine::SplineAnimate>()->Container(), nullptr);
}

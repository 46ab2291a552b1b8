/*
 * Checks when a speed barrier is solid or passable, how it answers contacts, and where a beacon
 * helper puts its beacon as the avatar moves. The fixture builds barriers, while the avatar comes
 * from the shared avatar world. Progress is fed by invoking the avatar's OnSpeedProgressChanged
 * and contacts by calling OnTriggerEnter, so the tests choose exact values and need no physics
 * run. The avatar is made first and a frame is run before a barrier is expected to listen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AvatarWorld.h"
#include "platform/anim/Animator.h"
#include "platform/render/Gizmos.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "worldmap/PrototypePieces.h"

using OmbrelMap::MapPlayerMovement;
using OmbrelMap::MOCK_BeaconHelper;
using OmbrelMap::MOCK_SpeedBarrier;

namespace {

class PrototypePieces : public worldtest::AvatarTest {
 protected:
  // Each call overwrites anim and template_, so they belong to the latest barrier, while passes
  // adds up over all barriers of a test. Without a collider the barrier is expected to mark itself
  // as bugged.
  MOCK_SpeedBarrier* Barrier(int combo, bool withCollider = true) {
    auto* go = engine::GameObject::Create("Barrier");
    go->SetLayer(OmbrelMap::kBarrierLayer);
    go->transform()->SetPosition({0, 0, 10});
    if (withCollider) go->AddComponent<engine::BoxCollider>();
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    anim = go->AddComponent<engine::Animator>();
    template_ = std::make_shared<engine::Material>(engine::Shader::Register("Barrier"));
    // A value other than 0, so that the barrier's own copy starting at 0 can be told from the
    // template left untouched.
    template_->floats["_ColorChangeSlider"] = 0.9f;
    return go->AddConfiguredComponent<MOCK_SpeedBarrier>([&](MOCK_SpeedBarrier& b) {
      b._comboAmount = combo;
      b._nonTriggerSize = {4, 3, 1};
      b._triggerSize = {4, 3, 0.2f};
      b.targetRenderer = renderer;
      b.animator = anim;
      b._material = template_;
      b.OnPlayerPassBarrier += [this] { ++passes; };
    });
  }
  static float Slider(MOCK_SpeedBarrier* b) { return b->Mat()->floats.at("_ColorChangeSlider"); }
  static engine::BoxCollider* Box(MOCK_SpeedBarrier* b) { return b->GetComponent<engine::BoxCollider>(); }

  engine::Animator* anim = nullptr;
  std::shared_ptr<engine::Material> template_;
  int passes = 0;
};

}  // namespace

TEST_F(PrototypePieces, BarrierOpensAtItsComboAndBlendsItsColourBelowIt) {
  auto* avatar = worldtest::MakeAvatar({0, 0, 0});
  auto* barrier = Barrier(3);
  ASSERT_NE(barrier->Mat(), template_);  // its own copy, slider at 0
  EXPECT_FLOAT_EQ(Slider(barrier), 0.0f);
  EXPECT_FLOAT_EQ(template_->floats["_ColorChangeSlider"], 0.9f);
  Frames(1);
  // Three combos ask for 0.6 and, further down, one asks for 0.2: a fifth of full progress per
  // combo.
  EXPECT_FLOAT_EQ(barrier->requiredProgress(), 0.6f);

  // Makes the current frame 0.125 s long before the blend starts, or the fractions below would not
  // come out even.
  engine::Engine::Tick(0.125);
  avatar->OnSpeedProgressChanged.Invoke(0.3f);  // the blend's first step takes this frame's time
  EXPECT_FALSE(Box(barrier)->isTrigger());
  EXPECT_EQ(Box(barrier)->size, glm::vec3(4, 3, 1));
  engine::Engine::RunFrames(2, 0.125);  // 0.375 of 0.75 s
  // The target is 0.3 / 0.6 = 0.5 of the way to opening; half the blend time has passed, so the
  // slider stands at 0.25.
  EXPECT_NEAR(Slider(barrier), 0.25f, 1e-5);
  // Four more steps bring the total to 0.875 s, past the 0.75 s blend, so the slider rests on its
  // target.
  engine::Engine::RunFrames(4, 0.125);
  EXPECT_FLOAT_EQ(Slider(barrier), 0.5f);

  avatar->OnSpeedProgressChanged.Invoke(0.6f);  // exactly the requirement
  EXPECT_TRUE(Box(barrier)->isTrigger());
  EXPECT_EQ(Box(barrier)->size, glm::vec3(4, 3, 0.2f));
  Frames(60);
  EXPECT_FLOAT_EQ(Slider(barrier), 0.5f);  // kept while passable

  avatar->OnSpeedProgressChanged.Invoke(0.59f);
  EXPECT_FALSE(Box(barrier)->isTrigger());
  barrier->ChangeCombos(1);  // re-evaluated at once with the avatar's progress (0 here)
  EXPECT_FLOAT_EQ(barrier->requiredProgress(), 0.2f);
  EXPECT_FALSE(Box(barrier)->isTrigger());
}

TEST_F(PrototypePieces, BarrierContactsHitWhileSolidAndBreakOnceWhilePassable) {
  auto* avatar = worldtest::MakeAvatar({0, 0, -10});
  // Five combos ask for full progress, so 0.2 below leaves the barrier solid and 1.0 just opens
  // it.
  auto* barrier = Barrier(5);
  auto* stranger = worldtest::Block("Stranger", {0, 0, 8}, {1, 1, 1});
  Frames(1);
  // The avatar's trigger sensor as it meets the barrier.
  auto* avatarBox = worldtest::Block("Sensor", {0, 1, 8}, {1, 1, 1}, OmbrelMap::kPlayerLayer);

  barrier->OnTriggerEnter(*stranger);  // not the avatar's layer
  EXPECT_EQ(anim->TriggerCount("Hit"), 0);

  avatar->OnSpeedProgressChanged.Invoke(0.2f);
  barrier->OnTriggerEnter(*avatarBox);
  EXPECT_TRUE(log.Contains("Collide with RB trigger"));
  EXPECT_EQ(anim->TriggerCount("Hit"), 1);
  const glm::vec4 hit = barrier->Mat()->vectors.at("_HitPoint");
  // Midway between the barrier's face (0, 1, 9.5) and the sensor's (0, 0.5, 8.5), raised 1.5.
  EXPECT_NEAR(glm::distance(glm::vec3(hit), glm::vec3(0, 2.25f, 9)), 0.0f, 1e-4);
  EXPECT_EQ(hit.w, 0.0f);
  EXPECT_EQ(passes, 0);

  avatar->OnSpeedProgressChanged.Invoke(1.0f);
  barrier->OnTriggerEnter(*avatarBox);
  EXPECT_EQ(anim->TriggerCount("Destroy"), 1);
  EXPECT_EQ(passes, 1);
  avatar->OnSpeedProgressChanged.Invoke(0.0f);  // broken: no longer listens
  // A barrier still listening would have turned solid at progress 0.
  EXPECT_TRUE(Box(barrier)->isTrigger());
}

TEST_F(PrototypePieces, BarrierGuardsAndNeverMakesAnAvatar) {
  // Without an avatar the barrier stays idle; destroying it creates none.
  auto* lonely = Barrier(3);
  Frames(2);
  lonely->ChangeCombos(2);
  engine::Object::Destroy(lonely->gameObject());
  Frames(2);
  EXPECT_EQ(MapPlayerMovement::Instance(), nullptr);
  EXPECT_EQ(engine::Object::FindObjectOfType<MapPlayerMovement>(), nullptr);

  auto* avatar = worldtest::MakeAvatar({0, 0, 0});
  auto* free = Barrier(0);  // no combo needed: open at any progress, no division by zero
  auto* bugged = Barrier(3, false);
  Frames(1);
  avatar->OnSpeedProgressChanged.Invoke(0.0f);
  EXPECT_FLOAT_EQ(free->requiredProgress(), 0.0f);
  EXPECT_TRUE(Box(free)->isTrigger());
  // With a requirement of 0, dividing progress by it would be 0 / 0, which is not a number.
  EXPECT_FALSE(std::isnan(Slider(free)));
  EXPECT_EQ(bugged->gameObject()->name(), "BuggedSpeedBarrier");
  EXPECT_TRUE(log.Contains("BuggedSpeedBarrier"));

  avatar->speedBoostMaxCombo = 0;  // no top combo: a combo asks for full progress
  free->ChangeCombos(2);
  EXPECT_FLOAT_EQ(free->requiredProgress(), 1.0f);
  EXPECT_FALSE(Box(free)->isTrigger());
  EXPECT_FALSE(std::isnan(Slider(free)));
}

TEST_F(PrototypePieces, BeaconStaysOnTheAnchorNearbyAndOnTheCircleFarAway) {
  auto* avatar = worldtest::MakeAvatar({0, 0, 0});
  auto* beacon = engine::GameObject::Create("Beacon")->transform();
  auto* helperGo = engine::GameObject::Create("Anchor");
  helperGo->transform()->SetPosition({100, 7, 0});
  auto* helper = helperGo->AddConfiguredComponent<MOCK_BeaconHelper>([&](MOCK_BeaconHelper& h) { h._beacon = beacon; });
  struct Case {
    glm::vec3 player;
    glm::vec3 beacon;
    bool near;
  };
  // The radius is 150. From x = -100 the anchor at x = 100 is 200 away, so the beacon sits 150
  // along the way, at x = 50. The anchor's height of 7 is dropped, as the beacon stays at height
  // 0.
  const Case cases[] = {
      {{0, 0, 0}, {100, 0, 0}, true},
      {{-50, 30, 0}, {100, 0, 0}, true},  // exactly the radius; height never counts
      {{-100, 0, 0}, {50, 0, 0}, false},
      {{100, -4, 300}, {100, 0, 150}, false},
  };
  for (const auto& c : cases) {
    avatar->transform()->SetPosition(c.player);
    Frames(1);
    EXPECT_NEAR(glm::distance(beacon->position(), c.beacon), 0.0f, 1e-3) << c.player.x << "," << c.player.z;
    engine::Gizmos::DrawPass();
    ASSERT_EQ(engine::Gizmos::Draws().size(), 1u);
    const auto& g = engine::Gizmos::Draws()[0];
    EXPECT_EQ(g.color, c.near ? engine::Color(0, 1, 0, 1) : engine::Color(1, 0, 0, 1));
    EXPECT_EQ(g.from, glm::vec3(c.player.x, 0, c.player.z));
    EXPECT_FLOAT_EQ(g.radius, helper->_radius);
  }
}

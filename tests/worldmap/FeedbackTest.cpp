// The avatar's movement feedback, read back from what the devices and renderers recorded:
// vibrations, camera impulses, the camera's field of view, material values and particles;
// and a pickup's collect-and-recover cycle.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "framework/services/CameraShake.h"
#include "framework/services/HandleVibration.h"
#include "platform/Prefs.h"
#include "platform/device/CameraImpulses.h"
#include "platform/device/Haptics.h"
#include "tests/worldmap/AvatarWorld.h"
#include "worldmap/LootFeedback.h"
#include "worldmap/MapCameras.h"
#include "worldmap/MovementSpeedBoostFeedback.h"

using namespace worldtest;
using namespace OmbrelMap;
using engine::Haptics::Kind;

namespace {

// Stopped at once, so that a later isPlaying() or a rise in playCount() comes from the component
// under test.
engine::ParticleSystem* Effect(const char* name) {
  auto* p = engine::GameObject::Create(name)->AddComponent<engine::ParticleSystem>();
  p->Stop();
  return p;
}

std::shared_ptr<engine::Material> NewMaterial(const char* name) {
  auto m = std::make_shared<engine::Material>(engine::Shader::Register("Ombrel/Test"));
  m->name = name;
  return m;
}

// Puts one avatar and one fully wired feedback component on a floor. Tests raise the avatar's
// events by hand and read the results from the haptics and impulse recorders, the materials and
// the particle systems.
class FeedbackTest : public AvatarTest {
 protected:
  void SetUp() override {
    AvatarTest::SetUp();
    // Stored preferences and the two services' run state are shared by the whole program, so they
    // are cleared before anything is created; TearDown clears the preferences again for the tests
    // that follow.
    engine::PlayerPrefs::DeleteAll();
    Utilities::CameraShake::ResetForNewRun();
    Utilities::HandleVibration::ResetForNewRun();
    Floor(-20, -20, 20, 20);
    avatar = MakeAvatar({0, 0, 0});
    // All five effects share one name and are told apart by pointer only.
    for (auto** p : {&reward, &paw, &land, &rays, &explosion}) *p = Effect("Effect");
    for (int i = 0; i < 5; ++i)
      slots.push_back(engine::GameObject::Create("Slot")->AddComponent<engine::UI::Image>());
    fill = engine::GameObject::Create("Fill")->AddComponent<engine::UI::Image>();
    fill->fillAmount = 0.0f;
    vcam = engine::GameObject::Create("Cam")->AddComponent<engine::VirtualCamera>();
    vcam->lens.fieldOfView = 50.0f;
    feedback = engine::GameObject::Create("Feedback")->AddConfiguredComponent<MovementSpeedBoostFeedback>([&](auto& f) {
      f._rewardParticles = engine::Ref<engine::ParticleSystem>(reward);
      f._pawParticles = engine::Ref<engine::ParticleSystem>(paw);
      f._landParticles = engine::Ref<engine::ParticleSystem>(land);
      f._speedRays = engine::Ref<engine::ParticleSystem>(rays);
      f._speedExplosion = engine::Ref<engine::ParticleSystem>(explosion);
      f._speedFill = engine::Ref<engine::UI::Image>(fill);
      // In fill units per second: a full bar, 1.0, is empty after half a second.
      f._speedFillDrain = 2.0f;
      for (auto* s : slots) f.iconSlots.emplace_back(s);
      f.slotBlocked = blocked;
      f.slotUnblocked = unblocked;
      f.slotActive = active;
      f._virtualCamera = engine::Ref<engine::VirtualCamera>(vcam);
      // Differs from the lens's initial 50 degrees, so a field of view written by the component
      // can be told from an untouched one.
      f.minCamFov = 60.0f;
      f.maxCamFov = 80.0f;
      f._fresnelMaterial = fresnel;
      f.minRayStartSize = 1.0f;
      f.maxRayStartSize = 2.0f;
      f._trailMaterial = trail;
      f._feetTrailMaterial = feet;
      f._speedScreenMaterial = screen;
    });
    // Lets the component start up first; whatever it requested while doing so is then discarded,
    // so each test sees only the reactions to its own events.
    Frames(2);
    engine::Haptics::ClearRequests();
    engine::CameraImpulses::Clear();
  }
  void TearDown() override {
    AvatarTest::TearDown();
    engine::PlayerPrefs::DeleteAll();
  }
  // Kinds in the order they were requested. Cancel and Init are left out because they are not
  // vibrations to be felt, so an expected list names just the pulses.
  static std::vector<Kind> Vibrations() {
    std::vector<Kind> out;
    for (auto& r : engine::Haptics::Requests())
      if (r.kind != Kind::Cancel && r.kind != Kind::Init) out.push_back(r.kind);
    return out;
  }
  // Only requests of kind Milliseconds carry a length worth comparing; a Pop or Default pulse adds
  // nothing here, which is why those cases expect an empty list.
  static std::vector<std::int64_t> Durations() {
    std::vector<std::int64_t> out;
    for (auto& r : engine::Haptics::Requests())
      if (r.kind == Kind::Milliseconds) out.push_back(r.milliseconds);
    return out;
  }

  MapPlayerMovement* avatar = nullptr;
  engine::ParticleSystem *reward = nullptr, *paw = nullptr, *land = nullptr, *rays = nullptr, *explosion = nullptr;
  std::vector<engine::UI::Image*> slots;
  engine::UI::Image* fill = nullptr;
  engine::VirtualCamera* vcam = nullptr;
  MovementSpeedBoostFeedback* feedback = nullptr;
  // The three sprite names must keep different first letters, since the combo test identifies a
  // slot's state by that letter.
  std::shared_ptr<engine::Sprite> blocked = std::make_shared<engine::Sprite>(engine::Sprite{"blocked", nullptr});
  std::shared_ptr<engine::Sprite> unblocked = std::make_shared<engine::Sprite>(engine::Sprite{"unblocked", nullptr});
  std::shared_ptr<engine::Sprite> active = std::make_shared<engine::Sprite>(engine::Sprite{"active", nullptr});
  std::shared_ptr<engine::Material> fresnel = NewMaterial("Fresnel"), trail = NewMaterial("Trail"),
                                    feet = NewMaterial("Feet"), screen = NewMaterial("Screen");
};

}  // namespace

TEST_F(FeedbackTest, EachControllerEventGetsItsReaction) {
  EXPECT_FLOAT_EQ(rays->main.startSize, 0.0f);
  EXPECT_TRUE(fresnel->HasProperty(MovementSpeedBoostFeedback::kFresnelIntensity));
  // At 0.5 the loot impulse is 0.055 on each axis, against 0.05 when no speed has reached the
  // camera. The landing impulse is expected at 0.1.
  avatar->OnSpeedMultiplierChanged.Invoke(0.5f);  // the loot shake grows with this
  int lootEvents = 0, bounceEvents = 0, barrierEvents = 0;
  feedback->LootCollectedEvent += [&] { ++lootEvents; };
  feedback->BounceBackEvent += [&] { ++bounceEvents; };
  feedback->BarrierBrokenEvent += [&] { ++barrierEvents; };
  // One event and its complete expected effect: an empty list or an absent impulse means that none
  // may occur, not that it goes unchecked. The optional check covers what the recorders do not
  // hold.
  struct Case {
    const char* name;
    std::function<void()> raise;
    std::vector<Kind> vibrations;
    std::vector<std::int64_t> durations;
    std::optional<glm::vec3> impulse;
    std::vector<engine::ParticleSystem*> played;
    std::function<void()> check;
  };
  std::vector<Case> cases = {
      {"loot", [&] { avatar->OnLootCollected.Invoke(); }, {Kind::Pop}, {}, glm::vec3(0.055f, 0.055f, 0),
       {reward, explosion}, [&] {
         // Read directly after the event, with no frame in between, so nothing has drained yet.
         EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);
         EXPECT_EQ(lootEvents, 1);
       }},
      {"paw", [&] { avatar->OnPawCollected.Invoke(1); }, {Kind::Milliseconds}, {50}, std::nullopt, {paw}, nullptr},
      {"bounce", [&] { avatar->OnBounceBack.Invoke(); }, {Kind::Milliseconds}, {150}, std::nullopt, {},
       [&] { EXPECT_EQ(bounceEvents, 1); }},
      {"landing", [&] { avatar->OnLand.Invoke(); }, {Kind::Default}, {}, glm::vec3(0.1f, 0.1f, 0), {land}, nullptr},
      {"barrier", [&] { avatar->BarrierBreak.Invoke(); }, {}, {}, std::nullopt, {},
       [&] { EXPECT_EQ(barrierEvents, 1); }},
  };
  std::vector<engine::ParticleSystem*> all = {reward, paw, land, rays, explosion};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Haptics::ClearRequests();
    engine::CameraImpulses::Clear();
    std::vector<int> before;
    // Play counts add up across cases, so each case compares differences. The explosion played by
    // the loot case would otherwise count against the later ones.
    for (auto* p : all) before.push_back(p->playCount());
    c.raise();
    EXPECT_EQ(Vibrations(), c.vibrations);
    EXPECT_EQ(Durations(), c.durations);
    const auto& impulses = engine::CameraImpulses::Raised();
    // Must be fatal: the lines below index the first impulse.
    ASSERT_EQ(impulses.size(), c.impulse ? 1u : 0u);
    if (c.impulse) {
      EXPECT_NEAR(glm::distance(impulses[0].velocity, *c.impulse), 0.0f, 1e-6);
      EXPECT_EQ(impulses[0].position, glm::vec3(0.0f));
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
      bool expected = std::find(c.played.begin(), c.played.end(), all[i]) != c.played.end();
      // Checks every effect, including those that should stay silent, and a played one must have
      // started exactly once.
      EXPECT_EQ(all[i]->playCount() - before[i], expected ? 1 : 0) << "effect " << i;
    }
    if (c.check) c.check();
  }
}

TEST_F(FeedbackTest, SpeedDrivesFieldOfViewMaterialsAndRays) {
  // The field of view runs linearly from 60 to 80: 0.25 gives 60 + 0.25 * 20 = 65. Inputs outside
  // 0 to 1 are clamped for the camera and materials, so 1.7 gives 80 and -0.5 gives 60, while
  // CurrentSpeedMultiplier() still returns the raw input.
  struct Case {
    float p, fov, alpha;
  } cases[] = {{0.0f, 60.0f, 0.0f}, {0.25f, 65.0f, 0.25f}, {1.7f, 80.0f, 1.0f}, {-0.5f, 60.0f, 0.0f}};
  for (const auto& c : cases) {
    avatar->OnSpeedMultiplierChanged.Invoke(c.p);
    EXPECT_FLOAT_EQ(vcam->lens.fieldOfView, c.fov) << c.p;
    EXPECT_FLOAT_EQ(trail->GetFloat(MovementSpeedBoostFeedback::kAlphaValue), c.alpha);
    EXPECT_FLOAT_EQ(feet->GetFloat(MovementSpeedBoostFeedback::kAlphaValue), c.alpha);
    EXPECT_FLOAT_EQ(screen->GetFloat(MovementSpeedBoostFeedback::kAnimatedAlpha), c.alpha);
    EXPECT_FLOAT_EQ(feedback->CurrentSpeedMultiplier(), c.p);
  }
  // Progress is a separate event from the multiplier. The ray size may fall anywhere between the
  // configured 1 and 2, scaled by progress: 0.2 to 0.4 for the first value, 0.8 to 1.6 for the
  // second. Hence a range and not one number.
  for (float p : {0.2f, 0.8f}) {
    avatar->OnSpeedProgressChanged.Invoke(p);
    EXPECT_GE(rays->main.startSize, 1.0f * p);
    EXPECT_LE(rays->main.startSize, 2.0f * p);
    EXPECT_FLOAT_EQ(fresnel->GetFloat(MovementSpeedBoostFeedback::kFresnelIntensity), p);
  }
  // The fill drains at 2 a second once the loot filled it.
  avatar->OnLootCollected.Invoke();
  // 15 frames at 60 a second are 0.25 s, which takes 0.5 off the full bar. The next 30 frames
  // could take off 1.0, twice what is left, so the last check shows that the fill stops at zero.
  Frames(15);
  EXPECT_NEAR(fill->fillAmount, 0.5f, 1e-4);
  Frames(30);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
}

TEST_F(FeedbackTest, WithoutACameraTheFieldOfViewStaysAndTheLootShakeIsPlain) {
  // A component with none of its references set. It hears the same avatar events, so it must get
  // through the loot reaction without particles, image or camera and still shake.
  auto* plain = engine::GameObject::Create("Plain")->AddConfiguredComponent<MovementSpeedBoostFeedback>([](auto&) {});
  (void)plain;
  feedback->_virtualCamera = nullptr;
  Frames(1);
  // Puts the lens back to a value outside the 60 to 80 range; a write through the dropped
  // reference would show as 80.
  vcam->lens.fieldOfView = 50.0f;
  avatar->OnSpeedMultiplierChanged.Invoke(1.0f);
  EXPECT_FLOAT_EQ(vcam->lens.fieldOfView, 50.0f);
  engine::CameraImpulses::Clear();
  avatar->OnLootCollected.Invoke();
  // Both components shake; neither has had a speed reach its camera.
  for (const auto& i : engine::CameraImpulses::Raised()) EXPECT_EQ(i.velocity, glm::vec3(0.05f, 0.05f, 0));
  // The loop above would also pass on an empty list, so the count proves that both components did
  // shake.
  EXPECT_EQ(engine::CameraImpulses::Raised().size(), 2u);
}

TEST_F(FeedbackTest, ComboSlotsNeverLightBeyondTheUnlockedCount) {
  // One letter per slot, in slot order: b for blocked, u for unblocked, a for active, and a dash
  // for a slot without a sprite.
  auto names = [&] {
    std::string s;
    for (auto* i : slots) s += i->sprite ? i->sprite->name.substr(0, 1) : "-";
    return s;
  };
  EXPECT_EQ(names(), "bbbbb");
  avatar->OnBlockComboChanged.Invoke(3);
  EXPECT_EQ(names(), "uuubb");
  avatar->OnSpeedBoostComboChanged.Invoke(2);
  EXPECT_EQ(names(), "aaubb");
  // A combo of 5 with three slots unlocked lights three. The next change of the unlocked count
  // repaints all the slots, so the lit ones return to unblocked.
  avatar->OnSpeedBoostComboChanged.Invoke(5);
  EXPECT_EQ(names(), "aaabb");
  avatar->OnBlockComboChanged.Invoke(9);  // more than there are slots
  EXPECT_EQ(names(), "uuuuu");
}

// ---- pickups ----

namespace {

class LootTest : public AvatarTest {
 protected:
  struct Pickup {
    WorldMap::Loots::LootFeedback* loot;
    engine::BoxCollider* collider;
    engine::MeshRenderer* renderer;
    engine::ParticleSystem *idle, *collected, *pick;
  };
  // The tune callback runs after the wiring, so a test can override any field. Each pickup gets
  // the same shared material, which lets a test notice a change leaking from one pickup to
  // another.
  Pickup MakePickup(glm::vec3 at, std::function<void(WorldMap::Loots::LootFeedback&)> tune = nullptr) {
    Pickup p{};
    p.collider = Block("Pickup", at, {1, 1, 1}, 0, true);
    auto* go = p.collider->gameObject();
    p.renderer = go->AddComponent<engine::MeshRenderer>();
    p.renderer->sharedMaterial = shared;
    p.idle = Effect("Idle");
    // Already running, so that finding it stopped after collection means something.
    p.idle->Play();
    p.collected = Effect("Collected");
    p.pick = Effect("Pick");
    p.loot = go->AddConfiguredComponent<WorldMap::Loots::LootFeedback>([&](WorldMap::Loots::LootFeedback& l) {
      l._collider = engine::Ref<engine::Collider>(p.collider);
      l._meshRenderer = engine::Ref<engine::MeshRenderer>(p.renderer);
      l._idleEffect = engine::Ref<engine::ParticleSystem>(p.idle);
      l._collectedEffect = engine::Ref<engine::ParticleSystem>(p.collected);
      l._pickUpEffects.emplace_back(p.pick);
      if (tune) tune(l);
    });
    return p;
  }
  // Reads the renderer's own material, not the shared asset, which must not gain this property.
  float Progress(const Pickup& p) { return p.renderer->material()->GetFloat(WorldMap::Loots::LootFeedback::kProgress); }
  std::shared_ptr<engine::Material> shared = NewMaterial("Pickup");
};

}  // namespace

TEST_F(LootTest, APickupTouchedByTheAvatarIsCollectedAndComesBackAfterItsDelay) {
  Floor(-20, -20, 20, 20);
  // Far from both the avatar's start and its destination, as a control that must stay uncollected.
  auto far = MakePickup({8, 0.5f, 8});
  auto* avatar = MakeAvatar({0, 0, 0});
  auto p = MakePickup({0, 0.5f, 0});
  Frames(2);
  avatar->TeleportPlayer({-5, 0, -5}, glm::quat(1, 0, 0, 0));  // walks on, off the pickup
  // Fatal, because the whole timeline below counts from this collection; no frame has run since
  // the move.
  ASSERT_TRUE(p.loot->IsCollected());
  EXPECT_FALSE(p.collider->enabled());
  EXPECT_FALSE(p.idle->isPlaying());
  EXPECT_EQ(p.collected->emittedCount(), 50);
  EXPECT_TRUE(p.collected->externalForces.enabled);
  // Half of a collect phase of about half a second, so progress is near 0.5. The margins allow for
  // whole frames.
  engine::Engine::RunFor(0.25);
  EXPECT_NEAR(Progress(p), 0.5f, 0.05f);
  EXPECT_GT(p.collected->externalForces.multiplier, 0.4f);
  EXPECT_LT(p.collected->externalForces.multiplier, 0.7f);
  EXPECT_FALSE(p.pick->isPlaying());
  engine::Engine::RunFor(0.3);  // the collect phase is over
  EXPECT_FLOAT_EQ(Progress(p), 1.0f);
  EXPECT_FLOAT_EQ(p.renderer->material()->GetFloat(WorldMap::Loots::LootFeedback::kDeactivated), 1.0f);
  engine::Engine::RunFor(0.55);  // ~1.1 s: recovering, the force field has ended
  EXPECT_FALSE(p.collected->externalForces.enabled);
  EXPECT_FALSE(p.collected->isPlaying());
  // The pick-up effect already plays while the collider is still off: a recovering pickup cannot
  // be collected until its delay has fully passed, somewhere between 1.4 and 1.6 s.
  EXPECT_FALSE(p.collider->enabled());
  EXPECT_TRUE(p.pick->isPlaying());
  engine::Engine::RunFor(0.3);  // ~1.4 s
  EXPECT_FALSE(p.collider->enabled());
  engine::Engine::RunFor(0.2);  // ~1.6 s: back
  EXPECT_TRUE(p.collider->enabled());
  EXPECT_FLOAT_EQ(Progress(p), 0.0f);
  EXPECT_TRUE(p.idle->isPlaying());
  // The pickup's renderer has its own material instance; the shared one and the far
  // pickup's are untouched.
  EXPECT_FALSE(shared->HasProperty(WorldMap::Loots::LootFeedback::kProgress));
  EXPECT_FALSE(far.loot->IsCollected());
  EXPECT_EQ(far.renderer->sharedMaterial, shared);
}

TEST_F(LootTest, NegativeRecoveryCollectsOnceAndZeroLengthAnimationsStayFinite) {
  Floor(-20, -20, 20, 20);
  auto* avatar = MakeAvatar({0, 0, 0});
  auto once = MakePickup({0, 0.5f, 0}, [](auto& l) { l._timeToRecover = -1.0f; });
  // With both lengths zero, elapsed over duration would be 0 / 0. Progress must go straight to 1
  // instead.
  auto instant = MakePickup({0.2f, 0.5f, 0}, [](auto& l) {
    l._animTime = 0.0f;
    l._timeToEnableForceField = 0.0f;
  });
  Frames(2);
  avatar->TeleportPlayer({-5, 0, -5}, glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(once.loot->IsCollected());
  EXPECT_FLOAT_EQ(Progress(instant), 1.0f);  // collected at once, not NaN
  // Well beyond the ordinary delay of about 1.5 s, so the second pickup is back while the one with
  // a negative recovery time stays collected at progress 1.
  engine::Engine::RunFor(5.0);
  EXPECT_FALSE(once.collider->enabled());
  EXPECT_FLOAT_EQ(Progress(once), 1.0f);
  EXPECT_TRUE(instant.collider->enabled());
  EXPECT_FLOAT_EQ(Progress(instant), 0.0f);
}

TEST_F(FeedbackTest, OpeningAPortalFiresItsTriggerAndTurnsTheModelOverAFifthOfASecond) {
  auto* go = engine::GameObject::Create("Model");
  auto* animator = go->AddComponent<engine::Animator>();
  auto* model = go->AddComponent<MapPlayer>();
  model->OpenPortal({10, 5, 0});  // due east; the height is left out
  EXPECT_EQ(animator->TriggerCount("OpenPortal"), 1);
  // The turn takes 12 frames to a heading of 90 degrees, so six frames come to around 45; the
  // bounds leave room for a frame either way.
  Frames(6);  // 0.1 s: about half-way
  float mid = HeadingOf(go->transform()->rotation());
  EXPECT_GT(mid, 30.0f);
  EXPECT_LT(mid, 60.0f);
  Frames(30);
  // The last frame turns by 11/12 of the way and no snap follows.
  float end = HeadingOf(go->transform()->rotation());
  // 11/12 of 90 degrees is 82.5. The upper bound of 89.9 would catch a final snap to the target.
  EXPECT_GT(end, 80.0f);
  EXPECT_LT(end, 89.9f);
  Frames(10);
  EXPECT_FLOAT_EQ(HeadingOf(go->transform()->rotation()), end);
  // The target is 5 m up, so a turn that used its height would pitch the model and give x a value.
  EXPECT_FLOAT_EQ(go->transform()->rotation().x, 0.0f);  // yaw only
}

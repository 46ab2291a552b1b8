// Portal entities: set-up, claims that fade the portal off and back, resumed saved claims,
// the registry left clean, building portals sized from their extent; energy catalogues and
// the energy effect handler.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/Material.h"
#include "tests/worldmap/PrefsSandbox.h"
#include "worldmap/MapPortal.h"

using namespace OmbrelMap;
using engine::PlayerPrefs;

namespace {

// A renderer whose bounds are whatever the test puts in box, so a portal can be given an extent
// without any mesh. The fade tests leave box at its default.
class BoxRenderer : public engine::Renderer {
 public:
  engine::Bounds box;
  engine::Bounds bounds() const override { return box; }
};

// "_isOff" has to exist in the material's floats for the fade tests. It starts at 0, and the claim
// test checks that it is still 0 while the portal shows as off, because the fade value is read per
// renderer through VisualController()->IsOff.
std::shared_ptr<engine::Material> OffMaterial() {
  auto m = std::make_shared<engine::Material>(nullptr);
  m->floats["_isOff"] = 0.0f;
  return m;
}

// Each test starts from a reset engine with the preference sandbox opened after the reset, and
// closes the sandbox before the final reset. The log capture is a member, so it already records
// before SetUp runs.
class PortalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    prefs.Open();
  }
  void TearDown() override {
    prefs.Close();
    engine::Engine::Reset();
  }
  // A set-up portal with one child renderer whose material has "_isOff".
  MapPortal* MakePortal(const std::string& id) {
    auto* go = engine::GameObject::Create("Portal");
    auto* portal = go->AddComponent<MapPortal>();
    // Model, renderer and material are complete before Setup is called below.
    auto* child = engine::GameObject::Create("Model", go->transform());
    auto* r = child->AddComponent<BoxRenderer>();
    r->sharedMaterial = OffMaterial();
    // Remembers the latest portal's renderer only. The restart test relies on this: after its
    // second MakePortal, the fade is read from the new renderer, not from the one lost in the
    // reset.
    renderer = r;
    auto record = std::make_shared<GetMapPortalDto>();
    record->Id = id;
    portal->Setup(record);
    return portal;
  }
  // Advances the game clock by `seconds` in frames of `step`.
  void Run(double seconds, double step = 0.25) { engine::Engine::RunFrames(int(seconds / step + 0.5), step); }

  // Must stay declared before now, which binds to a field inside it during construction.
  worldtest::PrefsSandbox prefs;
  std::int64_t& now = prefs.now;
  BoxRenderer* renderer = nullptr;
  engine::LogCapture log;
};

}  // namespace

// A one-minute claim followed through its whole life on the game clock. The test never moves now,
// so frames alone bring the claim to its end.
TEST_F(PortalTest, AClaimFadesOffStaysOffFadesBackAndRemovesItsSavedEntry) {
  auto* portal = MakePortal("p1");
  ASSERT_TRUE(portal->IsInitialized());
  portal->SetPortalClaimed(1.0f, true);
  ASSERT_TRUE(PortalClaimManager::GetSavedClaimData("p1"));
  auto* vc = portal->VisualController();
  // Two frames of 0.25 s bring the fade halfway, so a full fade takes about a second. The next
  // 0.75 s reaches 1.25 s, by which time it is fully off.
  Run(0.5);
  EXPECT_NEAR(vc->IsOff(renderer), 0.5f, 0.01f);
  Run(0.75);
  EXPECT_EQ(vc->IsOff(renderer), 1.0f);
  EXPECT_EQ(renderer->sharedMaterial->floats["_isOff"], 0.0f);  // the material is left alone
  // Game time is now 59.25 s, still inside the 60 s claim.
  Run(58);
  EXPECT_EQ(vc->IsOff(renderer), 1.0f);
  // At 62.25 s the minute is over and the fade back has had more than its second. The saved entry
  // is gone as well, so a restart would find nothing to resume.
  Run(3);
  EXPECT_EQ(vc->IsOff(renderer), 0.0f);
  EXPECT_FALSE(portal->IsClaimRunning());
  EXPECT_FALSE(PortalClaimManager::GetSavedClaimData("p1"));
}

// Having a record and being registered is not enough to be claimed: without Setup, a claim request
// is dropped.
TEST_F(PortalTest, ClaimRequestsOnAPortalNotSetUpDoNothing) {
  auto* go = engine::GameObject::Create("Scene portal");
  auto data = std::make_shared<PortalDataSO>();
  data->portalName = "Plaza";
  data->energyType = EEnergyType::Water;
  // The data object is assigned in the configure callback, so it is there when the component
  // enables and registers itself.
  auto* portal = go->AddConfiguredComponent<MapPortal>([&](MapPortal& p) { p.portalDataSO = data; });
  ASSERT_TRUE(portal->Data());
  EXPECT_EQ(*portal->Data()->Name, "Plaza");
  // The test sets no id: the data object supplies its own, and the portal's record must carry the
  // same one, as it is the registry key below.
  EXPECT_EQ(*portal->Data()->Id, data->Id);
  EXPECT_EQ(data->Id.size(), 36u);
  EXPECT_FALSE(portal->Data()->Location.has_value());
  // Registered on enable through its record's id, but not set up.
  ASSERT_TRUE(PortalRegistry::Portals(data->Id));
  // Neither the timer nor the saved entry may appear. An entry saved here would start a claim at a
  // later Setup.
  portal->SetPortalClaimed(30, true);
  EXPECT_FALSE(portal->IsClaimRunning());
  EXPECT_FALSE(PortalClaimManager::GetSavedClaimData(data->Id));
}

TEST_F(PortalTest, ASavedClaimResumesForTheRemainingTimeAfterARestart) {
  auto* first = MakePortal("p1");
  first->SetPortalClaimed(30, true);
  // Written out before the reset, so the claim is there when the sandbox is opened again.
  PlayerPrefs::Save();
  engine::Engine::Reset();
  prefs.Open();
  // The clock counts seconds: 30 minutes are 1800 s, less 1740 s leaves 60 s.
  now += 29 * 60;  // one minute left
  auto* again = MakePortal("p1");
  EXPECT_TRUE(again->IsClaimRunning());
  // Long enough for the one-second fade to finish, so the resumed portal is fully off.
  Run(2);
  EXPECT_EQ(again->VisualController()->IsOff(renderer), 1.0f);
  // 62 s since Setup: the remaining 60 s plus time to fade back. Restarting the full 30 minutes
  // would fail here.
  Run(60, 1.0);
  EXPECT_EQ(again->VisualController()->IsOff(renderer), 0.0f);
  EXPECT_FALSE(again->IsClaimRunning());
  // An expired entry is ignored.
  PortalClaimManager::SaveClaimState("p2", 1);
  // Exactly one minute after a one-minute claim. The end of the window no longer counts as
  // claimed.
  now += 60;
  EXPECT_FALSE(MakePortal("p2")->IsClaimRunning());
}

// Two portals share an id, so the registry holds a list per id. Cleanup, deactivation and
// destruction must each take the portal out, or the registry would keep a pointer to a dead
// object.
TEST_F(PortalTest, TheRegistryKeepsNoEntryForPortalsCleanedUpDisabledOrDestroyed) {
  auto* a = MakePortal("same");
  auto* b = MakePortal("same");
  PortalRegistry::RegisterPortal("same", a);  // twice: listed once
  ASSERT_EQ(PortalRegistry::Portals("same")->size(), 2u);
  // A claim notification reaches the others only.
  PortalRegistry::NotifyPortalClaimed("same", a, 1);
  EXPECT_FALSE(a->IsClaimRunning());
  EXPECT_TRUE(b->IsClaimRunning());
  // An id with no portals must be tolerated; the call only has to return.
  PortalRegistry::NotifyPortalClaimed("unknown", a, 1);

  // Cleanup leaves the object alive but unregisters it, ends its running claim and removes its
  // model child.
  b->Cleanup();
  EXPECT_EQ(PortalRegistry::Portals("same")->size(), 1u);
  EXPECT_FALSE(b->IsClaimRunning());
  EXPECT_EQ(b->transform()->childCount(), 0);
  b->SetPortalClaimed(5, true);  // cleaned up: nothing
  EXPECT_FALSE(b->IsClaimRunning());

  // The last portal under the id leaves, so the lookup gives nullptr, not an empty list. Callers
  // have to check for that.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(PortalRegistry::Portals("same"), nullptr);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(PortalRegistry::Portals("same")->size(), 1u);
  // Immediate destruction, so the registry can be checked without running a frame.
  engine::Object::DestroyImmediate(a->gameObject());
  EXPECT_EQ(PortalRegistry::Portals("same"), nullptr);
  EXPECT_EQ(PortalRegistry::IdCount(), 0u);
  PortalRegistry::UnregisterPortal("never", nullptr);
}

TEST_F(PortalTest, BuildingPortalsSizeTheirDistancesFromTheirExtent) {
  // A 40-high box gives distances of 100 and 40. The 8 by 5 by 6 box gives the same 25 and 10 as
  // no renderer at all, so these act as the lower limits.
  struct Case {
    bool withRenderer;
    float height;
    float interaction, focus;
  } cases[] = {{false, 0, 25, 10}, {true, 40, 100, 40}, {true, 5, 25, 10}};
  for (const auto& c : cases) {
    auto* go = engine::GameObject::Create("Building");
    go->transform()->SetPosition({10, 0, 0});
    auto* portal = go->AddComponent<MapBuildingPortal>();
    if (c.withRenderer) {
      auto* r = go->AddComponent<BoxRenderer>();
      // The centre sits at half the height, so the box stands on the ground and MeshCenter is
      // expected at y = 20 or 2.5.
      r->box = engine::Bounds({10, c.height / 2, 0}, {8, c.height, 6});
    }
    portal->Setup(std::make_shared<GetMapPortalDto>());
    EXPECT_FLOAT_EQ(portal->_interactionDistance, c.interaction);
    EXPECT_FLOAT_EQ(portal->GetFocusSettings().BaseFocusDistance(), c.focus);
    EXPECT_TRUE(portal->GetFocusSettings().UseCustomFocusDistance());
    EXPECT_TRUE(portal->GetFocusSettings().AllowOrbitCamera());
    EXPECT_FALSE(portal->GetFocusSettings().AllowCameraCollision());
    if (c.withRenderer) {
      EXPECT_EQ(portal->CenterTransform()->gameObject()->name(), "MeshCenter");
      EXPECT_FLOAT_EQ(portal->CenterTransform()->position().y, c.height / 2);
    } else {
      // With nothing to measure there is no MeshCenter object, and the portal's own transform is
      // the focus target.
      EXPECT_EQ(portal->CenterTransform(), portal->transform());
    }
    EXPECT_EQ(portal->GetFocusSettings().Target(), portal->CenterTransform()->gameObject());
    engine::Object::DestroyImmediate(go);
  }
  EXPECT_TRUE(log.Contains("Adjusted settings for mesh - Size: 40, Interaction Distance: 100, Focus Distance: 40"));
}

// ---- energy catalogues and effects ----

namespace {

// The builder adds nothing to the object. It is registered once, since several calls in the same
// process come through here.
std::shared_ptr<const engine::ObjectTemplate> EffectTemplate(const std::string& name) {
  if (!engine::TemplateRegistry::Contains("TestEffect"))
    engine::TemplateRegistry::Register("TestEffect", [](engine::GameObject&, const nlohmann::ordered_json&) {});
  auto t = std::make_shared<engine::ObjectTemplate>();
  t->name = name;
  t->builder = "TestEffect";
  return t;
}

}  // namespace

TEST_F(PortalTest, GenericCatalogueKeepsTheLaterPairAndWarnsOnAMissingValue) {
  VFXEnergyTypesSO catalogue;
  catalogue.InitializeEnergyTypesList();
  ASSERT_EQ(catalogue.EnergyValues().size(), 8u);
  EXPECT_EQ(catalogue.EnergyValues().back().energyType, EEnergyType::Sand);
  auto early = EffectTemplate("early"), late = EffectTemplate("late");
  // Two Water pairs with different effects, added before OnEnable is called by hand. The later one
  // must win.
  catalogue.EnergyValues().push_back({EEnergyType::Water, early});
  catalogue.EnergyValues().push_back({EEnergyType::Water, late});
  catalogue.OnEnable();
  EXPECT_EQ(catalogue.GetVFX(EEnergyType::Water), late);
  EXPECT_EQ(catalogue.GetVFX(EEnergyType::Bio), nullptr);
  EXPECT_TRUE(log.Contains("No value found for energy type Bio", engine::LogType::Warning));

  // Colours follow the opposite rule to effects: the first of two equal types counts. A type not
  // listed gives opaque white, checked as four components adding up to 4.
  EnergyTypeColorSO colours;
  colours.EnergyTypeColors.push_back({EEnergyType::Fire, engine::Color{1, 0, 0, 1}});
  colours.EnergyTypeColors.push_back({EEnergyType::Fire, engine::Color{0, 1, 0, 1}});
  EXPECT_EQ(colours.GetColor(EEnergyType::Fire).r, 1.0f);  // the first match
  auto white = colours.GetColor(EEnergyType::Mind);
  EXPECT_EQ(white.r + white.g + white.b + white.a, 4.0f);
  SkillClientInfoDataSO skills;
  skills.SkillsClientInfo.push_back({"Dash", "Dash", nullptr, ""});
  EXPECT_NE(skills.GetSkillInfo("Dash"), nullptr);
  // Skill names are compared with case.
  EXPECT_EQ(skills.GetSkillInfo("dash"), nullptr);
}

// Showing a type again reuses its pooled object and does not extend the time it stays visible.
TEST_F(PortalTest, EffectsShowOncePerTypeAndHideTwoSecondsAfterTheFirstPlay) {
  auto* handler = OmbrelUI::VFXHandler::Instance();
  OmbrelUI::VFXHandler::ShowVFX(EEnergyType::Fire);
  EXPECT_TRUE(log.Contains("VFXEnergyTypesSO not assigned in VFXHandler!", engine::LogType::Error));

  handler->_vfxEnergyTypesSO = std::make_shared<VFXEnergyTypesSO>();
  handler->_vfxEnergyTypesSO->EnergyValues().push_back({EEnergyType::Fire, EffectTemplate("fire")});
  handler->_vfxEnergyTypesSO->OnEnable();

  // A type without an effect warns and leaves no pool entry behind.
  OmbrelUI::VFXHandler::ShowVFX(EEnergyType::Air, 0);
  EXPECT_TRUE(log.Contains("No VFX prefab found for energy type: Air", engine::LogType::Warning));
  EXPECT_EQ(handler->PooledEffect(EEnergyType::Air), nullptr);

  // A negative delay acts like none: the effect is active before any frame has run.
  OmbrelUI::VFXHandler::ShowVFX(EEnergyType::Fire, -1);
  auto* fx = handler->PooledEffect(EEnergyType::Fire);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->transform()->parent(), handler->transform());
  EXPECT_TRUE(fx->activeSelf());
  Run(1.0);
  // Second play at t = 1 s. The object still hides by 2.25 s, through the timer started at 0, and
  // at 3.25 s it has not come back.
  OmbrelUI::VFXHandler::ShowVFX(EEnergyType::Fire, 0);
  EXPECT_EQ(handler->PooledEffect(EEnergyType::Fire), fx);
  Run(1.25);
  EXPECT_FALSE(fx->activeSelf());  // hidden by the first call's timer
  Run(1.0);
  EXPECT_FALSE(fx->activeSelf());

  // With a positive delay the pooled object stays hidden until the delay has passed, here two
  // frames of 0.25 s.
  OmbrelUI::VFXHandler::ShowVFX(EEnergyType::Fire, 0.5f);
  EXPECT_FALSE(fx->activeSelf());
  Run(0.5);
  EXPECT_TRUE(fx->activeSelf());
}

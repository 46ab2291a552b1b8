// The portal card: a tap within reach opens it filled from the portal's data, "Collect"
// claims the portal for 30 minutes and closes it.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "platform/camera/Projection.h"
#include "platform/ui/Markup.h"
#include "tests/worldmap/AvatarWorld.h"
#include "tests/worldmap/PrefsSandbox.h"
#include "framework/ui/UIElementsUtilities.h"
#include "worldmap/PortalUI.h"

using namespace worldtest;
using namespace OmbrelMap;
using namespace engine::UIElements;
using State = OmbrelUI::BottomSheet::ESheetState;

namespace {

// The tests reach elements by these names through card->Element, so a rename here has to be made
// there too. The items container is 900px tall inside a 300px scroll view, which leaves at least
// 600px of travel for the scrolling test.
const char* kCard = R"(<UXML>
  <VisualElement name="bottom-sheet-container" style="position: absolute; left: 0; right: 0; bottom: 0">
    <VisualElement name="handle" style="height: 40px"/>
    <Button name="close-button" text="X"/>
    <ScrollView name="ScrollView" style="height: 300px">
      <Label name="name"/><VisualElement name="card-image"/>
      <VisualElement name="rewards-container"><Image name="energy-icon"/><Label name="energy-amount"/>
        <Image name="sap-icon"/><Label name="sap-amount"/></VisualElement>
      <VisualElement name="address-container"><Label name="address"/></VisualElement>
      <VisualElement name="items-container" style="height: 900px"/>
      <VisualElement name="partner-section"><Label name="partner-title"/><Label name="partner-description"/>
        <Button name="partner-button"/></VisualElement>
      <Button name="action-button"/>
    </ScrollView>
  </VisualElement></UXML>)";

// Puts the document, the sheet and the card on one game object and stands an avatar on a floor 100
// units square. A test then adds a portal with MakePortal and presses it with Tap, so the card is
// reached through real input.
class PortalCardTest : public AvatarTest {
 protected:
  void SetUp() override {
    AvatarTest::SetUp();
    // Opened after the base set-up, because an engine reset forgets the claim clock that the
    // sandbox installs.
    prefs.Open();
    auto* go = engine::GameObject::Create("Card");
    go->AddConfiguredComponent<engine::UIDocument>(
        [](engine::UIDocument& d) { d.visualTreeAsset = engine::UIElements::VisualTreeAsset::FromString(kCard); });
    sheet = go->AddComponent<OmbrelUI::BottomSheet>();
    card = go->AddConfiguredComponent<PortalUI>([&](PortalUI& c) {
      c._bottomSheet = sheet;
      c._energyTypeColors = std::make_shared<EnergyTypeColorSO>();
      // Water is the one energy type with a colour here and MakePortal uses the same type, so a
      // blue action button shows that the colour came from this table.
      c._energyTypeColors->EnergyTypeColors.push_back({EEnergyType::Water, engine::Color{0, 0, 1, 1}});
    });
    Floor(-50, -50, 50, 50);
    avatar = MakeAvatar({0, 0, 0});
    Frames(3);
  }
  void TearDown() override {
    prefs.Close();
    AvatarTest::TearDown();
  }
  // Leaves the new portal's record in the fixture's data field, where a test can read its Id
  // afterwards. A second call replaces that record, so data describes the latest portal.
  MapPortal* MakePortal(glm::vec3 at, int energy, int sap) {
    auto* box = Block("Portal", at, {1, 1, 1});
    data = std::make_shared<PortalDataSO>();
    data->portalName = "Fuente de la Plaza";
    data->energyType = EEnergyType::Water;
    data->energyReward = energy;
    data->sapReward = sap;
    data->address = "Plaza Mayor 1|Madrid";
    // Null items still count: two of them are expected to give two thumbnails.
    data->items = {nullptr, nullptr};
    auto* p = box->gameObject()->AddConfiguredComponent<MapPortal>([&](MapPortal& m) { m.portalDataSO = data; });
    // Sets the reach that the tests measure against: a portal 5 units from the avatar's feet opens
    // the card, one at 5.05 does not.
    p->_interactionDistance = 5;
    p->Setup(std::make_shared<GetMapPortalDto>(*p->Data()));
    return p;
  }
  // Projects the world point through the main camera, then presses and releases there. The tick
  // between the two calls gives press and release a frame each; the point has to be in the
  // camera's view.
  void Tap(glm::vec3 world) {
    glm::vec3 s = engine::WorldToScreenPoint(*engine::Camera::main(), world);
    engine::Input::FeedTouchDown(3, {s.x, s.y});
    engine::Engine::Tick();
    engine::Input::FeedTouchUp(3, {s.x, s.y});
    engine::Engine::Tick();
  }
  // Serves labels and buttons alike, since both are text elements. The name must belong to one,
  // because the cast result is used unchecked.
  std::string Text(const char* name) { return dynamic_cast<TextElement*>(card->Element(name))->text(); }

  PrefsSandbox prefs;
  OmbrelUI::BottomSheet* sheet = nullptr;
  PortalUI* card = nullptr;
  MapPlayerMovement* avatar = nullptr;
  std::shared_ptr<PortalDataSO> data;
};

}  // namespace

TEST_F(PortalCardTest, ATapAtTheInteractionDistanceOpensTheCardJustBeyondDoesNot) {
  glm::vec3 feet = avatar->transform()->position();
  auto* beyond = MakePortal(feet + glm::vec3(0, 0, 5.05f), 10, 5);
  Tap(beyond->transform()->position());
  EXPECT_EQ(sheet->CurrentState(), State::CLOSED);
  // Removed at once, because the next portal stands only 0.05 units nearer and the two unit blocks
  // would overlap under the same tap.
  engine::Object::DestroyImmediate(beyond->gameObject());
  auto* portal = MakePortal(feet + glm::vec3(0, 0, 5), 10, 5);
  Tap(portal->transform()->position());
  ASSERT_EQ(sheet->CurrentState(), State::PEEK);
  EXPECT_EQ(card->CurrentEntity(), portal);
  EXPECT_EQ(Text("name"), "Fuente de la Plaza");
  EXPECT_EQ(Text("energy-amount"), "+10");
  EXPECT_EQ(Text("sap-amount"), "+5");
  EXPECT_EQ(Text("address"), "Plaza Mayor 1, Madrid");
  EXPECT_EQ(Text("action-button"), "Collect");
  EXPECT_TRUE(UIElementsUtilities::IsVisible(*card->Element("rewards-container")));
  EXPECT_EQ(card->Element("items-container")->Query("", "image-thumbnail").size(), 2u);
  auto colour = card->Element("action-button")->style().backgroundColor;
  ASSERT_TRUE(colour.has_value());
  EXPECT_EQ(colour->b, 1.0f);
}

TEST_F(PortalCardTest, NoRewardsHideTheRowAndCollectClaimsForThirtyMinutesAndCloses) {
  auto* portal = MakePortal(avatar->transform()->position() + glm::vec3(0, 0, 4.5f), 0, 0);
  int claimed = 0;
  portal->OnPortalClaimed += [&] { ++claimed; };
  Tap(portal->transform()->position());
  ASSERT_EQ(sheet->CurrentState(), State::PEEK);
  EXPECT_EQ(card->Element("rewards-container")->style().display, DisplayStyle::None);
  auto* effects = OmbrelUI::VFXHandler::Instance();
  effects->_vfxEnergyTypesSO = std::make_shared<VFXEnergyTypesSO>();
  // The registry may still hold the name from an earlier run in this process, so it is registered
  // only when absent. The builder does nothing, as the test needs just an object that can be
  // active or not.
  if (!engine::TemplateRegistry::Contains("CardTestEffect"))
    engine::TemplateRegistry::Register("CardTestEffect", [](engine::GameObject&, const nlohmann::ordered_json&) {});
  auto effect = std::make_shared<engine::ObjectTemplate>();
  effect->builder = "CardTestEffect";
  effects->_vfxEnergyTypesSO->EnergyValues().push_back({EEnergyType::Water, effect});
  // Called by hand once the Water entry is in the list, so that it runs with the entry present.
  effects->_vfxEnergyTypesSO->OnEnable();
  static_cast<Button*>(card->Element("action-button"))->clicked.Invoke();
  EXPECT_EQ(claimed, 1);
  auto* played = effects->PooledEffect(EEnergyType::Water);
  ASSERT_NE(played, nullptr);
  EXPECT_TRUE(played->activeSelf());
  EXPECT_EQ(sheet->CurrentState(), State::CLOSED);
  EXPECT_EQ(card->CurrentEntity(), nullptr);
  EXPECT_TRUE(portal->IsClaimRunning());
  auto saved = PortalClaimManager::GetSavedClaimData(data->Id);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->ClaimDurationMinutes, 30.0f);
  // Thirty minutes are 1800 seconds and the end is exclusive: at 1799 the claim still holds, at
  // 1800 it has lapsed.
  EXPECT_TRUE(saved->IsStillClaimed(saved->ClaimTimestamp + 1799));
  EXPECT_FALSE(saved->IsStillClaimed(saved->ClaimTimestamp + 1800));
  // 130 frames of 1/60 s make about 2.17 s, enough for the pooled effect to switch itself off.
  engine::Engine::RunFrames(130, 1.0 / 60.0);  // the effect's two seconds and a little
  EXPECT_FALSE(played->activeSelf());
}

TEST_F(PortalCardTest, AFullPortalRecordFillsTheCardWithItsPartner) {
  card->ResetData();
  OmbrelApi::GetPortalDto record;
  record.Name = "Mercado de San Miguel";
  record.EnergyType = EEnergyType::Water;
  record.Rewards = OmbrelApi::PortalRewardsDto{};
  // A zero energy reward beside a sap reward of 7 keeps the row visible and reads "+0"; the row
  // was hidden in the test above, where both were zero.
  record.Rewards->Energy = 0;
  record.Rewards->Sap = 7;
  record.Address = "Plaza de San Miguel|Madrid";
  record.Id = "p-42";
  // An absent string and an empty one must act alike: both hide the description and the button.
  struct Case {
    std::optional<std::string> description, url;
    bool descriptionShown, buttonShown;
  } cases[] = {{"Fresh food since 1916", "https://mercado.example/", true, true},
               {std::nullopt, std::nullopt, false, false},
               {"", "", false, false}};
  for (const auto& c : cases) {
    // Clears the previous pass first, so that the first case's description and link cannot linger
    // into the cases that expect none.
    card->ResetData();
    record.Partner = OmbrelApi::PortalPartnerDto{};
    record.Partner->Title = "Mercado";
    record.Partner->Description = c.description;
    record.Partner->Url = c.url;
    card->SetData(record);
    EXPECT_EQ(Text("name"), "Mercado de San Miguel");
    EXPECT_EQ(Text("energy-amount"), "+0");
    EXPECT_EQ(Text("sap-amount"), "+7");
    EXPECT_EQ(Text("address"), "Plaza de San Miguel, Madrid");
    EXPECT_TRUE(UIElementsUtilities::IsVisible(*card->Element("rewards-container")));
    // The section follows the partner's presence, not its optional texts, so it shows even when
    // description and button are hidden.
    EXPECT_NE(card->Element("partner-section")->style().display, DisplayStyle::None);
    EXPECT_EQ(Text("partner-title"), "Mercado");
    EXPECT_EQ(card->Element("partner-description")->style().display != DisplayStyle::None, c.descriptionShown);
    EXPECT_EQ(Text("partner-description"), c.descriptionShown ? *c.description : "");
    EXPECT_EQ(card->Element("partner-button")->style().display != DisplayStyle::None, c.buttonShown);
    EXPECT_EQ(card->PartnerUrl(), c.buttonShown ? *c.url : "");
    EXPECT_EQ(card->PartnerPortalId(), c.buttonShown ? "p-42" : "");
  }
  // Without a partner (and without rewards) the partner block stays hidden.
  card->ResetData();
  record.Partner.reset();
  record.Rewards.reset();
  card->SetData(record);
  EXPECT_EQ(card->Element("partner-section")->style().display, DisplayStyle::None);
  // The amount must be rewritten without rewards too, since the cases before left "+7" there.
  EXPECT_EQ(Text("sap-amount"), "+0");
}

TEST_F(PortalCardTest, ACancelledFillChangesNothingAndItemImagesJoinTheGallery) {
  card->ResetData();
  OmbrelApi::GetPortalDto record;
  record.Name = "Late answer";
  std::stop_source stop;
  // Stopped before the fill starts, so SetData has to notice the token before it writes the name.
  stop.request_stop();
  card->SetData(record, stop.get_token());
  EXPECT_EQ(Text("name"), "");
  // A missing image still takes its place in the gallery: two calls give two containers, the
  // second with a thumbnail of its own.
  card->SetItemImage(nullptr);
  card->SetItemImage(nullptr);
  auto containers = card->Element("items-container")->Query("", "image-container");
  ASSERT_EQ(containers.size(), 2u);
  EXPECT_EQ(containers[1]->Query("", "image-thumbnail").size(), 1u);
}

TEST_F(PortalCardTest, EveryShowScrollsTheCardBackToTheTop) {
  auto* portal = MakePortal(avatar->transform()->position() + glm::vec3(0, 0, 4.0f), 10, 5);
  Tap(portal->transform()->position());
  ASSERT_EQ(sheet->CurrentState(), State::PEEK);
  Frames(2);
  auto* scroll = dynamic_cast<ScrollView*>(card->Element("ScrollView"));
  ASSERT_NE(scroll, nullptr);
  scroll->setScrollOffset({0, 400});
  engine::UIElements::UIRuntime::MainPanel().Update();
  // Without this check the final zero would prove nothing, as a view that cannot scroll is at the
  // top anyway.
  ASSERT_GT(scroll->scrollOffset().y, 0.0f) << "the card's content is taller than its view";
  // Closing and tapping the same portal again shows that the reset belongs to the showing and not
  // to a change of portal.
  sheet->SetState(State::CLOSED);
  Frames(2);
  Tap(portal->transform()->position());
  ASSERT_EQ(sheet->CurrentState(), State::PEEK);
  EXPECT_EQ(scroll->scrollOffset().y, 0.0f);
}

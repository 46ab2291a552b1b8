// The HUD on its shipped documents: the dots, the highlight and the group's visibility follow
// quest, cat and sheet events; the feedback button follows the portal sheet and the toasts.

#include "ScreenFixture.h"
#include "framework/notifications/NotificationUI.h"
#include "framework/services/BuildSettings.h"
#include "platform/input/Input.h"
#include "platform/ui/DeviceLinks.h"
#include "worldmap/hud/HUD.h"

using namespace engine::UIElements;
using Sheet = OmbrelUI::BottomSheet::ESheetState;
using internal_notifications::NotificationUI;

namespace {

class HudTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The settings are global to the process, which is why TearDown puts an empty set back.
    Ombrel::BuildSettings settings;
    settings.links["feedback"] = "https://www.ombrel.example/feedback/";
    Ombrel::BuildSettings::SetCurrent(settings);
  }
  void TearDown() override {
    // These events are static, so a listener left by one test would still be called in the next.
    QuestsManager::OnQuestNotify().Clear();
    QuestsManager::OnQuestClaimed().Clear();
    QuestsManager::OnQuestCompleted().Clear();
    Ombrel::BuildSettings::SetCurrent({});
    engine::Device::ClearOpenedUrls();
    ScreenTest::TearDown();
  }
  // Builds a cats screen with one cat and a HUD bound to it. Null for quests gives a HUD whose
  // quest button has nothing to open; a different markup gives one with elements missing.
  HUD* MakeHud(const std::string& markup = "HUD/HUD.uxml", QuestUI* quests = nullptr) {
    auto* catsObject = engine::GameObject::Create("PawFriendsUI");
    Document(catsObject, "PawFriends/PawFriends.uxml");
    cat = std::make_shared<PawFriendsInfoSo>();
    cat->Name = "Mochi";
    cats = catsObject->AddConfiguredComponent<PawFriendsUI>([&](PawFriendsUI& p) {
      p.catCardTemplate = VisualTreeAsset::LoadFromFile(UiAsset("PawFriends/CatCard.uxml"));
      p.pawFriendsInfoSos = {cat};
    });
    auto* go = engine::GameObject::Create("HUD");
    Document(go, markup);
    hud = go->AddConfiguredComponent<HUD>([&](HUD& h) {
      h._pawFriendsUI = cats;
      h._questUI = quests;
    });
    Frames();
    return hud;
  }
  // Call it before MakeHud, which takes the returned pointer while the HUD is configured.
  QuestUI* MakeQuestScreen() {
    auto* manager = engine::GameObject::Create("QuestsManager")->AddComponent<QuestsManager>();
    auto* go = engine::GameObject::Create("QuestUI");
    Document(go, "QuestScreen/QuestScreen.uxml");
    return go->AddConfiguredComponent<QuestUI>([&](QuestUI& q) {
      q.templates = QuestUITemplates::LoadFrom(UiAsset("QuestScreen"));
      q._questsManager = manager;
    });
  }
  // A press and a lift of a finger on the element's centre, fed to the input layer as a
  // phone delivers them.
  static void FingerTap(int finger, VisualElement& e) {
    auto& panel = UIRuntime::MainPanel();
    // The layout must be current before worldBound is read.
    panel.Update();
    Rect r = e.worldBound();
    // Panel coordinates grow downwards from the top and screen coordinates upwards from the
    // bottom, so y is flipped after scaling. With scale 2 on a screen 1920 high, an element at y
    // 100 and 50 high has its centre at 125 and is touched at 1920 - 250 = 1670.
    glm::vec2 screen{(r.x + r.width / 2) * panel.scale(), panel.screenHeight() - (r.y + r.height / 2) * panel.scale()};
    engine::Input::FeedTouchDown(finger, screen);
    // Frames between press and lift let the press be handled before the finger goes up.
    Frames();
    engine::Input::FeedTouchUp(finger, screen);
    Frames();
  }
  static bool Up(engine::Component& screen) {
    return screen.GetComponent<engine::UIDocument>()->rootVisualElement()->Q("screen-view")->ClassListContains("visible");
  }
  // Gives null when the markup has no such element, and callers dereference it directly, so use it
  // only for names the chosen markup has.
  VisualElement* E(const std::string& name) { return hud->GetComponent<engine::UIDocument>()->rootVisualElement()->Q(name); }
  HUD* hud = nullptr;
  PawFriendsUI* cats = nullptr;
  PawFriendsInfoPtr cat;
};

}  // namespace

TEST_F(HudTest, DotsAndHighlightFollowQuestAndCatEvents) {
  MakeHud();
  EXPECT_FALSE(Displayed(E("Quest-Notify")));
  EXPECT_FALSE(Displayed(E("Paw-Notify")));
  OmbrelApi::GetCharacterQuestDto quest;
  QuestsManager::OnQuestClaimed().Invoke(quest);
  EXPECT_FALSE(E("quests-button")->ClassListContains("notification"));
  QuestsManager::OnQuestCompleted().Invoke(quest);
  // The second completion must not add the class again, because a single claim then has to clear
  // the highlight.
  QuestsManager::OnQuestCompleted().Invoke(quest);
  auto classes = E("quests-button")->GetClasses();
  EXPECT_EQ(std::count(classes.begin(), classes.end(), "notification"), 1);
  QuestsManager::OnQuestClaimed().Invoke(quest);
  EXPECT_FALSE(E("quests-button")->ClassListContains("notification"));

  QuestsManager::OnQuestNotify().Invoke(true);
  EXPECT_TRUE(Displayed(E("Quest-Notify")));
  // No quest screen set: opening does nothing and keeps the dot.
  Tap(*E("quests-button"));
  EXPECT_TRUE(Displayed(E("Quest-Notify")));

  cat->ChangeLockState(false);
  EXPECT_TRUE(Displayed(E("Paw-Notify")));
  cats->SetPawAmount(1234567);
  EXPECT_EQ(static_cast<Label*>(E("Paw-Amount"))->text(), "1234567");
  // Despite its name this button opens the cats screen, and opening it is what clears the dot.
  Tap(*E("Leaderboard-button"));
  EXPECT_FALSE(Displayed(E("Paw-Notify")));
  EXPECT_TRUE(cats->GetComponent<engine::UIDocument>()->rootVisualElement()->Q("screen-view")->ClassListContains("visible"));
}

// As in the headless run: another control holds the primary pointer (a slider mid-drag, or the
// stick), and the player's taps come from a finger of their own through the input layer.
TEST_F(HudTest, FingerTapsOpenAndCloseBothScreensWhileAnotherPointerIsHeld) {
  auto* quests = MakeQuestScreen();
  MakeHud("HUD/HUD.uxml", quests);
  auto held = std::make_shared<VisualElement>();
  held->name = "held";
  UIRuntime::MainPanel().visualTree().Add(held);
  // Pointer 0 stays captured for the whole test; the taps use finger 2 so that they arrive as a
  // different pointer.
  held->CapturePointer(0);
  auto* questsRoot = quests->GetComponent<engine::UIDocument>()->rootVisualElement();
  auto* catsRoot = cats->GetComponent<engine::UIDocument>()->rootVisualElement();

  FingerTap(2, *E("quests-button"));
  EXPECT_TRUE(Up(*quests));
  Frames(3);
  // Both documents name their close button ButtonRounded, so it is looked up under each screen's
  // own root.
  FingerTap(2, *questsRoot->Q("ButtonRounded"));
  EXPECT_FALSE(Up(*quests));
  FingerTap(2, *E("Leaderboard-button"));
  EXPECT_TRUE(Up(*cats));
  FingerTap(2, *catsRoot->Q("ButtonRounded"));
  EXPECT_FALSE(Up(*cats));
  // The other pointer's drag goes on undisturbed.
  EXPECT_EQ(UIRuntime::MainPanel().GetCapturingElement(0), held.get());
}

TEST_F(HudTest, TheGroupHidesWhileAnySheetIsOpenAndLetsGoWhenDestroyed) {
  MakeHud();
  // Peeking counts as open. CLOSED follows each open state, so a group that hides and does not
  // come back is caught both times.
  for (auto [state, visible] : {std::pair{Sheet::PEEK, false}, {Sheet::CLOSED, true}, {Sheet::EXPANDED, false}, {Sheet::CLOSED, true}}) {
    OmbrelUI::BottomSheet::OnSheetStateChanged().Invoke(state);
    EXPECT_EQ(E("top-right-container")->style().visibility == Visibility::Visible, visible);
    // Only visibility changes; the element stays displayed and so keeps its place in the layout.
    EXPECT_TRUE(Displayed(E("top-right-container")));
  }
  engine::Object::Destroy(hud->gameObject());
  Frames();
  // An event that is still set here would mean a handler had outlived the destroyed HUD.
  EXPECT_FALSE(QuestsManager::OnQuestCompleted().IsSet());
  EXPECT_FALSE(QuestsManager::OnQuestNotify().IsSet());
  EXPECT_FALSE(OmbrelUI::BottomSheet::OnSheetStateChanged().IsSet());
  EXPECT_FALSE(cats->NewCatUnlocked.IsSet());
  EXPECT_FALSE(cats->PawAmountChanged.IsSet());
}

TEST_F(HudTest, WithoutAQuestButtonTheHudLogsAndIsDestroyedSafely) {
  // The feedback markup has no quests-button, which is the case under test: the HUD logs an error
  // and does not subscribe to the cats screen.
  MakeHud("HUD/Feedback.uxml");
  EXPECT_TRUE(log.Contains("quests-button", engine::LogType::Error));
  EXPECT_FALSE(cats->NewCatUnlocked.IsSet());
  engine::Object::Destroy(hud->gameObject());
  Frames();
  EXPECT_FALSE(QuestsManager::OnQuestClaimed().IsSet());
}

TEST_F(HudTest, FeedbackButtonOpensTheFormOnceAndFollowsTheSheetAndToasts) {
  auto* sheetObject = engine::GameObject::Create("Sheet");
  auto* sheet = sheetObject->AddComponent<OmbrelUI::BottomSheet>();
  auto* go = engine::GameObject::Create("HudUI");
  Document(go, "HUD/Feedback.uxml");
  auto* feedback = go->AddConfiguredComponent<HudUI>([&](HudUI& h) { h._portalsUISheetController = sheet; });
  Frames();
  // If enabling added a second click handler, the tap below would open the address twice; the list
  // with one entry shows that it does not.
  feedback->SetEnabled(false);
  feedback->SetEnabled(true);
  auto* button = go->GetComponent<engine::UIDocument>()->rootVisualElement()->Q("FeedbackButton");
  Tap(*button);
  EXPECT_EQ(engine::Device::OpenedUrls(), std::vector<std::string>{"https://www.ombrel.example/feedback/"});

  sheet->OnSheetExpanded.Invoke(Sheet::EXPANDED);
  EXPECT_FALSE(Displayed(button));
  sheet->OnSheetPeeked.Invoke(Sheet::PEEK);
  EXPECT_TRUE(Displayed(button));
  NotificationUI::OnAnyNotificationDeployed().Invoke();
  EXPECT_FALSE(Displayed(button));
  // Expanded again on purpose: the sheet and toast states are not combined, so the removal of the
  // toasts shows the button even over an expanded sheet.
  sheet->OnSheetExpanded.Invoke(Sheet::EXPANDED);
  NotificationUI::OnAllNotificationsRemoved().Invoke();
  EXPECT_TRUE(Displayed(button));  // the latest event wins

  // Disabling has to drop both kinds of handler, those on the static toast events and those on the
  // sheet.
  feedback->SetEnabled(false);
  EXPECT_FALSE(NotificationUI::OnAnyNotificationDeployed().IsSet());
  EXPECT_FALSE(sheet->OnSheetExpanded.IsSet());
}

TEST_F(HudTest, AFeedbackAddressThatIsNotAWebPageIsRefused) {
  Ombrel::BuildSettings settings;
  settings.links["feedback"] = "file:///etc/passwd";
  // Replaces the address from SetUp before the component exists, so the button never has a web
  // address to open.
  Ombrel::BuildSettings::SetCurrent(settings);
  auto* go = engine::GameObject::Create("HudUI");
  Document(go, "HUD/Feedback.uxml");
  go->AddComponent<HudUI>();
  Frames();
  Tap(*go->GetComponent<engine::UIDocument>()->rootVisualElement()->Q("FeedbackButton"));
  EXPECT_TRUE(engine::Device::OpenedUrls().empty());
}

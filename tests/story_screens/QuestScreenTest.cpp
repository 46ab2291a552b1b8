// The quest screen on its shipped documents: tabs filter and sort the manager's quests into
// cards, the cards show objectives and reward chips, the status panel tells what is going on,
// and a claim moves a card from "Events" to "History".

#include "ScreenFixture.h"
#include "story/screens/QuestUI.h"

using namespace OmbrelApi;
using namespace engine::UIElements;

namespace {

// Builds one quest whose first objective has target 1 and progress 0, and whose later ones have
// target 2 and progress 0.5. The card test depends on this split, because target 1 is shown as a
// check mark and target 2 as a bar. With any status but In_progress, Claimed included, each
// objective is marked completed.
LocalQuestPtr Quest(const std::string& id, int objectives, ECharacterQuestStatus status) {
  auto q = std::make_shared<LocalQuestSO>();
  q->questId = id;
  q->title = "Title " + id;
  q->description = "About " + id;
  q->status = status;
  for (int i = 0; i < objectives; ++i) {
    LocalQuestSO::ObjectiveData o;
    o.title = "Objective " + std::to_string(i);
    o.target = i == 0 ? 1 : 2;
    o.completed = status != ECharacterQuestStatus::In_progress;
    o.progress = i == 0 ? 0 : 0.5;
    o.type = QuestObjectiveWithProgressDtoType::Visit_portal;
    q->objectives.push_back(o);
  }
  return q;
}

class QuestScreen : public ScreenTest {
 protected:
  // Puts up the manager and then the screen. The manager pointer has to be set in the configure
  // callback: the last test shows that a screen left without one logs an error and gets no tab
  // view. One frame passes before ShowScreen, and three after it so that the checks see the filled
  // screen.
  void Open(std::vector<LocalQuestPtr> quests) {
    auto* managerObject = engine::GameObject::Create("QuestsManager");
    manager = managerObject->AddConfiguredComponent<QuestsManager>([&](QuestsManager& m) { m._localQuests = quests; });
    auto* go = engine::GameObject::Create("QuestUI");
    Document(go, "QuestScreen/QuestScreen.uxml");
    screen = go->AddConfiguredComponent<QuestUI>([&](QuestUI& q) {
      q.templates = QuestUITemplates::LoadFrom(UiAsset("QuestScreen"));
      q._questsManager = manager;
    });
    Frames();
    screen->ShowScreen();
    Frames(3);
  }
  VisualElement* Tab(int i) { return screen->QuestCardsContainers().at(static_cast<std::size_t>(i)).get(); }
  // Names come back in child order, so comparing this list checks the sorting as well as the
  // filtering.
  std::vector<std::string> Cards(int tab) {
    std::vector<std::string> names;
    for (auto* card : Tab(tab)->Q("cards-container")->Children()) names.push_back(card->name);
    return names;
  }
  // An empty result stands for a panel without the "visible" class, whatever text its label still
  // holds.
  std::string Status(int tab) {
    auto* panel = Tab(tab)->Q("status-panel");
    return panel->ClassListContains("visible") ? panel->Q<Label>("status")->text() : "";
  }
  VisualElement* Card(int tab, const std::string& id) { return Tab(tab)->Q("quest-card-" + id); }
  // The thirty frames are half a second of engine time, given to the tab switch before a test
  // reads the result.
  void SelectTab(int i) {
    Tap(*screen->SegmentedControl()->Buttons().at(static_cast<std::size_t>(i)));
    Frames(30);
  }
  // The three events are reached through static functions and so outlive a test. The claim test
  // adds a handler that writes to a local vector by reference; left registered, it would write to
  // a destroyed vector on a claim in a later test.
  void TearDown() override {
    QuestsManager::OnQuestNotify().Clear();
    QuestsManager::OnQuestClaimed().Clear();
    QuestsManager::OnQuestCompleted().Clear();
    ScreenTest::TearDown();
  }
  QuestsManager* manager = nullptr;
  QuestUI* screen = nullptr;
};

}  // namespace

TEST_F(QuestScreen, TabsListTheirQuestsInOrder) {
  // The open quest is given before the completed one, and the expected order is the reverse, so
  // the cards cannot simply follow the manager's list.
  Open({Quest("open", 3, ECharacterQuestStatus::In_progress), Quest("done", 2, ECharacterQuestStatus::Completed),
        Quest("single", 1, ECharacterQuestStatus::Completed), Quest("old", 2, ECharacterQuestStatus::Claimed)});
  EXPECT_EQ(screen->SegmentedControl()->Options(), (std::vector<std::string>{"Events", "History"}));
  EXPECT_EQ(Tab(1)->name, "quest-cards-scroll-container-1");
  // Completed first; a one-objective quest is not an event.
  EXPECT_EQ(Cards(0), (std::vector<std::string>{"quest-card-done", "quest-card-open"}));
  EXPECT_EQ(Status(0), "");
  EXPECT_TRUE(Card(0, "done")->Q("claim-button")->enabledSelf());
  EXPECT_FALSE(Card(0, "open")->Q("claim-button")->enabledSelf());

  SelectTab(1);
  EXPECT_EQ(screen->TabView()->SelectedIndex(), 1);
  EXPECT_EQ(Cards(1), (std::vector<std::string>{"quest-card-old"}));
  EXPECT_FALSE(Displayed(Card(1, "old")->Q("claim-button")));
}

TEST_F(QuestScreen, CardsShowObjectivesAndRewardChips) {
  auto q = Quest("q", 3, ECharacterQuestStatus::In_progress);
  // A hidden objective still gets its element, so the container has three children and only the
  // display style of the last one differs.
  q->objectives[2].hidden = true;
  q->sap = 1;
  q->exp = 50;
  q->fire = -2;
  q->merlion = true;
  Open({q});
  auto* card = Card(0, "q");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->Q<Label>("quest-title")->text(), "Title q");
  EXPECT_EQ(card->Q<Label>("quest-description")->text(), "About q");

  auto objectives = card->Q("quest-card-objectives-container")->Children();
  // Fatal on purpose, since the lines below index the first three children.
  ASSERT_EQ(objectives.size(), 3u);
  // Target 1: a check mark, kept in place while not done; others: a bar with "progress/target".
  ASSERT_NE(objectives[0]->Q("objective-target-check"), nullptr);
  EXPECT_EQ(objectives[0]->Q("objective-target-check")->style().visibility, Visibility::Hidden);
  EXPECT_FALSE(Displayed(objectives[0]->Q("objective-icon")));
  EXPECT_EQ(objectives[1]->Q<Label>("objective-title")->text(), "Objective 1");
  // The text comes from progress 0.5 and target 2 as built by Quest: the fraction is kept, and the
  // whole number is written without decimals.
  EXPECT_EQ(objectives[1]->Q<Label>("objective-target-indicator")->text(), "0.5/2");
  EXPECT_FLOAT_EQ(objectives[1]->Q<ProgressBar>("objective-target-bar")->highValue, 2);
  EXPECT_FALSE(Displayed(objectives[2]));

  std::vector<std::pair<std::string, std::string>> chips;
  for (auto* chip : card->Q("rewards-container")->Children()) {
    std::string icon;
    // rfind with position 0 can match only at the start, so this is a prefix test. An icon without
    // such a class leaves the string empty and fails the comparison below.
    for (auto& c : chip->Q("resources-icon")->GetClasses())
      if (c.rfind("icon-resource-", 0) == 0) icon = c;
    chips.emplace_back(icon, chip->Q<Label>("resources-amount")->text());
  }
  // Four rewards were set but two chips are expected: exp 50 and fire -2 give none. The merlion
  // flag has no amount, so its chip carries a text with two leading spaces instead.
  EXPECT_EQ(chips, (std::vector<std::pair<std::string, std::string>>{{"icon-resource-sap", "+1"},
                                                                      {"icon-resource-merlion", "  Merlion sticker"}}));
}

TEST_F(QuestScreen, DetailsFoldAndStayOpenAcrossRebuilds) {
  Open({Quest("a", 2, ECharacterQuestStatus::Completed), Quest("b", 2, ECharacterQuestStatus::Completed)});
  EXPECT_FALSE(Displayed(Card(0, "a")->Q("quest-details")));
  Tap(*Card(0, "a")->Q("quest-header"));
  EXPECT_TRUE(Displayed(Card(0, "a")->Q("quest-details")));
  // The open state is kept by the screen under the card's name, not in the card element, which is
  // how it can outlast a rebuild of the cards.
  EXPECT_TRUE(screen->ExpandedCards().at("quest-card-a"));

  // Claiming b takes it out of this tab and refreshes the list while a is unfolded. Card a is
  // looked up by name again afterwards, because a pointer from before the claim may belong to a
  // replaced element.
  Tap(*Card(0, "b")->Q("claim-button"));
  Frames(2);
  EXPECT_EQ(Cards(0), (std::vector<std::string>{"quest-card-a"}));
  EXPECT_TRUE(Displayed(Card(0, "a")->Q("quest-details")));
  Tap(*Card(0, "a")->Q("quest-header"));
  EXPECT_FALSE(Displayed(Card(0, "a")->Q("quest-details")));
}

TEST_F(QuestScreen, AClaimMovesTheCardToHistoryAndAFailedOneEnablesTheButtonAgain) {
  std::vector<std::string> claimed;
  // Added before Open, so that no claim can go by unseen.
  QuestsManager::OnQuestClaimed().Add([&](GetCharacterQuestDto q) { claimed.push_back(*q.Id); });
  Open({Quest("a", 2, ECharacterQuestStatus::Completed)});
  // Shares ownership of the button. The claim removes the card from the tab, and a plain pointer
  // could dangle by the time the same button is tapped again below.
  auto button = std::static_pointer_cast<Button>(Card(0, "a")->Q<Button>("claim-button")->SharedFromThisOrNull());
  Tap(*button);
  Frames(2);
  EXPECT_EQ(claimed, std::vector<std::string>{"a"});
  EXPECT_EQ(button->text(), "Claimed");
  EXPECT_FALSE(button->enabledSelf());
  EXPECT_TRUE(Cards(0).empty());
  EXPECT_EQ(Status(0), "No quests available");
  SelectTab(1);
  EXPECT_EQ(Cards(1), std::vector<std::string>{"quest-card-a"});

  // The old card's button once more: the quest is claimed already, so the claim fails.
  button->setText("Claim");
  // The successful claim left the button disabled and reading "Claimed", so both are set back by
  // hand before the second tap.
  button->SetEnabled(true);
  Tap(*button);
  Frames(2);
  // Still one entry: the failed claim raises no event, and the button returns to "Claim" and
  // enabled so the player can try again.
  EXPECT_EQ(claimed.size(), 1u);
  EXPECT_TRUE(button->enabledSelf());
  EXPECT_EQ(button->text(), "Claim");
}

TEST_F(QuestScreen, StatusPanelTellsEmptyAndUpdating) {
  Open({});
  EXPECT_EQ(Status(0), "No quests available");
  EXPECT_TRUE(Cards(0).empty());
  EXPECT_FALSE(screen->IsPulsing());
  // An opacity that was not set counts as 1, fully opaque.
  EXPECT_FLOAT_EQ(Tab(0)->Q("content-container")->style().opacity.value_or(1), 1);

  // Reopened with a cached list: cached cards at once under "Updating...", pulsing.
  auto later = Quest("later", 2, ECharacterQuestStatus::In_progress);
  manager->InjectQuest(later);
  Frames();
  screen->HideScreen();
  // Emptied by hand so that the card found after ShowScreen was put there by that call and is not
  // left over from before.
  Tab(0)->Q("cards-container")->Clear();
  screen->ShowScreen();
  // No frame runs between ShowScreen and these checks, so the cached card, both panels and the
  // pulse must be set within the call itself.
  EXPECT_EQ(Cards(0), std::vector<std::string>{"quest-card-later"});
  EXPECT_EQ(Status(0), "Updating...");
  EXPECT_EQ(Status(1), "Updating...");
  EXPECT_TRUE(screen->IsPulsing());
  Frames(3);
  EXPECT_EQ(Status(0), "");
  EXPECT_FALSE(screen->IsPulsing());
  // The tab not shown keeps its panel until it is opened.
  EXPECT_EQ(Status(1), "Updating...");
}

TEST_F(QuestScreen, ShowAndHideToggleTheVisibleClassAndTheTabViewIsTallEnough) {
  Open({});
  auto* root = screen->GetComponent<engine::UIDocument>()->rootVisualElement();
  EXPECT_TRUE(root->Q("overlay")->ClassListContains("visible"));
  EXPECT_TRUE(root->Q("screen-view")->ClassListContains("visible"));
  Frames(40);
  EXPECT_GT(screen->TabView()->style().height->value, 500);
  // The click goes through the panel here, not straight to the element as with Tap, so the panel
  // is brought up to date first.
  UIRuntime::MainPanel().Update();
  UIRuntime::MainPanel().Click(*root->Q("ButtonRounded"));
  Frames(2);
  EXPECT_FALSE(root->Q("overlay")->ClassListContains("visible"));
  EXPECT_FALSE(root->Q("screen-view")->ClassListContains("visible"));
}

TEST_F(QuestScreen, ATabViewShorterThan500PixelsGets800) {
  // Replaces the 1080 x 1920 panel from SetUp and must come before Open, so that the screen is
  // built on the short one. At 400 pixels high the tab view falls under the limit of 500 and gets
  // 800, more than the panel itself.
  UIRuntime::ResetMainPanel(1080, 400, 1.0f);
  Open({});
  Frames(40);
  EXPECT_FLOAT_EQ(screen->TabView()->style().height->value, 800);
}

TEST_F(QuestScreen, WithoutAManagerTheScreenLogsAndStaysUnwired) {
  auto* go = engine::GameObject::Create("QuestUI");
  Document(go, "QuestScreen/QuestScreen.uxml");
  // Added without a configure callback, so the manager pointer stays unset.
  screen = go->AddComponent<QuestUI>();
  Frames();
  EXPECT_TRUE(log.Contains("QuestsManager not found! Please assign it in the inspector.", engine::LogType::Error));
  EXPECT_EQ(screen->TabView(), nullptr);
}

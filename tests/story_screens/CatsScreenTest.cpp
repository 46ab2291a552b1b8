// The cats screen on its shipped documents: cards and icons follow each cat's lock state,
// opening scrolls to the last unlocked cat and reports it, links open only web addresses.

#include "../worldmap/LocalAnalytics.h"
#include "ScreenFixture.h"
#include "framework/analytics/Analytics.h"
#include "platform/ui/DeviceLinks.h"
#include "story/partner/MOCK_VelmoraObserver.h"
#include "story/screens/PawFriendsUI.h"
#include "story/screens/ScrollPosition.h"
#include "story/screens/WebLinks.h"

using namespace engine::UIElements;

namespace {

class CatsScreen : public ScreenTest {
 protected:
  // Appends new records to the member list, which the parameter hides, and gives the screen the
  // whole list. A second Open in one test therefore shows the earlier records too: after Open(2),
  // Open(0) builds two cards.
  PawFriendsUI* Open(int cats, MOCK_VelmoraObserver* observer = nullptr) {
    for (int i = 0; i < cats; ++i) {
      auto cat = std::make_shared<PawFriendsInfoSo>();
      cat->Name = "Cat " + std::to_string(i);
      cat->Description = "About cat " + std::to_string(i);
      cat->Chips = {"a" + std::to_string(i), "b", "c", "d"};
      cat->Url = "https://www.velmora.example/cats/" + std::to_string(i);
      this->cats.push_back(cat);
    }
    auto* go = engine::GameObject::Create("PawFriendsUI");
    Document(go, "PawFriends/PawFriends.uxml");
    screen = go->AddConfiguredComponent<PawFriendsUI>([&](PawFriendsUI& p) {
      p.catCardTemplate = VisualTreeAsset::LoadFromFile(UiAsset("PawFriends/CatCard.uxml"));
      p.pawFriendsInfoSos = this->cats;
      p._observer = observer;
    });
    screen->NewCatUnlocked.Add([this] { ++unlocked; });
    Frames(2);
    return screen;
  }
  VisualElement* Root() { return screen->GetComponent<engine::UIDocument>()->rootVisualElement(); }
  // Reads the lock state and checks that the card agrees with itself: exactly one of the two
  // classes is set and only the matching container is displayed. A mismatch records a failure but
  // still returns, so the caller's own check runs as well.
  bool CardLocked(int i) {
    auto* container = screen->Card(i)->Q("Container");
    bool locked = container->ClassListContains("Locked");
    EXPECT_NE(locked, container->ClassListContains("Unlocked"));
    EXPECT_EQ(Displayed(container->Q("LockContainer")), locked);
    EXPECT_EQ(Displayed(container->Q("UnlockContainer")), !locked);
    return locked;
  }
  // The result of Q is used unchecked, so ask only about cats that have an icon in the markup.
  bool IconLocked(int i) { return Root()->Q("icon-" + std::to_string(i))->ClassListContains("lock-icon"); }
  void TearDown() override {
    // The list of opened addresses belongs to the device, not to the screen, so it would carry
    // over into the next test.
    engine::Device::ClearOpenedUrls();
    ScreenTest::TearDown();
  }
  std::vector<PawFriendsInfoPtr> cats;
  PawFriendsUI* screen = nullptr;
  int unlocked = 0;
};

}  // namespace

TEST_F(CatsScreen, CardsAndIconsFollowTheLockState) {
  Open(4);
  EXPECT_FALSE(Root()->Q("screen-view")->ClassListContains("visible"));
  EXPECT_EQ(screen->Card(2)->Q<Label>("Locked-Name")->text(), "Cat 2");
  EXPECT_EQ(screen->Card(2)->Q<Label>("Cat-Description")->text(), "About cat 2");
  EXPECT_EQ(screen->Card(2)->Q("Chip-0")->Q<Label>("Label")->text(), "a2");
  EXPECT_TRUE(CardLocked(2));
  EXPECT_TRUE(IconLocked(2));

  // The record is changed, not the screen, so card, icon and count all have to follow from its
  // events.
  cats[2]->ChangeLockState(false);
  EXPECT_FALSE(CardLocked(2));
  EXPECT_FALSE(IconLocked(2));
  EXPECT_EQ(unlocked, 1);
  // Locking again switches back and tells no one.
  cats[2]->ChangeLockState(true);
  EXPECT_TRUE(CardLocked(2));
  EXPECT_TRUE(IconLocked(2));
  EXPECT_EQ(unlocked, 1);
}

TEST_F(CatsScreen, OpeningScrollsToTheLastUnlockedCatAndReportsBothEvents) {
  worldtest::LocalAnalytics server;
  auto* analytics = engine::GameObject::Create("Analytics")->AddConfiguredComponent<Ombrel::Analytics::Analytics>(
      [&](Ombrel::Analytics::Analytics& a) {
        a.baseUrl = server.Url();
        a.analyticsKey = "k";
        a.sendCountry = false;
      });
  engine::Ref<Ombrel::Analytics::Analytics> ref(analytics);
  // Waits for a session before the screen opens. A timeout is not reported here; it would show up
  // later as missing events.
  RunUntil([&] { return ref && ref->SessionId().has_value(); });
  Open(5);
  cats[3]->ChangeLockState(false);
  screen->ShowScreen();
  Frames();
  EXPECT_TRUE(Root()->Q("overlay")->ClassListContains("visible"));
  EXPECT_EQ(screen->CurrentScrollIndex(), 3);
  auto& view = *screen->ScrollView();
  // The card's top is the target unless the view cannot scroll that far: with a top at 900 and a
  // range ending at 700, 700 is expected.
  float expected = std::min(screen->Card(3)->layout().y, ScrollPosition::HighValue(view));
  EXPECT_FLOAT_EQ(ScrollPosition::Offset(view), expected);
  // The last card's top lies beyond the range: the scroll stops at its end.
  screen->SetScrollIndex(4);
  screen->ShowScreen();
  EXPECT_FLOAT_EQ(ScrollPosition::Offset(view), ScrollPosition::HighValue(view));

  Tap(*screen->Card(3)->Q("Link"));
  EXPECT_EQ(engine::Device::OpenedUrls(), std::vector<std::string>{"https://www.velmora.example/cats/3"});
  RunUntil([&] { return server.Events("Cat_Card_Clicked").size() == 1 && server.Events("Paw_Friends_Screen_Opened").size() == 2; });
  auto opened = server.Events("Paw_Friends_Screen_Opened");
  // Stops the test if the events never arrived, before opened[0] is read from an empty list.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0]["data"]["Cat_Index"], 3);
  EXPECT_EQ(opened[0]["data"]["Cat_Name"], "Cat 3");
  auto clicked = server.Events("Cat_Card_Clicked");
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0]["data"]["Cat_Name"], "Cat 3");
}

TEST_F(CatsScreen, LinksOpenOnlyWebAddresses) {
  Open(3);
  // Changed after the cards are built, so the test passes only if a tap looks at the record's
  // current address.
  cats[0]->Url = "";
  cats[1]->Url = "javascript:alert(1)";
  Tap(*screen->Card(0)->Q("Link"));
  Tap(*screen->Card(1)->Q("Link"));
  EXPECT_TRUE(engine::Device::OpenedUrls().empty());
  struct Case {
    const char* url;
    bool web;
  };
  // The scheme is matched in any letter case, a host must follow it, and a space or a user part
  // before an @ rules the address out.
  for (auto c : {Case{"https://a.example/x", true}, Case{"HTTP://a.example", true}, Case{"http://", false},
                 Case{"file:///etc/passwd", false}, Case{"https://a.example/ b", false}, Case{"app-settings:", false},
                 Case{"https://user@evil.example", false}})
    EXPECT_EQ(WebLinks::IsWebAddress(c.url), c.web) << c.url;
}

TEST_F(CatsScreen, NoCatsOrMoreCatsThanIconsOpenWithoutACrash) {
  Open(0);
  screen->ShowScreen();
  EXPECT_TRUE(log.Contains("ScrollView es null o índice 0 no encontrado en _scrollIndex", engine::LogType::Warning));
  engine::Engine::Reset();
  cats.clear();
  Open(7);  // five icons in the markup
  cats[6]->ChangeLockState(false);
  screen->ShowScreen();
  EXPECT_EQ(screen->CurrentScrollIndex(), 6);
  // Only the card is asked about, because cat 6 has no icon that IconLocked could find.
  EXPECT_FALSE(CardLocked(6));
  // No card has index 9 among seven cats; the test passes if showing the screen simply returns.
  screen->SetScrollIndex(9);
  screen->ShowScreen();
}

TEST_F(CatsScreen, PawTotalIsPassedOnAndCatsLockAgainWhenTheScreenGoes) {
  auto* story = engine::GameObject::Create("VelmoraObserver")->AddConfiguredComponent<MOCK_VelmoraObserver>(
      [](MOCK_VelmoraObserver& v) { v.skipSaveOnStart = true; });
  std::vector<int> passed;
  Open(2, story);
  screen->PawAmountChanged.Add([&](int n) { passed.push_back(n); });
  passed.clear();  // the story reports its total on its second frame
  story->AddPawPoints(1234);
  EXPECT_EQ(Root()->Q<Label>("Paw-Amount")->text(), "1234");
  EXPECT_EQ(passed, std::vector<int>{1234});
  cats[1]->ChangeLockState(false);
  // The lock state lives in the shared records, so the screen has to put it back when it is
  // destroyed; otherwise the Open(0) below would start with cat 1 unlocked.
  engine::Object::Destroy(screen->gameObject());
  Frames();
  EXPECT_TRUE(cats[1]->IsLocked);
  EXPECT_EQ(cats[1]->OnUnlock.Count(), 1u);
  EXPECT_FALSE(story->OnPawPointsChanged.IsSet());
  // A new screen on the same records starts every card locked.
  Open(0);
  EXPECT_TRUE(CardLocked(1));
}

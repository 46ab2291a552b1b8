/*
 * Tests the toast and error views from the builder and manager through to what the UI elements
 * show. NotificationFixture builds a NotificationUI over two documents, and its tests raise
 * notifications through the static NotificationManager and advance time with Step. A toast goes
 * into one of three slots or waits in a queue, and a slot that clears takes a queued toast after a
 * short wait. Several tests aim at that wait, when taps, new toasts or do-not-disturb can compete
 * for the slot. The manager and view events are static, so handlers that capture test locals must
 * be cleared before the test returns.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "framework/notifications/NotificationUI.h"
#include "framework/ui/CustomControls.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/DeviceLinks.h"

using namespace engine;
using namespace engine::UIElements;
using namespace internal_notifications;

namespace {

const char* kToastMarkup = R"(<UXML xmlns:o="OmbrelUI"><o:SafeArea name="SafeArea"><VisualElement name="placeholder"/></o:SafeArea></UXML>)";
// Both containers have an ErrorMsg label and an OkBTN button, so a lookup must start from the
// container and not from the document root.
const char* kPanelMarkup = R"(<UXML xmlns:o="OmbrelUI"><o:SafeArea name="SafeArea">
  <VisualElement name="ErrorContainer" style="display: none"><Label name="ErrorMsg"/><Label name="StatusMsg"/>
    <Button name="CopyBTN" text="Copy"/><Button name="SendBTN" text="Send"/><Button name="OkBTN" text="OK"/></VisualElement>
  <VisualElement name="WarningContainer" style="display: none"><Label name="ErrorMsg"/><Button name="OkBTN" text="OK"/></VisualElement>
</o:SafeArea></UXML>)";

// Step adds to now the same time it gives the engine, so differences of now are elapsed game time.
// A direct call to Engine::Tick would make the two drift apart.
struct NotificationFixture : ::testing::Test {
  NotificationUI* ui = nullptr;
  UIDocument* toasts = nullptr;
  UIDocument* panels = nullptr;
  double now = 0;

  void SetUp() override {
    Engine::Reset();
    UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
    OmbrelUI::RegisterCustomControls();
    auto* go = GameObject::Create("NotificationUI");
    auto* t = GameObject::Create("toasts", go->transform());
    toasts = t->AddConfiguredComponent<UIDocument>([](UIDocument& d) { d.visualTreeAsset = VisualTreeAsset::FromString(kToastMarkup); });
    auto* p = GameObject::Create("panels", go->transform());
    panels = p->AddConfiguredComponent<UIDocument>([](UIDocument& d) { d.visualTreeAsset = VisualTreeAsset::FromString(kPanelMarkup); });
    // The view gets its documents and style while it is being configured. The toasts and panels
    // objects are children of its own object.
    ui = go->AddConfiguredComponent<NotificationUI>([&](NotificationUI& n) {
      n.notificationDocument = toasts;
      n.style = StyleSheet::Parse(".notification-container { height: 100px; }");
      n.warningDocument = panels;
    });
    Step(2);  // first frame, then the toast area is built
  }
  void TearDown() override { Engine::Reset(); }
  void Step(int frames = 1, double dt = 0.01) {
    for (int i = 0; i < frames; ++i) {
      Engine::Tick(dt);
      now += dt;
    }
  }
  static NotificationPtr Toast(const std::string& text) {
    return NotificationBuilder::CreateNotification().SetMessage(text).Build();
  }
  std::vector<bool> Active() const {
    std::vector<bool> r;
    for (auto& s : ui->Slots()) r.push_back(s.IsActive);
    return r;
  }
};

}  // namespace

// Covers the builder without any view. The delay adds up as 60 + 30 = 90 s, and CalculateSeconds
// takes seconds, minutes, hours and days in that order.
TEST(NotificationBuilderTest, MessagesAreCutDelaysAddUpAndIconsLoadOrWarn) {
  Engine::Reset();
  std::string longText(141, 'x');
  auto n = NotificationBuilder::CreateNotification().SetMessage(longText).AddMinutes(1).AddSeconds(30).Build();
  EXPECT_EQ(n->Message(), std::string(140, 'x'));
  EXPECT_FLOAT_EQ(n->Delay, 90);
  // A toast built without a callback already has one ButtonPress subscriber.
  EXPECT_EQ(n->ButtonPress.Count(), 1u);
  EXPECT_FLOAT_EQ(NotificationBuilder::CalculateSeconds(1, 2, 3, 4), 1 + 120 + 3 * 3600 + 4 * 86400);
  std::string accents;
  // The limit counts characters, not bytes. 150 two-byte letters are cut to 140, which leaves 280
  // bytes, and no letter is split in half.
  for (int i = 0; i < 150; ++i) accents += "\xC3\xA9";  // é
  EXPECT_EQ(NotificationBuilder::CreateNotification().SetMessage(accents).Build()->Message().size(), 280u);
  EXPECT_EQ(NotificationBuilder::GetIconResourcePath(NotificationIcon::SapAlternative), "Icons/SapAlternative");
  LogCapture log;
  Resources::SetDirectory("");
  // A missing sprite costs the toast its icon and logs a warning, but the toast is still built.
  auto missing = NotificationBuilder::CreateNotification().AddImage(NotificationIcon::Mind).Build();
  EXPECT_EQ(missing->Icon, nullptr);
  EXPECT_TRUE(log.Contains("Could not load sprite at path: Icons/Mind", LogType::Warning));
  Resources::RegisterSprite("Icons/Water", std::make_shared<Sprite>(Sprite{"Water", std::make_shared<Texture2D>(2, 2)}));
  EXPECT_NE(NotificationBuilder::CreateNotification().AddImage(NotificationIcon::Water).Build()->Icon, nullptr);
  Resources::UnregisterSprite("Icons/Water");
}

TEST_F(NotificationFixture, ToastWaitsItsDelayBeforeTheViewSeesIt) {
  NotificationManager::ShowNotification(NotificationBuilder::CreateNotification().SetMessage("later").AddMinutes(1).AddSeconds(30).Build());
  // 90 s is 9000 frames of 0.01 s. One frame short the slot must be empty, and three frames later,
  // with room for rounding, it must be filled.
  Step(8999, 0.01);
  EXPECT_FALSE(ui->Slots()[0].IsActive);
  Step(3, 0.01);
  EXPECT_TRUE(ui->Slots()[0].IsActive);
  EXPECT_EQ(ui->Slots()[0].Content->text(), "later");
}

TEST_F(NotificationFixture, FourToastsFillThreeSlotsQueueOneAndStaggerTheirTimes) {
  int deployed = 0, removed = 0;
  NotificationUI::OnAnyNotificationDeployed() += [&] { ++deployed; };
  NotificationUI::OnAllNotificationsRemoved() += [&] { ++removed; };
  for (int i = 0; i < 4; ++i) NotificationManager::AddNotification(Toast("t" + std::to_string(i)));
  // The first toast takes its slot inside AddNotification, before any frame runs; the next two
  // wait out the order delay.
  EXPECT_EQ(Active(), (std::vector<bool>{true, false, false}));
  EXPECT_NEAR(ui->OrderDelay(), 0.2, 1e-5);
  double start = now;
  // Slot 0 is already on at time 0, so its next switch-on is taken to be the fourth toast. The -1
  // entries mean not seen yet.
  std::vector<double> on{0, -1, -1}, off(3, -1);
  double fourthAt = -1;
  std::vector<bool> last = Active();
  while (now - start < 9.5) {
    Step();
    auto a = Active();
    for (size_t i = 0; i < 3; ++i) {
      // The conditional picks the variable to assign: the first switch-on of a slot goes to on[i],
      // a later one to fourthAt.
      if (a[i] && !last[i]) (on[i] < 0 ? on[i] : fourthAt) = now - start;
      if (!a[i] && last[i] && off[i] < 0) off[i] = now - start;
    }
    last = a;
  }
  EXPECT_NEAR(on[1], 0.2, 0.02);
  EXPECT_NEAR(on[2], 0.2, 0.02);
  EXPECT_NEAR(off[0], 6.25, 0.02);           // 6 s on screen, then the fade-out
  // The slots hold their toasts for 6, 7 and 8 s, each followed by a 0.25 s fade, so that
  // neighbours do not leave together.
  EXPECT_NEAR(off[1] - on[1], 7.25, 0.03);
  EXPECT_NEAR(off[2] - on[2], 8.25, 0.03);
  EXPECT_NEAR(fourthAt, 6.25 + 0.4, 0.03);   // the queued toast, in the first slot
  EXPECT_EQ(ui->Slots()[0].Content->text(), "t3");
  EXPECT_EQ(ui->QueueLength(), 0u);
  EXPECT_EQ(deployed, 0);  // three were active whenever a fade-in ended
  // The fourth toast came at about 6.65 s and leaves 6.25 s later, near 12.9 s. Eight more seconds
  // cover that, and the removal event must fire once, when the last slot empties.
  Step(800);
  EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(removed, 1);
  EXPECT_NEAR(ui->OrderDelay(), 0, 1e-6);
  // The events outlive this test while the handlers refer to its local counters, so a later
  // notification would write to dead variables.
  NotificationUI::OnAnyNotificationDeployed().Clear();
  NotificationUI::OnAllNotificationsRemoved().Clear();
}

// With the shipped style sheet a toast fades in and out over a quarter of a second of
// real time; in a reused slot it fades in once "fade-out" is taken off, a quarter of a
// second after it was deployed.
TEST_F(NotificationFixture, ToastsFadeInAndOutWithTheShippedStyle) {
  auto sheet = StyleSheet::LoadFromFile(std::string(OMBREL_SOURCE_DIR) + "/assets/ui/Notifications/Notifications.uss");
  ui->Slots()[0].Container->parent()->AddStyleSheet(sheet);
  Step(2, 0.5);  // the hidden slots take the sheet's looks (through a fade), as at start-up
  auto opacity = [&] {
    // Styles are resolved during the panel update, so reading the opacity without it would return
    // the value of an earlier frame.
    UIRuntime::MainPanel().Update();
    return ui->Slots()[0].Container->resolvedStyle().opacity;
  };
  // The second round reuses slot 0, where the leftover fade-out class has to go before the toast
  // can fade in.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    NotificationManager::ShowNotification(Toast("fading"));
    std::vector<float> fadeIn;
    // Six samples span 0.6 s, enough for a reused slot: 0.25 s until the class is removed and 0.25
    // s of fading.
    for (int i = 0; i < 6; ++i) {
      Step(1, 0.1);
      fadeIn.push_back(opacity());
    }
    EXPECT_TRUE(std::is_sorted(fadeIn.begin(), fadeIn.end()));
    EXPECT_TRUE(std::any_of(fadeIn.begin(), fadeIn.end(), [](float o) { return o > 0.05f && o < 0.95f; }))
        << "the toast must fade in, not appear at once";
    EXPECT_FLOAT_EQ(fadeIn.back(), 1.0f);
    // 0.6 + 5.45 = 6.05 s, just past the six seconds. The next 0.1 s step lands inside the
    // quarter-second fade, where the opacity lies strictly between 0 and 1.
    Step(1, 5.45);  // its six seconds on screen pass; the fade-out starts
    Step(1, 0.1);
    const float fading = opacity();
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, 1.0f);
    Step(5, 0.1);
    EXPECT_FALSE(ui->Slots()[0].IsActive);
  }
}

TEST_F(NotificationFixture, TapRunsCallbacksOnceAndASecondTapDuringTheFadeDoesNothing) {
  int runs = 0, deployed = 0, removed = 0;
  NotificationUI::OnAnyNotificationDeployed() += [&] { ++deployed; };
  NotificationUI::OnAllNotificationsRemoved() += [&] { ++removed; };
  auto n = NotificationBuilder::CreateNotification().SetMessage("tap").AddCallback([&] { ++runs; }).Build();
  NotificationManager::ShowNotification(n);
  Step(30);
  EXPECT_EQ(deployed, 1);  // a lone toast, at the end of its fade-in
  // Adding 100 instead of 1 makes a wrongly run late callback stand out in the count.
  n->ButtonPress += [&] { runs += 100; };  // added after deployment: not run
  auto& panel = UIRuntime::MainPanel();
  // The panel is updated before the click so that the container has a current layout to be hit at.
  panel.Update();
  panel.Click(*ui->Slots()[0].Container);
  // Five frames are 0.05 s, well inside the 0.25 s fade, so the slot still counts as active when
  // the second tap arrives.
  Step(5);
  panel.Click(*ui->Slots()[0].Container);  // mid fade-out
  EXPECT_EQ(runs, 1);
  Step(30);
  EXPECT_FALSE(ui->Slots()[0].IsActive);
  EXPECT_EQ(removed, 1);
  EXPECT_FLOAT_EQ(ui->OrderDelay(), 0);  // lowered once, not twice
  panel.Click(*ui->Slots()[0].Container);  // an empty slot: nothing
  // Seven seconds pass the time at which the tapped toast would have expired by itself. That
  // expiry must not remove it again or raise the event a second time.
  Step(700);
  EXPECT_EQ(removed, 1);
  NotificationUI::OnAnyNotificationDeployed().Clear();
  NotificationUI::OnAllNotificationsRemoved().Clear();
}

// Loading SCN_battle switches do-not-disturb on and Map_Scene switches it off. The same view is
// used across both loads, so it has to outlive the scene it was created in.
TEST_F(NotificationFixture, DoNotDisturbScenesFadeToastsOutQueueNewOnesAndReleaseThemLater) {
  SceneRegistry::Register("SCN_battle", [](Scene) {});
  SceneRegistry::Register("Map_Scene", [](Scene) {});
  NotificationManager::AddNotification(Toast("visible"));
  Step(5);
  LogCapture log;
  SceneManager::LoadScene("SCN_battle");
  Step(3);
  EXPECT_TRUE(log.Contains("Scene Loaded SCN_battle Do not Disturb set to True"));
  EXPECT_TRUE(ui->DoNotDisturb());
  NotificationManager::AddNotification(Toast("a"));
  NotificationManager::AddNotification(Toast("b"));
  // One second is enough for the visible toast to fade out, and the emptied slot must not pull
  // from the queue meanwhile.
  Step(100);
  EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(ui->QueueLength(), 2u);
  SceneManager::LoadScene("Map_Scene");
  Step(3);
  EXPECT_FALSE(ui->DoNotDisturb());
  EXPECT_TRUE(ui->Slots()[0].IsActive);
  // The first queued toast returns within three frames. The second follows 0.2 s later, which the
  // 25 frames cover.
  Step(25);
  EXPECT_EQ(Active(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(ui->QueueLength(), 0u);
  EXPECT_EQ(ui->Slots()[1].Content->text(), "b");
}

TEST_F(NotificationFixture, QueuedToastIsNotDeployedOverOneThatTookTheSlotDuringTheWait) {
  for (int i = 0; i < 4; ++i) NotificationManager::AddNotification(Toast("q" + std::to_string(i)));
  Step(30);
  ASSERT_EQ(ui->QueueLength(), 1u);
  ui->SetDoNotDisturb(true);  // all three fade out; the queue stays
  // 0.3 s outlasts the 0.25 s fade, so all slots are free when the queue is released.
  Step(30);
  ui->SetDoNotDisturb(false);
  // Each release may start its own wait for the same toast. Whichever finishes second must find
  // the queue empty and leave the slots alone, hence one active slot.
  ui->SetDoNotDisturb(false);  // two releases racing for the same toast
  Step(200);
  EXPECT_EQ(ui->QueueLength(), 0u);
  int active = 0;
  for (auto& s : ui->Slots()) active += s.IsActive;
  EXPECT_EQ(active, 1);
}

namespace {
// Three toasts on screen and a fourth queued; the first slot clears at 6.25 s and then waits
// 0.4 s before it takes the queued toast.
struct QueueWaitFixture : NotificationFixture {
  double start = 0;
  void SetUp() override {
    NotificationFixture::SetUp();
    for (int i = 0; i < 4; ++i) NotificationManager::AddNotification(Toast("t" + std::to_string(i)));
    start = now;
  }
  // The small tolerance absorbs rounding in the summed frame times; without it the loop could run
  // one frame too many. Times count from the moment the four toasts were added.
  void RunUntil(double t) {
    while (now - start < t - 1e-9) Step();
  }
  // Counts active slots with this text, so 2 would reveal a toast deployed twice. An inactive slot
  // never counts, whatever its label holds.
  int Showing(const std::string& text) const {
    int n = 0;
    for (auto& s : ui->Slots()) n += s.IsActive && s.Content->text() == text;
    return n;
  }
};
}  // namespace

// Both tapped slots clear at about 0.5 + 0.25 = 0.75 s and both want t3. It must leave the queue
// once and appear in one slot, here the third.
TEST_F(QueueWaitFixture, TwoSlotsClearingTogetherTakeTheOneQueuedToastOnce) {
  RunUntil(0.5);
  ASSERT_EQ(ui->QueueLength(), 1u);
  auto& panel = UIRuntime::MainPanel();
  panel.Update();
  panel.Click(*ui->Slots()[1].Container);
  panel.Click(*ui->Slots()[2].Container);
  RunUntil(1.5);
  EXPECT_EQ(ui->QueueLength(), 0u);
  EXPECT_EQ(Showing("t3"), 1);
  EXPECT_EQ(Active(), (std::vector<bool>{true, false, true}));
}

// The first slot clears at 6.25 s and would take t3 at 6.65 s, but "late" gets in at 6.4 s. The
// slot must therefore be looked at again after the wait, not just before it.
TEST_F(QueueWaitFixture, AToastThatTookTheSlotDuringTheWaitIsNotOverwritten) {
  RunUntil(5.8);
  NotificationManager::AddNotification(Toast("late"));  // offered at 6.4 s, in the freed slot
  RunUntil(6.75);
  EXPECT_EQ(ui->Slots()[0].Content->text(), "late");
  EXPECT_TRUE(ui->Slots()[0].IsActive);
  EXPECT_EQ(ui->QueueLength(), 1u);  // still waiting for a free slot
  // The second slot clears at about 0.2 + 7.25 = 7.45 s, which gives t3 a place before 8.5 s.
  RunUntil(8.5);
  EXPECT_EQ(ui->QueueLength(), 0u);
  EXPECT_EQ(Showing("t3"), 1);
  EXPECT_EQ(Showing("late"), 1);
}

TEST_F(QueueWaitFixture, DoNotDisturbSwitchedOnDuringTheWaitKeepsTheQueue) {
  // 6.3 s lies between the slot clearing at 6.25 s and the end of its wait at 6.65 s, so
  // do-not-disturb has to be checked after the wait too.
  RunUntil(6.3);
  ui->SetDoNotDisturb(true);
  RunUntil(7.5);
  EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(ui->QueueLength(), 1u);
}

TEST_F(NotificationFixture, ErrorPanelCopiesTheTechnicalTextAndRebindsItsButtonsEachTime) {
  Device::SetSystemCopyBuffer("");
  int firstOk = 0, secondOk = 0;
  NotificationManager::ShowError(std::make_shared<ErrorNotification>(ErrorNotification{"first", "trace-1", [&] { ++firstOk; }}));
  // The second error replaces the first in the same panel, so text and button handlers must all
  // belong to the second one.
  NotificationManager::ShowError(std::make_shared<ErrorNotification>(ErrorNotification{"second", "trace-2", [&] { ++secondOk; }}));
  auto* root = panels->rootVisualElement();
  auto* error = root->Q("ErrorContainer");
  EXPECT_EQ(error->style().display, DisplayStyle::Flex);
  EXPECT_EQ(root->Q("WarningContainer")->style().display, DisplayStyle::None);
  EXPECT_EQ(error->Q("SendBTN")->style().display, DisplayStyle::None);
  EXPECT_EQ(error->Q<Label>("ErrorMsg")->text(), "second");
  auto& panel = UIRuntime::MainPanel();
  panel.Update();
  panel.Click(*error->Q("CopyBTN"));
  EXPECT_EQ(Device::SystemCopyBuffer(), "trace-2");
  EXPECT_EQ(error->Q<Button>("CopyBTN")->clicked.Count(), 1u);  // replaced, not added to
  EXPECT_EQ(error->Q<Label>("StatusMsg")->text(), "Log copied to clipboard");
  panel.Click(*error->Q("OkBTN"));
  EXPECT_EQ(firstOk, 0);
  EXPECT_EQ(secondOk, 1);
  EXPECT_EQ(error->style().display, DisplayStyle::None);
  // The warning shares the document with the error panel but uses its own container, and its null
  // callback must be tolerated.
  NotificationManager::ShowWarning(std::make_shared<ErrorNotification>(ErrorNotification{"careful", "", nullptr}));
  auto* warning = root->Q("WarningContainer");
  EXPECT_EQ(warning->Q<Label>("ErrorMsg")->text(), "careful");
  panel.Update();
  panel.Click(*warning->Q("OkBTN"));  // no callback: only closes
  EXPECT_EQ(warning->style().display, DisplayStyle::None);
}

// Without a SafeArea there is nowhere to build the toast slots. Toasts are then kept in the queue,
// and switching do-not-disturb on has no effect.
TEST(NotificationUIStart, MissingSafeAreaWarnsAndToastsStayQueued) {
  Engine::Reset();
  UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
  // The capture starts before the view exists because the warning is logged during its first
  // frames.
  LogCapture log;
  auto* go = GameObject::Create("NotificationUI");
  auto* doc = go->AddConfiguredComponent<UIDocument>([](UIDocument& d) { d.visualTreeAsset = VisualTreeAsset::FromString("<UXML/>"); });
  auto* ui = go->AddConfiguredComponent<NotificationUI>([&](NotificationUI& n) {
    n.notificationDocument = doc;
    n.style = StyleSheet::Parse("");
  });
  auto* second = GameObject::Create("another")->AddComponent<NotificationUI>();
  (void)second;
  Engine::RunFrames(3);
  EXPECT_EQ(NotificationUI::Instance(), ui);
  EXPECT_EQ(GameObject::Find("another"), nullptr);  // the first view wins
  EXPECT_TRUE(log.Contains("SafeArea element not found.", LogType::Warning));
  NotificationManager::AddNotification(NotificationBuilder::CreateNotification().SetMessage("x").Build());
  ui->SetDoNotDisturb(true);
  Engine::RunFrames(3);
  EXPECT_EQ(ui->QueueLength(), 1u);
  EXPECT_FALSE(ui->DoNotDisturb());
  Engine::Reset();
}

// Destroys the view component but not the toast document, then clicks the old container and raises
// another toast. Most of the test passes by not crashing, and ui must not be used once it is
// destroyed.
TEST_F(NotificationFixture, ATapAfterTheViewIsGoneReachesNothing) {
  NotificationManager::AddNotification(Toast("late"));
  Step(30);
  auto container = ui->Slots()[0].Container;
  Object::DestroyImmediate(ui);
  ClickEvent click;
  container->SendEvent(click);  // the toast document still holds the button
  EXPECT_EQ(NotificationUI::Instance(), nullptr);
  NotificationManager::AddNotification(Toast("nobody listens"));
  Step(700);  // the old toast's removal timer ends after the view is gone
}

/*
 * Runs the static LoadingScreen through simulated frames and checks its bar, texts, view lifetime
 * and end callback. LoadingFixture resets the engine, makes a 1080 by 1920 panel and registers a
 * template that carries the UI document. The tests then pass ShowLoadingScreen a minimum time, a
 * task, an end callback and a flag that makes the screen hide itself. Game time moves when a test
 * ticks the engine, so waits are exact to about a frame. The loading state is static, so both
 * set-up and tear-down hide the screen.
 */
#include <gtest/gtest.h>

#include "framework/ui/CustomControls.h"
#include "framework/ui/LoadingScreen.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/UIDocument.h"

using namespace engine;
using namespace engine::UIElements;
using Loading_Screen::LoadingScreen;
using Loading_Screen::LoadingScreenParameters;

namespace {

// The high value of 100 lets the tests read Bar() directly as a percentage.
const char* kMarkup = R"(<UXML xmlns:o="OmbrelUI"><o:SafeArea name="SafeArea">
  <VisualElement name="Background"/><Label name="statusLabel"/><ProgressBar name="progressBar" high-value="100"/>
</o:SafeArea></UXML>)";

Task<void> Work(double seconds) { co_await WaitSeconds(seconds); }
Task<void> Failing() {
  co_await WaitSeconds(1);
  throw std::runtime_error("disk full");
}

struct LoadingFixture : ::testing::Test {
  void SetUp() override {
    Engine::Reset();
    // A hidden view is destroyed on the following tick, so one frame runs before the panel is
    // replaced.
    LoadingScreen::HideLoadingScreen();
    Engine::Tick(0.01);
    UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
    OmbrelUI::RegisterCustomControls();
    auto asset = VisualTreeAsset::FromString(kMarkup);
    // The factory runs after SetUp has returned, so the outer lambda must hold the asset by value.
    Resources::RegisterTemplate(LoadingScreen::TemplatePath, [asset] {
      auto* go = GameObject::Create("prf_LoadingScreen");
      go->AddConfiguredComponent<UIDocument>([&](UIDocument& d) { d.visualTreeAsset = asset; });
      return go;
    });
  }
  void TearDown() override {
    LoadingScreen::HideLoadingScreen();
    Engine::Reset();
  }
  float Bar() { return LoadingScreen::ProgressBar()->value(); }
  // Frames of dt until the predicate holds; the elapsed game time.
  double Until(const std::function<bool()>& pred, double dt = 0.05, double limit = 60) {
    double t = 0;
    // Reaching the limit raises no failure here. The caller notices it through the returned time
    // or through a later expectation.
    while (!pred() && t < limit) {
      Engine::Tick(dt);
      t += dt;
    }
    return t;
  }
};

}  // namespace

TEST_F(LoadingFixture, BarFollowsTheSlowerShareUntilBothTimeAndWorkAreDone) {
  int ends = 0;
  LoadingScreen::ShowLoadingScreen({20, [] { return Work(3); }, [&] { ++ends; }, true});
  ASSERT_NE(LoadingScreen::View(), nullptr);
  EXPECT_TRUE(LoadingScreen::IsLoading());
  double t = 0;
  // While the work runs, the time share is measured against the minimum plus one second, 20 + 1 =
  // 21. Near 3 s that gives 3 / 21 = 14.3 %, against 15 % for a divisor of 20, and the tolerance
  // of 0.6 keeps the two apart.
  for (; t < 2.9; t += 0.1) Engine::Tick(0.1);
  EXPECT_NEAR(Bar(), (t + 0.1) / 21 * 100, 0.6);  // the run's own first step counted the start frame
  // The work ended at 3 s, so the divisor drops to the plain minimum of 20 and the bar stands near
  // 50 % at 10 s.
  for (; t < 10; t += 0.1) Engine::Tick(0.1);
  EXPECT_NEAR(Bar(), (t + 0.1) / 20 * 100, 0.6);
  EXPECT_EQ(LoadingScreen::StatusLabel()->text(), "Loading...");
  Until([&] { return ends > 0; }, 0.1);
  EXPECT_FLOAT_EQ(Bar(), 100);
  EXPECT_EQ(LoadingScreen::ProgressBar()->title(), "%100");
  EXPECT_EQ(ends, 1);
  // The screen stays up for half a second after the end callback, and the finer 0.01 s step
  // measures that pause.
  double hidden = Until([] { return !LoadingScreen::IsLoading(); }, 0.01);
  EXPECT_NEAR(hidden, 0.5, 0.03);
  Engine::Tick(0.01);
  EXPECT_EQ(LoadingScreen::View(), nullptr);
}

TEST_F(LoadingFixture, ShortMinimumWithLongWorkHoldsAtFullUntilTheWorkEnds) {
  bool ended = false;
  double workDone = -1;
  LoadingScreen::ShowLoadingScreen({2, [&]() -> Task<void> { return Work(10); }, [&] { ended = true; }, false});
  // With the work still running, the bar fills over 2 + 1 = 3 s and then has to wait there for the
  // task.
  double reached = Until([&] { return Bar() >= 99.999f; }, 0.1);
  EXPECT_NEAR(reached, 3, 0.15);
  double t = reached;
  while (!ended && t < 20) {
    Engine::Tick(0.1);
    t += 0.1;
    if (workDone < 0 && t >= 10) workDone = t;
    EXPECT_FLOAT_EQ(Bar(), 100);
  }
  EXPECT_NEAR(t, 10.1, 0.25);
  // Two seconds is well past the half-second pause after which a self-hiding screen would be gone.
  Engine::RunFor(2);
  EXPECT_TRUE(LoadingScreen::IsLoading());  // not asked to hide itself
  EXPECT_NE(LoadingScreen::View(), nullptr);
  LoadingScreen::HideLoadingScreen();
  EXPECT_FALSE(LoadingScreen::IsLoading());
  Engine::Tick(0.01);
  EXPECT_EQ(LoadingScreen::View(), nullptr);
}

TEST_F(LoadingFixture, HidingMidRunDestroysTheViewButTheRunStillEnds) {
  int ends = 0;
  // At 0.3 s the 0.2 s task is over but the 1 s minimum is not, so hiding interrupts the run
  // itself.
  LoadingScreen::ShowLoadingScreen({1, [] { return Work(0.2); }, [&] { ++ends; }, true});
  Engine::RunFor(0.3);
  GameObject* view = LoadingScreen::View();
  ASSERT_NE(view, nullptr);
  // The raw pointer dangles once the view is destroyed, so a Ref is taken first to observe the
  // destruction.
  Ref<GameObject> ref(view);
  LoadingScreen::HideLoadingScreen();
  EXPECT_FALSE(LoadingScreen::IsLoading());
  Engine::Tick(0.01);
  EXPECT_FALSE(ref);
  Engine::RunFor(2);
  EXPECT_EQ(ends, 1);
}

TEST_F(LoadingFixture, FailingTaskIsLoggedAndCountsAsDone) {
  LogCapture log;
  bool ended = false;
  // The task throws at 1 s, before the 2 s minimum. The end callback must still come, or the
  // caller would wait forever.
  LoadingScreen::ShowLoadingScreen({2, [] { return Failing(); }, [&] { ended = true; }, true});
  Engine::RunFor(3);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(log.Contains("disk full", LogType::Error));
}

TEST_F(LoadingFixture, MissingTemplateOrDocumentEndsTheRequestWithAnError) {
  // The first case has no template at all, the second a template whose object carries no
  // UIDocument.
  struct Case { bool registerTemplate; const char* text; } cases[] = {{false, "template not found"}, {true, "no UI document"}};
  for (auto& c : cases) {
    Resources::UnregisterTemplate(LoadingScreen::TemplatePath);
    if (c.registerTemplate) Resources::RegisterTemplate(LoadingScreen::TemplatePath, [] { return GameObject::Create("bare"); });
    LoadingScreen::HideLoadingScreen();
    LogCapture log;
    bool ran = false;
    LoadingScreen::ShowLoadingScreen({1, [&] { ran = true; return Work(0); }, [] {}, true});
    // No tick has run since the request, so the error and the cleared loading state must come from
    // within ShowLoadingScreen.
    EXPECT_TRUE(log.Contains(c.text, LogType::Error)) << c.text;
    EXPECT_FALSE(LoadingScreen::IsLoading());
    EXPECT_FALSE(ran);
  }
}

TEST_F(LoadingFixture, SecondRequestWhileBusyNeverRunsItsTask) {
  LoadingScreen::ShowLoadingScreen({0.5f, [] { return Work(0.1); }, [] {}, false});
  bool secondRan = false, secondEnded = false;
  LoadingScreen::ShowLoadingScreen({0.5f, [&] { secondRan = true; return Work(0); }, [&] { secondEnded = true; }, false});
  Engine::RunFor(2);
  // The first screen kept the request busy until here. The extra second shows that the second
  // request was dropped, not postponed.
  LoadingScreen::HideLoadingScreen();
  Engine::RunFor(1);
  EXPECT_FALSE(secondRan);
  EXPECT_FALSE(secondEnded);
}

TEST_F(LoadingFixture, BackgroundIsCentredAcrossAndHalfwayDown) {
  // On the fixture's 1080 by 1920 panel both offsets would be zero, so a larger panel is needed to
  // tell them apart.
  UIRuntime::ResetMainPanel(1200, 2400, 1.0f);
  LoadingScreen::ShowLoadingScreen({1, [] { return Work(0); }, [] {}, false});
  Engine::Tick(0.01);
  auto* bg = UIRuntime::MainPanel().visualTree().Q("Background");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->resolvedStyle().position, Position::Absolute);
  EXPECT_FLOAT_EQ(bg->style().left->value, 600 - 540);
  // Full centring would give 1200 - 960 = 240; the background sits at half of that, 120.
  EXPECT_FLOAT_EQ(bg->style().top->value, (1200 - 960) / 2.0f);
  EXPECT_EQ(bg->layout(), (Rect{60, 120, 1080, 1920}));
}

TEST(LoadingScreenTitle, PercentSignFirstAndNoDecimals) {
  EXPECT_EQ(LoadingScreen::ProgressTitle(42.3f), "%42");
  EXPECT_EQ(LoadingScreen::ProgressTitle(0), "%0");
  // The title rounds instead of truncating, so it can read %100 slightly before the bar is full.
  EXPECT_EQ(LoadingScreen::ProgressTitle(99.6f), "%100");
}

/*
 * Drives a BottomSheet through a simulated engine whose frames advance when the tests tick it, and
 * checks where the sheet comes to rest and which events it raises. The fixture builds a real
 * document and sheet for the tests, then records events as strings, so their order is checked
 * along with their number. Heights are in panel units, half the screen pixels at the scale of 2
 * used here. Calls that animate need engine time before a final height can be read, while a drag
 * changes the height at once. The static event outlives a sheet, so the fixture has to unsubscribe
 * from it.
 */
#include <gtest/gtest.h>

#include "framework/ui/BottomSheet.h"
#include "framework/ui/CustomControls.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

using namespace engine;
using namespace engine::UIElements;
using OmbrelUI::BottomSheet;
using State = BottomSheet::ESheetState;

namespace {

const char* kSheet = R"(<UXML>
  <VisualElement name="bottom-sheet-container" style="position: absolute; left: 0; right: 0; bottom: 0">
    <VisualElement name="handle" style="height: 40px; flex-shrink: 0"/>
    <Button name="close-button" text="X" style="height: 40px; flex-shrink: 0"/>
  </VisualElement></UXML>)";

struct SheetFixture : ::testing::Test {
  BottomSheet* sheet = nullptr;
  std::vector<std::string> events;
  // Kept as a member because TearDown must remove this same handler; left subscribed, it would
  // push into the events of a fixture that no longer exists. The digit is the state's number, so
  // closing gives static0 and peeking static1.
  Action<State> onStatic{[this](State s) { events.push_back("static" + std::to_string(static_cast<int>(s))); }};

  void SetUp() override {
    Engine::Reset();
    Time::SetTimeScale(1);
    UIRuntime::ResetMainPanel(1080, 2000, 2.0f);  // safe area 1000 units high
    Make(true, 300);
    BottomSheet::OnSheetStateChanged() += onStatic;
  }
  void TearDown() override {
    BottomSheet::OnSheetStateChanged() -= onStatic;
    Time::SetTimeScale(1);
    Engine::Reset();
  }
  // Replaces the current sheet, so one test can try several settings. The old object goes first,
  // which keeps one container by that name in the panel for Container to find.
  void Make(bool allowExpand, float peek, float closed = 0) {
    if (sheet) Object::DestroyImmediate(sheet->gameObject());
    auto* go = GameObject::Create("sheet");
    go->AddConfiguredComponent<UIDocument>([](UIDocument& d) { d.visualTreeAsset = VisualTreeAsset::FromString(kSheet); });
    sheet = go->AddConfiguredComponent<BottomSheet>([&](BottomSheet& b) {
      b._allowExpand = allowExpand;
      b._peekHeight = peek;
      b._closedHeight = closed;
    });
    sheet->OnSheetClosed += [this](State) { events.push_back("closed"); };
    sheet->OnSheetPeeked += [this](State) { events.push_back("peeked"); };
    sheet->OnSheetExpanded += [this](State) { events.push_back("expanded"); };
    // One frame lets the new sheet start up; whatever it raised meanwhile is then dropped, so a
    // test sees its own events alone.
    Engine::Tick(0.02);
    events.clear();
  }
  VisualElement* Container() { return UIRuntime::MainPanel().visualTree().Q("bottom-sheet-container"); }
  // Runs long enough for a height animation to finish, after which the tests compare with exact
  // end heights.
  void Settle() { Engine::RunFor(2, 50); }
  // Skips the pointer events and hands the sheet a delta and a release speed directly. The delta
  // is taken from the current height: from 0, a target of 441 is a drag of 441.
  void DragTo(float h, float velocity) {
    sheet->OnDragStart();
    sheet->OnDragging(h - sheet->CurrentHeight(), 0.1f);
    sheet->OnDragEnd(velocity);
  }
};

}  // namespace

TEST_F(SheetFixture, StartsClosedWithTheSafeAreaAsItsExpandedHeight) {
  EXPECT_EQ(sheet->CurrentState(), State::CLOSED);
  EXPECT_FLOAT_EQ(sheet->_expandedHeight, 1000);
  EXPECT_FLOAT_EQ(sheet->AdjustedPeekHeight(), 300);
  EXPECT_FLOAT_EQ(Container()->style().height->value, 0);
  EXPECT_TRUE(events.empty());
  sheet->ShowUI();  // nothing remembered yet: closes
  EXPECT_EQ(events, (std::vector<std::string>{"closed", "static0"}));
}

TEST_F(SheetFixture, ExpandingWhileNotAllowedPeeksAndRepeatsRaiseAgain) {
  // With expansion off, the request for EXPANDED turns into PEEK. The second call asks for the
  // state the sheet already has, and both events are raised again: the setter does not filter
  // repeats.
  Make(false, 300);
  sheet->SetState(State::EXPANDED);
  sheet->SetState(State::PEEK);
  EXPECT_EQ(events, (std::vector<std::string>{"peeked", "static1", "peeked", "static1"}));
  Settle();
  EXPECT_FLOAT_EQ(sheet->CurrentHeight(), 300);
  EXPECT_FLOAT_EQ(Container()->style().height->value, 300);
  EXPECT_FALSE(sheet->IsAnimating());
  // The layout has to catch up with the 300 units of height before the close button has a place
  // that a click can hit.
  UIRuntime::MainPanel().Update();
  UIRuntime::MainPanel().Click(*UIRuntime::MainPanel().visualTree().Q("close-button"));
  EXPECT_EQ(sheet->CurrentState(), State::CLOSED);
}

TEST_F(SheetFixture, AdjustedPeekIsLimitedByClosedAndSafeHeights) {
  // The peek height is first cut to the safe height of 1000, then raised to the closed height. So
  // 5000 gives 1000, 50 with a closed height of 100 gives 100, and a closed height of 2000 wins
  // even over the safe area.
  struct Case { float closed, peek, expected; } cases[] = {{100, 50, 100}, {0, 5000, 1000}, {0, 300, 300}, {2000, 300, 2000}};
  for (auto& c : cases) {
    Make(true, c.peek, c.closed);
    EXPECT_FLOAT_EQ(sheet->AdjustedPeekHeight(), c.expected) << c.closed << " " << c.peek;
  }
}

TEST_F(SheetFixture, ReleaseSnapsByFlickOrByDistance) {
  // At a speed of 500 the direction decides: up goes to the highest state allowed, down to the
  // state at or below the height, so 200 closes and 300 stays at PEEK. At a speed of 10 the height
  // decides. The cases bracket two borders: 240, four fifths of the peek height, and 440, a fifth
  // of the way from 300 to 1000.
  struct Case { float start; float h; float velocity; bool allow; State expected; } cases[] = {
      {0, 50, 500, true, State::EXPANDED},  {0, 50, 500, false, State::PEEK},  {0, 200, -500, true, State::CLOSED},
      {0, 300, -500, true, State::PEEK},    {0, 441, 10, true, State::EXPANDED}, {0, 439, 10, true, State::PEEK},
      {0, 239, 10, true, State::CLOSED},    {0, 241, -10, true, State::PEEK},   {0, 300, 10, false, State::PEEK},
  };
  for (auto& c : cases) {
    Make(c.allow, 300);
    DragTo(c.h, c.velocity);
    EXPECT_EQ(sheet->CurrentState(), c.expected) << c.h << " " << c.velocity;
  }
}

TEST_F(SheetFixture, DraggingStaysBetweenClosedAndTheUpperLimit) {
  for (bool allow : {true, false}) {
    Make(allow, 300);
    sheet->OnDragStart();
    EXPECT_EQ(Container()->style().transitionDuration, (std::vector<float>{0.0f}));
    sheet->OnDragging(-50, 0.1f);
    EXPECT_FLOAT_EQ(sheet->CurrentHeight(), 0);
    // The upper limit depends on the setting: the safe height of 1000 when expanding is allowed,
    // otherwise the peek height of 300.
    sheet->OnDragging(5000, 0.1f);
    EXPECT_FLOAT_EQ(sheet->CurrentHeight(), allow ? 1000 : 300);
  }
}

TEST_F(SheetFixture, PointerDragThroughTheHandleReportsDeltasAndAFlick) {
  auto& panel = UIRuntime::MainPanel();
  sheet->SetState(State::PEEK);
  Settle();
  panel.Update();
  Rect handle = panel.visualTree().Q("handle")->worldBound();
  glm::vec2 p{handle.x + 10, handle.y + 10};
  panel.SendPointerDown(p);
  Engine::Tick(0.05);
  panel.SendPointerMove({p.x, p.y - 100});
  // Moving up lowers y, so 100 units up add 100 to the peek height of 300. By distance alone 400
  // would fall back to PEEK, being under 440; the flick is what expands the sheet below.
  EXPECT_NEAR(sheet->CurrentHeight(), 400, 0.01);
  Engine::Tick(0.05);
  panel.SendPointerUp({p.x, p.y - 100});  // 100 units up in 0.1 s: 1000 per second
  EXPECT_EQ(sheet->CurrentState(), State::EXPANDED);
  // Press and release in the same instant: no speed, the distance decides.
  Make(true, 300);
  panel.Update();
  handle = panel.visualTree().Q("handle")->worldBound();
  p = {handle.x + 10, handle.y + 10};
  panel.SendPointerDown(p);
  EXPECT_EQ(panel.GetCapturingElement(0), panel.visualTree().Q("handle"));
  panel.SendPointerMove({p.x, p.y - 250});
  EXPECT_NEAR(sheet->CurrentHeight(), 250, 0.01);
  panel.SendPointerUp({p.x, p.y - 250});
  EXPECT_EQ(sheet->CurrentState(), State::PEEK);
}

TEST_F(SheetFixture, SafeAreaChangeRefitsHeightsAndKeepsTheTargetOnTheState) {
  sheet->SetState(State::EXPANDED);
  Settle();
  EXPECT_FLOAT_EQ(sheet->CurrentHeight(), 1000);
  auto& panel = UIRuntime::MainPanel();
  panel.SetScreen(1080, 1998, 2.0f);  // a resize: the root's geometry changes
  panel.SetSafeArea({0, 0, 1080, 1200});  // 600 units
  Engine::Tick(0.02);
  EXPECT_FLOAT_EQ(sheet->_expandedHeight, 600);
  EXPECT_FLOAT_EQ(sheet->CurrentHeight(), 600);
  EXPECT_FLOAT_EQ(sheet->TargetHeight(), 600);
  panel.SetScreen(1080, 2000, 2.0f);
  panel.SetSafeArea({0, 0, 1080, 2000});  // grows again: an expanded sheet follows
  Engine::Tick(0.02);
  EXPECT_FLOAT_EQ(sheet->TargetHeight(), 1000);  // the expanded state's height, not the old limit
  EXPECT_FLOAT_EQ(sheet->CurrentHeight(), 600);   // a settled sheet is not set moving by a re-fit
  sheet->SetState(State::EXPANDED);
  Settle();
  EXPECT_FLOAT_EQ(sheet->CurrentHeight(), 1000);
}

TEST_F(SheetFixture, AnimationStandsStillWhileGameTimeIsFrozen) {
  sheet->SetState(State::PEEK);
  // A single short frame leaves the sheet between the two heights, so a freeze from here on would
  // reveal any movement.
  Engine::Tick(0.02);
  float h = sheet->CurrentHeight();
  EXPECT_GT(h, 0);
  EXPECT_LT(h, 300);
  Time::SetTimeScale(0);
  Engine::RunFrames(30, 0.02);
  EXPECT_FLOAT_EQ(sheet->CurrentHeight(), h);
  Time::SetTimeScale(1);
  Settle();
  EXPECT_FLOAT_EQ(sheet->CurrentHeight(), 300);
  // HideUI remembers PEEK. Setting CLOSED while hidden does not replace that memory, so ShowUI
  // brings PEEK back.
  sheet->HideUI();
  sheet->SetState(State::CLOSED);
  sheet->ShowUI();
  EXPECT_EQ(sheet->CurrentState(), State::PEEK);
  sheet->Toggle();
  EXPECT_EQ(sheet->CurrentState(), State::CLOSED);
}

TEST_F(SheetFixture, PerSheetEventsCarryTheNewState) {
  static_assert(std::is_same_v<decltype(sheet->OnSheetPeeked), BottomSheet::SheetStateChanged>);
  std::vector<State> got;
  BottomSheet::SheetStateChanged::ActionType record{[&](State newState) { got.push_back(newState); }};
  sheet->OnSheetClosed += record;
  sheet->OnSheetPeeked += record;
  sheet->OnSheetExpanded += record;
  sheet->SetState(State::PEEK);
  sheet->SetState(State::EXPANDED);
  sheet->SetState(State::CLOSED);
  EXPECT_EQ(got, (std::vector<State>{State::PEEK, State::EXPANDED, State::CLOSED}));
  // The handler refers to the local list, so it has to leave the sheet, which lives until
  // TearDown, before the list goes out of scope.
  sheet->OnSheetClosed -= record;
  sheet->OnSheetPeeked -= record;
  sheet->OnSheetExpanded -= record;
}

// A style sheet may give the sheet a height transition: it smooths the height the sheet
// sets, until a drag turns it off so that the sheet follows the finger exactly.
TEST_F(SheetFixture, StyleSheetTransitionSmoothsTheHeightUntilADragTurnsItOff) {
  auto& panel = UIRuntime::MainPanel();
  Container()->AddStyleSheet(StyleSheet::Parse("#bottom-sheet-container { transition: height 0.5s linear; }"));
  sheet->SetState(State::PEEK);
  Engine::Tick(0.05);
  Engine::Tick(0.05);
  const float set = Container()->style().height->value;
  const float shown = Container()->resolvedStyle().height.value;
  EXPECT_GT(set, 0.0f);
  EXPECT_LT(shown, set) << "the shown height lags behind the one set, along the transition";
  Settle();
  EXPECT_NEAR(Container()->resolvedStyle().height.value, 300, 1e-3);
  sheet->OnDragStart();
  // 200 units on top of 300 make 500, and one panel update must show them in full, with no lag
  // from the 0.5 s transition.
  sheet->OnDragging(200, 0.1f);
  panel.Update();
  EXPECT_FLOAT_EQ(Container()->resolvedStyle().height.value, sheet->CurrentHeight());
  EXPECT_FLOAT_EQ(sheet->CurrentHeight(), 500);
  EXPECT_NEAR(Container()->layout().height, 500, 1e-3);
}

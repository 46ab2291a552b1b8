/*
 * Exercises the custom controls one at a time in a small panel, without the engine loop: a test
 * mounts a control, sends it pointer input or sets values, then reads styles, layout, events or
 * recorded meshes. Panel time moves when a test advances it, so slides can be checked at exact
 * moments. A style change reaches the layout at the next update, and a mesh at the next repaint,
 * so the order of these calls matters. No project style sheets are loaded, so tests that need
 * sizes set them inline. Controls are built both in code and from markup, as some defaults differ
 * between the two.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/ui/CustomControls.h"
#include "framework/ui/GradientElement.h"
#include "framework/ui/SafeArea.h"
#include "framework/ui/SegmentedControl.h"
#include "framework/ui/Shadow.h"
#include "framework/ui/Slider.h"
#include "framework/ui/Switch.h"
#include "framework/ui/Tabs.h"
#include "framework/ui/TextField.h"
#include "framework/ui/UIElementsUtilities.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Renderer.h"

using namespace engine::UIElements;
using namespace OmbrelUI;
using namespace OmbrelUI::Components;

namespace {

struct UiFixture : ::testing::Test {
  Panel panel{400, 800, 1.0f};
  void SetUp() override { RegisterCustomControls(); }
  // Adds the element and updates at once, so its layout can be read on return. A negative size
  // leaves that style unset, for elements that bring their own size from markup.
  template <class T>
  std::shared_ptr<T> Mount(std::shared_ptr<T> e, float w = -1, float h = -1) {
    if (w >= 0) e->style().width = Length(w);
    if (h >= 0) e->style().height = Length(h);
    panel.visualTree().Add(e);
    panel.Update();
    return e;
  }
  // Wraps the body in a document that declares the namespaces, and fails the test if parsing
  // warns. The tree comes back unattached, so a test can look at it before the first layout or
  // mount it later. Pointers found with Q are valid while the caller holds the tree.
  std::shared_ptr<TemplateContainer> Markup(const std::string& body) {
    auto asset = VisualTreeAsset::FromString(
        "<UXML xmlns:ui=\"engine.UIElements\" xmlns:o=\"OmbrelUI\" xmlns:c=\"OmbrelUI.Components\">" + body + "</UXML>");
    EXPECT_TRUE(asset->Warnings().empty());
    auto tree = asset->CloneTree();
    tree->style().flexGrow = 1;
    return tree;
  }
  // Moves time first, then updates the layout with what the scheduled steps changed. Zero
  // milliseconds is useful too: it runs what is due without moving the clock.
  void Tick(std::int64_t ms) {
    panel.AdvanceTime(ms);
    panel.Update();
  }
};

}  // namespace

// ---- visibility helpers ----

TEST(UIElementsUtilitiesTest, DisplayAndVisibilityAreIndependentInlineSettings) {
  Panel panel(100, 100);
  auto a = std::make_shared<VisualElement>(), b = std::make_shared<VisualElement>();
  for (auto& e : {a, b}) {
    e->style().height = Length(10);
    panel.visualTree().Add(e);
  }
  EXPECT_FALSE(UIElementsUtilities::IsVisible(*a));  // visible by default, not inline
  // The helper looks at the inline setting alone. Unset counts as not visible, so the first toggle
  // writes Visible and the second Hidden.
  UIElementsUtilities::ToggleVisibility(*a);
  EXPECT_TRUE(UIElementsUtilities::IsVisible(*a));
  UIElementsUtilities::ToggleVisibility(*a);
  EXPECT_EQ(a->style().visibility, Visibility::Hidden);
  panel.Update();
  EXPECT_FLOAT_EQ(b->layout().y, 10);  // hidden keeps its room
  UIElementsUtilities::Display(*a, false);
  // Repeated on purpose: Display sets the state and does not flip it. Show then touches visibility
  // alone and leaves the element undisplayed.
  UIElementsUtilities::Display(*a, false);
  UIElementsUtilities::Show(*a);
  panel.Update();
  EXPECT_EQ(a->style().display, DisplayStyle::None);
  EXPECT_FLOAT_EQ(b->layout().y, 0);  // undisplayed gives it up
}

// ---- safe area ----

TEST_F(UiFixture, SafeAreaInsetsFollowTheDeviceScaleExcludesAndCollapsedMargins) {
  // The notch is in pixels and the margin in units, so 90 at scale 2 gives 45. Collapsing
  // subtracts the element's own margin, 45 - 20 = 25, and stops at 0 when that margin is the
  // larger, as with a notch of 20, which is 10 units. Without collapsing, the own margin makes no
  // difference and 45 stays.
  struct Case { float notch; bool excludeTop; bool collapse; float ownTop; float expected; } cases[] = {
      {0, false, false, 0, 0}, {90, false, false, 0, 45}, {90, true, false, 0, 0},
      {90, false, true, 20, 25}, {20, false, true, 20, 0}, {90, false, false, 20, 45},
  };
  for (auto& c : cases) {
    Panel p(1080, 1920, 2.0f);
    // The safe rectangle is measured from the bottom of the screen, so shortening it leaves the
    // gap at the top.
    p.SetSafeArea({0, 0, 1080, 1920 - c.notch});
    auto safe = std::make_shared<SafeArea>();
    safe->ExcludeTop = c.excludeTop;
    safe->CollapseMargins = c.collapse;
    safe->style().marginTop = Length(c.ownTop);
    p.visualTree().Add(safe);
    p.Update();
    auto* content = safe->contentContainer();
    EXPECT_FLOAT_EQ(content->style().marginTop->value, c.expected) << c.notch << " " << c.collapse;
    EXPECT_FLOAT_EQ(content->style().marginBottom->value, 0);
  }
}

TEST_F(UiFixture, SafeAreaFromMarkupCollapsesMarginsByDefaultAndHoldsItsChildren) {
  auto code = std::make_shared<SafeArea>();
  // Code and markup start differently: collapsing is off for an element made in code and on for
  // one read from markup.
  EXPECT_FALSE(code->CollapseMargins);
  auto tree = Markup("<o:SafeArea name=\"SafeArea\" exclude-left=\"true\"><ui:Label name=\"inside\"/></o:SafeArea>");
  auto* safe = tree->Q<SafeArea>("SafeArea");
  ASSERT_NE(safe, nullptr);
  EXPECT_TRUE(safe->CollapseMargins);
  EXPECT_TRUE(safe->ExcludeLeft);
  EXPECT_EQ(safe->contentContainer()->Q("inside"), safe->Q("inside"));
  EXPECT_EQ(safe->Q("inside")->parent()->name, "safe-area-content-container");
  // Rotation: new insets at the next geometry change.
  Panel p(1920, 1080, 1.0f);
  p.SetSafeArea({0, 0, 1920, 1080});
  auto s = std::make_shared<SafeArea>();
  p.visualTree().Add(s);
  p.Update();
  EXPECT_FLOAT_EQ(s->contentContainer()->style().marginLeft->value, 0);
  p.SetScreen(1080, 1920, 1.0f);
  // Left is 60, and right is 1080 - 60 - 1020 = 0.
  p.SetSafeArea({60, 0, 1020, 1920});
  p.Update();
  EXPECT_FLOAT_EQ(s->contentContainer()->style().marginLeft->value, 60);
  EXPECT_FLOAT_EQ(s->contentContainer()->style().marginRight->value, 0);
}

TEST_F(UiFixture, SafeAreaIgnoresPanelsThatCannotMapTheScreen) {
  panel.contextType = ContextType::Editor;
  panel.SetSafeArea({0, 0, 400, 700});
  auto s = Mount(std::make_shared<SafeArea>());
  // In an editor panel no margin is written at all, which is different from a margin of 0.
  EXPECT_FALSE(s->contentContainer()->style().marginTop.has_value());
  // Pins the exact text, including the missing space after "t:" and whole numbers printed without
  // decimals.
  EXPECT_EQ((SafeArea::Offset{1, 2.5f, 3, 4}.ToString()), "l: 1, r: 2.5, t:3, b: 4");
}

// ---- tabs ----

namespace {
// Three pages in a control 300 wide. Pages sit side by side, so with page s selected, page i rests
// at (i - s) * 300. The handler is added after the pages, so changes holds nothing from the
// set-up.
struct TabsFixture : UiFixture {
  std::shared_ptr<Tabs> tabs;
  std::vector<int> changes;
  void SetUp() override {
    UiFixture::SetUp();
    tabs = Mount(std::make_shared<Tabs>(), 300, 200);
    for (int i = 0; i < 3; ++i) tabs->Add(std::make_shared<VisualElement>());
    tabs->OnTabChanged += [this](int i) { changes.push_back(i); };
    panel.Update();
  }
  float Left(int i) { return tabs->Pages()[static_cast<size_t>(i)]->style().left->value; }
};
}  // namespace

TEST_F(TabsFixture, SetterIgnoresCurrentNegativeAndOutOfRangeIndices) {
  // One index that is already selected, one below the range and one just past the last page, 2.
  // None may move the pages or raise the event.
  for (int i : {0, -1, 3}) tabs->SetSelectedIndex(i);
  EXPECT_TRUE(changes.empty());
  EXPECT_FLOAT_EQ(Left(1), 300);
  EXPECT_FLOAT_EQ(tabs->Pages()[1]->layout().x, 300);
}

TEST_F(TabsFixture, SlideEasesHalfwayAtHalfTimeAndRetargetsWithoutAJump) {
  tabs->SetSelectedIndex(1);
  EXPECT_EQ(changes, (std::vector<int>{1}));  // synchronously
  // Runs the first step of the slide, from which the following 150 ms are measured. They are half
  // of the 300 ms slide, so both pages stand halfway.
  Tick(0);   // first step at once
  Tick(150);
  EXPECT_NEAR(Left(0), -150, 0.01);
  EXPECT_NEAR(Left(1), 150, 0.01);
  // Choosing a new page in mid-slide starts from the present places: page 1 is still at 150 after
  // the first step and reaches -300 when the new slide ends.
  tabs->SetSelectedIndex(2);
  Tick(0);
  EXPECT_NEAR(Left(1), 150, 0.01);  // starts from where it was
  Tick(300);
  EXPECT_FLOAT_EQ(Left(2), 0);
  EXPECT_FLOAT_EQ(Left(0), -600);
}

TEST_F(TabsFixture, SelectingWithoutNotifyDuringASlideEndsTheSlide) {
  tabs->SetSelectedIndex(1);
  Tick(0);
  Tick(100);
  tabs->SetValueWithoutNotify(2);
  EXPECT_FLOAT_EQ(Left(2), 0);
  // Long enough for the old slide to have finished, had it still been running. Page 1 stays at (1
  // - 2) * 300 = -300.
  Tick(300);  // the old slide no longer pulls the pages towards page 1
  EXPECT_FLOAT_EQ(Left(2), 0);
  EXPECT_FLOAT_EQ(Left(1), -300);
  EXPECT_EQ(changes, (std::vector<int>{1}));
}

TEST_F(TabsFixture, DetachAndAttachKeepsPagesInOrderAndTheSelection) {
  tabs->SetValueWithoutNotify(2);
  auto first = tabs->Pages()[0];
  // The fixture's shared pointer keeps the control alive while it is out of the tree. Coming back
  // must neither add the pages a second time nor reorder them.
  tabs->RemoveFromHierarchy();
  panel.visualTree().Add(tabs);
  panel.Update();
  ASSERT_EQ(tabs->Pages().size(), 3u);
  EXPECT_EQ(tabs->Pages()[0], first);
  EXPECT_EQ(tabs->SelectedIndex(), 2);
  EXPECT_FLOAT_EQ(Left(2), 0);
  EXPECT_TRUE(changes.empty());
}

TEST_F(UiFixture, TabsPagesAddedBeforeLayoutAndMarkupIndexSelectWithoutSlideOrEvent) {
  auto tree = Markup(
      "<o:Tabs name=\"t\" selected-index=\"1\" animation-easing=\"Linear\" animation-duration=\"1\" style=\"width: 200px; height: 100px\">"
      "<ui:VisualElement name=\"a\"/><ui:VisualElement name=\"b\"/></o:Tabs>");
  auto* tabs = tree->Q<Tabs>("t");
  int events = 0;
  tabs->OnTabChanged += [&](int) { ++events; };
  EXPECT_EQ(tabs->AnimationEasing, Easing::Linear);
  EXPECT_FLOAT_EQ(tabs->AnimationDuration, 1);
  Mount(tree);
  EXPECT_EQ(tabs->Pages().size(), 2u);
  // The index from markup is not applied within the first layout but in a scheduled step after it,
  // hence 0 here and 1 after the tick.
  EXPECT_EQ(tabs->SelectedIndex(), 0);
  Tick(10);
  EXPECT_EQ(tabs->SelectedIndex(), 1);
  panel.Update();
  // After 10 ms of a one-second duration a slide would have barely begun, so finding page b at 0
  // shows that it was placed without one.
  EXPECT_FLOAT_EQ(tree->Q("b")->layout().x, 0);
  EXPECT_FLOAT_EQ(tree->Q("a")->layout().x, -200);
  EXPECT_EQ(events, 0);
  // A child joined through the generic add becomes a page at the next geometry change.
  static_cast<VisualElement*>(tabs)->Add(std::make_shared<VisualElement>());
  // The change from 200 to 220 is what brings about the geometry change; the cast above picks the
  // base class's add, which Tabs does not see at once.
  tabs->style().width = Length(220);
  panel.Update();
  EXPECT_EQ(tabs->Pages().size(), 3u);
}

// ---- segmented control ----

TEST_F(UiFixture, SegmentedOptionsTextDropsEmptyEntriesBeforeTrimming) {
  // Splitting gives "A", " ", "B", "" and "C ". The empty piece is dropped first and trimming
  // follows, so the piece with a lone space survives as an empty option.
  EXPECT_EQ(SegmentedControl::SplitOptions("A, ,B,,C "), (std::vector<std::string>{"A", "", "B", "C"}));
  auto tree = Markup("<c:SegmentedControl name=\"s\"/>");
  // Markup without an options attribute still gets two placeholder segments.
  EXPECT_EQ(tree->Q<SegmentedControl>("s")->Options(), (std::vector<std::string>{"Option 1", "Option 2"}));
}

TEST_F(UiFixture, SegmentedSelectionClampsRaisesOnChangeAndMovesTheIndicator) {
  auto seg = std::make_shared<SegmentedControl>();
  seg->style().flexDirection = FlexDirection::Row;
  seg->style().width = Length(300);
  seg->style().height = Length(40);
  std::vector<int> raised;
  seg->OnValueChanged += [&](int i) { raised.push_back(i); };
  seg->setSelectedIndex(1);  // no buttons yet: nothing
  seg->SetOptions({"A", "B", "C"});
  // Fixed widths put the buttons at 0, 100 and 200, and the absolute indicator takes no room in
  // their row.
  for (auto& b : seg->Buttons()) b->style().width = Length(100);
  seg->Indicator()->style().position = Position::Absolute;
  Mount(seg);
  panel.Click(*seg->Buttons()[0]);  // already selected
  EXPECT_TRUE(raised.empty());
  // Out-of-range indices are pulled to the nearest end: 7 becomes 2 and -1 becomes 0. Both are
  // real changes here, so both are raised.
  seg->setSelectedIndex(7);
  seg->setSelectedIndex(-1);
  EXPECT_EQ(raised, (std::vector<int>{2, 0}));
  panel.Click(*seg->Buttons()[1]);
  EXPECT_EQ(raised.back(), 1);
  EXPECT_TRUE(seg->Buttons()[1]->ClassListContains("segmented-control__button--selected"));
  EXPECT_FALSE(seg->Buttons()[0]->ClassListContains("segmented-control__button--selected"));
  // The indicator is moved by a scheduled step, so time has to pass before its layout can match
  // the button's.
  Tick(1);
  panel.Update();
  EXPECT_EQ(seg->Indicator()->layout(), seg->Buttons()[1]->layout());
  seg->setSelectedIndex(2);
  Tick(1);
  seg->SetOptions({"only"});  // selection kept at 2: nothing marked, indicator stays
  Tick(1);
  EXPECT_EQ(seg->selectedIndex(), 2);
  EXPECT_FALSE(seg->Buttons()[0]->ClassListContains("segmented-control__button--selected"));
  // Still 2 * 100 from the old buttons, since index 2 has no button to move to.
  EXPECT_FLOAT_EQ(seg->Indicator()->style().left->value, 200);
}

// ---- slider ----

namespace {
// A track of 200 by 10 with a dragger 20 wide and limits of 0 to 1. The listener is added before
// mounting, so an event raised by the first layout would show up in the counts.
struct SliderFixture : UiFixture {
  std::shared_ptr<Slider> slider;
  std::vector<float> raised;
  void SetUp() override {
    UiFixture::SetUp();
    slider = std::make_shared<Slider>();
    slider->Dragger()->style().width = Length(20);
    slider->Dragger()->style().height = Length(20);
    slider->DraggerShadow()->style().position = Position::Absolute;
    slider->Fill()->style().height = Length(10);
    slider->OnValueChanged += [this](float v) { raised.push_back(v); };
    Mount(slider, 200, 10);
  }
};
}  // namespace

TEST_F(SliderFixture, ValueSetterLimitsAndRaisesOncePerChange) {
  slider->setValue(5);
  // 5 is first limited to 1 and then compared with the current value, so the second call changes
  // nothing and raises nothing.
  slider->setValue(5);
  EXPECT_EQ(raised, (std::vector<float>{1}));
  slider->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(raised.size(), 1u);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
}

TEST_F(SliderFixture, PressesBeyondTheEdgesGiveTheLimitsAndDragFollows) {
  Rect wb = slider->worldBound();
  panel.SendPointerDown({wb.xMax() - 0.5f, wb.y + 5});
  panel.SendPointerMove({wb.xMax() + 100, wb.y + 5});  // captured
  EXPECT_FLOAT_EQ(slider->value(), 1);
  // x alone decides: 50 of 200 units gives 0.25, however far the pointer is below the track,
  // because the slider holds the capture.
  panel.SendPointerMove({wb.x + 50, wb.y + 300});
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  // The release sets the value once more from its own position, here left of the track, before the
  // capture is given up.
  panel.SendPointerUp({wb.x - 30, wb.y + 5});
  EXPECT_FLOAT_EQ(slider->value(), 0);
  EXPECT_FALSE(slider->dragging);
  EXPECT_FALSE(slider->HasMouseCapture());
  panel.Update();
  EXPECT_FLOAT_EQ(slider->Fill()->layout().width, 10);  // at least as wide as the track is high
  // The shadow starts one dragger width before the end of the fill, but never left of the track:
  // 10 - 20 is held at 0.
  EXPECT_FLOAT_EQ(slider->DraggerShadow()->layout().x, 0);
}

TEST_F(SliderFixture, DisabledIgnoresInputButNotTheSetter) {
  slider->SetDisabled(true);
  EXPECT_TRUE(slider->ClassListContains("disabled"));
  panel.Click(*slider);
  EXPECT_TRUE(raised.empty());
  // Disabling blocks the pointer, not code. The fill is 0.75 * 200 = 150 wide and the shadow
  // starts at 150 - 20 = 130.
  slider->setValue(0.75f);
  EXPECT_EQ(raised, (std::vector<float>{0.75f}));
  panel.Update();
  EXPECT_FLOAT_EQ(slider->Fill()->layout().width, 150);
  EXPECT_FLOAT_EQ(slider->DraggerShadow()->style().left->value, 130);
}

TEST_F(SliderFixture, EqualLimitsGiveAnEmptyFillAndLimitChangesWaitForTheNextUpdate) {
  slider->setValue(0.5f);
  slider->HighValue = 2;
  panel.Update();
  // Over the new range of 0 to 2, a value of 0.5 would give 50; the width stays at 100 because
  // writing a limit does not redraw.
  EXPECT_FLOAT_EQ(slider->Fill()->style().width->value, 100);  // unchanged until the next change
  slider->LowValue = slider->HighValue = 2;
  slider->setValue(9);
  EXPECT_FLOAT_EQ(slider->value(), 2);
  EXPECT_FLOAT_EQ(slider->Fill()->style().width->value, 10);
  // With equal limits the range is 0, and dividing by it would put NaN into the style; the
  // fraction counts as 0 and the fill falls to its least width of 10.
  EXPECT_TRUE(std::isfinite(slider->DraggerShadow()->style().left->value));
}

TEST_F(UiFixture, SliderMarkupAppliesLimitsBeforeTheValue) {
  auto tree = Markup("<c:Slider name=\"custom-slider\" low-value=\"10\" high-value=\"20\" value=\"15\" disabled=\"true\"/>");
  auto* s = tree->Q<Slider>("custom-slider");
  // Were the value applied before the limits, 15 would be cut to 1 by the default range.
  EXPECT_FLOAT_EQ(s->value(), 15);
  EXPECT_TRUE(s->Disabled());
  EXPECT_EQ(s->DraggerShadow()->shadowCornerRadius, 10);
  EXPECT_FLOAT_EQ(s->DraggerShadow()->shadowScale, 1);
}

// ---- switch ----

TEST_F(UiFixture, SwitchClickFlipsSendsOneChangeAndRaisesOnce) {
  auto parent = std::make_shared<VisualElement>();
  auto sw = std::make_shared<Switch>();
  sw->style().width = Length(60);
  sw->style().height = Length(30);
  parent->Add(sw);
  Mount(parent);
  std::vector<std::pair<bool, bool>> changes;
  std::vector<bool> raised;
  int parentClicks = 0;
  // Two ways to listen: the change event follows a click and the setter alike, while
  // OnValueChanged is raised by the click alone. After the setter calls below, the counts are
  // therefore 2 and 1.
  sw->RegisterCallback<ChangeEvent<bool>>([&](ChangeEvent<bool>& e) { changes.push_back({e.previousValue, e.newValue}); });
  sw->OnValueChanged += [&](bool v) { raised.push_back(v); };
  parent->RegisterCallback<ClickEvent>([&](ClickEvent&) { ++parentClicks; });
  panel.Click(*sw);
  EXPECT_TRUE(sw->value());
  EXPECT_TRUE(sw->ClassListContains("switched"));
  EXPECT_EQ(changes, (std::vector<std::pair<bool, bool>>{{false, true}}));
  EXPECT_EQ(raised, (std::vector<bool>{true}));
  // A working switch uses up the click, so the parent hears nothing of it.
  EXPECT_EQ(parentClicks, 0);
  sw->setValue(false);
  sw->setValue(false);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(raised.size(), 1u);
  sw->SetValueWithoutNotify(true);
  EXPECT_TRUE(sw->ClassListContains("switched"));
  EXPECT_EQ(changes.size(), 2u);
  // Covers both ways of being disabled, the switch's own flag and a disabled parent. In both the
  // value stays true and the click reaches the parent's callback.
  for (int k = 0; k < 2; ++k) {
    if (k == 0) sw->SetDisabled(true);
    else { sw->SetDisabled(false); parent->SetEnabled(false); }
    panel.Click(*sw);
    EXPECT_TRUE(sw->value());
    EXPECT_EQ(parentClicks, k + 1);  // the click goes on up
  }
}

TEST_F(UiFixture, SwitchMarkupAppliesValueDisabledAndOpacity) {
  auto tree = Markup("<c:Switch name=\"s\" value=\"true\" disabled=\"true\" opacity=\"0.5\"/>");
  auto* s = tree->Q<Switch>("s");
  EXPECT_TRUE(s->value());
  EXPECT_TRUE(s->ClassListContains("switched"));
  EXPECT_TRUE(s->ClassListContains("disabled"));
  EXPECT_FLOAT_EQ(*s->style().opacity, 0.5f);
  EXPECT_NE(s->Q("switch-handle"), nullptr);
}

// ---- text field ----

TEST_F(UiFixture, TextFieldShowsClearButtonWithTextAndPlaceholderWhenEmpty) {
  auto f = std::make_shared<Components::TextField>();
  f->SetPlaceholder("Search");
  // Looks for an inline Flex, so an element whose display was never set counts as not shown.
  auto shown = [](VisualElement* e) { return e->style().display == DisplayStyle::Flex; };
  EXPECT_TRUE(shown(f->PlaceholderLabel()));
  EXPECT_FALSE(shown(f->ClearButton()));
  f->setValue("a");
  EXPECT_FALSE(shown(f->PlaceholderLabel()));
  EXPECT_TRUE(shown(f->ClearButton()));
  f->style().width = Length(200);
  f->style().height = Length(30);
  // Without a width the button would offer no area for the click below.
  f->ClearButton()->style().width = Length(20);
  Mount(f);
  int changes = 0;
  f->RegisterCallback<ChangeEvent<std::string>>([&](ChangeEvent<std::string>&) { ++changes; });
  panel.Click(*f->ClearButton());
  EXPECT_EQ(f->value(), "");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(shown(f->PlaceholderLabel()));
  f->SetShowClearButton(false);
  // Setting the value silently skips the event, yet still refreshes the button and the
  // placeholder.
  f->SetValueWithoutNotify("b");
  EXPECT_FALSE(shown(f->ClearButton()));
  f->SetPlaceholder("");
  f->SetValueWithoutNotify("");
  EXPECT_FALSE(shown(f->PlaceholderLabel()));
}

TEST_F(UiFixture, TextFieldMarkupDefaultValueShowsTheClearButtonAtOnce) {
  struct Case { const char* attrs; bool clear; bool placeholder; } cases[] = {
      {"default-value=\"hi\" placeholder=\"p\"", true, false},
      {"default-value=\"hi\" show-clear-button=\"false\"", false, false},
      {"placeholder=\"p\"", false, true},
      {"", false, false},
  };
  // Nothing is mounted or updated here: both parts must already be right when the tree has been
  // cloned.
  for (auto& c : cases) {
    auto tree = Markup(std::string("<c:TextField name=\"f\" ") + c.attrs + "/>");
    auto* f = tree->Q<Components::TextField>("f");
    EXPECT_EQ(f->ClearButton()->style().display == DisplayStyle::Flex, c.clear) << c.attrs;
    EXPECT_EQ(f->PlaceholderLabel()->style().display == DisplayStyle::Flex, c.placeholder) << c.attrs;
    EXPECT_TRUE(f->ClassListContains("text-input"));
  }
}

// ---- shadow ----

namespace {
// at() throws if the mesh has fewer vertices than expected, where plain indexing would read past
// the end.
glm::vec3 V(const Shadow& s, int i) { return s.k_Vertices.at(static_cast<size_t>(i)).position; }
}

TEST_F(UiFixture, ShadowVerticesFollowTheTableForRadiusTenOnAHundredByForty) {
  auto s = std::make_shared<Shadow>();
  // A radius of 10 puts the inner corners 5 units inside the element, and the outer edge 10 beyond
  // them, 5 units outside it.
  s->shadowCornerRadius = 10;
  s->shadowScale = 1;
  s->style().color = Color{0, 0, 0, 0.5f};
  Mount(s, 100, 40);
  panel.Repaint();
  ASSERT_EQ(s->RecordedMeshes().size(), 1u);
  EXPECT_EQ(s->RecordedMeshes()[0].vertices.size(), 20u);
  EXPECT_EQ(s->RecordedMeshes()[0].indices, Shadow::Indices());
  EXPECT_EQ(Shadow::Indices().size(), 66u);
  // Vertices 4 to 7 are the solid inner corners; the others are transparent, which makes the fade.
  // Vertex 12 lies 30 degrees round corner 6 at (95, 5): x = 95 + 10 * sin 30 = 100 and y = 5 - 10
  // * cos 30 = -3.6603. An alpha of 0.5 is 127.5 and rounds to 128.
  struct Case { int i; float x, y; bool solid; } cases[] = {
      {0, 5, 45, false}, {1, 5, -5, false}, {2, 95, -5, false}, {3, 95, 45, false}, {4, 5, 35, true}, {5, 5, 5, true},
      {6, 95, 5, true},  {7, 95, 35, true}, {8, 105, 35, false}, {9, -5, 35, false}, {10, -5, 5, false}, {11, 105, 5, false},
      // arcs, clockwise from straight up: 30, 60 | 120, 150 | 210, 240 | 300, 330 degrees
      {12, 100, -3.6603f, false}, {13, 103.6603f, 0, false}, {14, 103.6603f, 40, false}, {15, 100, 43.6603f, false},
      {16, 0, 43.6603f, false},   {17, -3.6603f, 40, false}, {18, -3.6603f, 0, false},   {19, 0, -3.6603f, false},
  };
  for (auto& c : cases) {
    EXPECT_NEAR(V(*s, c.i).x, c.x, 1e-4) << c.i;
    EXPECT_NEAR(V(*s, c.i).y, c.y, 1e-4) << c.i;
    EXPECT_EQ(s->k_Vertices[static_cast<size_t>(c.i)].tint.a, c.solid ? 128 : 0) << c.i;
  }
  // Every arc vertex lies r from its inner corner.
  for (int i = 12; i < 20; ++i) {
    // The arc vertices come in pairs: 12 and 13 belong to corner 6, 14 and 15 to 7, 16 and 17 to
    // 4, 18 and 19 to 5.
    glm::vec3 corner = i < 14 ? V(*s, 6) : i < 16 ? V(*s, 7) : i < 18 ? V(*s, 4) : V(*s, 5);
    EXPECT_NEAR(std::hypot(V(*s, i).x - corner.x, V(*s, i).y - corner.y), 10, 1e-4) << i;
  }
  // Pixels: solid inside, fading to nothing past the band.
  s->style().color = Color{1, 0, 0, 1};
  // Cleared to transparent, so the alpha read back is the shadow's own. The fade runs from x = 95
  // to 105: 101 lies within it, 110 past it.
  auto img = RenderPanel(panel, {{0, 0, 0, 0}});
  auto alpha = [&](int x, int y) { return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3]; };
  EXPECT_EQ(alpha(50, 20), 255);
  EXPECT_EQ(alpha(110, 20), 0);
  EXPECT_GT(alpha(101, 20), 0);
  EXPECT_LT(alpha(101, 20), 255);
}

TEST_F(UiFixture, ShadowMarkupDefaultsScaleTheOuterEdgeAndCodeDefaultsCollapseIt) {
  auto tree = Markup("<Shadow name=\"s\" style=\"width: 100px; height: 40px\"/>");
  auto* s = tree->Q<Shadow>("s");
  EXPECT_EQ(s->shadowCornerRadius, 10);
  EXPECT_FLOAT_EQ(s->shadowScale, 1.1f);
  Mount(tree);
  panel.Repaint();
  // The outer edge is scaled about the centre: at y = -5 it is 25 above the centre at 20, and 20 -
  // 25 * 1.1 = -7.5.
  EXPECT_NEAR(V(*s, 1).y, -7.5, 1e-4);
  EXPECT_NEAR(V(*s, 5).y, 5, 1e-4);  // inner rectangle never scaled
  auto code = Mount(std::make_shared<Shadow>(), 100, 40);
  code->shadowOffsetX = 3;  // no repaint requested: shows at the next one
  panel.Repaint();
  // An element made in code starts with scale 0, so the outer ring shrinks onto the centre (50,
  // 20), and the offset of 3 does not move it.
  for (int i : {0, 3, 8, 12, 19}) {
    EXPECT_FLOAT_EQ(V(*code, i).x, 50);
    EXPECT_FLOAT_EQ(V(*code, i).y, 20);
  }
  EXPECT_FLOAT_EQ(V(*code, 4).x, 3);  // radius 0: the inner corners are the element's, shifted
}

// ---- gradient ----

namespace {
Color32 C32(float r, float g, float b, float a = 1) { return Color32(Color{r, g, b, a}); }
}

TEST_F(UiFixture, GradientWithoutPropertiesFadesWhiteTopToBlackBottom) {
  auto g = Mount(std::make_shared<GradientElement>(), 100, 50);
  panel.Repaint();
  ASSERT_EQ(g->RecordedMeshes().size(), 1u);
  const auto& m = g->RecordedMeshes()[0];
  ASSERT_EQ(m.vertices.size(), 4u);
  // The corners run bottom left, top left, top right, bottom right, and two triangles share the
  // diagonal from 0 to 2.
  EXPECT_EQ(m.indices, (std::vector<std::uint16_t>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(m.vertices[0].tint, C32(0, 0, 0));  // (0, h)
  EXPECT_EQ(m.vertices[1].tint, C32(1, 1, 1));  // (0, 0)
  auto img = RenderPanel(panel);
  // The red channel is enough for a grey ramp. Sampled at pixel centres, row 2 of 50 gives about
  // 255 * (1 - 2.5 / 50) = 242 and row 47 about 13, just inside the bounds.
  auto px = [&](int x, int y) { return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4]; };
  EXPECT_GT(px(50, 2), 240);
  EXPECT_LT(px(50, 47), 15);
  EXPECT_NEAR(px(50, 25), 128, 8);
}

TEST(GradientParsing, StopsSortSkipInvalidAndRadialPositionsRead) {
  // Three entries are dropped: one with an unreadable colour, one without an offset and one with
  // an unreadable offset. The rest accept a percentage or a fraction and come back sorted by
  // offset.
  auto stops = GradientElement::ParseStops("#0000ff 100%, bogus 10%, #ff0000 0, #00ff00, red x, #00ff00 0.5");
  ASSERT_EQ(stops.size(), 3u);
  EXPECT_FLOAT_EQ(stops[0].offset, 0);
  EXPECT_EQ(stops[0].color, (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(stops[1].offset, 0.5f);
  EXPECT_FLOAT_EQ(stops[2].offset, 1);
  EXPECT_TRUE(GradientElement::ParseStops("nothing, here 5").empty());
  EXPECT_EQ(GradientElement::ColorAt({}, 0.3f), Color::white());
  // Of two words the first is x and the second y. "top left" has both in the wrong place, so both
  // fall back to 0.5, while a single "TOP" is taken as y, whatever its case. Words after the
  // second are ignored.
  struct Case { const char* text; glm::vec2 p; } cases[] = {
      {"", {0.5f, 0.5f}}, {"right", {1, 0.5f}}, {"TOP", {0.5f, 0}}, {"25% 75%", {0.25f, 0.75f}},
      {"40%", {0.4f, 0.5f}}, {"x%", {0.5f, 0.5f}}, {"left bottom extra", {0, 1}}, {"top left", {0.5f, 0.5f}},
  };
  for (auto& c : cases) EXPECT_EQ(GradientElement::ParseRadialPosition(c.text), c.p) << c.text;
}

TEST_F(UiFixture, GradientStylesDriveLinearAndRadialMeshes) {
  auto sheet = StyleSheet::Parse(R"(
    .lin { --gradient-stops: "#ff0000 0%, #0000ff 100%, #00ff00 50%"; }
    .rad { --gradient-type: radial; --gradient-from: #ff0000; --gradient-to: #0000ff; }
    .right { --gradient-radial-position: right; }
    .side { --gradient-type: Linear; --gradient-angle: 90; }
  )");
  panel.visualTree().AddStyleSheet(sheet);
  auto lin = std::make_shared<GradientElement>(), rad = std::make_shared<GradientElement>(), side = std::make_shared<GradientElement>();
  lin->AddToClassList("lin");
  rad->AddToClassList("rad");
  side->AddToClassList("side");
  // Far below one unit wide, to show that such an element records no mesh instead of a degenerate
  // one.
  auto tiny = std::make_shared<GradientElement>();
  Mount(lin, 100, 50);
  Mount(rad, 80, 80);
  Mount(side, 100, 50);
  Mount(tiny, 0.05f, 10);
  panel.Repaint();
  const auto& lm = lin->RecordedMeshes()[0];
  const glm::vec3 corners[] = {{0, 50, 0}, {0, 0, 0}, {100, 0, 0}, {100, 50, 0}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lm.vertices[static_cast<size_t>(i)].position, corners[i]) << i;
  // The linear mesh has colours at its four corners alone, so a stop between the ends has no
  // vertex to carry it.
  EXPECT_EQ(lm.vertices[1].tint, C32(1, 0, 0));  // the green stop in between does not show
  EXPECT_EQ(lm.vertices[0].tint, C32(0, 0, 1));
  const auto& sm = side->RecordedMeshes()[0];
  EXPECT_EQ(sm.vertices[1].tint, C32(1, 1, 1));  // left edge
  EXPECT_EQ(sm.vertices[3].tint, C32(0, 0, 0));  // right edge
  const auto& rm = rad->RecordedMeshes()[0];
  // A radial gradient needs inner vertices: 9 by 9 points make 81, and 8 by 8 cells with 6 indices
  // each make 384. On 80 by 80 the points are 10 apart, so vertex 44 is column 8, row 4, at (80,
  // 40).
  ASSERT_EQ(rm.vertices.size(), 81u);
  ASSERT_EQ(rm.indices.size(), 384u);
  EXPECT_EQ((std::vector<std::uint16_t>(rm.indices.begin(), rm.indices.begin() + 6)), (std::vector<std::uint16_t>{0, 1, 10, 10, 9, 0}));
  for (int v : {0, 10, 44, 80}) EXPECT_EQ(rm.vertices[static_cast<size_t>(v)].position, (glm::vec3{10.0f * (v % 9), 10.0f * (v / 9), 0})) << v;
  EXPECT_EQ(rm.vertices[40].tint, C32(1, 0, 0));  // centre
  EXPECT_EQ(rm.vertices[0].tint, C32(0, 0, 1));   // corner
  EXPECT_EQ(rm.vertices[80].tint, C32(0, 0, 1));
  EXPECT_TRUE(tiny->RecordedMeshes().empty());
  rad->AddToClassList("right");
  panel.Update();
  EXPECT_EQ(rad->radialPositionNormalized(), (glm::vec2{1, 0.5f}));
  rad->MarkDirtyRepaint();  // resolving styles requests no repaint by itself
  panel.Repaint();
  EXPECT_EQ(rad->RecordedMeshes()[0].vertices[44].tint, C32(1, 0, 0));  // middle of the right edge
}

TEST(TabsPreview, TheAuthoringPreviewKeepsNoPagesAndShowsTheSelectedChild) {
  Panel editor(400, 400);
  editor.contextType = ContextType::Editor;
  auto tabs = std::make_shared<Tabs>();
  tabs->style().width = Length(200);
  tabs->style().height = Length(100);
  editor.visualTree().Add(tabs);
  auto a = std::make_shared<VisualElement>(), b = std::make_shared<VisualElement>();
  // The base class's add puts the children straight into the content container, past the control's
  // own Add.
  static_cast<VisualElement&>(*tabs).Add(a);
  static_cast<VisualElement&>(*tabs).Add(b);
  tabs->Add(std::make_shared<VisualElement>());  // ignored in the preview
  editor.Update();
  EXPECT_TRUE(tabs->Pages().empty());
  EXPECT_EQ(tabs->contentContainer()->childCount(), 2u);
  // The preview switches display on and off in place of moving pages sideways, with child 0
  // selected by default.
  EXPECT_EQ(a->style().display, DisplayStyle::Flex);
  EXPECT_EQ(b->style().display, DisplayStyle::None);
}

TEST_F(UiFixture, IntegerAttributesOfTheCustomControlsWarnOnUnreadableValues) {
  struct Case {
    const char* element;
    const char* attribute;
  } cases[] = {
      {"o:Tabs", "selected-index"},
      {"c:SegmentedControl", "selected-index"},
      {"Shadow", "shadow-corner-radius"},
      {"Shadow", "shadow-offset-x"},
      {"Shadow", "shadow-offset-y"},
  };
  for (const auto& c : cases)
    for (const char* bad : {"+-5", "2147483648", "-2147483649"}) {
      // The document is built here because Markup keeps its asset to itself, and the warnings have
      // to be read from the asset after cloning.
      auto asset = VisualTreeAsset::FromString(
          std::string("<UXML xmlns:ui=\"engine.UIElements\" xmlns:o=\"OmbrelUI\" xmlns:c=\"OmbrelUI.Components\"><") +
          c.element + " name=\"e\" " + c.attribute + "=\"" + bad + "\"/></UXML>");
      std::shared_ptr<TemplateContainer> tree;
      // A bad number must not stop the document: the element is still created, and the one warning
      // names the attribute.
      ASSERT_NO_THROW(tree = asset->CloneTree()) << c.element << " " << c.attribute << "=" << bad;
      EXPECT_NE(tree->Q("e"), nullptr);
      ASSERT_EQ(asset->Warnings().size(), 1u) << c.element << " " << c.attribute << "=" << bad;
      EXPECT_NE(asset->Warnings()[0].find(c.attribute), std::string::npos);
    }
}

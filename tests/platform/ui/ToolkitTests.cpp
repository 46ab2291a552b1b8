/*
 * Builds element trees in code or from markup, puts them in a panel and reads back what the
 * toolkit made of them. Style, layout, transitions and scheduled items take effect when
 * Panel::Update runs, and the panel's time moves through AdvanceTime, so no test has to sleep.
 * Pointer tests update first because a click or a pick finds its element by the laid-out
 * rectangles. The rendering tests count or read pixels in the RGBA image RenderPanel returns.
 * Curves, colours and style texts are parsed by direct calls, with no panel involved.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/Controls.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Renderer.h"

using namespace engine::UIElements;

namespace {

// GoogleTest makes a new fixture for each test, so no elements, clock time or pointer capture
// carry over. At scale 1 a panel unit is one pixel, and the expected rectangles below are worked
// out from the 200 by 100 size.
struct Fixture : ::testing::Test {
  Panel panel{200, 100, 1.0f};
  std::shared_ptr<VisualElement> Box(float w, float h) {
    auto e = std::make_shared<VisualElement>();
    // The size is set inline, which outranks style sheet rules.
    e->style().width = Length(w);
    e->style().height = Length(h);
    return e;
  }
};

}  // namespace

TEST_F(Fixture, EventsTrickleThenTargetThenBubbleAndStopPropagationEndsIt) {
  auto outer = Box(100, 100), inner = Box(50, 50);
  outer->Add(inner);
  panel.visualTree().Add(outer);
  // Without this pass the boxes have no rectangles yet and the click would have nothing to hit.
  panel.Update();
  std::vector<std::string> order;
  outer->RegisterCallback<ClickEvent>([&](ClickEvent&) { order.push_back("outer-trickle"); }, TrickleDown::TrickleDown);
  outer->RegisterCallback<ClickEvent>([&](ClickEvent& e) { order.push_back("outer-bubble"); EXPECT_EQ(e.propagationPhase, PropagationPhase::BubbleUp); });
  // The id is kept because it is the handle for taking this callback off again before the second
  // click.
  int id = inner->RegisterCallback<ClickEvent>([&](ClickEvent& e) {
    order.push_back("inner");
    // Both boxes start at the panel's origin, so the local position equals the clicked one.
    EXPECT_FLOAT_EQ(e.localPosition.x, 10);
  });
  panel.Click({10, 10});
  EXPECT_EQ(order, (std::vector<std::string>{"outer-trickle", "inner", "outer-bubble"}));
  order.clear();
  inner->UnregisterCallback(id);
  // The outer trickle callback still runs on the next click, since it comes before the target;
  // only the bubble step after the target is cut off.
  inner->RegisterCallback<ClickEvent>([&](ClickEvent& e) { order.push_back("stop"); e.StopPropagation(); });
  panel.Click({10, 10});
  EXPECT_EQ(order, (std::vector<std::string>{"outer-trickle", "stop"}));
}

TEST_F(Fixture, PointerCaptureRoutesMovesAndPickingIgnorePassesThrough) {
  // The two boxes stack in a column: a covers y 0 to 50 and b covers y 50 to 100.
  auto a = Box(50, 50), b = Box(50, 50);
  b->pickingMode = PickingMode::Ignore;
  panel.visualTree().Add(a);
  panel.visualTree().Add(b);
  panel.Update();
  int moves = 0;
  // Capture is taken inside the down event, with that event's own pointer id; the checks below
  // rely on it being 0.
  a->RegisterCallback<PointerDownEvent>([&](PointerDownEvent& e) { a->CapturePointer(e.pointerId); });
  a->RegisterCallback<PointerMoveEvent>([&](PointerMoveEvent&) { ++moves; });
  panel.SendPointerDown({5, 5});
  panel.SendPointerMove({150, 90});  // outside a, still captured
  EXPECT_EQ(moves, 1);
  EXPECT_TRUE(a->HasPointerCapture(0));
  a->ReleasePointer(0);
  // With the capture gone the move is routed by position again, and (150, 90) lies outside a, so
  // the count stays at 1.
  panel.SendPointerMove({150, 90});
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(panel.Pick({5, 60}), &panel.visualTree());  // b ignores picking
}

TEST_F(Fixture, LayoutStacksGrowsPositionsAbsolutelyAndRaisesGeometryChangedOnChangeOnly) {
  // The row has no width of its own, so it stretches to the panel's 200, the base for the numbers
  // below.
  auto row = std::make_shared<VisualElement>();
  row->style().flexDirection = FlexDirection::Row;
  row->style().height = Length(40);
  auto fixed = Box(30, 10), grow = std::make_shared<VisualElement>();
  grow->style().flexGrow = 1;
  grow->style().marginLeft = Length::Percent(10);  // of the parent's width
  row->Add(fixed);
  row->Add(grow);
  auto abs = Box(20, 20);
  abs->style().position = Position::Absolute;
  abs->style().right = Length(5);
  abs->style().bottom = Length(5);
  panel.visualTree().Add(row);
  panel.visualTree().Add(abs);
  // Counted on the growing element because its rectangle depends on its sibling as well as on its
  // own style.
  int changes = 0;
  grow->RegisterCallback<GeometryChangedEvent>([&](GeometryChangedEvent&) { ++changes; });
  panel.Update();
  // x is 30 for the fixed box plus a margin of 10% of 200, so 50; the remaining 200 - 50 = 150 is
  // the grown width. The height stretches to the row's 40.
  EXPECT_EQ(grow->layout(), (Rect{50, 0, 150, 40}));
  // Measured from the far edges: 200 - 5 - 20 = 175 and 100 - 5 - 20 = 75. Being absolute, it
  // takes no room from the row.
  EXPECT_EQ(abs->layout(), (Rect{175, 75, 20, 20}));
  EXPECT_EQ(changes, 1);
  // Nothing changed since the last pass, so a second one must not raise the event again.
  panel.Update();
  EXPECT_EQ(changes, 1);
  fixed->style().display = DisplayStyle::None;
  panel.Update();
  // A hidden element gives up its space: only the 20 margin is left before the growing one, which
  // widens to 200 - 20 = 180.
  EXPECT_EQ(grow->layout(), (Rect{20, 0, 180, 40}));
  EXPECT_EQ(changes, 2);
}

TEST_F(Fixture, StyleSheetRulesYieldToInlineAndSpecificityAndInheritColour) {
  auto sheet = StyleSheet::Parse(R"(
    .box { width: 10px; height: 20px; color: #ff0000; --custom: 3; }
    .box.big { width: 50px; }
    .parent .box { background-color: rgba(0, 0, 255, 0.5); }
    Label { font-size: 20; }
  )");
  auto parent = std::make_shared<VisualElement>();
  parent->AddToClassList("parent");
  // The sheet hangs on the parent, yet ".parent .box" has to match as well, so the element
  // carrying a sheet takes part in its selectors.
  parent->AddStyleSheet(sheet);
  auto box = std::make_shared<VisualElement>();
  // The classes are added in the opposite order to the selector ".box.big", which must make no
  // difference.
  box->AddToClassList("big");
  box->AddToClassList("box");
  auto label = std::make_shared<Label>("x");
  box->Add(label);
  parent->Add(box);
  panel.visualTree().Add(parent);
  int resolved = 0;
  box->RegisterCallback<CustomStyleResolvedEvent>([&](CustomStyleResolvedEvent&) { ++resolved; });
  panel.Update();
  // Two classes beat one, so 50 wins over the 10 from ".box".
  EXPECT_EQ(box->resolvedStyle().width, Length(50));
  // Colour channels are read as 0 to 255 and scaled to 0 to 1, while alpha is already a fraction.
  EXPECT_EQ(box->resolvedStyle().backgroundColor, (Color{0, 0, 1, 0.5f}));
  EXPECT_EQ(label->resolvedStyle().color, (Color{1, 0, 0, 1}));  // inherited
  EXPECT_FLOAT_EQ(label->resolvedStyle().fontSize, 20);
  float custom = 0;
  EXPECT_TRUE(box->customStyle().TryGetValue("--custom", custom));
  EXPECT_FLOAT_EQ(custom, 3);
  EXPECT_EQ(resolved, 1);
  // An inline width outranks even the two-class rule, so 50 becomes 12.
  box->style().width = Length(12);
  panel.Update();
  EXPECT_EQ(box->resolvedStyle().width, Length(12));
  EXPECT_EQ(resolved, 1);  // custom properties unchanged
  // A declaration without its colon and a block without its closing brace are both errors that
  // throw, not rules that are skipped.
  EXPECT_THROW(StyleSheet::Parse(".a { width 3 }"), std::runtime_error);
  EXPECT_THROW(StyleSheet::Parse(".a { width: 3;"), std::runtime_error);
}

// Style transitions animate on the panel's clock: a class change moves the listed
// properties over their duration (after their delay, along their curve), a change halfway
// turns back from where the value stands, unlisted or non-animatable properties and an
// element's first style change at once.
TEST_F(Fixture, TransitionsAnimateListedPropertiesOnThePanelClock) {
  // In each transition entry the first time is the duration and the second the delay, so height
  // runs for 100 ms after waiting 100 ms. Seconds and milliseconds may be mixed.
  auto sheet = StyleSheet::Parse(R"(
    .toast { opacity: 0; height: 10px; background-color: #000000; display: flex;
             transition: opacity 200ms linear, height 0.1s ease-in 100ms; }
    .toast.shown { opacity: 1; height: 50px; background-color: #ffffff; display: none; }
  )");
  auto toast = std::make_shared<VisualElement>();
  toast->AddToClassList("toast");
  toast->AddToClassList("shown");  // the first style shows at once
  panel.visualTree().AddStyleSheet(sheet);
  panel.visualTree().Add(toast);
  panel.Update();
  EXPECT_FLOAT_EQ(toast->resolvedStyle().opacity, 1.0f);
  toast->RemoveFromClassList("shown");
  // This pass notices the class change and starts the transitions at the current panel time; the
  // clock must not move before it.
  panel.Update();
  EXPECT_FLOAT_EQ(toast->resolvedStyle().opacity, 1.0f);  // no time has passed
  EXPECT_EQ(toast->resolvedStyle().backgroundColor, (Color{0, 0, 0, 1})) << "not listed: at once";
  EXPECT_EQ(toast->resolvedStyle().display, DisplayStyle::Flex) << "not animatable: at once";
  panel.AdvanceTime(50);
  panel.Update();
  // 50 of 200 ms is a quarter of the way from 1 down to 0.
  EXPECT_FLOAT_EQ(toast->resolvedStyle().opacity, 0.75f);  // linear
  EXPECT_EQ(toast->resolvedStyle().height, Length(50)) << "still in its delay";
  // The clock is now 150 ms past the change: opacity is at 1 - 150/200 = 0.25, and height is 50 ms
  // into its 100 ms, past its delay.
  panel.AdvanceTime(100);
  panel.Update();
  EXPECT_FLOAT_EQ(toast->resolvedStyle().opacity, 0.25f);
  const float h = toast->resolvedStyle().height.value;
  // Height falls from 50 to 10, so less than half the way means it is still above the midpoint 30.
  EXPECT_GT(h, 10.0f + 40.0f * 0.5f) << "ease-in is slow at first: at half time less than half the way";
  EXPECT_LT(h, 50.0f);
  EXPECT_NEAR(toast->layout().height, h, 1e-3) << "the layout follows the animated height";
  // Back again halfway: from 0.25 up to 1 over a whole duration.
  toast->AddToClassList("shown");
  panel.Update();
  // Turning back starts from the value on show, so there is no jump at the moment of the change.
  EXPECT_FLOAT_EQ(toast->resolvedStyle().opacity, 0.25f);
  panel.AdvanceTime(100);
  panel.Update();
  // Half of the 200 ms covers half of the remaining 0.75: 0.25 + 0.375 = 0.625.
  EXPECT_FLOAT_EQ(toast->resolvedStyle().opacity, 0.625f);
  panel.AdvanceTime(500);
  panel.Update();
  EXPECT_FLOAT_EQ(toast->resolvedStyle().opacity, 1.0f);
  // Height needed 100 ms of delay and 100 ms of movement, both long past, and must end exactly on
  // its target.
  EXPECT_EQ(toast->resolvedStyle().height, Length(50));
  // Times beyond reason (from a style sheet) are cut to a day: a huge duration moves the
  // value slowly, a huge negative delay puts it at its end at once.
  toast->style().transitionDuration = std::vector<float>{1e30f};
  toast->RemoveFromClassList("shown");
  panel.Update();
  panel.AdvanceTime(1000);
  panel.Update();
  // One second of a day is 1/86400 of the way, so opacity has left 1 but is still far above 0.99.
  EXPECT_LT(toast->resolvedStyle().opacity, 1.0f);
  EXPECT_GT(toast->resolvedStyle().opacity, 0.99f);
  // A negative delay starts a transition that far into its run; cut to a day, it covers the whole
  // day-long duration.
  toast->style().transitionDelay = std::vector<float>{-1e30f};
  toast->AddToClassList("shown");
  panel.Update();
  EXPECT_FLOAT_EQ(toast->resolvedStyle().opacity, 1.0f);
  // Left in place, the negative delay alone would end the next change at once and hide what the
  // zero duration does.
  toast->style().transitionDelay.reset();
  // A zero inline duration turns the sheet's transitions off.
  toast->style().transitionDuration = std::vector<float>{0.0f};
  toast->RemoveFromClassList("shown");
  panel.Update();
  EXPECT_FLOAT_EQ(toast->resolvedStyle().opacity, 0.0f);
}

TEST(TransitionCurves, EaseAndReadTheLists) {
  for (auto f : {TimingFunction::Ease, TimingFunction::Linear, TimingFunction::EaseIn, TimingFunction::EaseOut,
                 TimingFunction::EaseInOut}) {
    // Each curve must start at 0 and end at 1, or a property would jump when its transition begins
    // or finishes.
    EXPECT_FLOAT_EQ(Ease(f, 0.0f), 0.0f);
    EXPECT_NEAR(Ease(f, 1.0f), 1.0f, 1e-5f);
    // Later times may not give smaller values; 0.3 and 0.6 stand in for the whole curve.
    EXPECT_LE(Ease(f, 0.3f), Ease(f, 0.6f));
  }
  EXPECT_LT(Ease(TimingFunction::EaseIn, 0.5f), 0.5f);
  EXPECT_GT(Ease(TimingFunction::EaseOut, 0.5f), 0.5f);
  EXPECT_NEAR(Ease(TimingFunction::EaseInOut, 0.5f), 0.5f, 1e-4f);
  InlineStyle style;
  // The returned text holds the complaints, so an empty one means every declaration was accepted.
  EXPECT_TRUE(ApplyInlineStyleText(style, "transition-property: opacity, height; transition-duration: 0.3s, 100ms; "
                                          "transition-timing-function: ease-out").empty());
  EXPECT_EQ(*style.transitionProperty, (std::vector<std::string>{"opacity", "height"}));
  // Durations are stored in seconds, whichever unit was written: 100ms becomes 0.1.
  EXPECT_EQ(*style.transitionDuration, (std::vector<float>{0.3f, 0.1f}));
  // A list shorter than the property list is kept as written, not padded to two entries at
  // parsing.
  EXPECT_EQ(*style.transitionTimingFunction, (std::vector<TimingFunction>{TimingFunction::EaseOut}));
  // An unknown curve name and an empty property list both have to be reported.
  EXPECT_FALSE(ApplyInlineStyleText(style, "transition-timing-function: bouncy").empty());
  EXPECT_FALSE(ApplyInlineStyleText(style, "transition-property: ").empty());
}

TEST_F(Fixture, SchedulerRunsOnceAfterDelayRepeatsAndWaitsForAPanel) {
  auto e = std::make_shared<VisualElement>();
  int once = 0, every = 0;
  e->schedule().Execute([&] { ++once; })->StartingIn(10);
  // The handle is kept so the item can be paused and resumed later.
  auto rep = e->schedule().Execute([&] { ++every; });
  rep->Every(16);
  panel.Update();
  EXPECT_EQ(once + every, 0);  // not in a panel yet
  // These 100 ms pass while the element is outside the panel and must not count towards the 10 ms
  // delay.
  panel.AdvanceTime(100);
  panel.visualTree().Add(e);  // the delay counts from here
  panel.Update();
  EXPECT_EQ(once, 0);
  // A repeating item without a start delay runs on its first update in the panel, and its 16 ms
  // interval counts from there.
  EXPECT_EQ(every, 1);
  panel.AdvanceTime(10);
  panel.Update();
  EXPECT_EQ(once, 1);
  EXPECT_EQ(every, 1);
  // 10 + 6 = 16 ms since the first run, so the interval is just complete.
  panel.AdvanceTime(6);
  panel.Update();
  EXPECT_EQ(every, 2);
  rep->Pause();
  panel.AdvanceTime(100);
  panel.Update();
  EXPECT_EQ(every, 2);
  EXPECT_EQ(once, 1);
  rep->Resume();
  // No time is added after Resume, yet the item runs in this very pass. The time spent paused
  // causes one run, not a burst of missed ones.
  panel.Update();
  EXPECT_EQ(every, 3);
  // A paused item nobody holds any more is let go (a control that slides often pauses many).
  auto token = std::make_shared<int>(0);
  // The callback holds the only lasting copy of the token, so the weak pointer expires exactly
  // when the callback is destroyed.
  std::weak_ptr<int> watch = token;
  auto held = e->schedule().Execute([token] {});
  held->Every(16);
  token.reset();
  // This pass runs with the item active, so the pause below happens to an item already in the
  // schedule.
  panel.Update();
  held->Pause();
  // The scheduler drops its own reference to the paused item here, which leaves the test's handle
  // as the last one. The element is still alive at the end, so its destruction can't be what frees
  // the callback.
  panel.Update();
  held.reset();
  EXPECT_TRUE(watch.expired());
}

TEST_F(Fixture, AttachAndDetachEventsReachTheWholeSubtreeAndMovesWithinAPanelRaiseNone) {
  auto a = std::make_shared<VisualElement>(), child = std::make_shared<VisualElement>();
  // The child joins its parent before either is in a panel, so its attach event has to come from
  // the parent being added.
  a->Add(child);
  int attach = 0, detach = 0;
  child->RegisterCallback<AttachToPanelEvent>([&](AttachToPanelEvent&) { ++attach; });
  child->RegisterCallback<DetachFromPanelEvent>([&](DetachFromPanelEvent&) { ++detach; });
  panel.visualTree().Add(a);
  EXPECT_EQ(child->panel(), &panel);
  auto other = std::make_shared<VisualElement>();
  panel.visualTree().Add(other);
  // Adding a child that already has a parent moves it. Both ends are in one panel, so this counts
  // as neither leaving nor entering.
  other->Add(child);  // reparent inside the same panel
  EXPECT_EQ(attach, 1);
  EXPECT_EQ(detach, 0);
  // The events come straight from the tree change; this test never calls Update.
  other->RemoveFromHierarchy();
  EXPECT_EQ(detach, 1);
  EXPECT_EQ(child->panel(), nullptr);
}

TEST_F(Fixture, MarkupBuildsRegisteredTypesWithTypedAttributesAndReportsBadOnes) {
  auto asset = VisualTreeAsset::FromString(R"(
    <UXML xmlns:ui="engine.UIElements">
      <ui:VisualElement name="root" class="a b" style="width: 40px; flex-direction: row">
        <ui:Label name="title" text="Hello"/>
        <ui:ProgressBar name="bar" high-value="50" value="25" title="half"/>
        <ui:Button name="ok" text="OK" enabled="maybe"/>
        <Mystery name="m"/>
      </ui:VisualElement>
    </UXML>)");
  auto tree = asset->CloneTree();
  auto* root = tree->Q("root");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->ClassListContains("b"));
  EXPECT_EQ(root->style().width, Length(40));
  EXPECT_EQ(tree->Q<Label>("title")->text(), "Hello");
  auto* bar = tree->Q<ProgressBar>("bar");
  EXPECT_FLOAT_EQ(bar->value(), 25);
  // 25 on a scale up to 50 fills half the bar, kept as a percentage so it follows the bar's width.
  EXPECT_EQ(bar->progress()->style().width, Length::Percent(50));
  EXPECT_TRUE(tree->Q<Button>("ok")->enabledSelf());  // unreadable: default
  // An unknown tag still yields an element that can be found by name, so the tree keeps its shape.
  EXPECT_NE(tree->Q("m"), nullptr);
  // One for the unreadable enabled value and one for the unknown tag.
  EXPECT_EQ(asset->Warnings().size(), 2u);
  // Badly formed markup throws, unlike unknown names and values, which only warn.
  EXPECT_THROW(VisualTreeAsset::FromString("<UXML><a></UXML>"), std::runtime_error);
}

TEST_F(Fixture, ButtonClickRunsItsCallbacksOnlyWhileEnabled) {
  auto parent = std::make_shared<VisualElement>();
  auto b = std::make_shared<Button>("Go");
  b->style().width = Length(50);
  b->style().height = Length(20);
  parent->Add(b);
  panel.visualTree().Add(parent);
  panel.Update();
  int n = 0;
  b->clicked += [&] { ++n; };
  panel.Click(*b);
  // Only the parent is disabled; the button has to honour a state it gets from above.
  parent->SetEnabled(false);
  panel.Click(*b);
  EXPECT_EQ(n, 1);
}

TEST_F(Fixture, RendererPaintsBackgroundsOpacityBordersMeshesAndText) {
  auto red = Box(50, 50);
  red->style().backgroundColor = Color{1, 0, 0, 1};
  auto half = Box(50, 50);
  half->style().position = Position::Absolute;
  half->style().left = Length(60);
  half->style().top = Length(0);
  half->style().backgroundColor = Color{0, 1, 0, 1};
  half->style().opacity = 0.5f;
  auto mesh = Box(40, 40);
  mesh->style().position = Position::Absolute;
  mesh->style().left = Length(120);
  mesh->style().top = Length(0);
  // Vertices are in the element's own space, so the square from 0 to 40 lands at x 120 to 160 in
  // the panel.
  mesh->generateVisualContent += [](MeshGenerationContext& ctx) {
    auto& m = ctx.Allocate(4, 6);
    Color32 blue(0, 0, 255, 255);
    m.SetAllVertices({{{0, 0, 0}, blue}, {{40, 0, 0}, blue}, {{40, 40, 0}, blue}, {{0, 40, 0}, blue}});
    // Two triangles share the diagonal from corner 0 to corner 2 and together fill the square.
    m.SetAllIndices({0, 1, 2, 2, 3, 0});
  };
  auto text = std::make_shared<Label>("WWWW");
  text->style().position = Position::Absolute;
  text->style().left = Length(0);
  text->style().top = Length(60);
  text->style().fontSize = 30;
  text->style().color = Color{1, 1, 1, 1};
  panel.visualTree().Add(red);
  panel.visualTree().Add(half);
  panel.visualTree().Add(mesh);
  panel.visualTree().Add(text);
  // No Update was called in this test, so rendering has to bring styles and layout up to date
  // itself.
  auto img = RenderPanel(panel);
  auto px = [&](int x, int y) {
    // Rows are stored top to bottom with four bytes a pixel, so the pixel index is y * width + x,
    // times 4.
    auto* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(px(25, 25), (std::array<int, 4>{255, 0, 0, 255}));
  // Full green at half opacity gives 255 * 0.5, about 128; the tolerance leaves room for rounding.
  EXPECT_NEAR(px(85, 25)[1], 128, 2);
  EXPECT_EQ(px(140, 20)[2], 255);
  EXPECT_EQ(px(140, 20)[0], 0);
  int white = 0;
  // The scan starts at y 60, below the red box that ends at 50, so its red pixels are not counted
  // as text.
  for (int y = 60; y < 100; ++y)
    for (int x = 0; x < 80; ++x) white += px(x, y)[0] > 200;
  EXPECT_GT(white, 50);  // glyphs were drawn
  auto file = std::filesystem::temp_directory_path() / "ombrel_ui_render_test.png";
  RenderPanelToPng(panel, file.string());
  auto back = Texture2D::LoadPng(file.string());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width, 200);
  std::filesystem::remove(file);
}

TEST(ScreenMapping, PanelUnitsAreScreenPixelsOverScaleAndEditorPanelsRefuse) {
  Panel p(1080, 1920, 2.0f);
  // Scale 2 halves both coordinates: 90 and 200 become 45 and 100.
  EXPECT_EQ(p.ScreenToPanel({90, 200}), (glm::vec2{45, 100}));
  EXPECT_EQ(p.size(), (glm::vec2{540, 960}));
  p.contextType = ContextType::Editor;
  EXPECT_THROW(p.ScreenToPanel({0, 0}), std::logic_error);
}

TEST(ColourParsing, HtmlFormsAndNames) {
  // The cases cover doubled short digits, an alpha byte (hex 80 is 128), upper-case digits, a
  // name, and a wrong length, wrong digits and an unknown name.
  struct Case { const char* text; bool ok; Color c; } cases[] = {
      {"#f00", true, {1, 0, 0, 1}}, {"#0000ff80", true, {0, 0, 1, 128 / 255.0f}}, {"#00FF00", true, {0, 1, 0, 1}},
      {"red", true, {1, 0, 0, 1}}, {"#12", false, {}}, {"#gggggg", false, {}}, {"nocolour", false, {}},
  };
  for (auto& c : cases) {
    Color out;
    EXPECT_EQ(TryParseHtmlColor(c.text, out), c.ok) << c.text;
    // The output is compared only after success; what a refused text leaves in it is not part of
    // the check.
    if (c.ok) {
      EXPECT_EQ(out, c.c) << c.text;
    }
  }
}

TEST(MarkupAttributes, IntegersReadWholeValuesInRangeAndAnythingElseWarnsAndKeepsTheDefault) {
  // Blanks around a number and one sign are accepted, and both ends of the int range are tested
  // with their first value outside. The smallest int is written as a subtraction because
  // 2147483648 does not fit an int literal.
  struct Case {
    const char* text;
    int expected;  // -1 is max-length's default
    bool warns;
  } cases[] = {
      {"12", 12, false},          {"+7", 7, false},        {" -3 ", -3, false},
      {"2147483647", 2147483647, false}, {"-2147483648", -2147483647 - 1, false},
      {"+-5", -1, true},          {"-+5", -1, true},       {"++5", -1, true},
      {"2147483648", -1, true},   {"-2147483649", -1, true}, {"99999999999999999999", -1, true},
      {"1.5", -1, true},          {"1e3", -1, true},       {"0x10", -1, true},
      {"", -1, true},             {"-", -1, true},         {"5-", -1, true},
  };
  for (const auto& c : cases) {
    auto asset = VisualTreeAsset::FromString(std::string("<UXML><TextField name=\"f\" max-length=\"") + c.text + "\"/></UXML>");
    std::shared_ptr<TemplateContainer> tree;
    // A bad number must not stop the tree from being built; it shows up as a warning instead.
    ASSERT_NO_THROW(tree = asset->CloneTree()) << c.text;
    EXPECT_EQ(tree->Q<TextField>("f")->maxLength, c.expected) << c.text;
    EXPECT_EQ(asset->Warnings().size(), c.warns ? 1u : 0u) << c.text;
  }
}

TEST_F(Fixture, ImageNamesTheFileSystemRefusesAreMissingImagesNotAFailure) {
  const std::string longName(300, 'a');  // one name part over the 255 bytes a file system allows
  auto asset = VisualTreeAsset::FromString(
      "<UXML><VisualElement name=\"inline\" style=\"background-image: url(" + longName + ".png)\"/>"
      "<Image name=\"img\" src=\"" + longName + ".png\"/></UXML>", "/tmp");
  std::shared_ptr<TemplateContainer> tree;
  ASSERT_NO_THROW(tree = asset->CloneTree());
  // One warning for the inline style and one for the Image source.
  EXPECT_EQ(asset->Warnings().size(), 2u);
  EXPECT_EQ(tree->Q<Image>("img")->image, nullptr);
  // The failed property stays unset, rather than being set to an empty image.
  EXPECT_FALSE(tree->Q("inline")->style().backgroundImage.has_value());

  // Here the overlong part is a folder name, and the image comes from a rule, so the failure must
  // be survived while the panel updates.
  auto sheet = StyleSheet::Parse(".far { background-image: url(\"" + longName + "/x.png\"); width: 10px; }");
  auto e = std::make_shared<VisualElement>();
  e->AddToClassList("far");
  e->AddStyleSheet(sheet);
  panel.visualTree().Add(e);
  ASSERT_NO_THROW(panel.Update());
  EXPECT_EQ(e->resolvedStyle().width, Length(10));  // the rest of the rule still applies
  EXPECT_EQ(e->resolvedStyle().backgroundImage, nullptr);
}

TEST_F(Fixture, MarkupNestedBeyondTheLimitIsRefusedAndWithinItBuilds) {
  auto nested = [](int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
      open += "<VisualElement>";
      close += "</VisualElement>";
    }
    return "<UXML>" + open + close + "</UXML>";
  };
  try {
    VisualTreeAsset::FromString(nested(100000));  // would overflow the stack building the tree
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& e) {
    // The message is checked too, so another runtime_error, such as a plain syntax error, can't
    // pass for the depth limit.
    EXPECT_NE(std::string(e.what()).find("nested deeper than"), std::string::npos) << e.what();
  }
  // 255 elements plus the document element make 256 levels, the deepest accepted; the 256 tried at
  // the end make 257.
  auto tree = VisualTreeAsset::FromString(nested(255))->CloneTree();  // the document element is the first level
  panel.visualTree().Add(tree);
  panel.Update();
  int depth = 0;
  // The walk starts at the clone's container, which is not counted itself, so each step down is
  // one nested element.
  for (VisualElement* e = tree.get(); e->childCount() > 0; e = e->ElementAt(0)) ++depth;
  EXPECT_EQ(depth, 255);
  EXPECT_THROW(VisualTreeAsset::FromString(nested(256)), std::runtime_error);
}

TEST_F(Fixture, LabelsWrapAtBlanksWithinTheirWidthUnlessTheirStyleSaysNowrap) {
  // Four short words in a box one word wide; a rule or a parent's style may ask for one line.
  auto sheet = StyleSheet::Parse(".nw { white-space: nowrap; } .wrap { white-space: normal; }");
  struct Case {
    const char* labelClass;
    const char* parentClass;
    const char* text;
    int lines;
  } cases[] = {
      {"", "", "WWW WWW WWW WWW", 4},            // the toolkit's default wraps
      {"wrap", "nw", "WWW WWW WWW WWW", 4},      // its own rule wins over the parent's
      {"nw", "", "WWW WWW WWW WWW", 1},
      {"", "nw", "WWW WWW WWW WWW", 1},          // inherited
      {"nw", "", "WWW\nWWW", 2},                 // a line break breaks either way
      {"", "", "WWWWWWWWWWWW", 1},               // one long word keeps its line
  };
  for (const auto& c : cases) {
    // Four lines of about 35 px need 140 px, more than the fixture's panel height of 100, so each
    // case gets a taller panel.
    Panel tall(200, 200);
    auto parent = Box(200, 200);
    if (*c.parentClass) parent->AddToClassList(c.parentClass);
    parent->AddStyleSheet(sheet);
    auto label = std::make_shared<Label>(c.text);
    if (*c.labelClass) label->AddToClassList(c.labelClass);
    // Wide enough for one three-letter word at this size but not for two, so each blank is a place
    // to wrap.
    label->style().width = Length(120);
    label->style().height = Length(160);
    label->style().fontSize = 30;
    label->style().color = Color{1, 1, 1, 1};
    parent->Add(label);
    tall.visualTree().Add(parent);
    auto img = RenderPanel(tall);
    // Ink per band of one line's height (about 35 px at this size).
    int inked = 0;
    for (int band = 0; band < 4; ++band) {
      int ink = 0;
      // Five pixels are left out at each end of a band, so glyph edges near a border don't count
      // for the neighbouring line.
      for (int y = band * 35 + 5; y < band * 35 + 30; ++y)
        for (int x = 0; x < 200; ++x) ink += img.rgba[(static_cast<size_t>(y) * img.width + x) * 4] > 200;
      // More than 20 bright pixels make a band count as a line; a few stray ones don't.
      inked += ink > 20;
    }
    EXPECT_EQ(inked, c.lines) << c.text << " ." << c.labelClass << " in ." << c.parentClass;
    // Nothing is drawn past the label's right edge.
    int outside = 0;
    // This matters for the one-line cases: their text is wider than 120 and must be cut off at the
    // edge.
    for (int y = 0; y < 160; ++y)
      for (int x = 121; x < 200; ++x) outside += img.rgba[(static_cast<size_t>(y) * img.width + x) * 4] > 200;
    EXPECT_EQ(outside, 0) << c.text;
  }
  // A single-line text field keeps its value on one line.
  auto field = std::make_shared<TextField>();
  field->style().width = Length(120);
  field->style().height = Length(160);
  field->style().fontSize = 30;
  field->style().color = Color{1, 1, 1, 1};
  field->SetValueWithoutNotify("WWW WWW WWW WWW");
  Panel tall(200, 200);
  tall.visualTree().Add(field);
  auto img = RenderPanel(tall);
  int below = 0;
  // A wrapped second line would start at about y 35 and leave ink below 40.
  for (int y = 40; y < 160; ++y)
    for (int x = 0; x < 200; ++x) below += img.rgba[(static_cast<size_t>(y) * img.width + x) * 4] > 200;
  EXPECT_EQ(below, 0);
  WhiteSpace w{};
  EXPECT_TRUE(ParseStyleValue("nowrap", w));
  EXPECT_EQ(w, WhiteSpace::NoWrap);
  // A white-space keyword outside the supported ones is refused rather than mapped to a near
  // match.
  EXPECT_FALSE(ParseStyleValue("pre", w));
}

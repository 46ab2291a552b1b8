// The game's own screens, read from the assets folder and laid out on a phone's screen:
// what a player sees must be readable and in place.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/notifications/NotificationUI.h"
#include "framework/ui/CustomControls.h"
#include "framework/ui/TextField.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/UIDocument.h"

using namespace engine;
using namespace engine::UIElements;

namespace {

std::string Asset(const std::string& relative) { return std::string(OMBREL_SOURCE_DIR) + "/assets/ui/" + relative; }

// WCAG contrast ratio of two opaque colours.
double Luminance(Color c) {
  auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(Color a, Color b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Color Over(Color top, Color below) {
  return {top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a), top.b * top.a + below.b * (1 - top.a), 1};
}

struct ShippedScreens : ::testing::Test {
  void SetUp() override {
    Engine::Reset();
    UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
    OmbrelUI::RegisterCustomControls();
  }
  void TearDown() override { Engine::Reset(); }
  static Panel& ScreenPanel() { return UIRuntime::MainPanel(); }
  UIDocument* Show(const std::string& file, int sortingOrder = 0) {
    auto markup = VisualTreeAsset::LoadFromFile(Asset(file));
    return GameObject::Create(file)->AddConfiguredComponent<UIDocument>([&](UIDocument& d) {
      d.visualTreeAsset = markup;
      d.sortingOrder = sortingOrder;
    });
  }
  static bool Overlap(Rect a, Rect b) { return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax(); }
};

}  // namespace

// Both toggles of the terms screen end on the right margin of their rows, where the
// accept button's margin would put them, each centred on its row.
TEST_F(ShippedScreens, TermsTogglesSitOnTheRightMargin) {
  auto* doc = Show("Terms/Terms.uxml");
  ScreenPanel().Update();
  VisualElement* root = doc->rootVisualElement();
  for (const char* name : {"AcceptTermsToggle", "AcceptPolicyToggle"}) {
    VisualElement* toggle = root->Q(name);
    ASSERT_NE(toggle, nullptr) << name;
    Rect row = toggle->parent()->worldBound();
    Rect t = toggle->worldBound();
    EXPECT_NEAR(t.xMax(), 1080 - 60, 0.5) << name;
    EXPECT_NEAR(t.xMax(), row.xMax(), 0.5) << name;
    EXPECT_NEAR(t.y + t.height / 2, row.y + row.height / 2, 0.5) << name;
    EXPECT_GT(t.width, 0) << name;
  }
}

// The loading screen's percentage stays readable over the filled and the empty part of
// the bar (at least 4.5:1).
TEST_F(ShippedScreens, LoadingPercentageIsReadableOnTheBar) {
  auto* doc = Show("LoadingScreen/LoadingScreen.uxml");
  ScreenPanel().Update();
  VisualElement* root = doc->rootVisualElement();
  auto* title = root->Q("", "progress-bar__title");
  auto* fill = root->Q("", "progress-bar__progress");
  auto* track = root->Q("", "progress-bar__background");
  auto* screen = root->Q("", "loading-screen");
  ASSERT_TRUE(title && fill && track && screen);
  const Color text = title->resolvedStyle().color;
  const Color behind = screen->resolvedStyle().backgroundColor;
  EXPECT_GE(Contrast(text, Over(fill->resolvedStyle().backgroundColor, behind)), 4.5);
  for (Color ground : {behind, Color{0.1f, 0.12f, 0.16f, 1}, Color{0.23f, 0.4f, 0.65f, 1}})  // night, buildings, sky
    EXPECT_GE(Contrast(text, Over(track->resolvedStyle().backgroundColor, ground)), 4.5);
}

// The search field's clear button shows an icon: an image with a picture and a size
// inside the round button, in a colour that stands out from it.
TEST_F(ShippedScreens, ClearButtonHasAnIcon) {
  auto* doc = Show("Demo/Controls.uxml");
  auto* field = doc->rootVisualElement()->Q<OmbrelUI::Components::TextField>("search");
  ASSERT_NE(field, nullptr);
  field->setValue("Merlion");  // the button shows with text
  auto* button = field->Q("clear-button");
  auto* icon = field->Q("button-icon");
  ASSERT_TRUE(button && icon);
  ScreenPanel().Update();
  ASSERT_NE(icon->resolvedStyle().backgroundImage, nullptr);
  Rect b = button->worldBound(), i = icon->worldBound();
  EXPECT_GT(i.width, b.width * 0.3f);
  EXPECT_GT(i.height, b.height * 0.3f);
  EXPECT_GE(i.x, b.x);
  EXPECT_LE(i.xMax(), b.xMax());
  EXPECT_GE(i.y, b.y);
  EXPECT_LE(i.yMax(), b.yMax());
}

// Three toasts at once leave the controls panel uncovered: its title, its tab bar and every
// control below them.
TEST_F(ShippedScreens, ToastsLeaveTheControlsPanelUncovered) {
  auto* controls = Show("Demo/Controls.uxml", 10);
  auto* go = GameObject::Create("NotificationUI");
  auto* toasts = Show("Notifications/Toasts.uxml", 200);
  auto* panels = Show("Notifications/Panels.uxml", 300);
  go->AddConfiguredComponent<internal_notifications::NotificationUI>([&](internal_notifications::NotificationUI& n) {
    n.notificationDocument = toasts;
    n.warningDocument = panels;
    n.style = StyleSheet::LoadFromFile(Asset("Notifications/Notifications.uss"));
  });
  Engine::RunFrames(3);
  for (const char* text : {"Welcome to Ombrel!", "You gained +10 in Sap", "You gained +3 in Fire"})
    internal_notifications::NotificationManager::AddNotification(
        internal_notifications::NotificationBuilder::CreateNotification().SetMessage(text).Build());
  for (int i = 0; i < 60; ++i) Engine::Tick(0.02);
  VisualElement* root = controls->rootVisualElement();
  auto* title = root->Q("", "demo__title");
  auto* tabBar = root->Q("main-segmented-control");
  ASSERT_TRUE(title && tabBar);
  ASSERT_GE(root->Q("SafeArea")->Children().size(), 8u) << "title, tab bar, tabs, two rows, field, card, gradient";
  int shown = 0;
  for (auto* toast : toasts->rootVisualElement()->Query<VisualElement>("", "notification-container")) {
    if (toast->resolvedStyle().display == DisplayStyle::None) continue;
    ++shown;
    EXPECT_FALSE(Overlap(toast->worldBound(), title->worldBound())) << "over the title";
    EXPECT_FALSE(Overlap(toast->worldBound(), tabBar->worldBound())) << "over the tab bar";
    for (VisualElement* control : root->Q("SafeArea")->Children())
      EXPECT_FALSE(Overlap(toast->worldBound(), control->worldBound())) << "over a " << control->typeName();
    EXPECT_GE(toast->worldBound().y, 0);
    EXPECT_LE(toast->worldBound().yMax(), 1920);
  }
  EXPECT_EQ(shown, 3);
}

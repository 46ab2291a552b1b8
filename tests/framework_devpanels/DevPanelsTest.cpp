/*
 * Exercises two developer panels, one for vibration effects and one for a custom slider, by
 * building their objects in code and pressing, sliding and ticking as a user would. The fixture
 * resets the engine, the haptics and the vibration service around the tests, since all three keep
 * static state. MakePanel wires a vibration panel by hand and returns pointers to its parts, so a
 * test can act on a button and read the effect on labels, colours and recorded haptic requests.
 * The slider test builds its own document from markup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/devpanels/DevTestPanels.h"
#include "framework/services/HandleVibration.h"
#include "framework/ui/CustomControls.h"
#include "framework/ui/Slider.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/device/Haptics.h"
#include "platform/ui/Markup.h"
#include "platform/ui/UIDocument.h"

using DevPanels::SliderSceneTester;
using DevPanels::VibrationTest;
using Utilities::HandleVibration;

namespace {

class DevPanels_ : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Haptics::Reset();
    HandleVibration::ResetForNewRun();
    // Follows the reset for a new run, so each test starts with vibration switched on whatever the
    // one before it did.
    HandleVibration::Enable();
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::Haptics::Reset();
  }

  // Holds plain pointers to objects owned by the engine, so a Panel must not be used after the
  // engine is reset.
  struct Panel {
    std::vector<engine::UI::Button*> buttons;
    std::vector<engine::UI::Text*> labels;
    engine::GameObject* creator = nullptr;
    engine::UI::Text *patternText = nullptr, *actualMS = nullptr;
    engine::UI::Button *add = nullptr, *remove = nullptr;
    VibrationTest* test = nullptr;
  };

  // A panel with `count` effect buttons, each with its label as a child.
  static Panel MakePanel(int count) {
    Panel p;
    for (int i = 0; i < count; ++i) {
      auto* go = engine::GameObject::Create("Effect " + std::to_string(i));
      go->AddComponent<engine::UI::Image>();
      p.buttons.push_back(go->AddComponent<engine::UI::Button>());
      p.labels.push_back(engine::GameObject::Create("Label", go->transform())->AddComponent<engine::UI::Text>());
    }
    p.creator = engine::GameObject::Create("Pattern creator");
    p.patternText = engine::GameObject::Create("Pattern")->AddComponent<engine::UI::Text>();
    p.actualMS = engine::GameObject::Create("Actual")->AddComponent<engine::UI::Text>();
    p.add = engine::GameObject::Create("Add")->AddComponent<engine::UI::Button>();
    p.remove = engine::GameObject::Create("Remove")->AddComponent<engine::UI::Button>();
    // The references are filled in by the configuring callback, so everything the panel points to
    // has to be created above this line.
    p.test = engine::GameObject::Create("Haptics panel")->AddConfiguredComponent<VibrationTest>([&](VibrationTest& v) {
      for (auto* b : p.buttons) v.Buttons.emplace_back(b);
      v.AndroidPatternCreator = p.creator;
      v.patternText = p.patternText;
      v.actualMS = p.actualMS;
      v.Add = p.add;
      v.Remove = p.remove;
      // Blue marks the shared buttons and red the personal ones; the colour checks below tell the
      // two groups apart by this.
      v.SharedButtons.normalColor = engine::Color(0, 0, 1, 1);
      v.PersonalButtons.normalColor = engine::Color(1, 0, 0, 1);
    });
    return p;
  }
};

}  // namespace

TEST_F(DevPanels_, EffectButtonsPlayTheirEffectAndLockEveryButtonForASecond) {
  // Eleven buttons are one more than there are effects, so the last, index 10, has nothing to play
  // and must be hidden.
  Panel p = MakePanel(11);
  EXPECT_FALSE(p.creator->activeSelf());
  for (int i = 0; i < VibrationTest::kEffectCount; ++i) EXPECT_EQ(p.labels[i]->text, VibrationTest::kLabels[i]);
  EXPECT_FALSE(p.buttons[10]->gameObject()->activeSelf());  // beyond the ten effects
  // Before the platform is changed, button 3 counts as shared and button 4 as personal.
  EXPECT_EQ(p.buttons[3]->GetComponent<engine::UI::Image>()->color, engine::Color(0, 0, 1, 1));
  EXPECT_EQ(p.buttons[4]->GetComponent<engine::UI::Image>()->color, engine::Color(1, 0, 0, 1));

  // Drops whatever was requested while the panel was set up, so the last request belongs to the
  // press.
  engine::Haptics::ClearRequests();
  ASSERT_TRUE(p.buttons[4]->Press());  // "ImpactHeavy"
  const auto& requests = engine::Haptics::Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().kind, engine::Haptics::Kind::Milliseconds);
  EXPECT_EQ(requests.back().milliseconds, 150);
  for (int i = 0; i < VibrationTest::kEffectCount; ++i) EXPECT_FALSE(p.buttons[i]->interactable) << i;
  EXPECT_FALSE(p.buttons[0]->Press());
  // The lock lasts one second: at 0.9 the buttons are still off, and at 1.1 they are back on.
  engine::Engine::RunFor(0.9);
  EXPECT_FALSE(p.buttons[9]->interactable);
  engine::Engine::RunFor(0.2);
  for (int i = 0; i < VibrationTest::kEffectCount; ++i) EXPECT_TRUE(p.buttons[i]->interactable) << i;

  // The colours depend on the chosen platform and are applied again by OnValidate: button 0 turns
  // to the personal red.
  p.test->EditorPlatformChangeToIOS = true;
  p.test->OnValidate();
  EXPECT_EQ(p.buttons[0]->GetComponent<engine::UI::Image>()->color, engine::Color(1, 0, 0, 1));
}

TEST_F(DevPanels_, WithoutVibratorEveryButtonSaysSoAndCannotBePressed) {
  // Set before the panel is built, since the panel decides on its labels and buttons while it
  // starts.
  engine::Haptics::SetHasVibrator(false);
  Panel p = MakePanel(10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(p.labels[i]->text, "No Vibrator");
    EXPECT_FALSE(p.buttons[i]->Press());
  }
  EXPECT_TRUE(p.creator->activeSelf());
}

TEST_F(DevPanels_, PatternComposerAddsAndRemovesSteps) {
  Panel p = MakePanel(10);
  // One slider unit stands for 50 ms, so 4 gives 200.
  p.test->ChangeValueSlider(4);
  EXPECT_EQ(p.actualMS->text, "Actual MS: 200");
  p.test->AddMS();
  EXPECT_EQ(p.test->pattern, (std::vector<std::int64_t>{0, 100, 200, 100, 200}));
  EXPECT_EQ(p.patternText->text, "| 0 | 100 | 200 | 100 | 200 ");
  // With five steps the pattern is full: Add goes off until a step has been removed.
  EXPECT_FALSE(p.add->interactable);
  EXPECT_TRUE(p.remove->interactable);
  // 0.33 times 50 is 16.5, and the fraction is dropped, so the step added at the end of the test
  // is 16.
  p.test->ChangeValueSlider(0.33f);  // 16.5 ms truncated
  // Four removals bring the five steps down to the leading 0. The other two must do nothing, and
  // Remove is off by then.
  for (int i = 0; i < 6; ++i) p.test->RemoveLast();
  EXPECT_EQ(p.test->pattern, std::vector<std::int64_t>{0});  // never empty
  EXPECT_FALSE(p.remove->interactable);
  EXPECT_TRUE(p.add->interactable);
  p.test->AddMS();
  EXPECT_EQ(p.test->pattern.back(), 16);
}

TEST_F(DevPanels_, SliderBenchSetsTheSliderOnceAndTogglesItFromItsMenu) {
  engine::LogCapture log;
  // Without a document on its object the bench has no slider to find, so it logs an error and
  // leaves the pointer null.
  auto* bare = engine::GameObject::Create("No document")->AddComponent<SliderSceneTester>();
  EXPECT_EQ(bare->slider, nullptr);
  EXPECT_TRUE(log.Contains("UIDocument", engine::LogType::Error));

  // The markup below uses the custom Slider element, so its type has to be registered before the
  // tree is built.
  OmbrelUI::RegisterCustomControls();
  auto* go = engine::GameObject::Create("Bench");
  // Kept inactive while the document and the fields are put in place, so the bench starts with all
  // of them when the object is switched on.
  go->SetActive(false);
  auto* doc = go->AddComponent<engine::UIDocument>();
  doc->visualTreeAsset = engine::UIElements::VisualTreeAsset::FromString(
      "<UXML xmlns:ui=\"engine.UIElements\" xmlns:c=\"OmbrelUI.Components\"><c:Slider name=\"custom-slider\"/></UXML>");
  auto* bench = go->AddConfiguredComponent<SliderSceneTester>([](SliderSceneTester& t) {
    t.lowValue = 10;
    t.highValue = 20;
    t.initialValue = 12;
    t.disabled = true;
  });
  go->SetActive(true);
  ASSERT_NE(bench->slider, nullptr);
  EXPECT_FLOAT_EQ(bench->slider->LowValue, 10);
  EXPECT_FLOAT_EQ(bench->slider->HighValue, 20);
  EXPECT_FLOAT_EQ(bench->slider->value(), 12);
  EXPECT_TRUE(bench->slider->Disabled());

  // Switching off must take the value handler away. If it stayed, switching on again would add a
  // second one and the change to 15 would be logged twice.
  bench->SetEnabled(false);
  bench->SetEnabled(true);  // enabled twice: still one handler
  log.Clear();
  // The slider is disabled at this point, yet a value set from code still goes through and is
  // reported.
  bench->slider->setValue(15);
  EXPECT_EQ(log.Count(), 1);
  EXPECT_TRUE(log.Contains("New slider value: 15"));

  ASSERT_EQ(bench->ContextMenu().size(), 1u);
  EXPECT_TRUE(bench->ChooseMenuEntry("Toggle Disabled"));
  // It began as disabled, so one toggle enables it. A menu entry that does not exist is refused
  // with false.
  EXPECT_FALSE(bench->slider->Disabled());
  EXPECT_TRUE(log.Contains("Slider toggle disabled: false"));
  EXPECT_FALSE(bench->ChooseMenuEntry("Other"));

  auto* wrong = engine::GameObject::Create("Wrong");
  // This document has no markup and so no element named "custom-slider", which is a separate error
  // from a missing document.
  wrong->AddComponent<engine::UIDocument>();
  wrong->AddComponent<SliderSceneTester>();
  EXPECT_TRUE(log.Contains("custom-slider", engine::LogType::Error));
}

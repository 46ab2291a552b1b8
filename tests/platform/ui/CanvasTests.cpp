/*
 * Drives the canvas controls directly through their press, drag and setter methods and checks
 * which changes reach the listeners. The listeners write to local counters and lists, so one
 * comparison at the end proves both the order of the events and that no extra ones were sent. Each
 * test resets the engine at its start and end.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"

using namespace engine;

TEST(LegacyCanvas, ControlsReactOnlyWhileInteractableAndActive) {
  Engine::Reset();
  auto* go = GameObject::Create("canvas");
  auto* button = go->AddComponent<UI::Button>();
  auto* toggle = go->AddComponent<UI::Toggle>();
  int clicks = 0;
  std::vector<bool> flips;
  button->onClick += [&] { ++clicks; };
  toggle->onValueChanged += [&](bool v) { flips.push_back(v); };
  EXPECT_TRUE(button->Press());
  EXPECT_TRUE(toggle->Press());
  // Switches the toggle off silently, so the SetIsOn(false) that follows finds nothing to change
  // and the list keeps its single true.
  toggle->SetIsOnWithoutNotify(false);
  toggle->SetIsOn(false);  // unchanged: nothing
  button->interactable = false;
  EXPECT_FALSE(button->Press());
  go->SetActive(false);
  EXPECT_FALSE(toggle->Press());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(flips, (std::vector<bool>{true}));
  Engine::Reset();
}

TEST(LegacyCanvas, SliderLimitsRoundsAndReportsChanges) {
  Engine::Reset();
  auto* slider = GameObject::Create("s")->AddComponent<UI::Slider>();
  std::vector<float> values;
  slider->onValueChanged += [&](float v) { values.push_back(v); };
  slider->SetRange(10, 0);  // swapped into order
  EXPECT_FLOAT_EQ(slider->minValue(), 0);
  slider->SetValue(25);
  // Not a number is stored as 0 and reported as a change from 10.
  slider->SetValue(std::nanf(""));
  slider->SetWholeNumbers(true);
  // 0.46 of the range 0 to 10 is 4.6, which whole numbers round to 5.
  slider->DragTo(0.46f);
  EXPECT_EQ(values, (std::vector<float>{10, 0, 5}));
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
  auto* scroll = GameObject::Create("v")->AddComponent<UI::ScrollRect>();
  scroll->horizontal = false;
  // x stays 0 because horizontal scrolling is off; y is clamped from -3 to 0.
  scroll->SetNormalizedPosition({0.7f, -3});
  EXPECT_EQ(scroll->normalizedPosition(), (glm::vec2{0, 0}));
  Engine::Reset();
}

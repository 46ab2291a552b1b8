/*
 * Builds a developer test scene from three slider rows, a toggle and other dev panels, and checks
 * how the tuning panel behaves with and without an avatar. Each slider change should reach the
 * label beside it as text with two decimals. The avatar is only looked up: the panel must not
 * create one, nor change the speed of the one it finds.
 */
#include <gtest/gtest.h>

#include "AvatarWorld.h"
#include "framework/devpanels/DevTestPanels.h"
#include "worldmap/DevTuningPanel.h"

using OmbrelMap::MapPlayerMovement;
using OmbrelMap::MOCK_VariablesModifier;

namespace {

class DevTuningPanel : public worldtest::AvatarTest {
 protected:
  struct Row {
    engine::UI::Slider* slider;
    engine::UI::Text* label;
  };
  static Row MakeRow(const char* name) {
    auto* slider = engine::GameObject::Create(name)->AddComponent<engine::UI::Slider>();
    slider->SetRange(0, 10);
    return {slider, engine::GameObject::Create(std::string(name) + " text")->AddComponent<engine::UI::Text>()};
  }
  // A developer test scene: the tuning panel beside the haptics panel and the slider bench.
  MOCK_VariablesModifier* MakeScene() {
    speed = MakeRow("Speed");
    run = MakeRow("Run");
    side = MakeRow("Horizontal");
    toggle = engine::GameObject::Create("Boost")->AddComponent<engine::UI::Toggle>();
    engine::GameObject::Create("Haptics panel")->AddComponent<DevPanels::VibrationTest>();
    engine::GameObject::Create("Slider bench")->AddComponent<DevPanels::SliderSceneTester>();
    engine::GameObject::Create("Settings")->AddComponent<DevPanels::main_setting_ui>();
    return engine::GameObject::Create("Tuning panel")->AddConfiguredComponent<MOCK_VariablesModifier>(
        [&](MOCK_VariablesModifier& m) {
          m._movSpeed = speed.slider;
          m._movSpeedText = speed.label;
          m._run = run.slider;
          m._runText = run.label;
          m._HorizontalSpeed = side.slider;
          m._HorizontalSpeedText = side.label;
          m._boosToggle = toggle;
        });
  }
  Row speed{}, run{}, side{};
  engine::UI::Toggle* toggle = nullptr;
};

}  // namespace

TEST_F(DevTuningPanel, TestSceneWithoutAnAvatarLeavesNoStrayOne) {
  auto* panel = MakeScene();
  Frames(3);
  EXPECT_EQ(panel->Player(), nullptr);
  EXPECT_EQ(MapPlayerMovement::Instance(), nullptr);
  EXPECT_EQ(engine::Object::FindObjectOfType<MapPlayerMovement>(), nullptr);
  EXPECT_EQ(engine::GameObject::Find("MapPlayerMovement"), nullptr);
  speed.slider->SetValue(2.5f);
  EXPECT_EQ(speed.label->text, "2.50");
}

TEST_F(DevTuningPanel, PanelHoldsTheExistingAvatarAndShowsValuesToTwoDecimals) {
  auto* avatar = worldtest::MakeAvatar({0, 0, 0});
  // Taken before the panel exists, so the closing comparison covers both the panel's start-up and
  // the slider and toggle changes.
  const float movement = avatar->_movementSpeed;
  auto* panel = MakeScene();
  Frames(1);
  EXPECT_EQ(panel->Player(), avatar);
  EXPECT_EQ(engine::Object::FindObjectsOfType<MapPlayerMovement>().size(), 1u);

  struct Case {
    Row* row;
    float value;
    const char* shown;
  };
  // Formatting rounds the stored float, not the decimal written here. 0.125 is exact, a true tie,
  // and goes to the even digit, "0.12"; 0.135f is stored slightly above 0.135 and gives "0.14";
  // 1.005f is slightly below 1.005 and gives "1.00". All values lie inside the sliders' 0 to 10
  // range.
  const Case cases[] = {
      {&speed, 1.005f, "1.00"}, {&run, 0.125f, "0.12"}, {&side, 0.135f, "0.14"}, {&speed, 7.0f, "7.00"},
  };
  for (const auto& c : cases) {
    c.row->slider->SetValue(c.value);
    EXPECT_EQ(c.row->label->text, c.shown) << c.value;
  }
  toggle->SetIsOn(true);  // does nothing
  EXPECT_EQ(avatar->_movementSpeed, movement);
  EXPECT_EQ(MOCK_VariablesModifier::FormatValue(0.145f), "0.14");
}

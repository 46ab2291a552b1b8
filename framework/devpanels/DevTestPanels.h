#pragma once
// Panels for developer test scenes: one that plays every haptic effect and composes a
// vibration pattern, and a bench for the custom slider control. No game code calls them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/render/Color.h"
#include "platform/ui/Canvas.h"

namespace OmbrelUI::Components {
class Slider;
}

namespace DevPanels {

// Colours of an effect button.
struct ButtonColors {
  engine::Color normalColor = engine::Color::white();
  engine::Color disabledColor = engine::Color(0.78f, 0.78f, 0.78f, 0.5f);
};

class VibrationTest : public engine::MonoBehaviour {
 public:
  static constexpr int kEffectCount = 10;
  static const char* const kLabels[kEffectCount];

  std::vector<engine::Ref<engine::UI::Button>> Buttons;
  engine::Ref<engine::GameObject> AndroidPatternCreator;
  engine::Ref<engine::UI::Text> patternText;
  engine::Ref<engine::UI::Text> actualMS;
  engine::Ref<engine::UI::Slider> msSlider;
  engine::Ref<engine::UI::Button> Add;
  engine::Ref<engine::UI::Button> Remove;
  int patternMaxAmount = 5;
  std::vector<std::int64_t> pattern{0, 100, 200, 100};
  float sliderValue = 0.0f;
  engine::Event<bool> SetInteractiveButton;
  bool EditorPlatformChangeToIOS = false;
  ButtonColors SharedButtons;
  ButtonColors PersonalButtons;

  void SetupButtons();
  void Initialize() { SetupButtons(); }
  void ChangeValueSlider(float value);
  void AddMS();
  void RemoveLast();
  // The authoring tool's reaction to a changed value: recolours every effect button.
  void OnValidate();

 protected:
  void Awake() override;

 private:
  static engine::Task<void> WaitVibration(engine::Ref<VibrationTest> self, double seconds);
  void UpdatePatternUI();
};

// One entry of an element's context menu.
struct ContextMenuEntry {
  std::string name;
  std::function<void()> action;
};

class SliderSceneTester : public engine::MonoBehaviour {
 public:
  float initialValue = 0.5f;
  float lowValue = 0.0f;
  float highValue = 1.0f;
  bool disabled = false;
  OmbrelUI::Components::Slider* slider = nullptr;

  // The slider's context menu, as its right-click would show it.
  const std::vector<ContextMenuEntry>& ContextMenu() const { return _menu; }
  // Chooses a context menu entry by name; false when there is none.
  bool ChooseMenuEntry(const std::string& name);

 protected:
  void OnEnable() override;

 private:
  void OnSliderValueChanged(float value);
  std::vector<ContextMenuEntry> _menu;
};

// An empty panel of the settings scene.
class main_setting_ui : public engine::MonoBehaviour {
 protected:
  void Start() override {}
  void Update() override {}
};

}  // namespace DevPanels

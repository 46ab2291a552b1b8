#include "framework/devpanels/DevTestPanels.h"

#include <fmt/format.h>

#include "framework/services/HandleVibration.h"
#include "framework/ui/Slider.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/ui/UIDocument.h"

namespace DevPanels {

namespace {

using Utilities::HandleVibration;

using Effect = void (*)();
constexpr Effect kEffects[VibrationTest::kEffectCount] = {
    &HandleVibration::Vibrate,      &HandleVibration::Pop,          &HandleVibration::Peek,
    &HandleVibration::Nope,         &HandleVibration::ImpactHeavy,  &HandleVibration::ImpactMedium,
    &HandleVibration::ImpactLight,  &HandleVibration::NotifError,   &HandleVibration::NotifSuccess,
    &HandleVibration::NotifWarning,
};

void SetLabel(engine::UI::Button& button, const std::string& label) {
  if (auto* text = button.GetComponentInChildren<engine::UI::Text>(true)) text->text = label;
}

void Colour(engine::UI::Button& button, const ButtonColors& colors) {
  if (auto* image = button.GetComponent<engine::UI::Image>()) image->color = colors.normalColor;
}

}  // namespace

const char* const VibrationTest::kLabels[kEffectCount] = {
    "Vibrate", "Pop", "Peek", "Nope", "ImpactHeavy", "ImpactMedium", "ImpactLight", "NotifError", "NotifSuccess", "NotifWarning",
};

void VibrationTest::Awake() {
  if (HandleVibration::CanVibrate()) {
    SetupButtons();
    return;
  }
  for (auto& ref : Buttons) {
    if (auto* button = ref.Get()) {
      button->interactable = false;
      SetLabel(*button, "No Vibrator");
    }
  }
}

void VibrationTest::SetupButtons() {
  if (auto* creator = AndroidPatternCreator.Get()) creator->SetActive(false);
  for (std::size_t i = 0; i < Buttons.size(); ++i) {
    engine::UI::Button* button = Buttons[i].Get();
    if (!button) continue;
    if (i >= kEffectCount) {
      button->gameObject()->SetActive(false);
      continue;
    }
    SetLabel(*button, kLabels[i]);
    const Effect effect = kEffects[i];
    engine::Ref<VibrationTest> self(this);
    button->onClick += [self, effect] {
      if (!self) return;
      WaitVibration(self, 1.0).Forget();
      effect();
    };
    engine::Ref<engine::UI::Button> target(button);
    SetInteractiveButton += [target](bool on) {
      if (auto* b = target.Get()) b->interactable = on;
    };
    Colour(*button, i < 4 ? SharedButtons : PersonalButtons);
  }
}

engine::Task<void> VibrationTest::WaitVibration(engine::Ref<VibrationTest> self, double seconds) {
  self->SetInteractiveButton.Invoke(false);
  co_await engine::WaitSeconds(seconds);
  if (auto* panel = self.Get()) panel->SetInteractiveButton.Invoke(true);
}

void VibrationTest::ChangeValueSlider(float value) {
  sliderValue = value;
  if (auto* text = actualMS.Get()) text->text = fmt::format("Actual MS: {}", value * 50);
}

void VibrationTest::AddMS() {
  pattern.push_back(static_cast<std::int64_t>(sliderValue * 50));
  UpdatePatternUI();
}

void VibrationTest::RemoveLast() {
  if (pattern.size() > 1) pattern.pop_back();
  UpdatePatternUI();
}

void VibrationTest::UpdatePatternUI() {
  if (auto* add = Add.Get()) add->interactable = static_cast<int>(pattern.size()) < patternMaxAmount;
  if (auto* remove = Remove.Get()) remove->interactable = pattern.size() > 1;
  if (auto* text = patternText.Get()) {
    std::string joined;
    for (std::int64_t ms : pattern) joined += fmt::format("| {} ", ms);
    text->text = joined;
  }
  if (auto* text = actualMS.Get()) text->text = fmt::format("Actual MS: {}", sliderValue * 50);
}

void VibrationTest::OnValidate() {
  for (auto& ref : Buttons)
    if (auto* button = ref.Get()) Colour(*button, EditorPlatformChangeToIOS ? PersonalButtons : SharedButtons);
}

void SliderSceneTester::OnEnable() {
  auto* document = GetComponent<engine::UIDocument>();
  if (!document) {
    engine::Debug::LogError(
        "SliderSceneTester: the UIDocument component is missing; add a UIDocument to this scene object.");
    return;
  }
  auto* root = document->rootVisualElement();
  slider = root ? root->Q<OmbrelUI::Components::Slider>("custom-slider") : nullptr;
  if (!slider) {
    engine::Debug::LogError("SliderSceneTester: no Slider named 'custom-slider' was found in the UIDocument.");
    return;
  }
  slider->LowValue = lowValue;
  slider->HighValue = highValue;
  slider->setValue(initialValue);
  slider->SetDisabled(disabled);
  const engine::Action<float> handler(this, &SliderSceneTester::OnSliderValueChanged);
  slider->OnValueChanged -= handler;
  slider->OnValueChanged += handler;
  _menu.clear();
  _menu.push_back({"Toggle Disabled", [this] {
                     if (!slider) return;
                     slider->SetDisabled(!slider->Disabled());
                     engine::Debug::Log(fmt::format("Slider toggle disabled: {}", slider->Disabled()));
                   }});
}

void SliderSceneTester::OnSliderValueChanged(float value) {
  engine::Debug::Log(fmt::format("New slider value: {}", value));
}

bool SliderSceneTester::ChooseMenuEntry(const std::string& name) {
  for (auto& entry : _menu) {
    if (entry.name != name) continue;
    entry.action();
    return true;
  }
  return false;
}

}  // namespace DevPanels

/*
 * Binds the controls of the settings documents to stored preferences, the quality level and the
 * audio mixer. Each component looks up its elements in Start, keeps raw pointers to them and then
 * works from their events. Setup problems such as a missing document, element or key record throw
 * with the component's name, while a missing mixer is only logged. Stored values are put into
 * switches and sliders without notification and before the change handler is attached, so loading
 * a setting does not count as a user change. User changes are written to PlayerPrefs and saved at
 * once.
 */
#include "framework/onboarding/SettingsScreen.h"

#include <stdexcept>

#include "framework/services/AudioVolume.h"
#include "platform/Debug.h"
#include "platform/Prefs.h"
#include "platform/device/QualitySettings.h"

namespace UI {
namespace {

using engine::UIElements::Button;
using engine::UIElements::Label;
using engine::UIElements::VisualElement;

// Turns both failure cases, no document and a document without content, into exceptions, so
// callers can use the result without a null check.
VisualElement& RootOf(const engine::Ref<engine::UIDocument>& document, const char* owner) {
  if (!document) throw std::runtime_error(std::string(owner) + ": no UI document set");
  VisualElement* root = document->rootVisualElement();
  if (!root) throw std::runtime_error(std::string(owner) + ": the UI document has no content");
  return *root;
}

template <class T>
T& Require(VisualElement& root, const std::string& name, const char* owner) {
  T* found = root.Q<T>(name);
  if (!found) throw std::runtime_error(std::string(owner) + ": no element \"" + name + "\" in the document");
  return *found;
}

// Called at each use of a key rather than once in Start, so a record that is unset later still
// raises the named error.
const std::string& KeyOf(const ReadOnlyStringRef& record, const char* owner) {
  if (!record) throw std::runtime_error(std::string(owner) + ": no preference key record set");
  return record->Value();
}

// Having neither label is allowed: the text is then dropped silently, unlike a control missed by
// Require.
void SetControlLabel(VisualElement& root, VisualElement& control, const std::string& text) {
  if (auto* label = root.Q<Label>(control.name + "-label")) {
    label->setText(text);
  } else if (auto* inner = control.Q<Label>()) {
    inner->setText(text);
  }
}

}  // namespace

// ---- toggles ----

void UI_ToggleSetting::Start() {
  VisualElement& root = RootOf(_mainDocument, "UI_ToggleSetting");
  _toggle = &Require<OmbrelUI::Components::Switch>(root, _toolkitName, "UI_ToggleSetting");
  SetControlLabel(root, *_toggle, _labelName);
  // Comes before the callback is registered; the subclass hook OnValueChange(bool) is therefore
  // not run for the restored value.
  SetInitialToggleValue();
  // Nothing is unbound, and the document may outlive this component: handlers check it.
  _toggle->RegisterCallback<engine::UIElements::ChangeEvent<bool>>(
      [self = engine::Ref<UI_ToggleSetting>(this)](engine::UIElements::ChangeEvent<bool>& change) {
        if (self) self->OnValueChange(change);
      });
}

void UI_ToggleSetting::SetInitialToggleValue() {
  const std::string& key = KeyOf(_togglePreferenceName, "UI_ToggleSetting");
  if (engine::PlayerPrefs::HasKey(key)) {
    // Only a stored 1 means on; 0, 2 or -1 would all show the switch as off.
    _toggle->SetValueWithoutNotify(engine::PlayerPrefs::GetInt(key) == 1);
  } else {
    _toggle->SetValueWithoutNotify(false);
    // The default is written back, so after the first start the key exists and other readers of
    // the preference find 0 instead of nothing.
    engine::PlayerPrefs::SetInt(key, 0);
    engine::PlayerPrefs::Save();
  }
}

void UI_ToggleSetting::SaveValue(bool value) {
  engine::PlayerPrefs::SetInt(KeyOf(_togglePreferenceName, "UI_ToggleSetting"), value ? 1 : 0);
  engine::PlayerPrefs::Save();
}

// Saves first, so the subclass hook called next already finds the new value in PlayerPrefs. The
// second call passes a bool and so picks the virtual overload, not this one.
void UI_ToggleSetting::OnValueChange(engine::UIElements::ChangeEvent<bool>& change) {
  SaveValue(change.newValue);
  OnValueChange(change.newValue);
}

// ---- label ----

void SetUILabel::Start() {
  VisualElement& root = RootOf(_mainDocument, "SetUILabel");
  _label = &Require<Label>(root, _toolkitLabelName, "SetUILabel");
  _label->setText(_labelName);
}

// ---- quality ----

void SetUIQualityButtons::Start() {
  VisualElement& root = RootOf(_mainDocument, "SetUIQualityButtons");
  // Checked before any button is wired, because the loop below indexes both lists with the same i.
  // Three buttons with two texts throw; two buttons with three texts are fine and the third text
  // is ignored.
  if (_labelName.size() < _toolkitLabelName.size())
    throw std::runtime_error("SetUIQualityButtons: a text is needed for every quality button");
  const std::string& key = KeyOf(_stringAsset, "SetUIQualityButtons");
  _buttons.assign(_toolkitLabelName.size(), nullptr);
  // The stored level, or 0 without one, is used here just to highlight a button; the engine's
  // quality level is set in OnClickOnButton.
  int selected = engine::PlayerPrefs::HasKey(key) ? engine::PlayerPrefs::GetInt(key) : 0;
  for (std::size_t i = 0; i < _toolkitLabelName.size(); ++i) {
    Button& button = Require<Button>(root, _toolkitLabelName[i], "SetUIQualityButtons");
    button.setText(_labelName[i]);
    // A copy per iteration, so each handler keeps its own level: the second button reports 1
    // however far the loop has gone on.
    int level = static_cast<int>(i);
    button.clicked += [self = engine::Ref<SetUIQualityButtons>(this), level] {
      if (self) self->OnClickOnButton(level);
    };
    _buttons[i] = &button;
  }
  SelectEffect(selected);
}

void SetUIQualityButtons::OnClickOnButton(int index) {
  engine::QualitySettings::SetQualityLevel(index);
  engine::PlayerPrefs::SetInt(KeyOf(_stringAsset, "SetUIQualityButtons"), index);
  engine::PlayerPrefs::Save();
  SelectEffect(index);
}

// Visits every button so that the previous choice loses the class as the new one gains it. An
// index with no button, such as 5 among three, leaves none highlighted.
void SetUIQualityButtons::SelectEffect(int index) {
  for (std::size_t i = 0; i < _buttons.size(); ++i)
    if (_buttons[i]) _buttons[i]->EnableInClassList(kSelectedClass, static_cast<int>(i) == index);
}

// ---- opening and closing ----

void UI_settingMainButton::Start() {
  VisualElement& main = RootOf(_mainDocument, "UI_settingMainButton");
  VisualElement& window = RootOf(_settingWindowDocument, "UI_settingMainButton");
  _mainButton = &Require<Button>(main, "InitButton", "UI_settingMainButton");
  engine::Ref<UI_settingMainButton> self(this);
  _mainButton->clicked += [self] {
    if (self) self->OnClickMainButton();
  };
  _exitButton = &Require<Button>(window, "Exit_Button", "UI_settingMainButton");
  _exitButton->clicked += [self] {
    if (self) self->OnCloseSetting();
  };
  _windowContainer = &Require<VisualElement>(window, "Background", "UI_settingMainButton");
  // The window starts disabled and is enabled by the delayed step in OnClickMainButton.
  _windowContainer->SetEnabled(false);
}

// Opening has two stages. The main button is animated out and disabled at once, so a second click
// cannot queue another opening; the window slides in and becomes usable after kOpenDelayMs.
void UI_settingMainButton::OnClickMainButton() {
  _mainButton->RemoveFromClassList("ButtonAnimationIn");
  _mainButton->AddToClassList("ButtonAnimationOut");
  _mainButton->SetEnabled(false);
  // The delayed step captures the element that schedules it, not this component, so it does not
  // depend on the component still being there.
  VisualElement* window = _windowContainer;
  window->schedule()
      .Execute([window] {
        window->AddToClassList("TranslateIn");
        window->RemoveFromClassList("TranslateOut");
        window->SetEnabled(true);
      })
      ->StartingIn(kOpenDelayMs);
}

// Mirrors the opening: the window is disabled and moved out immediately, and the main button
// returns after kCloseDelayMs, so the settings cannot be reopened before then.
void UI_settingMainButton::OnCloseSetting() {
  _windowContainer->AddToClassList("TranslateOut");
  _windowContainer->RemoveFromClassList("TranslateIn");
  _windowContainer->SetEnabled(false);
  Button* main = _mainButton;
  main->schedule()
      .Execute([main] {
        main->RemoveFromClassList("ButtonAnimationOut");
        main->AddToClassList("ButtonAnimationIn");
        main->SetEnabled(true);
      })
      ->StartingIn(kCloseDelayMs);
}

// ---- volume ----

void UI_VolumeSliderSetting::Start() {
  VisualElement& root = RootOf(_uiDocument, "UI_VolumeSliderSetting");
  _slider = &Require<OmbrelUI::Components::Slider>(root, _labelsName, "UI_VolumeSliderSetting");
  SetControlLabel(root, *_slider, _sliderName);
  // Order matters from here on: the range first, then the stored value within it, and the change
  // handler last, so that restoring does not write the preference again.
  _slider->LowValue = _minSliderValue;
  _slider->HighValue = _maxSliderValue;
  ChargePreviousSetting();
  _slider->OnValueChanged += engine::Action<float>::Keyed(this, 1, [self = engine::Ref<UI_VolumeSliderSetting>(this)](float value) {
    if (!self) return;
    engine::PlayerPrefs::SetFloat(KeyOf(self->_ROS_mixerExposeParamenter, "UI_VolumeSliderSetting"), value);
    engine::PlayerPrefs::Save();
    self->SetAudioMixerVolume(value);
  });
}

void UI_VolumeSliderSetting::ChargePreviousSetting() {
  const std::string& key = KeyOf(_ROS_mixerExposeParamenter, "UI_VolumeSliderSetting");
  if (engine::PlayerPrefs::HasKey(key)) {
    _slider->SetValueWithoutNotify(engine::PlayerPrefs::GetFloat(key, 1.0f));
  } else {
    _slider->SetValueWithoutNotify(1.0f);  // the default is not stored
  }
  // Reads the value back from the slider instead of reusing the preference, so the mixer follows
  // what the control actually holds.
  SetAudioMixerVolume(_slider->value());
}

void UI_VolumeSliderSetting::SetAudioMixerVolume(float value) {
  // One record serves as both preference key and mixer parameter name; changing its text also
  // changes where the volume is stored.
  const std::string& parameter = KeyOf(_ROS_mixerExposeParamenter, "UI_VolumeSliderSetting");
  // The slider still works without a mixer: its handler has saved the preference before this
  // point, and only the audible change is lost.
  if (!_audioMixer) {
    engine::Debug::LogError("UI_VolumeSliderSetting: no audio mixer set for \"" + parameter + "\"");
    return;
  }
  // The slider and the preference hold the plain slider value; decibels exist only on the way to
  // the mixer.
  _audioMixer->SetFloat(parameter, Audios::VolumeToDecibels(value));
}

}  // namespace UI

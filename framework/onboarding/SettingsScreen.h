#pragma once
// The settings window: small components that each bind one control of a UI document to
// one stored preference. Keys (and mixer parameter names) come from ReadOnlyStringAsset
// records, never from code.
//
// Toggles are switches (OmbrelUI.Components.Switch) and volumes sliders
// (OmbrelUI.Components.Slider). A control's label is the Label named "<control>-label"
// in the document, else the first Label inside the control, when there is one.

#include <memory>
#include <string>
#include <vector>

#include "framework/services/ReadOnlyStringAsset.h"
#include "framework/ui/Slider.h"
#include "framework/ui/Switch.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/audio/Audio.h"
#include "platform/ui/UIDocument.h"

namespace UI {

struct UI_StaticNames {
  static inline constexpr const char* volume = "volume";
  static inline constexpr const char* music = "music";
  static inline constexpr const char* effects = "effects";
};

class UI_ToggleSetting : public engine::MonoBehaviour {
 public:
  ReadOnlyStringRef _togglePreferenceName;
  std::string _labelName;
  std::string _toolkitName;
  engine::Ref<engine::UIDocument> _mainDocument;

  OmbrelUI::Components::Switch* Toggle() const { return _toggle; }
  void SetInitialToggleValue();
  void SaveValue(bool value);

 protected:
  void Start() override;
  void OnValueChange(engine::UIElements::ChangeEvent<bool>& change);
  virtual void OnValueChange(bool value) = 0;

  OmbrelUI::Components::Switch* _toggle = nullptr;
};

// A toggle that only stores its preference.
class GenericPreferenceToggleSetting : public UI_ToggleSetting {
 protected:
  void OnValueChange(bool) override {}
};

class SetUILabel : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::UIDocument> _mainDocument;
  std::string _toolkitLabelName;
  std::string _labelName;

 protected:
  void Start() override;

 private:
  engine::UIElements::Label* _label = nullptr;
};

class SetUIQualityButtons : public engine::MonoBehaviour {
 public:
  static inline constexpr const char* kSelectedClass = "OnSelectQualityButton";

  ReadOnlyStringRef _stringAsset;
  engine::Ref<engine::UIDocument> _mainDocument;
  std::vector<std::string> _toolkitLabelName;  // one button per quality level, in level order
  std::vector<std::string> _labelName;         // their texts

  void SelectEffect(int index);
  void OnClickOnButton(int index);
  const std::vector<engine::UIElements::Button*>& Buttons() const { return _buttons; }

 protected:
  void Start() override;

 private:
  std::vector<engine::UIElements::Button*> _buttons;
};

class UI_settingMainButton : public engine::MonoBehaviour {
 public:
  static inline constexpr int kOpenDelayMs = 250;
  static inline constexpr int kCloseDelayMs = 600;

  engine::Ref<engine::UIDocument> _mainDocument;
  engine::Ref<engine::UIDocument> _settingWindowDocument;

  void OnClickMainButton();
  void OnCloseSetting();
  engine::UIElements::Button* MainButton() const { return _mainButton; }
  engine::UIElements::Button* ExitButton() const { return _exitButton; }
  engine::UIElements::VisualElement* WindowContainer() const { return _windowContainer; }

 protected:
  void Start() override;

 private:
  engine::UIElements::Button* _mainButton = nullptr;
  engine::UIElements::Button* _exitButton = nullptr;
  engine::UIElements::VisualElement* _windowContainer = nullptr;
};

class UI_VolumeSliderSetting : public engine::MonoBehaviour {
 public:
  std::string _sliderName;  // the label's text
  std::string _labelsName;  // the slider's element name
  ReadOnlyStringRef _ROS_mixerExposeParamenter;
  float _minSliderValue = 0.0f;
  float _maxSliderValue = 1.0f;
  std::shared_ptr<engine::AudioMixer> _audioMixer;
  engine::Ref<engine::UIDocument> _uiDocument;

  void ChargePreviousSetting();
  void SetAudioMixerVolume(float value);
  OmbrelUI::Components::Slider* SliderControl() const { return _slider; }

 protected:
  void Start() override;

 private:
  OmbrelUI::Components::Slider* _slider = nullptr;
};

}  // namespace UI

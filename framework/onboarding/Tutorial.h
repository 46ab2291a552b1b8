#pragma once
// The onboarding tutorial: slides shown one at a time and moved on with a next button
// that stays disabled for a few seconds after each press; each slide fades its texts and
// background images in and out. After the last slide the location-permission step runs
// and the preference "tutorial" becomes 1.
//
// Slides are drawn with the UI toolkit: a slide's container is the scene object that
// carries its UI document, its texts and images are elements of that document (only
// their opacity changes), and the next button is a toolkit button (disabled while it
// cannot be pressed, hidden while its "scene object" is inactive).

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Controls.h"

namespace GeolocationPermission {
class SetGeolocationPermissions;
}

namespace Sliders {

using ElementRef = std::shared_ptr<engine::UIElements::VisualElement>;
using ButtonRef = std::shared_ptr<engine::UIElements::Button>;
using LabelRef = std::shared_ptr<engine::UIElements::Label>;

struct PrefsKeysPointer {
  static inline const std::string tutorial = "tutorial";
};

// One slide.
class SliderInitializizer : public engine::MonoBehaviour {
 public:
  virtual void OnInit() = 0;
  virtual void OnClose() = 0;
};

class TextSliderInitializer : public SliderInitializizer {
 public:
  std::vector<ElementRef> _texts;
  std::vector<ElementRef> _backgrounds;
  float _fadeDuration = 0.5f;
  engine::Ref<engine::GameObject> _container;

  void OnInit() override;
  void OnClose() override;

 protected:
  void Awake() override;

 private:
  engine::Task<void> Fade(bool in);
  void SetAlpha(float alpha);
};

class SlidersController : public engine::MonoBehaviour {
 public:
  engine::Ref<GeolocationPermission::SetGeolocationPermissions> _geolocationPermissions;
  engine::Ref<engine::GameObject> _mainFather;  // optional
  ButtonRef _nextButton;
  std::vector<engine::Ref<SliderInitializizer>> _slidersInitializers;
  float _secondsToWait = 1.0f;

  void StartSliders();
  void OnReset();
  bool AlreadyReadTutorial();
  void OnClickNextButton();
  void CloseSliders();

  int SliderCount() const { return _sliderCount; }
  engine::Ref<SliderInitializizer> CurrentSlider() const { return _currentSlider; }
  bool IsTutorialAlreadyRead() const { return _isTutorialAlreadyRead; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Task<void> WaitToContinue();
  void SetNextButtonObjectActive(bool active);

  engine::Ref<SliderInitializizer> _currentSlider;
  int _sliderCount = 0;
  std::string _slidersKeyOnPreference = PrefsKeysPointer::tutorial;
  bool _isTutorialAlreadyRead = false;
};

}  // namespace Sliders

namespace GeolocationPermission {

class SetGeolocationPermissions : public engine::MonoBehaviour {
 public:
  static inline constexpr const char* kThanks = "Thank u, it's, thats all for now!";
  static inline constexpr const char* kEnableServices = "Please enable location services in your device";
  static inline constexpr const char* kEnableOnIPhone = "Please enable location services in your iPhone settings.";
  static inline constexpr const char* kLocationSettingsAction = "android.settings.LOCATION_SOURCE_SETTINGS";

  Sliders::LabelRef _text;
  Sliders::ButtonRef _button;
  engine::Ref<engine::GameObject> _geolocationScreen;

  void Initialize();
  void Continue();
  void CheckRequestPermission();
  void OnPermissionDenied(const std::string& permission);
  void OnPermissionGranted(const std::string& permission);
  void PromptToEnableGPS();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace GeolocationPermission

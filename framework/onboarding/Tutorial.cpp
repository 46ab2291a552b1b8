/*
 * Steps through the tutorial slides and then hands over to the location-permission step.
 * SlidersController holds the position: each press of the next button closes the current slide,
 * opens the following one and locks the button for a while. Past the last slide it hides the
 * button, closes the slides, starts SetGeolocationPermissions and stores the tutorial as read.
 * Slides fade through coroutines that advance once per frame. Button and permission handlers hold
 * an engine::Ref, so answers arriving after destruction are dropped.
 */
#include "framework/onboarding/Tutorial.h"

#include <algorithm>

#include "platform/Debug.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Permissions.h"

namespace Sliders {

// ---- slides ----

void TextSliderInitializer::Awake() {
  // Made transparent before the container is activated, so the content does not show ahead of its
  // first fade in.
  SetAlpha(0.0f);
  if (_container) _container->SetActive(true);
}

void TextSliderInitializer::SetAlpha(float alpha) {
  for (auto* list : {&_texts, &_backgrounds})
    for (auto& e : *list)
      if (e) e->style().opacity = alpha;
}

void TextSliderInitializer::OnInit() {
  // An earlier OnClose may have left the container inactive, so it is switched on before the fade
  // begins.
  if (_container) _container->SetActive(true);
  auto fade = Fade(true);
  if (!fade.IsDone()) StartCoroutine(std::move(fade));
}

void TextSliderInitializer::OnClose() {
  // A slide hidden already (closed earlier, its object inactive) cannot run a fade; it
  // just stays hidden.
  if (!isActiveAndEnabled()) {
    SetAlpha(0.0f);
    if (_container) _container->SetActive(false);
    return;
  }
  // A fade of no length ends (and hides its object) before it could be handed over.
  auto fade = Fade(false);
  if (!fade.IsDone()) StartCoroutine(std::move(fade));
}

// Steps the opacity by frame time. With a duration of 0.5 and frames of 0.1 s, the first step
// gives t = 0.2: opacity 0.2 when fading in, 0.8 when fading out. The clamp absorbs an overshoot
// on the last frame. A duration of 0 skips the loop, and with it the division, and goes straight
// to the final opacity.
engine::Task<void> TextSliderInitializer::Fade(bool in) {
  float elapsed = 0.0f;
  while (elapsed < _fadeDuration) {
    elapsed += engine::Time::deltaTime();
    float t = std::clamp(elapsed / _fadeDuration, 0.0f, 1.0f);
    SetAlpha(in ? t : 1.0f - t);
    co_await engine::NextFrame();
  }
  SetAlpha(in ? 1.0f : 0.0f);
  // Hidden only after the opacity has reached 0; doing it earlier would cut the fade short.
  if (!in && _container) _container->SetActive(false);
}

// ---- controller ----

void SlidersController::Awake() {
  if (_nextButton) {
    _nextButton->clicked += [self = engine::Ref<SlidersController>(this)] {
      if (self) self->OnClickNextButton();
    };
    // Stays disabled until StartSliders, so presses cannot advance slides that have not been shown
    // yet.
    _nextButton->SetEnabled(false);
  }
  if (!_slidersInitializers.empty()) _currentSlider = _slidersInitializers[static_cast<std::size_t>(_sliderCount)];
  else engine::Debug::LogError("SlidersController: no slides set");
}

void SlidersController::OnDestroy() {
  if (_nextButton) _nextButton->clicked.Clear();
}

void SlidersController::SetNextButtonObjectActive(bool active) {
  if (_nextButton)
    _nextButton->style().display = active ? engine::UIElements::DisplayStyle::Flex : engine::UIElements::DisplayStyle::None;
}

void SlidersController::StartSliders() {
  if (_mainFather) _mainFather->SetActive(true);
  if (_nextButton) _nextButton->SetEnabled(true);
  if (_currentSlider) _currentSlider->OnInit();
}

// Starts over from the first slide and clears the stored read mark. The button must be displayed
// again because CloseSliders hides it through its display style, which is separate from its
// enabled state.
void SlidersController::OnReset() {
  engine::PlayerPrefs::SetInt(_slidersKeyOnPreference, 0);
  _sliderCount = 0;
  _currentSlider = _slidersInitializers.empty() ? engine::Ref<SliderInitializizer>() : _slidersInitializers[0];
  if (_currentSlider) _currentSlider->OnInit();
  SetNextButtonObjectActive(true);
}

// The first query creates the key with 0, so later calls take the second path. Only a stored 1
// counts as read.
bool SlidersController::AlreadyReadTutorial() {
  if (!engine::PlayerPrefs::HasKey(_slidersKeyOnPreference)) {
    engine::PlayerPrefs::SetInt(_slidersKeyOnPreference, 0);
    return false;
  }
  _isTutorialAlreadyRead = engine::PlayerPrefs::GetInt(_slidersKeyOnPreference) == 1;
  return _isTutorialAlreadyRead;
}

void SlidersController::OnClickNextButton() {
  engine::Debug::Log("Next Button Clicked");
  StartCoroutine(WaitToContinue());
  // Must happen before _currentSlider is replaced, or the new slide would be closed instead of the
  // old one.
  if (_currentSlider) _currentSlider->OnClose();
  ++_sliderCount;
  // With three slides, the first two presses move to indexes 1 and 2, and the third makes the
  // count 3, which is greater than 2, and ends the tutorial. The size is cast to int before
  // subtracting, so an empty list gives -1 and the first press ends it; unsigned arithmetic would
  // wrap to a huge number.
  if (_sliderCount > static_cast<int>(_slidersInitializers.size()) - 1) {
    CloseSliders();
    engine::PlayerPrefs::SetInt(_slidersKeyOnPreference, 1);
    return;
  }
  _currentSlider = _slidersInitializers[static_cast<std::size_t>(_sliderCount)];
  if (_currentSlider) _currentSlider->OnInit();
}

// Locks the button for _secondsToWait so that quick presses cannot skip through slides.
engine::Task<void> SlidersController::WaitToContinue() {
  if (_nextButton) _nextButton->SetEnabled(false);
  co_await engine::WaitSeconds(_secondsToWait);
  if (_nextButton) _nextButton->SetEnabled(true);
}

// Closes every slide, not just the current one; those already inactive take the branch of OnClose
// that needs no coroutine.
void SlidersController::CloseSliders() {
  SetNextButtonObjectActive(false);
  for (auto& slide : _slidersInitializers)
    if (slide) slide->OnClose();
  if (_geolocationPermissions) _geolocationPermissions->Initialize();
}

}  // namespace Sliders

namespace GeolocationPermission {

void SetGeolocationPermissions::Awake() {
  if (_button)
    _button->clicked += [self = engine::Ref<SetGeolocationPermissions>(this)] {
      if (self) self->CheckRequestPermission();
    };
}

void SetGeolocationPermissions::OnDestroy() {
  if (_button) _button->clicked.Clear();
}

void SetGeolocationPermissions::Initialize() {
  // Both the device's location service and the app's permission are required to finish directly.
  // If either is missing the permission screen is shown, where the button leads to
  // CheckRequestPermission.
  if (engine::LocationService::IsEnabledByUser() &&
      engine::Permissions::HasUserAuthorizedPermission(engine::Permissions::kFineLocation)) {
    Continue();
  } else if (_geolocationScreen) {
    _geolocationScreen->SetActive(true);
  }
}

void SetGeolocationPermissions::Continue() {
  if (_text) _text->setText(kThanks);
}

// The service is tested first, since permission alone is not enough while it is off. Service on
// without permission asks the user, and the callbacks bring the answer; service off shows a hint
// and opens the settings. The method does not wait for the user to return from the settings, so
// the state is checked again on the next press.
void SetGeolocationPermissions::CheckRequestPermission() {
  if (engine::LocationService::IsEnabledByUser()) {
    if (engine::Permissions::HasUserAuthorizedPermission(engine::Permissions::kFineLocation)) return;
    // The answer may come after this component is gone; it then reaches nothing.
    engine::Ref<SetGeolocationPermissions> self(this);
    engine::Permissions::Callbacks callbacks;
    callbacks.PermissionDenied = [self](const std::string& name) {
      if (self) self->OnPermissionDenied(name);
    };
    callbacks.PermissionGranted = [self](const std::string& name) {
      if (self) self->OnPermissionGranted(name);
    };
    engine::Permissions::RequestUserPermission(engine::Permissions::kFineLocation, std::move(callbacks));
    return;
  }
  if (_text) _text->setText(kEnableServices);
  PromptToEnableGPS();
}

void SetGeolocationPermissions::OnPermissionDenied(const std::string&) {
  if (_text) _text->setText(kEnableServices);
}

void SetGeolocationPermissions::OnPermissionGranted(const std::string&) { Continue(); }

void SetGeolocationPermissions::PromptToEnableGPS() {
  // On iPhone the general hint set by the caller is replaced with one naming the iPhone settings;
  // on Android it stays while the location settings open. Other platforms show the hint alone.
  switch (engine::Device::Facts().platform) {
    case engine::RuntimePlatform::Android:
      engine::SystemScreens::StartActivity(kLocationSettingsAction);
      break;
    case engine::RuntimePlatform::IPhonePlayer:
      if (_text) _text->setText(kEnableOnIPhone);
      engine::SystemScreens::OpenAppSettings();
      break;
    default:
      break;
  }
}

}  // namespace GeolocationPermission

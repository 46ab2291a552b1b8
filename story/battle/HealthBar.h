#pragma once
// The battle view on the legacy canvas: a health bar with a shield bar and a trailing ease
// bar that catches up with the health after a pause, and the end screen's fades and buttons.
// A battle scene binds them to its damage reports and end-screen events.

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "framework/services/ChangeAlpha.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Task.h"
#include "platform/ui/Canvas.h"
#include "story/battle/BattleObservers.h"

namespace Sliders::HealthBar {

class HealthBar : public engine::MonoBehaviour {
 public:
  engine::Ref<Battle::Observers::BoolObserverInitialier> _endShieldObserver;
  engine::Ref<engine::UI::Slider> _healtSlider;
  engine::Ref<engine::UI::Slider> _easeSlider;
  engine::Ref<engine::UI::Slider> _shieldSlider;
  float _lerpSpeed = 0.05f;
  int _miliSencondsToWaitToLerp = 500;

  void SetMaxValue(std::int64_t max);
  void SetShield(std::int32_t shield);
  // Negative damage heals. Returns at once; the ease bar follows on its own.
  void OnReceiveValue(std::int64_t damage);

  std::int64_t CurrentHealth() const { return _currentHealth; }
  std::int64_t CurrentShield() const { return _shieldcurrentHealt; }

 protected:
  void OnDestroy() override;

 private:
  static engine::Task<void> LerpSliderValueAsync(engine::Ref<engine::UI::Slider> bar, float target, std::stop_token token,
                                                 std::stop_token life, float lerpSpeed, int waitMs);
  void ReportEndOfShield();

  std::int64_t _currentHealth = 0;
  std::int64_t _shieldcurrentHealt = 0;
  std::optional<std::stop_source> _cancellationToken;
  std::stop_source _life;
};

// Fades text labels in or out; the text twin of the image fader.
class ChangeAlphaTexts : public engine::MonoBehaviour {
 public:
  std::vector<engine::Ref<engine::UI::Text>> _texts;
  float duration = 1.0f;

  void FadeAll(bool fadeIn);

 protected:
  void OnDestroy() override;

 private:
  static engine::Task<void> FadeTexts(std::vector<engine::Ref<engine::UI::Text>> texts, float duration, bool fadeIn,
                                      std::stop_token token);
  std::optional<std::stop_source> cts;
};

// The retry button with its image fade.
class ButtonController : public engine::MonoBehaviour {
 public:
  engine::Ref<Utilities::ChangeAlpha> _changeAlphaImage;
  engine::Ref<engine::UI::Button> _retryButton;

  void SetAll(bool active);
  void FadeOff() { SetAll(true); }
  void FadeOn() { SetAll(false); }
};

// The end screen's retry and return-to-map buttons with their image and text fades.
class ScreenController : public engine::MonoBehaviour {
 public:
  engine::Ref<Utilities::ChangeAlpha> _changeAlphaImage;
  engine::Ref<ChangeAlphaTexts> _changeAlphaTexts;
  engine::Ref<engine::UI::Button> _retryButton;
  engine::Ref<engine::UI::Button> _returnToMap;

  void SetAll(bool active);
  void OnStartEndScreen() { SetAll(true); }
  void OnRestart() { SetAll(false); }
};

}  // namespace Sliders::HealthBar

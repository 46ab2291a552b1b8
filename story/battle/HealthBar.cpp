/*
 * Keeps health and shield as whole numbers and shows them on sliders. SetMaxValue fills the
 * health, SetShield puts a shield over it, and OnReceiveValue takes a hit from the shield first
 * and the health after, then starts a coroutine that draws the ease bar to the new health. The
 * stored numbers decide what a hit does, but the shield bar, when there is one, decides when a
 * non-lethal hit reports the shield's end. The text fader and the button groups work apart from
 * the bar.
 */
#include "story/battle/HealthBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/GameObject.h"
#include "platform/Time.h"

namespace Sliders::HealthBar {

namespace {

using Wide = __int128;

std::int64_t Saturate(Wide v) {
  constexpr Wide lo = std::numeric_limits<std::int64_t>::min();
  constexpr Wide hi = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::clamp(v, lo, hi));
}

void SetBar(const engine::Ref<engine::UI::Slider>& bar, float value) {
  if (auto* s = bar.Get()) s->SetValue(value);
}

void SetBarMax(const engine::Ref<engine::UI::Slider>& bar, float max) {
  if (auto* s = bar.Get()) s->SetRange(s->minValue(), max);
}

// Image under a button: a pointer target exactly while the button is active.
void SetButton(const engine::Ref<engine::UI::Button>& ref, bool active) {
  auto* button = ref.Get();
  if (!button) return;
  button->interactable = active;
  if (auto* image = button->gameObject()->GetComponent<engine::UI::Image>()) image->raycastTarget = active;
}

}  // namespace

void HealthBar::SetMaxValue(std::int64_t max) {
  const float m = static_cast<float>(max);
  SetBarMax(_healtSlider, m);
  SetBar(_healtSlider, m);
  SetBarMax(_easeSlider, m);
  SetBar(_easeSlider, m);
  SetBarMax(_shieldSlider, 0.0f);
  SetBar(_shieldSlider, 0.0f);
  _currentHealth = max;
}

void HealthBar::SetShield(std::int32_t shield) {
  _shieldcurrentHealt = shield;
  // The range grows from its present maximum: after SetMaxValue has set it to 0, a shield of 50
  // makes it 50. It is widened first so that the new value lies inside it.
  if (auto* s = _shieldSlider.Get()) s->SetRange(s->minValue(), s->maxValue() + static_cast<float>(shield));
  SetBar(_shieldSlider, static_cast<float>(shield));
}

void HealthBar::ReportEndOfShield() {
  if (auto* observer = _endShieldObserver.Get()) observer->OnReceiveValue(true);
}

void HealthBar::OnReceiveValue(std::int64_t damage) {
  // Sums are taken wide so that values at the ends of the range cannot wrap.
  const Wide d = damage;
  // A heal raises the health here and then leaves the shield alone, since the shield step below
  // needs positive damage.
  if (damage < 0) {
    _currentHealth = Saturate(Wide(_currentHealth) - d);
    SetBar(_healtSlider, static_cast<float>(_currentHealth));
  }
  // With 100 health and 30 shield, 131 damage is lethal here; exactly 130 takes the other branch
  // and also ends at 0 health.
  if (Wide(_currentHealth) + _shieldcurrentHealt - d < 0) {
    SetBar(_shieldSlider, 0.0f);
    _currentHealth = 0;
    _shieldcurrentHealt = 0;
    SetBar(_healtSlider, 0.0f);
    ReportEndOfShield();
  } else {
    Wide shieldLeft = _shieldcurrentHealt;
    if (shieldLeft >= 0 && damage > 0) {
      // A hit of 50 on a shield of 30 leaves -20, which the block below takes from the health: 100
      // becomes 80.
      shieldLeft -= d;
      if (auto* s = _shieldSlider.Get()) {
        const float v = s->value() - static_cast<float>(damage);
        s->SetValue(std::max(v, 0.0f));
        if (v <= 0.0f) ReportEndOfShield();
      } else if (shieldLeft <= 0) {
        ReportEndOfShield();
      }
    }
    if (shieldLeft < 0) {
      // The hit went through the shield; not lethal, so the health stays at or above 0.
      _currentHealth = Saturate(Wide(_currentHealth) + shieldLeft);
      SetBar(_healtSlider, static_cast<float>(_currentHealth));
      shieldLeft = 0;
    }
    _shieldcurrentHealt = Saturate(shieldLeft);
  }
  // The running follower is told to stop before its source is replaced. Its token shares the stop
  // state, so it still sees the request.
  if (_cancellationToken) _cancellationToken->request_stop();
  _cancellationToken.emplace();
  LerpSliderValueAsync(_easeSlider, static_cast<float>(_currentHealth), _cancellationToken->get_token(),
                       _life.get_token(), _lerpSpeed, _miliSencondsToWaitToLerp)
      .Forget();
}

engine::Task<void> HealthBar::LerpSliderValueAsync(engine::Ref<engine::UI::Slider> bar, float target,
                                                   std::stop_token token, std::stop_token life, float lerpSpeed,
                                                   int waitMs) {
  co_await engine::DelayMs(waitMs);
  while (true) {
    engine::UI::Slider* slider = bar.Get();
    if (!slider || life.stop_requested()) co_return;
    // A newer hit makes this follower jump to its own target before it ends, whereas a lost bar or
    // component ends it above without a write.
    if (token.stop_requested() || std::fabs(slider->value() - target) <= 0.01f) {
      slider->SetValue(target);
      co_return;
    }
    // Each frame closes a share of the gap: speed 5 at 0.02 s gives 0.1, so 100 moves to 95 for a
    // target of 50. The clamp keeps a long frame from overshooting.
    const float step = std::clamp(lerpSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    slider->SetValue(slider->value() + (target - slider->value()) * step);
    co_await engine::NextFrame();
  }
}

void HealthBar::OnDestroy() { _life.request_stop(); }

void ChangeAlphaTexts::FadeAll(bool fadeIn) {
  if (cts) cts->request_stop();
  cts.emplace();
  FadeTexts(_texts, duration, fadeIn, cts->get_token()).Forget();
}

engine::Task<void> ChangeAlphaTexts::FadeTexts(std::vector<engine::Ref<engine::UI::Text>> texts, float duration,
                                               bool fadeIn, std::stop_token token) {
  const float start = fadeIn ? 0.0f : 1.0f;
  const float end = fadeIn ? 1.0f : 0.0f;
  float elapsed = 0.0f;
  // A duration of 0 or less skips the loop and goes straight to the end alpha.
  while (elapsed < duration) {
    if (token.stop_requested()) co_return;
    elapsed += engine::Time::deltaTime();
    const float alpha = start + (end - start) * std::clamp(elapsed / duration, 0.0f, 1.0f);
    for (auto& ref : texts)
      if (engine::UI::Text* text = ref.Get()) text->color.a = alpha;
    co_await engine::NextFrame();
  }
  // A stop can arrive during the last wait; without this check the old fade would overwrite the
  // newer one's alpha.
  if (token.stop_requested()) co_return;
  for (auto& ref : texts)
    if (engine::UI::Text* text = ref.Get()) text->color.a = end;
}

void ChangeAlphaTexts::OnDestroy() {
  if (cts) cts->request_stop();
}

void ButtonController::SetAll(bool active) {
  SetButton(_retryButton, active);
  if (auto* fader = _changeAlphaImage.Get()) fader->FadeAll(active);
}

void ScreenController::SetAll(bool active) {
  SetButton(_retryButton, active);
  SetButton(_returnToMap, active);
  if (auto* fader = _changeAlphaImage.Get()) fader->FadeAll(active);
  if (auto* fader = _changeAlphaTexts.Get()) fader->FadeAll(active);
}

}  // namespace Sliders::HealthBar

/*
 * Presses and drags are refused with false unless the control is interactable, while the setters
 * work regardless and raise their event only when the stored value changes.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

namespace engine::UI {

bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

void Toggle::SetIsOn(bool value) {
  if (value == _isOn) return;
  // Stored before the event, so a handler that sets the same value again ends at the check above.
  _isOn = value;
  onValueChanged.Invoke(value);
}

bool Toggle::Press() {
  if (!IsInteractable()) return false;
  SetIsOn(!_isOn);
  return true;
}

float Slider::Limit(float v) const {
  if (!std::isfinite(v)) v = _min;
  v = std::clamp(v, _min, _max);
  return _whole ? std::round(v) : v;
}

void Slider::SetRange(float min, float max) {
  // std::clamp in Limit needs its bounds in order.
  if (min > max) std::swap(min, max);
  _min = min;
  _max = max;
  SetValue(_value);
}

void Slider::SetWholeNumbers(bool whole) {
  _whole = whole;
  SetValue(_value);
}

void Slider::SetValue(float v) {
  float next = Limit(v);
  if (next == _value) return;
  _value = next;
  onValueChanged.Invoke(_value);
}

bool Slider::DragTo(float fraction) {
  if (!IsInteractable()) return false;
  SetValue(_min + (_max - _min) * std::clamp(fraction, 0.0f, 1.0f));
  return true;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
  // A locked axis keeps its current position, whatever p holds.
  glm::vec2 next{horizontal ? std::clamp(p.x, 0.0f, 1.0f) : _position.x, vertical ? std::clamp(p.y, 0.0f, 1.0f) : _position.y};
  if (next == _position) return;
  _position = next;
  onValueChanged.Invoke(_position);
}

}  // namespace engine::UI

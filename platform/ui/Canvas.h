#pragma once
// The legacy canvas UI as plain components: buttons, toggles, images, text labels, sliders and
// scroll views. Nothing is drawn; a tap is simulated through Press/SimulateClick.

#include <algorithm>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/ui/UIDocument.h"

namespace engine::UI {

// What every canvas control shares: whether it reacts to input.
class Selectable : public MonoBehaviour {
 public:
  bool interactable = true;
  // Reacts only while interactable and active and enabled, as a touch would.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
};

class Button : public Selectable {
 public:
  Event<> onClick;
  // A tap on the button; false when it did not react.
  bool Press();
};

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  bool isOn() const { return _isOn; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value) { _isOn = value; }
  // A tap flips the toggle.
  bool Press();

 private:
  bool _isOn = false;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public MonoBehaviour {
 public:
  std::string text;
  int fontSize = 14;
  UIElements::Color color = UIElements::Color::black();
  TextAnchor alignment = TextAnchor::UpperLeft;
};

class Image : public MonoBehaviour {
 public:
  std::shared_ptr<Sprite> sprite;
  // The shown fraction of a filled image, 0 to 1.
  float fillAmount = 1.0f;
  UIElements::Color color = UIElements::Color::white();
  bool raycastTarget = true;
};

class Slider : public Selectable {
 public:
  Event<float> onValueChanged;
  float minValue() const { return _min; }
  float maxValue() const { return _max; }
  // Limits swap into order; the value is limited to them again.
  void SetRange(float min, float max);
  bool wholeNumbers() const { return _whole; }
  void SetWholeNumbers(bool whole);
  float value() const { return _value; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v) { _value = Limit(v); }
  float normalizedValue() const { return _max > _min ? (_value - _min) / (_max - _min) : 0.0f; }
  // A drag to a fraction of the track (0 left, 1 right).
  bool DragTo(float fraction);

 private:
  float Limit(float v) const;
  float _min = 0, _max = 1, _value = 0;
  bool _whole = false;
};

class ScrollRect : public MonoBehaviour {
 public:
  Event<glm::vec2> onValueChanged;
  bool horizontal = true, vertical = true;
  // 0..1 on each axis; (0, 1) is the top left, as the canvas counts.
  glm::vec2 normalizedPosition() const { return _position; }
  void SetNormalizedPosition(glm::vec2 p);
  float verticalNormalizedPosition() const { return _position.y; }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({_position.x, y}); }

 private:
  glm::vec2 _position{0, 1};
};

}  // namespace engine::UI

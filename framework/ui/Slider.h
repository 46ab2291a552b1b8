#pragma once
// A horizontal slider: a track with a fill from the left edge to the value and a knob at the
// fill's end, drawn over a soft shadow; follows the pointer while pressed.

#include <memory>

#include "framework/ui/Shadow.h"
#include "platform/Event.h"
#include "platform/ui/Controls.h"

namespace OmbrelUI::Components {

// |a − b| below max(1e-6 × max(|a|, |b|), 8 × the smallest positive float).
bool Approximately(float a, float b);

class Slider : public engine::UIElements::VisualElement, public engine::UIElements::INotifyValueChanged<float> {
 public:
  Slider();
  std::string typeName() const override { return "Slider"; }

  engine::Event<float> OnValueChanged;
  float LowValue = 0;
  float HighValue = 1;
  bool dragging = false;

  float value() const override { return _value; }
  void setValue(float v) override;
  void SetValueWithoutNotify(float v) override;
  bool Disabled() const { return _disabled; }
  void SetDisabled(bool disabled);
  // The toolkit's enabled state, and Disabled as its opposite.
  void SetEnabled(bool enabled);

  engine::UIElements::VisualElement* Fill() const { return _fill.get(); }
  ::Shadow* DraggerShadow() const { return _draggerShadow.get(); }
  engine::UIElements::VisualElement* Dragger() const { return _dragger.get(); }

  static void RegisterFactory();

 private:
  float Limit(float v) const;
  void SetValueFromLocalX(float x);
  void UpdateVisuals();
  float _value = 0;
  bool _disabled = false;
  std::shared_ptr<engine::UIElements::VisualElement> _fill;
  std::shared_ptr<::Shadow> _draggerShadow;
  std::shared_ptr<engine::UIElements::VisualElement> _dragger;
};

}  // namespace OmbrelUI::Components

#pragma once
// An on/off switch that flips on a click; its looks come from the "switched" and "disabled" classes.

#include <memory>

#include "platform/Event.h"
#include "platform/ui/Controls.h"

namespace OmbrelUI::Components {

class Switch : public engine::UIElements::VisualElement, public engine::UIElements::INotifyValueChanged<bool> {
 public:
  Switch();
  std::string typeName() const override { return "Switch"; }

  // Raised only by a click, after the standard change event.
  engine::Event<bool> OnValueChanged;

  bool value() const override { return _value; }
  // Sends the standard change event on a change; never raises OnValueChanged.
  void setValue(bool v) override;
  void SetValueWithoutNotify(bool v) override;
  bool Disabled() const { return _disabled; }
  void SetDisabled(bool disabled);

  static void RegisterFactory();

 private:
  bool _value = false;
  bool _disabled = false;
};

}  // namespace OmbrelUI::Components

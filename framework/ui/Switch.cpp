/*
 * Holds a boolean that a click flips, and mirrors it in a style class. A click goes through
 * setValue, which sends the toolkit's change event, and then raises OnValueChanged; changes made
 * by code stop at the first of these or, with SetValueWithoutNotify, send neither.
 */
#include "framework/ui/Switch.h"

#include "platform/ui/Markup.h"

using namespace engine::UIElements;

namespace OmbrelUI::Components {

Switch::Switch() {
  AddToClassList("switch");
  auto background = std::make_shared<VisualElement>();
  background->name = "switch-background";
  background->AddToClassList("switch__background");
  auto handle = std::make_shared<VisualElement>();
  handle->name = "switch-handle";
  handle->AddToClassList("switch__handle");
  background->Add(handle);
  hierarchyAdd(background);
  RegisterCallback<ClickEvent>([this](ClickEvent& e) {
    // Either the toolkit's enabled state, which ancestors can switch off, or the switch's own flag
    // blocks the click. It is then not stopped and travels on to the ancestors.
    if (!enabledInHierarchy() || _disabled) return;
    setValue(!_value);
    OnValueChanged.Invoke(_value);
    e.StopPropagation();
  });
}

void Switch::setValue(bool v) {
  if (v == _value) return;
  bool previous = _value;
  // Value and class change before the event goes out, so handlers that read value() get the new
  // state.
  _value = v;
  EnableInClassList("switched", v);
  SendChangeEvent<bool>(*this, previous, v);
}

void Switch::SetValueWithoutNotify(bool v) {
  _value = v;
  EnableInClassList("switched", v);
}

void Switch::SetDisabled(bool disabled) {
  _disabled = disabled;
  EnableInClassList("disabled", disabled);
}

namespace {
class SwitchTraits : public UxmlTraits {
 public:
  void Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) override {
    UxmlTraits::Init(ve, bag, cc);
    auto& s = static_cast<Switch&>(ve);
    s.setValue(UxmlBoolAttributeDescription{"value", false}.GetValueFromBag(bag, cc));
    s.SetDisabled(UxmlBoolAttributeDescription{"disabled", false}.GetValueFromBag(bag, cc));
    // Written as an inline style even when the attribute is absent, so it overrides an opacity
    // from a style sheet.
    s.style().opacity = UxmlFloatAttributeDescription{"opacity", 1}.GetValueFromBag(bag, cc);
  }
};
}  // namespace

void Switch::RegisterFactory() { UxmlFactoryRegistry::Instance().Register<Switch, SwitchTraits>("OmbrelUI.Components.Switch"); }

}  // namespace OmbrelUI::Components

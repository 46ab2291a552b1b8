/*
 * Builds a text input that carries its own clear button and placeholder label, and keeps their
 * display in step with the text. Changes to the text arrive through the ChangeEvent callback or
 * SetValueWithoutNotify, and both lead to UpdateVisibilities. The markup traits go through the
 * same setters, so an element made from markup and one made in code follow the same rules.
 */
#include "framework/ui/TextField.h"

#include "framework/ui/UIElementsUtilities.h"
#include "platform/ui/Markup.h"

using namespace engine::UIElements;

namespace OmbrelUI::Components {

TextField::TextField() : _clearButton(std::make_shared<Button>()), _placeholderLabel(std::make_shared<Label>()) {
  AddToClassList("text-input");
  _clearButton->name = "clear-button";
  _clearButton->AddToClassList("button-rounded");
  auto icon = std::make_shared<Image>();
  icon->name = "button-icon";
  icon->AddToClassList("button-icon");
  _clearButton->Add(icon);
  _clearButton->clicked += [this] { setValue(""); };
  _placeholderLabel->name = "placeholder-label";
  _placeholderLabel->AddToClassList("placeholder-label");
  // The label takes no pointer input, so a click on the placeholder is not caught by it.
  _placeholderLabel->pickingMode = PickingMode::Ignore;
  hierarchyAdd(_clearButton);
  hierarchyAdd(_placeholderLabel);
  RegisterCallback<ChangeEvent<std::string>>([this](ChangeEvent<std::string>&) { UpdateVisibilities(); });
  UpdateVisibilities();
}

void TextField::UpdateClearButton() { UIElementsUtilities::Display(*_clearButton, _showClearButton && !value().empty()); }
// An empty placeholder text keeps the label out of the layout even while the value is empty.
void TextField::UpdatePlaceholder() { UIElementsUtilities::Display(*_placeholderLabel, value().empty() && !_placeholderText.empty()); }
void TextField::UpdateVisibilities() {
  UpdateClearButton();
  UpdatePlaceholder();
}

void TextField::SetShowClearButton(bool show) {
  if (show == _showClearButton) return;
  _showClearButton = show;
  UpdateClearButton();
}

void TextField::ApplyShowClearButtonAttribute(bool show) { SetShowClearButton(show); }

void TextField::SetPlaceholder(const std::string& text) {
  _placeholderText = text;
  _placeholderLabel->setText(text);
  UpdatePlaceholder();
}

// Refreshes both children directly, so they follow the text without relying on a ChangeEvent.
void TextField::SetValueWithoutNotify(std::string v) {
  engine::UIElements::TextField::SetValueWithoutNotify(std::move(v));
  if (_clearButton) UpdateVisibilities();
}

namespace {
class OmbrelTextFieldTraits : public TextFieldTraits {
 public:
  // The cast holds because RegisterFactory pairs these traits with TextField. The base Init runs
  // first, so the attributes read here have the last word.
  void Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) override {
    TextFieldTraits::Init(ve, bag, cc);
    auto& f = static_cast<TextField&>(ve);
    f.setValue(UxmlStringAttributeDescription{"default-value", ""}.GetValueFromBag(bag, cc));
    f.ApplyShowClearButtonAttribute(UxmlBoolAttributeDescription{"show-clear-button", true}.GetValueFromBag(bag, cc));
    f.SetPlaceholder(UxmlStringAttributeDescription{"placeholder", ""}.GetValueFromBag(bag, cc));
    f.UpdateVisibilities();
  }
};
}  // namespace

void TextField::RegisterFactory() {
  UxmlFactoryRegistry::Instance().Register<TextField, OmbrelTextFieldTraits>("OmbrelUI.Components.TextField");
}

}  // namespace OmbrelUI::Components

#pragma once
// The standard text field with a clear button (shown while there is text) and a placeholder
// label (shown while the text is empty).

#include <memory>
#include <string>

#include "platform/ui/Controls.h"

namespace OmbrelUI::Components {

class TextField : public engine::UIElements::TextField {
 public:
  TextField();
  std::string typeName() const override { return "TextField"; }

  bool ShowClearButton() const { return _showClearButton; }
  void SetShowClearButton(bool show);
  const std::string& Placeholder() const { return _placeholderText; }
  void SetPlaceholder(const std::string& text);
  void SetValueWithoutNotify(std::string v) override;

  engine::UIElements::Button* ClearButton() const { return _clearButton.get(); }
  engine::UIElements::Label* PlaceholderLabel() const { return _placeholderLabel.get(); }

  static void RegisterFactory();
  // What the markup traits do with "show-clear-button".
  void ApplyShowClearButtonAttribute(bool show);
  void UpdateVisibilities();

 private:
  void UpdateClearButton();
  void UpdatePlaceholder();
  std::shared_ptr<engine::UIElements::Button> _clearButton;
  bool _showClearButton = true;
  std::shared_ptr<engine::UIElements::Label> _placeholderLabel;
  std::string _placeholderText;
};

}  // namespace OmbrelUI::Components

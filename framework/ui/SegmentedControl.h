#pragma once
// A row of option buttons with a sliding indicator behind the selected one.

#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/ui/Controls.h"

namespace OmbrelUI::Components {

class SegmentedControl : public engine::UIElements::VisualElement {
 public:
  SegmentedControl();
  std::string typeName() const override { return "SegmentedControl"; }

  engine::Event<int> OnValueChanged;

  int selectedIndex() const { return _selectedIndex; }
  void setSelectedIndex(int value);
  void SetValueWithoutNotify(int value);
  void SetOptions(const std::vector<std::string>& options);
  const std::vector<std::string>& Options() const { return _options; }
  const std::vector<std::shared_ptr<engine::UIElements::Button>>& Buttons() const { return _buttons; }
  engine::UIElements::VisualElement* Indicator() const { return _slider.get(); }

  // "a, b ,c": split at commas, empty entries dropped, then each trimmed.
  static std::vector<std::string> SplitOptions(const std::string& text);
  static void RegisterFactory();

 private:
  void RefreshSelection();
  int _selectedIndex = 0;
  std::vector<std::shared_ptr<engine::UIElements::Button>> _buttons;
  std::vector<std::string> _options;
  std::shared_ptr<engine::UIElements::VisualElement> _slider;
};

}  // namespace OmbrelUI::Components

/*
 * Builds one button per option and keeps an indicator element aligned with the selected one.
 * Clicks and setSelectedIndex share one path that limits the index, refreshes the looks and raises
 * OnValueChanged; SetValueWithoutNotify does the same without the event. The indicator is moved by
 * a scheduled job that copies the button's laid-out rectangle, and geometry changes queue that job
 * again.
 */
#include "framework/ui/SegmentedControl.h"

#include <algorithm>

#include "platform/ui/Markup.h"

using namespace engine::UIElements;

namespace OmbrelUI::Components {

SegmentedControl::SegmentedControl() : _slider(std::make_shared<VisualElement>()) {
  AddToClassList("segmented-control");
  _slider->AddToClassList("segmented-control__slider");
  hierarchyAdd(_slider);
  RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent&) { RefreshSelection(); });
}

void SegmentedControl::setSelectedIndex(int value) {
  // An index set before there are options is dropped. The check also keeps the upper bound below
  // from being -1, for which std::clamp is undefined.
  if (_buttons.empty()) return;
  value = std::clamp(value, 0, static_cast<int>(_buttons.size()) - 1);
  if (value == _selectedIndex) return;
  _selectedIndex = value;
  RefreshSelection();
  // Listeners get the limited index: with three options a request for 7 reports 2, and repeating
  // it reports nothing.
  OnValueChanged.Invoke(value);
}

void SegmentedControl::SetValueWithoutNotify(int value) {
  if (_buttons.empty()) return;
  _selectedIndex = std::clamp(value, 0, static_cast<int>(_buttons.size()) - 1);
  RefreshSelection();
}

// Replaces all buttons, keeps the selected index as it is and raises no event.
void SegmentedControl::SetOptions(const std::vector<std::string>& options) {
  _options.clear();
  _buttons.clear();
  hierarchyClear();
  // Clearing removed the indicator too. It goes back first so that the buttons added after it are
  // drawn on top.
  hierarchyAdd(_slider);
  _options = options;
  for (size_t i = 0; i < _options.size(); ++i) {
    auto button = std::make_shared<Button>();
    button->AddToClassList("segmented-control__button");
    auto label = std::make_shared<Label>(_options[i]);
    label->AddToClassList("segmented-control__button-label");
    button->Add(label);
    int index = static_cast<int>(i);
    button->clicked += [this, index] { setSelectedIndex(index); };
    _buttons.push_back(button);
    hierarchyAdd(button);
  }
  RefreshSelection();
}

void SegmentedControl::RefreshSelection() {
  for (size_t i = 0; i < _buttons.size(); ++i)
    _buttons[i]->EnableInClassList("segmented-control__button--selected", static_cast<int>(i) == _selectedIndex);
  if (_selectedIndex >= 0 && _selectedIndex < static_cast<int>(_buttons.size())) {
    int index = _selectedIndex;
    // A new button has no rectangle until a layout pass has run, so the move is put off instead of
    // reading the layout now.
    schedule().Execute([this, index] {
      if (index >= static_cast<int>(_buttons.size())) return;  // options changed meanwhile
      Rect r = _buttons[static_cast<size_t>(index)]->layout();
      auto& s = _slider->style();
      s.left = Length(r.x);
      s.top = Length(r.y);
      s.width = Length(r.width);
      s.height = Length(r.height);
    })->StartingIn(1);
  }
}

std::vector<std::string> SegmentedControl::SplitOptions(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  // The last entry ends at text.size(), which moves start past the end and stops the loop. "a,,b"
  // gives two entries, but "a, ,b" gives three, the middle one empty, because the length is tested
  // before trimming.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) out.emplace_back(Trim(std::string_view(text).substr(start, comma - start)));
    start = comma + 1;
  }
  return out;
}

namespace {
class SegmentedControlTraits : public UxmlTraits {
 public:
  void Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) override {
    UxmlTraits::Init(ve, bag, cc);
    auto& s = static_cast<SegmentedControl&>(ve);
    auto options = SegmentedControl::SplitOptions(UxmlStringAttributeDescription{"options", "Option 1, Option 2"}.GetValueFromBag(bag, cc));
    // Options must come before the index, which is ignored while there are no buttons. An initial
    // index other than 0 raises OnValueChanged.
    s.SetOptions(options);
    int selected = UxmlIntAttributeDescription{"selected-index", 0}.GetValueFromBag(bag, cc);
    int last = static_cast<int>(options.size()) - 1;
    s.setSelectedIndex(selected > last ? last : std::max(selected, 0));
  }
};
}  // namespace

void SegmentedControl::RegisterFactory() {
  UxmlFactoryRegistry::Instance().Register<SegmentedControl, SegmentedControlTraits>("OmbrelUI.Components.SegmentedControl");
}

}  // namespace OmbrelUI::Components

#pragma once
// A row of equal-width pages in a clipping container, one shown at a time, sliding with an
// eased animation when the selection changes.

#include <memory>
#include <vector>

#include "platform/Event.h"
#include "platform/ui/VisualElement.h"

namespace OmbrelUI {

enum class Easing { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };

float ApplyEasing(Easing easing, float t);

class Tabs : public engine::UIElements::VisualElement {
 public:
  Tabs();
  std::string typeName() const override { return "Tabs"; }
  engine::UIElements::VisualElement* contentContainer() override { return _tabsContainer.get(); }

  float AnimationDuration = 0.3f;
  Easing AnimationEasing = Easing::EaseInOut;
  engine::Event<int> OnTabChanged;

  int SelectedIndex() const { return _selectedIndex; }
  // Ignores a negative index, the current one and one past the pages; otherwise slides there
  // and raises OnTabChanged.
  void SetSelectedIndex(int index);
  // Selects a valid index at once, without a slide or an event.
  void SetValueWithoutNotify(int index);
  // Makes the element a page at once (hides the generic add, which lands in the container).
  void Add(engine::UIElements::ElementPtr element);
  const std::vector<engine::UIElements::ElementPtr>& Pages() const { return _tabContents; }

  static void RegisterFactory();

 private:
  bool InPreview() const;
  void LayoutPages();
  void RebuildPageList();
  void HierarchyCheck();
  void OnGeometryChanged();
  std::vector<engine::UIElements::VisualElement*> ContentChildren();

  int _selectedIndex = 0;
  std::shared_ptr<engine::UIElements::VisualElement> _tabsContainer;
  std::vector<engine::UIElements::ElementPtr> _tabContents;
  engine::UIElements::ScheduledItemPtr _animationSchedule;
  int _lastChildCount = 0;
  int _geometryHandler = 0;
};

}  // namespace OmbrelUI

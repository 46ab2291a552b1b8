/*
 * Display switches the inline display property, while Hide and Show switch visibility, which keeps
 * the element's room in the layout. The two are independent: Show does not bring back an element
 * that Display turned off.
 */
#include "framework/ui/UIElementsUtilities.h"

using namespace engine::UIElements;

void UIElementsUtilities::Display(VisualElement& element, bool enable) {
  element.style().display = enable ? DisplayStyle::Flex : DisplayStyle::None;
}
void UIElementsUtilities::Hide(VisualElement& element) { element.style().visibility = Visibility::Hidden; }
void UIElementsUtilities::Show(VisualElement& element) { element.style().visibility = Visibility::Visible; }
bool UIElementsUtilities::IsVisible(const VisualElement& element) {
  return element.style().visibility == Visibility::Visible;
}
void UIElementsUtilities::ToggleVisibility(VisualElement& element) {
  if (IsVisible(element)) Hide(element);
  else Show(element);
}

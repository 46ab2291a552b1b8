#pragma once
// Showing and hiding UI elements through their own inline style.

#include "platform/ui/VisualElement.h"

class UIElementsUtilities {
 public:
  // Display flex when enable, none otherwise: a hidden element gives up its room in the layout.
  static void Display(engine::UIElements::VisualElement& element, bool enable);
  static void Hide(engine::UIElements::VisualElement& element);
  static void Show(engine::UIElements::VisualElement& element);
  // True only when the inline visibility was set to visible.
  static bool IsVisible(const engine::UIElements::VisualElement& element);
  static void ToggleVisibility(engine::UIElements::VisualElement& element);
};

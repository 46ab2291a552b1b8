#include "story/screens/ScrollPosition.h"

#include <algorithm>

namespace ScrollPosition {

using namespace engine::UIElements;

float Offset(ScrollView& view) {
  auto* content = view.contentContainer();
  const auto& top = content->style().top;
  return top ? -top->value : 0.0f;
}

float LowValue(ScrollView&) { return 0; }

float HighValue(ScrollView& view) {
  auto* content = view.contentContainer();
  float contentHeight = content->layout().height;
  float viewHeight = view.layout().height;
  return std::max(0.0f, contentHeight - viewHeight);
}

void SetOffset(ScrollView& view, float offset) {
  float clamped = std::clamp(offset, LowValue(view), HighValue(view));
  view.contentContainer()->style().top = Length(-clamped);
}

float TopInContent(ScrollView& view, VisualElement& element) {
  auto* content = view.contentContainer();
  float top = 0;
  for (VisualElement* e = &element; e && e != content; e = e->parent()) top += e->layout().y;
  return top;
}

}  // namespace ScrollPosition

#pragma once
// The vertical scroll position of a scroll view: the content is moved up by the offset, which
// runs from 0 to the content's laid-out height beyond the view's (the scroller's range).

#include "platform/ui/Controls.h"

namespace ScrollPosition {

float Offset(engine::UIElements::ScrollView& view);
// Low and high ends of the vertical range.
float LowValue(engine::UIElements::ScrollView& view);
float HighValue(engine::UIElements::ScrollView& view);
// Sets the offset clamped to the range.
void SetOffset(engine::UIElements::ScrollView& view, float offset);
// The element's top within the content (laid out), summing offsets up to the content.
float TopInContent(engine::UIElements::ScrollView& view, engine::UIElements::VisualElement& element);

}  // namespace ScrollPosition

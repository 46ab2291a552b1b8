/*
 * Builds the composite controls from child elements and keeps their stored values in step with
 * what those children show. Value setters update the child first and then send a change event, so
 * a handler sees the finished state. ScrollView works with the layout pass: LayoutScrollOffset
 * supplies the ranges and the viewport size, which later scroll requests are clamped to and
 * measured against.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include <algorithm>

namespace engine::UIElements {

glm::vec2 MeasureText(const std::string& text, float fontSize);

glm::vec2 TextElement::MeasureContent(float availableWidth) {
  glm::vec2 base = VisualElement::MeasureContent(availableWidth);
  glm::vec2 t = MeasureText(_text, resolvedStyle().fontSize);
  return {std::max(base.x, base.x + t.x), std::max(base.y, base.y + t.y)};
}

void Button::ExecuteDefaultAction(EventBase& e) {
  if (e.TypeId() == ClickEvent::TypeIdStatic() && enabledInHierarchy()) clicked.Invoke();
}

ProgressBar::ProgressBar()
    : _background(std::make_shared<VisualElement>()), _progress(std::make_shared<VisualElement>()), _title(std::make_shared<Label>()) {
  AddToClassList("progress-bar");
  _background->AddToClassList("progress-bar__background");
  _background->style().flexGrow = 1;
  _progress->AddToClassList("progress-bar__progress");
  // Absolute and pinned on three sides, so the width alone shows the value.
  _progress->style().position = Position::Absolute;
  _progress->style().left = Length(0);
  _progress->style().top = Length(0);
  _progress->style().bottom = Length(0);
  _progress->style().width = Length::Percent(0);
  _title->AddToClassList("progress-bar__title");
  _title->style().position = Position::Absolute;
  _title->style().left = Length(0);
  _title->style().right = Length(0);
  _title->style().top = Length(0);
  _title->style().bottom = Length(0);
  _title->style().textAlign = TextAnchor::MiddleCenter;
  // The title covers the whole bar and would otherwise take the pointer from the elements beneath
  // it.
  _title->pickingMode = PickingMode::Ignore;
  hierarchyAdd(_background);
  _background->hierarchyAdd(_progress);
  _background->hierarchyAdd(_title);
}

void ProgressBar::setValue(float v) {
  float prev = _value;
  _value = v;
  float span = highValue - lowValue;
  // With a range of 0 to 100, 25 fills 25 percent; 150 fills the bar while _value stays 150. An
  // empty or reversed range shows nothing.
  float f = span > 0 ? std::clamp((v - lowValue) / span, 0.0f, 1.0f) : 0.0f;
  // Set even for an unchanged value, so repeating the value after altering the range refreshes the
  // bar.
  _progress->style().width = Length::Percent(f * 100);
  if (prev != v) SendChangeEvent(*this, prev, v);
}

TextField::TextField() : _input(std::make_shared<TextElement>()) {
  AddToClassList("text-field");
  _input->AddToClassList("text-field__input");
  _input->style().flexGrow = 1;
  style().flexDirection = FlexDirection::Row;
  hierarchyAdd(_input);
}

void TextField::setValue(std::string v) {
  // Cut before the comparison: with maxLength 3 and "abc" stored, setting "abcdef" sends no event.
  // A negative maxLength means no limit.
  if (maxLength >= 0 && v.size() > static_cast<size_t>(maxLength)) v.resize(static_cast<size_t>(maxLength));
  if (v == _value) return;
  std::string prev = _value;
  SetValueWithoutNotify(v);
  SendChangeEvent<std::string>(*this, prev, _value);
}

void TextField::SetValueWithoutNotify(std::string v) {
  _value = std::move(v);
  _input->setText(_value);
}

ScrollView::ScrollView() : _content(std::make_shared<VisualElement>()) {
  AddToClassList("scroll-view");
  style().overflow = Overflow::Hidden;
  _content->name = "content-container";
  _content->AddToClassList("scroll-view__content");
  _content->style().flexShrink = 0.0f;  // the content keeps its length; the view scrolls over it
  hierarchyAdd(_content);
}

glm::vec2 ScrollView::Clamp(glm::vec2 v) const {
  auto axis = [](float x, const Scroller& s) { return std::isfinite(x) ? std::clamp(x, s.lowValue, s.highValue) : s.lowValue; };
  return {axis(v.x, _horizontal), axis(v.y, _vertical)};
}

void ScrollView::setScrollOffset(glm::vec2 offset) {
  // Before the first layout both ranges are still 0 to 0, and clamping would lose the requested
  // offset.
  _offset = _laidOut ? Clamp(offset) : offset;
}

glm::vec2 ScrollView::LayoutScrollOffset(glm::vec2 contentSize, glm::vec2 viewportSize) {
  _viewport = viewportSize;
  // Content 500 long in a view of 200 can scroll by 300; content that fits gives 0.
  _horizontal.highValue = std::max(0.0f, contentSize.x - viewportSize.x);
  _vertical.highValue = std::max(0.0f, contentSize.y - viewportSize.y);
  _laidOut = true;
  // Content that shrank pulls the offset back: from 300 to 200 when the 500 becomes 400.
  _offset = Clamp(_offset);
  return _offset;
}

void ScrollView::ScrollTo(VisualElement* child) {
  if (!child || child == _content.get() || !_content->Contains(child)) return;
  // The child's rectangle in the content's own space.
  Rect r = child->layout();
  // Each layout position is relative to the parent, so the ancestors' positions are added up to
  // the content.
  for (VisualElement* p = child->parent(); p && p != _content.get(); p = p->parent()) {
    r.x += p->layout().x;
    r.y += p->layout().y;
  }
  glm::vec2 o = _offset;
  auto axis = [](float start, float length, float view, float& at) {
    // An element longer than the view aligns at its start. Otherwise, at offset 0 in a view of
    // 200, one from 250 to 300 moves the offset to 100.
    if (start < at || length > view) at = start;
    else if (start + length > at + view) at = start + length - view;
  };
  axis(r.x, r.width, _viewport.x, o.x);
  axis(r.y, r.height, _viewport.y, o.y);
  setScrollOffset(o);
}

}  // namespace engine::UIElements

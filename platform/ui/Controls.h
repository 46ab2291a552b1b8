#pragma once
// The toolkit's standard elements: label, button, image, progress bar, text field, scroll view,
// and the value-change contract (value, SetValueWithoutNotify, ChangeEvent) they share.

#include <string>

#include "platform/ui/VisualElement.h"

namespace engine::UIElements {

template <class T>
class INotifyValueChanged {
 public:
  virtual ~INotifyValueChanged() = default;
  virtual T value() const = 0;
  virtual void setValue(T v) = 0;
  virtual void SetValueWithoutNotify(T v) = 0;
};

// Sends the standard change event for a value to the element itself.
template <class T>
void SendChangeEvent(VisualElement& e, T previous, T next) {
  ChangeEvent<T> ev;
  ev.previousValue = std::move(previous);
  ev.newValue = std::move(next);
  e.SendEvent(ev);
}

class TextElement : public VisualElement {
 public:
  explicit TextElement(std::string t = "") : _text(std::move(t)) {}
  std::string typeName() const override { return "TextElement"; }
  const std::string& text() const { return _text; }
  virtual void setText(const std::string& t) {
    if (t != _text) { _text = t; MarkDirtyRepaint(); }
  }
  glm::vec2 MeasureContent(float availableWidth) override;

 private:
  std::string _text;
};

class Label : public TextElement {
 public:
  explicit Label(std::string t = "") : TextElement(std::move(t)) { AddToClassList("label"); }
  std::string typeName() const override { return "Label"; }
};

class Button : public TextElement {
 public:
  explicit Button(std::string t = "") : TextElement(std::move(t)) { AddToClassList("button"); }
  std::string typeName() const override { return "Button"; }
  // Run by a click while the button is enabled in the hierarchy.
  CallbackList<> clicked;

 protected:
  void ExecuteDefaultAction(EventBase& e) override;
};

class Image : public VisualElement {
 public:
  Image() { AddToClassList("image"); }
  std::string typeName() const override { return "Image"; }
  TexturePtr image;
};

class ProgressBar : public VisualElement {
 public:
  ProgressBar();
  std::string typeName() const override { return "ProgressBar"; }
  float lowValue = 0, highValue = 100;
  float value() const { return _value; }
  void setValue(float v);
  const std::string& title() const { return _title->text(); }
  void setTitle(const std::string& t) { _title->setText(t); }
  VisualElement* progress() const { return _progress.get(); }

 private:
  float _value = 0;
  std::shared_ptr<VisualElement> _background, _progress;
  std::shared_ptr<Label> _title;
};

// Single-line text input. Typing is simulated through setValue (what the keyboard would do).
class TextField : public VisualElement, public INotifyValueChanged<std::string> {
 public:
  TextField();
  std::string typeName() const override { return "TextField"; }
  std::string value() const override { return _value; }
  void setValue(std::string v) override;
  void SetValueWithoutNotify(std::string v) override;
  std::string label;
  int maxLength = -1;
  TextElement* textInput() const { return _input.get(); }

 private:
  std::string _value;
  std::shared_ptr<TextElement> _input;
};

// The range one axis of a scroll view can scroll over, in panel units: 0 up to how far the
// content is longer than the view (0 when it fits).
struct Scroller {
  float lowValue = 0, highValue = 0;
};

// A view on content taller or wider than itself. The scroll offset is how far the content is
// moved up and left; it stays within the scrollers' ranges, which each layout brings up to date.
class ScrollView : public VisualElement {
 public:
  ScrollView();
  std::string typeName() const override { return "ScrollView"; }
  VisualElement* contentContainer() override { return _content.get(); }

  glm::vec2 scrollOffset() const { return _offset; }
  // Clamped to the scrollers' ranges; before the first layout the value is kept and clamped then.
  void setScrollOffset(glm::vec2 offset);
  const Scroller& horizontalScroller() const { return _horizontal; }
  const Scroller& verticalScroller() const { return _vertical; }
  // The least scroll that shows the whole element (or as much of it as fits, from its top left);
  // nothing for an element outside the content.
  void ScrollTo(VisualElement* child);

 protected:
  glm::vec2 LayoutScrollOffset(glm::vec2 contentSize, glm::vec2 viewportSize) override;

 private:
  glm::vec2 Clamp(glm::vec2 v) const;
  std::shared_ptr<VisualElement> _content;
  glm::vec2 _offset{0, 0};
  glm::vec2 _viewport{0, 0};
  Scroller _horizontal, _vertical;
  bool _laidOut = false;
};

// Root of a cloned markup document.
class TemplateContainer : public VisualElement {
 public:
  std::string typeName() const override { return "TemplateContainer"; }
};

}  // namespace engine::UIElements

#pragma once
// Events of the retained UI. An event is dispatched along the path from the panel's root to its
// target: the trickle-down phase (capture) on the ancestors, the target itself, then the bubble
// phase back up, unless a handler stops the propagation.

#include <glm/vec2.hpp>

#include <cstddef>
#include <string>

#include "platform/ui/Style.h"

namespace engine::UIElements {

class VisualElement;
// Panel position to the element's local space (its top-left corner at the origin).
glm::vec2 WorldToLocal(const VisualElement* e, glm::vec2 p);

enum class PropagationPhase { None, TrickleDown, AtTarget, BubbleUp };
enum class TrickleDown { NoTrickleDown, TrickleDown };

using EventTypeId = const void*;

class EventBase {
 public:
  virtual ~EventBase() = default;
  virtual EventTypeId TypeId() const = 0;
  bool bubbles = true;
  bool tricklesDown = true;
  VisualElement* target = nullptr;
  VisualElement* currentTarget = nullptr;
  PropagationPhase propagationPhase = PropagationPhase::None;
  void StopPropagation() { _stopped = true; }
  void StopImmediatePropagation() { _stopped = _stoppedImmediate = true; }
  bool isPropagationStopped() const { return _stopped; }
  bool isImmediatePropagationStopped() const { return _stoppedImmediate; }
  void PreventDefault() { _defaultPrevented = true; }
  // Called as the dispatch reaches each element, before its handlers run.
  virtual void OnCurrentTargetChanged() {}
  bool isDefaultPrevented() const { return _defaultPrevented; }

 private:
  bool _stopped = false, _stoppedImmediate = false, _defaultPrevented = false;
};

template <class T>
class EventBaseT : public EventBase {
 public:
  static EventTypeId TypeIdStatic() {
    static const char id = 0;
    return &id;
  }
  EventTypeId TypeId() const override { return TypeIdStatic(); }
};

// Pointer and mouse events carry positions in panel coordinates; localPosition is relative to
// the current target's top-left corner while a handler runs.
template <class T>
class PointerEventBase : public EventBaseT<T> {
 public:
  int pointerId = 0;
  int button = 0;
  glm::vec2 position{0, 0};
  glm::vec2 localPosition{0, 0};
  void OnCurrentTargetChanged() override {
    if (this->currentTarget) localPosition = WorldToLocal(this->currentTarget, position);
  }
};

class PointerDownEvent : public PointerEventBase<PointerDownEvent> {};
class PointerMoveEvent : public PointerEventBase<PointerMoveEvent> {};
class PointerUpEvent : public PointerEventBase<PointerUpEvent> {};
class MouseDownEvent : public PointerEventBase<MouseDownEvent> {
 public:
  glm::vec2& mousePosition() { return position; }
  glm::vec2& localMousePosition() { return localPosition; }
};
class MouseMoveEvent : public PointerEventBase<MouseMoveEvent> {
 public:
  glm::vec2& localMousePosition() { return localPosition; }
};
class MouseUpEvent : public PointerEventBase<MouseUpEvent> {
 public:
  glm::vec2& localMousePosition() { return localPosition; }
};
class ClickEvent : public PointerEventBase<ClickEvent> {};
// Sent to each element the pointer comes over or leaves (its ancestors get their own); they
// neither trickle down nor bubble up.
class PointerEnterEvent : public PointerEventBase<PointerEnterEvent> {
 public:
  PointerEnterEvent() { this->bubbles = this->tricklesDown = false; }
};
class PointerLeaveEvent : public PointerEventBase<PointerLeaveEvent> {
 public:
  PointerLeaveEvent() { this->bubbles = this->tricklesDown = false; }
};

template <class T>
class ChangeEvent : public EventBaseT<ChangeEvent<T>> {
 public:
  T previousValue{};
  T newValue{};
};

class Panel;
class AttachToPanelEvent : public EventBaseT<AttachToPanelEvent> {
 public:
  AttachToPanelEvent() { bubbles = tricklesDown = false; }
  Panel* destinationPanel = nullptr;
};
class DetachFromPanelEvent : public EventBaseT<DetachFromPanelEvent> {
 public:
  DetachFromPanelEvent() { bubbles = tricklesDown = false; }
  Panel* originPanel = nullptr;
};
class GeometryChangedEvent : public EventBaseT<GeometryChangedEvent> {
 public:
  GeometryChangedEvent() { bubbles = tricklesDown = false; }
  Rect oldRect, newRect;
};
class CustomStyleResolvedEvent : public EventBaseT<CustomStyleResolvedEvent> {
 public:
  CustomStyleResolvedEvent() { bubbles = tricklesDown = false; }
};

}  // namespace engine::UIElements

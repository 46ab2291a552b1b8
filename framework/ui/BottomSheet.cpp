/*
 * Moves a bottom sheet between three resting heights, on request, through its close button or by a
 * drag of its handle. Pointer events go through the manipulator to the drag callbacks, which write
 * the height directly; the release picks a state and passes it to SetState, which sets the target
 * and starts the coroutine that eases towards it. Dragging, easing and refitting all write the
 * same current height. Start has to run first, because it finds the elements and measures the
 * limits.
 */
#include "framework/ui/BottomSheet.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"

using namespace engine::UIElements;

namespace OmbrelUI {

std::shared_ptr<VerticalDragHandler> VerticalDragHandler::Attach(VisualElement& target, IVerticalDragHandler& handler) {
  auto m = std::make_shared<VerticalDragHandler>(handler);
  target.AddManipulator(m);
  return m;
}

double VerticalDragHandler::Now() const { return clock ? clock() : engine::Time::timeAsDouble(); }

// The callbacks capture this and call the handler through a raw pointer, so both must outlive the
// registration; BottomSheet removes the manipulator in OnDestroy for that reason.
void VerticalDragHandler::RegisterCallbacksOnTarget() {
  VisualElement* t = target();
  _down = t->RegisterCallback<PointerDownEvent>([this](PointerDownEvent& e) {
    if (e.button != 0) return;
    _isDragging = true;
    _startPosition = _lastPosition = e.position;
    _startTime = _lastTime = Now();
    target()->CapturePointer(e.pointerId);
    _handler->OnDragStart();
  });
  _move = t->RegisterCallback<PointerMoveEvent>([this](PointerMoveEvent& e) {
    if (!_isDragging || !target()->HasPointerCapture(e.pointerId)) return;
    double now = Now();
    // Panel y grows downwards, so the sign is flipped to make an upward drag positive. Each delta
    // is measured from the previous move, not from the press.
    _handler->OnDragging(-(e.position.y - _lastPosition.y), static_cast<float>(now - _lastTime));
    _lastPosition = e.position;
    _lastTime = now;
  });
  _up = t->RegisterCallback<PointerUpEvent>([this](PointerUpEvent& e) {
    if (!_isDragging || !target()->HasPointerCapture(e.pointerId)) return;
    _isDragging = false;
    target()->ReleasePointer(e.pointerId);
    // Time runs from the press, so holding still lowers the speed: 100 units up in 0.25 s gives
    // 400, the same distance in 1 s gives 100.
    double elapsed = Now() - _startTime;
    // A release in the same instant as the press has no speed.
    float velocity = elapsed > 0 ? static_cast<float>((_startPosition.y - e.position.y) / elapsed) : 0.0f;
    _handler->OnDragEnd(velocity);
  });
}

void VerticalDragHandler::UnregisterCallbacksFromTarget() {
  for (int id : {_down, _move, _up}) target()->UnregisterCallback(id);
  _down = _move = _up = 0;
}

// One event shared by all sheets, created on first use; its argument does not tell which sheet
// changed.
engine::Event<BottomSheet::ESheetState>& BottomSheet::OnSheetStateChanged() {
  static engine::Event<ESheetState> e;
  return e;
}

// Keeps peek between closed and expanded: with a peek of 300 and only 250 units available, the
// sheet peeks at 250.
float BottomSheet::LimitPeek() const { return std::max(_closedHeight, std::min(_peekHeight, _expandedHeight)); }

float BottomSheet::HeightOf(ESheetState s) const {
  switch (s) {
    case ESheetState::EXPANDED: return _expandedHeight;
    case ESheetState::PEEK: return _adjustedPeekHeight;
    default: return _closedHeight;
  }
}

void BottomSheet::ApplyHeight(float h) {
  if (_sheet) _sheet->style().height = Length(h);
}

float BottomSheet::MaxSheetHeight() const {
  Panel* p = _sheet ? _sheet->panel() : nullptr;
  if (!p) p = &UIRuntime::MainPanel();
  Rect safe = p->safeArea();
  glm::vec2 lowerLeft = p->ScreenToPanel({safe.xMin(), safe.yMin()});
  glm::vec2 upperRight = p->ScreenToPanel({safe.xMax(), safe.yMax()});
  // The absolute difference gives a positive height whichever corner has the larger panel y.
  return std::fabs(upperRight.y - lowerLeft.y);
}

void BottomSheet::Start() {
  auto* document = GetComponent<engine::UIDocument>();
  if (!document) return;
  VisualElement* root = document->rootVisualElement();
  root->pickingMode = PickingMode::Ignore;
  _root = root->SharedFromThisOrNull();
  if (auto* sheet = root->Q("bottom-sheet-container")) {
    _sheet = sheet->SharedFromThisOrNull();
    _sheet->usageHints = UsageHints::DynamicTransform;
  }
  if (auto* handle = root->Q("handle")) {
    _handle = handle->SharedFromThisOrNull();
    _drag = VerticalDragHandler::Attach(*handle, *this);
  }
  if (auto* close = root->Q<Button>("close-button")) {
    _closeButton = std::static_pointer_cast<Button>(close->SharedFromThisOrNull());
    _closeHandler = _closeButton->clicked.Add([this] { SetState(ESheetState::CLOSED); });
  }
  // The measured height replaces the configured _expandedHeight, and must be known before
  // LimitPeek caps the peek height with it.
  _expandedHeight = MaxSheetHeight();
  _adjustedPeekHeight = LimitPeek();
  _currentHeight = _closedHeight;
  ApplyHeight(_closedHeight);
  _geometryHandler = root->RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent&) { Refit(); });
}

void BottomSheet::OnDestroy() {
  if (_closeButton && _closeHandler) _closeButton->clicked.Remove(_closeHandler);
  if (_root && _geometryHandler) _root->UnregisterCallback(_geometryHandler);
  if (_handle && _drag) _handle->RemoveManipulator(_drag);
}

void BottomSheet::Refit() {
  float max;
  try {
    max = MaxSheetHeight();
  } catch (const std::exception&) {
    // If the panel cannot be measured, the previous limits stay in force.
    return;
  }
  // Geometry events that leave the available height unchanged within 0.01 do nothing.
  if (std::fabs(max - _expandedHeight) <= 0.01f) return;
  _expandedHeight = max;
  _adjustedPeekHeight = LimitPeek();
  // The target stays the height of the current state, under the new limits.
  _targetHeight = HeightOf(_currentState);
  _currentHeight = std::max(_closedHeight, std::min(_currentHeight, _expandedHeight));
  ApplyHeight(_currentHeight);
}

void BottomSheet::SetState(ESheetState state) {
  // Done before anything is stored, so listeners and the target height see PEEK when expanding is
  // not allowed.
  if (state == ESheetState::EXPANDED && !_allowExpand) state = ESheetState::PEEK;
  _currentState = state;
  _targetHeight = HeightOf(state);
  switch (state) {
    case ESheetState::EXPANDED: OnSheetExpanded.Invoke(state); break;
    case ESheetState::PEEK: OnSheetPeeked.Invoke(state); break;
    default: OnSheetClosed.Invoke(state); break;
  }
  OnSheetStateChanged().Invoke(state);
  _velocityY = 0;
  // A previous easing run must end first, or two coroutines would write the height in the same
  // frames. Listeners have already been told of the new state by now, before the sheet moves.
  if (!_animation.IsDone()) StopCoroutine(_animation);
  if (isActiveAndEnabled()) _animation = StartCoroutine(AnimateHeight());
}

// An expanded sheet goes to PEEK, not to CLOSED.
void BottomSheet::Toggle() { SetState(_currentState == ESheetState::PEEK ? ESheetState::CLOSED : ESheetState::PEEK); }

engine::Task<void> BottomSheet::AnimateHeight() {
  while (true) {
    if (std::fabs(_currentHeight - _targetHeight) <= 0.01f) {
      _currentHeight = _targetHeight;
      ApplyHeight(_currentHeight);
      _velocityY = 0;
      co_return;
    }
    // Critically damped smoothing, one frame of the game clock.
    float dt = engine::Time::deltaTime();
    // The floor avoids a division by zero when the duration is 0.
    float T = std::max(0.0001f, _animationDuration);
    float omega = 2.0f / T;
    float x = omega * dt;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = _currentHeight - _targetHeight;
    float temp = (_velocityY + omega * change) * dt;
    float velocity = (_velocityY - omega * temp) * k;
    // With duration 0.1, a 0.02 s frame and a move from rest at 0 to 300: omega is 20, x is 0.4, k
    // about 0.67, temp -120, and next about 18.5.
    float next = _targetHeight + (change + temp) * k;
    bool startBelow = _targetHeight - _currentHeight > 0;
    // True when the step reached or crossed the target from either side; the height then lands on
    // it instead of swinging back.
    if (startBelow == (next > _targetHeight)) {
      next = _targetHeight;
      velocity = 0;
    }
    _velocityY = velocity;
    _currentHeight = next;
    ApplyHeight(_currentHeight);
    co_await engine::NextFrame();
  }
}

void BottomSheet::OnDragStart() {
  _isDragging = true;
  if (_sheet) _sheet->style().transitionDuration = std::vector<float>{0.0f};
}

void BottomSheet::OnDragging(float deltaY, float) {
  if (!_isDragging) return;
  // The drag stops at the peek height when expanding is not allowed.
  float upper = _allowExpand ? _expandedHeight : _adjustedPeekHeight;
  _currentHeight = std::max(_closedHeight, std::min(_currentHeight + deltaY, upper));
  ApplyHeight(_currentHeight);
}

void BottomSheet::OnDragEnd(float velocity) {
  if (!_isDragging) return;
  _isDragging = false;
  ESheetState next;
  // A fast release follows its direction and ignores the drag threshold. Upwards goes straight to
  // EXPANDED if allowed; downwards stops at PEEK from at or above it, and closes from below.
  if (std::fabs(velocity) > _velocityThreshold) {
    if (velocity > 0) next = _allowExpand ? ESheetState::EXPANDED : ESheetState::PEEK;
    else next = _currentHeight >= _adjustedPeekHeight ? ESheetState::PEEK : ESheetState::CLOSED;
  } else {
    // A slow release goes by height. With peek 300, expanded 700 and threshold 0.2, above 380
    // expands, below 240 closes, and anything between returns to PEEK.
    float P = _adjustedPeekHeight, E = _expandedHeight, f = _dragThreshold, h = _currentHeight;
    if (h > P + (E - P) * f && _allowExpand) next = ESheetState::EXPANDED;
    else if (h < P * (1 - f)) next = ESheetState::CLOSED;
    else next = ESheetState::PEEK;
  }
  SetState(next);
}

}  // namespace OmbrelUI

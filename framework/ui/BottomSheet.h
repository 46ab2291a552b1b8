#pragma once
// A sheet that rises from the bottom of the screen with three states (closed, peek, expanded),
// follows a drag of its handle and snaps on release; and the pointer manipulator that turns a
// drag into vertical deltas and a release speed.

#include <functional>
#include <memory>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/ui/UIDocument.h"

namespace OmbrelUI {

class IVerticalDragHandler {
 public:
  virtual ~IVerticalDragHandler() = default;
  virtual void OnDragStart() = 0;
  // deltaY positive upwards, over deltaTime seconds of the game clock.
  virtual void OnDragging(float deltaY, float deltaTime) = 0;
  // Average upward speed of the whole gesture, units per second.
  virtual void OnDragEnd(float velocity) = 0;
};

class VerticalDragHandler : public engine::UIElements::Manipulator {
 public:
  // Stores the handler and attaches the new manipulator to the target.
  static std::shared_ptr<VerticalDragHandler> Attach(engine::UIElements::VisualElement& target, IVerticalDragHandler& handler);
  explicit VerticalDragHandler(IVerticalDragHandler& handler) : _handler(&handler) {}
  // Game-clock seconds; replaceable for tools.
  std::function<double()> clock;

 protected:
  void RegisterCallbacksOnTarget() override;
  void UnregisterCallbacksFromTarget() override;

 private:
  double Now() const;
  IVerticalDragHandler* _handler;
  bool _isDragging = false;
  glm::vec2 _startPosition{0, 0}, _lastPosition{0, 0};
  double _startTime = 0, _lastTime = 0;
  int _down = 0, _move = 0, _up = 0;
};

class BottomSheet : public engine::MonoBehaviour, public IVerticalDragHandler {
 public:
  enum class ESheetState { CLOSED = 0, PEEK = 1, EXPANDED = 2 };
  // The per-sheet events: one argument, the new state.
  using SheetStateChanged = engine::Event<ESheetState>;

  // Heights
  float _closedHeight = 0;
  float _peekHeight = 300;
  float _expandedHeight = 700;
  // Animation
  float _animationDuration = 0.1f;
  float _velocityThreshold = 200;
  float _dragThreshold = 0.2f;
  // Options
  bool _allowExpand = true;

  SheetStateChanged OnSheetClosed;
  SheetStateChanged OnSheetPeeked;
  SheetStateChanged OnSheetExpanded;
  static engine::Event<ESheetState>& OnSheetStateChanged();

  ESheetState CurrentState() const { return _currentState; }
  void SetState(ESheetState state);
  void Toggle();
  void HideUI() { _storedState = _currentState; }
  void ShowUI() { SetState(_storedState); }

  void OnDragStart() override;
  void OnDragging(float deltaY, float deltaTime) override;
  void OnDragEnd(float velocity) override;

  float CurrentHeight() const { return _currentHeight; }
  float TargetHeight() const { return _targetHeight; }
  float AdjustedPeekHeight() const { return _adjustedPeekHeight; }
  bool IsAnimating() const { return !_animation.IsDone(); }

  void Start() override;
  void OnDestroy() override;

  // The maximum sheet height: the safe area's height in panel units.
  float MaxSheetHeight() const;

 private:
  float LimitPeek() const;
  float HeightOf(ESheetState s) const;
  void ApplyHeight(float h);
  void Refit();
  engine::Task<void> AnimateHeight();

  std::shared_ptr<engine::UIElements::VisualElement> _sheet;
  std::shared_ptr<engine::UIElements::VisualElement> _root;
  std::shared_ptr<engine::UIElements::Button> _closeButton;
  std::shared_ptr<VerticalDragHandler> _drag;
  std::shared_ptr<engine::UIElements::VisualElement> _handle;
  bool _isDragging = false;
  float _currentHeight = 0;
  float _targetHeight = 0;
  float _velocityY = 0;
  ESheetState _currentState = ESheetState::CLOSED;
  float _adjustedPeekHeight = 0;
  engine::Coroutine _animation;
  ESheetState _storedState = ESheetState::CLOSED;
  int _closeHandler = 0;
  int _geometryHandler = 0;
};

}  // namespace OmbrelUI

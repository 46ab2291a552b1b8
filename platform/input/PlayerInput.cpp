/*
 * Gives a player object its action map and turns a finger drag into a control value. The stick
 * follows one pointer from press to release and writes to InputControls, where actions bound to
 * the same path read it.
 */
#include "platform/input/PlayerInput.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/ui/Events.h"

namespace engine {

void PlayerInput::Awake() {
  Input::EnsureHooks();
  if (!actions) actions = InputActionAsset::CreateDefault();
}

InputActionAsset& PlayerInput::Actions() {
  // Covers callers that arrive before Awake has run.
  if (!actions) actions = InputActionAsset::CreateDefault();
  return *actions;
}

OnScreenStick::OnScreenStick() {
  AddToClassList("on-screen-stick");
  RegisterCallback<UIElements::PointerDownEvent>([this](UIElements::PointerDownEvent& e) {
    // One finger owns the stick; further presses are ignored until it lifts.
    if (pointer_ >= 0) return;
    pointer_ = e.pointerId;
    start_ = e.position;
    CapturePointer(e.pointerId);
    Write(glm::vec2(0.0f));
  });
  RegisterCallback<UIElements::PointerMoveEvent>([this](UIElements::PointerMoveEvent& e) {
    if (e.pointerId != pointer_) return;
    float range = movementRange > 0.0f && std::isfinite(movementRange) ? movementRange : 1.0f;
    // With range 50, a drag of (30, -40) becomes (0.6, -0.8), then (0.6, 0.8) after the flip.
    glm::vec2 d = (e.position - start_) / range;
    d.y = -d.y;  // the panel's y runs down, the stick's up
    float len = glm::length(d);
    if (len > 1.0f) d /= len;
    Write(d);
  });
  RegisterCallback<UIElements::PointerUpEvent>([this](UIElements::PointerUpEvent& e) {
    if (e.pointerId != pointer_) return;
    ReleasePointer(pointer_);
    pointer_ = -1;
    Write(glm::vec2(0.0f));
  });
}

OnScreenStick::~OnScreenStick() {
  // Without this, a stick destroyed mid-drag would leave its last value in the control.
  if (pointer_ >= 0) InputControls::Write(controlPath, glm::vec2(0.0f));
}

void OnScreenStick::Write(glm::vec2 v) {
  value_ = v;
  InputControls::Write(controlPath, v);
}

}  // namespace engine

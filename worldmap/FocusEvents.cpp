/*
 * Keeps the subscribers of the map's camera events in one static object built on first use, which
 * the accessors hand out by reference and the notifying methods invoke through.
 */
#include "worldmap/FocusEvents.h"

#include "platform/Engine.h"

namespace OmbrelMap {

namespace {
struct Hub {
  FocusElementHandler focus;
  FocusClearHandler clear;
  CameraYRotationChangedHandler heading;
  CameraTransitionStartHandler transition;
  Hub() {
    // The listener keeps this address, which holds because the hub is static. The reset assigns
    // from the nullptr constructor: the default one would register a further listener on each
    // reset, bound to a temporary.
    engine::Engine::AddResetListener([this] { *this = Hub(nullptr); });
  }
  explicit Hub(std::nullptr_t) {}
};
Hub& TheHub() {
  static Hub hub;
  return hub;
}
}  // namespace

FocusElementHandler& FocusEvents::OnFocusElement() { return TheHub().focus; }
FocusClearHandler& FocusEvents::OnFocusClear() { return TheHub().clear; }
CameraYRotationChangedHandler& FocusEvents::OnCameraYRotationChanged() { return TheHub().heading; }
CameraTransitionStartHandler& FocusEvents::OnCameraTransitionStart() { return TheHub().transition; }

void FocusEvents::SetFocus(const FocusSettings& settings) { OnFocusElement().Invoke(settings); }
void FocusEvents::ClearFocus() { OnFocusClear().Invoke(); }
void FocusEvents::NotifyYRotationChanged(float heading) { OnCameraYRotationChanged().Invoke(heading); }
void FocusEvents::NotifyCameraTransitionStart(glm::vec3 position, glm::quat rotation, float fieldOfView) {
  OnCameraTransitionStart().Invoke(position, rotation, fieldOfView);
}
void FocusEvents::ResetForNewRun() { TheHub() = Hub(nullptr); }

}  // namespace OmbrelMap

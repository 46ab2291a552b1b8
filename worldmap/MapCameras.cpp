/*
 * Steers the map's camera rigs frame by frame. The orbit camera works only while its virtual
 * camera is the one the brain shows; the focus camera takes the view by raising its priority on a
 * focus event and gives it back by dropping it on a clear. The two never call each other: virtual
 * camera priorities and the events and headings sent through FocusEvents link them. Each broadcast
 * also reaches its sender, so both handlers ignore headings while their own camera is active. The
 * simple orbit camera uses none of this and just turns a pivot.
 */
#include "worldmap/MapCameras.h"

#include <algorithm>
#include <cmath>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "worldmap/MapPlayerMovement.h"
#include "worldmap/MapMath.h"

namespace OmbrelMap {

namespace {

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// The one touch that moves, when exactly one finger is down.
const engine::Touch* SingleMovingTouch() {
  // Two fingers or a resting one give nullptr, so neither turns a camera. The count test also
  // keeps front() off an empty list.
  if (engine::Input::touchCount() != 1) return nullptr;
  const auto& t = engine::Input::touches().front();
  return t.phase == engine::TouchPhase::Moved ? &t : nullptr;
}

// The rendering camera when it shows a rig.
engine::CameraBrain* RenderingBrain() { return engine::CameraBrain::Main(); }

}  // namespace

float HeadingOf(const glm::quat& rotation) {
  glm::vec3 f = rotation * glm::vec3(0, 0, 1);
  // A view straight up or down has no direction on the ground, so it counts as heading 0.
  // Otherwise +z is 0 degrees and +x is 90.
  if (f.x * f.x + f.z * f.z < 1e-8f) return 0.0f;
  return glm::degrees(std::atan2(f.x, f.z));
}

// ---- orbit camera ----

void VirtualOrbitCamera::Awake() {
  _currentZoom = _minZoom;
  if (!_virtualCamera) _virtualCamera = engine::Ref<engine::VirtualCamera>(GetComponentInChildren<engine::VirtualCamera>(true));
  if (auto* v = _virtualCamera.Get()) {
    _follow = engine::Ref<engine::ThirdPersonFollow>(v->GetRigComponent<engine::ThirdPersonFollow>());
    _composer = engine::Ref<engine::Composer>(v->GetRigComponent<engine::Composer>());
    v->priority = _basePriority;
  }
  _lastFocusPosition = _focusObject ? _focusObject->position() : glm::vec3(0.0f);
  _storedZoomBeforeFocus = _currentZoom;
  _defaultDeadZoneWidth = _deadZoneChangeMin;
  if (auto* c = _composer.Get()) c->deadZoneWidth = _deadZoneChangeMin;
}

void VirtualOrbitCamera::OnEnable() {
  FocusEvents::OnFocusElement() += {this, &VirtualOrbitCamera::OnFocusElement};
  FocusEvents::OnFocusClear() += {this, &VirtualOrbitCamera::OnFocusClear};
  FocusEvents::OnCameraYRotationChanged() += {this, &VirtualOrbitCamera::OnYRotationChanged};
}

void VirtualOrbitCamera::OnDisable() {
  FocusEvents::OnFocusElement() -= {this, &VirtualOrbitCamera::OnFocusElement};
  FocusEvents::OnFocusClear() -= {this, &VirtualOrbitCamera::OnFocusClear};
  FocusEvents::OnCameraYRotationChanged() -= {this, &VirtualOrbitCamera::OnYRotationChanged};
  if (auto* p = _player.Get()) p->OnSpeedProgressChanged -= {this, &VirtualOrbitCamera::OnSpeedProgressChanged};
  _player = nullptr;
}

void VirtualOrbitCamera::Start() {
  _lastKnownYRotation = GetCurrentYRotation();
  if (auto* p = MapPlayerMovement::Instance()) {
    _player = engine::Ref<MapPlayerMovement>(p);
    p->OnSpeedProgressChanged += {this, &VirtualOrbitCamera::OnSpeedProgressChanged};
  }
}

float VirtualOrbitCamera::GetCurrentYRotation() const {
  return _cameraPivot ? HeadingOf(_cameraPivot->rotation()) : 0.0f;
}

float VirtualOrbitCamera::VerticalArmFor(float zoom) const {
  float span = _maxZoom - _minZoom;
  // Equal limits leave no range to move through: the arm stays at its lower end.
  float t = span > 0.0f ? Clamp01((zoom - _minZoom) / span) : 0.0f;
  // With the default limits a zoom of 52 is halfway, (52 - 4) / 96 = 0.5, so the arm is -0.5 +
  // 80.5 * 0.5 = 39.75.
  return _minVerticalArm + (_maxVerticalArm - _minVerticalArm) * t;
}

float VirtualOrbitCamera::TargetDeadZoneWidth() const {
  // A swing overrides the zoom rule: the aim gets no slack while a finger turns the view.
  if (_isRotating) return 0.0f;
  if (_currentZoom < _deadZoneZoomThreshold) return _defaultDeadZoneWidth;
  // Without a transition range the dead zone closes as soon as the zoom passes the threshold.
  float t = _deadZoneTransitionRange > 0.0f ? Clamp01((_currentZoom - _deadZoneZoomThreshold) / _deadZoneTransitionRange)
                                            : (_currentZoom > _deadZoneZoomThreshold ? 1.0f : 0.0f);
  // With threshold 2 and range 10, a zoom of 7 gives t = 0.5 and half the width; from 12 up the
  // dead zone is closed.
  return _defaultDeadZoneWidth * (1.0f - t);
}

void VirtualOrbitCamera::Update() {
  auto* brain = RenderingBrain();
  // LateUpdate and the event handlers rely on this flag, which is only as fresh as the last
  // Update.
  _isActive = brain && _virtualCamera && brain->ActiveVirtualCamera() == _virtualCamera.Get();
  if (!_isActive) return;
  auto* pivot = _cameraPivot.Get();
  auto* followed = _focusObject.Get();
  if (!pivot) return;
  float dt = engine::Time::deltaTime();
  glm::vec3 focusPosition = followed ? followed->position() : glm::vec3(0.0f);
  pivot->SetPosition(focusPosition);
  // The threshold is a distance per frame, not a speed: at 60 frames a second, 0.01 is about 0.6
  // units a second. Movement is tested first, so a walking avatar overrides a finger swing.
  if (glm::distance(focusPosition, _lastFocusPosition) > _movementThreshold) {
    float heading = followed ? HeadingOf(followed->rotation()) : 0.0f;
    // Each frame turns a share of the angle that is left: a 0.02 s frame at speed 5 covers a tenth
    // of it. The clamp keeps a long frame from turning past the heading.
    pivot->SetRotation(glm::slerp(pivot->rotation(), Yaw(heading), Clamp01(dt * _resetRotationSpeed)));
    _isRotating = false;
  } else if (const auto* touch = SingleMovingTouch(); touch && !engine::Input::IsPointerOverUI(touch->position)) {
    // A finger on a screen element (the stick) is not a swing; it does not stop the follow.
    pivot->SetRotation(Yaw(touch->deltaPosition.x * _rotationSensitivity * dt) * pivot->rotation());
    // Sent after the pivot has turned, so listeners get the new heading.
    FocusEvents::NotifyYRotationChanged(GetCurrentYRotation());
    _isRotating = true;
  } else {
    _isRotating = false;
  }
  // Comes after the branches above because the target width depends on _isRotating, which they
  // set.
  if (auto* c = _composer.Get())
    c->deadZoneWidth += (TargetDeadZoneWidth() - c->deadZoneWidth) * Clamp01(dt * _deadZoneSmoothingSpeed);
  _lastFocusPosition = focusPosition;
  _lastKnownYRotation = GetCurrentYRotation();
}

void VirtualOrbitCamera::LateUpdate() {
  if (!_isActive) return;
  if (auto* f = _follow.Get()) {
    f->cameraSide = 0.5f;
    f->cameraDistance = _currentZoom;
    f->verticalArmLength = VerticalArmFor(_currentZoom);
  }
}

void VirtualOrbitCamera::OnSpeedProgressChanged(float p) {
  auto* c = _composer.Get();
  if (!c) return;
  // Above the threshold the width is set once; the flag keeps later calls from overwriting what
  // Update has eased it to since. Falling back to the threshold or below arms it again.
  if (p > SPEED_THRESHOLD) {
    if (!_holdAboveThreshold) {
      _defaultDeadZoneWidth = c->deadZoneWidth = _deadZoneChangeMax;
      _holdAboveThreshold = true;
    }
  } else {
    // With the default widths, progress 0.05 is half the threshold and gives 0.1 + 0.5 * 0.3 =
    // 0.25. At 0.1 it reaches the maximum, so the two branches meet without a jump. Both the
    // composer's width and the resting width are written, otherwise Update would ease the composer
    // back to the old one.
    float w = _deadZoneChangeMin + Clamp01(p / SPEED_THRESHOLD) * (_deadZoneChangeMax - _deadZoneChangeMin);
    _defaultDeadZoneWidth = c->deadZoneWidth = w;
    _holdAboveThreshold = false;
  }
}

void VirtualOrbitCamera::OnFocusElement(const FocusSettings&) {
  // Remembered now, because _isActive goes false once the brain shows the focus camera.
  _wasActiveBeforeFocus = _isActive;
  if (_isActive) {
    _storedZoomBeforeFocus = _currentZoom;
    _lastKnownYRotation = GetCurrentYRotation();
  }
  if (auto* v = _virtualCamera.Get()) v->priority = _basePriority;
}

void VirtualOrbitCamera::OnFocusClear() {
  // By default this gives 20 against the 5 the focus camera drops to, so the brain returns to the
  // orbit. The next focus takes the boost away again, or the focus camera's 20 would only tie with
  // it.
  if (auto* v = _virtualCamera.Get()) v->priority = _basePriority + 10;
  if (_wasActiveBeforeFocus) {
    _currentZoom = _storedZoomBeforeFocus;
    if (auto* pivot = _cameraPivot.Get()) pivot->SetRotation(Yaw(_lastKnownYRotation));
  }
}

void VirtualOrbitCamera::OnYRotationChanged(float heading) {
  // Swings made during a focus arrive here, and OnFocusClear turns the pivot to the last of them,
  // so the orbit resumes facing the way the player left the view.
  if (!_isActive) _lastKnownYRotation = heading;
}

// ---- focus camera ----

void VirtualFocusCamera::Awake() {
  if (!_virtualCamera) _virtualCamera = engine::Ref<engine::VirtualCamera>(GetComponent<engine::VirtualCamera>());
  if (auto* v = _virtualCamera.Get()) {
    _transposer = engine::Ref<engine::Transposer>(v->GetRigComponent<engine::Transposer>());
    _collider = engine::Ref<engine::CameraCollider>(v->GetRigComponent<engine::CameraCollider>());
    // Kept because a focus replaces both targets; CompleteTargetChange puts them back.
    _defaultFollow = engine::Ref<engine::Transform>(v->Follow());
    _defaultLookAt = engine::Ref<engine::Transform>(v->LookAt());
    v->priority = _normalPriority;
  } else {
    engine::Debug::LogError("VirtualFocusCamera - " + gameObject()->name() + " has no virtual camera");
  }
  _currentFocusDistance = _targetFocusDistance = _baseFocusDistance;
  SetCameraShown(false);
}

// A camera on this very object is switched by its component: deactivating the object
// would also switch off this component and its focus subscriptions.
void VirtualFocusCamera::SetCameraShown(bool shown) {
  auto* v = _virtualCamera.Get();
  if (!v) return;
  if (v->gameObject() == gameObject())
    v->SetEnabled(shown);
  else
    v->gameObject()->SetActive(shown);
}

void VirtualFocusCamera::OnEnable() {
  FocusEvents::OnFocusElement() += {this, &VirtualFocusCamera::OnFocusElement};
  FocusEvents::OnFocusClear() += {this, &VirtualFocusCamera::OnFocusClear};
  FocusEvents::OnCameraYRotationChanged() += {this, &VirtualFocusCamera::OnYRotationChanged};
}

void VirtualFocusCamera::OnDisable() {
  FocusEvents::OnFocusElement() -= {this, &VirtualFocusCamera::OnFocusElement};
  FocusEvents::OnFocusClear() -= {this, &VirtualFocusCamera::OnFocusClear};
  FocusEvents::OnCameraYRotationChanged() -= {this, &VirtualFocusCamera::OnYRotationChanged};
}

engine::Bounds VirtualFocusCamera::TargetBounds(const engine::GameObject& target) {
  engine::Bounds b;
  return engine::RendererBoundsInChildren(target, b) ? b : engine::Bounds(target.transform()->position(), glm::vec3(1.0f));
}

void VirtualFocusCamera::OnFocusElement(const FocusSettings& s) {
  auto* target = s.Target();
  if (!target) return;
  _focusTarget = engine::Ref<engine::GameObject>(target);
  _allowOrbit = s.AllowOrbitCamera();
  if (auto p = s.EffectivePitchAngle()) _pitchAngle = *p;
  if (auto d = s.EffectiveFocusDistance()) _baseFocusDistance = *d;
  if (auto* c = _collider.Get()) c->SetEnabled(s.AllowCameraCollision());
  // A new focus also drops a release still pending, so that release cannot end this focus.
  _isTransitioningOut = false;
  _targetChangePending = false;
  ++_releaseGeneration;
  auto* cam = engine::Camera::main();
  if (!cam) return;
  _isActive = true;
  SetCameraShown(true);
  // Starting from the rendering camera's heading lets the focus approach from the side the player
  // already looks from.
  _orbitAngle = HeadingOf(cam->transform()->rotation());
  // Begins at the real distance but never nearer than the base: from 40 units away with a base of
  // 10 it starts at 40, and Update eases it toward the target distance.
  _currentFocusDistance = std::max(_baseFocusDistance, glm::distance(target->transform()->position(), cam->transform()->position()));
  _isTransitioning = true;
  _transitionProgress = 0.0f;
  // Update blends from this offset to the computed one, so the rig does not snap when the focus
  // begins.
  _startOffset = _transposer ? _transposer->followOffset : glm::vec3(0.0f);
  if (auto* v = _virtualCamera.Get()) {
    v->SetFollow(target->transform());
    v->SetLookAt(target->transform());
    v->priority = _focusPriority;
  }
  FocusEvents::NotifyYRotationChanged(_orbitAngle);
}

void VirtualFocusCamera::OnFocusClear() {
  auto* cam = engine::Camera::main();
  if (!cam) return;
  // _isActive stays true during the release, so Update goes on framing the target while the view
  // moves away; only CompleteTargetChange ends the focus.
  _isTransitioningOut = true;
  _targetChangePending = true;
  _isTransitioning = true;
  _transitionProgress = 0.0f;
  _startOffset = _transposer ? _transposer->followOffset : glm::vec3(0.0f);
  if (auto* v = _virtualCamera.Get()) v->priority = _normalPriority - 5;
  FocusEvents::NotifyCameraTransitionStart(cam->transform()->position(), cam->transform()->rotation(), cam->fieldOfView);
  // The timer carries the number it was started with, and a later focus or clear raises the
  // counter. If a clear starts a timer with 1 and a new focus makes the counter 2, that timer
  // wakes, finds no match and does nothing.
  if (isActiveAndEnabled()) StartCoroutine(CompleteLater(++_releaseGeneration));
}

engine::Task<void> VirtualFocusCamera::CompleteLater(unsigned generation) {
  // A second way to end the release. At the default speed of 10 the blend in Update finishes
  // first, in about 0.1 s, and clears the pending flag; the timer acts when the blend needs longer
  // than 1.5 s, that is at speeds below about 0.67.
  co_await engine::WaitSeconds(1.5);
  if (generation == _releaseGeneration && _targetChangePending) CompleteTargetChange();
}

// Ends a focus for the timer, for the finished blend and for a target that went away. Clearing the
// pending flag here keeps a timer still waiting from ending it a second time.
void VirtualFocusCamera::CompleteTargetChange() {
  _focusTarget = nullptr;
  if (auto* v = _virtualCamera.Get()) {
    v->SetFollow(_defaultFollow.Get());
    v->SetLookAt(_defaultLookAt.Get());
  }
  _isActive = false;
  _isTransitioning = false;
  _isTransitioningOut = false;
  _targetChangePending = false;
  SetCameraShown(false);
}

void VirtualFocusCamera::OnYRotationChanged(float heading) {
  if (!_isActive) _orbitAngle = heading;
}

void VirtualFocusCamera::Update() {
  if (!_isActive) return;
  auto* target = _focusTarget.Get();
  if (!target) {
    // The target went away mid-focus: hand back to the orbit camera and end at once.
    FocusEvents::ClearFocus();
    CompleteTargetChange();
    // Outdates any release timer the clear may have started, since the focus is already over.
    ++_releaseGeneration;
    return;
  }
  float dt = engine::Time::deltaTime();
  engine::Bounds bounds = TargetBounds(*target);
  // The size added is the diagonal of the bounds: a 3 x 4 x 12 target has a diagonal of 13, so a
  // base of 10 gives 23. Measured every frame, it follows a target that grows or shrinks.
  _targetFocusDistance = _baseFocusDistance + glm::length(bounds.size()) * _sizeDistanceMultiplier;
  _currentFocusDistance += (_targetFocusDistance - _currentFocusDistance) * Clamp01(dt * _focusTransitionSpeed);
  float pitch = glm::radians(_pitchAngle);
  // The camera sits behind the heading and above the target: at pitch 30 and distance 20 it is 10
  // up and about 17.3 back, before the yaw turns it.
  glm::vec3 offset = Yaw(_orbitAngle) * glm::vec3(0.0f, std::sin(pitch) * _currentFocusDistance, -std::cos(pitch) * _currentFocusDistance);
  if (_isTransitioning) {
    _transitionProgress += dt * _focusTransitionSpeed;
    // The far end of the blend is recomputed each frame, so at progress 1 the offset equals the
    // live one and following continues without a step.
    offset = glm::mix(_startOffset, offset, Clamp01(_transitionProgress));
    if (_transitionProgress >= 1.0f) {
      _isTransitioning = false;
      if (_isTransitioningOut && _targetChangePending) {
        if (auto* t = _transposer.Get()) t->followOffset = offset;
        CompleteTargetChange();
        return;
      }
    }
  }
  if (auto* t = _transposer.Get()) t->followOffset = offset;
  // A release ignores the finger, so the heading handed to the orbit camera stays put while the
  // view goes back.
  if (_allowOrbit && _enableOrbitRotation && !_isTransitioningOut) {
    if (const auto* touch = SingleMovingTouch(); touch && !engine::Input::IsPointerOverUI(touch->position)) {
      // The offset for this frame is already set, so the new angle shows from the next Update on.
      _orbitAngle += touch->deltaPosition.x * _orbitRotationSensitivity * dt;
      FocusEvents::NotifyYRotationChanged(_orbitAngle);
    }
  }
}

// ---- simple orbit camera ----

void SimpleOrbitCamera::Start() {
  auto* followed = _focusObject.Get();
  // Update writes the pivot's rotation, so a pivot that is the followed object itself would turn
  // that object with the view. A separate one is made in that case, as when none is set.
  if (followed && (!_cameraPivot || _cameraPivot.Get() == followed)) {
    auto* go = engine::GameObject::Create("CameraPivot");
    go->transform()->SetPosition(followed->position());
    go->transform()->SetRotation(followed->rotation());
    _cameraPivot = engine::Ref<engine::Transform>(go->transform());
    engine::Debug::LogWarning("SimpleOrbitCamera - created a CameraPivot; assign it as the virtual camera's follow target");
  }
  _lastFocusPosition = followed ? followed->position() : glm::vec3(0.0f);
  _cameraYRotation = _cameraPivot ? HeadingOf(_cameraPivot->rotation()) : 0.0f;
}

void SimpleOrbitCamera::Update() {
  auto* followed = _focusObject.Get();
  auto* pivot = _cameraPivot.Get();
  if (!followed || !pivot) return;
  float dt = engine::Time::deltaTime();
  glm::vec3 p = followed->position();
  pivot->SetPosition(p);
  _isRotatingManually = false;
  if (const auto* touch = SingleMovingTouch(); touch && !engine::Input::IsPointerOverUI(touch->position)) {
    _cameraYRotation += touch->deltaPosition.x * _rotationSensitivity * dt;
    _isRotatingManually = true;
  }
  // Only a swing while the object stands still holds the heading; when it moves, or no finger is
  // swinging, the view drifts back behind it. Moving during a swing applies both turns.
  if (glm::distance(p, _lastFocusPosition) > _movementThreshold || !_isRotatingManually) {
    // The remainder brings the difference into -180 to 180, so the turn takes the short way: from
    // 350 to 10 the raw -340 becomes 20. It also copes with a heading that swings have carried
    // past 360.
    float diff = std::remainder(HeadingOf(followed->rotation()) - _cameraYRotation, 360.0f);
    _cameraYRotation += diff * Clamp01(dt * _resetRotationSpeed);
  }
  pivot->SetRotation(Yaw(_cameraYRotation));
  _lastFocusPosition = p;
}

}  // namespace OmbrelMap

#pragma once
// The world-map cameras. VirtualOrbitCamera follows the avatar from behind through a pivot,
// swings with one finger while the avatar stands and turns back behind it when it walks,
// and widens or narrows its aim's dead zone with the avatar's speed boost.
// VirtualFocusCamera frames a map entity at a distance that grows with its size when an
// entity asks for it, and hands back when the focus is cleared. SimpleOrbitCamera drives a
// pivot without a virtual camera of its own. They keep their headings in step through
// FocusEvents.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/camera/CameraRig.h"
#include "platform/render/Bounds.h"
#include "worldmap/FocusEvents.h"

namespace OmbrelMap {

class MapPlayerMovement;

// The heading of a rotation: its forward vector on the ground, atan2(x, z) in degrees.
float HeadingOf(const glm::quat& rotation);

class VirtualOrbitCamera : public engine::MonoBehaviour {
 public:
  static constexpr float SPEED_THRESHOLD = 0.1f;

  float _minZoom = 4.0f;
  float _maxZoom = 100.0f;
  float _zoomSpeed = 10.0f;
  float _rotationSensitivity = 5.0f;
  float _resetRotationSpeed = 5.0f;
  float _minVerticalArm = -0.5f;
  float _maxVerticalArm = 80.0f;
  float _defaultDeadZoneWidth = 0.4f;
  float _deadZoneSmoothingSpeed = 10.0f;
  float _deadZoneZoomThreshold = 2.0f;
  float _deadZoneTransitionRange = 10.0f;
  float _movementThreshold = 0.01f;
  engine::Ref<engine::Transform> _focusObject;
  engine::Ref<engine::Transform> _cameraPivot;
  // The orbit's virtual camera; the one on this object or below it when unset.
  engine::Ref<engine::VirtualCamera> _virtualCamera;
  int _basePriority = 10;
  float _deadZoneChangeMax = 0.4f;
  float _deadZoneChangeMin = 0.1f;

  float GetCurrentYRotation() const;
  float CurrentZoom() const { return _currentZoom; }
  bool IsActive() const { return _isActive; }
  bool IsRotating() const { return _isRotating; }
  float DefaultDeadZoneWidth() const { return _defaultDeadZoneWidth; }
  // The vertical arm for a zoom, guarded where the two zoom limits meet.
  float VerticalArmFor(float zoom) const;
  // The dead zone the composer moves toward.
  float TargetDeadZoneWidth() const;

  void OnSpeedProgressChanged(float progress);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void OnFocusElement(const FocusSettings& settings);
  void OnFocusClear();
  void OnYRotationChanged(float heading);

  engine::Ref<engine::ThirdPersonFollow> _follow;
  engine::Ref<engine::Composer> _composer;
  engine::Ref<MapPlayerMovement> _player;
  float _currentZoom = 0.0f;
  bool _isActive = true;
  bool _isRotating = false;
  glm::vec3 _lastFocusPosition{0.0f};
  float _lastKnownYRotation = 0.0f;
  float _storedZoomBeforeFocus = 0.0f;
  bool _wasActiveBeforeFocus = true;
  bool _holdAboveThreshold = false;
};

class VirtualFocusCamera : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> _focusTarget;
  float _baseFocusDistance = 10.0f;
  float _sizeDistanceMultiplier = 1.0f;
  float _pitchAngle = 30.0f;
  float _focusTransitionSpeed = 10.0f;
  bool _enableOrbitRotation = true;
  float _orbitRotationSensitivity = 5.0f;
  // The focus virtual camera; the one on this object when unset.
  engine::Ref<engine::VirtualCamera> _virtualCamera;
  int _normalPriority = 10;
  int _focusPriority = 20;

  bool IsActive() const { return _isActive; }
  bool IsTransitioning() const { return _isTransitioning; }
  bool IsTransitioningOut() const { return _isTransitioningOut; }
  float CurrentFocusDistance() const { return _currentFocusDistance; }
  float TargetFocusDistance() const { return _targetFocusDistance; }
  float OrbitAngle() const { return _orbitAngle; }
  float PitchAngle() const { return _pitchAngle; }
  engine::GameObject* FocusTarget() const { return _focusTarget.Get(); }

  // The union of the bounds of every renderer under the object; a 1 m cube at its position
  // when it has none.
  static engine::Bounds TargetBounds(const engine::GameObject& target);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnFocusElement(const FocusSettings& settings);
  void OnFocusClear();
  void OnYRotationChanged(float heading);
  void CompleteTargetChange();
  void SetCameraShown(bool shown);
  engine::Task<void> CompleteLater(unsigned generation);

  engine::Ref<engine::Transposer> _transposer;
  engine::Ref<engine::CameraCollider> _collider;
  engine::Ref<engine::Transform> _defaultFollow, _defaultLookAt;
  float _currentFocusDistance = 10.0f;
  float _targetFocusDistance = 10.0f;
  float _orbitAngle = 0.0f;
  bool _allowOrbit = false;
  bool _isTransitioning = false;
  float _transitionProgress = 0.0f;
  glm::vec3 _startOffset{0.0f};
  bool _isActive = false;
  bool _isTransitioningOut = false;
  bool _targetChangePending = false;
  unsigned _releaseGeneration = 0;
};

class SimpleOrbitCamera : public engine::MonoBehaviour {
 public:
  float _rotationSensitivity = 5.0f;
  float _resetRotationSpeed = 5.0f;
  float _movementThreshold = 0.01f;
  engine::Ref<engine::Transform> _focusObject;
  engine::Ref<engine::Transform> _cameraPivot;

  float CameraYRotation() const { return _cameraYRotation; }
  bool IsRotatingManually() const { return _isRotatingManually; }

 protected:
  void Start() override;
  void Update() override;

 private:
  glm::vec3 _lastFocusPosition{0.0f};
  float _cameraYRotation = 0.0f;
  bool _isRotatingManually = false;
};

}  // namespace OmbrelMap

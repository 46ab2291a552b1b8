#pragma once
// What a camera needs to frame a map entity, and the static hub through which entities ask
// the world-map cameras to frame them or to let go, and the cameras keep their headings in
// step.

#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace OmbrelMap {

class FocusSettings {
 public:
  engine::GameObject* Target() const { return _target.Get(); }
  void SetTarget(engine::GameObject* target) { _target = engine::Ref<engine::GameObject>(target); }
  bool AllowOrbitCamera() const { return _allowOrbitCamera; }
  void SetAllowOrbitCamera(bool v) { _allowOrbitCamera = v; }
  bool UseCustomPitchAngle() const { return _useCustomPitchAngle; }
  void SetUseCustomPitchAngle(bool v) { _useCustomPitchAngle = v; }
  float PitchAngle() const { return _pitchAngle; }
  void SetPitchAngle(float v) { _pitchAngle = v; }
  bool UseCustomFocusDistance() const { return _useCustomFocusDistance; }
  void SetUseCustomFocusDistance(bool v) { _useCustomFocusDistance = v; }
  float BaseFocusDistance() const { return _baseFocusDistance; }
  void SetBaseFocusDistance(float v) { _baseFocusDistance = v; }
  bool AllowCameraCollision() const { return _allowCameraCollision; }
  void SetAllowCameraCollision(bool v) { _allowCameraCollision = v; }

  std::optional<float> EffectivePitchAngle() const {
    return _useCustomPitchAngle ? std::optional<float>(_pitchAngle) : std::nullopt;
  }
  std::optional<float> EffectiveFocusDistance() const {
    return _useCustomFocusDistance ? std::optional<float>(_baseFocusDistance) : std::nullopt;
  }

 private:
  engine::Ref<engine::GameObject> _target;
  bool _allowOrbitCamera = false;
  bool _useCustomPitchAngle = false;
  float _pitchAngle = 30.0f;
  bool _useCustomFocusDistance = false;
  float _baseFocusDistance = 10.0f;
  bool _allowCameraCollision = true;
};

using FocusElementHandler = engine::Event<const FocusSettings&>;
using FocusClearHandler = engine::Event<>;
using CameraYRotationChangedHandler = engine::Event<float>;
using CameraTransitionStartHandler = engine::Event<glm::vec3, glm::quat, float>;

class FocusEvents {
 public:
  static FocusElementHandler& OnFocusElement();
  static FocusClearHandler& OnFocusClear();
  static CameraYRotationChangedHandler& OnCameraYRotationChanged();
  static CameraTransitionStartHandler& OnCameraTransitionStart();

  // Each does nothing while its event has no subscriber.
  static void SetFocus(const FocusSettings& settings);
  static void ClearFocus();
  static void NotifyYRotationChanged(float heading);
  static void NotifyCameraTransitionStart(glm::vec3 position, glm::quat rotation, float fieldOfView);

  // Drops every subscriber (a new run).
  static void ResetForNewRun();
};

}  // namespace OmbrelMap

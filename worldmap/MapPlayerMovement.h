#pragma once
// The avatar controller of the world map. The on-screen stick's "Move" value becomes a
// camera-relative direction; the ground ahead is probed so that the avatar keeps to walkable
// ground and never climbs more than a step; it is kept on the ground; speed-boost pickups
// raise a combo that time lets decay; pickups and obstacles on fixed layers start a hit-stop,
// jumps along spline paths, bounces and analytics events.
//
// One per run: the instance is kept across scene loads. A later scene that brings its own
// avatar replaces the kept one (whose object is destroyed), so that the new scene's cameras,
// stick and radar all point at a live avatar; a kept avatar whose camera, stick or input died
// with their scene takes up the current scene's ones. Instance() never creates an avatar.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/physics/CharacterController.h"
#include "worldmap/FreezeTime.h"

namespace engine {
class Camera;
class PlayerInput;
class SplineAnimate;
class SplineContainer;
namespace UIElements {
class VisualElement;
}
}  // namespace engine

namespace OmbrelMap {

class MapPlayer;

enum class EControlType { GPS = 0, JOYSTICK = 1 };

// Physics layers with a fixed meaning on the world map.
inline constexpr int kPlayerLayer = 9;
inline constexpr int kSpeedBoostLayer = 20;
inline constexpr int kJumpPadLayer = 22;
inline constexpr int kBarrierLayer = 23;
inline constexpr int kPawLayer = 28;

class MapPlayerMovement : public engine::MonoBehaviour, public engine::PhysicsMessages {
 public:
  // Tuning, set in the scene.
  EControlType _controlType = EControlType::JOYSTICK;
  float _movementSpeed = 10.0f;
  float _rotationSpeed = 20.0f;
  float _avatarRotationSpeed = 20.0f;
  float _lateralDampeningThreshold = 0.85f;
  float _minSpeedLateralMultiplier = 1.0f;
  float _maxSpeedLateralMultiplier = 0.3f;
  engine::AnimationCurve _lateralDampeningCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  engine::AnimationCurve _thresholdTransitionCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  bool _debugInputDampening = false;
  FreezeTime _freezeTimeSystem;
  engine::AnimationCurve accelerationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::AnimationCurve decelerationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::AnimationCurve breakCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  float accelerationDuration = 0.5f;
  float sustainDuration = 1.0f;
  float decelerationDuration = 0.5f;
  float minRunSpeed = 1.0f;
  float maxRunSpeed = 2.0f;
  int speedBoostMaxCombo = 5;
  float maxBreakDuration = 0.5f;
  float setTriggerThreshold = 1.0f;
  int _walkableLayer = 1;
  int _nonWalkableLayer = 1;
  float _groundCheckDistance = 10.0f;
  float _maxStepHeight = 1.0f;
  float _raycastOffset = 0.5f;
  engine::Ref<engine::Transform> _visualTransform;
  float _heightAdjustSpeed = 5.0f;
  float _movementPredictionDistance = 1.0f;
  int _predictionRaycastCount = 3;
  bool _enableGroundAdherence = true;
  float _groundAdherenceSpeed = 10.0f;
  float _groundOffset = 0.1f;
  int _jumpStartDelay = 150;
  float _triggerLandBeforeEnd = 1.0f;
  float _bounceDelay = 0.5f;
  float _bounceTime = 0.2f;
  float _minBounceDistance = 4.0f;
  float _maxBounceDistance = 8.0f;
  engine::Ref<engine::BoxCollider> _sensor;
  glm::vec3 _minColliderSize{1, 2, 1};
  glm::vec3 _maxColliderSize{2, 2, 3};

  // Scene references (looked up when unset).
  engine::Ref<engine::PlayerInput> _playerInput;
  std::weak_ptr<engine::UIElements::VisualElement> _joystick;
  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::CharacterController> _characterController;

  // Events.
  engine::Event<> OnLootCollected;
  engine::Event<int> OnPawCollected;
  engine::Event<> OnBounceBack;
  engine::Event<float> OnSpeedMultiplierChanged;
  engine::Event<float> OnSpeedProgressChanged;
  engine::Event<int> OnSpeedBoostComboChanged;
  engine::Event<int> OnBlockComboChanged;
  engine::Event<> StartJump;
  engine::Event<> OnLand;
  engine::Event<> BarrierBreak;

  // Class-wide: each analytics event handed to the analytics client (type, fields), for
  // whoever watches the run.
  static engine::Event<std::string, std::vector<std::pair<std::string, std::string>>>& AnalyticsLogged();

  // The avatar of the run, or nullptr when there is none; never creates one.
  static MapPlayerMovement* Instance();

  void TeleportPlayer(glm::vec3 position, glm::quat rotation);
  void SetCanMove(bool canMove) { _canMove = canMove; }
  bool CanMove() const { return _canMove; }
  void SetControlType(EControlType type);
  EControlType GetControlType() const { return _controlType; }
  void SetMapPlayer(MapPlayer* player);
  MapPlayer* GetMapPlayer() const;
  void ShowPlayer();
  void HidePlayer();
  void AddSpeedBoost();
  void UpdateBlockCombo(int count);

  float SpeedProgress() const;
  float ComboProgress() const;
  int CurrentCombo() const { return _currentCombo; }
  int MaxCombo() const { return speedBoostMaxCombo; }
  float CurrentSpeedMultiplier() const { return _currentSpeedMultiplier; }
  bool IsGrounded() const { return _isGrounded; }
  bool IsBouncing() const { return _isBouncing; }
  float CurrentGroundHeight() const { return _currentGroundHeight; }
  glm::vec3 LastValidGroundPosition() const { return _lastValidGroundPosition; }
  // The stick value after the lateral damping.
  glm::vec2 DampInput(glm::vec2 input) const;
  // The ground test of a move direction.
  bool GroundAhead(glm::vec3 direction);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  glm::vec2 ReadMove();
  void AcquireSceneReferences();
  glm::vec3 CameraRelative(glm::vec2 input);
  void MovementStep(float dt, float freeze);
  void AdvanceSpeedBoost(float dt);
  void GroundHeight();
  void GroundStep(float dt);
  void MoveAlong(glm::vec3 direction, float speed, float dt);
  void TurnAvatar(glm::vec3 direction, float dt);
  void UpdateSensor(float progress);
  void StartJumpAlong(engine::SplineContainer* path);
  engine::Task<void> JumpRoutine(engine::Ref<engine::SplineContainer> path);
  engine::Task<void> BounceRoutine(glm::vec3 normal);
  engine::Task<void> ClearPathLater();
  void OnPathUpdated(glm::vec3 position, glm::quat rotation);
  void OnPathCompleted();
  void LogAnalytics(const std::string& type, const std::string& positionField, glm::vec3 position, bool withCombo);

  bool _canMove = true;
  int _currentCombo = 0;
  int _blockCombo = 0;
  float _currentSpeedMultiplier = 1.0f;
  float _targetSpeedMultiplier = 1.0f;
  float _speedTimeLeft = 0.0f;
  float _accelerationTimer = 0.0f;
  float _decelerationTimer = 0.0f;
  glm::vec2 _lastMovementInput{0.0f};
  float _brakingSpeed = 0.0f;
  float _currentBreakTimer = 0.0f;
  float _distanceAmount = 0.0f;
  float _visualSpeedProgress = 0.0f;
  bool triggerStopAnim = false;
  float _currentGroundHeight = 0.0f;
  float _targetVisualHeight = 0.0f;
  bool _isGrounded = false;
  glm::vec3 _lastValidGroundPosition{0.0f};
  glm::vec3 _lastSplinePosition{0.0f};
  bool isFalling = false;
  bool isLanding = false;
  bool _isBouncing = false;
  bool _sensorSizing = false;
  bool _hasMapPlayer = false;
  glm::vec3 _controlStartPosition{0.0f};
  int _nextStickSearch = 0;
  engine::Ref<MapPlayer> _mapPlayer;
  engine::Ref<engine::SplineAnimate> _splineAnimate;

  inline static engine::Ref<MapPlayerMovement> _instance;
};

}  // namespace OmbrelMap

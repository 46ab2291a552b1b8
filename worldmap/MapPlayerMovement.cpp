/*
 * Drives the avatar over the map: Update advances the freeze timer, reads the stick, moves the
 * character controller and then settles the height on the ground. Contacts feed back into this by
 * layer: they raise the speed combo, start a jump along a spline or start a bounce. Jump and
 * bounce clear _canMove, which suspends the movement and ground steps until they set it again. The
 * speed multiplier is shared state: it scales the motion, and its progress goes out through events
 * that also size the sensor. Event handlers may destroy the avatar, so code that goes on after
 * raising one tests a self reference first.
 */
#include "worldmap/MapPlayerMovement.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "framework/analytics/Analytics.h"
#include "framework/ui/UIElementsUtilities.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/camera/Splines.h"
#include "platform/input/PlayerInput.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIDocument.h"
#include "worldmap/LootFeedback.h"
#include "worldmap/MapPlayer.h"
#include "worldmap/MapMath.h"

namespace OmbrelMap {

using engine::Debug;

namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// n / d, or 0 when d is 0 (a ratio of an empty range).
float Ratio(float n, float d) { return d != 0.0f ? n / d : 0.0f; }

// Needs a direction that is neither zero nor vertical, as normalize and the up vector would fail
// on those. Callers flatten the direction and test its length first.
glm::quat LookRotation(glm::vec3 d) { return glm::quatLookAtLH(glm::normalize(d), glm::vec3(0, 1, 0)); }

// Unit direction on the ground plane, or exactly zero when nothing horizontal is left;
// CameraRelative compares against that zero.
glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.0f;
  float len = glm::length(v);
  return len > 1e-6f ? v / len : glm::vec3(0.0f);
}

engine::OnScreenStick* FindStick() {
  auto sticks = engine::UIElements::UIRuntime::MainPanel().visualTree().Query<engine::OnScreenStick>();
  return sticks.empty() ? nullptr : sticks.front();
}

}  // namespace

MapPlayerMovement* MapPlayerMovement::Instance() {
  if (MapPlayerMovement* p = _instance.Get()) return p;
  // Reached while no reference is held, for instance before Awake has run; a hit is kept for later
  // calls.
  if (auto* found = engine::Object::FindObjectOfType<MapPlayerMovement>()) {
    _instance = engine::Ref<MapPlayerMovement>(found);
    return found;
  }
  return nullptr;
}

// ---- life cycle ----

void MapPlayerMovement::Awake() {
  if (MapPlayerMovement* kept = _instance.Get(); kept && kept != this) {
    // The newer scene's avatar takes over: its scene's cameras and stick already point at it.
    Debug::Log("MapPlayerMovement - " + gameObject()->name() + " replaces the avatar kept from an earlier scene");
    engine::Object::Destroy(kept->gameObject());
  }
  _instance = engine::Ref<MapPlayerMovement>(this);
  engine::Object::DontDestroyOnLoad(gameObject());

  _splineAnimate = engine::Ref<engine::SplineAnimate>(GetComponent<engine::SplineAnimate>());
  if (!_characterController)
    _characterController = engine::Ref<engine::CharacterController>(GetComponent<engine::CharacterController>());
  OnLootCollected += engine::Event<>::ActionType(this, &MapPlayerMovement::AddSpeedBoost);
  // A visual set beforehand wins; otherwise the first child is taken as the part whose height
  // GroundStep smooths.
  if (!_visualTransform && transform()->childCount() > 0) _visualTransform = engine::Ref<engine::Transform>(transform()->GetChild(0));

  if (!_sensor) _sensor = engine::Ref<engine::BoxCollider>(GetComponent<engine::BoxCollider>());
  if (!_sensor) {
    Debug::LogWarning("No se encontró un BoxCollider en " + gameObject()->name() +
                      ": el sensor dinámico no funcionará.");
    _sensorSizing = false;
  } else {
    if (!_sensor->isTrigger()) {
      Debug::LogWarning("El BoxCollider de " + gameObject()->name() +
                        " no es trigger: se configurará como trigger automáticamente.");
      _sensor->SetIsTrigger(true);
    }
    // Starts at the small size; after that UpdateSensor sets the size from the speed progress.
    _sensor->size = _minColliderSize;
    _sensorSizing = true;
    OnSpeedProgressChanged += engine::Event<float>::ActionType(this, &MapPlayerMovement::UpdateSensor);
  }
}

void MapPlayerMovement::Start() {
  // Comes first because SetControlType shows or hides the stick that is found here.
  AcquireSceneReferences();
  SetControlType(_controlType);
  if (!_mapPlayer) {
    if (auto* model = GetComponentInChildren<MapPlayer>()) SetMapPlayer(model);
  }
  // Sets the current ground height before the first frame, since GroundAhead compares its probes
  // with it and runs ahead of that frame's GroundStep.
  GroundHeight();
}

void MapPlayerMovement::OnDestroy() {
  OnSpeedProgressChanged -= engine::Event<float>::ActionType(this, &MapPlayerMovement::UpdateSensor);
  _freezeTimeSystem.Reset();
  // An avatar that has been replaced must not wipe the reference its successor has already
  // claimed.
  if (_instance.Get() == this) _instance.Reset();
}

// Fills in whatever is missing, at the start and again on each stick read, so references lost with
// a scene are found anew. An input component on the avatar itself is preferred to one elsewhere in
// the scene.
void MapPlayerMovement::AcquireSceneReferences() {
  if (!_playerInput) {
    auto* own = GetComponent<engine::PlayerInput>();
    _playerInput = engine::Ref<engine::PlayerInput>(own ? own : engine::Object::FindObjectOfType<engine::PlayerInput>());
  }
  if (!_camera) _camera = engine::Ref<engine::Camera>(engine::Camera::main());
  auto stick = _joystick.lock();
  // A lost stick is looked for again now and then, not on every frame.
  if ((!stick || !stick->panel()) && engine::Time::frameCount() >= _nextStickSearch) {
    // After a search on frame 100 the next one is due on frame 130 at the earliest. A stick that
    // has left its panel counts as lost too.
    _nextStickSearch = engine::Time::frameCount() + 30;
    if (auto* found = FindStick()) _joystick = found->SharedFromThisOrNull();
  }
}

// ---- operations ----

void MapPlayerMovement::TeleportPlayer(glm::vec3 position, glm::quat rotation) {
  if (!Finite(position)) return;
  transform()->SetPosition(position);
  transform()->SetRotation(rotation);
  // Clears the braking state, or the coast of the earlier run would carry on at the new place.
  _brakingSpeed = 0.0f;
  _currentBreakTimer = 0.0f;
  _lastMovementInput = glm::vec2(0.0f);
}

void MapPlayerMovement::SetControlType(EControlType type) {
  _controlType = type;
  bool joystick = type == EControlType::JOYSTICK;
  if (auto stick = _joystick.lock()) UIElementsUtilities::Display(*stick, joystick);
  if (auto* cc = _characterController.Get()) cc->SetEnabled(joystick);
  _controlStartPosition = transform()->position();
}

void MapPlayerMovement::SetMapPlayer(MapPlayer* player) {
  _mapPlayer = engine::Ref<MapPlayer>(player);
  _hasMapPlayer = player != nullptr;
}

MapPlayer* MapPlayerMovement::GetMapPlayer() const { return _mapPlayer.Get(); }

void MapPlayerMovement::ShowPlayer() {
  if (_hasMapPlayer)
    if (auto* m = _mapPlayer.Get()) m->gameObject()->SetActive(true);
}

void MapPlayerMovement::HidePlayer() {
  if (_hasMapPlayer)
    if (auto* m = _mapPlayer.Get()) m->gameObject()->SetActive(false);
}

void MapPlayerMovement::AddSpeedBoost() {
  int maxCombo = std::max(speedBoostMaxCombo, 0);
  // The combo grows by one per boost, held down by both the block limit and the maximum.
  _currentCombo = std::clamp(std::min(_currentCombo + 1, _blockCombo), 0, maxCombo);
  OnSpeedBoostComboChanged.Invoke(_currentCombo);
  // AdvanceSpeedBoost accelerates only while this timer is zero, so a boost picked up during a
  // slowdown has to clear it.
  _decelerationTimer = 0.0f;
  _accelerationTimer = 0.0f;
  _speedTimeLeft = sustainDuration;
  // With run speeds 1 to 3 and a maximum combo of 4, combo 3 gives 1 + 2 * 0.75 = 2.5.
  _targetSpeedMultiplier = minRunSpeed + (maxRunSpeed - minRunSpeed) * Clamp01(Ratio(float(_currentCombo), float(maxCombo)));
}

void MapPlayerMovement::UpdateBlockCombo(int count) {
  // Takes effect at the next boost; a combo already running is not cut here.
  _blockCombo = count;
  OnBlockComboChanged.Invoke(count);
}

float MapPlayerMovement::SpeedProgress() const {
  // 0 at the minimum run speed and 1 at the maximum: with 1 to 3, a multiplier of 2 gives 0.5. Not
  // clamped, so users that need a range clamp it themselves. Equal limits give 0.
  return Ratio(_currentSpeedMultiplier - minRunSpeed, maxRunSpeed - minRunSpeed);
}

float MapPlayerMovement::ComboProgress() const { return Ratio(float(_currentCombo), float(speedBoostMaxCombo)); }

// ---- the frame ----

glm::vec2 MapPlayerMovement::ReadMove() {
  AcquireSceneReferences();
  auto* input = _playerInput.Get();
  if (!input) return glm::vec2(0.0f);
  auto* move = input->Actions().FindAction("Move");
  return move ? move->ReadValue<glm::vec2>() : glm::vec2(0.0f);
}

void MapPlayerMovement::Update() {
  // Runs on unscaled time and before the _canMove test, so a freeze also runs out during a jump or
  // bounce.
  _freezeTimeSystem.Advance(engine::Time::unscaledDeltaTime());
  if (!_canMove) return;
  float freeze = _freezeTimeSystem.FreezeMultiplier();
  float dt = engine::Time::deltaTime() * freeze;
  engine::Ref<MapPlayerMovement> self(this);
  MovementStep(dt, freeze);
  // The movement step can end with the avatar destroyed or locked, so both are tested again before
  // the ground step.
  if (!self || !_canMove) return;
  GroundStep(dt);
}

// Weakens sideways input by a multiplier that depends on speed and leaves forward input as it is.
// From the threshold on, the multiplier is blended back toward 1, so a hard push sideways still
// steers fully. Example: threshold 0.8 and input 0.9 give t = 0.5; with a curve value of 0.5 and a
// multiplier of 0.4 the result is 0.4 + 0.6 * 0.5 = 0.7, and the output 0.63.
glm::vec2 MapPlayerMovement::DampInput(glm::vec2 input) const {
  float progress = SpeedProgress();
  float w = _lateralDampeningCurve.Evaluate(progress);
  float s = _minSpeedLateralMultiplier + (_maxSpeedLateralMultiplier - _minSpeedLateralMultiplier) * Clamp01(w);
  float ax = std::fabs(input.x);
  bool above = ax >= _lateralDampeningThreshold;
  float t = 0.0f;
  if (above) {
    float span = 1.0f - _lateralDampeningThreshold;
    // A threshold of 1 leaves no span to divide by, so input that reaches it counts as fully past
    // it.
    t = span > 0.0f ? (ax - _lateralDampeningThreshold) / span : 1.0f;
    s += (1.0f - s) * Clamp01(_thresholdTransitionCurve.Evaluate(Clamp01(t)));
  }
  glm::vec2 out(input.x * s, input.y);
  if (_debugInputDampening && input.x != 0.0f) {
    std::string where = above ? fmt::format("(Sobre threshold: {:.0f}%)", Clamp01(t) * 100.0f) : "(Bajo threshold)";
    Debug::Log(fmt::format("Speed: {:.2f} | Input X: {:.2f} {} | Multiplier: {:.2f} | Output X: {:.2f}", progress,
                           input.x, where, s, out.x));
  }
  return out;
}

// Turns a stick direction into a ground direction as the camera sees it: (0, 1) leads away from
// the camera. The result has length 1 or 0, so the strength of the input has to be applied by the
// caller. Without a camera the world axes serve.
glm::vec3 MapPlayerMovement::CameraRelative(glm::vec2 u) {
  glm::vec3 forward(0, 0, 1), right(1, 0, 0);
  if (auto* cam = _camera.Get()) {
    engine::Transform* t = cam->transform();
    forward = Flat(t->forward());
    if (forward == glm::vec3(0.0f)) forward = Flat(t->up());  // looking straight down
    right = Flat(t->right());
  }
  return Flat(forward * u.y + right * u.x);
}

void MapPlayerMovement::MovementStep(float dt, float freeze) {
  glm::vec2 m = ReadMove();
  if (!Finite(m)) return;  // a broken stick value moves nothing
  glm::vec2 damped = DampInput(m);
  engine::Ref<MapPlayerMovement> self(this);
  AdvanceSpeedBoost(dt);
  if (!self) return;
  // Share of the gap that the visual progress closes in one frame: 0.1 at 0.02 s, all of it from
  // 0.2 s on.
  float k = Clamp01(5.0f * dt);
  float amount = glm::length(damped);
  bool moving = amount > 0.01f;
  if (moving) {
    glm::vec3 d = CameraRelative(damped / amount);
    if (!GroundAhead(d)) {
      bool found = false;
      // Smaller detours come first, so at an edge the avatar slides along it with the least turn
      // that still has ground ahead.
      for (float angle : {45.0f, -45.0f, 90.0f, -90.0f}) {
        glm::vec3 turned = glm::angleAxis(glm::radians(angle), glm::vec3(0, 1, 0)) * d;
        if (GroundAhead(turned)) {
          d = turned;
          found = true;
          break;
        }
      }
      if (!found) {
        // Nowhere to go: back off along the way it came.
        if (auto* cc = _characterController.Get()) cc->Move(-d * 2.0f * dt);
        return;
      }
    }
    float progress = SpeedProgress();
    // Adds up seconds, not metres, spent moving above the minimum run speed. The braking branch
    // below requires more than setTriggerThreshold of them, so a short burst ends without a coast.
    if (progress > 0.0f) _distanceAmount += dt;
    float raw = glm::length(m);
    // Keeps the raw stick direction without the sideways damping; the braking branch steers by it
    // once the stick is released.
    _lastMovementInput = raw > 0.00001f ? m / raw : glm::vec2(0.0f);
    _brakingSpeed = amount * _movementSpeed;
    // Sets up the coast while still moving: 35% of the longest brake plus up to 65% more with
    // speed. With a maximum of 2 s, progress 0.5 gives 0.7 + 0.65 = 1.35 s. At zero progress there
    // is no coast.
    _currentBreakTimer = progress == 0.0f ? 0.0f : 0.35f * maxBreakDuration + 0.65f * maxBreakDuration * Clamp01(progress);
    triggerStopAnim = false;
    MoveAlong(d, amount * _movementSpeed * _currentSpeedMultiplier * freeze, dt);
    if (!self) return;
    TurnAvatar(d, dt);
    _visualSpeedProgress = Lerp(_visualSpeedProgress, progress, k);
  } else if (_currentBreakTimer > 0.0f && _distanceAmount > setTriggerThreshold) {
    // The flag sends the stop animation once per coast; moving again or landing from a jump rearms
    // it.
    if (!triggerStopAnim) {
      triggerStopAnim = true;
      if (auto* model = _mapPlayer.Get()) model->TriggerStop();
    }
    _currentBreakTimer -= dt;
    // The timer was just reduced and may be at or below zero, so the floor of 0.01 keeps the
    // divisor positive. With 0.2 s left, a 0.02 s frame takes off a tenth of the speed.
    _brakingSpeed = Lerp(_brakingSpeed, 0.0f, Clamp01(dt / std::max(_currentBreakTimer, 0.01f)));
    float e = breakCurve.Evaluate(Clamp01(Ratio(_currentBreakTimer, maxBreakDuration)));
    // The curve blends from the current multiplier at 1 down to the minimum run speed at 0, on top
    // of a braking speed that is itself falling.
    float speed = freeze * (minRunSpeed + (_currentSpeedMultiplier - minRunSpeed) * Clamp01(e)) * _brakingSpeed;
    // The stored direction is relative to the camera, so a camera that turns during the coast
    // bends its path.
    glm::vec3 d = CameraRelative(_lastMovementInput);
    MoveAlong(d, speed, dt);
    if (!self) return;
    TurnAvatar(d, dt);
    _visualSpeedProgress = Lerp(_visualSpeedProgress, 0.0f, k);
  } else {
    // Ends the coast and clears the running time, so the next coast has to be earned by running
    // again.
    _brakingSpeed = 0.0f;
    _distanceAmount = 0.0f;
    _visualSpeedProgress = Lerp(_visualSpeedProgress, 0.0f, k);
  }
  OnSpeedMultiplierChanged.Invoke(_visualSpeedProgress);
  if (!self) return;
  if (auto* model = _mapPlayer.Get()) model->UpdateMovement(moving ? glm::length(m) : 0.0f);
}

// Runs one phase per call: speed up to the target, hold it for the sustain time, rest at the
// minimum with no combo, or slow down by one combo level. The order of the tests matters, since a
// fresh boost must speed up before its sustain time starts to count.
void MapPlayerMovement::AdvanceSpeedBoost(float dt) {
  engine::Ref<MapPlayerMovement> self(this);
  int maxCombo = std::max(speedBoostMaxCombo, 0);
  if (_currentSpeedMultiplier < _targetSpeedMultiplier && _decelerationTimer <= 0.0f) {
    _accelerationTimer += dt;
    // The curve value is a share of the gap still left, not of the whole rise, because the current
    // multiplier is the starting point each frame. A duration of zero or less reads the curve at
    // its end.
    float b = Clamp01(accelerationCurve.Evaluate(accelerationDuration > 0 ? Clamp01(_accelerationTimer / accelerationDuration) : 1.0f));
    // The last step lands on the target exactly, so that the sustain can begin.
    _currentSpeedMultiplier = b >= 1.0f ? _targetSpeedMultiplier
                                        : _currentSpeedMultiplier + (_targetSpeedMultiplier - _currentSpeedMultiplier) * b;
    OnSpeedMultiplierChanged.Invoke(SpeedProgress());
    if (!self) return;
    OnSpeedProgressChanged.Invoke(SpeedProgress());
    if (!self) return;
  } else if (_speedTimeLeft > 0.0f) {
    _speedTimeLeft -= dt;
  } else if (_currentCombo <= 0) {
    _currentSpeedMultiplier = minRunSpeed;
  } else {
    _decelerationTimer += dt;
    float b = decelerationCurve.Evaluate(decelerationDuration > 0 ? Clamp01(_decelerationTimer / decelerationDuration) : 1.0f);
    // Speed of the next lower combo level. With run speeds 1 to 3 and a maximum of 4, combo 4
    // slows from 3 to 1 + 2 * 0.75 = 2.5; combo 1 goes down to the minimum.
    float lower = minRunSpeed + (maxRunSpeed - minRunSpeed) * Clamp01(Ratio(float(_currentCombo - 1), float(maxCombo)));
    _currentSpeedMultiplier = _targetSpeedMultiplier + (lower - _targetSpeedMultiplier) * Clamp01(b);
    if (_decelerationTimer >= decelerationDuration) {
      _currentCombo -= 1;
      OnSpeedBoostComboChanged.Invoke(_currentCombo);
      if (!self) return;
      // The lower level becomes the start of the next slowdown, so the combo runs down one level
      // per decelerationDuration unless a new boost comes in.
      _targetSpeedMultiplier = lower;
      _decelerationTimer = 0.0f;
    }
    OnSpeedProgressChanged.Invoke(SpeedProgress());
    if (!self) return;
    OnSpeedMultiplierChanged.Invoke(SpeedProgress());
    if (!self) return;
  }
  if (auto* model = _mapPlayer.Get()) model->UpdateRun(SpeedProgress());
}

// Tells whether the avatar can walk toward d by casting rays down at evenly spaced points ahead.
// Each point needs walkable ground, nothing non-walkable above that ground, and a height within
// one step of the ground now under the avatar. A count of zero or less switches the check off.
bool MapPlayerMovement::GroundAhead(glm::vec3 d) {
  if (_predictionRaycastCount <= 0) return true;
  auto* cc = _characterController.Get();
  float height = cc ? cc->height : 0.0f;
  glm::vec3 centre = transform()->position() + glm::vec3(0, height * 0.5f, 0);
  float length = _groundCheckDistance + _raycastOffset;
  if (!(length > 0.0f) || !std::isfinite(length)) return false;
  auto& world = engine::Physics::World();
  engine::PhysicsWorld::QueryBatch batch(world);  // the probes move nothing
  for (int i = 1; i <= _predictionRaycastCount; ++i) {
    // With 3 probes over a distance of 1.5 the points lie 0.5, 1 and 1.5 ahead; the avatar's own
    // position is not probed.
    glm::vec3 probe = centre + d * (_movementPredictionDistance * float(i) / float(_predictionRaycastCount)) +
                      glm::vec3(0, _raycastOffset, 0);
    if (!Finite(probe)) return false;
    // The walkable and the non-walkable ray, cast together.
    engine::RaycastHit walk, block;
    bool walkHit = false, blockHit = false;
    world.RaycastPair(probe, {0, -1, 0}, length, _walkableLayer, _nonWalkableLayer, walkHit, walk, blockHit, block,
                      engine::QueryTriggers::Ignore);
    if (!walkHit) return false;
    // A shorter distance from above means the obstacle covers the walkable ground.
    if (blockHit && block.distance < walk.distance) return false;
    // Compared with the ground under the avatar, not with the previous probe, so a long slope that
    // climbs beyond one step within the look-ahead is refused as well.
    if (std::fabs(walk.point.y - _currentGroundHeight) > _maxStepHeight) return false;
  }
  return true;
}

// Measures the ground below the avatar. On a miss only _isGrounded changes: the last height and
// the visual target stay, and GroundAhead goes on comparing with that last height.
void MapPlayerMovement::GroundHeight() {
  engine::RaycastHit hit;
  glm::vec3 from = transform()->position() + glm::vec3(0, _raycastOffset, 0);
  if (Finite(from) && _groundCheckDistance >= 0.0f &&
      engine::Physics::World().Raycast(from, {0, -1, 0}, hit, _groundCheckDistance, _walkableLayer,
                                       engine::QueryTriggers::Ignore)) {
    _currentGroundHeight = hit.point.y;
    _isGrounded = true;
    _lastValidGroundPosition = hit.point;
    _targetVisualHeight = std::clamp(hit.point.y - transform()->position().y, -_maxStepHeight, _maxStepHeight);
  } else {
    _isGrounded = false;
  }
}

void MapPlayerMovement::GroundStep(float dt) {
  GroundHeight();
  auto* cc = _characterController.Get();
  if (_enableGroundAdherence && _isGrounded && cc && cc->isActiveAndEnabled()) {
    float y = transform()->position().y;
    float h = y - _currentGroundHeight;
    // Between one step below the ground and _groundOffset above it no correction is made, so small
    // height differences don't move the controller.
    if (h > _groundOffset || h < -_maxStepHeight) {
      float want = _currentGroundHeight + _groundOffset - y;
      // Limits the correction per frame: at a speed of 5 and 0.02 s, at most 0.1 up or down.
      float most = std::max(dt * _groundAdherenceSpeed, 0.0f);
      cc->Move({0, std::clamp(want, -most, most), 0});
    }
  }
  if (auto* visual = _visualTransform.Get()) {
    glm::vec3 p = visual->localPosition();
    // The visual child eases toward its height by itself, which hides small steps that the
    // controller takes at once.
    p.y = Lerp(p.y, _targetVisualHeight, Clamp01(dt * _heightAdjustSpeed));
    visual->SetLocalPosition(p);
  }
}

void MapPlayerMovement::MoveAlong(glm::vec3 d, float speed, float dt) {
  glm::vec3 motion = d * dt * speed;
  // A broken value must not reach the controller, or the position would stay broken from then on.
  if (!Finite(motion)) return;
  if (auto* cc = _characterController.Get()) cc->Move(motion);
  if (glm::dot(d, d) >= 1e-10f) {
    engine::Transform* t = transform();
    // Turns the root; TurnAvatar turns the model below it at a rate of its own.
    t->SetRotation(glm::slerp(t->rotation(), LookRotation(d), Clamp01(dt * _rotationSpeed)));
  }
}

void MapPlayerMovement::TurnAvatar(glm::vec3 d, float dt) {
  if (glm::dot(d, d) < 1e-10f) return;
  auto* model = _mapPlayer.Get();
  if (!model) return;
  engine::Transform* t = model->transform();
  t->SetRotation(glm::slerp(t->rotation(), LookRotation(d), Clamp01(dt * _avatarRotationSpeed)));
}

void MapPlayerMovement::UpdateSensor(float progress) {
  // Set in Awake when a box was found; without one there is nothing to size.
  if (!_sensorSizing) return;
  if (auto* box = _sensor.Get()) box->size = glm::mix(_minColliderSize, _maxColliderSize, Clamp01(progress));
}

// ---- contacts ----

void MapPlayerMovement::LogAnalytics(const std::string& type, const std::string& positionField, glm::vec3 position,
                                     bool withCombo) {
  auto* analytics = Ombrel::Analytics::Analytics::Instance().Get();
  // Without an analytics instance AnalyticsLogged is not raised either.
  if (!analytics) return;
  Ombrel::Analytics::Models::EventData data;
  data.emplace_back(positionField, Ombrel::Analytics::Analytics::PositionToString(position));
  if (withCombo) data.emplace_back("boost_combo", std::int32_t(_currentCombo));
  // The text copy for AnalyticsLogged is made before the data is moved into LogEvent.
  std::vector<std::pair<std::string, std::string>> shown;
  for (const auto& [key, value] : data)
    shown.emplace_back(key, std::visit([](const auto& v) {
                         if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) return v;
                         else return std::to_string(v);
                       }, value));
  analytics->LogEvent(type, std::move(data));
  AnalyticsLogged().Invoke(type, shown);
}

engine::Event<std::string, std::vector<std::pair<std::string, std::string>>>& MapPlayerMovement::AnalyticsLogged() {
  static engine::Event<std::string, std::vector<std::pair<std::string, std::string>>> event;
  return event;
}

void MapPlayerMovement::OnTriggerEnter(engine::Collider& other) {
  engine::Ref<MapPlayerMovement> self(this);
  engine::Ref<engine::Collider> otherRef(&other);
  int layer = other.gameObject()->layer();
  // Read up front, because the handlers raised below may destroy the object that was touched.
  glm::vec3 at = other.transform()->position();
  switch (layer) {
    case kSpeedBoostLayer:
      // Raised before logging: AddSpeedBoost listens to it, so the logged combo already includes
      // this boost.
      OnLootCollected.Invoke();
      if (!self) return;
      LogAnalytics("speedBoost_collected", "boost_pos", at, true);
      _freezeTimeSystem.StartFreezeTimeForLayer(kSpeedBoostLayer);
      break;
    case kJumpPadLayer: {
      auto* path = other.GetComponentInParent<engine::SplineContainer>();
      if (!path) return;
      Debug::Log("spline found: " + path->gameObject()->name());
      StartJumpAlong(path);
      if (!self) return;
      // A jump pad counts as a pickup too and raises the speed combo just like a boost.
      OnLootCollected.Invoke();
      if (!self) return;
      LogAnalytics("jumpPad_used", "bjumpPad_pos", at, false);
      break;
    }
    case kBarrierLayer:
      _freezeTimeSystem.StartFreezeTimeForLayer(kBarrierLayer);
      // A barrier that is a trigger is run through and reported as broken; OnControllerColliderHit
      // handles running into one as a solid body.
      if (otherRef && other.isTrigger()) {
        BarrierBreak.Invoke();
        if (!self) return;
      }
      LogAnalytics("barrier_break", "barrier_pos", at, true);
      break;
    case kPawLayer:
      OnPawCollected.Invoke(1);
      if (!self) return;
      LogAnalytics("paw_collected", "paw_pos", at, false);
      break;
    default:
      break;
  }
}

void MapPlayerMovement::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
  // A pickup the avatar runs into hears of it here: the hit reaches only this object.
  if (hit.gameObject)
    if (auto* loot = hit.gameObject->GetComponent<WorldMap::Loots::LootFeedback>()) loot->OnPlayerTouched();
  // Contacts during a bounce are ignored, or two routines would push at once and the first to
  // finish would unlock movement early.
  if (hit.layer != kBarrierLayer || _isBouncing) return;
  StartCoroutine(BounceRoutine(hit.normal));
}

engine::Task<void> MapPlayerMovement::BounceRoutine(glm::vec3 normal) {
  _isBouncing = true;
  _canMove = false;
  OnBounceBack.Invoke();
  float len = glm::length(normal);
  // An unusable normal gives a zero direction: the avatar stays in place but still plays the
  // bounce and waits it out.
  glm::vec3 direction = len > 1e-6f && std::isfinite(len) ? normal / len : glm::vec3(0.0f);
  direction.y = 0.0f;
  // Faster runs bounce further: from 1 to 3 units, progress 0.5 gives 2, and over 0.4 s that is a
  // speed of 5.
  float distance = _minBounceDistance + (_maxBounceDistance - _minBounceDistance) * Clamp01(SpeedProgress());
  float speed = _bounceTime > 0.0f ? distance / _bounceTime : 0.0f;
  if (auto* model = _mapPlayer.Get()) model->TriggerBounce();
  float elapsed = 0.0f;
  while (elapsed < _bounceTime) {
    float frame = engine::Time::deltaTime();
    if (auto* cc = _characterController.Get()) cc->Move(direction * speed * frame);
    elapsed += frame;
    co_await engine::NextFrame();
  }
  // Movement stays locked for this delay after the push has ended.
  co_await engine::WaitSeconds(std::max(_bounceDelay, 0.0f));
  _canMove = true;
  _isBouncing = false;
}

void MapPlayerMovement::StartJumpAlong(engine::SplineContainer* path) {
  auto* animator = _splineAnimate.Get();
  if (!animator) {
    Debug::LogWarning("MapPlayerMovement - the player " + gameObject()->name() + " has no SplineAnimate");
    return;
  }
  // The container doubles as the busy mark: JumpRoutine sets it and ClearPathLater removes it, so
  // a second contact can't subscribe the path handlers twice.
  if (animator->Container()) return;  // a jump runs, or ended moments ago
  JumpRoutine(engine::Ref<engine::SplineContainer>(path)).Forget();
}

engine::Task<void> MapPlayerMovement::JumpRoutine(engine::Ref<engine::SplineContainer> path) {
  auto* animator = _splineAnimate.Get();
  if (!animator || !path) co_return;
  _canMove = false;
  animator->loop = engine::SplineLoopMode::Once;
  animator->SetContainer(path.Get());
  animator->Play();
  animator->Updated += engine::Event<glm::vec3, glm::quat>::ActionType(this, &MapPlayerMovement::OnPathUpdated);
  animator->Restart(false);
  // OnPathUpdated measures its first step from here, so a value left from an earlier jump would
  // give a false heading.
  _lastSplinePosition = transform()->position();
  animator->Completed += engine::Event<>::ActionType(this, &MapPlayerMovement::OnPathCompleted);
  StartJump.Invoke();
  if (auto* model = _mapPlayer.Get()) model->StartJump();
  isFalling = false;
  isLanding = false;
  co_await engine::DelayMs(std::max(_jumpStartDelay, 0));
  // Owned by this component: never resumed once it is destroyed.
  animator = _splineAnimate.Get();
  if (!animator) co_return;
  if (!path) {
    // The pad went away during the wait: land where the avatar stands.
    OnPathCompleted();
    co_return;
  }
  animator->Play();
}

void MapPlayerMovement::OnPathUpdated(glm::vec3 position, glm::quat) {
  auto* animator = _splineAnimate.Get();
  float dt = engine::Time::deltaTime();
  glm::vec3 step = position - _lastSplinePosition;
  step.y = 0.0f;
  // Steps shorter than about 0.03 are too small to give a steady heading, so the avatar keeps its
  // rotation.
  if (glm::dot(step, step) > 0.001f) {
    glm::vec3 d = glm::normalize(step);
    TurnAvatar(d, dt);
    transform()->SetRotation(glm::slerp(transform()->rotation(), LookRotation(d), Clamp01(dt * _rotationSpeed)));
  }
  // The first downward step marks the top of the path; the flag sends the fall animation once per
  // jump.
  if (!isFalling && position.y < _lastSplinePosition.y) {
    isFalling = true;
    if (auto* model = _mapPlayer.Get()) model->StartFalling();
  }
  // The landing animation starts ahead of the end: with a duration of 2 s and a lead of 0.3 s,
  // from 1.7 s on, provided the fall has begun.
  if (animator && !isLanding && animator->Duration() > 0.0f &&
      animator->ElapsedTime() >= animator->Duration() - _triggerLandBeforeEnd && isFalling) {
    Debug::Log("Start Landing");
    isLanding = true;
    if (auto* model = _mapPlayer.Get()) model->OnLand();
  }
  // Stays last, since the tests above compare with the previous position.
  _lastSplinePosition = position;
}

// Ends a jump, either when the path completes or straight from JumpRoutine when the pad is gone.
// Both handlers are removed here so that the next jump can add them afresh.
void MapPlayerMovement::OnPathCompleted() {
  if (auto* animator = _splineAnimate.Get()) {
    animator->Updated -= engine::Event<glm::vec3, glm::quat>::ActionType(this, &MapPlayerMovement::OnPathUpdated);
    animator->Completed -= engine::Event<>::ActionType(this, &MapPlayerMovement::OnPathCompleted);
  }
  engine::Ref<MapPlayerMovement> self(this);
  OnLand.Invoke();
  if (!self) return;
  // Fills the braking state as if the stick had just been released at speed, so the next movement
  // step coasts on. The extra 1 lifts the running time over the threshold, and (0, 1) points the
  // coast away from the camera.
  _brakingSpeed = _movementSpeed;
  _currentBreakTimer = maxBreakDuration;
  _distanceAmount = setTriggerThreshold + 1.0f;
  triggerStopAnim = false;
  _lastMovementInput = glm::vec2(0, 1);
  _canMove = true;
  ClearPathLater().Forget();
}

engine::Task<void> MapPlayerMovement::ClearPathLater() {
  // Holding the path for another second keeps the avatar from being launched again by a pad it
  // touches right after landing.
  co_await engine::DelayMs(1000);
  if (auto* animator = _splineAnimate.Get()) animator->SetContainer(nullptr);
}

}  // namespace OmbrelMap

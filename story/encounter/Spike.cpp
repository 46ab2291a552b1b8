/*
 * Moves a spike along a looping or back-and-forth path, fits box colliders to the camera's view,
 * reports that view as a rectangle and turns finger slides into bubble touches. Positions given in
 * -1..1 become world points through the corners that CalculateFrustumBounds stores, so that call
 * has to come before a conversion. The spike stays idle until Initialize receives at least two
 * points; after that Update moves it and AdvanceIndex picks the next target.
 */
#include "story/encounter/Spike.h"

#include <algorithm>
#include <cmath>

#include "framework/services/CameraBounds.h"
#include "platform/Debug.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/camera/Projection.h"
#include "platform/input/Input.h"
#include "platform/physics/Contacts.h"
#include "story/encounter/Bubble.h"

namespace WildEncounters {

// ---- SpikeController ----

void SpikeController::Initialize(const std::vector<glm::vec3>& waypoints, float speed, bool pingPongPath) {
  // A path needs two ends. With fewer points the spike is hidden and Update stays idle until a
  // later call brings a usable path.
  if (waypoints.size() < 2) {
    _waypoints.clear();
    if (Spike) Spike->gameObject()->SetActive(false);
    _updating = false;
    return;
  }
  _updating = true;
  if (Spike) Spike->gameObject()->SetActive(true);
  _waypoints = waypoints;
  // Zero or a negative speed keeps the current moveSpeed.
  if (speed > 0) moveSpeed = speed;
  pingPong = pingPongPath;
  if (Spike) Spike->SetPosition(_waypoints[0]);
  _index = 1;
  _target = _waypoints[1];
}

void SpikeController::AdvanceIndex() {
  const int count = static_cast<int>(_waypoints.size());
  // With three points the ping-pong order is 1, 2, 1, 0, 1: stepping to 3 turns back to 1, and
  // stepping to -1 turns forward to 1. The loop order is 1, 2, 0, 1. Initialize's minimum of two
  // points keeps both in range.
  if (pingPong) {
    _index += _indexDirection;
    if (_index >= count) {
      _index = count - 2;
      _indexDirection = -1;
    } else if (_index < 0) {
      _index = 1;
      _indexDirection = 1;
    }
  } else {
    _index = (_index + 1) % count;
  }
}

void SpikeController::Update() {
  if (!_updating || _waypoints.empty() || !Spike) return;
  const float dt = engine::Time::deltaTime();
  glm::vec3 p = Spike->position();
  glm::vec3 to = _target - p;
  float dist = glm::length(to);
  float step = moveSpeed * dt;
  // Landing on the target when this step would reach it prevents overshoot, and the zero test
  // keeps `to / dist` from dividing by zero.
  Spike->SetPosition(dist <= step || dist == 0.0f ? _target : p + to / dist * step);
  Spike->Rotate(glm::vec3(0.0f, 0.0f, rotationSpeed * 360.0f * dt));
  if (glm::distance(Spike->position(), _target) < radius) {
    AdvanceIndex();
    _target = _waypoints[static_cast<std::size_t>(_index)];
    // Only the sign changes here: negative when the next target lies to the right or at the same
    // x, positive when it lies to the left.
    rotationSpeed = Spike->position().x <= _target.x ? -std::abs(rotationSpeed) : std::abs(rotationSpeed);
  }
}

// ---- SpikePatternRuntimeAdapter ----

engine::Transform* SpikePatternRuntimeAdapter::Root() const {
  return rootReference ? rootReference.Get() : transform();
}

void SpikePatternRuntimeAdapter::CalculateFrustumBounds() {
  if (!referenceCamera) {
    engine::Debug::LogError("Reference Camera is missing!");
    return;
  }
  float plane = zReference ? zReference->position().z : transform()->position().z;
  auto corners = Utilities::CameraBounds::GetFrustumCorners(*referenceCamera, plane);
  engine::Transform* root = Root();
  // The corners arrive as bottom-left, top-left, top-right, bottom-right. Keeping them in the
  // root's space lets later conversions follow the root when it moves.
  _bottomLeft = root->InverseTransformPoint(corners[0]);
  _topLeft = root->InverseTransformPoint(corners[1]);
  _topRight = root->InverseTransformPoint(corners[2]);
  _bottomRight = root->InverseTransformPoint(corners[3]);
  UpdateColliders();
}

void SpikePatternRuntimeAdapter::UpdateColliders() {
  engine::Transform* root = Root();
  const glm::vec3 up(0, 1, 0), left(-1, 0, 0), right(1, 0, 0);
  auto place = [root](engine::BoxCollider* c, glm::vec3 local) {
    if (c) c->transform()->SetPosition(root->TransformPoint(local));
  };
  // Each collider starts at the middle of its edge and shifts inwards by its own size: a top edge
  // at y 5 with size.y 1 puts the roof at y 4 in root space.
  if (roof) place(roof.Get(), (_topLeft + _topRight) * 0.5f - up * roof->size.y);
  if (wallLeft) place(wallLeft.Get(), (_bottomLeft + _topLeft) * 0.5f - left * wallLeft->size.x);
  if (wallRight) place(wallRight.Get(), (_bottomRight + _topRight) * 0.5f - right * wallRight->size.x);
}

glm::vec3 SpikePatternRuntimeAdapter::GetWorldPositionFromNormalized(glm::vec2 n) const {
  // Maps -1..1 to 0..1 and pins values outside to the edge: (0, -1) gives u 0.5 and v 0, the
  // middle of the bottom edge, while x = 3 gives u 1.
  float u = std::clamp((n.x + 1) / 2, 0.0f, 1.0f);
  float v = std::clamp((n.y + 1) / 2, 0.0f, 1.0f);
  engine::Transform* root = Root();
  float z = zReference ? root->InverseTransformPoint(zReference->position()).z : 0.0f;
  glm::vec3 local(_bottomLeft.x + u * (_bottomRight.x - _bottomLeft.x), _bottomLeft.y + v * (_topLeft.y - _bottomLeft.y),
                  z);
  return root->TransformPoint(local);
}

std::vector<glm::vec3> SpikePatternRuntimeAdapter::GetWorldWaypoints(const std::vector<glm::vec2>& points) const {
  std::vector<glm::vec3> out;
  out.reserve(points.size());
  for (glm::vec2 p : points) out.push_back(GetWorldPositionFromNormalized(p));
  return out;
}

// ---- ScreenBoundsManager ----

void ScreenBoundsManager::Awake() {
  if (!targetCamera) targetCamera = engine::Camera::main();
  UpdateBounds();
}

void ScreenBoundsManager::UpdateBounds() {
  if (!targetCamera) return;
  auto c = Utilities::CameraBounds::GetFrustumCorners(*targetCamera, transform()->position().z);
  Corners.assign(c.begin(), c.end());
}

Rect ScreenBoundsManager::GetWorldBoundsRect() {
  UpdateBounds();
  // Without a camera no corners were stored, so the rectangle is empty.
  if (Corners.size() < 4) return Rect{};
  return Rect{Corners[0].x, Corners[0].y, Corners[2].x - Corners[0].x, Corners[2].y - Corners[0].y};
}

// ---- TouchPointer ----

bool TouchPointer::CastToSurface(glm::vec2 screen, glm::vec3& hit) const {
  // On a false return hit is not written, so callers must test the result before using the point.
  if (!_cam) return false;
  engine::Ray ray = engine::ScreenPointToRay(*_cam, glm::vec3(screen, 0.0f));
  engine::RaycastHit h;
  if (!engine::Physics::Raycast(ray.origin, ray.direction, h, engine::PhysicsWorld::Infinity, _mask)) return false;
  hit = h.point;
  return true;
}

void TouchPointer::Update() {
  if (engine::Input::touchCount() < 1) return;
  const engine::Touch touch = engine::Input::GetTouch(0);
  switch (touch.phase) {
    case engine::TouchPhase::Began: {
      _initialTouchPosition = touch.position;
      _isSliding = false;
      glm::vec3 hit;
      if (CastToSurface(touch.position, hit)) transform()->SetPosition(hit);
      else transform()->SetLocalPosition(glm::vec3(0.0f));
      if (_trail) _trail->SetActive(true);
      break;
    }
    case engine::TouchPhase::Moved: {
      if (!_isSliding) {
        // Movement up to slideThreshold still counts as a tap; once passed, the flag holds until
        // the next Began.
        if (glm::distance(touch.position, _initialTouchPosition) > slideThreshold) _isSliding = true;
        else break;
      }
      glm::vec3 hit;
      if (!CastToSurface(touch.position, hit)) break;
      // Closes a share of the gap per frame: moveSpeed 10 at 0.02 s covers a fifth of it, and the
      // clamp stops a long frame from overshooting.
      float f = std::clamp(engine::Time::deltaTime() * moveSpeed, 0.0f, 1.0f);
      glm::vec3 p = transform()->position();
      transform()->SetPosition(p + (hit - p) * f);
      std::vector<engine::Ref<Bubble>> touched;
      for (const auto& o : engine::OverlapSphere(transform()->position(), sphereCastRadius, bubbleLayer))
        if (o.gameObject)
          if (auto* b = o.gameObject->GetComponent<Bubble>()) touched.emplace_back(b);
      // The bubbles are gathered before the first Touched() call and tested again here, so the
      // overlap results are not being walked while bubbles react.
      for (auto& b : touched)
        if (b) b->Touched();
      break;
    }
    case engine::TouchPhase::Stationary: break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:
      if (_isSliding || !_trail) break;
      transform()->SetLocalPosition(glm::vec3(0.0f));
      _trail->SetActive(false);
      break;
  }
}

}  // namespace WildEncounters

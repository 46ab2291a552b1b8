/*
 * Declares four scene components and a plain rectangle. The points from GetWorldWaypoints have the
 * form SpikeController::Initialize takes, but no component here holds or calls another, so the
 * scene has to join them. The private fields hold running state that the methods change.
 */
#pragma once
// The play field's own movers: the spike that patrols its path, the fitting of roof and
// walls to the camera's view, a keeper of the view's corners, and the finger's pointer that
// pops what it sweeps over.

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Camera.h"

namespace WildEncounters {

class SpikeController : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Transform> Spike;
  // World units per second; Initialize replaces it when given a positive speed.
  float moveSpeed = 2.0f;
  float rotationSpeed = 1.0f;  // turns per second; the sign is the spin
  // Distance from the target at which the spike turns to the next waypoint, so it may turn before
  // touching the point.
  float radius = 0.3f;
  bool pingPong = false;

  void Initialize(const std::vector<glm::vec3>& waypoints, float speed, bool pingPongPath);
  int index() const { return _index; }
  int indexDirection() const { return _indexDirection; }
  const std::vector<glm::vec3>& waypoints() const { return _waypoints; }
  bool Patrolling() const { return _updating; }

 protected:
  void Update() override;

 private:
  void AdvanceIndex();
  std::vector<glm::vec3> _waypoints;
  // The waypoint being headed for, not the last one reached; Initialize sets it to 1.
  int _index = 0;
  int _indexDirection = 1;
  glm::vec3 _target{0.0f};
  bool _updating = false;
};

class SpikePatternRuntimeAdapter : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::BoxCollider> roof, wallLeft, wallRight;
  engine::Ref<engine::Camera> referenceCamera;
  engine::Ref<engine::Transform> rootReference;
  engine::Ref<engine::Transform> zReference;

  void CalculateFrustumBounds();
  void UpdateColliders();
  glm::vec3 GetWorldPositionFromNormalized(glm::vec2 normalized) const;
  std::vector<glm::vec3> GetWorldWaypoints(const std::vector<glm::vec2>& points) const;
  glm::vec3 bottomLeft() const { return _bottomLeft; }
  glm::vec3 topRight() const { return _topRight; }

 private:
  engine::Transform* Root() const;
  // Held in the root's space. They stay zero until CalculateFrustumBounds has run with a camera,
  // and until then every converted point falls on the root's z axis.
  glm::vec3 _bottomLeft{0.0f}, _topLeft{0.0f}, _bottomRight{0.0f}, _topRight{0.0f};
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

class ScreenBoundsManager : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Camera> targetCamera;
  // World positions in the order bottom-left, top-left, top-right, bottom-right; empty until a
  // camera is found.
  std::vector<glm::vec3> Corners;

  void UpdateBounds();
  Rect GetWorldBoundsRect();

 protected:
  void Awake() override;
};

class TouchPointer : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Camera> _cam;
  int _mask = 0;
  int bubbleLayer = 0;
  engine::Ref<engine::GameObject> _trail;
  float moveSpeed = 10.0f;
  // In the units of touch.position, measured from where the finger went down.
  float slideThreshold = 10.0f;
  float sphereCastRadius = 0.2f;

  bool IsSliding() const { return _isSliding; }

 protected:
  void Update() override;

 private:
  bool CastToSurface(glm::vec2 screen, glm::vec3& hit) const;
  glm::vec2 _initialTouchPosition{0.0f};
  bool _isSliding = false;
};

}  // namespace WildEncounters

#pragma once
// What the rigid bodies add on top of the facade: collision contacts reported to the
// objects once when a contact starts, forces by mode, gravity per body, overlap queries
// with layer and trigger filters, and a collider's closest point and bounds.

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/GameObject.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Bounds.h"

namespace engine {

enum class ForceMode {
  Force,           // mass-scaled, over the next step
  Acceleration,    // over the next step, whatever the mass
  Impulse,         // mass-scaled, at once
  VelocityChange,  // at once, whatever the mass
};

struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // from the other collider towards the receiver
  float separation = 0.0f;
};

// A contact as the receiving object hears it; everything describes the other side.
struct Collision {
  GameObject* gameObject = nullptr;
  Collider* collider = nullptr;    // a collider component, nullptr for a rigid body's own shape
  Rigidbody* rigidbody = nullptr;  // the other object's rigid body, if any
  ColliderId colliderId = 0;
  int layer = 0;
  std::vector<ContactPoint> contacts;
  glm::vec3 relativeVelocity{0.0f};
};

// Components that want contact messages derive from this as well. Enter comes once when
// two non-trigger colliders start touching, exit once when they part.
class CollisionMessages {
 public:
  virtual ~CollisionMessages() = default;
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

void AddForce(Rigidbody& body, glm::vec3 force, ForceMode mode = ForceMode::Force);
void SetUseGravity(Rigidbody& body, bool useGravity);
bool UseGravity(const Rigidbody& body);
// A sphere body takes a new radius in place (velocity and contacts kept). False for other shapes.
bool SetSphereRadius(Rigidbody& body, float radius);

struct OverlapHit {
  ColliderId colliderId = 0;
  GameObject* gameObject = nullptr;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  int layer = 0;
};

// Colliders on the masked layers that the sphere or the rotated box touches, once each,
// in collider order. Triggers are reported unless told to ignore them.
std::vector<OverlapHit> OverlapSphere(glm::vec3 center, float radius, int layerMask = PhysicsWorld::AllLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide);
std::vector<OverlapHit> OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat orientation = glm::quat(1, 0, 0, 0),
                                   int layerMask = PhysicsWorld::AllLayers,
                                   QueryTriggers triggers = QueryTriggers::Collide);

// The point of the collider's shape nearest to `point` (the point itself when inside or for
// a shape that is not a box, sphere or capsule), and the collider's world box.
glm::vec3 ClosestPoint(ColliderId collider, glm::vec3 point);
glm::vec3 ClosestPoint(const Collider& collider, glm::vec3 point);
Bounds ColliderBounds(ColliderId collider);
Bounds ColliderBounds(const Collider& collider);

// Frame-loop use: after each step (contact messages) and before it (a body leaves the
// simulation while its object is inactive and comes back as it was).
void ReportCollisionContacts();
void SetBodySimulated(BodyId body, bool simulated);

}  // namespace engine

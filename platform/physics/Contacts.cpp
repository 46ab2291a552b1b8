/*
 * Adds force modes, per-body gravity, overlap queries, closest points, bounds and contact messages
 * to the physics world by working on its Bullet objects directly. The id in a Bullet object's
 * second user index links it to a ColliderId, and Describe turns that id into the owning object
 * and components. Spatial queries first push moved objects into the world, then test shapes
 * against it. Contact reporting compares the pairs touching now with those stored at the previous
 * report, so it has to run once after each step; the differences become enter and exit messages.
 */
#include "platform/physics/Contacts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/Engine.h"
#include "platform/Ref.h"

namespace engine {

namespace {

btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Returns nullptr when the component has no body yet (id 0) or the world no longer knows the id.
// Unlike RequireBody it creates nothing, so it suits const callers such as UseGravity.
btRigidBody* NativeBody(const Rigidbody& body) {
  auto& w = Physics::World();
  if (!body.bodyId() || !w.HasRigidBody(body.bodyId())) return nullptr;
  return btRigidBody::upcast(w.NativeObject(w.BodyCollider(body.bodyId())));
}

btRigidBody& RequireBody(Rigidbody& body) {
  body.position();  // makes sure the body exists
  btRigidBody* rb = NativeBody(body);
  if (!rb) throw PhysicsError("Physics - the rigid body has no body in the world");
  return *rb;
}

// Who a collider belongs to: a body's owner is its Rigidbody, a static collider's its component.
OverlapHit Describe(ColliderId id) {
  // The owner comes back as a void pointer, and the casts below make no adjustment. It must
  // therefore have been registered as exactly a Rigidbody pointer for bodies and a Collider
  // pointer for the rest. Without an owner only the id and layer are filled in.
  auto& w = Physics::World();
  OverlapHit h;
  h.colliderId = id;
  h.layer = w.GetColliderLayer(id);
  void* owner = w.GetColliderOwner(id);
  if (!owner) return h;
  if (w.GetColliderBody(id)) {
    h.rigidbody = static_cast<Rigidbody*>(owner);
    h.gameObject = h.rigidbody->gameObject();
  } else {
    h.collider = static_cast<Collider*>(owner);
    h.gameObject = h.collider->gameObject();
    h.rigidbody = h.gameObject->GetComponent<Rigidbody>();
  }
  return h;
}

// The layer is a bit position in the mask: layer 3 passes mask 8 (8 >> 3 is 1) but not mask 5 (5
// >> 3 is 0). The unsigned cast keeps the shift well defined for a mask of all ones, and layers
// must stay within 0 to 31.
bool Accepts(ColliderId id, int mask, QueryTriggers triggers) {
  auto& w = Physics::World();
  if (!w.HasCollider(id) || !w.IsColliderEnabled(id)) return false;
  if (w.IsColliderTrigger(id) && triggers == QueryTriggers::Ignore) return false;
  return (std::uint32_t(mask) >> w.GetColliderLayer(id)) & 1u;
}

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe;
  int mask;
  QueryTriggers triggers;
  std::vector<ColliderId> found;
  OverlapCollector(const btCollisionObject* p, int m, QueryTriggers t) : probe(p), mask(m), triggers(t) {}
  // Replaces Bullet's own group and mask test, so only the layer mask, the enabled state and the
  // trigger rule decide.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != probe && Accepts(ColliderId(o->getUserIndex2()), mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // Bullet also reports points that are close but still apart; a positive distance is such a gap
    // and does not count as touching.
    if (cp.getDistance() > 0) return 0;
    // The probe can arrive on either side of the pair. One collider can also produce several
    // points, hence the search before its id is added.
    const btCollisionObject* other = a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
    ColliderId id = ColliderId(other->getUserIndex2());
    if (std::find(found.begin(), found.end(), id) == found.end()) found.push_back(id);
    return 0;
  }
};

// Pushes moved objects into the world: a query of no length does only that.
void SyncWorld() { Physics::World().RaycastAll(glm::vec3(0.0f), glm::vec3(0, 1, 0), 0.0f); }

std::vector<OverlapHit> Overlap(btCollisionShape& shape, glm::vec3 center, glm::quat q, int mask,
                                QueryTriggers triggers) {
  SyncWorld();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  btTransform t;
  t.setIdentity();
  t.setOrigin(ToBt(center));
  // Bullet takes the quaternion as x, y, z, w, while glm's constructor takes w first. The probe is
  // only lent to contactTest and never joins the world, so it and its shape can live on the stack.
  t.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
  probe.setWorldTransform(t);
  probe.setUserIndex2(0);
  OverlapCollector cb(&probe, mask, triggers);
  Physics::World().NativeWorld().contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end());
  std::vector<OverlapHit> out;
  out.reserve(cb.found.size());
  for (ColliderId id : cb.found) out.push_back(Describe(id));
  return out;
}

// Objects are held through Ref because they may be destroyed between two reports; test both before
// use.
struct PairState {
  Ref<GameObject> a, b;
};

// Pairs found touching at the last report, keyed with the lower id first so that (7, 3) and (3, 7)
// are one entry.
struct ContactBook {
  std::map<std::pair<ColliderId, ColliderId>, PairState> touching;
  bool listening = false;
};

ContactBook& Book() {
  static ContactBook book;
  // The flag is set before registering, so the listener's own call to Book cannot register again.
  // A reset drops the pairs without sending exits for them.
  if (!book.listening) {
    book.listening = true;
    Engine::AddResetListener([] { Book().touching.clear(); });
  }
  return book;
}

void Deliver(GameObject* receiver, const Collision& c, bool enter) {
  if (!receiver) return;
  // A handler may destroy the object or change its component list. The targets are therefore
  // copied as Refs first, and object and component are checked again before each call.
  Ref<GameObject> alive(receiver);
  std::vector<Ref<Component>> targets;
  for (const auto& comp : receiver->components())
    if (dynamic_cast<CollisionMessages*>(comp.get())) targets.emplace_back(comp.get());
  for (auto& r : targets) {
    if (!alive || !alive->activeInHierarchy()) return;  // popped or parked by an earlier handler
    Component* comp = r.Get();
    if (!comp) continue;
    auto* b = dynamic_cast<Behaviour*>(comp);
    // Only Behaviours can be disabled; a plain Component that takes the messages hears them
    // whenever its object is active.
    if (b && !b->isActiveAndEnabled()) continue;
    auto* m = dynamic_cast<CollisionMessages*>(comp);
    if (enter) m->OnCollisionEnter(c);
    else m->OnCollisionExit(c);
  }
}

}  // namespace

void AddForce(Rigidbody& body, glm::vec3 force, ForceMode mode) {
  btRigidBody& rb = RequireBody(body);
  // Kinematic bodies ignore forces, and this comes before the finite check, so even a NaN force
  // returns quietly for them.
  if (body.isKinematic()) return;
  if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z))
    throw PhysicsError("Physics - a force must be finite");
  // With mass 2 and a force of 10, Force accelerates by 5 and Acceleration applies 10 / 0.5 = 20
  // to get 10. Impulse adds 5 to the velocity at once and VelocityChange adds 10. An inverse mass
  // of 0 means immovable, and the Acceleration case must not divide by it.
  btScalar inverseMass = rb.getInvMass();
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(ToBt(force)); break;
    case ForceMode::Acceleration:
      if (inverseMass > 0) rb.applyCentralForce(ToBt(force) / inverseMass);
      break;
    case ForceMode::Impulse: rb.applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(force)); break;
  }
  // A sleeping body would not be integrated. This does not bring back a body parked by
  // SetBodySimulated, since Bullet's activate leaves DISABLE_SIMULATION in place.
  rb.activate(true);
}

void SetUseGravity(Rigidbody& body, bool useGravity) {
  btRigidBody& rb = RequireBody(body);
  // Both steps are needed. The flag stops the world from assigning its gravity when the body is
  // added again, and setGravity replaces the value the body already holds.
  if (useGravity) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(ToBt(Physics::World().gravity));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  rb.activate(true);
}

bool UseGravity(const Rigidbody& body) {
  const btRigidBody* rb = NativeBody(body);
  // A component without a body in the world counts as using gravity.
  return !rb || !(rb->getFlags() & BT_DISABLE_WORLD_GRAVITY);
}

bool SetSphereRadius(Rigidbody& body, float radius) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(radius > 0.0f) || !std::isfinite(radius)) throw PhysicsError("Physics - sphere radius must be positive");
  btRigidBody& rb = RequireBody(body);
  auto* sphere = dynamic_cast<btSphereShape*>(rb.getCollisionShape());
  if (!sphere) return false;
  sphere->setUnscaledRadius(radius);
  btVector3 inertia(0, 0, 0);
  if (rb.getInvMass() > 0) {
    // Inertia grows with the square of the radius: at mass 2, radius 0.5 gives 0.2 per axis and
    // radius 1 gives 0.8. The world-space tensor is derived from it and has to be refreshed too.
    sphere->calculateLocalInertia(1 / rb.getInvMass(), inertia);
    rb.setMassProps(1 / rb.getInvMass(), inertia);
    rb.updateInertiaTensor();
  }
  body.shape.radius = radius;
  // The broadphase would otherwise keep the old box and miss pairs. A body outside the world has
  // no handle, and its box is computed when it is added.
  if (rb.getBroadphaseHandle()) Physics::World().NativeWorld().updateSingleAabb(&rb);
  return true;
}

std::vector<OverlapHit> OverlapSphere(glm::vec3 center, float radius, int layerMask, QueryTriggers triggers) {
  if (!(radius > 0.0f) || !std::isfinite(radius)) throw PhysicsError("Physics - overlap radius must be positive");
  btSphereShape sphere(radius);
  return Overlap(sphere, center, glm::quat(1, 0, 0, 0), layerMask, triggers);
}

std::vector<OverlapHit> OverlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat orientation, int layerMask,
                                   QueryTriggers triggers) {
  if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0))
    throw PhysicsError("Physics - overlap box half extents must be positive");
  btBoxShape box(ToBt(halfExtents));
  return Overlap(box, center, glm::normalize(orientation), layerMask, triggers);
}

glm::vec3 ClosestPoint(ColliderId collider, glm::vec3 point) {
  SyncWorld();
  btCollisionObject* o = Physics::World().NativeObject(collider);
  if (!o) throw PhysicsError("Physics - unknown collider " + std::to_string(collider));
  const btTransform& t = o->getWorldTransform();
  // Works in the shape's local space, where box, sphere and capsule are centred on the origin. A
  // sphere of radius 2 at (10, 0, 0) and the point (15, 0, 0) give local (5, 0, 0), nearest (2, 0,
  // 0), and world (12, 0, 0).
  glm::vec3 local = ToGlm(t.invXform(ToBt(point)));
  glm::vec3 nearest = local;
  const btCollisionShape* shape = o->getCollisionShape();
  if (auto* box = dynamic_cast<const btBoxShape*>(shape)) {
    // Bullet stores a box shrunk by its collision margin, so the margin is included to get the
    // real faces.
    glm::vec3 h = ToGlm(box->getHalfExtentsWithMargin());
    nearest = glm::clamp(local, -h, h);
  } else if (auto* sphere = dynamic_cast<const btSphereShape*>(shape)) {
    float r = sphere->getRadius();
    // The length test keeps inside points unchanged and also avoids normalizing a zero vector at
    // the centre.
    if (glm::length(local) > r) nearest = glm::normalize(local) * r;
  } else if (auto* capsule = dynamic_cast<const btCapsuleShape*>(shape)) {
    int axis = capsule->getUpAxis();
    // Half the straight section, without the round caps. With half 1, radius 0.5 and axis y, local
    // (3, 0.5, 0) has axis point (0, 0.5, 0) and nearest point (0.5, 0.5, 0).
    float half = capsule->getHalfHeight();
    glm::vec3 onAxis(0.0f);
    onAxis[axis] = std::clamp(local[axis], -half, half);
    glm::vec3 d = local - onAxis;
    float r = capsule->getRadius();
    if (glm::length(d) > r) nearest = onAxis + glm::normalize(d) * r;
  } else {
    return point;
  }
  return ToGlm(t(ToBt(nearest)));
}

glm::vec3 ClosestPoint(const Collider& collider, glm::vec3 point) {
  if (!collider.colliderId()) return point;
  return ClosestPoint(collider.colliderId(), point);
}

Bounds ColliderBounds(ColliderId collider) {
  SyncWorld();
  btCollisionObject* o = Physics::World().NativeObject(collider);
  if (!o) throw PhysicsError("Physics - unknown collider " + std::to_string(collider));
  btVector3 mn, mx;
  // The box is aligned to the world axes, so it grows as the shape turns: a unit cube turned 45
  // degrees about y is about 1.41 wide in x and z.
  o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
  Bounds b;
  b.SetMinMax(ToGlm(mn), ToGlm(mx));
  return b;
}

Bounds ColliderBounds(const Collider& collider) {
  // A collider that is not in the world has no shape to measure, so the object's position stands
  // in for it.
  if (!collider.colliderId()) return Bounds(collider.transform()->position(), glm::vec3(0.0f));
  return ColliderBounds(collider.colliderId());
}

void SetBodySimulated(BodyId body, bool simulated) {
  auto& w = Physics::World();
  if (!w.HasRigidBody(body)) return;
  ColliderId cid = w.BodyCollider(body);
  btRigidBody* rb = btRigidBody::upcast(w.NativeObject(cid));
  if (!rb) return;
  bool suspended = rb->getActivationState() == DISABLE_SIMULATION;
  // Returns when the body is already in the wanted state, so repeated calls cannot add or remove
  // it twice.
  if (suspended != simulated) return;
  // Out of the dynamics world while suspended: nothing collides with a parked body.
  btDiscreteDynamicsWorld& world = w.NativeWorld();
  if (!simulated) {
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->clearForces();
    world.removeRigidBody(rb);
    rb->forceActivationState(DISABLE_SIMULATION);
    w.SetColliderEnabled(cid, false);
  } else {
    // Only the forced call can leave DISABLE_SIMULATION. Kinematic bodies get DISABLE_DEACTIVATION
    // so that they never fall asleep, and the activate call below does not override it.
    rb->forceActivationState(w.IsKinematic(body) ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    world.addRigidBody(rb);
    rb->activate(true);
    w.SetColliderEnabled(cid, true);
  }
}

void ReportCollisionContacts() {
  auto& w = Physics::World();
  auto& book = Book();
  btDispatcher* dispatcher = w.NativeWorld().getDispatcher();
  struct Message {
    Ref<GameObject> receiver, other;
    Collision collision;
    bool enter;
  };
  // Messages are collected first and sent at the end, because a handler may change the world while
  // the manifolds are being walked.
  std::vector<Message> messages;
  std::map<std::pair<ColliderId, ColliderId>, PairState> now;
  auto describeOther = [&](ColliderId other, const btCollisionObject* self, const btCollisionObject* otherObj) {
    OverlapHit h = Describe(other);
    Collision c;
    c.gameObject = h.gameObject;
    c.collider = h.collider;
    c.rigidbody = h.rigidbody;
    c.colliderId = other;
    c.layer = h.layer;
    auto* sa = btRigidBody::upcast(self);
    auto* sb = btRigidBody::upcast(otherObj);
    btVector3 va = sa ? sa->getLinearVelocity() : btVector3(0, 0, 0);
    btVector3 vb = sb ? sb->getLinearVelocity() : btVector3(0, 0, 0);
    // The other side's velocity as seen from the receiver: falling at (0, -5, 0) onto a static
    // floor gives (0, 5, 0).
    c.relativeVelocity = ToGlm(vb - va);
    return c;
  };
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* oa = m->getBody0();
    const btCollisionObject* ob = m->getBody1();
    ColliderId ia = ColliderId(oa->getUserIndex2()), ib = ColliderId(ob->getUserIndex2());
    if (!w.HasCollider(ia) || !w.HasCollider(ib)) continue;
    // A pair skipped here is missing from the new set, so disabling a touching collider or making
    // it a trigger ends the contact and leads to an exit.
    if (!w.IsColliderEnabled(ia) || !w.IsColliderEnabled(ib)) continue;
    if (w.IsColliderTrigger(ia) || w.IsColliderTrigger(ib)) continue;
    std::vector<ContactPoint> pointsA, pointsB;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() > 0) continue;
      glm::vec3 at = (ToGlm(p.getPositionWorldOnA()) + ToGlm(p.getPositionWorldOnB())) * 0.5f;
      // Bullet's normal points from B towards A, which already suits A as the receiver; B gets it
      // negated.
      glm::vec3 normal = ToGlm(p.m_normalWorldOnB);
      pointsA.push_back({at, normal, p.getDistance()});
      pointsB.push_back({at, -normal, p.getDistance()});
    }
    if (pointsA.empty()) continue;
    auto key = std::minmax(ia, ib);
    // Two colliders can share several manifolds; the first one with touching points speaks for the
    // pair.
    if (now.count(key)) continue;
    OverlapHit da = Describe(ia), db = Describe(ib);
    now[key] = PairState{Ref<GameObject>(da.gameObject), Ref<GameObject>(db.gameObject)};
    if (book.touching.count(key)) continue;
    Collision toA = describeOther(ib, oa, ob);
    toA.contacts = std::move(pointsA);
    Collision toB = describeOther(ia, ob, oa);
    toB.contacts = std::move(pointsB);
    messages.push_back({Ref<GameObject>(da.gameObject), Ref<GameObject>(db.gameObject), std::move(toA), true});
    messages.push_back({Ref<GameObject>(db.gameObject), Ref<GameObject>(da.gameObject), std::move(toB), true});
  }
  for (auto& [key, state] : book.touching) {
    if (now.count(key)) continue;
    // If either object is gone, neither side gets an exit.
    if (!state.a || !state.b) continue;
    Collision toA, toB;
    toA.gameObject = state.b.Get();
    toA.colliderId = key.second;
    toB.gameObject = state.a.Get();
    toB.colliderId = key.first;
    messages.push_back({state.a, state.b, std::move(toA), false});
    messages.push_back({state.b, state.a, std::move(toB), false});
  }
  // Stored before any handler runs, so a handler that throws does not cause the same enters to be
  // sent again at the next report.
  book.touching = std::move(now);
  for (auto& msg : messages) {
    if (!msg.receiver) continue;
    if (msg.collision.gameObject && !msg.other) continue;  // the other side is gone
    Deliver(msg.receiver.Get(), msg.collision, msg.enter);
  }
}

}  // namespace engine

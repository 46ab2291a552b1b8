/*
 * Wraps a Bullet dynamics world behind integer ids for colliders and rigid bodies, and answers
 * ray, sweep and overlap queries on it. Each collider record owns its Bullet object and shape, and
 * the object points back to the record, which is how query callbacks filter by layer, enabled
 * state and trigger state and how hits get their owner and body. Queries validate their input,
 * call Sync so pending outside changes land first, then run a callback and turn Bullet fractions
 * into distances. Simulate follows the same path before stepping. One global world is stepped from
 * either the fixed or the frame tick, depending on its mode.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>



#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace engine {

namespace {

btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Bullet's constructor takes x, y, z, w while the glm one used below takes w first, so the two
// conversions list the parts in different orders.
btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

void CheckLayer(int layer) {
    if (layer < 0 || layer > 31) throw PhysicsError("Physics - layer must be 0..31, got " + std::to_string(layer));
}

// NaN gets its own test because NaN < 0 is false. Infinity is accepted and clamped to
// MaxCastDistance, which keeps the end point and the hit distances computed from this length
// finite.
float CastLength(float maxDistance) {
    if (std::isnan(maxDistance) || maxDistance < 0.0f) throw PhysicsError("Physics - cast distance must be >= 0");
    return std::min(maxDistance, PhysicsWorld::MaxCastDistance);
}

// Normalising here lets callers pass a direction of any length: (0, 0, 5) becomes (0, 0, 1), so
// distances depend on maxDistance alone. The negated comparison also catches a NaN length, which a
// plain len <= 0 would let through.
glm::vec3 UnitDirection(glm::vec3 d) {
    float len = glm::length(d);
    if (!(len > 0.0f) || !std::isfinite(len)) throw PhysicsError("Physics - cast direction must be non-zero");
    return d / len;
}

}  // namespace

// The factories only fill in the fields their kind uses. Nothing is checked here; bad sizes are
// reported by MakeShape when the description is used.
ShapeDesc ShapeDesc::Box(glm::vec3 halfExtents) {
    ShapeDesc s;
    s.kind = ShapeKind::Box;
    s.halfExtents = halfExtents;
    return s;
}
ShapeDesc ShapeDesc::Sphere(float radius) {
    ShapeDesc s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius;
    return s;
}
// The height is the total height including both round caps, so MakeShape requires it to be at
// least twice the radius.
ShapeDesc ShapeDesc::Capsule(float radius, float height) {
    ShapeDesc s;
    s.kind = ShapeKind::Capsule;
    s.radius = radius;
    s.height = height;
    return s;
}
// Heights are stored row by row with x running fastest, columns * rows in all. The vector is taken
// by value and moved, so a caller that passes a temporary pays for no copy.
ShapeDesc ShapeDesc::HeightField(int columns, int rows, std::vector<float> heightsMetres, glm::vec3 size) {
    ShapeDesc s;
    s.kind = ShapeKind::HeightField;
    s.columns = columns;
    s.rows = rows;
    s.heights = std::move(heightsMetres);
    s.size = size;
    return s;
}
ShapeDesc ShapeDesc::TriangleMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    ShapeDesc s;
    s.kind = ShapeKind::TriangleMesh;
    s.vertices = std::move(vertices);
    s.indices = std::move(indices);
    return s;
}

struct PhysicsWorld::Impl {
    // Declaration order matters in this block: the dispatcher takes the configuration, and the
    // world takes all four parts above it. Members are destroyed in reverse, so the world goes
    // before the parts it points to.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // Everything Bullet refers to by raw pointer for one collider lives here. The record may be
    // moved while it is being built, because the shape, object and mesh sit on the heap, but once
    // it is in the map its own address is the object's user pointer and must not change.
    struct Collider {
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
        std::unique_ptr<btTriangleMesh> mesh;
        std::vector<float> heights;  // kept alive for the height-field shape
        glm::vec3 shapeOffset{0.0f};  // from the collider's position to the shape's centre
        int layer = 0;
        bool enabled = true;
        bool trigger = false;
        // An opaque tag for the caller. It is stored and handed back in hits, and this code does
        // not dereference it or manage its lifetime.
        void* owner = nullptr;
        // Zero means a plain collider. Body ids start at 1, so a non-zero value also tells that
        // the object is really a btRigidBody and may be cast down.
        BodyId body = 0;
    };
    struct Body {
        ColliderId collider = 0;
        // Kept apart from Bullet because a kinematic body has its Bullet mass set to 0;
        // SetKinematic restores the real mass from here.
        float mass = 1.0f;
        bool kinematic = false;
        float sleepThreshold = 0.005f;
    };

    // Code relies on unordered_map keeping its nodes in place when it rehashes, since Bullet
    // objects hold pointers to these records. A container that moves its elements would leave
    // those pointers dangling.
    std::unordered_map<ColliderId, Collider> colliders;
    std::unordered_map<BodyId, Body> bodies;
    // Ids count upward and are not reused after removal, so a stale id fails the lookup instead of
    // reaching a newer collider.
    ColliderId nextCollider = 1;
    BodyId nextBody = 1;

    Collider& Get(ColliderId id) {
        auto it = colliders.find(id);
        if (it == colliders.end()) throw PhysicsError("Physics - unknown collider " + std::to_string(id));
        return it->second;
    }
    // The const overloads borrow the non-const lookup, which changes nothing, so both share one
    // error path.
    const Collider& Get(ColliderId id) const { return const_cast<Impl*>(this)->Get(id); }
    Body& GetBody(BodyId id) {
        auto it = bodies.find(id);
        if (it == bodies.end()) throw PhysicsError("Physics - unknown rigid body " + std::to_string(id));
        return it->second;
    }
    const Body& GetBody(BodyId id) const { return const_cast<Impl*>(this)->GetBody(id); }
    // The downcast holds because a Body entry is created only in AddRigidBody, whose collider
    // object is a btRigidBody. An unknown id throws in GetBody first.
    btRigidBody& Rigid(BodyId id) { return *static_cast<btRigidBody*>(Get(GetBody(id).collider).object.get()); }
    const btRigidBody& Rigid(BodyId id) const { return const_cast<Impl*>(this)->Rigid(id); }

    // Validates the description and builds the shape with the data it depends on. The result has
    // no collision object, layer or owner yet, and nothing is registered, so a throw from here
    // leaves the world as it was.
    Collider MakeShape(const ShapeDesc& d) {
        Collider c;
        switch (d.kind) {
            case ShapeKind::Box:
                // Written as a negated "all positive" test so that NaN extents are rejected too.
                if (!(d.halfExtents.x > 0 && d.halfExtents.y > 0 && d.halfExtents.z > 0))
                    throw PhysicsError("Physics - box half extents must be positive");
                c.shape = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
                break;
            case ShapeKind::Sphere:
                if (!(d.radius > 0)) throw PhysicsError("Physics - sphere radius must be positive");
                c.shape = std::make_unique<btSphereShape>(d.radius);
                break;
            case ShapeKind::Capsule:
                if (!(d.radius > 0) || d.height < 2 * d.radius)
                    throw PhysicsError("Physics - capsule needs radius > 0 and height >= 2 * radius");
                // Bullet's capsule height is the distance between the cap centres. A radius of 0.5
                // and a height of 2 give 2 - 1 = 1; a height of exactly twice the radius gives 0,
                // which is a sphere.
                c.shape = std::make_unique<btCapsuleShape>(d.radius, d.height - 2 * d.radius);
                break;
            case ShapeKind::HeightField: {
                // The order of the tests matters: once both counts are known to be at least 2, the
                // casts to size_t cannot wrap a negative number, and the product is taken in
                // size_t instead of int.
                if (d.columns < 2 || d.rows < 2 || d.heights.size() != std::size_t(d.columns) * std::size_t(d.rows))
                    throw PhysicsError("Physics - height field needs at least 2 x 2 samples and one height per sample");
                if (!(d.size.x > 0 && d.size.z > 0)) throw PhysicsError("Physics - height field size must be positive");
                // The height-field shape reads its samples through a raw pointer and makes no
                // copy, so the record keeps its own. Moving or swapping the vector later keeps the
                // same heap buffer, and the pointer stays good.
                c.heights = d.heights;
                // Both bounds start at 0, so the range includes zero whatever the samples are:
                // heights from 2 to 6 give the range 0..6.
                float minH = 0.0f, maxH = 0.0f;
                for (float h : c.heights) {
                    if (!std::isfinite(h)) throw PhysicsError("Physics - height field heights must be finite");
                    minH = std::min(minH, h);
                    maxH = std::max(maxH, h);
                }
                // A field whose samples are all zero would have an empty range, so it is given a
                // thickness of one millimetre.
                if (maxH <= minH) maxH = minH + 1e-3f;
                auto hf = std::make_unique<btHeightfieldTerrainShape>(d.columns, d.rows, c.heights.data(), minH, maxH,
                                                                       1, false);
                // Bullet spaces samples one unit apart, so the scale is the size divided by the
                // number of gaps, not samples: 11 columns over 20 metres give 20 / 10 = 2. Heights
                // are already in metres and keep a scale of 1.
                hf->setLocalScaling(btVector3(d.size.x / float(d.columns - 1), 1.0f, d.size.z / float(d.rows - 1)));
                // Bullet centres the field on its bounding box; the collider's position is its corner.
                c.shapeOffset = glm::vec3(d.size.x * 0.5f, (minH + maxH) * 0.5f, d.size.z * 0.5f);
                c.shape = std::move(hf);
                break;
            }
            case ShapeKind::TriangleMesh: {
                if (d.indices.empty() || d.indices.size() % 3 != 0)
                    throw PhysicsError("Physics - triangle mesh needs a multiple of three indices");
                // The Bullet mesh shape refers to this triangle mesh without copying it, so the
                // record owns it for as long as the shape is in use. The flags ask for 32-bit
                // indices and three-component vertices.
                c.mesh = std::make_unique<btTriangleMesh>(true, false);
                for (std::size_t i = 0; i < d.indices.size(); i += 3) {
                    // All three indices are checked before any vertex of the triangle is read.
                    for (int k = 0; k < 3; ++k)
                        if (d.indices[i + k] >= d.vertices.size())
                            throw PhysicsError("Physics - triangle mesh index out of range");
                    c.mesh->addTriangle(ToBt(d.vertices[d.indices[i]]), ToBt(d.vertices[d.indices[i + 1]]),
                                        ToBt(d.vertices[d.indices[i + 2]]), false);
                }
                c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true, true);
                break;
            }
        }
        // The centre applies to the convex kinds only. A height field has set its own offset
        // above, and a triangle mesh keeps a zero offset because its vertices are already relative
        // to the collider's position.
        if (d.kind == ShapeKind::Box || d.kind == ShapeKind::Sphere || d.kind == ShapeKind::Capsule) {
            if (!std::isfinite(d.center.x) || !std::isfinite(d.center.y) || !std::isfinite(d.center.z))
                throw PhysicsError("Physics - shape centre must be finite");
            c.shapeOffset = d.center;
        }
        return c;
    }

    // Converts the caller's position into Bullet's origin, which is the shape's centre. With an
    // offset of (0, 1, 0) and no rotation, a collider at (3, 0, 0) gets the origin (3, 1, 0). The
    // offset is rotated first so that the shape swings around the collider's position.
    btTransform Pose(const Collider& c, glm::vec3 position, glm::quat rotation) const {
        btTransform t;
        t.setIdentity();
        t.setRotation(ToBt(rotation));
        t.setOrigin(ToBt(position + rotation * c.shapeOffset));
        return t;
    }

    // The one filter shared by all queries. It reads the record live, so a changed layer, enabled
    // or trigger setting counts from the next query without touching Bullet.
    bool Accepts(const btCollisionObject* o, int layerMask, QueryTriggers triggers) const {
        auto* record = static_cast<const Collider*>(o->getUserPointer());
        // An object without a record cannot be filtered or reported, so queries pass over it.
        // MakeHit relies on this and does not test the pointer again.
        if (!record) return false;
        const Collider& c = *record;
        if (!c.enabled) return false;
        if (c.trigger && triggers == QueryTriggers::Ignore) return false;
        // The unsigned cast makes the shift well defined for a mask with the top bit set. With
        // mask 5 (binary 101), layer 2 gives 5 >> 2 = 1 and passes, while layer 1 gives 2, whose
        // low bit is 0, and fails.
        return (std::uint32_t(layerMask) >> c.layer) & 1u;
    }

    // Only for objects that Accepts has let through, since it follows the user pointer unchecked.
    // The collider id comes from the object's second user index, where the add methods stored it.
    RaycastHit MakeHit(const btCollisionObject* o, glm::vec3 point, glm::vec3 normal, float distance) const {
        RaycastHit h;
        h.point = point;
        h.normal = normal;
        h.distance = distance;
        h.collider = ColliderId(o->getUserIndex2());
        const Collider& c = *static_cast<const Collider*>(o->getUserPointer());
        h.owner = c.owner;
        h.body = c.body;
        return h;
    }
};

namespace {

// Keeps the nearest hit per collider, filtered by layer mask.
struct AllRayHits : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl;
    int mask;
    QueryTriggers triggers;
    struct Entry {
        const btCollisionObject* object;
        btScalar fraction;
        btVector3 normal;
    };
    std::vector<Entry> entries;
    AllRayHits(const PhysicsWorld::Impl* i, int m, QueryTriggers t) : impl(i), mask(m), triggers(t) {}
    // Overriding this replaces Bullet's own group and mask test, so the filter groups given when
    // objects were added have no effect on the query.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl->Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    // Returns the closest fraction unchanged, which leaves it at 1, so Bullet does not shorten the
    // ray and colliders further along are still reported. A mesh can report several triangles; the
    // existing entry is lowered only by a smaller fraction.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        for (auto& e : entries)
            if (e.object == r.m_collisionObject) {
                if (r.m_hitFraction < e.fraction) {
                    e.fraction = r.m_hitFraction;
                    e.normal = n;
                }
                return m_closestHitFraction;
            }
        entries.push_back({r.m_collisionObject, r.m_hitFraction, n});
        return m_closestHitFraction;
    }
};

// Does for convex sweeps what AllRayHits does for rays, but also keeps the contact point, which
// for a swept shape does not lie on the path of its centre.
struct AllSweepHits : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl* impl;
    int mask;
    QueryTriggers triggers;
    struct Entry {
        const btCollisionObject* object;
        btScalar fraction;
        btVector3 point, normal;
    };
    std::vector<Entry> entries;
    AllSweepHits(const PhysicsWorld::Impl* i, int m, QueryTriggers t) : impl(i), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl->Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        for (auto& e : entries)
            if (e.object == r.m_hitCollisionObject) {
                if (r.m_hitFraction < e.fraction) e = {r.m_hitCollisionObject, r.m_hitFraction, r.m_hitPointLocal, n};
                return m_closestHitFraction;
            }
        entries.push_back({r.m_hitCollisionObject, r.m_hitFraction, r.m_hitPointLocal, n});
        return m_closestHitFraction;
    }
};

// The nearest sweep hit that the filter accepts, skipping listed colliders.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl* impl;
    int mask;
    QueryTriggers triggers;
    // A reference, so the caller's list must outlive the sweep.
    const std::vector<ColliderId>& ignore;
    // Stays null when nothing is hit; the point and normal hold values only once this is set.
    const btCollisionObject* object = nullptr;
    btVector3 point, normal;
    ClosestSweep(const PhysicsWorld::Impl* i, int m, QueryTriggers t, const std::vector<ColliderId>& ig)
        : impl(i), mask(m), triggers(t), ignore(ig) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (std::find(ignore.begin(), ignore.end(), ColliderId(o->getUserIndex2())) != ignore.end()) return false;
        return impl->Accepts(o, mask, triggers);
    }
    // Lowering the closest fraction lets Bullet drop anything further away. On equal fractions the
    // later report wins.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        object = r.m_hitCollisionObject;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

struct Touching : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl;
    const btCollisionObject* self;
    std::vector<ColliderId> found;
    // Shapes this close count as touching (a resting contact, as a controller's skin leaves it).
    static constexpr btScalar kContactOffset = 0.02f;
    // Bullet reports pairs up to this threshold apart, not just penetrating ones. A gap of 0.015
    // counts as touching, one of 0.03 does not.
    Touching(const PhysicsWorld::Impl* i, const btCollisionObject* s) : impl(i), self(s) {
        m_closestDistanceThreshold = kContactOffset;
    }
    // Triggers and all layers take part, but disabled colliders do not. The tested object is left
    // out so that it cannot touch itself.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && impl->Accepts(o, PhysicsWorld::AllLayers, QueryTriggers::Collide);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > kContactOffset) return 0;
        // Bullet may pass the pair in either order, so the other object is whichever of the two is
        // not self.
        const btCollisionObject* other = a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
        ColliderId id = ColliderId(other->getUserIndex2());
        // A pair can have several contact points, and the id is listed once.
        if (std::find(found.begin(), found.end(), id) == found.end()) found.push_back(id);
        return 0;
    }
};

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { impl_->world.setGravity(ToBt(gravity)); }

PhysicsWorld::~PhysicsWorld() {
    // Objects must leave the world before the records are freed. The maps are declared after the
    // world and so are destroyed before it, and Bullet's destructor still walks the objects left
    // in it.
    for (auto& [id, c] : impl_->colliders) {
        if (c.body) impl_->world.removeRigidBody(static_cast<btRigidBody*>(c.object.get()));
        else impl_->world.removeCollisionObject(c.object.get());
    }
}

// Runs the hook before a query or step, so that outside pose changes reach the colliders. Inside a
// batch only the first call runs it. The flag is set before the hook, so a query made by the hook
// during a batch returns here at once.
void PhysicsWorld::Sync() {
    if (batchDepth_ > 0) {
        if (batchSynced_) return;
        batchSynced_ = true;
    }
    if (syncHook) syncHook();
}

// Batches nest by depth, and only the outermost one clears the flag: going from 0 to 1 allows one
// new sync, going from 1 to 2 keeps the current one. Changes that rely on the hook and are made
// after that sync are not seen until the batch ends. The world must outlive the batch.
PhysicsWorld::QueryBatch::QueryBatch(PhysicsWorld& world) : world_(world) {
    if (world_.batchDepth_++ == 0) world_.batchSynced_ = false;
}
PhysicsWorld::QueryBatch::~QueryBatch() { --world_.batchDepth_; }

ColliderId PhysicsWorld::AddCollider(const ShapeDesc& shape, glm::vec3 position, glm::quat rotation, int layer,
                                     void* owner) {
    CheckLayer(layer);
    Impl::Collider c = impl_->MakeShape(shape);
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setWorldTransform(impl_->Pose(c, position, rotation));
    c.layer = layer;
    c.owner = owner;
    ColliderId id = impl_->nextCollider++;
    c.object->setUserIndex2(int(id));
    // The static group with a mask of everything but static keeps fixed colliders from being
    // paired with each other in the simulation, while moving bodies still collide with them.
    impl_->world.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                    btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // The user pointer is set only after the move into the map, because until then the record is a
    // local variable whose address dies with this call.
    auto placed = impl_->colliders.emplace(id, std::move(c)).first;
    placed->second.object->setUserPointer(&placed->second);  // map nodes stay put
    return id;
}

// An unknown id is ignored, so removing twice is harmless. A body's collider takes the whole body
// with it, otherwise the body entry would name a collider that is gone.
void PhysicsWorld::RemoveCollider(ColliderId id) {
    auto it = impl_->colliders.find(id);
    if (it == impl_->colliders.end()) return;
    if (it->second.body) {
        RemoveRigidBody(it->second.body);
        return;
    }
    impl_->world.removeCollisionObject(it->second.object.get());
    impl_->colliders.erase(it);
}

bool PhysicsWorld::HasCollider(ColliderId id) const { return impl_->colliders.count(id) != 0; }

void PhysicsWorld::SetColliderPose(ColliderId id, glm::vec3 position, glm::quat rotation) {
    auto& c = impl_->Get(id);
    btTransform t = impl_->Pose(c, position, rotation);
    c.object->setWorldTransform(t);
    if (c.body) {
        auto* rb = static_cast<btRigidBody*>(c.object.get());
        // Bullet reads a kinematic body's pose from its motion state at each step, so setting only
        // the world transform would be undone by the next step.
        rb->getMotionState()->setWorldTransform(t);
        rb->activate(true);
    }
    if (c.object->getBroadphaseHandle()) impl_->world.updateSingleAabb(c.object.get());  // not while parked
}

// The inverse of Pose: takes the rotated offset off again, so callers get back the position they
// passed in and not the shape's centre.
glm::vec3 PhysicsWorld::GetColliderPosition(ColliderId id) const {
    const auto& c = impl_->Get(id);
    const btTransform& t = c.object->getWorldTransform();
    return ToGlm(t.getOrigin()) - ToGlm(t.getRotation()) * c.shapeOffset;
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    CheckLayer(layer);
    impl_->Get(id).layer = layer;
}
int PhysicsWorld::GetColliderLayer(ColliderId id) const { return impl_->Get(id).layer; }
void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) { impl_->Get(id).enabled = enabled; }
void PhysicsWorld::SetColliderTrigger(ColliderId id, bool trigger) {
    auto& c = impl_->Get(id);
    // The state is held twice: this field steers queries through Accepts, and the Bullet flag
    // steers the contact response. They have to change together.
    c.trigger = trigger;
    // A trigger reports overlaps but stops no rigid body.
    int flags = c.object->getCollisionFlags();
    c.object->setCollisionFlags(trigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                        : flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
}
void* PhysicsWorld::GetColliderOwner(ColliderId id) const { return impl_->Get(id).owner; }
BodyId PhysicsWorld::GetColliderBody(ColliderId id) const { return impl_->Get(id).body; }
std::size_t PhysicsWorld::ColliderCount() const { return impl_->colliders.size(); }

// Swaps the geometry in place, so the id, layer, owner and flags stay as they are.
void PhysicsWorld::SetColliderShape(ColliderId id, const ShapeDesc& shape) {
    auto& c = impl_->Get(id);
    if (c.body) throw PhysicsError("Physics - a rigid body's shape cannot be replaced");
    // Read before the offset changes, since the position is worked out from the old offset.
    glm::vec3 position = GetColliderPosition(id);
    glm::quat rotation = ToGlm(c.object->getWorldTransform().getRotation());
    // Built before anything is modified, so a bad description throws and leaves the old shape in
    // use. After the swaps this local holds the old shape, mesh and heights and frees them on
    // return, when the object already points to the new ones.
    Impl::Collider fresh = impl_->MakeShape(shape);
    c.object->setCollisionShape(fresh.shape.get());
    std::swap(c.shape, fresh.shape);
    std::swap(c.mesh, fresh.mesh);
    std::swap(c.heights, fresh.heights);
    c.shapeOffset = fresh.shapeOffset;
    c.object->setWorldTransform(impl_->Pose(c, position, rotation));
    impl_->world.updateSingleAabb(c.object.get());
}

btDiscreteDynamicsWorld& PhysicsWorld::NativeWorld() { return impl_->world; }
// Gives null for an unknown id, unlike the lookups that throw. The pointer is not owned by the
// caller and lasts until the collider is removed.
btCollisionObject* PhysicsWorld::NativeObject(ColliderId id) const {
    auto it = impl_->colliders.find(id);
    return it == impl_->colliders.end() ? nullptr : it->second.object.get();
}
bool PhysicsWorld::IsColliderEnabled(ColliderId id) const { return impl_->Get(id).enabled; }
bool PhysicsWorld::IsColliderTrigger(ColliderId id) const { return impl_->Get(id).trigger; }

std::vector<ColliderId> PhysicsWorld::Overlapping(ColliderId id) {
    Sync();
    // Looked up after Sync, so the reference reflects whatever the hook has changed.
    auto& c = impl_->Get(id);
    Touching cb(impl_.get(), c.object.get());
    impl_->world.contactTest(c.object.get(), cb);
    return cb.found;
}

// The two points are the centres of the capsule's caps, not its tips. Returns false and leaves hit
// untouched when nothing is struck or the distance is 0; bad input throws even then, because it is
// checked first.
bool PhysicsWorld::CapsuleCast(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction, RaycastHit& hit,
                               float maxDistance, int layerMask, QueryTriggers triggers,
                               const std::vector<ColliderId>& ignore) {
    if (!(radius > 0.0f) || !std::isfinite(radius)) throw PhysicsError("Physics - capsule cast radius must be positive");
    glm::vec3 dir = UnitDirection(direction);
    float len = CastLength(maxDistance);
    Sync();
    if (len <= 0.0f) return false;
    glm::vec3 axis = point2 - point1;
    float segment = glm::length(axis);
    glm::quat q(1, 0, 0, 0);
    // Bullet's capsule stands along Y, so it is turned onto the segment. When the points coincide
    // there is no axis to divide by, and the identity rotation does, as the shape is then a
    // sphere.
    if (segment > 1e-6f) q = glm::quat(glm::vec3(0, 1, 0), axis / segment);
    btCapsuleShape capsule(radius, segment);
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    from.setRotation(ToBt(q));
    to.setRotation(ToBt(q));
    // Bullet places the capsule by its middle: caps at (0, 0, 0) and (0, 2, 0) give a segment of 2
    // and a start at (0, 1, 0).
    glm::vec3 mid = (point1 + point2) * 0.5f;
    from.setOrigin(ToBt(mid));
    to.setOrigin(ToBt(mid + dir * len));
    ClosestSweep cb(impl_.get(), layerMask, triggers, ignore);
    impl_->world.convexSweepTest(&capsule, from, to, cb);
    if (!cb.object) return false;
    glm::vec3 n = ToGlm(cb.normal);
    // A zero normal is passed on as it is, since normalising it would give NaN.
    if (glm::length(n) > 0) n = glm::normalize(n);
    hit = impl_->MakeHit(cb.object, ToGlm(cb.point), n, len * float(cb.m_closestHitFraction));
    return true;
}

BodyId PhysicsWorld::AddRigidBody(const ShapeDesc& shape, float mass, glm::vec3 position, glm::quat rotation,
                                  int layer, void* owner) {
    CheckLayer(layer);
    if (!(mass > 0.0f) || !std::isfinite(mass)) throw PhysicsError("Physics - rigid body mass must be positive");
    // Height fields and triangle meshes have no usable inertia in Bullet and are meant for things
    // that do not move.
    if (shape.kind == ShapeKind::HeightField || shape.kind == ShapeKind::TriangleMesh)
        throw PhysicsError("Physics - a moving rigid body needs a convex shape");
    Impl::Collider c = impl_->MakeShape(shape);
    btVector3 inertia(0, 0, 0);
    c.shape->calculateLocalInertia(mass, inertia);
    // The pose includes the shape offset, so the body's origin, which Bullet treats as the centre
    // of mass, lies at the shape's centre. A btRigidBody does not free its motion state;
    // RemoveRigidBody deletes it.
    auto* motion = new btDefaultMotionState(impl_->Pose(c, position, rotation));
    btRigidBody::btRigidBodyConstructionInfo info(mass, motion, c.shape.get(), inertia);
    auto rb = std::make_unique<btRigidBody>(info);
    BodyId bid = impl_->nextBody++;
    ColliderId cid = impl_->nextCollider++;
    rb->setUserIndex2(int(cid));
    c.layer = layer;
    c.owner = owner;
    c.body = bid;
    Impl::Body b;
    b.collider = cid;
    b.mass = mass;
    // The threshold is energy per unit mass, v * v / 2, so the speed is sqrt(2 * threshold). The
    // default of 0.005 gives sqrt(0.01) = 0.1, used for both linear and angular speed.
    rb->setSleepingThresholds(std::sqrt(2.0f * b.sleepThreshold), std::sqrt(2.0f * b.sleepThreshold));
    impl_->world.addRigidBody(rb.get());
    c.object = std::move(rb);
    auto placed = impl_->colliders.emplace(cid, std::move(c)).first;
    placed->second.object->setUserPointer(&placed->second);
    impl_->bodies.emplace(bid, b);
    return bid;
}

void PhysicsWorld::RemoveRigidBody(BodyId id) {
    auto it = impl_->bodies.find(id);
    if (it == impl_->bodies.end()) return;
    auto& c = impl_->Get(it->second.collider);
    auto* rb = static_cast<btRigidBody*>(c.object.get());
    impl_->world.removeRigidBody(rb);
    // Must come before the collider is erased, because that destroys the body through which the
    // motion state is reached. The body entry goes last, since its collider id is the key for the
    // erase in between.
    delete rb->getMotionState();
    impl_->colliders.erase(it->second.collider);
    impl_->bodies.erase(it);
}

bool PhysicsWorld::HasRigidBody(BodyId id) const { return impl_->bodies.count(id) != 0; }
ColliderId PhysicsWorld::BodyCollider(BodyId id) const { return impl_->GetBody(id).collider; }

glm::vec3 PhysicsWorld::GetBodyPosition(BodyId id) const { return GetColliderPosition(BodyCollider(id)); }

// Goes through SetColliderPose, so the rotation is kept and the body wakes up. Its velocity is not
// changed.
void PhysicsWorld::SetBodyPosition(BodyId id, glm::vec3 position) {
    SetColliderPose(BodyCollider(id), position, GetBodyRotation(id));
}

glm::quat PhysicsWorld::GetBodyRotation(BodyId id) const {
    return ToGlm(impl_->Rigid(id).getWorldTransform().getRotation());
}

glm::vec3 PhysicsWorld::GetVelocity(BodyId id) const { return ToGlm(impl_->Rigid(id).getLinearVelocity()); }
void PhysicsWorld::SetVelocity(BodyId id, glm::vec3 v) {
    auto& rb = impl_->Rigid(id);
    rb.setLinearVelocity(ToBt(v));
    // Bullet does not wake a body when its velocity is set, so a sleeping one would ignore the new
    // speed. Setting zero leaves a sleeper asleep.
    if (glm::length(v) > 0) rb.activate(true);
}
glm::vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const { return ToGlm(impl_->Rigid(id).getAngularVelocity()); }
void PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 w) {
    auto& rb = impl_->Rigid(id);
    rb.setAngularVelocity(ToBt(w));
    if (glm::length(w) > 0) rb.activate(true);
}

bool PhysicsWorld::IsKinematic(BodyId id) const { return impl_->GetBody(id).kinematic; }

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    auto& b = impl_->GetBody(id);
    // Returning early spares an unchanged body the removal and the loss of its velocity.
    if (b.kinematic == kinematic) return;
    auto& rb = impl_->Rigid(id);
    // Bullet needs the body re-added for the changed mass to take effect.
    impl_->world.removeRigidBody(&rb);
    if (kinematic) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Zero mass makes the body immovable for the solver: it pushes others but is not pushed.
        // The old velocities are cleared so they do not carry over into the new state.
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        // Keeps the body from falling asleep while it is moved from outside.
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        // The inertia is computed anew from the stored mass, because the switch to kinematic set
        // it to zero in Bullet.
        rb.getCollisionShape()->calculateLocalInertia(b.mass, inertia);
        rb.setMassProps(b.mass, inertia);
        // The forced variant is needed: the plain setter leaves a body in DISABLE_DEACTIVATION,
        // and it could then not sleep again.
        rb.forceActivationState(ACTIVE_TAG);
    }
    rb.updateInertiaTensor();
    // Adding also picks the collision group anew from the current flags, so a kinematic body is no
    // longer paired with static colliders and a dynamic one is again.
    impl_->world.addRigidBody(&rb);
    b.kinematic = kinematic;
}

float PhysicsWorld::GetSleepThreshold(BodyId id) const { return impl_->GetBody(id).sleepThreshold; }

void PhysicsWorld::SetSleepThreshold(BodyId id, float threshold) {
    // Zero is allowed and makes the speed limit 0. NaN needs its own test because it passes the
    // comparison.
    if (std::isnan(threshold) || threshold < 0) throw PhysicsError("Physics - sleep threshold must be >= 0");
    auto& b = impl_->GetBody(id);
    b.sleepThreshold = threshold;
    // The engine's threshold is a mass-normalised kinetic energy; Bullet wants speeds.
    float speed = std::sqrt(2.0f) * std::sqrt(threshold);
    impl_->Rigid(id).setSleepingThresholds(speed, speed);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    int s = impl_->Rigid(id).getActivationState();
    // WANTS_DEACTIVATION counts as asleep too: the body has been slow for long enough, but its
    // island has not been put to sleep yet.
    return s == ISLAND_SLEEPING || s == WANTS_DEACTIVATION;
}

std::vector<BodyId> PhysicsWorld::Bodies() const {
    std::vector<BodyId> out;
    out.reserve(impl_->bodies.size());
    for (auto& [id, b] : impl_->bodies) out.push_back(id);
    // The map's order is unspecified. Sorting makes the result repeatable, and since ids count
    // upward it is also the order of creation.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 int layerMask, QueryTriggers triggers) {
    glm::vec3 dir = UnitDirection(direction);
    float len = CastLength(maxDistance);
    Sync();
    std::vector<RaycastHit> out;
    if (len <= 0.0f) return out;
    glm::vec3 to = origin + dir * len;
    AllRayHits cb(impl_.get(), layerMask, triggers);
    impl_->world.rayTest(ToBt(origin), ToBt(to), cb);
    for (auto& e : cb.entries) {
        glm::vec3 p = origin + dir * (len * float(e.fraction));
        out.push_back(impl_->MakeHit(e.object, p, glm::normalize(ToGlm(e.normal)), len * float(e.fraction)));
    }
    // Bullet reports hits in the order it visits objects, not by distance. The stable sort keeps
    // that order for equal distances.
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

namespace {
// The nearest ray hit that the filter accepts.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl;
    int mask;
    QueryTriggers triggers;
    btVector3 normal;
    ClosestRay(const PhysicsWorld::Impl* i, int m, QueryTriggers t) : impl(i), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl->Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Only a hit further away is dropped, so on a tie the later report replaces the earlier
        // one. Returning the lowered fraction lets Bullet cut the ray short.
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};
}  // namespace

namespace {
// The nearest hit for each of two masks; the ray shortens once both are found.
struct ClosestPair : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl;
    int masks[2];
    QueryTriggers triggers;
    const btCollisionObject* objects[2] = {nullptr, nullptr};
    btScalar fractions[2] = {1, 1};
    btVector3 normals[2];
    ClosestPair(const PhysicsWorld::Impl* i, int a, int b, QueryTriggers t) : impl(i), masks{a, b}, triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The first pass lets through anything either mask wants; addSingleResult then sorts the
        // hit to one mask or both.
        return impl->Accepts(o, masks[0] | masks[1], triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // One object can fill both slots when its layer is in both masks.
        for (int k = 0; k < 2; ++k)
            if (impl->Accepts(r.m_collisionObject, masks[k], triggers) && r.m_hitFraction < fractions[k]) {
                fractions[k] = r.m_hitFraction;
                objects[k] = r.m_collisionObject;
                normals[k] = n;
            }
        m_collisionObject = r.m_collisionObject;
        // The larger fraction is the limit, as anything nearer could still improve one slot. With
        // a hit at 0.3 for the first mask and none for the second it stays 1; once the second
        // finds 0.6 it drops to 0.6.
        m_closestHitFraction = std::max(fractions[0], fractions[1]);
        return m_closestHitFraction;
    }
};
}  // namespace

void PhysicsWorld::RaycastPair(glm::vec3 origin, glm::vec3 direction, float maxDistance, int firstMask, int secondMask,
                               bool& firstHit, RaycastHit& first, bool& secondHit, RaycastHit& second,
                               QueryTriggers triggers) {
    // Both flags are cleared before anything can throw or return. A hit structure is written only
    // if its flag ends up true.
    firstHit = secondHit = false;
    glm::vec3 dir = UnitDirection(direction);
    float len = CastLength(maxDistance);
    Sync();
    if (len <= 0.0f) return;
    ClosestPair cb(impl_.get(), firstMask, secondMask, triggers);
    impl_->world.rayTest(ToBt(origin), ToBt(origin + dir * len), cb);
    bool* found[2] = {&firstHit, &secondHit};
    RaycastHit* hits[2] = {&first, &second};
    for (int k = 0; k < 2; ++k) {
        if (!cb.objects[k]) continue;
        float d = len * float(cb.fractions[k]);
        *hits[k] = impl_->MakeHit(cb.objects[k], origin + dir * d, glm::normalize(ToGlm(cb.normals[k])), d);
        *found[k] = true;
    }
}

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggers triggers) {
    // Arguments are checked before Sync, so a bad call throws without running the hook, while a
    // valid cast of zero length runs it and then reports no hit.
    glm::vec3 dir = UnitDirection(direction);
    float len = CastLength(maxDistance);
    Sync();
    if (len <= 0.0f) return false;
    ClosestRay cb(impl_.get(), layerMask, triggers);
    impl_->world.rayTest(ToBt(origin), ToBt(origin + dir * len), cb);
    if (!cb.m_collisionObject) return false;
    float d = len * float(cb.m_closestHitFraction);
    hit = impl_->MakeHit(cb.m_collisionObject, origin + dir * d, glm::normalize(ToGlm(cb.normal)), d);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                                    float maxDistance, int layerMask, QueryTriggers triggers) {
    if (!(radius > 0.0f)) throw PhysicsError("Physics - sphere cast radius must be positive");
    glm::vec3 dir = UnitDirection(direction);
    float len = CastLength(maxDistance);
    Sync();
    std::vector<RaycastHit> out;
    if (len <= 0.0f) return out;
    btSphereShape sphere(radius);
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    from.setOrigin(ToBt(origin));
    to.setOrigin(ToBt(origin + dir * len));
    AllSweepHits cb(impl_.get(), layerMask, triggers);
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    for (auto& e : cb.entries) {
        glm::vec3 n = ToGlm(e.normal);
        if (glm::length(n) > 0) n = glm::normalize(n);
        // The point is where the sphere touches the collider, while the distance is how far its
        // centre has travelled: a fraction of 0.25 over 8 metres gives 2.
        out.push_back(impl_->MakeHit(e.object, ToGlm(e.point), n, len * float(e.fraction)));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

bool PhysicsWorld::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                              int layerMask, QueryTriggers triggers) {
    // The list is sorted by distance, so its front is the nearest hit.
    auto all = SphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers);
    if (all.empty()) return false;
    hit = all.front();
    return true;
}

void PhysicsWorld::Simulate(float step) {
    if (!(step > 0.0f) || !std::isfinite(step)) throw PhysicsError("Physics - simulation step must be positive");
    Sync();
    // Bullet holds its own copy of gravity, so the current value is handed over before each step.
    impl_->world.setGravity(ToBt(gravity));
    // With zero substeps Bullet advances once by exactly this step, without splitting it or saving
    // up a remainder for the next call.
    impl_->world.stepSimulation(step, 0, step);
    ++stepCount_;
    // Runs after the count goes up, so the hook sees the new poses and the number of the step just
    // finished.
    if (stepHook) stepHook();
}

namespace {
// The world is created on first use, which avoids depending on the order in which statics in other
// files are initialised.
std::unique_ptr<PhysicsWorld>& GlobalWorld() {
    static std::unique_ptr<PhysicsWorld> w = std::make_unique<PhysicsWorld>();
    return w;
}
}  // namespace

PhysicsWorld& Physics::World() { return *GlobalWorld(); }
// The new world is built before the old one is destroyed. References from World(), and collider
// and body ids, belong to the old world and must not be used afterwards.
void Physics::ResetWorld() { GlobalWorld() = std::make_unique<PhysicsWorld>(); }

void Physics::OnFixedStep(float fixedDeltaTime) {
    if (World().simulationMode == SimulationMode::FixedUpdate) World().Simulate(fixedDeltaTime);
}
void Physics::OnFrame(float deltaTime) {
    // A frame with zero delta is skipped because Simulate throws on a step that is not positive.
    // OnFixedStep has no such test, so its step must be above zero when that mode is active.
    if (World().simulationMode == SimulationMode::Update && deltaTime > 0) World().Simulate(deltaTime);
}

}  // namespace engine

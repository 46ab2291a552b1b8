#pragma once
// A small facade over Bullet in the engine's vocabulary: colliders on layers 0..31,
// ray and sphere casts with layer masks (first hit and all hits), rigid bodies and
// the stepping mode. Components (colliders, rigid bodies on game objects) sit on top
// of this and refer to their records by id.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace engine {

// Who advances the physics world.
enum class SimulationMode {
    FixedUpdate,  // once per fixed step of the frame loop
    Update,       // once per frame with the frame's time
    Script,       // only when code calls Simulate
};

enum class ShapeKind { Box, Sphere, Capsule, HeightField, TriangleMesh };

using ColliderId = std::uint32_t;  // 0 is "no collider"
using BodyId = std::uint32_t;      // 0 is "no body"

struct PhysicsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Shape description. Height fields are given as a grid of heights in metres
// (row z, column x, `columns` per row) spanning `size.x` by `size.z` metres from the
// collider's position (its south-west corner); the shape's base is at height 0.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere, capsule
    float height = 2.0f;          // capsule, full height along y
    // height field
    int columns = 0, rows = 0;
    std::vector<float> heights;
    glm::vec3 size{0.0f};
    // box, sphere, capsule: from the collider's position to the shape's centre
    glm::vec3 center{0.0f};
    // triangle mesh
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;

    static ShapeDesc Box(glm::vec3 halfExtents);
    static ShapeDesc Sphere(float radius);
    static ShapeDesc Capsule(float radius, float height);
    static ShapeDesc HeightField(int columns, int rows, std::vector<float> heightsMetres, glm::vec3 size);
    static ShapeDesc TriangleMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    ColliderId collider = 0;
    BodyId body = 0;          // the rigid body the collider belongs to, if any
    void* owner = nullptr;    // what the collider's creator attached (a component)
};

// Whether casts report trigger colliders.
enum class QueryTriggers { Ignore, Collide };

class PhysicsWorld {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr int AllLayers = -1;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Static colliders.
    ColliderId AddCollider(const ShapeDesc& shape, glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0),
                           int layer = 0, void* owner = nullptr);
    void RemoveCollider(ColliderId id);
    bool HasCollider(ColliderId id) const;
    void SetColliderPose(ColliderId id, glm::vec3 position, glm::quat rotation);
    glm::vec3 GetColliderPosition(ColliderId id) const;
    void SetColliderLayer(ColliderId id, int layer);
    int GetColliderLayer(ColliderId id) const;
    void SetColliderEnabled(ColliderId id, bool enabled);
    void SetColliderTrigger(ColliderId id, bool trigger);
    void* GetColliderOwner(ColliderId id) const;
    // The rigid body a collider belongs to, 0 for a static collider.
    BodyId GetColliderBody(ColliderId id) const;
    std::size_t ColliderCount() const;
    // Replaces a static collider's shape in place (same id, pose, layer and flags).
    void SetColliderShape(ColliderId id, const ShapeDesc& shape);
    // The enabled colliders touching or overlapping this one (triggers included), itself
    // excluded; shapes within 2 cm count as touching.
    std::vector<ColliderId> Overlapping(ColliderId id);

    // Rigid bodies: a body carries one collider of its own (returned by BodyCollider).
    BodyId AddRigidBody(const ShapeDesc& shape, float mass, glm::vec3 position,
                        glm::quat rotation = glm::quat(1, 0, 0, 0), int layer = 0, void* owner = nullptr);
    void RemoveRigidBody(BodyId id);
    bool HasRigidBody(BodyId id) const;
    ColliderId BodyCollider(BodyId id) const;
    glm::vec3 GetBodyPosition(BodyId id) const;
    void SetBodyPosition(BodyId id, glm::vec3 position);
    glm::quat GetBodyRotation(BodyId id) const;
    glm::vec3 GetVelocity(BodyId id) const;
    void SetVelocity(BodyId id, glm::vec3 v);
    glm::vec3 GetAngularVelocity(BodyId id) const;
    void SetAngularVelocity(BodyId id, glm::vec3 w);
    bool IsKinematic(BodyId id) const;
    void SetKinematic(BodyId id, bool kinematic);
    float GetSleepThreshold(BodyId id) const;
    void SetSleepThreshold(BodyId id, float threshold);
    bool IsSleeping(BodyId id) const;
    std::vector<BodyId> Bodies() const;

    // Queries. maxDistance may be Infinity; layerMask has bit n set for layer n.
    bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                 int layerMask = AllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    // Two first-hit casts along one ray, each with its own layer mask, in one pass through
    // the world: what Raycast would give for firstMask and for secondMask.
    void RaycastPair(glm::vec3 origin, glm::vec3 direction, float maxDistance, int firstMask, int secondMask,
                     bool& firstHit, RaycastHit& first, bool& secondHit, RaycastHit& second,
                     QueryTriggers triggers = QueryTriggers::Ignore);
    // One hit per collider, nearest first.
    std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance = Infinity,
                                       int layerMask = AllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                    float maxDistance = Infinity, int layerMask = AllLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore);
    std::vector<RaycastHit> SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                          float maxDistance = Infinity, int layerMask = AllLayers,
                                          QueryTriggers triggers = QueryTriggers::Ignore);

    // A capsule between the sphere centres point1 and point2 swept along direction; the
    // nearest hit, skipping the colliders in `ignore`.
    bool CapsuleCast(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction, RaycastHit& hit,
                     float maxDistance = Infinity, int layerMask = AllLayers,
                     QueryTriggers triggers = QueryTriggers::Ignore, const std::vector<ColliderId>& ignore = {});

    // Stepping.
    SimulationMode simulationMode = SimulationMode::FixedUpdate;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    void Simulate(float step);  // advances by exactly one step, whatever the mode
    std::uint64_t StepCount() const { return stepCount_; }

    // Called before every query and step, so that the component layer can push
    // moved transforms into the world first.
    std::function<void()> syncHook;
    // Called after every step (the component layer reports trigger contacts there).
    std::function<void()> stepHook;

    // The longest distance a cast travels when asked for an unlimited one.
    static constexpr float MaxCastDistance = 1.0e6f;

    // Bullet's own objects, for the physics pieces that live beside this facade.
    btDiscreteDynamicsWorld& NativeWorld();
    btCollisionObject* NativeObject(ColliderId id) const;  // nullptr for an unknown collider
    bool IsColliderEnabled(ColliderId id) const;
    bool IsColliderTrigger(ColliderId id) const;

    struct Impl;  // Bullet's side; public only so the query callbacks can reach it

    // A run of queries that move nothing between them (a character's ground probes): the
    // component layer's poses are pushed once, for the first query of the run.
    class QueryBatch {
    public:
        explicit QueryBatch(PhysicsWorld& world);
        ~QueryBatch();
        QueryBatch(const QueryBatch&) = delete;
        QueryBatch& operator=(const QueryBatch&) = delete;

    private:
        PhysicsWorld& world_;
    };

private:
    int batchDepth_ = 0;
    bool batchSynced_ = false;
    std::unique_ptr<Impl> impl_;
    std::uint64_t stepCount_ = 0;
    void Sync();
};

// The process-wide physics scene, as the game code reaches it.
class Physics {
public:
    static PhysicsWorld& World();
    static void ResetWorld();  // drops everything (tests, scene resets)

    static SimulationMode GetSimulationMode() { return World().simulationMode; }
    static void SetSimulationMode(SimulationMode mode) { World().simulationMode = mode; }
    static void Simulate(float step) { World().Simulate(step); }

    // Frame-loop entry points: each steps only in its own mode.
    static void OnFixedStep(float fixedDeltaTime);
    static void OnFrame(float deltaTime);

    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                        float maxDistance = PhysicsWorld::Infinity, int layerMask = PhysicsWorld::AllLayers) {
        return World().Raycast(origin, direction, hit, maxDistance, layerMask);
    }
    static std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                              float maxDistance = PhysicsWorld::Infinity,
                                              int layerMask = PhysicsWorld::AllLayers) {
        return World().RaycastAll(origin, direction, maxDistance, layerMask);
    }
    static bool SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                           float maxDistance = PhysicsWorld::Infinity, int layerMask = PhysicsWorld::AllLayers) {
        return World().SphereCast(origin, radius, direction, hit, maxDistance, layerMask);
    }
    static bool CapsuleCast(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction, RaycastHit& hit,
                            float maxDistance = PhysicsWorld::Infinity, int layerMask = PhysicsWorld::AllLayers) {
        return World().CapsuleCast(point1, point2, radius, direction, hit, maxDistance, layerMask);
    }
    static std::vector<RaycastHit> SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                                 float maxDistance = PhysicsWorld::Infinity,
                                                 int layerMask = PhysicsWorld::AllLayers) {
        return World().SphereCastAll(origin, radius, direction, maxDistance, layerMask);
    }
};

}  // namespace engine

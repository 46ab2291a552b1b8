#pragma once
// Collider and rigid-body components over the physics world. A collider is in the world
// while it is active and enabled, at its object's pose and on its object's layer; moved
// objects are picked up before the next query or step. A rigid body carries its own
// convex shape and writes its pose back to its object after every step.

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

class Mesh;
class Collider;
class CharacterController;

// What a character controller's move ran into.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    int layer = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 moveDirection{0.0f};
    float moveLength = 0.0f;
};

// Physics messages to the components of a collider's object: trigger contacts (a trigger
// collider against the character controller or a collider of an object with a rigid body)
// after each physics step, and the hits of a controller's move. Components that want them
// derive from this as well.
class PhysicsMessages {
public:
    virtual ~PhysicsMessages() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}
};

class Collider : public Behaviour {
public:
    ColliderId colliderId() const { return id_; }
    bool isTrigger() const { return trigger_; }
    void SetIsTrigger(bool trigger);

    // The collider component a hit belongs to, or nullptr.
    static Collider* FromHit(const RaycastHit& hit);

protected:
    // The shape at the object's scale.
    virtual ShapeDesc BuildShape() const = 0;
    // False while the shape's data is missing: the collider then waits for it.
    virtual bool HasShape() const { return true; }
    // Rebuilds the shape after a change of its data.
    void Rebuild();
    // Box, sphere and capsule sizes may change at run time: the world's shape follows
    // before the next query or step, keeping the collider (and its trigger contacts).
    virtual bool Resizable() const { return false; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct ColliderSync;
    ColliderId id_ = 0;
    bool trigger_ = false;
    glm::vec3 syncedPosition_{0.0f};
    glm::quat syncedRotation_{1, 0, 0, 0};
    int syncedLayer_ = 0;
    ShapeDesc syncedShape_;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};

protected:
    ShapeDesc BuildShape() const override;
    bool Resizable() const override { return true; }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    glm::vec3 center{0.0f};

protected:
    ShapeDesc BuildShape() const override;
    bool Resizable() const override { return true; }
};

class MeshCollider : public Collider {
public:
    std::shared_ptr<Mesh> sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

protected:
    ShapeDesc BuildShape() const override;
    bool HasShape() const override { return mesh_ != nullptr; }

private:
    std::shared_ptr<Mesh> mesh_;
};

class Rigidbody : public Component {
public:
    // Set before the object becomes active (or change and the body is rebuilt).
    ShapeDesc shape = ShapeDesc::Sphere(0.5f);
    float mass = 1.0f;

    BodyId bodyId() const { return body_; }
    glm::vec3 position() const;
    // Moves the body; its object follows at the next physics step.
    void SetPosition(glm::vec3 p);
    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(glm::vec3 w);
    bool isKinematic() const;
    void SetIsKinematic(bool k);
    float sleepThreshold() const;
    void SetSleepThreshold(float t);
    bool IsSleeping() const;

    static Rigidbody* FromHit(const RaycastHit& hit);
    // Every rigid body in the loaded scenes whose object is active.
    static std::vector<Rigidbody*> All();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend struct ColliderSync;
    BodyId body_ = 0;
    bool kinematic_ = false;
    float sleepThreshold_ = 0.005f;
    glm::vec3 velocity_{0.0f}, angularVelocity_{0.0f};
    void EnsureBody() const;
};

// Installs the physics world's frame hooks (fixed steps and per-frame stepping) and its
// transform sync; done on first use and again after every engine reset.
void EnsurePhysicsHooks();

}  // namespace engine

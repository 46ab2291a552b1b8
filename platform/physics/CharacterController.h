#pragma once
// A kinematic capsule that moves only when told: Move sweeps the capsule through the world
// (Bullet convex sweeps), stopping short of what it meets by the skin width and sliding
// along it, climbs steps up to stepOffset, and reports what it ran into (collision flags and
// OnControllerColliderHit to the object's components). The capsule stays upright; its
// centre is the object's position plus `center`.

#include "platform/physics/Colliders.h"

namespace engine {

enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) { return CollisionFlags(int(a) | int(b)); }
inline CollisionFlags operator&(CollisionFlags a, CollisionFlags b) { return CollisionFlags(int(a) & int(b)); }
inline bool Any(CollisionFlags f) { return f != CollisionFlags::None; }

class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    glm::vec3 center{0.0f};
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;
    float slopeLimit = 45.0f;  // degrees: steeper ground counts as a wall
    // Layers the capsule collides with.
    int collisionMask = PhysicsWorld::AllLayers;

    // Moves by `motion` (world metres). A non-finite motion, or a disabled controller, moves
    // nothing. Returns what the move ran into.
    CollisionFlags Move(glm::vec3 motion);
    // Move by speed × Time::deltaTime.
    bool SimpleMove(glm::vec3 speed);

    CollisionFlags collisionFlags() const { return flags_; }
    bool isGrounded() const { return Any(flags_ & CollisionFlags::Below); }
    glm::vec3 velocity() const { return velocity_; }

protected:
    ShapeDesc BuildShape() const override;
    bool Resizable() const override { return true; }

private:
    struct Sweep {
        float travel = 0;  // how far the capsule may go
        bool hit = false;
        RaycastHit info;
    };
    Sweep Cast(glm::vec3 foot, glm::vec3 dir, float distance) const;
    CollisionFlags flags_ = CollisionFlags::None;
    glm::vec3 velocity_{0.0f};
};

}  // namespace engine

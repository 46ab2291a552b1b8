/*
 * Moves an upright capsule by sweeping it through the physics world instead of simulating it. Move
 * works in three passes, up, sideways and down, each built on Cast, and first tries the move with
 * a step up before falling back to a plain one. The final position goes to the transform and the
 * world's collider, then the velocity and flags are stored, and only then are the collected hits
 * sent to the object's components.
 */
#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"
#include "platform/Transform.h"

namespace engine {

namespace {
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
constexpr float kTiny = 1e-6f;
}  // namespace

// The radius follows the larger of the x and z scales, and the height is never less than the two
// end caps. Radius 0.5 and height 2 at scale (2, 1, 1) give radius 1 and height 2, a plain sphere.
ShapeDesc CharacterController::BuildShape() const {
    glm::vec3 s = glm::abs(transform()->lossyScale());
    float r = radius * std::max(s.x, s.z);
    float h = std::max(height * s.y, 2.0f * r);
    ShapeDesc d = ShapeDesc::Capsule(r, h);
    d.center = center * transform()->lossyScale();
    return d;
}

// Reports how far the capsule can go from foot along dir, which must be a unit vector for the
// distances to hold. Without a blocking hit the travel is the full distance.
CharacterController::Sweep CharacterController::Cast(glm::vec3 foot, glm::vec3 dir, float distance) const {
    Sweep out;
    out.travel = distance;
    ShapeDesc shape = BuildShape();
    glm::vec3 mid = foot + shape.center;
    // Distance from the middle to each cap centre: height 2 and radius 0.5 give 0.5.
    float half = std::max(0.0f, shape.height * 0.5f - shape.radius);
    std::vector<ColliderId> ignore;
    // The object's own colliders are left out, or the sweep would start inside them.
    for (auto* c : gameObject()->GetComponents<Collider>())
        if (c->colliderId()) ignore.push_back(c->colliderId());
    RaycastHit hit;
    // Cast a hair thinner than the capsule so that resting contact does not count as a hit.
    float r = std::max(shape.radius - skinWidth * 0.5f, shape.radius * 0.5f);
    // Looks a skin width past the distance, so the gap is also kept from a surface just beyond the
    // end of the move.
    if (!Physics::World().CapsuleCast(mid - glm::vec3(0, half, 0), mid + glm::vec3(0, half, 0), r, dir, hit,
                                      distance + skinWidth, collisionMask, QueryTriggers::Ignore, ignore))
        return out;
    // A surface the capsule already leaves (normal along the motion) does not stop it.
    if (glm::dot(hit.normal, dir) >= -1e-4f) return out;
    out.hit = true;
    out.info = hit;
    // A hit at 0.5 with skin 0.02 allows 0.48; a hit closer than the skin allows 0, never a move
    // backwards.
    out.travel = std::clamp(hit.distance - skinWidth, 0.0f, distance);
    return out;
}

CollisionFlags CharacterController::Move(glm::vec3 motion) {
    // Returns before anything is stored, so the flags and velocity of the previous move remain.
    if (!isActiveAndEnabled() || !Finite(motion)) return CollisionFlags::None;
    Transform* t = transform();
    const glm::vec3 start = t->position();
    glm::vec3 pos = start;
    CollisionFlags flags = CollisionFlags::None;
    std::vector<ControllerColliderHit> hits;
    // Normals are compared by their y: at the default 45 degrees, ground needs a y of at least
    // about 0.707.
    const float wallCos = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    auto record = [&](const Sweep& s, glm::vec3 dir, float length) {
        ControllerColliderHit h;
        h.controller = this;
        // For a hit on a rigid body the owner is not a Collider, so collider and gameObject stay
        // null in the message.
        h.collider = Physics::World().GetColliderBody(s.info.collider) ? nullptr : static_cast<Collider*>(s.info.owner);
        h.gameObject = h.collider ? h.collider->gameObject() : nullptr;
        h.layer = Physics::World().GetColliderLayer(s.info.collider);
        h.point = s.info.point;
        h.normal = s.info.normal;
        h.moveDirection = dir;
        h.moveLength = length;
        hits.push_back(h);
    };

    glm::vec3 horizontal(motion.x, 0.0f, motion.z);
    float horizontalLength = glm::length(horizontal);
    const glm::vec3 up(0, 1, 0);

    // One try of the move; with `step` the capsule first rises by the step offset and
    // settles back afterwards. Returns false when the step landed on something higher than
    // the step offset or too steep, so that the move is tried again without it.
    auto attempt = [&](bool step) {
        // Everything is reset, because a second try must not inherit the position, flags or hits
        // of the first.
        pos = start;
        flags = CollisionFlags::None;
        hits.clear();
        // Up: the step offset and any upward motion.
        float climb = step ? std::max(stepOffset, 0.0f) : 0.0f;
        float rise = climb + std::max(motion.y, 0.0f);
        float climbed = 0.0f;
        if (rise > kTiny) {
            Sweep s = Cast(pos, up, rise);
            pos += up * s.travel;
            // Only the step part is taken back later, not a jump. With a climb of 0.3 and an
            // upward motion of 0.1, a free rise of 0.4 counts 0.3 as climbed; a ceiling at 0.25
            // counts 0.25.
            climbed = std::min(s.travel, climb);
            if (s.hit) {
                flags = flags | CollisionFlags::Above;
                record(s, up, rise);
            }
        }
        // Sideways, sliding along what is met.
        glm::vec3 remaining = horizontal;
        // At most four surfaces are handled; motion still left after that is dropped.
        for (int i = 0; i < 4; ++i) {
            float len = glm::length(remaining);
            if (len <= kTiny) break;
            glm::vec3 dir = remaining / len;
            Sweep s = Cast(pos, dir, len);
            pos += dir * s.travel;
            if (!s.hit) break;
            glm::vec3 n = s.info.normal;
            if (n.y < wallCos) flags = flags | CollisionFlags::Sides;
            record(s, dir, len);
            remaining = dir * (len - s.travel);
            // Removes the part that points into the surface: (3, 0, 4) against a wall with normal
            // (-1, 0, 0) leaves (0, 0, 4).
            remaining -= glm::dot(remaining, n) * n;
            // Sliding on a slope must not add height; only the upward pass raises the capsule.
            remaining.y = 0.0f;
        }
        // Down: back by what was climbed, plus any downward motion.
        float drop = climbed + std::max(-motion.y, 0.0f);
        if (drop > kTiny) {
            Sweep s = Cast(pos, -up, drop);
            pos -= up * s.travel;
            if (s.hit) {
                bool ground = s.info.normal.y >= wallCos;
                flags = flags | (ground ? CollisionFlags::Below : CollisionFlags::Sides);
                record(s, -up, drop);
                // Applies only to a try that climbed. With offset 0.3 and skin 0.02, a landing
                // point 0.35 above the start is rejected.
                if (climbed > kTiny && (!ground || s.info.point.y - start.y > stepOffset + skinWidth)) return false;
            }
        }
        return true;
    };
    if (!attempt(horizontalLength > kTiny && stepOffset > 0.0f)) attempt(false);

    t->SetPosition(pos);
    if (colliderId() && Physics::World().HasCollider(colliderId()))
        Physics::World().SetColliderPose(colliderId(), pos, t->rotation());
    float dt = Time::deltaTime();
    // Uses the distance really covered, so a blocked move reads as slow or zero; a zero delta time
    // gives zero instead of a division by it.
    velocity_ = dt > 0.0f ? (pos - start) / dt : glm::vec3(0.0f);
    flags_ = flags;

    // Messages last: a handler may move, disable or destroy anything.
    if (!hits.empty()) {
        Ref<CharacterController> self(this);
        // Targets are collected first, since a handler may add or remove components while the
        // messages go out.
        std::vector<Ref<Component>> targets;
        for (const auto& comp : gameObject()->components())
            if (dynamic_cast<PhysicsMessages*>(comp.get())) targets.emplace_back(comp.get());
        for (auto& h : hits) {
            Ref<Collider> other(h.collider);
            for (auto& r : targets) {
                if (!self) return flags;
                // h.collider is a raw pointer; the Ref beside it tells whether an earlier handler
                // destroyed the collider.
                if (h.collider && !other) break;
                Component* comp = r.Get();
                if (!comp) continue;
                auto* b = dynamic_cast<Behaviour*>(comp);
                if (b && !b->isActiveAndEnabled()) continue;
                dynamic_cast<PhysicsMessages*>(comp)->OnControllerColliderHit(h);
            }
        }
    }
    return flags;
}

// Adds no gravity: speed is used as given, y included. True means this move met ground below.
bool CharacterController::SimpleMove(glm::vec3 speed) {
    return Any(Move(speed * Time::deltaTime()) & CollisionFlags::Below);
}

}  // namespace engine

#pragma once
// The floating origin: when the camera has gone more than `threshold` metres from the
// world origin on the ground plane, every loaded scene is shifted back by the camera's
// horizontal position and the shift is added to `offset`. Map position = world position
// + offset.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

namespace Metrofab {

class OriginManager : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Camera> activeCamera;
    float threshold = 2000.0f;
    float physicsThreshold = 2500.0f;
    float defaultSleepThreshold = 0.14f;
    bool debug = false;
    glm::vec3 offset{0.0f};
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;

    glm::vec3 GetWorldPosition() const { return cameraPosition + offset; }
    glm::vec3 GetOffset() const { return offset; }
    // "(x, y, z); (x, y, z)": the camera's world and map positions, two decimals.
    std::string DebugText() const;
    void OnGUI();

    // One physics step's work (also what FixedUpdate runs).
    void PhysicsStep();

protected:
    void FixedUpdate() override { PhysicsStep(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    // What a listed body had before a shift held it still.
    struct Held {
        engine::Ref<engine::Rigidbody> body;
        glm::vec3 velocity{0.0f}, angularVelocity{0.0f};
        bool wasKinematic = false;
    };
    glm::vec3 cameraPosition{0.0f};
    std::vector<engine::Particle> parts;
    bool moved = false;
    std::vector<Held> held;
    engine::Engine::HookId overlay_ = 0;

    void Shift(glm::vec3 c);
};

}  // namespace Metrofab

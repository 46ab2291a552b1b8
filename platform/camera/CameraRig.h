#pragma once
// The camera rig: virtual cameras that each compute a pose and a field of view, and a brain
// on the rendering camera that shows the live one. The live camera is the enabled virtual
// camera of highest priority on an active object; ties go to the one activated last. A
// change of live camera cuts or blends linearly over the brain's default blend.
//
// A virtual camera's pose comes from the components on its own object, in stage order:
// a body places it (Transposer: a follow offset; ThirdPersonFollow: distance, vertical arm
// and side behind the target), an aim turns it (Composer: keeps the look-at target inside a
// dead zone of the screen), and extensions adjust the result (CameraCollider pulls the
// camera in front of what hides the target; CameraImpulseListener turns raised camera
// impulses into motion). Without a body the camera stays where its object is; without an
// aim it keeps its object's rotation. The brain runs after every LateUpdate.

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/device/CameraImpulses.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

class Camera;
class VirtualCamera;

struct CameraState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    float fieldOfView = 60.0f;
};

struct LensSettings {
    float fieldOfView = 60.0f;
};

enum class CameraBlendStyle { Cut, Linear };
struct CameraBlendDefinition {
    CameraBlendStyle style = CameraBlendStyle::Linear;
    float time = 2.0f;  // seconds
};

enum class CameraStage { Body = 0, Aim = 1, Extension = 2 };

// A part of a virtual camera, on the virtual camera's object.
class CameraRigComponent : public MonoBehaviour {
public:
    virtual CameraStage Stage() const = 0;
    // Changes the camera's state for this frame.
    virtual void MutateCameraState(VirtualCamera& vcam, CameraState& state, float deltaTime) = 0;
};

class VirtualCamera : public MonoBehaviour {
public:
    int priority = 10;
    LensSettings lens;

    Transform* Follow() const { return follow_.Get(); }
    void SetFollow(Transform* t) { follow_ = Ref<Transform>(t); }
    Transform* LookAt() const { return lookAt_.Get(); }
    void SetLookAt(Transform* t) { lookAt_ = Ref<Transform>(t); }

    const CameraState& State() const { return state_; }
    // Whether a brain shows this camera (live, or in a blend).
    bool IsLive() const;
    // The part of type T on this camera's object, or nullptr.
    template <class T>
    T* GetRigComponent() const {
        return GetComponent<T>();
    }

    // Computes this frame's state (the brain calls it once per frame).
    void UpdateCameraState(float deltaTime);
    // Every enabled virtual camera on an active object, in activation order.
    static std::vector<VirtualCamera*> Active();
    std::uint64_t activationOrder() const { return activation_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Transform> follow_, lookAt_;
    CameraState state_;
    CameraState base_;  // before the extensions
    std::uint64_t activation_ = 0;
    int updatedFrame_ = -1;
    bool placed_ = false;
};

// Places the camera at the follow target plus a world-space offset.
class Transposer : public CameraRigComponent {
public:
    glm::vec3 followOffset{0.0f, 0.0f, -10.0f};
    CameraStage Stage() const override { return CameraStage::Body; }
    void MutateCameraState(VirtualCamera& vcam, CameraState& state, float deltaTime) override;
};

// Behind the follow target in its own frame: up the vertical arm, to the side (0 left,
// 0.5 centre, 1 right of the shoulder offset), then back by the distance; looking the way
// the target looks.
class ThirdPersonFollow : public CameraRigComponent {
public:
    glm::vec3 shoulderOffset{0.5f, -0.4f, 0.0f};
    float verticalArmLength = 0.4f;
    float cameraSide = 1.0f;
    float cameraDistance = 2.0f;
    CameraStage Stage() const override { return CameraStage::Body; }
    void MutateCameraState(VirtualCamera& vcam, CameraState& state, float deltaTime) override;
};

// Turns the camera just enough that the look-at target stays inside the dead zone, a
// rectangle centred on the screen as fractions of its width and height (0: centred exactly).
class Composer : public CameraRigComponent {
public:
    float deadZoneWidth = 0.0f;
    float deadZoneHeight = 0.0f;
    glm::vec3 trackedObjectOffset{0.0f};
    CameraStage Stage() const override { return CameraStage::Aim; }
    void MutateCameraState(VirtualCamera& vcam, CameraState& state, float deltaTime) override;

private:
    bool aimed_ = false;
    glm::quat last_{1, 0, 0, 0};
};

// Keeps the target in sight: when something on the mask lies between the target and the
// camera, the camera moves in front of it.
class CameraCollider : public CameraRigComponent {
public:
    int collideAgainst = PhysicsWorld::AllLayers;
    float cameraRadius = 0.1f;
    float minimumDistanceFromTarget = 0.1f;
    CameraStage Stage() const override { return CameraStage::Extension; }
    void MutateCameraState(VirtualCamera& vcam, CameraState& state, float deltaTime) override;
    bool CameraWasDisplaced() const { return displaced_; }

private:
    bool displaced_ = false;
};

// Listens to the camera impulse channel: each impulse raised moves the camera by its
// velocity shaped over its duration (and weakened with distance where its type says).
class CameraImpulseListener : public CameraRigComponent {
public:
    int channelMask = 1;
    float gain = 1.0f;
    CameraStage Stage() const override { return CameraStage::Extension; }
    void MutateCameraState(VirtualCamera& vcam, CameraState& state, float deltaTime) override;
    glm::vec3 LastOffset() const { return last_; }

private:
    struct Running {
        CameraImpulses::Impulse impulse;
        double start;
    };
    std::size_t seen_ = 0;
    std::vector<Running> running_;
    glm::vec3 last_{0.0f};
};

class CameraBrain : public MonoBehaviour {
public:
    CameraBlendDefinition defaultBlend;

    VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
    bool IsBlending() const { return blending_; }
    bool IsLive(const VirtualCamera* vcam) const;
    const CameraState& Output() const { return output_; }
    // (incoming, outgoing) when the live camera changes.
    Event<VirtualCamera*, VirtualCamera*> CameraActivated;

    // The brain on the main camera, or nullptr.
    static CameraBrain* Main();
    // Runs the rig now (the frame hook does this after LateUpdate).
    void ManualUpdate(float deltaTime);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    VirtualCamera* Choose() const;
    Ref<VirtualCamera> live_, from_;
    CameraState fromState_, output_;
    bool blending_ = false;
    float blendElapsed_ = 0.0f;
    bool hasOutput_ = false;
};

}  // namespace engine

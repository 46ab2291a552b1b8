/*
 * Keeps a shared list of enabled virtual cameras and of brains, and once per frame turns the
 * winning camera into a pose on each active brain's object. A late-update hook calls each brain's
 * ManualUpdate, which picks a camera, has it run its parts in stage order and blends from the last
 * shown pose after a change. The parts hand one CameraState along by reference, so an aim sees
 * where the body put the camera and an extension sees both. Objects are held as Refs and tested
 * again after callbacks, since a part or listener may destroy them.
 */
#include "platform/camera/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/camera/Projection.h"
#include "platform/render/Camera.h"

namespace engine {

namespace {

struct RigState {
    bool hooked = false;
    // Starts at 1, so an activation order of 0 means the camera was never enabled.
    std::uint64_t nextActivation = 1;
    std::vector<Ref<CameraBrain>> brains;
    std::vector<Ref<VirtualCamera>> cameras;  // enabled ones, in activation order
};

RigState& Rig() {
    static RigState s;
    return s;
}

void Install() {
    Engine::AddFrameHook(FramePhase::LateUpdate, [] {
        // Walks a copy, because an update raises events whose listeners may enable another brain
        // and grow the real list mid-loop. The copy can still hold empty Refs, hence the Get()
        // test below.
        auto brains = Rig().brains;
        std::erase_if(Rig().brains, [](const Ref<CameraBrain>& b) { return !b; });
        for (auto& b : brains)
            if (CameraBrain* brain = b.Get())
                if (brain->isActiveAndEnabled()) brain->ManualUpdate(Time::deltaTime());
    }, 1000);
}

void EnsureRigHooks() {
    auto& s = Rig();
    if (s.hooked) return;
    // Stays true through a reset, so the reset listener is added once; that listener puts the
    // frame hook back itself.
    s.hooked = true;
    Install();
    Engine::AddResetListener([] {
        Rig().brains.clear();
        Rig().cameras.clear();
        Install();
    });
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::quat LookRotation(glm::vec3 dir, glm::quat fallback) {
    float len = glm::length(dir);
    // Written as a negated comparison so that a NaN length also takes the fallback.
    if (!(len > 1e-6f) || !Finite(dir)) return fallback;
    dir /= len;
    glm::vec3 up(0, 1, 0);
    // Within about 0.8 degrees of straight up or down, world up is nearly parallel to the view and
    // cannot define a right axis.
    if (std::fabs(glm::dot(dir, up)) > 0.9999f) up = fallback * glm::vec3(0, 0, 1);
    return glm::quatLookAtLH(dir, up);
}

CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
    return {glm::mix(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t),
            a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t};
}

}  // namespace

// ---- virtual camera ----

void VirtualCamera::OnEnable() {
    EnsureRigHooks();
    activation_ = Rig().nextActivation++;
    auto& list = Rig().cameras;
    // Removing this camera before appending it moves a re-enabled one to the end, which keeps the
    // list in activation order and free of duplicates.
    std::erase_if(list, [this](const Ref<VirtualCamera>& r) { return !r || r.Get() == this; });
    list.emplace_back(this);
    // Seeds the state so that State() is usable before the first update and there is a position to
    // fall back on.
    state_.position = transform()->position();
    state_.rotation = transform()->rotation();
    state_.fieldOfView = lens.fieldOfView;
}

void VirtualCamera::OnDisable() {
    std::erase_if(Rig().cameras, [this](const Ref<VirtualCamera>& r) { return !r || r.Get() == this; });
}

bool VirtualCamera::IsLive() const {
    for (auto& b : Rig().brains)
        if (CameraBrain* brain = b.Get())
            if (brain->IsLive(this)) return true;
    return false;
}

// The result is a snapshot of raw pointers: use it before running code that could destroy a
// camera.
std::vector<VirtualCamera*> VirtualCamera::Active() {
    std::vector<VirtualCamera*> out;
    for (auto& r : Rig().cameras)
        if (VirtualCamera* v = r.Get(); v && v->isActiveAndEnabled()) out.push_back(v);
    return out;
}

void VirtualCamera::UpdateCameraState(float deltaTime) {
    if (updatedFrame_ == Time::frameCount()) return;  // one update per frame, whatever asks
    // Recorded before the parts run, so a part that calls back into this method returns at once
    // instead of recursing.
    updatedFrame_ = Time::frameCount();
    std::vector<Ref<CameraRigComponent>> parts;
    bool body = false;
    for (auto* c : GetComponents<CameraRigComponent>()) {
        parts.emplace_back(c);
        body = body || (c->isActiveAndEnabled() && c->Stage() == CameraStage::Body);
    }
    // A body places the camera (and keeps it where it was while its target is missing);
    // without one the camera is where its object is.
    CameraState s;
    // Starts from base_ rather than state_. If a collider pulled the camera from 10 units to 3 and
    // the target then vanished, starting from state_ would leave it stuck at 3.
    s.position = body && placed_ ? base_.position : transform()->position();
    s.rotation = body && placed_ ? base_.rotation : transform()->rotation();
    placed_ = true;
    // std::clamp lets NaN through, so the finite test comes first. A lens of 0 becomes 1 and 200
    // becomes 179, which keeps the tangent of the half angle positive and finite.
    s.fieldOfView = std::clamp(std::isfinite(lens.fieldOfView) ? lens.fieldOfView : 60.0f, 1.0f, 179.0f);
    // Stable, so parts of one stage run in the order GetComponents returned them.
    std::stable_sort(parts.begin(), parts.end(),
                     [](auto& a, auto& b) { return int(a->Stage()) < int(b->Stage()); });
    Ref<VirtualCamera> self(this);
    bool based = false;
    for (auto& p : parts) {
        CameraRigComponent* c = p.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // The pose is saved just before the first enabled extension, after all bodies and aims.
        if (!based && c->Stage() == CameraStage::Extension) {
            base_ = s;
            based = true;
        }
        c->MutateCameraState(*this, s, deltaTime);
        // The part may have destroyed this camera; no member may be touched after that.
        if (!self) return;
    }
    if (!based) base_ = s;
    if (!Finite(s.position)) s.position = state_.position;
    // The object's own pose stays the authored one, so that extensions never feed back.
    state_ = s;
}

// ---- bodies, aim, extensions ----

void Transposer::MutateCameraState(VirtualCamera& vcam, CameraState& state, float) {
    if (Transform* t = vcam.Follow()) state.position = t->position() + followOffset;
}

void ThirdPersonFollow::MutateCameraState(VirtualCamera& vcam, CameraState& state, float) {
    Transform* t = vcam.Follow();
    if (!t) return;
    glm::quat r = t->rotation();
    // Maps 0..1 to -1..1, so 0.25 gives -0.5. With the defaults and an unrotated target at the
    // origin, the shoulder is (0.5, -0.4, 0), the hand (0.5, 0, 0) and the camera (0.5, 0, -2).
    float side = std::clamp(cameraSide, 0.0f, 1.0f) * 2.0f - 1.0f;
    glm::vec3 shoulder = t->position() + r * glm::vec3(shoulderOffset.x * side, shoulderOffset.y, shoulderOffset.z);
    glm::vec3 hand = shoulder + r * glm::vec3(0, verticalArmLength, 0);
    state.position = hand - r * glm::vec3(0, 0, cameraDistance);
    state.rotation = r;
}

void Composer::MutateCameraState(VirtualCamera& vcam, CameraState& state, float) {
    Transform* t = vcam.LookAt();
    if (!t) return;
    glm::vec3 target = t->position() + trackedObjectOffset;
    glm::vec3 toTarget = target - state.position;
    // Continues from its own last rotation, not the incoming one, since the dead zone only makes
    // sense relative to where the camera was already looking.
    glm::quat rot = aimed_ ? last_ : LookRotation(toTarget, state.rotation);
    glm::vec3 local = glm::inverse(rot) * toTarget;
    // The dead zone is part of the picture in front of the camera, so a target beside or behind it
    // is aimed at directly.
    if (!aimed_ || local.z <= 1e-4f) {
        rot = LookRotation(toTarget, state.rotation);
    } else {
        float tanHalf = std::tan(glm::radians(state.fieldOfView) * 0.5f);
        float aspect = 1.0f;
        if (Camera* main = Camera::main()) aspect = CameraAspect(*main);
        // At depth 1 the half screen is tanHalf * aspect wide. With a 60 degree field of view,
        // aspect 1 and width 0.5, maxYaw is atan(0.289), about 16 degrees; a target at 20 degrees
        // turns the camera by 4 and ends on the zone's edge.
        float maxYaw = std::atan(std::clamp(deadZoneWidth, 0.0f, 2.0f) * tanHalf * aspect);
        float maxPitch = std::atan(std::clamp(deadZoneHeight, 0.0f, 2.0f) * tanHalf);
        float yaw = std::atan2(local.x, local.z);
        if (std::fabs(yaw) > maxYaw) {
            float turn = yaw - std::copysign(maxYaw, yaw);
            // Yaw is applied about world up and pitch about the camera's own right axis, so a
            // level horizon stays level.
            rot = glm::angleAxis(turn, glm::vec3(0, 1, 0)) * rot;
        }
        // The yaw changed the target's place in camera space, so pitch must be measured afresh.
        local = glm::inverse(rot) * toTarget;
        float pitch = std::atan2(local.y, std::sqrt(local.x * local.x + local.z * local.z));
        if (std::fabs(pitch) > maxPitch) {
            float turn = pitch - std::copysign(maxPitch, pitch);
            // Negated because a positive turn about +x tips the view down, while positive pitch
            // means the target is above.
            rot = rot * glm::angleAxis(-turn, glm::vec3(1, 0, 0));
        }
    }
    aimed_ = true;
    // The rotation feeds the next frame, so rounding errors would build up without this.
    last_ = glm::normalize(rot);
    state.rotation = last_;
}

void CameraCollider::MutateCameraState(VirtualCamera& vcam, CameraState& state, float) {
    displaced_ = false;
    Transform* t = vcam.LookAt() ? vcam.LookAt() : vcam.Follow();
    if (!t) return;
    // The ray runs from the target towards the camera, so the obstacle nearest the target decides,
    // and anything beyond the camera is ignored.
    glm::vec3 from = t->position();
    glm::vec3 d = state.position - from;
    float dist = glm::length(d);
    if (!(dist > 1e-4f)) return;
    glm::vec3 dir = d / dist;
    RaycastHit hit;
    if (!Physics::World().Raycast(from, dir, hit, dist, collideAgainst)) return;
    // A hit at 3 with radius 0.1 keeps 2.9; a hit at 0.15 would keep 0.05 and is raised to the
    // minimum of 0.1.
    float keep = std::max(hit.distance - std::max(cameraRadius, 0.0f), std::max(minimumDistanceFromTarget, 0.0f));
    // The minimum distance may exceed the present one; the camera is never pushed farther out.
    if (keep >= dist) return;
    state.position = from + dir * keep;
    displaced_ = true;
}

namespace {

// Weight of an impulse at `elapsed` seconds. It is 0 outside the duration, and a negative time
// means a spreading impulse has not arrived yet.
float Envelope(const CameraImpulses::ImpulseDefinition& def, float elapsed) {
    using Shape = CameraImpulses::ImpulseShape;
    float duration = def.impulseDuration > 0 ? def.impulseDuration : 0.2f;
    if (elapsed < 0 || elapsed > duration) return 0.0f;
    float x = elapsed / duration;
    const float pi = 3.14159265f;
    switch (def.shape) {
        case Shape::Bump: return std::sin(pi * x);
        // Climbs during the first tenth, then decays: 0.81 at x = 0.1 and 0.25 at x = 0.5.
        case Shape::Recoil: return std::min(1.0f, x * 10.0f) * (1 - x) * (1 - x);
        case Shape::Explosion: return std::sin(pi * x) * (1 - x) * 2.0f;
        // Three full swings to both sides, fading linearly.
        case Shape::Rumble: return std::sin(6 * pi * x) * (1 - x);
        case Shape::Custom: {
            const auto& k = def.customImpulseShape;
            if (k.empty()) return 0.0f;
            // Key times are seconds, not fractions of the duration, and must ascend. Keys (0, 0)
            // and (0.1, 1) give 0.5 at 0.05 s; past the last key its value holds until the
            // duration ends.
            if (elapsed <= k.front().x) return k.front().y;
            for (std::size_t i = 1; i < k.size(); ++i)
                if (elapsed <= k[i].x) {
                    float span = k[i].x - k[i - 1].x;
                    float f = span > 0 ? (elapsed - k[i - 1].x) / span : 1.0f;
                    return k[i - 1].y + (k[i].y - k[i - 1].y) * f;
                }
            return k.back().y;
        }
    }
    return 0.0f;
}

}  // namespace

void CameraImpulseListener::MutateCameraState(VirtualCamera&, CameraState& state, float) {
    const auto& raised = CameraImpulses::Raised();
    if (raised.size() < seen_) seen_ = 0;  // the channel was cleared
    double now = Time::timeAsDouble();
    // An impulse's clock starts when this listener first sees it, not when it was raised.
    for (; seen_ < raised.size(); ++seen_)
        if (raised[seen_].definition.channelMask & channelMask) running_.push_back({raised[seen_], now});
    glm::vec3 offset(0.0f);
    // The predicate does the summing too: each impulse adds its push, and returning true drops a
    // finished one.
    std::erase_if(running_, [&](const Running& r) {
        using Type = CameraImpulses::ImpulseType;
        const auto& def = r.impulse.definition;
        float distance = glm::distance(r.impulse.position, state.position);
        // At distance 20 and speed 10 the push starts 2 s late. Distance is measured anew each
        // frame, so a moving camera shifts the delay.
        float delay = def.impulseType == Type::Propagating && def.propagationSpeed > 0 ? distance / def.propagationSpeed : 0.0f;
        float elapsed = float(now - r.start) - delay;
        float duration = def.impulseDuration > 0 ? def.impulseDuration : 0.2f;
        if (elapsed > duration) return true;
        float falloff = 1.0f;
        if (def.impulseType != Type::Uniform && def.dissipationDistance > 0)
            falloff = std::clamp(1.0f - distance / def.dissipationDistance, 0.0f, 1.0f);
        offset += r.impulse.velocity * Envelope(def, elapsed) * falloff;
        return false;
    });
    if (!Finite(offset)) offset = glm::vec3(0.0f);
    last_ = offset * gain;
    state.position += last_;
}

// ---- brain ----

void CameraBrain::Awake() { EnsureRigHooks(); }

void CameraBrain::OnEnable() {
    EnsureRigHooks();
    auto& list = Rig().brains;
    // A disabled brain stays in the list and the frame hook skips it, so enabling it again must
    // not add a second entry.
    bool known = std::any_of(list.begin(), list.end(), [&](const Ref<CameraBrain>& r) { return r.Get() == this; });
    if (!known) list.emplace_back(this);
}

CameraBrain* CameraBrain::Main() {
    Camera* cam = Camera::main();
    return cam ? cam->GetComponent<CameraBrain>() : nullptr;
}

bool CameraBrain::IsLive(const VirtualCamera* vcam) const {
    if (!vcam) return false;
    return live_.Get() == vcam || (blending_ && from_.Get() == vcam);
}

VirtualCamera* CameraBrain::Choose() const {
    VirtualCamera* best = nullptr;
    for (auto* v : VirtualCamera::Active())  // activation order: a later one wins a tie
        if (!best || v->priority >= best->priority) best = v;
    return best;
}

void CameraBrain::ManualUpdate(float deltaTime) {
    VirtualCamera* next = Choose();
    VirtualCamera* current = live_.Get();
    if (next != current) {
        // The first camera ever shown cuts, as there is no pose to blend from. A blend time of
        // zero or infinity cuts too; an infinite one would hold the weight at 0 forever.
        bool blend = hasOutput_ && next && defaultBlend.style == CameraBlendStyle::Linear && defaultBlend.time > 0.0f &&
                     std::isfinite(defaultBlend.time);
        if (blend) {
            fromState_ = output_;  // a blend interrupted midway starts from what was shown
            // from_ only makes the outgoing camera count as live; the blend reads the frozen
            // fromState_.
            from_ = Ref<VirtualCamera>(current);
            blending_ = true;
            blendElapsed_ = 0.0f;
        } else {
            blending_ = false;
            from_ = nullptr;
        }
        // Set before the event, so listeners already see the new camera.
        live_ = Ref<VirtualCamera>(next);
        Ref<CameraBrain> self(this);
        CameraActivated.Invoke(next, current);
        if (!self) return;
        // A listener may have destroyed the new camera or run the rig again, so the local pointer
        // is stale.
        next = live_.Get();
        if (!next) return;
    }
    // With no camera active the last pose stays on screen, and the next camera can blend from it.
    if (!next) return;
    next->UpdateCameraState(deltaTime);
    CameraState out = next->State();
    if (blending_) {
        blendElapsed_ += std::max(deltaTime, 0.0f);
        // With a time of 2, 0.5 s in gives a weight of 0.25.
        float w = std::clamp(blendElapsed_ / defaultBlend.time, 0.0f, 1.0f);
        // From the pose shown when the blend began to the incoming camera's live pose.
        out = Lerp(fromState_, out, w);
        if (w >= 1.0f) {
            blending_ = false;
            from_ = nullptr;
        }
    }
    output_ = out;
    hasOutput_ = true;
    Transform* t = transform();
    t->SetPosition(out.position);
    t->SetRotation(out.rotation);
    if (auto* cam = GetComponent<Camera>()) cam->fieldOfView = out.fieldOfView;
}

}  // namespace engine

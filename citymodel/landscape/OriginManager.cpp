/*
 * Keeps the camera near the world origin by moving the loaded world instead. A physics step
 * samples the camera's ground position, releases bodies frozen by the previous shift, then tests
 * the distance and may shift again. A shift adds to offset what it takes from the root objects, so
 * world position plus offset still names the same map point. Listed bodies stay kinematic from a
 * shift until the next step that has a camera.
 */
#include "citymodel/landscape/OriginManager.h"

#include <cfloat>

#include <fmt/format.h>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/FrameRecord.h"

namespace Metrofab {

void OriginManager::PhysicsStep() {
    if (!activeCamera) {
        // The step that looks up the camera does nothing else; release and distance test wait for
        // a later step.
        activeCamera = engine::Ref<engine::Camera>(engine::Camera::main());
        return;
    }
    glm::vec3 cam = activeCamera->transform()->position();
    cameraPosition = {cam.x, 0.0f, cam.z};
    if (moved) {
        moved = false;
        // Release comes before the distance test, so a second shift in this same step records the
        // bodies' real state and not the frozen one.
        for (auto& h : held) {
            engine::Rigidbody* b = h.body.Get();
            if (!b) continue;
            b->SetIsKinematic(h.wasKinematic);
            if (!h.wasKinematic) {
                b->SetVelocity(h.velocity);
                b->SetAngularVelocity(h.angularVelocity);
            }
        }
        held.clear();
    }
    // The distance must exceed the threshold: at exactly 2000 nothing moves. Height was zeroed
    // above and does not count.
    if (!(glm::length(cameraPosition) > threshold)) return;
    Shift(cameraPosition);
}

void OriginManager::Shift(glm::vec3 c) {
    moved = true;
    offset += c;

    held.clear();
    for (auto& ref : rigidbodies) {
        engine::Rigidbody* b = ref.Get();
        if (!b) continue;
        // The state is read before the body is made kinematic; otherwise wasKinematic would be
        // true for all of them and none would be released.
        held.push_back({ref, b->velocity(), b->angularVelocity(), b->isKinematic()});
        b->SetIsKinematic(true);
    }

    // Objects kept across loads (the avatar among them) stand in the same world as the
    // loaded scenes, so they move back with them.
    auto moveBack = [&](engine::Scene scene) {
        for (engine::GameObject* root : scene.GetRootGameObjects()) {
            // Only roots are moved, since children follow their parent. A root with a rigidbody is
            // moved through the body.
            if (auto* body = root->GetComponent<engine::Rigidbody>())
                body->SetPosition(body->position() - c);
            else
                root->transform()->SetPosition(root->transform()->position() - c);
        }
    };
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) moveBack(engine::SceneManager::GetSceneAt(i));
    moveBack(engine::SceneManager::DontDestroyOnLoadScene());

    for (engine::ParticleSystem* ps : engine::ParticleSystem::All()) {
        if (ps->main.simulationSpace != engine::ParticleSystemSimulationSpace::World || ps->main.maxParticles <= 0)
            continue;
        bool playing = ps->isPlaying();
        if (!ps->isPaused()) ps->Pause();
        // The buffer is shared by all systems and only grows, so just its first n entries belong
        // to this one.
        if (parts.size() < std::size_t(ps->main.maxParticles)) parts.resize(std::size_t(ps->main.maxParticles));
        int n = ps->GetParticles(parts);
        for (int k = 0; k < n; ++k) parts[std::size_t(k)].position -= c;
        ps->SetParticles(parts, n);
        if (playing) ps->Play();
    }

    if (physicsThreshold > 0.0f) {
        // Compared as squares to avoid a root: 2500 gives 6,250,000. Unlike the camera test, this
        // distance includes height.
        const float limit = physicsThreshold * physicsThreshold;
        for (engine::Rigidbody* b : engine::Rigidbody::All()) {
            glm::vec3 p = b->transform()->position();
            b->SetSleepThreshold(glm::dot(p, p) > limit ? FLT_MAX : defaultSleepThreshold);
        }
    }

    // The camera moved with its scene: sample it again so that the map position read before
    // the next step does not count the shift twice.
    if (activeCamera) {
        glm::vec3 cam = activeCamera->transform()->position();
        cameraPosition = {cam.x, 0.0f, cam.z};
    }
}

std::string OriginManager::DebugText() const {
    // After a first shift at x = 2100 the offset holds 2100 and the camera samples near 0, so the
    // map position remains 2100.
    glm::vec3 m = cameraPosition + offset;
    return fmt::format("({:.2f}, {:.2f}, {:.2f}); ({:.2f}, {:.2f}, {:.2f})", cameraPosition.x, cameraPosition.y,
                       cameraPosition.z, m.x, m.y, m.z);
}

void OriginManager::OnGUI() {
    if (!debug || !activeCamera) return;
    int size = engine::DebugOverlay::ScreenHeight() / 50;
    engine::GUIStyle style;
    style.alignment = engine::TextAnchor::UpperLeft;
    style.fontSize = size;
    style.textColor = engine::Color::white();
    engine::DebugOverlay::Label({0, 0, float(engine::DebugOverlay::ScreenWidth()), float(size)}, DebugText(), style);
}

void OriginManager::OnEnable() { overlay_ = engine::AddOverlayPass(this, &OriginManager::OnGUI); }

void OriginManager::OnDisable() { engine::RemoveOverlayPass(overlay_); }

}  // namespace Metrofab

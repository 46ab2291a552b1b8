#pragma once
// Particle systems as far as game code handles them: simulation space, capacity, play
// state and reading and writing the live particles. Particles are not simulated here.

#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World, Custom };

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float remainingLifetime = 1.0f;
};

class ParticleSystem : public Behaviour {
public:
    struct MainModule {
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        int maxParticles = 1000;
        float startSize = 1.0f;
    } main;
    // Whether wind zones and force fields act on the particles, and how strongly.
    struct ExternalForcesModule {
        bool enabled = false;
        float multiplier = 1.0f;
    } externalForces;

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    // New particles are made while playing.
    bool isEmitting() const { return playing_; }
    // How often Play was asked for (a replay of a one-shot effect counts again).
    int playCount() const { return plays_; }
    void Play();
    void Pause();
    void Stop();

    int particleCount() const { return int(particles_.size()); }
    // Adds particles at the given positions (up to the capacity).
    void Emit(const std::vector<glm::vec3>& positions);
    // Adds `count` particles at the system's position (up to the capacity).
    void Emit(int count);
    // Every particle asked for through Emit(count), capped or not.
    int emittedCount() const { return emitted_; }
    // Copies up to out.size() live particles into out; returns how many.
    int GetParticles(std::vector<Particle>& out) const;
    // The first `size` entries become the live particles (capped at the capacity).
    void SetParticles(const std::vector<Particle>& particles, int size);

    // Active and enabled particle systems.
    static std::vector<ParticleSystem*> All();

private:
    bool playing_ = true;
    bool paused_ = false;
    int plays_ = 0;
    int emitted_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace engine

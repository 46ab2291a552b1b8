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
    } main;

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    void Play();
    void Pause();
    void Stop();

    int particleCount() const { return int(particles_.size()); }
    // Adds particles at the given positions (up to the capacity).
    void Emit(const std::vector<glm::vec3>& positions);
    // Copies up to out.size() live particles into out; returns how many.
    int GetParticles(std::vector<Particle>& out) const;
    // The first `size` entries become the live particles (capped at the capacity).
    void SetParticles(const std::vector<Particle>& particles, int size);

    // Active and enabled particle systems.
    static std::vector<ParticleSystem*> All();

private:
    bool playing_ = true;
    bool paused_ = false;
    std::vector<Particle> particles_;
};

}  // namespace engine

/*
 * Tracks play state and a capped list of particles, with no simulation over time. Emit and
 * SetParticles fill the list up to main.maxParticles, GetParticles copies it out, and Stop empties
 * it while Pause keeps it.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>

#include "platform/Transform.h"

namespace engine {

void ParticleSystem::Play() {
    ++plays_;
    playing_ = true;
    paused_ = false;
}
void ParticleSystem::Pause() {
    // Pausing a stopped system does not mark it paused, and pausing twice keeps the mark.
    if (playing_) paused_ = true;
    playing_ = false;
}
void ParticleSystem::Stop() {
    playing_ = false;
    paused_ = false;
    particles_.clear();
}

void ParticleSystem::Emit(const std::vector<glm::vec3>& positions) {
    for (auto& p : positions) {
        if (int(particles_.size()) >= std::max(main.maxParticles, 0)) break;
        particles_.push_back({p, glm::vec3(0.0f), 1.0f});
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    // Counted before the cap: with capacity 10 and 8 live, Emit(5) adds 2 particles but raises
    // emittedCount by 5.
    emitted_ += count;
    glm::vec3 at = transform()->position();
    // Negative if the capacity was lowered below the live count; the loop then adds nothing.
    int room = std::max(main.maxParticles, 0) - int(particles_.size());
    for (int i = 0; i < std::min(count, room); ++i) particles_.push_back({at, glm::vec3(0.0f), 1.0f});
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    // The caller sizes out beforehand; an empty vector receives nothing.
    std::size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return int(n);
}

void ParticleSystem::SetParticles(const std::vector<Particle>& particles, int size) {
    std::size_t n = std::size_t(std::clamp(size, 0, int(particles.size())));
    n = std::min(n, std::size_t(std::max(main.maxParticles, 0)));
    particles_.assign(particles.begin(), particles.begin() + std::ptrdiff_t(n));
}

std::vector<ParticleSystem*> ParticleSystem::All() {
    std::vector<ParticleSystem*> out;
    for (auto* p : Object::FindObjectsOfType<ParticleSystem>())
        if (p->isActiveAndEnabled()) out.push_back(p);
    return out;
}

}  // namespace engine

// The seedable random source.

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/Random.h"

namespace engine {

// Draws numbers and points from one shared generator, seeded by the random device until InitState
// fixes the seed.
std::mt19937& Random::Generator() {
  static std::mt19937 g{std::random_device{}()};
  return g;
}

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

// The distribution excludes its upper bound, so the next float above 1 makes 1 itself reachable.
float Random::value() { return std::uniform_real_distribution<float>(0.0f, std::nextafter(1.0f, 2.0f))(Generator()); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Both bounds are inclusive here: Range(0, 3) draws 0, 1 or 2.
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
  return minInclusive + (maxInclusive - minInclusive) * value();
}

glm::vec2 Random::insideUnitCircle() {
  for (;;) {
    glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    // Points in the square's corners are redrawn: (0.9, 0.9) gives 1.62.
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::insideUnitSphere() {
  for (;;) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::onUnitSphere() {
  for (;;) {
    glm::vec3 p = insideUnitSphere();
    float len = glm::length(p);
    // Near-zero vectors are redrawn, since a tiny length gives no reliable direction.
    if (len > 1e-4f) return p / len;
  }
}

}  // namespace engine

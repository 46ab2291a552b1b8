#pragma once
// The game's random source: one seedable generator on the main thread.

#include <cstdint>
#include <random>

#include <glm/glm.hpp>

namespace engine {

class Random {
 public:
  static void InitState(std::uint32_t seed);
  // In [0, 1].
  static float value();
  // In [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // In [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  static glm::vec2 insideUnitCircle();
  static glm::vec3 insideUnitSphere();
  static glm::vec3 onUnitSphere();
  static std::mt19937& Generator();
};

}  // namespace engine

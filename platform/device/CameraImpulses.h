#pragma once
// The camera rig's impulse channel: every impulse raised is recorded with its definition,
// position and velocity. What the listening virtual cameras do with it is the rig's.

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine::CameraImpulses {

enum class ImpulseShape { Custom, Recoil, Bump, Explosion, Rumble };
enum class ImpulseType { Uniform, Dissipating, Propagating, Legacy };

struct ImpulseDefinition {
  int channelMask = 1;
  ImpulseShape shape = ImpulseShape::Bump;
  std::vector<glm::vec2> customImpulseShape;  // (time, value) keys; used by Custom only
  float impulseDuration = 0.2f;
  ImpulseType impulseType = ImpulseType::Uniform;
  float dissipationRate = 0.25f;
  float dissipationDistance = 100.0f;
  float propagationSpeed = 343.0f;
  bool operator==(const ImpulseDefinition&) const = default;
};

struct Impulse {
  ImpulseDefinition definition;
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
};

void Generate(const ImpulseDefinition& definition, const glm::vec3& position, const glm::vec3& velocity);
const std::vector<Impulse>& Raised();
void Clear();

}  // namespace engine::CameraImpulses

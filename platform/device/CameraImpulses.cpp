/*
 * Appends a copy of each generated impulse to one process-wide list, in call order; the list grows
 * until Clear() empties it.
 */
#include "platform/device/CameraImpulses.h"

namespace engine::CameraImpulses {
namespace {
std::vector<Impulse>& Log() {
  static std::vector<Impulse> raised;
  return raised;
}
}  // namespace

void Generate(const ImpulseDefinition& definition, const glm::vec3& position, const glm::vec3& velocity) {
  Log().push_back(Impulse{definition, position, velocity});
}

const std::vector<Impulse>& Raised() { return Log(); }
void Clear() { Log().clear(); }

}  // namespace engine::CameraImpulses

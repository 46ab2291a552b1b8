/*
 * Converts gain to decibels: 0.5 gives about -6, while 2 is capped at 1.
 */
#include "framework/services/AudioVolume.h"

#include <algorithm>
#include <cmath>

namespace Audios {

float VolumeToDecibels(float linear) {
  if (!(linear > 0.0001f)) return -80.0f;
  return std::clamp(20.0f * std::log10(linear), -80.0f, 1.0f);
}

}  // namespace Audios

#pragma once
// Small numeric helpers shared by the world map's components.

#include <algorithm>
#include <cmath>

namespace OmbrelMap {

// Into [0, 1]; what is not a finite number counts as 0.
inline float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace OmbrelMap

#pragma once

namespace Audios {

// A linear gain as the mixer's decibels: 20 × log10(v), clamped to -80..1 dB. Zero,
// negative and not-a-number gains are silence (-80 dB).
float VolumeToDecibels(float linear);

}  // namespace Audios

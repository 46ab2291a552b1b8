#pragma once

namespace Metrofab {

// v rounded to single precision and widened back. The volatile store keeps the rounding:
// GCC 12 at -O2/-O3 drops a plain float round trip when two of them fill a pair of doubles.
inline double RoundToSingle(double v) {
    volatile float f = static_cast<float>(v);
    return f;
}

}  // namespace Metrofab

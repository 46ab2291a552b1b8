/*
 * Evaluates a keyed curve with cubic Hermite pieces, holding the end values outside the key range.
 */
#include "citymodel/AnimationCurve.h"

#include <stdexcept>

namespace Metrofab {

// Replaces the key in place without sorting, so the new time must keep the keys in ascending order
// for Evaluate.
int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) throw std::out_of_range("AnimationCurve::MoveKey - no key at that index");
    keys[static_cast<size_t>(index)] = key;
    return index;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The early returns leave time before the last key, so the search stops inside the list.
    size_t i = 1;
    while (keys[i].time < time) ++i;
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    // Tangents are slopes per unit of time, hence the factor dt. With flat tangents, keys (0, 0)
    // and (2, 10) give t = 0.5 and the value 5 at time 1.
    const float t = (time - a.time) / dt, t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * dt * a.outTangent + (-2 * t3 + 3 * t2) * b.value +
           (t3 - t2) * dt * b.inTangent;
}

}  // namespace Metrofab

#pragma once
// A curve of keys with Hermite tangents, as height profiles along roads use it.

#include <vector>

namespace Metrofab {

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    Keyframe() = default;
    Keyframe(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}
    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    std::vector<Keyframe> keys;  // ordered by time

    int length() const { return static_cast<int>(keys.size()); }
    // Replaces key index (throws std::out_of_range for a bad index) and returns it.
    int MoveKey(int index, const Keyframe& key);
    // Cubic Hermite between the neighbouring keys; clamped to the end values outside.
    float Evaluate(float time) const;
};

}  // namespace Metrofab

#pragma once
// Curves of keys with Hermite tangents (clamped to the end values outside their keys), and
// colour gradients, as scenes author them.

#include <vector>

#include "platform/render/Color.h"

namespace engine {

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    Keyframe() = default;
    Keyframe(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}
    bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    std::vector<Keyframe> keys;  // ordered by time

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

    // Flat tangents at both ends: slow in, slow out.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // A straight line between the two keys.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    int length() const { return static_cast<int>(keys.size()); }
    // Inserts in time order and returns the index.
    int AddKey(float time, float value);
    // Replaces key index (throws std::out_of_range for a bad index) and returns it.
    int MoveKey(int index, const Keyframe& key);
    // Cubic Hermite between the neighbouring keys; 0 without keys; a non-finite time gives
    // the first key's value.
    float Evaluate(float time) const;
};

struct GradientColorKey {
    Color color;
    float time = 0;
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

enum class GradientMode { Blend, Fixed };

// Colour and alpha keys over 0..1, blended linearly (or held, in Fixed mode).
class Gradient {
public:
    std::vector<GradientColorKey> colorKeys{{Color::white(), 0}, {Color::white(), 1}};
    std::vector<GradientAlphaKey> alphaKeys{{1, 0}, {1, 1}};
    GradientMode mode = GradientMode::Blend;

    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    Color Evaluate(float time) const;
};

}  // namespace engine

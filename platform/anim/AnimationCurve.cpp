/*
 * Builds and samples keyframe curves and colour gradients. Both evaluators clamp to the end keys,
 * scan for the pair of keys around the requested time and interpolate between them, so they rely
 * on keys being in time order. Curves use cubic Hermite interpolation with per-key tangents, while
 * gradients blend linearly or hold a key's value.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Keys (0,0) and (2,4) give slope 2. Keys at equal times get slope 0 instead of a division by
    // zero.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe(t0, value), Keyframe(t1, value)});
}

int AnimationCurve::AddKey(float time, float value) {
    // upper_bound puts a new key after existing ones at the same time.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    it = keys.insert(it, Keyframe(time, value));
    return static_cast<int>(it - keys.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) throw std::out_of_range("AnimationCurve::MoveKey - no key at that index");
    keys[static_cast<size_t>(index)] = key;
    return index;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (!std::isfinite(time) || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The scan needs no bounds check, because time is already known to lie before the last key.
    size_t i = 1;
    while (keys[i].time < time) ++i;
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    const float t = (time - a.time) / dt, t2 = t * t, t3 = t2 * t;
    // Tangents are slopes per unit of time, so dt scales them to the segment. For the line from
    // (0,0) to (2,4) at time 1, the terms are 0 + 0.5 + 2 - 0.5 = 2.
    return (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * dt * a.outTangent + (-2 * t3 + 3 * t2) * b.value +
           (t3 - t2) * dt * b.inTangent;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    // The stable sort keeps keys with equal times in the order given.
    std::stable_sort(colors.begin(), colors.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphas.begin(), alphas.end(), [](auto& a, auto& b) { return a.time < b.time; });
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
}

namespace {
template <class K, class V, class Get>
V Sample(const std::vector<K>& keys, float t, GradientMode mode, V fallback, Get get) {
    if (keys.empty()) return fallback;
    if (!std::isfinite(t) || t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    size_t i = 1;
    while (keys[i].time < t) ++i;
    const K& a = keys[i - 1];
    const K& b = keys[i];
    // Fixed mode takes the key at or after t: with keys at 0 and 0.5, a time of 0.2 gives the
    // second key's value.
    if (mode == GradientMode::Fixed) return get(b);
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.0f;
    V va = get(a), vb = get(b);
    return va + (vb - va) * f;
}
}  // namespace

Color Gradient::Evaluate(float time) const {
    struct Rgb {
        float r, g, b;
        Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
        Rgb operator-(Rgb o) const { return {r - o.r, g - o.g, b - o.b}; }
        Rgb operator*(float f) const { return {r * f, g * f, b * f}; }
    };
    // Colour and alpha are sampled separately, so their keys may differ in number and times. Alpha
    // stored in a colour key is ignored, and without any keys the result is opaque white.
    Rgb c = Sample(colorKeys, time, mode, Rgb{1, 1, 1}, [](const GradientColorKey& k) { return Rgb{k.color.r, k.color.g, k.color.b}; });
    float a = Sample(alphaKeys, time, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return Color(c.r, c.g, c.b, a);
}

}  // namespace engine

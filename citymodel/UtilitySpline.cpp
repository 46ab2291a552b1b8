/*
 * Computes points between given samples, from single floats up to whole paths. CubicSpline is the
 * core: the bicubic sample runs it over four rows and then across them, and GetSplineSegment runs
 * it per axis. The path form of GetSpline calls the segment form for each start point, which picks
 * neighbours through ClampSplinePos and appends to a shared output vector. The easing, curve
 * tangent and polyline functions stand apart from this chain, and nothing is kept between calls.
 */
#include "citymodel/UtilitySpline.h"

#include "citymodel/AnimationCurve.h"

#include <cmath>
#include <stdexcept>

namespace Metrofab::Utility {

// Blends along fx on both edges, then along fy. Corners 0, 10, 20, 30 at fx = fy = 0.5 give bottom
// 5, top 25 and result 15.
float BilinearInterpolation(float bottomLeft, float bottomRight, float topLeft, float topRight, float fx, float fy) {
    const float bottom = (bottomRight - bottomLeft) * fx + bottomLeft;
    const float top = (topRight - topLeft) * fx + topLeft;
    return bottom + (top - bottom) * fy;
}

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the slopes at those ends.
// Inputs 0, 0, 1, 1 at t = 0.5 give 0.5.
float CubicSpline(float p0, float p1, float p2, float p3, float t) {
    return 0.5f * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                   (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
}

// The first index is the row along fy, the second the column along fx. The sampled cell lies
// between p11, p12, p21 and p22, so fx = fy = 0 returns p11.
float BicubicInterpolation(float p00, float p01, float p02, float p03, float p10, float p11, float p12, float p13,
                           float p20, float p21, float p22, float p23, float p30, float p31, float p32, float p33,
                           float fx, float fy) {
    const float r0 = CubicSpline(p00, p01, p02, p03, fx);
    const float r1 = CubicSpline(p10, p11, p12, p13, fx);
    const float r2 = CubicSpline(p20, p21, p22, p23, fx);
    const float r3 = CubicSpline(p30, p31, p32, p33, fx);
    return CubicSpline(r0, r1, r2, r3, fy);
}

glm::vec3 GetSplineSegment(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    return {CubicSpline(p0.x, p1.x, p2.x, p3.x, t), CubicSpline(p0.y, p1.y, p2.y, p3.y, t),
            CubicSpline(p0.z, p1.z, p2.z, p3.z, t)};
}

// Handles the reach of a segment, from pos - 1 to pos + 2, and is no general modulo. With count 5,
// the positions -1, 5 and 6 become 4, 0 and 1 in a loop, and 0, 4 and 4 otherwise.
int ClampSplinePos(int pos, int count, bool loop) {
    if (pos < 0) return loop ? count - 1 : 0;
    if (pos == count) return loop ? 0 : count - 1;
    if (pos > count) return loop ? 1 : count - 1;
    return pos;
}

void GetSpline(int pos, const std::vector<glm::vec3>& path, std::vector<glm::vec3>& curve, bool loop, int resolution) {
    const int count = static_cast<int>(path.size());
    if (pos < 0 || pos >= count) throw std::out_of_range("Utility::GetSpline - segment start outside the path");
    // -1 would sample at 1 / 0; below that a segment adds nothing.
    if (resolution == -1) throw std::out_of_range("Utility::GetSpline - resolution must be 0 or more");
    auto at = [&](int i) -> const glm::vec3& {
        // The result still needs a check: a looped path of one point maps position 2 to index 1,
        // which does not exist.
        const int c = ClampSplinePos(i, count, loop);
        if (c < 0 || c >= count) throw std::out_of_range("Utility::GetSpline - neighbour outside the path");
        return path[static_cast<size_t>(c)];
    };
    const glm::vec3 p0 = at(pos - 1), p1 = path[static_cast<size_t>(pos)], p2 = at(pos + 1), p3 = at(pos + 2);
    // Resolution counts the points between the two ends: 3 gives n = 4, a step of 0.25 and five
    // points.
    const int n = resolution + 1;
    if (n < 0) return;
    const float step = 1.0f / static_cast<float>(n);
    for (int i = 0; i <= n; ++i) curve.push_back(GetSplineSegment(p0, p1, p2, p3, step * static_cast<float>(i)));
}

std::vector<glm::vec3> GetSpline(const std::vector<glm::vec3>& path, bool closed, int resolution) {
    if (path.size() < 4) return path;
    std::vector<glm::vec3> curve;
    // An open path has no segment after its last point, while a closed one adds the segment back
    // to the start. Each segment includes both ends, so joints appear twice: 5 open points at
    // resolution 3 give 4 * 5 = 20 points.
    const int last = static_cast<int>(path.size()) - (closed ? 1 : 2);
    for (int pos = 0; pos <= last; ++pos) GetSpline(pos, path, curve, closed, resolution);
    return curve;
}

// Rises from b at t = 0 to b + c at t = d, fast at first. t must stay within 0 to 2d, or the root
// is taken of a negative number. b = 2, c = 10, d = 4, t = 2 gives about 10.66.
float EaseOutCirc(float t, float b, float c, float d) {
    const float u = t / d - 1.0f;
    return c * std::sqrt(1.0f - u * u) + b;
}

// Gives both sides of a key the slope to its neighbour, so keys (0, 0) and (2, 6) get 3 between
// them. The outer tangents of the first and last key stay 0. Neighbouring keys need different
// times, as the slope divides by their gap.
void SetCurveLinear(AnimationCurve& curve) {
    const int n = curve.length();
    for (int i = 0; i < n; ++i) {
        Keyframe k = curve.keys[static_cast<size_t>(i)];
        k.inTangent = 0.0f;
        k.outTangent = 0.0f;
        if (i > 0) {
            const Keyframe& p = curve.keys[static_cast<size_t>(i - 1)];
            k.inTangent = (k.value - p.value) / (k.time - p.time);
        }
        if (i < n - 1) {
            const Keyframe& q = curve.keys[static_cast<size_t>(i + 1)];
            k.outTangent = (q.value - k.value) / (q.time - k.time);
        }
        curve.MoveKey(i, k);
    }
}

bool CreateSymmetricallySpacedPolyline(const std::vector<glm::vec3>& line, float maxInterval,
                                       std::vector<glm::vec3>& newLine, bool loop) {
    if (line.size() < 2) return false;
    // Written as a negated comparison so that NaN is rejected as well.
    if (!(maxInterval > 0.0f))
        throw std::invalid_argument("Utility::CreateSymmetricallySpacedPolyline - maxInterval must be above 0");
    // line and newLine must be different vectors, since clearing would empty the input. Both
    // checks come first, so a refused call leaves newLine untouched.
    newLine.clear();
    const size_t n = line.size();
    const size_t segments = loop ? n : n - 1;
    for (size_t k = 0; k < segments; ++k) {
        const glm::vec3 a = line[k], b = line[(k + 1) % n];
        // Length 10 with maxInterval 4 gives m = 3 and points at 0, 2.5, 5 and 7.5. Dividing by m
        // + 1 keeps the spacing below maxInterval, and two equal points give m = 0 and add only a.
        const int m = static_cast<int>(std::ceil(glm::length(b - a) / maxInterval));
        newLine.push_back(a);
        const float inv = 1.0f / static_cast<float>(m + 1);
        for (int i = 1; i <= m; ++i) newLine.push_back(a + (b - a) * inv * static_cast<float>(i));
    }
    return !newLine.empty();
}

}  // namespace Metrofab::Utility

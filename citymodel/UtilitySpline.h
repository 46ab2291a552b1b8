#pragma once
// Interpolation: bilinear and bicubic samples, Catmull-Rom splines, easing, linear curve
// tangents and evenly spaced polylines. 32-bit floats.

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class AnimationCurve;
}
namespace Metrofab {
using engine::AnimationCurve;
}

namespace Metrofab::Utility {

float BilinearInterpolation(float bottomLeft, float bottomRight, float topLeft, float topRight, float fx, float fy);
float CubicSpline(float p0, float p1, float p2, float p3, float t);
float BicubicInterpolation(float p00, float p01, float p02, float p03, float p10, float p11, float p12, float p13,
                           float p20, float p21, float p22, float p23, float p30, float p31, float p32, float p33,
                           float fx, float fy);
glm::vec3 GetSplineSegment(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t);
int ClampSplinePos(int pos, int count, bool loop);
// Paths of fewer than four points come back as they are. resolution must be 0 or more.
std::vector<glm::vec3> GetSpline(const std::vector<glm::vec3>& path, bool closed, int resolution);
// Appends one segment starting at path[pos] (resolution + 2 points; none below -1); throws
// std::out_of_range for a bad pos or a resolution of -1.
void GetSpline(int pos, const std::vector<glm::vec3>& path, std::vector<glm::vec3>& curve, bool loop, int resolution);
float EaseOutCirc(float t, float b, float c, float d);
void SetCurveLinear(AnimationCurve& curve);
bool CreateSymmetricallySpacedPolyline(const std::vector<glm::vec3>& line, float maxInterval,
                                       std::vector<glm::vec3>& newLine, bool loop);

}  // namespace Metrofab::Utility

#pragma once
// Plane geometry, texts, colours, texture pixels and random helpers of the city package.
// 3D point lists work on x and z (the map plane); 2D points on x and y. 32-bit floats.

#include "platform/render/Color.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {
class Texture2D;
class Mesh;
}  // namespace engine

namespace Metrofab::Utility {

inline constexpr int SECOND = 1000;
inline constexpr int MINUTE = 60000;
inline constexpr int HOUR = 3600000;
inline constexpr int DAY = 86400000;
inline constexpr int UNICODE_QUOTATION_MARKS = 34;

enum class TIME_TEXT_FORMAT : int32_t { S_sss = 0, HH_MM_SS_sss = 1, HH_MM_SS = 2, S_s = 3, HH_MM_SS_s = 4 };

// Area sum (twice the area), positive for clockwise vertices seen from above.
float GetArea(const std::vector<glm::vec3>& points, bool isSigned);
float GetArea(std::span<const glm::vec2> points, bool isSigned);
bool PolygonHasClockwiseVerts(const std::vector<glm::vec3>& points);
bool PolygonHasClockwiseVerts(std::span<const glm::vec2> points);
bool PolygonHasAntiClockwiseVerts(const std::vector<glm::vec3>& points);
bool MakeClockwise(std::vector<glm::vec3>& points);
float GetRadius(const std::vector<glm::vec3>& points);
glm::vec2 GetCentroid(const std::vector<glm::vec2>* points);
inline glm::vec2 GetCentroid(const std::vector<glm::vec2>& points) { return GetCentroid(&points); }

bool isLeft(glm::vec2 start, glm::vec2 end, glm::vec2 test);
bool isRight(glm::vec2 start, glm::vec2 end, glm::vec2 test);
bool CCW(glm::vec2 p1, glm::vec2 p2, glm::vec2 p3);

namespace detail {
// Even-odd crossing test over the points' two coordinates, computed in the accessors' type.
template <class P, class Fx, class Fy>
bool EvenOdd(const P& points, float x, float z, Fx fx, Fy fz) {
    using S = std::decay_t<decltype(fx(points[0]))>;
    const S px = x, pz = z;
    bool inside = false;
    const size_t n = points.size();
    if (n == 0) return false;
    size_t j = n - 1;
    for (size_t i = 0; i < n; ++i) {
        const S xi = fx(points[i]), zi = fz(points[i]), xj = fx(points[j]), zj = fz(points[j]);
        if (((zi < pz && pz <= zj) || (zj < pz && pz <= zi)) && (xi <= px || xj <= px)) {
            if (xi + (pz - zi) / (zj - zi) * (xj - xi) < px) inside = !inside;
        }
        j = i;
    }
    return inside;
}
}  // namespace detail

bool PointInPolygon(const std::vector<glm::vec3>& points, float x, float z);
bool PointInPolygon(const std::vector<glm::vec2>& points, float x, float z);

float GetPathLength(const std::vector<glm::vec3>& points, bool closed);
float GetPathLength(std::span<const glm::vec2> points, bool closed);
float GetPolylineLength(const std::vector<glm::vec2>& points);
bool IsLineLongerThan(const std::vector<glm::vec3>& points, float length);

glm::vec2 GetOffset(glm::vec2 pos, glm::vec2 nextPos, float offset);
glm::vec2 GetNormal(glm::vec2 p1, glm::vec2 p2, glm::vec2 p3);
glm::vec2 LineIntersection(glm::vec2 ps1, glm::vec2 pe1, glm::vec2 ps2, glm::vec2 pe2);
bool DoLinesIntersect(glm::vec2 ps1, glm::vec2 pe1, glm::vec2 ps2, glm::vec2 pe2);
glm::vec2 GetIntersectionPoint(glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, float offset);
// Returns the same list (a copy of it) when dist is exactly 0; lines of fewer than two points
// come back unchanged.
std::vector<glm::vec2> Offset(float dist, const std::vector<glm::vec2>& line, bool closed);
glm::vec2 OffsetFromLineSegment(glm::vec2 pt, glm::vec2 p1, glm::vec2 p2, float dist);

bool DoLineSegmentsIntersect(glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, glm::vec2 p4, glm::vec2& intersection);
bool DoLineSegmentsIntersect(glm::vec2 a1, glm::vec2 a2, glm::vec2 b1, glm::vec2 b2);
float GetLengthOfIntersectedSegment(const std::vector<glm::vec2>& polygon, glm::vec2 lineStart, glm::vec2 lineEnd);

float GetDistanceToLineSegment(glm::vec2 pt, glm::vec2 p1, glm::vec2 p2, glm::vec2& closest, float& t);
float GetClampedDistanceToLineSegment(glm::vec2 pt, glm::vec2 p1, glm::vec2 p2, glm::vec2& closest, float& t);
// 0 for a polyline of zero length or fewer than two points.
float GetClosestPositionOnLine(glm::vec2 pt, const std::vector<glm::vec2>& line);
float GetClosestPositionOnLines(glm::vec2 pt, const std::vector<std::vector<glm::vec2>>& lines, int& closestLineIndex);

float GetAngle(glm::vec2 a, glm::vec2 b, glm::vec2 c);
float GetAngleDegrees(glm::vec2 a, glm::vec2 b);

glm::vec2 CalculateTextureCoords(glm::vec3 pos, glm::vec3 dir);

engine::Color GetColour(int r, int g, int b);
engine::Color GetColour(int index);
void SetPixel(engine::Texture2D& texture, int _x, int _y, engine::Color colour);
void ClearTexture(engine::Texture2D& texture, engine::Color colour);
void DrawLine(engine::Texture2D& texture, int x0, int y0, int x1, int y1, engine::Color colour, int thickness);

void TangentSolver(engine::Mesh& mesh);

std::string GetTimeText(int64_t millisecs, bool sign, TIME_TEXT_FORMAT format, bool full_display);
std::string GetOrdinal(int num);
std::string GetDistanceText(int metres);

// The engine's shared random generator.
void InitRandomSeed(int seed);
float GetBiasedRandomRange(float min, float max);

}  // namespace Metrofab::Utility

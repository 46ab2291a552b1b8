/*
 * Plane geometry on glm vectors, with small helpers for textures, display text and random numbers.
 * With y up, AreaSum is positive for clockwise outlines, and Left gives the left-hand normal, so
 * positive offsets lie to the left of travel. Polygon tests on vec3 use x and z, whereas lengths
 * and radius use all three components. Offset builds mitred corners from GetOffset and GetNormal,
 * then pushes points away from segments; the closest-position queries share BestOnLine. The
 * line-drawing code writes through SetPixel, which clamps to the texture.
 */
#include "citymodel/UtilityGeometry.h"

#include "platform/Random.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Metrofab::Utility {

namespace {

// Very short vectors become zero instead of being divided by a tiny length, so coincident points
// yield no direction and, further on, no offset.
glm::vec2 Normalise(glm::vec2 v) {
    const float len = glm::length(v);
    return len > 0.00001f ? v / len : glm::vec2(0.0f);
}

glm::vec2 Left(glm::vec2 v) { return {-v.y, v.x}; }

// Adds width times the sum of the two heights for each edge, the last one closing the outline,
// which makes twice the enclosed area. The clockwise unit square (0,0), (0,1), (1,1), (1,0) gives
// 2. With no points the loop does not run and the sum is 0.
template <class P, class Fx, class Fy>
float AreaSum(const P& points, Fx fx, Fy fy) {
    const size_t n = points.size();
    float s = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % n];
        s += (fx(b) - fx(a)) * (fy(a) + fy(b));
    }
    return s;
}

}  // namespace

float GetArea(const std::vector<glm::vec3>& points, bool isSigned) {
    const float s = AreaSum(points, [](const glm::vec3& p) { return p.x; }, [](const glm::vec3& p) { return p.z; });
    return isSigned ? s : std::fabs(s);
}

float GetArea(std::span<const glm::vec2> points, bool isSigned) {
    const float s = AreaSum(points, [](const glm::vec2& p) { return p.x; }, [](const glm::vec2& p) { return p.y; });
    return isSigned ? s : std::fabs(s);
}

// A zero sum, as from collinear points or fewer than three, counts as clockwise.
bool PolygonHasClockwiseVerts(const std::vector<glm::vec3>& points) { return GetArea(points, true) >= 0.0f; }
bool PolygonHasClockwiseVerts(std::span<const glm::vec2> points) { return GetArea(points, true) >= 0.0f; }
bool PolygonHasAntiClockwiseVerts(const std::vector<glm::vec3>& points) { return !(GetArea(points, true) >= 0.0f); }

bool MakeClockwise(std::vector<glm::vec3>& points) {
    if (GetArea(points, true) < 0.0f) {
        std::reverse(points.begin(), points.end());
        return true;
    }
    return false;
}

// The centre is the mean of the points, not of the area, so closely spaced points pull it their
// way.
float GetRadius(const std::vector<glm::vec3>& points) {
    if (points.empty()) return 0.0f;
    glm::vec3 mean(0.0f);
    for (const auto& p : points) mean += p;
    mean /= static_cast<float>(points.size());
    float r = 0.0f;
    for (const auto& p : points) r = std::max(r, glm::distance(mean, p));
    return r;
}

glm::vec2 GetCentroid(const std::vector<glm::vec2>* points) {
    if (!points || points->empty()) return glm::vec2(0.0f);
    const auto& p = *points;
    if (p.size() == 1) return p[0];
    if (p.size() == 2) return (p[0] + p[1]) * 0.5f;
    float a = 0, cx = 0, cy = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const size_t j = (i + 1) % p.size();
        const float e = p[i].x * p[j].y - p[j].x * p[i].y;
        a += e;
        cx += (p[i].x + p[j].x) * e;
        cy += (p[i].y + p[j].y) * e;
    }
    // a is twice the signed area, so d is six times the area, and the winding's sign cancels in
    // the division. The square (0,0), (2,0), (2,2), (0,2) has a = 8, cx = 24 and d = 24, so x is
    // 1.
    const float d = a * 0.5f * 6.0f;
    return {cx / d, cy / d};
}

namespace {
// Cross product, positive when test lies to the left of start to end: (0,0), (1,0), (0,1) gives 1.
float Side(glm::vec2 start, glm::vec2 end, glm::vec2 test) {
    return (end.x - start.x) * (test.y - start.y) - (end.y - start.y) * (test.x - start.x);
}
}  // namespace

// A point on the line passes both isLeft and isRight, whereas CCW is strict and is false for it.
bool isLeft(glm::vec2 start, glm::vec2 end, glm::vec2 test) { return Side(start, end, test) >= 0.0f; }
bool isRight(glm::vec2 start, glm::vec2 end, glm::vec2 test) { return Side(start, end, test) <= 0.0f; }
bool CCW(glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) {
    return (p2.x - p1.x) * (p3.y - p1.y) > (p2.y - p1.y) * (p3.x - p1.x);
}

bool PointInPolygon(const std::vector<glm::vec3>& points, float x, float z) {
    return detail::EvenOdd(points, x, z, [](const glm::vec3& p) { return p.x; }, [](const glm::vec3& p) { return p.z; });
}

bool PointInPolygon(const std::vector<glm::vec2>& points, float x, float z) {
    return detail::EvenOdd(points, x, z, [](const glm::vec2& p) { return p.x; }, [](const glm::vec2& p) { return p.y; });
}

float GetPathLength(const std::vector<glm::vec3>& points, bool closed) {
    if (points.size() < 2) return 0.0f;
    float s = 0.0f;
    for (size_t i = 0; i + 1 < points.size(); ++i) s += glm::distance(points[i], points[i + 1]);
    if (closed) s += glm::distance(points.back(), points.front());
    return s;
}

float GetPathLength(std::span<const glm::vec2> points, bool closed) {
    if (points.size() < 2) return 0.0f;
    float s = 0.0f;
    for (size_t i = 0; i + 1 < points.size(); ++i) s += glm::distance(points[i], points[i + 1]);
    if (closed) s += glm::distance(points.back(), points.front());
    return s;
}

float GetPolylineLength(const std::vector<glm::vec2>& points) {
    return GetPathLength(std::span<const glm::vec2>(points), false);
}

bool IsLineLongerThan(const std::vector<glm::vec3>& points, float length) {
    if (points.size() < 2) return false;
    float s = 0.0f;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        s += glm::distance(points[i], points[i + 1]);
        if (s > length) return true;
    }
    return false;
}

// nextPos supplies only the direction. From (0,0) towards (10,0), an offset of 2 gives (0,2).
glm::vec2 GetOffset(glm::vec2 pos, glm::vec2 nextPos, float offset) {
    return pos + Left(Normalise(nextPos - pos)) * offset;
}

// Unit bisector of the left normals of both segments. When the path turns straight back they
// cancel and the result is the zero vector.
glm::vec2 GetNormal(glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) {
    return Normalise(Left(Normalise(p2 - p1)) + Left(Normalise(p3 - p2)));
}

glm::vec2 LineIntersection(glm::vec2 ps1, glm::vec2 pe1, glm::vec2 ps2, glm::vec2 pe2) {
    const float A1 = pe1.y - ps1.y, B1 = ps1.x - pe1.x, C1 = A1 * ps1.x + B1 * ps1.y;
    const float A2 = pe2.y - ps2.y, B2 = ps2.x - pe2.x, C2 = A2 * ps2.x + B2 * ps2.y;
    const float d = A1 * B2 - A2 * B1;
    // Parallel lines, or one given by two equal points, have no single crossing. For a path that
    // turns straight back, GetIntersectionPoint thus gets p2 shifted sideways.
    if (d == 0.0f) return pe1;
    return {(B2 * C1 - B1 * C2) / d, (A1 * C2 - A2 * C1) / d};
}

// Tests the endless lines for being parallel, so segments that do not touch can still give true.
bool DoLinesIntersect(glm::vec2 ps1, glm::vec2 pe1, glm::vec2 ps2, glm::vec2 pe2) {
    const float A1 = pe1.y - ps1.y, B1 = ps1.x - pe1.x;
    const float A2 = pe2.y - ps2.y, B2 = ps2.x - pe2.x;
    return A1 * B2 - A2 * B1 != 0.0f;
}

// Crosses the shifted line p1 to p2 with the bisector at p2. The second GetOffset looks backwards,
// so its sign is flipped to stay on the same side. For (0,0), (10,0), (10,10) and offset 1, the
// line y = 1 meets the bisector at (9,1).
glm::vec2 GetIntersectionPoint(glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, float offset) {
    return LineIntersection(GetOffset(p1, p2, offset), GetOffset(p2, p1, -offset), p2, p2 + GetNormal(p1, p2, p3));
}

std::vector<glm::vec2> Offset(float dist, const std::vector<glm::vec2>& line, bool closed) {
    if (dist == 0.0f || line.size() < 2) return line;
    const size_t n = line.size();
    std::vector<glm::vec2> out(n);
    for (size_t i = 0; i < n; ++i) {
        if (!closed && i == 0) {
            out[i] = GetOffset(line[0], line[1], dist);
        } else if (!closed && i == n - 1) {
            out[i] = GetOffset(line[n - 1], line[n - 2], -dist);
        } else {
            const glm::vec2 prev = line[(i + n - 1) % n], next = line[(i + 1) % n];
            out[i] = GetIntersectionPoint(prev, line[i], next, dist);
        }
    }
    // Around sharp bends a corner can end nearer to another segment than dist. The segments are
    // applied in order, each to the point the one before left.
    for (auto& p : out)
        for (size_t k = 0; k + 1 < n; ++k) p = OffsetFromLineSegment(p, line[k], line[k + 1], dist);
    return out;
}

glm::vec2 OffsetFromLineSegment(glm::vec2 pt, glm::vec2 p1, glm::vec2 p2, float dist) {
    glm::vec2 q;
    float t;
    const float d = GetDistanceToLineSegment(pt, p1, p2, q, t);
    // Points past the segment's ends are left alone, and the 0.01 keeps rounding from moving
    // points already in place. For (5,1), segment (0,0) to (10,0) and dist 3, t is 0.5 and the
    // result (5,3). A negative dist moves nothing.
    if (t >= 0.0f && t <= 1.0f && d < dist - 0.01f) return q + Normalise(pt - q) * dist;
    return pt;
}

bool DoLineSegmentsIntersect(glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, glm::vec2 p4, glm::vec2& intersection) {
    const float Ax = p2.x - p1.x, Bx = p3.x - p4.x;
    float lo = Ax < 0 ? p2.x : p1.x, hi = Ax < 0 ? p1.x : p2.x;
    if (Bx > 0) {
        if (hi < p4.x || p3.x < lo) return false;
    } else if (hi < p3.x || p4.x < lo) {
        return false;
    }
    const float Ay = p2.y - p1.y, By = p3.y - p4.y;
    lo = Ay < 0 ? p2.y : p1.y;
    hi = Ay < 0 ? p1.y : p2.y;
    if (By > 0) {
        if (hi < p4.y || p3.y < lo) return false;
    } else if (hi < p3.y || p4.y < lo) {
        return false;
    }
    const float Cx = p1.x - p3.x, Cy = p1.y - p3.y;
    // d / f and e / f are the positions along the first and second segment; comparing d and e with
    // 0 and f checks both for 0 to 1 without dividing. For (0,0)-(4,4) and (0,4)-(4,0), f = -32
    // and d = e = -16, so both are 0.5 and the crossing is (2,2). f = 0 means parallel and gives
    // false, also for overlapping segments.
    const float f = Ay * Bx - Ax * By;
    const float d = By * Cx - Bx * Cy;
    const float e = Ax * Cy - Ay * Cx;
    if (f > 0) {
        if (d < 0 || d > f || e < 0 || e > f) return false;
    } else if (d > 0 || d < f || f == 0 || e > 0 || e < f) {
        return false;
    }
    intersection = {p1.x + Ax * d / f, p1.y + Ay * d / f};
    return true;
}

namespace {
bool Coincide(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return glm::dot(d, d) < 9.99999944e-11f;
}
}  // namespace

bool DoLineSegmentsIntersect(glm::vec2 a1, glm::vec2 a2, glm::vec2 b1, glm::vec2 b2) {
    // Segments that share an end, as neighbours in a polyline do, do not count as crossing here;
    // the overload with an intersection accepts touching ends.
    if (Coincide(a1, b1) || Coincide(a1, b2) || Coincide(a2, b1) || Coincide(a2, b2)) return false;
    return CCW(a1, b1, b2) != CCW(a2, b1, b2) && CCW(a1, a2, b1) != CCW(a1, a2, b2);
}

// Returns the whole length of the first crossed edge in index order, not of the part cut off, and
// 0 when no edge is crossed.
float GetLengthOfIntersectedSegment(const std::vector<glm::vec2>& polygon, glm::vec2 lineStart, glm::vec2 lineEnd) {
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 a = polygon[i], b = polygon[(i + 1) % n];
        if (DoLineSegmentsIntersect(a, b, lineStart, lineEnd)) return glm::distance(a, b);
    }
    return 0.0f;
}

float GetDistanceToLineSegment(glm::vec2 pt, glm::vec2 p1, glm::vec2 p2, glm::vec2& closest, float& t) {
    const glm::vec2 d = p2 - p1;
    if (d.x == 0.0f && d.y == 0.0f) {
        closest = p1;
        t = 0.0f;
        return glm::distance(pt, p1);
    }
    // t is left unclamped although closest is clamped, so OffsetFromLineSegment can tell a
    // projection beyond the ends from one on the segment.
    t = glm::dot(pt - p1, d) / glm::dot(d, d);
    closest = t < 0.0f ? p1 : (t > 1.0f ? p2 : p1 + t * d);
    return glm::distance(pt, closest);
}

float GetClampedDistanceToLineSegment(glm::vec2 pt, glm::vec2 p1, glm::vec2 p2, glm::vec2& closest, float& t) {
    const glm::vec2 d = p2 - p1;
    const float len2 = glm::dot(d, d);
    // Clamped here, because BestOnLine turns t into a length along the segment.
    t = len2 == 0.0f ? 0.0f : std::clamp(glm::dot(pt - p1, d) / len2, 0.0f, 1.0f);
    closest = p1 + t * d;
    return glm::distance(pt, closest);
}

namespace {
// Best segment of one polyline: updates best distance and returns true when it improved.
bool BestOnLine(glm::vec2 pt, const std::vector<glm::vec2>& line, float& best, float& position) {
    bool improved = false;
    float before = 0.0f;
    for (size_t k = 0; k + 1 < line.size(); ++k) {
        glm::vec2 q;
        float t;
        const float d = GetClampedDistanceToLineSegment(pt, line[k], line[k + 1], q, t);
        const float segLen = glm::distance(line[k], line[k + 1]);
        // best carries over from earlier lines, so true means nearer than all before; on a tie the
        // earlier segment stays.
        if (d < best) {
            best = d;
            position = before + t * segLen;
            improved = true;
        }
        before += segLen;
    }
    return improved;
}

float Relative(float position, const std::vector<glm::vec2>& line) {
    const float total = GetPolylineLength(line);
    if (!(total > 0.0f)) return 0.0f;
    return std::clamp(position / total, 0.0f, 1.0f);
}
}  // namespace

// Gives 0 at the start of the line and 1 at its end. For (12,5) and the line (0,0), (10,0),
// (10,10) the second segment wins with t = 0.5, so the position is 10 + 5 = 15 and the result 15 /
// 20 = 0.75.
float GetClosestPositionOnLine(glm::vec2 pt, const std::vector<glm::vec2>& line) {
    float best = std::numeric_limits<float>::infinity(), position = 0.0f;
    if (!BestOnLine(pt, line, best, position)) return 0.0f;
    return Relative(position, line);
}

float GetClosestPositionOnLines(glm::vec2 pt, const std::vector<std::vector<glm::vec2>>& lines, int& closestLineIndex) {
    float best = std::numeric_limits<float>::infinity(), position = 0.0f;
    closestLineIndex = 0;
    bool any = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        float pos = 0.0f;
        if (BestOnLine(pt, lines[i], best, pos)) {
            closestLineIndex = static_cast<int>(i);
            position = pos;
            any = true;
        }
    }
    if (!any) return 0.0f;
    return Relative(position, lines[static_cast<size_t>(closestLineIndex)]);
}

// Difference of two headings in radians, not wrapped, so it can exceed pi. A right turn is
// positive: (0,0), (0,1), (1,1) gives pi / 2.
float GetAngle(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    auto h = [](glm::vec2 p, glm::vec2 q) { return std::atan2(p.x - q.x, q.y - p.y); };
    return h(a, b) - h(b, c);
}

// Measured clockwise from the y axis, so a step of (1,0) is 90 and one of (-1,0) is -90; equal
// points give 0.
float GetAngleDegrees(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = b - a;
    const float denom = std::sqrt(glm::dot(d, d));
    float angle = 0.0f;
    if (denom >= 1e-15f) {
        const float c = std::clamp(d.y / denom, -1.0f, 1.0f);
        angle = std::acos(c) * 57.29578f;
    }
    return d.x < 0.0f ? -angle : angle;
}

// Drops the axis along which dir is longest, so the texture is stretched least. A tie for the
// longest, as in (1,1,0), falls through to x and y.
glm::vec2 CalculateTextureCoords(glm::vec3 pos, glm::vec3 dir) {
    const float a = std::fabs(dir.x), b = std::fabs(dir.y), c = std::fabs(dir.z);
    if (a > b && a > c) return {pos.y, pos.z};
    if (b > c && b > a) return {pos.x, pos.z};
    return {pos.x, pos.y};
}

engine::Color GetColour(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

engine::Color GetColour(int index) {
    static const engine::Color palette[9] = {
        {0, 0, 1, 1},   {1, 0, 0, 1}, {0, 1, 0, 1},         {0, 1, 1, 1}, {1, 0.92156863f, 0.015686275f, 1},
        {1, 0, 1, 1},   {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    if (index < 0) throw std::out_of_range("Utility::GetColour - negative colour index");
    return palette[index % 9];
}

void SetPixel(engine::Texture2D& texture, int _x, int _y, engine::Color colour) {
    texture.SetPixel(std::clamp(_x, 0, texture.width() - 1), std::clamp(_y, 0, texture.height() - 1), colour);
}

void ClearTexture(engine::Texture2D& texture, engine::Color colour) {
    for (int x = 0; x < texture.width(); ++x)
        for (int y = 0; y < texture.height(); ++y) SetPixel(texture, x, y, colour);
}

namespace {
void Plot(engine::Texture2D& texture, int x, int y, engine::Color colour, int thickness) {
    if (thickness < 2) {
        SetPixel(texture, x, y, colour);
        return;
    }
    for (int i = -thickness; i <= thickness; ++i)
        for (int j = -thickness; j <= thickness; ++j) SetPixel(texture, x + i, y + j, colour);
}
}  // namespace

void DrawLine(engine::Texture2D& texture, int x0, int y0, int x1, int y1, engine::Color colour, int thickness) {
    SetPixel(texture, x0, y0, colour);
    int dy = y1 - y0, dx = x1 - x0;
    const int stepY = dy < 0 ? -1 : 1, stepX = dx < 0 ? -1 : 1;
    const int DY = 2 * std::abs(dy), DX = 2 * std::abs(dx);
    if (DY < DX) {
        // Bresenham along the longer axis: f holds the scaled error, and y steps when it is not
        // negative. (0,0) to (4,2) has DX = 8, DY = 4, f = 0 and plots (1,1), (2,1), (3,2) after
        // the start.
        float f = static_cast<float>(DY - DX / 2);
        while (std::abs(x0 - x1) > 1) {
            if (f >= 0) {
                y0 += stepY;
                f -= static_cast<float>(DX);
            }
            f += static_cast<float>(DY);
            x0 += stepX;
            Plot(texture, x0, y0, colour, thickness);
        }
    } else {
        float f = static_cast<float>(DX - DY / 2);
        while (std::abs(y0 - y1) > 1) {
            if (f >= 0) {
                x0 += stepX;
                f -= static_cast<float>(DY);
            }
            y0 += stepY;
            f += static_cast<float>(DX);
            Plot(texture, x0, y0, colour, thickness);
        }
    }
}

void TangentSolver(engine::Mesh& mesh) { mesh.RecalculateTangents(); }

namespace {
// One decimal, halves rounded away from zero on the float's exact value (the "f1" format).
std::string OneDecimal(float v) {
    const std::string exact = fmt::format("{:.60f}", std::fabs(static_cast<double>(v)));
    const size_t dot = exact.find('.');
    // Works on the digits because usual formatting rounds an exact half to even: 0.25 has tenths 2
    // and next digit 5, so it gives 0.3, not 0.2. The carry needs no extra step: 9.96 goes from 99
    // tenths to 100 and prints 10.0.
    uint64_t tenths = std::stoull(exact.substr(0, dot)) * 10 + static_cast<uint64_t>(exact[dot + 1] - '0');
    if (exact[dot + 2] >= '5') ++tenths;
    return (v < 0.0f ? "-" : "") + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}
}  // namespace

std::string GetTimeText(int64_t millisecs, bool sign, TIME_TEXT_FORMAT format, bool full_display) {
    std::string prefix;
    if (millisecs > 0 && sign) prefix = "+";
    else if (millisecs < 0) prefix = "-";
    // The magnitude of the most negative value does not fit; it is clamped to the largest one.
    const int64_t m = millisecs == INT64_MIN ? INT64_MAX : (millisecs < 0 ? -millisecs : millisecs);
    // 3723045 splits into 1 hour, 2 minutes, 3 seconds and 45 milliseconds, shown by HH_MM_SS_sss
    // as 1'02:03.045. Hours are not wrapped at 24.
    const int64_t hours = m / 3600000, minutes = (m % 3600000) / 60000, seconds = (m % 60000) / 1000;
    const int64_t millis = m % 1000, tenths = millis / 100;
    // Leading units that are zero are left out unless full_display is set: 65000 gives 1:05.000,
    // or 0'01:05.000 with it.
    const bool isLong = hours > 0 || full_display;
    std::string text;
    switch (format) {
        case TIME_TEXT_FORMAT::S_sss: text = fmt::format("{}.{:03}", m / 1000, millis); break;
        case TIME_TEXT_FORMAT::HH_MM_SS_sss:
            if (isLong) text = fmt::format("{}'{:02}:{:02}.{:03}", hours, minutes, seconds, millis);
            else if (minutes > 0) text = fmt::format("{}:{:02}.{:03}", minutes, seconds, millis);
            else text = fmt::format("{}.{:03}", seconds, millis);
            break;
        case TIME_TEXT_FORMAT::HH_MM_SS:
            if (isLong) text = fmt::format("{}'{:02}:{:02}", hours, minutes, seconds);
            else if (minutes > 0) text = fmt::format("{}:{:02}", minutes, seconds);
            else text = fmt::format("{}", seconds);
            break;
        case TIME_TEXT_FORMAT::S_s: text = OneDecimal(static_cast<float>(m) * 0.001f); break;
        case TIME_TEXT_FORMAT::HH_MM_SS_s:
            if (isLong) text = fmt::format("{}'{:02}:{:02}.{}", hours, minutes, seconds, tenths);
            else if (minutes > 0) text = fmt::format("{}:{:02}.{}", minutes, seconds, tenths);
            else text = OneDecimal(static_cast<float>(m % 60000) * 0.001f);
            break;
        default: return {};
    }
    return prefix + text;
}

std::string GetOrdinal(int num) {
    const int h = num % 100, t = num % 10;
    std::string suffix = "th";
    // 11 to 13 take th in each hundred, so 112 is 112th but 22 is 22nd. Negative numbers have
    // negative remainders and get th.
    if (!(h == 11 || h == 12 || h == 13)) {
        if (t == 1) suffix = "st";
        else if (t == 2) suffix = "nd";
        else if (t == 3) suffix = "rd";
    }
    return std::to_string(num) + suffix;
}

std::string GetDistanceText(int metres) {
    std::string digits = std::to_string(metres < 0 ? -static_cast<int64_t>(metres) : static_cast<int64_t>(metres));
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: 1234567 becomes 1,234,567m.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return (metres < 0 ? "-" : "") + grouped + "m";
}

void InitRandomSeed(int seed) { engine::Random::InitState(static_cast<uint32_t>(seed)); }

// The mean of three draws gathers near the middle of the range. Each call takes three draws from
// the generator, so changing that count alters what a given seed yields afterwards.
float GetBiasedRandomRange(float min, float max) {
    return (engine::Random::Range(min, max) + engine::Random::Range(min, max) + engine::Random::Range(min, max)) / 3.0f;
}

}  // namespace Metrofab::Utility

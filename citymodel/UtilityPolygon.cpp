/*
 * Computes convex hulls, rotated points, bounding rectangles, circle paths, near-equality of
 * points and ray hits on triangles. The functions keep no shared state and can be called in any
 * order. Cross steers the hull and EqualEpsilon the point search; DrawCircle hands its float
 * points to the integer clipping code through ToIntPoint.
 */
#include "citymodel/UtilityPolygon.h"

#include "citymodel/Clipping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Metrofab::Utility {

// Positive when O, A, B turn left, negative for a right turn, 0 when they lie on one line.
double Cross(glm::vec2 O, glm::vec2 A, glm::vec2 B) {
    return static_cast<double>((A.x - O.x) * (B.y - O.y) - (A.y - O.y) * (B.x - O.x));
}

std::vector<glm::vec2> GetConvexHull(std::vector<glm::vec2>& P) {
    if (P.size() <= 1) return P;
    std::sort(P.begin(), P.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const size_t n = P.size();
    std::vector<glm::vec2> H(2 * n, glm::vec2(0.0f));
    size_t k = 0;
    // Builds the lower chain from left to right. A point that makes no left turn is popped, which
    // also removes duplicates and points on an edge.
    for (size_t i = 0; i < n; ++i) {
        while (k >= 2 && Cross(H[k - 2], H[k - 1], P[i]) <= 0) --k;
        H[k++] = P[i];
    }
    // Walks back for the upper chain, starting at the second-last point as the last is already
    // stored. The limit t keeps the lower chain from being popped.
    for (size_t i = n - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(H[k - 2], H[k - 1], P[i]) <= 0) --k;
        H[k++] = P[i];
    }
    // The walk ends on the starting point again, so that repeat is cut off.
    return std::vector<glm::vec2>(H.begin(), H.begin() + static_cast<std::ptrdiff_t>(k - 1));
}

// The angle is in degrees: 90 about (1, 1) takes (3, 1) to (0, 2).
std::vector<glm::vec2> RotatePoly(const std::vector<glm::vec2>& positions, float angle, glm::vec2 centre) {
    const float theta = angle * 0.017453292f;
    const float c = std::cos(theta), s = std::sin(theta);
    std::vector<glm::vec2> out;
    out.reserve(positions.size());
    for (const auto& p : positions) {
        const glm::vec2 d = p - centre;
        out.emplace_back(c * d.x - s * d.y, s * d.x + c * d.y);
    }
    return out;
}

// An empty list leaves the start values, giving a negative width and height.
Rect GetBounds(const std::vector<glm::vec2>& positions) {
    constexpr float kMax = std::numeric_limits<float>::max();
    float minX = kMax, minY = kMax, maxX = -kMax, maxY = -kMax;
    for (const auto& p : positions) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

ClipperLib::Paths DrawCircle(glm::vec2 centre, float diameter, float holeDiameter, int resolution) {
    if (resolution < 1) throw std::invalid_argument("Utility::DrawCircle - resolution must be 1 or more");
    const float step = 6.2831855f / static_cast<float>(resolution);
    // A sign of -1 runs the ring clockwise, so its area is negative and TriangulatePaths takes it
    // as a hole.
    auto ring = [&](float radius, float sign) {
        ClipperLib::Path path;
        for (int i = 0; i < resolution; ++i) {
            const float angle = sign * step * static_cast<float>(i);
            path.push_back(ToIntPoint(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)));
        }
        return path;
    };
    ClipperLib::Paths out{ring(diameter * 0.5f, 1.0f)};
    if (holeDiameter > 0) out.push_back(ring(holeDiameter * 0.5f, -1.0f));
    return out;
}

bool EqualEpsilon(double d1, double d2) { return std::fabs(d1 - d2) < 0.000005; }

bool ContainsEpsilon(const std::vector<glm::dvec2>& points, glm::dvec2 p) {
    return std::any_of(points.begin(), points.end(),
                       [&](const glm::dvec2& q) { return EqualEpsilon(q.x, p.x) && EqualEpsilon(q.y, p.y); });
}

bool MeshRaycast(glm::vec3 point, glm::vec3 direction, std::span<const glm::vec3> vertices,
                 std::span<const int> triangles, glm::vec3& hitPoint, float tolerance) {
    hitPoint = glm::vec3(0.0f);
    float best = std::numeric_limits<float>::infinity();
    auto at = [&](int i) -> glm::vec3 {
        if (i < 0 || static_cast<size_t>(i) >= vertices.size())
            throw std::out_of_range("Utility::MeshRaycast - triangle index outside the vertex array");
        return vertices[static_cast<size_t>(i)];
    };
    if (triangles.size() % 3 != 0) throw std::out_of_range("Utility::MeshRaycast - index count is not a multiple of 3");
    for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
        const glm::vec3 a = at(triangles[k]), b = at(triangles[k + 1]), c = at(triangles[k + 2]);
        glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // A degenerate triangle gets a zero normal, so the parallel test below skips it.
        n = len > 0.00001f ? n / len : glm::vec3(0.0f);
        const float denom = glm::dot(direction, n);
        if (denom == 0.0f) continue;  // parallel to the plane, or a degenerate triangle
        const float r = glm::dot(a - point, n) / denom;
        if (!(r >= 0.0f)) continue;  // behind the ray, or no plane to hit
        const glm::vec3 hit = point + direction * r;
        bool outside = false;
        const glm::vec3 corners[3] = {a, b, c};
        for (int e = 0; e < 3 && !outside; ++e) {
            const glm::vec3 s = corners[e], edge = corners[(e + 1) % 3] - s;
            // The product is the edge length times the distance from the edge, so tolerance grows
            // stricter on long edges: 0.1 outside an edge of length 2 gives -0.2.
            if (glm::dot(n, glm::cross(edge, hit - s)) < -tolerance) outside = true;
        }
        if (outside) continue;
        const float d = glm::distance(point, hit);
        // Of equally near hits the first triangle wins.
        if (d < best) {
            best = d;
            hitPoint = hit;
        }
    }
    return best < std::numeric_limits<float>::infinity();
}

}  // namespace Metrofab::Utility

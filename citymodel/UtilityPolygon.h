#pragma once
// Planar polygon operations: convex hull, rotation, bounds, ring paths, straight skeleton
// faces and points, and ray casts against triangle lists.

#include <polyclipping/clipper.hpp>

#include <glm/glm.hpp>

#include <optional>
#include <span>
#include <vector>

namespace Metrofab {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

}  // namespace Metrofab

namespace Metrofab::Utility {

double Cross(glm::vec2 O, glm::vec2 A, glm::vec2 B);
// Sorts points in place (x, then y) and returns the counter-clockwise hull without points
// on its edges; 0 or 1 point come back as they are.
std::vector<glm::vec2> GetConvexHull(std::vector<glm::vec2>& points);
// Rotated about centre; the points come back relative to the centre.
std::vector<glm::vec2> RotatePoly(const std::vector<glm::vec2>& positions, float angle, glm::vec2 centre);
Rect GetBounds(const std::vector<glm::vec2>& positions);
// Outer ring counter-clockwise, the hole (when holeDiameter > 0) clockwise. resolution >= 1.
ClipperLib::Paths DrawCircle(glm::vec2 centre, float diameter, float holeDiameter, int resolution);

// Faces of the straight skeleton of poly (with optional holes): each outline corner at its
// own height, each skeleton point at distance x multiplier + yAxis. nullopt on failure, with
// a warning logged.
std::optional<std::vector<std::vector<glm::vec3>>> GetSkeleton(const std::vector<glm::vec2>& poly, float multiplier,
                                                              float yAxis,
                                                              const std::vector<std::vector<glm::vec2>>* holes);
// The inner skeleton points. Throws std::runtime_error when no skeleton can be built.
std::vector<glm::vec3> GetSkeletonPoints(const std::vector<glm::vec2>& poly, float multiplier, float yAxis);

bool EqualEpsilon(double d1, double d2);
bool ContainsEpsilon(const std::vector<glm::dvec2>& points, glm::dvec2 p);

// Nearest hit of the ray on either side of any triangle. Throws std::out_of_range for an
// index outside the vertex array.
bool MeshRaycast(glm::vec3 point, glm::vec3 direction, std::span<const glm::vec3> vertices,
                 std::span<const int> triangles, glm::vec3& hitPoint, float tolerance);

}  // namespace Metrofab::Utility

#pragma once
// Integer polygon paths in micrometres, in the form of the Clipper2 interface, with the
// operations the city package uses carried out by Clipper 6 (the packaged polyclipping).
// Heights never travel inside a clipper point: the packaged library has no third coordinate.

#include <polyclipping/clipper.hpp>

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace Metrofab {

namespace Clipper2Lib {

struct Point64 {
    int64_t x = 0;
    int64_t y = 0;
    constexpr Point64() = default;
    constexpr Point64(int64_t x_, int64_t y_) : x(x_), y(y_) {}
    constexpr Point64(int x_, int y_) : x(x_), y(y_) {}
    // From floating values: nearest integer, halves away from zero. Throws std::out_of_range
    // for values that are not finite or beyond the clippers' coordinate range.
    Point64(double x_, double y_);
    bool operator==(const Point64&) const = default;
};

using Path64 = std::vector<Point64>;
using Paths64 = std::vector<Path64>;

struct Rect64 {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class FillRule { EvenOdd, NonZero, Positive, Negative };
enum class JoinType { Square, Round, Miter };
enum class EndType { Polygon, Joined, Butt, Square, Round };

// Signed area; positive for counter-clockwise paths with y pointing up.
double Area(const Path64& path);
double Area(const Paths64& paths);
inline bool IsPositive(const Path64& path) { return Area(path) >= 0.0; }

// Boolean operations on closed paths. Outer results have positive area, holes negative.
Paths64 Intersect(const Paths64& subjects, const Paths64& clips, FillRule fillRule);
Paths64 Union(const Paths64& subjects, const Paths64& clips, FillRule fillRule);
Paths64 Union(const Paths64& subjects, FillRule fillRule);
Paths64 Difference(const Paths64& subjects, const Paths64& clips, FillRule fillRule);
Paths64 Xor(const Paths64& subjects, const Paths64& clips, FillRule fillRule);

// Offsetting. An arcTolerance of 0 picks Clipper2's automatic tolerance for the delta.
Paths64 InflatePaths(const Paths64& paths, double delta, JoinType joinType, EndType endType, double miterLimit = 2.0,
                     double arcTolerance = 0.0);

// Closed paths clipped to a rectangle.
Paths64 RectClip(const Rect64& rect, const Paths64& paths);

// Conversions to and from the Clipper 6 form.
ClipperLib::Path ToClipper6(const Path64& path);
ClipperLib::Paths ToClipper6(const Paths64& paths);
Path64 FromClipper6(const ClipperLib::Path& path);
Paths64 FromClipper6(const ClipperLib::Paths& paths);

}  // namespace Clipper2Lib

// Engine vectors in metres to and from integer clipper points, one unit per micrometre.
struct Clipping {
    static constexpr float ScaleFactor = 1000000.0f;

    static Clipper2Lib::Path64 SetPath(const std::vector<glm::vec2>& path);
    static Clipper2Lib::Path64 SetPath(const std::vector<glm::vec3>& path);
    static glm::vec2 GetVector2(const Clipper2Lib::Point64& p);
    static glm::vec3 GetVector3(const Clipper2Lib::Point64& p);
    // tolerance is a squared distance in integer units.
    static bool PointsAreClose(const Clipper2Lib::Point64& a, const Clipper2Lib::Point64& b, double tolerance);
};

// Metres to the micrometre points handed to Clipper 6: products in 32-bit floats, truncated
// toward zero. Throws std::out_of_range outside the clipper's range.
ClipperLib::IntPoint ToIntPoint(float x, float y);

}  // namespace Metrofab

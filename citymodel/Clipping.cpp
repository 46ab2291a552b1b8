/*
 * Carries a Clipper2-style interface on Clipper 6: paths are converted, handed to the library and
 * converted back. The boolean operations share one helper, and RectClip is an intersection with a
 * box. The Clipping functions and ToIntPoint take engine coordinates in metres to integer
 * micrometres, the former by rounding and the latter by truncating. Floating-point input passes
 * through a range check on its way to an integer.
 */
#include "citymodel/Clipping.h"

#include <cmath>
#include <stdexcept>

namespace Metrofab {

namespace {
// Clipper 6's full range (hiRange).
constexpr double kMaxCoord = 4.6116860184273879e18;

// The check comes before the cast because converting a non-finite or too large double to int64_t
// is undefined. A value of -2.5 becomes -3 when rounded and -2 when truncated.
int64_t Checked(double v, bool round) {
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoord)
        throw std::out_of_range("Clipping - coordinate outside the clipper's range");
    return static_cast<int64_t>(round ? std::round(v) : std::trunc(v));
}
}  // namespace

namespace Clipper2Lib {

Point64::Point64(double x_, double y_) : x(Checked(x_, true)), y(Checked(y_, true)) {}

ClipperLib::Path ToClipper6(const Path64& path) {
    ClipperLib::Path out;
    out.reserve(path.size());
    for (const auto& p : path) out.emplace_back(p.x, p.y);
    return out;
}

ClipperLib::Paths ToClipper6(const Paths64& paths) {
    ClipperLib::Paths out;
    out.reserve(paths.size());
    for (const auto& p : paths) out.push_back(ToClipper6(p));
    return out;
}

Path64 FromClipper6(const ClipperLib::Path& path) {
    Path64 out;
    out.reserve(path.size());
    // X and Y have the library's own integer type, hence the explicit casts.
    for (const auto& p : path) out.emplace_back(static_cast<int64_t>(p.X), static_cast<int64_t>(p.Y));
    return out;
}

Paths64 FromClipper6(const ClipperLib::Paths& paths) {
    Paths64 out;
    out.reserve(paths.size());
    for (const auto& p : paths) out.push_back(FromClipper6(p));
    return out;
}

double Area(const Path64& path) {
    // Shoelace in doubles, as Clipper2 computes it.
    const size_t n = path.size();
    // A degenerate path has area 0, which IsPositive counts as positive.
    if (n < 3) return 0.0;
    double a = 0.0;
    // j trails i by one and starts at the last point, which closes the ring. For the square (0,0),
    // (1,0), (1,1), (0,1) only the top edge adds anything, (1 + 1) * (1 - 0) = 2, and half of that
    // is the area 1.
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        a += (static_cast<double>(path[j].y) + static_cast<double>(path[i].y)) *
             (static_cast<double>(path[j].x) - static_cast<double>(path[i].x));
    return a * 0.5;
}

// Signs are kept, so holes subtract: an outer path of 100 and a hole of -20 give 80.
double Area(const Paths64& paths) {
    double a = 0.0;
    for (const auto& p : paths) a += Area(p);
    return a;
}

namespace {

ClipperLib::PolyFillType Fill(FillRule r) {
    switch (r) {
        case FillRule::EvenOdd: return ClipperLib::pftEvenOdd;
        case FillRule::NonZero: return ClipperLib::pftNonZero;
        case FillRule::Positive: return ClipperLib::pftPositive;
        case FillRule::Negative: return ClipperLib::pftNegative;
    }
    // Reached only by a value outside the enumerators.
    return ClipperLib::pftNonZero;
}

// All paths are added as closed, and the one fill rule applies to subjects and clips alike. clips
// may be null, which the single-argument Union uses to merge the subjects among themselves.
Paths64 Boolean(ClipperLib::ClipType ct, const Paths64& subjects, const Paths64* clips, FillRule fillRule) {
    ClipperLib::Clipper c;
    c.AddPaths(ToClipper6(subjects), ClipperLib::ptSubject, true);
    if (clips) c.AddPaths(ToClipper6(*clips), ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    c.Execute(ct, solution, Fill(fillRule), Fill(fillRule));
    return FromClipper6(solution);
}

}  // namespace

Paths64 Intersect(const Paths64& subjects, const Paths64& clips, FillRule fillRule) {
    return Boolean(ClipperLib::ctIntersection, subjects, &clips, fillRule);
}
Paths64 Union(const Paths64& subjects, const Paths64& clips, FillRule fillRule) {
    return Boolean(ClipperLib::ctUnion, subjects, &clips, fillRule);
}
Paths64 Union(const Paths64& subjects, FillRule fillRule) {
    return Boolean(ClipperLib::ctUnion, subjects, nullptr, fillRule);
}
Paths64 Difference(const Paths64& subjects, const Paths64& clips, FillRule fillRule) {
    return Boolean(ClipperLib::ctDifference, subjects, &clips, fillRule);
}
Paths64 Xor(const Paths64& subjects, const Paths64& clips, FillRule fillRule) {
    return Boolean(ClipperLib::ctXor, subjects, &clips, fillRule);
}

// A positive delta grows closed polygons and a negative one shrinks them; delta and arcTolerance
// are in the same integer units as the paths.
Paths64 InflatePaths(const Paths64& paths, double delta, JoinType joinType, EndType endType, double miterLimit,
                     double arcTolerance) {
    ClipperLib::JoinType jt = joinType == JoinType::Round   ? ClipperLib::jtRound
                              : joinType == JoinType::Miter ? ClipperLib::jtMiter
                                                            : ClipperLib::jtSquare;
    ClipperLib::EndType et = ClipperLib::etClosedPolygon;
    switch (endType) {
        case EndType::Polygon: et = ClipperLib::etClosedPolygon; break;
        case EndType::Joined: et = ClipperLib::etClosedLine; break;
        case EndType::Butt: et = ClipperLib::etOpenButt; break;
        case EndType::Square: et = ClipperLib::etOpenSquare; break;
        case EndType::Round: et = ClipperLib::etOpenRound; break;
    }
    // Clipper2's automatic arc tolerance grows slowly with the delta.
    const double tol = arcTolerance > 0.0 ? std::min(arcTolerance, std::fabs(delta))
                                          : std::log10(2.0 + std::fabs(delta)) * 0.25;
    // A given tolerance is capped at the size of the delta, so a delta of 0 makes it 0 and the
    // 0.25 fallback applies. The automatic value for a delta of 1000000 (1 m) is about 1.5 units.
    ClipperLib::ClipperOffset off(miterLimit, tol > 0.0 ? tol : 0.25);
    off.AddPaths(ToClipper6(paths), jt, et);
    ClipperLib::Paths solution;
    off.Execute(solution, delta);
    return FromClipper6(solution);
}

Paths64 RectClip(const Rect64& rect, const Paths64& paths) {
    // Under the non-zero rule the box may wind either way, so top may be above or below bottom.
    // For the same rule, a hole in paths must wind against its outer path to stay a hole.
    const Path64 box{{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
    return Intersect(paths, Paths64{box}, FillRule::NonZero);
}

}  // namespace Clipper2Lib

Clipper2Lib::Path64 Clipping::SetPath(const std::vector<glm::vec2>& path) {
    Clipper2Lib::Path64 out;
    out.reserve(path.size());
    // The product is formed in 32-bit float before widening, so precision falls with distance:
    // near 100 m neighbouring values are 8 units apart. Point64 then rounds and checks the range.
    for (const auto& p : path) out.emplace_back(static_cast<double>(p.x * ScaleFactor), static_cast<double>(p.y * ScaleFactor));
    return out;
}

Clipper2Lib::Path64 Clipping::SetPath(const std::vector<glm::vec3>& path) {
    Clipper2Lib::Path64 out;
    out.reserve(path.size());
    // The ground plane is x and z; the height is lost here and GetVector3 returns it as 0.
    for (const auto& p : path) out.emplace_back(static_cast<double>(p.x * ScaleFactor), static_cast<double>(p.z * ScaleFactor));
    return out;
}

glm::vec2 Clipping::GetVector2(const Clipper2Lib::Point64& p) {
    return {static_cast<float>(p.x) / ScaleFactor, static_cast<float>(p.y) / ScaleFactor};
}

glm::vec3 Clipping::GetVector3(const Clipper2Lib::Point64& p) {
    return {static_cast<float>(p.x) / ScaleFactor, 0.0f, static_cast<float>(p.y) / ScaleFactor};
}

// Squares are formed in doubles, where large differences cannot overflow as int64_t would. A
// difference of (3, 4) gives 25, so a tolerance of 25 accepts it and 24 does not.
bool Clipping::PointsAreClose(const Clipper2Lib::Point64& a, const Clipper2Lib::Point64& b, double tolerance) {
    const double dx = static_cast<double>(a.x) - static_cast<double>(b.x);
    const double dy = static_cast<double>(a.y) - static_cast<double>(b.y);
    return dx * dx + dy * dy <= tolerance;
}

// Truncates where SetPath rounds, so the same position can differ by one unit between the two;
// keep to one conversion for paths that must share points.
ClipperLib::IntPoint ToIntPoint(float x, float y) {
    return ClipperLib::IntPoint(Checked(static_cast<double>(x * 1000000.0f), false),
                                Checked(static_cast<double>(y * 1000000.0f), false));
}

}  // namespace Metrofab

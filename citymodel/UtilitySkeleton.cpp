// The only source that includes CGAL's straight-skeleton headers.
#include "citymodel/Log.h"
#include "citymodel/UtilityGeometry.h"
#include "citymodel/UtilityPolygon.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/Polygon_with_holes_2.h>
#include <CGAL/create_straight_skeleton_from_polygon_with_holes_2.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <typeinfo>

namespace Metrofab::Utility {

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Polygon = CGAL::Polygon_2<K>;
using PolygonWithHoles = CGAL::Polygon_with_holes_2<K>;
using Ss = CGAL::Straight_skeleton_2<K>;

// K's coordinates are doubles, so points enter the polygon unrounded.
Polygon ToPolygon(const std::vector<glm::dvec2>& pts) {
    Polygon p;
    for (const auto& q : pts) p.push_back(K::Point_2(q.x, q.y));
    return p;
}

// Widening float to double is exact, so points that were equal as floats still compare equal in
// Ring and GetSkeletonPoints.
std::vector<glm::dvec2> ToDouble(const std::vector<glm::vec2>& pts) {
    std::vector<glm::dvec2> out;
    out.reserve(pts.size());
    for (const auto& p : pts) out.emplace_back(p.x, p.y);
    return out;
}

struct Skeleton {
    // Faces as point lists, and every skeleton vertex with its distance from the outline.
    std::vector<std::vector<glm::dvec2>> faces;
    // Outline and hole corners are listed here too, with distance 0; only vertices inside the
    // shape have a distance above 0.
    std::vector<std::pair<glm::dvec2, double>> distances;
};

// A ring without repeated neighbours: a closed way's last point repeats its first.
std::vector<glm::dvec2> Ring(const std::vector<glm::dvec2>& pts) {
    // The comparison is exact: A, B, B, C, A becomes A, B, C, while two points a hair apart both
    // stay.
    std::vector<glm::dvec2> out;
    out.reserve(pts.size());
    for (const auto& p : pts)
        if (out.empty() || out.back() != p) out.push_back(p);
    while (out.size() > 1 && out.back() == out.front()) out.pop_back();
    return out;
}

// True when the boundaries cross or merely touch. One polygon lying wholly inside the other gives
// false, so Build pairs this with a point-in-polygon test. The box check skips edges of a that
// cannot reach b, which avoids most of the edge-by-edge work.
bool EdgesMeet(const Polygon& a, const Polygon& b) {
    const CGAL::Bbox_2 bb = b.bbox();
    for (auto ea = a.edges_begin(); ea != a.edges_end(); ++ea) {
        if (!CGAL::do_overlap(ea->bbox(), bb)) continue;
        for (auto eb = b.edges_begin(); eb != b.edges_end(); ++eb)
            if (CGAL::do_intersect(*ea, *eb)) return true;
    }
    return false;
}

// The builder wants a simple counter-clockwise outline and simple clockwise holes that lie
// strictly inside it and apart from each other; other input can keep it busy for minutes.
Skeleton Build(const std::vector<glm::dvec2>& outline, const std::vector<std::vector<glm::dvec2>>& holes) {
    Polygon outer = ToPolygon(Ring(outline));
    // Simplicity has to be settled before area and orientation are asked for, since both only make
    // sense for a ring that does not cross itself.
    if (outer.size() < 3 || !outer.is_simple() || outer.area() == 0)
        throw std::runtime_error("the outline is not a simple polygon");
    if (outer.is_clockwise_oriented()) outer.reverse_orientation();
    std::vector<Polygon> inner;
    for (const auto& h : holes) {
        Polygon hole = ToPolygon(Ring(h));
        if (hole.size() < 3 || !hole.is_simple() || hole.area() == 0)
            throw std::runtime_error("a hole is not a simple polygon");
        // One corner strictly inside plus no contact between the boundaries proves that the whole
        // hole is inside, so the other corners need no test.
        if (outer.bounded_side(hole[0]) != CGAL::ON_BOUNDED_SIDE || EdgesMeet(hole, outer))
            throw std::runtime_error("a hole does not lie inside the outline");
        // Containment is tested both ways because either hole may enclose the other without their
        // edges meeting.
        for (const Polygon& other : inner)
            if (other.bounded_side(hole[0]) != CGAL::ON_UNBOUNDED_SIDE ||
                hole.bounded_side(other[0]) != CGAL::ON_UNBOUNDED_SIDE || EdgesMeet(hole, other))
                throw std::runtime_error("two holes overlap");
        if (hole.is_counterclockwise_oriented()) hole.reverse_orientation();
        inner.push_back(std::move(hole));
    }
    PolygonWithHoles pwh(outer);
    for (const Polygon& hole : inner) pwh.add_hole(hole);
    auto ss = CGAL::create_interior_straight_skeleton_2(pwh, K());
    if (!ss) throw std::runtime_error("the straight skeleton could not be built");
    Skeleton out;
    // time() is how far the outline has moved inward when it reaches the vertex, which is the
    // distance that GetSkeleton turns into height.
    for (auto v = ss->vertices_begin(); v != ss->vertices_end(); ++v)
        out.distances.emplace_back(glm::dvec2(v->point().x(), v->point().y()), v->time());
    for (auto f = ss->faces_begin(); f != ss->faces_end(); ++f) {
        std::vector<glm::dvec2> face;
        // The halfedges of a face form a closed cycle, so following next() back to the start
        // visits each corner once and in boundary order.
        auto h = f->halfedge();
        auto start = h;
        do {
            face.emplace_back(h->vertex()->point().x(), h->vertex()->point().y());
            h = h->next();
        } while (h != start);
        out.faces.push_back(std::move(face));
    }
    return out;
}

// The relative term is always smaller than a nonzero |d|, so in effect only 0 and values under
// eight times the smallest denormal pass; 0.001 does not.
bool ApproximatelyZero(float d) {
    return std::fabs(d) < std::max(0.000001f * std::fabs(d), std::numeric_limits<float>::denorm_min() * 8.0f);
}

}  // namespace

// Returns one list per skeleton face, with the plan coordinates in x and z and the height in y.
// Failures thrown while building become a logged warning and nullopt, so callers must check the
// result.
std::optional<std::vector<std::vector<glm::vec3>>> GetSkeleton(const std::vector<glm::vec2>& poly, float multiplier,
                                                              float yAxis,
                                                              const std::vector<std::vector<glm::vec2>>* holes) {
    try {
        std::vector<std::vector<glm::dvec2>> holePoints;
        if (holes)
            for (const auto& h : *holes) holePoints.push_back(ToDouble(h));
        const Skeleton ss = Build(ToDouble(poly), holePoints);
        std::vector<std::vector<glm::vec3>> result;
        for (const auto& facePoints : ss.faces) {
            std::vector<glm::dvec2> accepted;
            std::vector<glm::vec3> face;
            for (const auto& q : facePoints) {
                if (ContainsEpsilon(accepted, q)) continue;
                const double* distance = nullptr;
                // Exact equality works because face points and distances were copied from the same
                // skeleton vertices. If two vertices share a position, the first one's distance is
                // used.
                for (const auto& [p, d] : ss.distances)
                    if (p == q) {
                        distance = &d;
                        break;
                    }
                if (!distance) throw std::runtime_error("a face point has no distance");
                // Corners at distance 0 lie on the boundary, where an inside test can go either
                // way, so they skip it. Other points must lie inside poly; holes are not
                // considered here.
                if (!ApproximatelyZero(static_cast<float>(*distance)) &&
                    !PointInPolygon(poly, static_cast<float>(q.x), static_cast<float>(q.y)))
                    continue;
                accepted.push_back(q);
                // Distance 2 with multiplier 0.5 and yAxis 10 gives y = 2 * 0.5 + 10 = 11.
                face.emplace_back(static_cast<float>(q.x), static_cast<float>(*distance * multiplier) + yAxis,
                                  static_cast<float>(q.y));
            }
            // The face is added even when points were dropped, so the result keeps the order and
            // number of the skeleton's faces, and a list can hold fewer than three points.
            result.push_back(std::move(face));
        }
        return result;
    } catch (const std::exception& e) {
        LogWarning(std::string("Utility::GetSkeleton - ") + typeid(e).name() + ": " + e.what());
        return std::nullopt;
    }
}

// Returns only the inner vertices, raised as in GetSkeleton. A 4 by 2 rectangle at the origin with
// multiplier 0.5 and yAxis 3 gives (1, 3.5, 1) and (3, 3.5, 1). Nothing is caught here: the
// exceptions of Build reach the caller.
std::vector<glm::vec3> GetSkeletonPoints(const std::vector<glm::vec2>& poly, float multiplier, float yAxis) {
    std::vector<glm::dvec2> outline;
    // Drops every later repeat of a point, not just neighbouring ones as Ring does.
    for (const auto& p : ToDouble(poly))
        if (std::find(outline.begin(), outline.end(), p) == outline.end()) outline.push_back(p);
    const Skeleton ss = Build(outline, {});
    std::vector<glm::vec3> out;
    for (const auto& [p, d] : ss.distances)
        if (d > 0)
            out.emplace_back(static_cast<float>(p.x), static_cast<float>(d * multiplier) + yAxis,
                             static_cast<float>(p.y));
    return out;
}

}  // namespace Metrofab::Utility

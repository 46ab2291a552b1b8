// The only source that includes CGAL's triangulation headers.
#include "citymodel/UtilityMesh.h"

#include "platform/render/Mesh.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace Metrofab::Utility {

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
// Marks used while regions are sorted out: seen puts a face into exactly one region, and removed
// is written once per region and read when the triangles are copied out.
struct FaceInfo {
    bool removed = false;
    bool seen = false;
};
// The index stays -1 until the vertex gets its place in the ordered list, which is also its index
// in the finished mesh.
struct VertexInfo {
    int index = -1;
};
using Vb = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, K>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<FaceInfo, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
// Crossing input segments are split at their (approximate) crossing, as Triangle does.
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;
using Point = K::Point_2;

// One closed ring in metres; the edge from the last point back to the first is implied. The seed
// matters only in Contours, where a hole without one is dropped. Triangulate decides by winding
// numbers instead.
struct Contour {
    std::vector<glm::vec2> points;
    bool hole = false;
    std::optional<glm::vec2> seed;
};

// Counts how often a ray from p towards positive x crosses the ring; an odd count means inside.
// The two-sided test on y counts a corner shared by two edges once and skips level edges, so the
// division never has a zero divisor. An empty ring gives false.
bool Inside(const std::vector<glm::vec2>& ring, glm::vec2 p) {
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const glm::vec2 a = ring[j], b = ring[i];
        if ((a.y < p.y) != (b.y < p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) in = !in;
    }
    return in;
}

// Sums signed trapezoids under the edges in doubles, then drops the sign and halves, so the ring's
// direction does not matter. The unit square sums to 2 and returns 1.
double AbsArea(const std::vector<glm::vec2>& ring) {
    double a = 0.0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        a += (static_cast<double>(ring[j].x) - ring[i].x) * (static_cast<double>(ring[j].y) + ring[i].y);
    return std::fabs(a) * 0.5;
}

// A seed point for the hole `ring`: strictly inside it and inside no other contour that lies
// within it (an island in the hole keeps its triangles). Candidates are the middles of the
// spans between neighbouring crossings of a scan line with every contour; the widest valid
// span wins. None for rings without area.
std::optional<glm::vec2> InteriorPoint(const std::vector<glm::vec2>& ring,
                                       const std::vector<const std::vector<glm::vec2>*>& others) {
    std::vector<float> ys;
    for (const auto& p : ring) ys.push_back(p.y);
    std::sort(ys.begin(), ys.end());
    // With duplicates gone, each neighbouring pair of heights bounds a band that holds no corner
    // of the ring. A single remaining height means a flat ring without area.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    if (ys.size() < 2) return std::nullopt;
    // A contour that lies within the hole is smaller than it; one that holds the hole (its
    // outline, even when the two touch) is larger.
    const double ringArea = AbsArea(ring);
    std::vector<const std::vector<glm::vec2>*> smaller;
    for (const auto* o : others)
        if (o->size() >= 3 && AbsArea(*o) < ringArea) smaller.push_back(o);
    // A candidate must lie in the hole itself and outside each smaller contour, so it never lands
    // on an island.
    auto valid = [&](glm::vec2 p) {
        if (!Inside(ring, p)) return false;
        for (const auto* o : smaller)
            if (Inside(*o, p)) return false;
        return true;
    };
    // Appends the x of each edge that crosses the line at height y, unsorted. It uses the same
    // two-sided test as Inside, so level edges add nothing.
    auto crossings = [](const std::vector<glm::vec2>& r, float y, std::vector<float>& xs) {
        for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
            const glm::vec2 a = r[j], b = r[i];
            if ((a.y < y) != (b.y < y)) xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
        }
    };
    std::optional<glm::vec2> best;
    float bestWidth = 0.0f;
    std::vector<float> xs;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        // The scan line runs halfway between two corner heights: heights 0, 1 and 4 give lines at
        // 0.5 and 2.5. This keeps it off the ring's own corners.
        const float y = (ys[k] + ys[k + 1]) * 0.5f;
        // Between two adjacent floats the middle rounds onto one of them; such a band has no
        // usable line.
        if (!(y > ys[k] && y < ys[k + 1])) continue;
        xs.clear();
        crossings(ring, y, xs);
        // The other contours cut the line too. A hole from x 0 to 10 with an island from 4 to 6
        // gives 0, 4, 6, 10: the middles 2 and 8 are valid, 5 is in the island.
        for (const auto* o : others) crossings(*o, y, xs);
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const float w = xs[i + 1] - xs[i];
            const glm::vec2 mid((xs[i] + xs[i + 1]) * 0.5f, y);
            // The width is compared first, so the costly valid test runs only for a wider span. Of
            // equally wide spans the first one stays.
            if (w > bestWidth && mid.x > xs[i] && mid.x < xs[i + 1] && valid(mid)) {
                bestWidth = w;
                best = mid;
            }
        }
    }
    return best;
}

// Winding number of the ring around p.
int Winding(const std::vector<glm::vec2>& ring, double px, double py) {
    // Upward edges with the point on their left add one, downward edges with it on their right
    // take one away. The result is 0 outside the ring, and its sign follows the ring's direction.
    int wn = 0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const double ax = ring[j].x, ay = ring[j].y, bx = ring[i].x, by = ring[i].y;
        const double side = (bx - ax) * (py - ay) - (px - ax) * (by - ay);
        if (ay <= py) {
            if (by > py && side > 0) ++wn;
        } else if (by <= py && side < 0) {
            --wn;
        }
    }
    return wn;
}

// Every face reachable from `start` without crossing a constrained edge.
std::vector<CDT::Face_handle> Region(CDT& cdt, CDT::Face_handle start) {
    std::vector<CDT::Face_handle> region, stack{start};
    // A face is marked when it is pushed, not when it is popped, so it cannot get onto the stack
    // twice.
    start->info().seen = true;
    while (!stack.empty()) {
        CDT::Face_handle f = stack.back();
        stack.pop_back();
        region.push_back(f);
        for (int i = 0; i < 3; ++i) {
            if (cdt.is_constrained(CDT::Edge(f, i))) continue;
            CDT::Face_handle n = f->neighbor(i);
            if (!n->info().seen) {
                n->info().seen = true;
                stack.push_back(n);
            }
        }
    }
    return region;
}

// Inserts the contours as constrained edges, floods the faces between those edges into regions,
// keeps or removes each region as a whole, and copies the rest into a mesh. The point count is
// taken over the contours passed in, before equal points are merged.
std::shared_ptr<engine::Mesh> Triangulate(const std::vector<Contour>& contours, float yAxis, int minPoints) {
    size_t total = 0;
    for (const auto& c : contours) total += c.points.size();
    if (total < static_cast<size_t>(minPoints)) return nullptr;

    CDT cdt;
    std::vector<CDT::Vertex_handle> ordered;
    for (const auto& c : contours) {
        std::vector<CDT::Vertex_handle> vs;
        vs.reserve(c.points.size());
        for (const auto& p : c.points) {
            // Inserting at a position already taken returns the vertex there, so points repeated
            // within a contour or shared by two contours get one index.
            CDT::Vertex_handle v = cdt.insert(Point(p.x, p.y));
            if (v->info().index < 0) {
                v->info().index = static_cast<int>(ordered.size());
                ordered.push_back(v);
            }
            vs.push_back(v);
        }
        for (size_t i = 0; i < vs.size(); ++i) {
            CDT::Vertex_handle a = vs[i], b = vs[(i + 1) % vs.size()];
            // Neighbouring equal points, or a contour of one point, give the same vertex twice,
            // and an edge needs two different ends.
            if (a != b) cdt.insert_constraint(a, b);
        }
    }
    // Vertices created where segments cross get the next indices.
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        if (v->info().index >= 0) continue;
        v->info().index = static_cast<int>(ordered.size());
        ordered.push_back(v);
    }

    // The constrained edges cut the plane into regions. A region stays when more outlines than
    // holes surround it: the outside, a hole's inside (also where two holes overlap or a hole
    // pokes out of its outline) and the outside of every outline go; an island in a hole stays.
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) {
        if (f->info().seen) continue;
        const std::vector<CDT::Face_handle> region = Region(cdt, f);
        bool keep = false;
        // Judged at the middle of its largest triangle, the one farthest from rounding trouble.
        double best = -1.0, cx = 0.0, cy = 0.0;
        bool outside = false;
        for (const auto& r : region) {
            // One infinite face is enough: the region is unbounded, so it is removed without a
            // winding test.
            if (cdt.is_infinite(r)) {
                outside = true;
                break;
            }
            const Point a = r->vertex(0)->point(), b = r->vertex(1)->point(), c = r->vertex(2)->point();
            // This is twice the triangle's area, which serves as well for finding the largest.
            const double area = std::fabs((b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x()));
            if (area > best) {
                best = area;
                cx = (a.x() + b.x() + c.x()) / 3.0;
                cy = (a.y() + b.y() + c.y()) / 3.0;
            }
        }
        if (!outside) {
            // Inside an outline the depth is 1, in its hole 1 - 1 = 0, and on an island in that
            // hole 1 - 1 + 1 = 1, so the island stays. Only a nonzero winding counts; the hole
            // flag, not the direction, sets the sign.
            int depth = 0;
            for (const auto& c : contours)
                if (c.points.size() >= 3 && Winding(c.points, cx, cy) != 0)
                    depth += c.hole ? -1 : 1;
            keep = depth > 0;
        }
        for (const auto& r : region) r->info().removed = !keep;
    }

    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices.reserve(ordered.size());
    // All vertices are written in index order, even those that only removed faces use, because the
    // triangles refer to positions in this list.
    for (const auto& v : ordered) {
        const float x = static_cast<float>(v->point().x()), y = static_cast<float>(v->point().y());
        mesh->vertices.emplace_back(x, yAxis, y);
        mesh->uv.emplace_back(x, y);
    }
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (f->info().removed) continue;
        // The triangulator's counter-clockwise corners, reversed.
        mesh->triangles.push_back(f->vertex(2)->info().index);
        mesh->triangles.push_back(f->vertex(1)->info().index);
        mesh->triangles.push_back(f->vertex(0)->info().index);
    }
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    mesh->RecalculateTangents();
    return mesh;
}

// Turns either library's paths into contours. The callers supply the sign test for a path's area
// and the conversion of one point, so the hole rules are the same for both.
template <class Paths, class AreaNegative, class ToMetres>
std::vector<Contour> Contours(const Paths& paths, AreaNegative negative, ToMetres toMetres) {
    std::vector<Contour> all;
    for (const auto& path : paths) {
        if (path.empty()) continue;
        Contour c;
        c.points.reserve(path.size());
        for (const auto& p : path) c.points.push_back(toMetres(p));
        // A lone path is never a hole, so a single outline still gives a mesh when it runs
        // clockwise. Empty paths count towards the size here.
        c.hole = paths.size() > 1 && negative(path);
        all.push_back(std::move(c));
    }
    // A hole whose interior point cannot be found is dropped.
    std::vector<Contour> out;
    // This needs a second pass, because the interior point of a hole depends on all other
    // contours, including holes that are themselves dropped.
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].hole) {
            std::vector<const std::vector<glm::vec2>*> others;
            for (size_t k = 0; k < all.size(); ++k)
                if (k != i) others.push_back(&all[k].points);
            all[i].seed = InteriorPoint(all[i].points, others);
            if (!all[i].seed) continue;
        }
        // Copied rather than moved: later holes still look at this contour's points through their
        // pointers into the full list.
        out.push_back(all[i]);
    }
    return out;
}

}  // namespace

// Orientation is true for areas of zero or more, so its negation marks negative paths. Points go
// from micrometres to metres: 2500000 becomes 2.5.
std::shared_ptr<engine::Mesh> TriangulatePaths(const ClipperLib::Paths& shapes, float yAxis, int minPoints) {
    auto contours = Contours(
        shapes, [](const ClipperLib::Path& p) { return !ClipperLib::Orientation(p); },
        [](const ClipperLib::IntPoint& p) {
            return glm::vec2(static_cast<float>(p.X) / 1000000.0f, static_cast<float>(p.Y) / 1000000.0f);
        });
    return Triangulate(contours, yAxis, minPoints);
}

// The same steps for the 64-bit paths of Clipper2, with the hole test taken from the sign of Area.
std::shared_ptr<engine::Mesh> TriangulatePaths(const Clipper2Lib::Paths64& paths, float yAxis, int minPoints) {
    auto contours = Contours(
        paths, [](const Clipper2Lib::Path64& p) { return Clipper2Lib::Area(p) < 0.0; },
        [](const Clipper2Lib::Point64& p) {
            return glm::vec2(static_cast<float>(p.x) / 1000000.0f, static_cast<float>(p.y) / 1000000.0f);
        });
    return Triangulate(contours, yAxis, minPoints);
}

// Lays resX by resY vertices row by row in the x-y plane, centred on the origin, with UV running
// from 0 to 1. Both counts must be at least 2, since the steps divide by the count less one.
std::shared_ptr<engine::Mesh> CreatePlaneMesh(float width, float height, int resX, int resY) {
    if (resX < 2 || resY < 2) throw std::invalid_argument("Utility::CreatePlaneMesh - resX and resY must be 2 or more");
    auto mesh = std::make_shared<engine::Mesh>();
    for (int i = 0; i < resY; ++i)
        for (int j = 0; j < resX; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(resX - 1);
            const float v = static_cast<float>(i) / static_cast<float>(resY - 1);
            mesh->vertices.emplace_back((u - 0.5f) * width, (v - 0.5f) * height, 0.0f);
            mesh->normals.emplace_back(0.0f, 1.0f, 0.0f);
            mesh->uv.emplace_back(u, v);
        }
    const int cells = (resX - 1) * (resY - 1);
    for (int l = 0; l < cells; ++l) {
        const int column = l % (resX - 1), row = l / (resX - 1);
        // A row has one cell fewer than it has vertices, so the cell number cannot serve as a
        // vertex index. With resX 3, cell 3 is column 1, row 1, and its first corner is vertex 4;
        // its triangles are 7, 5, 4 and 7, 8, 5.
        const int c = column + row * resX;
        mesh->triangles.insert(mesh->triangles.end(), {c + resX, c + 1, c, c + resX, c + resX + 1, c + 1});
    }
    mesh->RecalculateBounds();
    mesh->Optimize();
    return mesh;
}

// The smallest grid: four corners at plus and minus 0.5 and two triangles.
std::shared_ptr<engine::Mesh> CreateQuadMesh() { return CreatePlaneMesh(1, 1, 2, 2); }

}  // namespace Metrofab::Utility

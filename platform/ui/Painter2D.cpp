/*
 * Records paths as lists of points and turns each fill or stroke into triangles. Arcs are
 * flattened to chords as they are added; Fill passes the subpaths on as polygons, while Stroke
 * builds overlapping pieces for segments, joins and caps. Both end in Emit, which has a
 * top-to-bottom sweep cut the polygons into disjoint trapezoids and writes these into one or more
 * meshes. Painting does not clear the path, so the same one can be filled and then stroked;
 * BeginPath starts afresh.
 */
#include "platform/ui/Painter2D.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

#include "platform/ui/VisualElement.h"

namespace engine::UIElements {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// A NaN would break the ordering that the sweep's sorts rely on, so points are tested on entry to
// the path.
bool Finite(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Angle between two chord ends so that the chord stays within the tolerance of the circle.
int ArcSteps(double radius, double sweep) {
  // The step Cairo's own pen takes: its chords stay well inside the tolerance.
  double step = radius > Painter2D::kTolerance ? std::acos(1 - Painter2D::kTolerance / radius) : kPi / 2;
  // Returns a count of chords. Radius 10 gives a step of acos(0.99), about 0.1415 rad, so a full
  // circle takes ceil(44.4) = 45. The floor on the step prevents division by zero at huge radii,
  // and clamping before the cast keeps the value within int.
  double n = std::ceil(std::abs(sweep) / std::max(step, 1e-4));
  return static_cast<int>(std::clamp(n, 1.0, 4096.0));
}

void AddCircle(std::vector<glm::vec2>& out, glm::vec2 c, double r) {
  int n = std::max(4, ArcSteps(r, kTwoPi));
  // The first point is not repeated at the end, since polygons close implicitly.
  for (int k = 0; k < n; ++k) {
    double a = kTwoPi * k / n;
    out.push_back({static_cast<float>(c.x + r * std::cos(a)), static_cast<float>(c.y + r * std::sin(a))});
  }
}

// Shoelace sum, whose sign tells the corner order: (0,0), (1,0), (1,1), (0,1) gives +1, and the
// reverse order gives -1.
double SignedArea(const std::vector<glm::vec2>& p) {
  double a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const auto& u = p[i];
    const auto& v = p[(i + 1) % n];
    a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
  }
  return a / 2;
}

// A polygon side stored from smaller to larger y. wind keeps the original direction, +1 towards
// larger y and -1 the other way. X divides by the height, so horizontal sides must not get in.
struct Edge {
  double ax, ay, bx, by;  // ay < by
  int wind;
  double X(double y) const { return ax + (y - ay) * (bx - ax) / (by - ay); }
};

// Two horizontal sides at y0 and y1 with left and right x at each; one side may shrink to a point,
// giving a triangle.
struct Trapezoid {
  double y0, y1, xl0, xr0, xl1, xr1;
};

bool Inside(int winding, FillRule rule) { return rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0; }

// Disjoint trapezoids covering the points whose winding number passes the rule. Bands run
// between every vertex height and every crossing of two edges, so no two edges cross inside
// a band; a span bounded by the same two edges over successive bands is one trapezoid.
std::vector<Trapezoid> Trapezoids(const std::vector<std::vector<glm::vec2>>& polygons, FillRule rule) {
  std::vector<Edge> edges;
  for (const auto& poly : polygons) {
    size_t n = poly.size();
    if (n < 3) continue;
    for (size_t i = 0; i < n; ++i) {
      glm::dvec2 p = poly[i], q = poly[(i + 1) % n];
      // Horizontal sides never cross a band's middle line, and their heights still arrive through
      // the neighbouring sides.
      if (p.y == q.y) continue;
      if (p.y < q.y) edges.push_back({p.x, p.y, q.x, q.y, 1});
      else edges.push_back({q.x, q.y, p.x, p.y, -1});
    }
  }
  std::vector<Trapezoid> out;
  if (edges.empty()) return out;
  // Order by top lets the pair search below stop early and lets the sweep admit edges with a
  // single moving index.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.ay < b.ay; });
  std::vector<double> ys;
  ys.reserve(edges.size() * 2);
  for (const auto& e : edges) {
    ys.push_back(e.ay);
    ys.push_back(e.by);
  }
  for (size_t i = 0; i < edges.size(); ++i) {
    const Edge& e = edges[i];
    double ex0 = std::min(e.ax, e.bx), ex1 = std::max(e.ax, e.bx);
    for (size_t j = i + 1; j < edges.size() && edges[j].ay < e.by; ++j) {
      const Edge& f = edges[j];
      if (std::max(f.ax, f.bx) < ex0 || std::min(f.ax, f.bx) > ex1) continue;
      double rx = e.bx - e.ax, ry = e.by - e.ay, sx = f.bx - f.ax, sy = f.by - f.ay;
      double d = rx * sy - ry * sx;
      if (std::abs(d) < 1e-12) continue;
      double qx = f.ax - e.ax, qy = f.ay - e.ay;
      // Solves e.a + t*r = f.a + u*s. For (0,0)-(2,2) and (2,0)-(0,2), d is 8 and t = u = 0.5,
      // which adds height 1. Contacts at an edge's end need no entry, as that height is already
      // listed.
      double t = (qx * sy - qy * sx) / d, u = (qx * ry - qy * rx) / d;
      if (t > 0 && t < 1 && u > 0 && u < 1) ys.push_back(e.ay + t * ry);
    }
  }
  std::sort(ys.begin(), ys.end());
  // Nearly equal heights are merged so that no band is too thin to order its edges reliably.
  ys.erase(std::unique(ys.begin(), ys.end(), [](double a, double b) { return b - a < 1e-9; }), ys.end());

  // An inside stretch of a band, identified by its two bounding edges; y0 is where it first
  // appeared.
  struct Span {
    size_t left, right;
    double y0;
  };
  std::vector<Span> open, now;
  std::vector<size_t> active;
  size_t next = 0;
  double lastY = ys.front();
  // Corners are computed from the edges themselves, so no error builds up over the bands.
  auto close = [&](const Span& s, double y1) {
    const Edge &l = edges[s.left], &r = edges[s.right];
    out.push_back({s.y0, y1, l.X(s.y0), r.X(s.y0), l.X(y1), r.X(y1)});
  };
  struct Crossing {
    double x;
    size_t edge;
  };
  std::vector<Crossing> row;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    // Edges are compared at the middle of the band, away from vertices and crossings, so their
    // order there holds for the whole band.
    double y0 = ys[k], y1 = ys[k + 1], ym = (y0 + y1) / 2;
    while (next < edges.size() && edges[next].ay < ym) active.push_back(next++);
    active.erase(std::remove_if(active.begin(), active.end(), [&](size_t i) { return edges[i].by <= ym; }),
                 active.end());
    row.clear();
    for (size_t i : active) row.push_back({edges[i].X(ym), i});
    std::sort(row.begin(), row.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    now.clear();
    // Walks left to right, adding winding. Two nested squares drawn the same way give 1, 2, 1, 0:
    // NonZero yields one span across both, OddEven yields two with a hole between.
    int winding = 0;
    size_t left = 0;
    for (const auto& c : row) {
      bool was = Inside(winding, rule);
      winding += edges[c.edge].wind;
      bool is = Inside(winding, rule);
      if (!was && is) left = c.edge;
      if (was && !is) now.push_back({left, c.edge, y0});
    }
    for (auto& s : now) {
      // A span with the same two edges as in the band above takes over its start and leaves open,
      // so it keeps growing.
      auto it = std::find_if(open.begin(), open.end(), [&](const Span& o) { return o.left == s.left && o.right == s.right; });
      if (it != open.end()) {
        s.y0 = it->y0;
        open.erase(it);
      }
    }
    // What is left in open did not continue, so it ends at the top of this band.
    for (const auto& o : open) close(o, y0);
    open.swap(now);
    lastY = y1;
  }
  for (const auto& o : open) close(o, lastY);
  return out;
}

}  // namespace

// After a close, drawing resumes from the closed subpath's first point. With no path at all the
// new subpath is empty, so the first LineTo acts as a move.
Painter2D::SubPath& Painter2D::Current() {
  if (_paths.empty() || _paths.back().closed) {
    SubPath s;
    if (!_paths.empty() && !_paths.back().points.empty()) s.points.push_back(_paths.back().points.front());
    _paths.push_back(std::move(s));
  }
  return _paths.back();
}

void Painter2D::BeginPath() { _paths.clear(); }

void Painter2D::MoveTo(glm::vec2 p) {
  if (!Finite(p)) return;
  if (!_paths.empty() && !_paths.back().closed && _paths.back().points.size() == 1) {
    _paths.back().points.front() = p;  // a move after a move replaces it
    return;
  }
  _paths.push_back({{p}, false});
}

void Painter2D::LineTo(glm::vec2 p) {
  if (!Finite(p)) return;
  auto& s = Current();
  s.points.push_back(p);
}

void Painter2D::Arc(glm::vec2 center, float radius, float startDegrees, float endDegrees, ArcDirection direction) {
  if (!Finite(center) || !std::isfinite(radius) || radius < 0 || !std::isfinite(startDegrees) ||
      !std::isfinite(endDegrees))
    return;
  double a0 = startDegrees * kPi / 180, a1 = endDegrees * kPi / 180;
  double sweep;
  if (direction == ArcDirection::Clockwise) {
    // Brings the sweep into 0 to 360 degrees in the chosen direction. Clockwise from 270 to 90 is
    // -180, which becomes 180; counter-clockwise from 0 to 90 becomes 270, then is negated.
    sweep = a1 - a0 >= kTwoPi ? kTwoPi : std::fmod(a1 - a0, kTwoPi);
    if (sweep < 0) sweep += kTwoPi;
  } else {
    sweep = a0 - a1 >= kTwoPi ? kTwoPi : std::fmod(a0 - a1, kTwoPi);
    if (sweep < 0) sweep += kTwoPi;
    sweep = -sweep;
  }
  auto at = [&](double a) {
    return glm::vec2{static_cast<float>(center.x + radius * std::cos(a)), static_cast<float>(center.y + radius * std::sin(a))};
  };
  LineTo(at(a0));
  int n = ArcSteps(radius, sweep);
  // Starts at 1 because the arc's start is already added. Each angle is derived from a0, so
  // rounding does not accumulate.
  for (int k = 1; k <= n; ++k) LineTo(at(a0 + sweep * k / n));
}

void Painter2D::ClosePath() {
  // Just sets a flag; the closing side is implied by the wrap from last point to first.
  if (!_paths.empty() && !_paths.back().points.empty()) _paths.back().closed = true;
}

// Open subpaths are filled as if closed. All go to one Emit call, so under NonZero an inner
// subpath drawn the opposite way cuts a hole.
void Painter2D::Fill(FillRule rule) {
  std::vector<Polygon> polygons;
  for (const auto& s : _paths)
    if (s.points.size() >= 3) polygons.push_back(s.points);
  Emit(polygons, rule, fillColor);
}

void Painter2D::Stroke() {
  double hw = lineWidth / 2.0;
  // Written as a negation so that a NaN width is refused too.
  if (!(hw > 0) || !std::isfinite(hw)) return;
  std::vector<Polygon> pieces;
  // Turns a unit direction by a quarter and scales it to half the width: (1,0) with hw 2 gives
  // (0,2).
  auto offset = [hw](glm::dvec2 d) { return glm::dvec2{-d.y, d.x} * hw; };
  auto pt = [](glm::dvec2 p) { return glm::vec2{static_cast<float>(p.x), static_cast<float>(p.y)}; };
  for (const auto& s : _paths) {
    if (s.points.size() < 2) continue;
    std::vector<glm::dvec2> p;
    // Repeated points are dropped because normalizing a zero-length segment would give NaN
    // directions.
    for (auto q : s.points)
      if (p.empty() || glm::length(glm::dvec2(q) - p.back()) > 1e-6) p.push_back(q);
    bool closed = s.closed;
    if (closed && p.size() > 1 && glm::length(p.back() - p.front()) <= 1e-6) p.pop_back();
    if (p.size() == 1) {
      // A zero-length stroke shows its caps only.
      Polygon dot;
      if (lineCap == LineCap::Round) AddCircle(dot, pt(p[0]), hw);
      if (lineCap == LineCap::Square)
        dot = {pt(p[0] + glm::dvec2{-hw, -hw}), pt(p[0] + glm::dvec2{hw, -hw}), pt(p[0] + glm::dvec2{hw, hw}),
               pt(p[0] + glm::dvec2{-hw, hw})};
      if (!dot.empty()) pieces.push_back(std::move(dot));
      continue;
    }
    // A closed path of two points would run back over itself, so it is stroked as an open line
    // with caps.
    if (p.size() == 2) closed = false;
    size_t n = p.size(), segments = closed ? n : n - 1;
    std::vector<glm::dvec2> dir(segments);
    for (size_t i = 0; i < segments; ++i) {
      glm::dvec2 a = p[i], b = p[(i + 1) % n];
      dir[i] = glm::normalize(b - a);
      glm::dvec2 o = offset(dir[i]);
      pieces.push_back({pt(a + o), pt(b + o), pt(b - o), pt(a - o)});
    }
    // Fills the wedge that two segment quads leave open on the outer side of a corner. Directions
    // that run straight on leave no gap.
    auto join = [&](glm::dvec2 at, glm::dvec2 d1, glm::dvec2 d2) {
      double cross = d1.x * d2.y - d1.y * d2.x, dot = glm::dot(d1, d2);
      if (std::abs(cross) < 1e-9 && dot > 0) return;
      bool reversal = std::abs(cross) < 1e-9;
      double side = cross > 0 ? -1 : 1;  // the outer side of the turn
      glm::dvec2 o1 = offset(d1) * side, o2 = offset(d2) * side;
      Polygon piece;
      if (lineJoin == LineJoin::Round) {
        // On a full reversal neither side is the outer one, so a round join takes the whole
        // circle; the other joins add nothing.
        if (reversal) {
          AddCircle(piece, pt(at), hw);
        } else {
          double a1 = std::atan2(o1.y, o1.x);
          // The signed angle between the offsets takes the short way round, which is the outer
          // side.
          double delta = std::atan2(o1.x * o2.y - o1.y * o2.x, glm::dot(o1, o2));
          int steps = ArcSteps(hw, delta);
          piece.push_back(pt(at));
          for (int k = 0; k <= steps; ++k) {
            double a = a1 + delta * k / steps;
            piece.push_back(pt(at + glm::dvec2{std::cos(a), std::sin(a)} * hw));
          }
        }
      } else if (!reversal) {
        // Sine of half the angle between the segments. At a right angle dot is 0, sinHalf is 0.707
        // and the tip lies 1.414 * hw from the corner. Past miterLimit the tip is left out, which
        // makes a bevel.
        double sinHalf = std::sqrt(std::max(0.0, (1 + dot) / 2));
        bool miter = lineJoin == LineJoin::Miter && sinHalf > 1e-9 && 1 / sinHalf <= miterLimit;
        piece.push_back(pt(at));
        piece.push_back(pt(at + o1));
        if (miter) piece.push_back(pt(at + glm::normalize(o1 + o2) * (hw / sinHalf)));
        piece.push_back(pt(at + o2));
      }
      if (!piece.empty()) pieces.push_back(std::move(piece));
    };
    if (closed) {
      // At i = 0 the incoming direction is that of the closing segment.
      for (size_t i = 0; i < n; ++i) join(p[i], dir[(i + segments - 1) % segments], dir[i]);
    } else {
      for (size_t i = 1; i + 1 < n; ++i) join(p[i], dir[i - 1], dir[i]);
      auto cap = [&](glm::dvec2 at, glm::dvec2 outward) {
        Polygon piece;
        glm::dvec2 o = offset(outward);
        if (lineCap == LineCap::Round) AddCircle(piece, pt(at), hw);
        if (lineCap == LineCap::Square) piece = {pt(at + o), pt(at + o + outward * hw), pt(at - o + outward * hw), pt(at - o)};
        if (!piece.empty()) pieces.push_back(std::move(piece));
      };
      cap(p.front(), -dir.front());
      cap(p.back(), dir.back());
    }
  }
  // Every piece counts once, whatever the order of its corners.
  for (auto& piece : pieces)
    if (SignedArea(piece) < 0) std::reverse(piece.begin(), piece.end());
  // Overlapping pieces now add up to 2 or more and still count as inside; with mixed corner orders
  // they could cancel to 0 and leave holes.
  Emit(pieces, FillRule::NonZero, strokeColor);
}

void Painter2D::Emit(const std::vector<Polygon>& polygons, FillRule rule, const Color& colour) {
  auto traps = Trapezoids(polygons, rule);
  if (traps.empty()) return;
  Color32 tint(colour);
  std::vector<Vertex> vertices;
  std::vector<std::uint16_t> indices;
  auto flush = [&] {
    if (vertices.empty()) return;
    auto& mesh = _ctx.Allocate(vertices.size(), indices.size());
    mesh.SetAllVertices(vertices);
    mesh.SetAllIndices(indices);
    ++_meshCount;
    vertices.clear();
    indices.clear();
  };
  auto v = [&](double x, double y) {
    vertices.push_back({{static_cast<float>(x), static_cast<float>(y), 0.0f}, tint, {0, 0}});
  };
  for (const auto& t : traps) {
    // Flushing before a quad keeps its four corners in one mesh. A mesh holds up to 16,383 quads,
    // 65,532 vertices, so the cast of base cannot wrap.
    if (vertices.size() + 4 > kMaxMeshVertices) flush();
    auto base = static_cast<std::uint16_t>(vertices.size());
    v(t.xl0, t.y0);
    v(t.xr0, t.y0);
    v(t.xr1, t.y1);
    v(t.xl1, t.y1);
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    for (int k : {0, 1, 2, 2, 3, 0}) indices.push_back(static_cast<std::uint16_t>(base + k));
  }
  flush();
}

}  // namespace engine::UIElements

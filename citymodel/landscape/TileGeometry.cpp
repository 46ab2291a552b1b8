/*
 * Cuts map shapes to a square tile and reduces terrain samples to single values. Polygons and
 * lines are held as integer points, a million to one world unit, with world z stored in Y. The
 * clip methods build the same grown rectangle and differ in treating their subjects as closed or
 * open, while the touch test and segment clip work in floats on the tile's edges. The two free
 * functions at the end need no tile: one picks the strongest layer, the other surveys heights
 * through a caller's sampler.
 */
#include "citymodel/landscape/TileGeometry.h"

#include <cmath>
#include <stdexcept>

#include "citymodel/UtilityGeometry.h"

namespace Metrofab {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

glm::vec3 FromIntPoint(const IntPoint& p) {
    return {float(p.X) / 1000000.0f, 0.0f, float(p.Y) / 1000000.0f};
}

Path TileSquare::ClipRectangle(float buffer, std::optional<glm::vec2> parentXZ) const {
    // With x0 = 1000, s = 500 and buffer = 10, x runs from 990,000,000 to 1,510,000,000. A parent
    // at x = 1000 turns that into -10,000,000 to 510,000,000.
    float fMinX = (x0 - buffer) * 1000000.0f;
    float fMinZ = (z0 - buffer) * 1000000.0f;
    float fMaxX = (x0 + buffer + s) * 1000000.0f;
    float fMaxZ = (z0 + buffer + s) * 1000000.0f;
    cInt minX = cInt(fMinX), minZ = cInt(fMinZ), maxX = cInt(fMaxX), maxZ = cInt(fMaxZ);
    if (parentXZ) {
        float px = parentXZ->x * 1000000.0f, pz = parentXZ->y * 1000000.0f;
        // The parent is converted on its own and subtracted as integers, so the subtraction itself
        // adds no float rounding.
        cInt dx = cInt(px), dz = cInt(pz);
        minX -= dx;
        maxX -= dx;
        minZ -= dz;
        maxZ -= dz;
    }
    return {IntPoint(minX, maxZ), IntPoint(maxX, maxZ), IntPoint(maxX, minZ), IntPoint(minX, minZ)};
}

void TileSquare::AddClip(ClipperLib::Clipper& clipper, float buffer, std::optional<glm::vec2> parentXZ) const {
    clipper.AddPath(ClipRectangle(buffer, parentXZ), ClipperLib::ptClip, true);
}

Paths TileSquare::ClipPolys(const Paths& polys, float buffer, std::optional<glm::vec2> parentXZ) const {
    ClipperLib::Clipper clipper;
    for (const auto& p : polys) clipper.AddPath(p, ClipperLib::ptSubject, true);
    AddClip(clipper, buffer, parentXZ);
    ClipperLib::PolyTree tree;
    // Non-zero filling makes the rectangle count as filled whichever way its corners run.
    clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    Paths out;
    ClipperLib::ClosedPathsFromPolyTree(tree, out);
    return out;
}

Paths TileSquare::ClipLines(const Paths& lines, float buffer, std::optional<glm::vec2> parentXZ) const {
    ClipperLib::Clipper clipper;
    // The false marks the path as open, so its last point is not joined to its first. Clipper
    // returns open results only through a PolyTree, hence the tree below.
    for (const auto& p : lines) clipper.AddPath(p, ClipperLib::ptSubject, false);
    AddClip(clipper, buffer, parentXZ);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    Paths out;
    ClipperLib::OpenPathsFromPolyTree(tree, out);
    return out;
}

// Three tests run in turn: a ring point in the grown square, a ring edge crossing a tile edge, and
// the tile centre inside a ring. The buffer widens only the first; the other two use the bare
// square.
bool TileSquare::RingsTouch(const Paths& rings, float buffer) const {
    for (const auto& ring : rings)
        for (const auto& p : ring) {
            float px = float(p.X) / 1000000.0f, pz = float(p.Y) / 1000000.0f;
            if (ContainsGrown(px, pz, buffer)) return true;
        }
    const glm::vec2 sw(x0, z0), nw(x0, z0 + s), se(x0 + s, z0), ne(x0 + s, z0 + s);
    const glm::vec2 edges[4][2] = {{sw, nw}, {sw, se}, {se, ne}, {nw, ne}};
    for (const auto& ring : rings) {
        if (ring.empty()) continue;
        for (std::size_t k = 0; k < ring.size(); ++k) {
            // The first point is paired with the last, which closes the ring without a repeated
            // point.
            const IntPoint& a = ring[k == 0 ? ring.size() - 1 : k - 1];
            const IntPoint& b = ring[k];
            glm::vec2 pa(float(a.X) / 1000000.0f, float(a.Y) / 1000000.0f);
            glm::vec2 pb(float(b.X) / 1000000.0f, float(b.Y) / 1000000.0f);
            for (const auto& e : edges)
                if (Utility::DoLineSegmentsIntersect(pa, pb, e[0], e[1])) return true;
        }
    }
    // A ring around the whole square crosses none of its edges and has no point near it.
    const float cx = x0 + s * 0.5f, cz = z0 + s * 0.5f;
    for (const auto& ring : rings) {
        // Fewer than three points enclose no area, so such a ring cannot surround the tile.
        if (ring.size() < 3) continue;
        std::vector<glm::vec3> pts;
        pts.reserve(ring.size());
        for (const auto& p : ring) pts.push_back(FromIntPoint(p));
        if (Utility::PointInPolygon(pts, cx, cz)) return true;
    }
    return false;
}

// Moves the ends that lie outside the tile onto the edges the segment crosses. Heights are left as
// they were, and a segment that meets no edge is unchanged, whether it lies wholly inside or
// wholly outside.
void TileSquare::ClipSegment(glm::vec3& start, glm::vec3& end) const {
    glm::vec3 d = start - end;
    // Ends closer than about 0.00001 give no usable direction and are left alone.
    if (glm::dot(d, d) < 1e-10f) return;
    // The original ends are kept for the crossing tests, so moving one end does not alter the line
    // tested against later edges.
    const glm::vec2 p1(start.x, start.z), p2(end.x, end.z);
    struct Edge {
        glm::vec2 a, b;
        int side;  // 0 west, 1 east, 2 south, 3 north
    };
    const Edge edges[4] = {{{x0, z0}, {x0, z0 + s}, 0},
                           {{x0 + s, z0}, {x0 + s, z0 + s}, 1},
                           {{x0, z0}, {x0 + s, z0}, 2},
                           {{x0, z0 + s}, {x0 + s, z0 + s}, 3}};
    auto beyond = [&](const glm::vec3& p, int side) {
        switch (side) {
            case 0: return p.x < x0;
            case 1: return p.x > x0 + s;
            case 2: return p.z < z0;
            default: return p.z > z0 + s;
        }
    };
    for (const auto& e : edges) {
        glm::vec2 hit;
        if (!Utility::DoLineSegmentsIntersect(p1, p2, e.a, e.b, hit)) continue;
        // On a tile from 0 to 100, a segment from x = -50 to x = 150 at z = 50 first has its start
        // moved to 0 by the west edge, then its end to 100 by the east edge.
        if (beyond(end, e.side)) {
            end.x = hit.x;
            end.z = hit.y;
        } else if (beyond(start, e.side)) {
            start.x = hit.x;
            start.z = hit.y;
        }
    }
}

// The strict comparison gives ties to the lower index: 0.2, 0.4, 0.4 yields 1. An empty list or
// one with no positive weight yields 0.
int DominantLayer(const std::vector<float>& weights) {
    int best = 0;
    float bestWeight = 0.0f;
    for (std::size_t i = 0; i < weights.size(); ++i)
        if (weights[i] > bestWeight) {
            bestWeight = weights[i];
            best = int(i);
        }
    return best;
}

// Peak and nadir are both input and output: samples only widen the range the caller passes in, so
// they must be set beforehand. The result is the middle of that range, not the mean of the
// samples; an empty area returns the middle of the incoming values.
float HeightInArea(const std::vector<glm::vec3>& area, float& peak, float& nadir, float resolution,
                   const std::function<float(float, float)>& sample) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(resolution > 0.0f) || !std::isfinite(resolution))
        throw std::invalid_argument("Landscape::GetTerrainHeightInArea - resolution must be greater than zero");
    auto take = [&](float h) {
        if (h > peak) peak = h;
        if (h < nadir) nadir = h;
    };
    if (!area.empty()) {
        float minX = area[0].x, maxX = area[0].x, minZ = area[0].z, maxZ = area[0].z;
        for (const auto& p : area) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
        // Steps are counted, not summed, so that a step too small for the coordinates'
        // precision cannot stall the walk.
        const long long nx = (long long)std::ceil((maxX - minX) / resolution);
        const long long nz = (long long)std::ceil((maxZ - minZ) / resolution);
        for (long long i = 0; i < nx; ++i) {
            float x = minX + float(i) * resolution;
            // Rounding can put a counted step on or past the far edge, so the position is checked
            // as well.
            if (!(x < maxX)) break;
            for (long long j = 0; j < nz; ++j) {
                float z = minZ + float(j) * resolution;
                if (!(z < maxZ)) break;
                if (Utility::PointInPolygon(area, x, z)) take(sample(x, z));
            }
        }
        // The corners are sampled separately, since the grid may step over them; an area narrower
        // than one step thus still gets real heights.
        for (const auto& p : area) take(sample(p.x, p.z));
    }
    return (peak + nadir) / 2.0f;
}

}  // namespace Metrofab

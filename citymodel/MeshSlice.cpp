/*
 * Cuts a triangle mesh in two at a plane and closes both halves. SliceMesh sorts vertices by
 * signed distance, passes whole triangles to one of two Part builders, splits each crossing
 * triangle into one piece on one side and two on the other, and records where the plane crosses
 * it. Loops chains those segments into outlines, which are flattened, triangulated and given to
 * both Parts as a last sub-mesh. The Parts read the source mesh by reference, so it must outlive
 * them, and Finish moves the built data out, so it comes once, after the last triangle.
 */
#include "citymodel/MeshSlice.h"

#include "citymodel/UtilityMesh.h"

#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace Metrofab {

namespace {

// A point of the cut, rounded to 10 micrometres so that the pieces of neighbouring triangles meet
// even where the mesh repeats a vertex (hard edges, seams).
using Key = std::array<int64_t, 3>;
// Only spreads the keys over buckets; the array's own equality decides a match, so a collision
// costs time and never joins two different points.
struct KeyHash {
    size_t operator()(const Key& k) const {
        return std::hash<int64_t>()(k[0] * 73856093 ^ k[1] * 19349663 ^ k[2] * 83492791);
    }
};
// For example, x = 1.234567 becomes 123457.
Key KeyOf(glm::vec3 p) {
    return {static_cast<int64_t>(std::llround(p.x * 1e5)), static_cast<int64_t>(std::llround(p.y * 1e5)),
            static_cast<int64_t>(std::llround(p.z * 1e5))};
}

// Orders by position and not by index, so that repeated vertices at the same place still give an
// edge the same direction in both triangles that share it.
bool Before(glm::vec3 a, glm::vec3 b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
}

// One side's mesh being built: vertices copied on first use, cut points made once per edge.
class Part {
public:
    // An entry of -1 in map_ means the source vertex has not been copied yet. An optional channel
    // is carried only when it has one value per source vertex; otherwise the result goes without
    // it.
    Part(const engine::Mesh& src, size_t subMeshes) : src_(src), map_(src.vertices.size(), -1), indices_(subMeshes) {
        hasNormals_ = src.normals.size() == src.vertices.size();
        hasUv_ = src.uv.size() == src.vertices.size();
        hasTangents_ = src.tangents.size() == src.vertices.size();
        hasColors_ = src.colors.size() == src.vertices.size();
    }

    // Takes a source index and returns the index in this part. Every carried channel grows
    // together with the positions, which keeps them all the same length.
    int Vertex(int i) {
        int& m = map_[static_cast<size_t>(i)];
        if (m < 0) {
            m = static_cast<int>(out_.vertices.size());
            out_.vertices.push_back(src_.vertices[i]);
            if (hasNormals_) out_.normals.push_back(src_.normals[i]);
            if (hasUv_) out_.uv.push_back(src_.uv[i]);
            if (hasTangents_) out_.tangents.push_back(src_.tangents[i]);
            if (hasColors_) out_.colors.push_back(src_.colors[i]);
        }
        return m;
    }

    // The point at fraction t from vertex a to vertex b (a before b in the canonical order).
    int Cut(int a, int b, float t) {
        // The first index fills the high 32 bits and the second the low ones, so (2, 5) and (5, 2)
        // are different keys. Callers must therefore pass the ends in canonical order, or one edge
        // would get two points.
        const uint64_t key = (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b);
        auto [it, fresh] = cuts_.try_emplace(key, 0);
        if (!fresh) return it->second;
        // The new point's index is the vertex count before the push, and it replaces the
        // placeholder 0 before anyone reads it.
        it->second = static_cast<int>(out_.vertices.size());
        out_.vertices.push_back(glm::mix(src_.vertices[a], src_.vertices[b], t));
        if (hasNormals_) {
            const glm::vec3 n = glm::mix(src_.normals[a], src_.normals[b], t);
            const float len = glm::length(n);
            // Opposite normals can blend to almost nothing; such a result is stored as it is,
            // because dividing by its length would give infinities or NaN.
            out_.normals.push_back(len > 1e-12f ? n / len : n);
        }
        if (hasUv_) out_.uv.push_back(glm::mix(src_.uv[a], src_.uv[b], t));
        if (hasTangents_) out_.tangents.push_back(glm::mix(src_.tangents[a], src_.tangents[b], t));
        if (hasColors_) {
            const auto& ca = src_.colors[a];
            const auto& cb = src_.colors[b];
            out_.colors.push_back({ca.r + (cb.r - ca.r) * t, ca.g + (cb.g - ca.g) * t, ca.b + (cb.b - ca.b) * t,
                                   ca.a + (cb.a - ca.a) * t});
        }
        return it->second;
    }

    // The indices already refer to this part's vertices, as returned by Vertex and Cut, not to the
    // source mesh.
    void Triangle(size_t subMesh, int a, int b, int c) {
        auto& list = indices_[subMesh];
        list.insert(list.end(), {a, b, c});
        any_ = true;
    }

    // Appends the cross-section (positions, its uv, one normal) as a last sub-mesh.
    std::shared_ptr<engine::Mesh> Finish(const std::vector<glm::vec3>& cap, const std::vector<glm::vec2>& capUv,
                                         const std::vector<int>& capTriangles, glm::vec3 capNormal, bool withCap) {
        // Tested before the cap is looked at, so a side without triangles yields no mesh at all.
        if (!any_) return nullptr;
        auto mesh = std::make_shared<engine::Mesh>(std::move(out_));
        mesh->name = src_.name;
        // Every source sub-mesh gets an entry, even one that ended up empty on this side. This
        // keeps the sub-mesh numbers equal to the source's and puts the cap right after them.
        for (auto& list : indices_) {
            mesh->subMeshes.push_back({static_cast<int>(mesh->triangles.size()), static_cast<int>(list.size()), 0});
            mesh->triangles.insert(mesh->triangles.end(), list.begin(), list.end());
        }
        if (withCap) {
            // The cap gets its own vertices and shares none with the cut edge, so the edge stays
            // sharp under the cap's flat normal. Cap indices count from 0 and are shifted: with
            // base 40, index 2 becomes 42.
            const int base = static_cast<int>(mesh->vertices.size());
            const size_t n = mesh->vertices.size() + cap.size();
            mesh->vertices.insert(mesh->vertices.end(), cap.begin(), cap.end());
            if (hasNormals_) mesh->normals.resize(n, capNormal);
            // Needs one uv for each cap point, or the channel would no longer match the vertex
            // count.
            if (hasUv_) mesh->uv.insert(mesh->uv.end(), capUv.begin(), capUv.end());
            if (hasTangents_) mesh->tangents.resize(n, glm::vec4(0.0f));
            if (hasColors_) mesh->colors.resize(n, engine::Color{1, 1, 1, 1});
            mesh->subMeshes.push_back({static_cast<int>(mesh->triangles.size()), static_cast<int>(capTriangles.size()), 0});
            for (int i : capTriangles) mesh->triangles.push_back(base + i);
        }
        mesh->RecalculateBounds();
        return mesh;
    }

private:
    const engine::Mesh& src_;
    engine::Mesh out_;
    std::vector<int> map_;
    std::unordered_map<uint64_t, int> cuts_;
    std::vector<std::vector<int>> indices_;
    bool hasNormals_ = false, hasUv_ = false, hasTangents_ = false, hasColors_ = false, any_ = false;
};

// Runs from a to b; the direction matters, because Loops joins the end of one segment to the start
// of another.
struct Segment {
    glm::vec3 a, b;
};

// Chains the directed cut segments into closed loops; open chains are dropped.
std::vector<std::vector<glm::vec3>> Loops(const std::vector<Segment>& segments) {
    // Maps a rounded start point to all segments leaving it; there can be several where outlines
    // touch in one point.
    std::unordered_map<Key, std::vector<size_t>, KeyHash> starts;
    starts.reserve(segments.size() * 2);
    for (size_t i = 0; i < segments.size(); ++i) starts[KeyOf(segments[i].a)].push_back(i);
    std::vector<bool> used(segments.size(), false);
    std::vector<std::vector<glm::vec3>> loops;
    for (size_t first = 0; first < segments.size(); ++first) {
        if (used[first]) continue;
        const Key home = KeyOf(segments[first].a);
        std::vector<glm::vec3> loop;
        size_t cur = first;
        bool closed = false;
        while (true) {
            // Marking each segment as it is walked uses it at most once and guarantees that the
            // walk ends. Segments of a chain that stays open remain marked too.
            used[cur] = true;
            loop.push_back(segments[cur].a);
            const Key end = KeyOf(segments[cur].b);
            if (end == home) {
                closed = true;
                break;
            }
            auto it = starts.find(end);
            size_t next = segments.size();
            if (it != starts.end())
                for (size_t s : it->second)
                    if (!used[s]) {
                        next = s;
                        break;
                    }
            // No unused segment continues from here, so the chain is left open.
            if (next == segments.size()) break;
            cur = next;
        }
        // Fewer than three points enclose no area. This also drops a segment so short that both
        // its ends round to the same key, which closes on itself with one point.
        if (closed && loop.size() >= 3) loops.push_back(std::move(loop));
    }
    return loops;
}

}  // namespace

SlicedHull SliceMesh(const engine::Mesh& mesh, glm::vec3 point, glm::vec3 normal) {
    const float len = glm::length(normal);
    // Written as a negated comparison so that a NaN length is refused along with zero.
    if (!(len > 0.0f) || !std::isfinite(len)) throw std::invalid_argument("SliceMesh: the plane needs a normal");
    const glm::vec3 n = normal / len;
    // Comes before any index of the mesh is followed.
    mesh.Validate();

    const size_t subCount = static_cast<size_t>(std::max(1, mesh.subMeshCount()));
    Part upper(mesh, subCount), lower(mesh, subCount);
    std::vector<float> d(mesh.vertices.size());
    // Signed distance to the plane, positive on the side the normal points to; computed once per
    // vertex, so all triangles sharing a vertex agree on its side.
    for (size_t i = 0; i < d.size(); ++i) d[i] = glm::dot(mesh.vertices[i] - point, n);

    std::vector<Segment> segments;
    for (size_t s = 0; s < static_cast<size_t>(mesh.subMeshCount()); ++s) {
        const auto sub = mesh.GetSubMesh(static_cast<int>(s));
        // The bound leaves out an incomplete triple at the end of a sub-mesh.
        for (int t = sub.indexStart; t + 2 < sub.indexStart + sub.indexCount; t += 3) {
            const int v[3] = {mesh.triangles[t] + sub.baseVertex, mesh.triangles[t + 1] + sub.baseVertex,
                              mesh.triangles[t + 2] + sub.baseVertex};
            // A vertex on the plane counts as above it.
            const bool up[3] = {d[v[0]] >= 0.0f, d[v[1]] >= 0.0f, d[v[2]] >= 0.0f};
            if (up[0] == up[1] && up[1] == up[2]) {
                Part& p = up[0] ? upper : lower;
                p.Triangle(s, p.Vertex(v[0]), p.Vertex(v[1]), p.Vertex(v[2]));
                continue;
            }
            // k: the vertex alone on its side; the winding a, b, c is kept.
            const int k = up[0] == up[1] ? 2 : (up[0] == up[2] ? 1 : 0);
            // Rotating the corners instead of swapping them keeps the winding. With only corner 1
            // above, up[0] equals up[2], so k is 1 and a, b, c are corners 1, 2, 0.
            const int a = v[k], b = v[(k + 1) % 3], c = v[(k + 2) % 3];
            auto cutOn = [&](Part& p, int x, int y) {
                // The same edge gives the same point from either triangle.
                const bool swap = Before(mesh.vertices[y], mesh.vertices[x]);
                const int p0 = swap ? y : x, p1 = swap ? x : y;
                // The ends lie on different sides, one at zero or more and the other below zero,
                // so the divisor cannot be zero. Distances 3 and -1 give 3 / 4 = 0.75 of the way
                // from p0.
                const float t = d[p0] / (d[p0] - d[p1]);
                return p.Cut(p0, p1, std::clamp(t, 0.0f, 1.0f));
            };
            Part& alone = up[k] ? upper : lower;
            Part& pair = up[k] ? lower : upper;
            alone.Triangle(s, alone.Vertex(a), cutOn(alone, a, b), cutOn(alone, c, a));
            // The other side keeps a quad ab, b, c, ca, which is split along the line from ab to c
            // into two triangles of the same winding.
            const int ab = cutOn(pair, a, b), ca = cutOn(pair, c, a);
            pair.Triangle(s, ab, pair.Vertex(b), pair.Vertex(c));
            pair.Triangle(s, ab, pair.Vertex(c), ca);
            // Repeats the calculation of cutOn for the position alone, with the same order of
            // ends, so that neighbouring triangles produce segment ends that match in Loops.
            auto at = [&](int x, int y) {
                const bool swap = Before(mesh.vertices[y], mesh.vertices[x]);
                const int p0 = swap ? y : x, p1 = swap ? x : y;
                const float tt = std::clamp(d[p0] / (d[p0] - d[p1]), 0.0f, 1.0f);
                return glm::mix(mesh.vertices[p0], mesh.vertices[p1], tt);
            };
            const glm::vec3 pab = at(a, b), pca = at(c, a);
            // Directed the same way round for every triangle of a consistently wound mesh.
            if (up[k])
                segments.push_back({pab, pca});
            else
                segments.push_back({pca, pab});
        }
    }

    // The cross-section: the loops of the cut, triangulated in the plane (holes included).
    std::vector<glm::vec3> cap;
    std::vector<glm::vec2> capUv;
    std::vector<int> lowerTris, upperTris;
    const auto loops = Loops(segments);
    if (!loops.empty()) {
        // Picks a helper axis well away from the normal, since the cross product of near-parallel
        // vectors is almost zero and cannot be normalized. For n = (1, 0, 0) the y axis is taken,
        // giving U = (0, 0, -1) and V = (0, 1, 0).
        const glm::vec3 axis = std::abs(n.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 U = glm::normalize(glm::cross(axis, n));
        const glm::vec3 V = glm::cross(n, U);
        // The mean of all loop points serves as origin, which keeps the flat coordinates small
        // even when the mesh lies far from zero.
        glm::vec3 o(0.0f);
        size_t count = 0;
        for (const auto& l : loops)
            for (const auto& p : l) {
                o += p;
                ++count;
            }
        o /= static_cast<float>(count);
        ClipperLib::Paths paths;
        double largest = 0.0, largestSign = 1.0;
        for (const auto& l : loops) {
            // Clipper works on integers, so the plane coordinates are scaled to micrometres: 1.5
            // becomes 1500000.
            ClipperLib::Path path;
            for (const auto& p : l)
                path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(glm::dot(p - o, U) * 1e6)),
                                  static_cast<ClipperLib::cInt>(std::llround(glm::dot(p - o, V) * 1e6)));
            // The area is signed by direction, and holes run opposite to their outline. Reversing
            // all loops together below keeps that opposition.
            const double a = ClipperLib::Area(path);
            if (std::abs(a) > largest) {
                largest = std::abs(a);
                largestSign = a < 0 ? -1.0 : 1.0;
            }
            paths.push_back(std::move(path));
        }
        // The largest loop is an outline: turn every loop so that outlines run counter-clockwise.
        if (largestSign < 0)
            for (auto& p : paths) std::reverse(p.begin(), p.end());
        if (auto flat = Utility::TriangulatePaths(paths, 0.0f)) {
            for (const auto& v : flat->vertices) {
                // Maps the flat result back into space: its x runs along U and its z along V.
                cap.push_back(o + U * v.x + V * v.z);
                capUv.emplace_back(v.x, v.z);
            }
            for (size_t t = 0; t + 2 < flat->triangles.size(); t += 3) {
                int a = flat->triangles[t], b = flat->triangles[t + 1], c = flat->triangles[t + 2];
                // Makes a, b, c face along the normal whatever winding the triangulation returned.
                if (glm::dot(glm::cross(cap[b] - cap[a], cap[c] - cap[a]), n) < 0.0f) std::swap(b, c);
                // The lower part's cap faces along the normal, the upper part's against it.
                lowerTris.insert(lowerTris.end(), {a, b, c});
                upperTris.insert(upperTris.end(), {a, c, b});
            }
        }
    }
    // False when no loop closed or the triangulation gave no triangle; both parts then end with
    // their source sub-meshes and the index stays -1.
    const bool withCap = !lowerTris.empty();
    SlicedHull hull;
    hull.upperHull = upper.Finish(cap, capUv, upperTris, -n, withCap);
    hull.lowerHull = lower.Finish(cap, capUv, lowerTris, n, withCap);
    // Finish writes subCount sub-meshes before the cap, so a mesh with 3 sub-meshes has its
    // cross-section at index 3.
    if (withCap) hull.crossSectionSubMesh = static_cast<int>(subCount);
    return hull;
}

}  // namespace Metrofab

/*
 * Derives normals, tangents and bounds from a mesh's vertex and index arrays and resolves its
 * sub-mesh ranges. Nothing is recomputed when the arrays change, so callers rerun the Recalculate
 * methods after editing. Normals and tangents first go through Validate, because their loops index
 * vertices unchecked; tangents also need normals and build them when the counts differ.
 */
#include "platform/render/Mesh.h"

#include <stdexcept>

namespace engine {

SubMeshDescriptor Mesh::GetSubMesh(int index) const {
    if (index < 0 || index >= subMeshCount()) throw std::out_of_range("Mesh - no sub-mesh " + std::to_string(index));
    // Reached only for index 0 of a mesh with triangles, since subMeshCount() is 0 without them.
    if (subMeshes.empty()) return {0, static_cast<int>(triangles.size()), 0};
    return subMeshes[static_cast<std::size_t>(index)];
}

void Mesh::SetUVs(std::vector<glm::vec4> coords) {
    uv.clear();
    uv.reserve(coords.size());
    for (const auto& c : coords) uv.emplace_back(c.x, c.y);
    // Moved last, because the loop above still reads coords.
    uv4 = std::move(coords);
}

void Mesh::Validate() const {
    if (triangles.size() % 3 != 0) throw std::out_of_range("Mesh - index count is not a multiple of 3");
    for (int i : triangles)
        if (i < 0 || i >= vertexCount()) throw std::out_of_range("Mesh - triangle index out of range");
}

void Mesh::RecalculateNormals() {
    Validate();
    normals.assign(vertices.size(), glm::vec3(0.0f));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // The cross product's length is twice the triangle's area, so summing it unnormalised
        // gives the weighting: perpendicular edges of 2 and 3 contribute length 6, unit edges
        // length 1.
        const glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // Unused vertices and cancelling faces sum to about zero; they get a zero normal instead
        // of a division by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0.0f);
    }
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    glm::vec3 mn = vertices[0], mx = vertices[0];
    for (const auto& v : vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    bounds.SetMinMax(mn, mx);
}

void Mesh::RecalculateTangents() {
    Validate();
    const size_t n = vertices.size();
    if (uv.size() != n) {
        // Without one UV per vertex there is no direction to derive, so every vertex gets the +X
        // tangent.
        tangents.assign(n, glm::vec4(1, 0, 0, 1));
        return;
    }
    if (normals.size() != n) RecalculateNormals();
    std::vector<glm::vec3> tan1(n, glm::vec3(0.0f)), tan2(n, glm::vec3(0.0f));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int i1 = triangles[t], i2 = triangles[t + 1], i3 = triangles[t + 2];
        const glm::vec3 x1 = vertices[i2] - vertices[i1], x2 = vertices[i3] - vertices[i1];
        const float s1 = uv[i2].x - uv[i1].x, s2 = uv[i3].x - uv[i1].x;
        const float t1 = uv[i2].y - uv[i1].y, t2 = uv[i3].y - uv[i1].y;
        const float d = s1 * t2 - s2 * t1;
        // Zero UV area, as when all three corners share a UV, has no inverse; the triangle adds
        // nothing.
        if (d == 0.0f) continue;
        const float r = 1.0f / d;
        const glm::vec3 sdir = (x1 * t2 - x2 * t1) * r, tdir = (x2 * s1 - x1 * s2) * r;
        for (int i : {i1, i2, i3}) {
            tan1[i] += sdir;
            tan2[i] += tdir;
        }
    }
    tangents.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 nn = normals[i];
        // Removes the part along the normal, so the tangent lies in the surface plane.
        glm::vec3 t = tan1[i] - nn * glm::dot(nn, tan1[i]);
        const float len = glm::length(t);
        t = len > 1e-12f ? t / len : glm::vec3(0.0f);
        // w stores handedness: -1 where the UVs are mirrored, so that cross(normal, tangent) * w
        // follows the V direction.
        const float w = glm::dot(glm::cross(nn, t), tan2[i]) < 0.0f ? -1.0f : 1.0f;
        tangents[i] = glm::vec4(t, w);
    }
}

}  // namespace engine

#include "citylayers/Blueprint.h"

#include "citymodel/Clipping.h"
#include "citymodel/UtilityMesh.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Metrofab::Layers {

namespace {

Clipper2Lib::Path64 Ring(const std::vector<glm::vec2>& points, bool positive) {
    Clipper2Lib::Path64 path = Clipping::SetPath(points);
    if ((Clipper2Lib::Area(path) >= 0.0) != positive) std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

void Blueprint::ConstructFlatRoof(const std::vector<std::vector<glm::vec2>>& roofPoly, float altitude,
                                  engine::MeshFilter& meshFilter, const std::vector<std::vector<glm::vec2>>& holeShapes,
                                  bool underside) {
    // The triangulator reads holes from negative areas: outlines go in positive, holes negative.
    Clipper2Lib::Paths64 paths;
    for (const auto& r : roofPoly)
        if (r.size() >= 3) paths.push_back(Ring(r, true));
    const bool anyOutline = !paths.empty();
    for (const auto& h : holeShapes)
        if (h.size() >= 3) paths.push_back(Ring(h, false));
    std::shared_ptr<engine::Mesh> mesh = anyOutline ? Utility::TriangulatePaths(paths, altitude) : nullptr;
    if (!mesh) mesh = std::make_shared<engine::Mesh>();
    if (underside) {
        for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) std::swap(mesh->triangles[t], mesh->triangles[t + 2]);
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        mesh->RecalculateTangents();
    }
    meshFilter.sharedMesh = mesh;
}

void Blueprint::ConstructHippedRoofSegment(const std::vector<glm::vec3>& positions, float altitude,
                                           engine::MeshFilter& meshFilter) {
    if (positions.size() < 3) return;
    std::vector<glm::vec2> flat;
    flat.reserve(positions.size());
    for (const auto& p : positions) flat.emplace_back(p.x, p.z);
    auto mesh = Utility::TriangulatePaths(Clipper2Lib::Paths64{Clipping::SetPath(flat)}, altitude);
    if (!mesh) return;
    // Each triangulator vertex is one of the face's points: it takes that point's height.
    for (auto& v : mesh->vertices) {
        float best = std::numeric_limits<float>::infinity();
        float height = 0.0f;
        for (const auto& p : positions) {
            const float d = (p.x - v.x) * (p.x - v.x) + (p.z - v.z) * (p.z - v.z);
            if (d < best) {
                best = d;
                height = p.y;
            }
        }
        v.y = height + altitude;
    }
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    mesh->RecalculateTangents();
    mesh->uv.resize(mesh->vertices.size());
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        const glm::vec3 p = mesh->vertices[i];
        const glm::vec3 nm = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
        const float h = std::sqrt(nm.x * nm.x + nm.z * nm.z);
        const glm::vec3 U = h > 0.00001f ? glm::vec3(-nm.z / h, 0.0f, nm.x / h) : glm::vec3(0.0f);
        const glm::vec3 W = glm::cross(U, nm);
        const float u = glm::dot(p, U);
        const float v = W.y != 0.0f ? (p.y - altitude) * glm::dot(W, W) / W.y : 0.0f;
        mesh->uv[i] = glm::vec2(u, v);
    }
    meshFilter.sharedMesh = mesh;
}

}  // namespace Metrofab::Layers

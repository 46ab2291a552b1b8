/*
 * Builds small meshes and scene objects and measures them, so that tests can compare a mesh before
 * and after a change by volume, area or world position. The measuring helpers read the mesh's
 * index list as triples and work in double precision, which keeps rounding small when many
 * triangles are added up.
 */
#pragma once
// Small meshes and objects for the mesh deformation and shape mesh tests.

#include "citylayers/MeshExtender.h"
#include "citylayers/ShapeMesh.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <memory>
#include <vector>

namespace meshtest {

// A box from lo to hi with four vertices per face, faces wound outwards.
inline std::shared_ptr<engine::Mesh> Box(glm::vec3 lo, glm::vec3 hi) {
    auto m = std::make_shared<engine::Mesh>();
    m->name = "box";
    // Corners 0 to 3 go round the side at lo.z and 4 to 7 the same way round at hi.z; the face
    // table below relies on this numbering.
    const glm::vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2}};
    for (const auto& f : faces) {
        // Taken before the face's four vertices are added, so the indices point at this face's own
        // copies. Unshared corners give each face a flat normal, 24 vertices and 12 triangles in
        // all.
        const int base = m->vertexCount();
        for (int i : f) {
            m->vertices.push_back(c[i]);
            m->uv.emplace_back(0.0f, 0.0f);
        }
        m->triangles.insert(m->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

// Volume enclosed by a closed mesh (divergence theorem): negative when it is wound inwards.
inline double Volume(const engine::Mesh& m) {
    double v = 0.0;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const glm::dvec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
                         c = m.vertices[m.triangles[t + 2]];
        // Each term is the signed volume of a tetrahedron from the origin. The parts outside the
        // mesh cancel only if it is closed.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

// Area of one sub-mesh.
inline double SubMeshArea(const engine::Mesh& m, int subMesh) {
    const auto s = m.GetSubMesh(subMesh);
    double area = 0.0;
    // The range counts indices, not triangles, within the mesh's common index list.
    for (int t = s.indexStart; t + 2 < s.indexStart + s.indexCount; t += 3) {
        const glm::dvec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
                         c = m.vertices[m.triangles[t + 2]];
        area += glm::length(glm::cross(b - a, c - a)) / 2.0;
    }
    return area;
}

inline engine::GameObject* MeshObject(const char* name, std::shared_ptr<engine::Mesh> mesh,
                                      engine::Transform* parent = nullptr) {
    auto* go = engine::GameObject::Create(name, parent);
    // The mesh is not copied, so objects given the same pointer see each other's edits.
    go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<engine::MeshRenderer>();
    return go;
}

inline Metrofab::Layers::ShapeNode* Node(glm::vec3 at) {
    auto* go = engine::GameObject::Create("Node");
    go->transform()->SetPosition(at);
    return go->AddComponent<Metrofab::Layers::ShapeNode>();
}

inline std::vector<glm::vec3> WorldVertices(engine::MeshFilter& f) {
    std::vector<glm::vec3> out;
    // Needs a filter with a mesh set; the mesh itself stays in local coordinates.
    for (const auto& v : f.sharedMesh->vertices) out.push_back(f.transform()->TransformPoint(v));
    return out;
}

}  // namespace meshtest

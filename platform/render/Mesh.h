#pragma once
// Mesh data as the renderer would receive it: vertices, triangle indices and the per-vertex
// channels. Nothing is drawn; tools and tests read the data.

#include "platform/render/Bounds.h"
#include "platform/render/Color.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// One index range of a mesh, drawn with its own material.
struct SubMeshDescriptor {
    int indexStart = 0;
    int indexCount = 0;
    int baseVertex = 0;
};

class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;  // three indices per triangle
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;
    std::vector<glm::vec2> uv;
    // The first channel with four components, for meshes that set them (SetUVs); `uv` holds
    // their first two, so two-component readers see the same channel. Empty otherwise.
    std::vector<glm::vec4> uv4;
    std::vector<Color> colors;
    Bounds bounds;
    // Index ranges of `triangles`; when empty, the mesh is one sub-mesh of all its triangles
    // (or none when it has no triangles).
    std::vector<SubMeshDescriptor> subMeshes;

    int subMeshCount() const {
        return subMeshes.empty() ? (triangles.empty() ? 0 : 1) : static_cast<int>(subMeshes.size());
    }
    // Throws std::out_of_range for an index outside 0 .. subMeshCount() - 1.
    SubMeshDescriptor GetSubMesh(int index) const;

    // Sets the first channel with four components: uv4 = coords, uv = their (x, y).
    void SetUVs(std::vector<glm::vec4> coords);

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

    // Area-weighted vertex normals of the triangles.
    void RecalculateNormals();
    void RecalculateBounds();
    // Tangents from positions, normals and the first UV channel (Lengyel's method).
    void RecalculateTangents();
    // Reordering for the GPU's vertex cache; the data stays as it is here.
    void Optimize() {}
    // Throws std::out_of_range when an index does not name a vertex.
    void Validate() const;
};

}  // namespace engine

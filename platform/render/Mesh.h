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

class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;  // three indices per triangle
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;
    std::vector<glm::vec2> uv;
    std::vector<Color> colors;
    Bounds bounds;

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

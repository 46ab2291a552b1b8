#pragma once
// Shared by the tree and detail instancers: sub-mesh ranges, the five indirect argument
// words and the drawing bounds of a tile.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/render/Bounds.h"

namespace engine {
class Mesh;
class Terrain;
}  // namespace engine

namespace Metrofab::Instancing {

// The mesh's sub-meshes (one of all its triangles unless it lists index ranges).
int SubMeshCount(const engine::Mesh& mesh);
int ClampSubMesh(const engine::Mesh* mesh, int subMeshIndex);
// Index count, instance count, index start, base vertex, 0; without a mesh the first four are 0.
std::array<std::uint32_t, 5> Args(const engine::Mesh* mesh, int subMeshIndex, int instanceCount);
// Centre (x + S / 2, y, z + S / 2) with the integer half of S, size S on every axis.
engine::Bounds TileBounds(glm::vec3 terrainPosition, int terrainSize);

}  // namespace Metrofab::Instancing

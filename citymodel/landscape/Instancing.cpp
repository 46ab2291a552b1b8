#include "citymodel/landscape/Instancing.h"

#include <algorithm>

#include "platform/render/Mesh.h"

namespace Metrofab::Instancing {

int SubMeshCount(const engine::Mesh& mesh) { return mesh.triangles.empty() ? 0 : 1; }

int ClampSubMesh(const engine::Mesh* mesh, int subMeshIndex) {
    if (!mesh) return subMeshIndex;
    return std::clamp(subMeshIndex, 0, std::max(SubMeshCount(*mesh) - 1, 0));
}

std::array<std::uint32_t, 5> Args(const engine::Mesh* mesh, int subMeshIndex, int instanceCount) {
    std::array<std::uint32_t, 5> a{};
    if (mesh) {
        bool exists = subMeshIndex >= 0 && subMeshIndex < SubMeshCount(*mesh);
        a[0] = exists ? std::uint32_t(mesh->triangles.size()) : 0;
        a[1] = std::uint32_t(std::max(instanceCount, 0));
        a[2] = 0;  // index start of the only sub-mesh
        a[3] = 0;  // its base vertex
    }
    return a;
}

engine::Bounds TileBounds(glm::vec3 p, int s) {
    int half = s / 2;
    return engine::Bounds(glm::vec3(p.x + float(half), p.y, p.z + float(half)), glm::vec3(float(s)));
}

}  // namespace Metrofab::Instancing

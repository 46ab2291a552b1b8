/*
 * Prepares the numbers an indirect instanced draw needs, without keeping state.
 */
#include "citymodel/landscape/Instancing.h"

#include <algorithm>

#include "platform/render/Mesh.h"

namespace Metrofab::Instancing {

int SubMeshCount(const engine::Mesh& mesh) { return mesh.subMeshCount(); }

// Index 5 of a mesh with 3 sub-meshes becomes 2. The inner max keeps the upper bound at 0 or more
// when a mesh reports none.
int ClampSubMesh(const engine::Mesh* mesh, int subMeshIndex) {
    if (!mesh) return subMeshIndex;
    return std::clamp(subMeshIndex, 0, std::max(SubMeshCount(*mesh) - 1, 0));
}

std::array<std::uint32_t, 5> Args(const engine::Mesh* mesh, int subMeshIndex, int instanceCount) {
    std::array<std::uint32_t, 5> a{};
    if (mesh) {
        // An index outside the mesh falls back to a default descriptor instead of being looked up.
        bool exists = subMeshIndex >= 0 && subMeshIndex < SubMeshCount(*mesh);
        engine::SubMeshDescriptor sub = exists ? mesh->GetSubMesh(subMeshIndex) : engine::SubMeshDescriptor{};
        a[0] = std::uint32_t(std::max(sub.indexCount, 0));
        a[1] = std::uint32_t(std::max(instanceCount, 0));
        a[2] = std::uint32_t(std::max(sub.indexStart, 0));
        a[3] = std::uint32_t(sub.baseVertex);  // the GPU reads it as a signed word
    }
    return a;
}

engine::Bounds TileBounds(glm::vec3 p, int s) {
    // Integer halving drops the remainder: size 513 gives 256.
    int half = s / 2;
    return engine::Bounds(glm::vec3(p.x + float(half), p.y, p.z + float(half)), glm::vec3(float(s)));
}

}  // namespace Metrofab::Instancing

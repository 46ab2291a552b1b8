#include "platform/render/MeshRenderer.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Mesh.h"

namespace engine {

Bounds TransformBounds(const Bounds& local, const glm::mat4& m) {
    const glm::vec3 c = glm::vec3(m * glm::vec4(local.center, 1.0f));
    glm::vec3 e(0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * local.extents[j];
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) {
        Bounds b;
        b.center = transform()->position();
        return b;
    }
    return TransformBounds(filter->sharedMesh->bounds, transform()->localToWorldMatrix());
}

}  // namespace engine

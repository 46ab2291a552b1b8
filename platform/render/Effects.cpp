/*
 * Derives the world bounds of skinned meshes and trails from their objects' transforms.
 */
#include "platform/render/Effects.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Mesh.h"

namespace engine {

Bounds SkinnedMeshRenderer::bounds() const {
    if (!sharedMesh) {
        Bounds b;
        b.center = transform()->position();
        return b;
    }
    return TransformBounds(sharedMesh->bounds, transform()->localToWorldMatrix());
}

Bounds TrailRenderer::bounds() const {
    Bounds b;
    // The extents stay zero: the bounds mark the object's position and do not cover the trail.
    b.center = transform()->position();
    return b;
}

}  // namespace engine

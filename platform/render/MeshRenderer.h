#pragma once
// Mesh components: the filter that holds an object's mesh and the renderer that would draw
// it with a material. Nothing is drawn; bounds and settings are data for tests and tools.

#include "platform/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Graphics.h"

#include <memory>

namespace engine {

class Mesh;
class Material;

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
};

class Renderer : public Behaviour {
public:
    std::shared_ptr<Material> sharedMaterial;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    // World-space box around what the renderer draws.
    virtual Bounds bounds() const = 0;
};

class MeshRenderer : public Renderer {
public:
    // The mesh filter's mesh bounds carried through the object's transform; zero bounds at
    // the object's position without a mesh.
    Bounds bounds() const override;
};

// World box of a local box under a transform matrix.
Bounds TransformBounds(const Bounds& local, const glm::mat4& localToWorld);

}  // namespace engine

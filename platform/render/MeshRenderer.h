#pragma once
// Mesh components: the filter that holds an object's mesh and the renderer that would draw
// it with a material. Nothing is drawn; bounds and settings are data for tests and tools.

#include "platform/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Graphics.h"

#include <memory>
#include <vector>

namespace engine {

class Mesh;
class Material;

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
};

class Renderer : public Behaviour {
public:
    // The first material slot; further slots are in sharedMaterials().
    std::shared_ptr<Material> sharedMaterial;

    // This renderer's own copy of its first material, made on first use and put in the
    // slot; later calls return the same instance until the slot is assigned again.
    std::shared_ptr<Material> material();
    // Every slot, the first included.
    std::vector<std::shared_ptr<Material>> sharedMaterials() const;
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // Every slot as this renderer's own instances.
    std::vector<std::shared_ptr<Material>> materials();

    // Per-renderer overrides; an empty block removes them.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    // World-space box around what the renderer draws.
    virtual Bounds bounds() const = 0;

private:
    std::vector<std::shared_ptr<Material>> more_;
    std::shared_ptr<Material> instanceOf0_;  // the instance made for the first slot
    std::vector<std::shared_ptr<Material>> instancesOfMore_;
    MaterialPropertyBlock block_;
};

class MeshRenderer : public Renderer {
public:
    // The mesh filter's mesh bounds carried through the object's transform; zero bounds at
    // the object's position without a mesh.
    Bounds bounds() const override;
};

// The union of the world bounds of every renderer on the object and its active descendants
// (inactive objects are left out, as a search of components below an object does); false
// when there is none. Each object's matrix is built once from its parent's.
bool RendererBoundsInChildren(const GameObject& root, Bounds& out);

// World box of a local box under a transform matrix.
Bounds TransformBounds(const Bounds& local, const glm::mat4& localToWorld);

}  // namespace engine

#pragma once
// Effect components as recorded state: skinned meshes with their material, trails and
// decal projectors. Nothing is simulated; game code sets them and tests read them back.

#include <memory>

#include "platform/render/Bounds.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

class Mesh;
class Material;

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // The mesh bounds through the object's transform; zero bounds at its position without one.
    Bounds bounds() const override;
};

class TrailRenderer : public Renderer {
public:
    bool emitting = true;
    float time = 5.0f;  // seconds a trail point lives
    // Drops the trail drawn so far.
    void Clear() { ++clears_; }
    int clearCount() const { return clears_; }
    Bounds bounds() const override;

private:
    int clears_ = 0;
};

class DecalProjector : public Behaviour {
public:
    std::shared_ptr<Material> material;
    // 0 invisible, 1 fully shown.
    float fadeFactor = 1.0f;
    glm::vec3 size{1.0f};
};

}  // namespace engine

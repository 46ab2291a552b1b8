#pragma once
// Draws all trees of a tile's terrain with one indirect instanced draw per frame: the
// terrain's tree instances are copied once into a GPU buffer ("positionBuffer": x, y, z
// relative to the terrain's corner, w the height scale).

#include <array>
#include <cstdint>
#include <memory>

#include "citymodel/landscape/Landscape.h"
#include "platform/render/Bounds.h"
#include "platform/render/GraphicsBuffer.h"
#include "platform/render/MaterialProperties.h"

namespace engine {
class Mesh;
}

namespace Metrofab {

class TreeInstancer : public engine::MonoBehaviour {
public:
    engine::Ref<Landscape> landscape;
    std::shared_ptr<engine::Mesh> instanceMesh;
    engine::MaterialBinding instanceMaterial;
    int subMeshIndex = 0;
    int instanceCount = 0;
    std::shared_ptr<engine::GraphicsBuffer> positionBuffer;
    std::shared_ptr<engine::GraphicsBuffer> argsBuffer;
    std::array<std::uint32_t, 5> args{};
    engine::Bounds bounds;
    engine::Ref<engine::Terrain> terrain;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void UpdateBuffers();
};

}  // namespace Metrofab

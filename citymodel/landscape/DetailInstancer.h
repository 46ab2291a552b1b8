#pragma once
// Draws a tile terrain's grass and small details with one indirect instanced draw per
// prototype: instances are scattered once from the density maps into GPU buffers.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "citymodel/landscape/Landscape.h"
#include "platform/render/Bounds.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsBuffer.h"
#include "platform/render/MaterialProperties.h"

namespace engine {
class Mesh;
class Shader;
}  // namespace engine

namespace Metrofab {

struct DetailType {
    std::shared_ptr<engine::Mesh> mesh;
    engine::MaterialBinding material;
    std::shared_ptr<engine::GraphicsBuffer> resultBuffer;
    std::shared_ptr<engine::GraphicsBuffer> positionBuffer;
    std::shared_ptr<engine::GraphicsBuffer> scaleBuffer;
    std::shared_ptr<engine::GraphicsBuffer> argsBuffer;
    engine::ShadowCastingMode shadowCast = engine::ShadowCastingMode::Off;
    bool receiveShadows = true;
    int layer = 0;
    int subMeshIndex = 0;
    std::array<std::uint32_t, 5> args{};
    int instanceCount = 0;
};

class DetailInstancer : public engine::MonoBehaviour {
public:
    static constexpr const char* ShaderName = "Metrofab/Detail";
    // Metres per detail cell.
    static constexpr float CellSize = 0.5f;

    std::shared_ptr<engine::Shader> instancedIndirectShader;
    engine::Ref<engine::Terrain> terrain;
    engine::Bounds bounds;
    std::vector<DetailType> detailTypes;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Setup();
};

}  // namespace Metrofab

/*
 * Uploads a terrain's tree positions to the GPU at start and issues one indirect draw for them in
 * each update. Start must find the landscape and its terrain before it calls UpdateBuffers; if it
 * stops early, no buffers exist and Update does nothing. OnDisable releases both buffers, which
 * also stops the drawing.
 */
#include "citymodel/landscape/TreeInstancer.h"

#include "citymodel/landscape/Instancing.h"
#include "citymodel/landscape/MapAccess.h"
#include "platform/Debug.h"
#include "platform/render/Graphics.h"
#include "platform/render/Mesh.h"

namespace Metrofab {

void TreeInstancer::Start() {
    if (!landscape) {
        engine::Debug::LogError("TreeInstancer - no landscape set");
        return;
    }
    terrain = engine::Ref<engine::Terrain>(landscape->GetTerrain());
    // UpdateBuffers dereferences terrain and its data unchecked, so it relies on this test.
    if (!terrain || !terrain->terrainData) {
        engine::Debug::LogError("TreeInstancer - the landscape has no terrain");
        return;
    }
    int s = MapAccess::TerrainSize();
    bounds = Instancing::TileBounds(terrain->GetPosition(), s);
    UpdateBuffers();
}

void TreeInstancer::UpdateBuffers() {
    // The index is clamped first because the draw arguments and the draw call in Update both use
    // it.
    subMeshIndex = Instancing::ClampSubMesh(instanceMesh.get(), subMeshIndex);
    if (positionBuffer) positionBuffer->Release();
    positionBuffer.reset();
    const auto& data = *terrain->terrainData;
    instanceCount = data.treeInstanceCount();
    // The GPU takes no empty buffer: a tile without trees gets no buffers and no draw.
    if (instanceCount == 0) return;
    // One element of 20 bytes, which matches the five 32-bit values in args.
    argsBuffer = std::make_shared<engine::GraphicsBuffer>(1, 5 * 4, engine::GraphicsBufferKind::IndirectArguments);
    glm::vec3 size = data.size();
    std::vector<glm::vec4> positions;
    positions.reserve(std::size_t(instanceCount));
    // Tree positions are fractions of the terrain's size: x 0.5 on a terrain 500 wide becomes 250.
    for (const auto& t : data.treeInstances())
        positions.emplace_back(t.position.x * size.x, t.position.y * size.y, t.position.z * size.z, t.heightScale);
    // The stride of 16 bytes is one vec4 of four floats, so it must change along with the element
    // type of positions.
    positionBuffer = std::make_shared<engine::GraphicsBuffer>(instanceCount, 16);
    positionBuffer->SetData(positions);
    instanceMaterial.properties->SetBuffer("positionBuffer", positionBuffer);
    args = Instancing::Args(instanceMesh.get(), subMeshIndex, instanceCount);
    argsBuffer->SetData(std::vector<std::uint32_t>(args.begin(), args.end()));
}

void TreeInstancer::Update() {
    // Covers a tile without trees, a failed Start and the time after OnDisable.
    if (!argsBuffer || !argsBuffer->IsValid() || !positionBuffer || !instanceMesh) return;
    engine::Graphics::DrawMeshInstancedIndirect(instanceMesh, subMeshIndex, instanceMaterial, bounds, argsBuffer, 0,
                                                nullptr, engine::ShadowCastingMode::On, true, 0, nullptr,
                                                engine::LightProbeUsage::BlendProbes);
}

void TreeInstancer::OnDisable() {
    if (positionBuffer) positionBuffer->Release();
    positionBuffer.reset();
    if (argsBuffer) argsBuffer->Release();
    argsBuffer.reset();
}

}  // namespace Metrofab

#pragma once
// Recorded drawing: every draw call of a frame is kept as data, so tests and tools can
// read what would have been drawn. The frame loop clears the record at the start of a frame.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Bounds.h"
#include "platform/render/MaterialProperties.h"

namespace engine {

class Mesh;
class Material;
class GraphicsBuffer;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };
enum class LightProbeUsage { Off, BlendProbes, UseProxyVolume, CustomProvided };

// The five words of an indexed indirect draw.
using IndirectArgs = std::array<std::uint32_t, 5>;

struct InstancedIndirectDraw {
    std::shared_ptr<Mesh> mesh;
    int subMeshIndex = 0;
    MaterialBinding material;
    Bounds bounds;
    std::shared_ptr<GraphicsBuffer> argsBuffer;
    int argsOffset = 0;
    IndirectArgs args{};  // the words in argsBuffer at the time of the draw
    const MaterialProperties* propertyBlock = nullptr;
    ShadowCastingMode castShadows = ShadowCastingMode::On;
    bool receiveShadows = true;
    int layer = 0;
    const void* camera = nullptr;  // none: every camera
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
};

struct MeshDraw {
    std::shared_ptr<Mesh> mesh;
    glm::mat4 matrix{1.0f};
    std::shared_ptr<Material> material;
    int layer = 0;
    int subMeshIndex = 0;
};

// One instanced draw of a mesh at each of a list of matrices.
struct MeshInstancedDraw {
    std::shared_ptr<Mesh> mesh;
    int subMeshIndex = 0;
    std::shared_ptr<Material> material;
    std::vector<glm::mat4> matrices;
};

class Graphics {
public:
    // Throws when the mesh or the arguments buffer is missing, the buffer is released or not
    // of the indirect-arguments kind, or the offset leaves no five words.
    static void DrawMeshInstancedIndirect(std::shared_ptr<Mesh> mesh, int subMeshIndex, MaterialBinding material,
                                          const Bounds& bounds, std::shared_ptr<GraphicsBuffer> argsBuffer,
                                          int argsOffset = 0, const MaterialProperties* properties = nullptr,
                                          ShadowCastingMode castShadows = ShadowCastingMode::On,
                                          bool receiveShadows = true, int layer = 0, const void* camera = nullptr,
                                          LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes);
    static void DrawMesh(std::shared_ptr<Mesh> mesh, const glm::mat4& matrix, std::shared_ptr<Material> material,
                         int layer = 0, int subMeshIndex = 0);

    // Throws when the mesh is missing.
    static void DrawMeshInstanced(std::shared_ptr<Mesh> mesh, int subMeshIndex, std::shared_ptr<Material> material,
                                  const std::vector<glm::mat4>& matrices);

    static const std::vector<InstancedIndirectDraw>& InstancedDraws();
    static const std::vector<MeshInstancedDraw>& MeshInstancedDraws();
    static const std::vector<MeshDraw>& MeshDraws();
    static std::uint64_t TotalDrawCount();
    static void BeginFrame();  // forgets the previous frame's draws
};

}  // namespace engine

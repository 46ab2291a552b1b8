/*
 * Turns draw calls into records in three process-wide lists, one for each kind of draw. A call
 * checks its arguments, makes sure the frame-start clearing is installed, then appends its record
 * and raises the running total. Readers get the lists by reference, so they see the draws since
 * the last BeginFrame.
 */
#include "platform/render/Graphics.h"

#include <cstring>
#include <stdexcept>

#include "platform/render/FrameRecord.h"
#include "platform/render/GraphicsBuffer.h"

namespace engine {

namespace {
struct Record {
    std::vector<InstancedIndirectDraw> instanced;
    std::vector<MeshDraw> meshes;
    std::vector<MeshInstancedDraw> meshInstanced;
    std::uint64_t total = 0;
};
Record& Rec() {
    static Record r;
    return r;
}
}  // namespace

void Graphics::DrawMeshInstancedIndirect(std::shared_ptr<Mesh> mesh, int subMeshIndex, MaterialBinding material,
                                         const Bounds& bounds, std::shared_ptr<GraphicsBuffer> argsBuffer,
                                         int argsOffset, const MaterialProperties* properties,
                                         ShadowCastingMode castShadows, bool receiveShadows, int layer,
                                         const void* camera, LightProbeUsage lightProbeUsage) {
    // All the checks come before anything is recorded, so a call that throws leaves the lists and
    // the total unchanged.
    if (!mesh) throw std::invalid_argument("Graphics.DrawMeshInstancedIndirect - mesh is null");
    if (!argsBuffer || !argsBuffer->IsValid())
        throw std::invalid_argument("Graphics.DrawMeshInstancedIndirect - arguments buffer is null or released");
    if (argsBuffer->kind() != GraphicsBufferKind::IndirectArguments)
        throw std::invalid_argument("Graphics.DrawMeshInstancedIndirect - buffer is not an indirect-arguments buffer");
    // The offset is in bytes and must fall on a 4-byte word. In a 40-byte buffer 20 passes, since
    // 20 + 20 = 40, while 24 fails with 44. The sign is tested first because a negative value cast
    // to size_t would become huge.
    if (argsOffset < 0 || argsOffset % 4 != 0 ||
        std::size_t(argsOffset) + 5 * sizeof(std::uint32_t) > argsBuffer->bytes().size())
        throw std::invalid_argument("Graphics.DrawMeshInstancedIndirect - bad arguments offset");
    EnsureRenderFrameHooks();
    InstancedIndirectDraw d;
    d.mesh = std::move(mesh);
    d.subMeshIndex = subMeshIndex;
    d.material = std::move(material);
    d.bounds = bounds;
    // Copies the words now, so later writes to the buffer do not change the record. This must run
    // before argsBuffer is moved from.
    std::memcpy(d.args.data(), argsBuffer->bytes().data() + argsOffset, sizeof(d.args));
    d.argsBuffer = std::move(argsBuffer);
    d.argsOffset = argsOffset;
    // Only the pointer is kept: the block must outlive the record, and later edits to it show
    // through.
    d.propertyBlock = properties;
    d.castShadows = castShadows;
    d.receiveShadows = receiveShadows;
    d.layer = layer;
    d.camera = camera;
    d.lightProbeUsage = lightProbeUsage;
    Rec().instanced.push_back(std::move(d));
    ++Rec().total;
}

void Graphics::DrawMesh(std::shared_ptr<Mesh> mesh, const glm::mat4& matrix, std::shared_ptr<Material> material,
                        int layer, int subMeshIndex) {
    if (!mesh) throw std::invalid_argument("Graphics.DrawMesh - mesh is null");
    EnsureRenderFrameHooks();
    // A null material is recorded as it is; only the mesh is required.
    Rec().meshes.push_back({std::move(mesh), matrix, std::move(material), layer, subMeshIndex});
    ++Rec().total;
}

void Graphics::DrawMeshInstanced(std::shared_ptr<Mesh> mesh, int subMeshIndex, std::shared_ptr<Material> material,
                                 const std::vector<glm::mat4>& matrices) {
    if (!mesh) throw std::invalid_argument("Graphics.DrawMeshInstanced - mesh is null");
    EnsureRenderFrameHooks();
    Rec().meshInstanced.push_back({std::move(mesh), subMeshIndex, std::move(material), matrices});
    // One call counts once, whether it holds three matrices or none.
    ++Rec().total;
}

const std::vector<MeshInstancedDraw>& Graphics::MeshInstancedDraws() { return Rec().meshInstanced; }
const std::vector<InstancedIndirectDraw>& Graphics::InstancedDraws() { return Rec().instanced; }
const std::vector<MeshDraw>& Graphics::MeshDraws() { return Rec().meshes; }
std::uint64_t Graphics::TotalDrawCount() { return Rec().total; }
// The total is left alone, so it keeps counting across frames. References handed out earlier stay
// valid but now show empty lists.
void Graphics::BeginFrame() {
    Rec().instanced.clear();
    Rec().meshes.clear();
    Rec().meshInstanced.clear();
}

}  // namespace engine

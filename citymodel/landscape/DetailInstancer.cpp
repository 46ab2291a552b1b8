/*
 * Scatters the instances of each detail layer once, then draws them from GPU buffers every frame.
 * Start finds the shader and the terrain, sets the draw bounds and calls Setup, which appends one
 * entry to detailTypes for each prototype that yields at least one instance. Update only reads
 * those entries. OnDisable releases their buffers, after which Update passes over them. Sub-mesh
 * choice and argument words come from the Instancing helpers.
 */
#include "citymodel/landscape/DetailInstancer.h"

#include <algorithm>

#include "citymodel/UtilityMesh.h"
#include "citymodel/landscape/Instancing.h"
#include "citymodel/landscape/MapAccess.h"
#include "platform/Debug.h"
#include "platform/Random.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Metrofab {

void DetailInstancer::Start() {
    // Cleared before the checks below, so a start that fails leaves Update with nothing to draw.
    detailTypes.clear();
    if (!instancedIndirectShader) instancedIndirectShader = engine::Shader::Find(ShaderName);
    if (!instancedIndirectShader) {
        engine::Debug::LogError("DetailInstancer - can't find Detail shader");
        return;
    }
    auto* landscape = GetComponent<Landscape>();
    terrain = engine::Ref<engine::Terrain>(landscape ? landscape->GetTerrain() : nullptr);
    if (!terrain || !terrain->terrainData) {
        engine::Debug::LogError("DetailInstancer - the landscape has no terrain");
        return;
    }
    // One box for the whole tile serves the draws of all detail types, so it is computed once
    // here.
    bounds = Instancing::TileBounds(terrain->GetPosition(), MapAccess::TerrainSize());
    Setup();
}

void DetailInstancer::Setup() {
    const engine::TerrainData& data = *terrain->terrainData;
    const float groundY = terrain->GetPosition().y;
    const auto& prototypes = data.detailPrototypes();
    for (std::size_t i = 0; i < prototypes.size(); ++i) {
        const engine::DetailPrototype& proto = prototypes[i];
        const auto* tmpl = proto.prototype.get();
        // A mesh prototype counts only with a mesh, a material and a main texture. Failing that, a
        // prototype texture makes it a textured quad, and with neither the layer is logged and
        // skipped without stopping the others.
        const bool meshDetail = tmpl && tmpl->mesh && tmpl->material && tmpl->material->material &&
                                tmpl->material->properties && tmpl->material->properties->mainTexture();
        const bool textureDetail = !meshDetail && proto.prototypeTexture;
        if (!meshDetail && !textureDetail) {
            engine::Debug::Log("DetailInstancer::Setup - failed to initialize detail prototype " + std::to_string(i));
            continue;
        }
        // One count per cell, stored row by row: with w = 1024, cell x = 3, y = 2 is entry 2051.
        std::vector<int> density = data.GetDetailLayer(int(i));
        const int w = data.detailWidth(), h = data.detailHeight();
        std::vector<glm::vec4> positions;
        std::vector<glm::vec2> scales;
        // Every cell of the density map, at 0.5 m per cell; the ground is sampled under the
        // instance on this tile's own terrain.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int cell = density[std::size_t(y) * std::size_t(w) + std::size_t(x)];
                // The product is cut to a whole number, so density 0.5 turns a cell value of 3
                // into one instance and a value of 1 into none.
                int n = int(terrain->detailObjectDensity * float(cell));
                for (int k = 0; k < n; ++k) {
                    // Cell 10 gives 5.0, and the random shift places the instance between 4.5 and
                    // 5.5.
                    float px = CellSize * float(x) + engine::Random::Range(-0.5f, 0.5f);
                    float pz = CellSize * float(y) + engine::Random::Range(-0.5f, 0.5f);
                    float py = groundY + data.SampleLocal(px, pz);
                    float rotation = engine::Random::Range(0.0f, 6.2831855f);
                    float hs = engine::Random::Range(proto.minHeight, proto.maxHeight);
                    // Width is the mean of the chosen height and a random width, which keeps tall
                    // plants wider: height 1.0 and width 2.0 give 1.5. The clamp then brings it
                    // back into the prototype's range, with min and max sorted because std::clamp
                    // needs its lower bound first.
                    float ws = (hs + engine::Random::Range(proto.minWidth, proto.maxWidth)) * 0.5f;
                    ws = std::clamp(ws, std::min(proto.minWidth, proto.maxWidth), std::max(proto.minWidth, proto.maxWidth));
                    // The fourth component carries the rotation in radians. A quad is raised by
                    // half its height, so height 0.8 puts it 0.4 above the sampled ground, while a
                    // mesh sits on it.
                    positions.emplace_back(px, meshDetail ? py : py + hs * 0.5f, pz, rotation);
                    scales.emplace_back(ws, hs);
                }
            }
        // A layer without instances gets no entry, so the buffers below are never created with
        // zero elements.
        if (positions.empty()) continue;
        DetailType type;
        type.instanceCount = int(positions.size());
        type.argsBuffer = std::make_shared<engine::GraphicsBuffer>(1, 5 * 4, engine::GraphicsBufferKind::IndirectArguments);
        type.material.material = std::make_shared<engine::Material>(instancedIndirectShader);
        auto& props = *type.material.properties;
        if (meshDetail) {
            type.mesh = tmpl->mesh;
            const auto& src = *tmpl->material->properties;
            props.SetTexture(engine::MaterialProperties::MainTexture, src.mainTexture());
            props.SetTexture("_BumpMap", src.GetTexture("_BumpMap"));
            props.floats["_Cutoff"] = src.GetFloat("_Cutoff");
            type.shadowCast = engine::ShadowCastingMode::On;
        } else {
            type.mesh = Utility::CreateQuadMesh();
            props.SetTexture(engine::MaterialProperties::MainTexture, proto.prototypeTexture);
            props.vectors["_HealthyColor"] = proto.healthyColor;
            props.vectors["_DryColor"] = proto.dryColor;
            props.floats["_NoiseSpread"] = proto.noiseSpread;
            type.shadowCast = engine::ShadowCastingMode::Off;
        }
        // The strides match the CPU vectors: 16 bytes for a vec4 position, 8 for a vec2 scale.
        type.positionBuffer = std::make_shared<engine::GraphicsBuffer>(type.instanceCount, 16);
        type.positionBuffer->SetData(positions);
        props.SetBuffer("positionBuffer", type.positionBuffer);
        type.scaleBuffer = std::make_shared<engine::GraphicsBuffer>(type.instanceCount, 8);
        type.scaleBuffer->SetData(scales);
        props.SetBuffer("scaleBuffer", type.scaleBuffer);
        // Needs the mesh chosen above. Clamping first lets Args read a range that exists in that
        // mesh.
        type.subMeshIndex = Instancing::ClampSubMesh(type.mesh.get(), type.subMeshIndex);
        type.args = Instancing::Args(type.mesh.get(), type.subMeshIndex, type.instanceCount);
        type.argsBuffer->SetData(std::vector<std::uint32_t>(type.args.begin(), type.args.end()));
        detailTypes.push_back(std::move(type));
    }
}

void DetailInstancer::Update() {
    for (const auto& t : detailTypes) {
        if (t.instanceCount < 1 || !t.mesh || !t.argsBuffer || !t.argsBuffer->IsValid()) continue;
        engine::Graphics::DrawMeshInstancedIndirect(t.mesh, t.subMeshIndex, t.material, bounds, t.argsBuffer, 0,
                                                    nullptr, t.shadowCast, t.receiveShadows, t.layer, nullptr,
                                                    engine::LightProbeUsage::BlendProbes);
    }
}

// Entries stay in the list with null buffers. Update tests argsBuffer before drawing, and a second
// call here finds nothing left to release.
void DetailInstancer::OnDisable() {
    for (auto& t : detailTypes)
        for (auto* b : {&t.positionBuffer, &t.scaleBuffer, &t.argsBuffer}) {
            if (*b) (*b)->Release();
            b->reset();
        }
}

}  // namespace Metrofab

/*
 * Fills a terrain with trees or detail densities, lets TreeInstancer or DetailInstancer turn them
 * into GPU buffers, and checks those buffers and the indirect draws recorded for the frame. The
 * fixture supplies one tile root whose terrain data the tests fill before adding the component,
 * since trees are copied once and later ticks only draw. Control then passes to the engine tick,
 * after which the component's public fields and the global draw list are read. The draw list and
 * the live buffer count are shared engine state, so tests compare against a count taken beforehand
 * or remove one component before adding the next.
 */
#include "citymodel/landscape/DetailInstancer.h"
#include "citymodel/landscape/TreeInstancer.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "TileWorld.h"
#include "platform/Debug.h"
#include "platform/Random.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

using namespace Metrofab;
using namespace tileworld;

namespace {

// Four shared corners and six indices, which is where the 6 in the first word of the expected draw
// arguments comes from. No sub-mesh list is filled in, and the instancers still treat the mesh as
// having one sub-mesh.
std::shared_ptr<engine::Mesh> TwoTriangles() {
    auto m = std::make_shared<engine::Mesh>();
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

// Holds one tile that spans -256 to 256 in x and z at height 5, with the terrain data kept at hand
// so that tests can change it before they add an instancer.
class InstancerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        CreateMapRoot(kSize);
        root = BuildTileRoot({0, 0}, 0);
        // The root sits at the tile's corner, not its centre. The height of 5 is there to show up
        // in results that include the root's position, such as the draw bounds and the detail
        // heights.
        root->transform()->SetPosition({-256, 5, -256});
        data = root->GetComponent<engine::Terrain>()->terrainData;
        // Tree positions are fractions of this size, so the three different-looking factors 512,
        // 600 and 512 appear in the expected coordinates.
        data->SetSize({512, 600, 512});
    }
    void TearDown() override {
        engine::Engine::Reset();
        // Takes the detail shader away again, so a test that needs it has to register it before
        // the component is set up.
        engine::Shader::Unregister(DetailInstancer::ShaderName);
    }
    // The mesh may be null and the sub-mesh index may be out of range; both are passed on
    // unchanged, so the component has to cope with them.
    TreeInstancer* AddTrees(std::shared_ptr<engine::Mesh> mesh, int subMesh = 0) {
        return root->AddConfiguredComponent<TreeInstancer>([&](TreeInstancer& t) {
            t.landscape = engine::Ref<Landscape>(root->GetComponent<Landscape>());
            t.instanceMesh = mesh;
            t.instanceMaterial.material = std::make_shared<engine::Material>(engine::Shader::Register("Trees"));
            t.subMeshIndex = subMesh;
        });
    }
    engine::GameObject* root = nullptr;
    std::shared_ptr<engine::TerrainData> data;
};

}  // namespace

TEST_F(InstancerTest, TreesAreCopiedOnceAndDrawnEveryFrameWithOneCall) {
    engine::TreeInstance a;
    a.position = {0.5f, 0.1f, 0.25f};
    a.heightScale = 1.2f;
    engine::TreeInstance b;
    b.position = {1, 0, 0};
    data->SetTreeInstances({a, b});
    auto* trees = AddTrees(TwoTriangles(), 5);
    engine::Engine::Tick();
    ASSERT_TRUE(trees->positionBuffer);
    auto elements = trees->positionBuffer->GetData<glm::vec4>();
    ASSERT_EQ(elements.size(), 2u);
    // The fractions are scaled by the terrain size: 0.5 x 512 = 256, 0.1 x 600 = 60, 0.25 x 512 =
    // 128. The root's offset is not added, and the fourth component carries the height scale.
    EXPECT_EQ(elements[0], glm::vec4(256, 60, 128, 1.2f));
    EXPECT_EQ(elements[1], glm::vec4(512, 0, 0, 1));
    EXPECT_EQ(trees->subMeshIndex, 0);  // clamped into the mesh's only sub-mesh
    EXPECT_EQ(trees->instanceMaterial.properties->GetBuffer("positionBuffer"), trees->positionBuffer);
    const auto& draws = engine::Graphics::InstancedDraws();
    ASSERT_EQ(draws.size(), 1u);
    // The words are index count, instance count, first index, base vertex and first instance: six
    // indices drawn for two trees.
    EXPECT_EQ(draws[0].args, (engine::IndirectArgs{6, 2, 0, 0, 0}));
    // The corner plus half the tile: -256 + 256 = 0 in x and z, with the root's height of 5 kept.
    // The box is a cube of the tile's width, not 600 high like the terrain.
    EXPECT_EQ(draws[0].bounds.center, glm::vec3(0, 5, 0));
    EXPECT_EQ(draws[0].bounds.size(), glm::vec3(512));
    EXPECT_EQ(draws[0].castShadows, engine::ShadowCastingMode::On);
    EXPECT_TRUE(draws[0].receiveShadows);
    EXPECT_EQ(draws[0].layer, 0);
    EXPECT_EQ(draws[0].propertyBlock, nullptr);
    EXPECT_EQ(draws[0].lightProbeUsage, engine::LightProbeUsage::BlendProbes);
    engine::Engine::Tick();
    // The list holds one frame's draws, so a second tick still leaves one entry. The upload count
    // of 1 shows that the tree data was not sent again.
    EXPECT_EQ(engine::Graphics::InstancedDraws().size(), 1u);
    EXPECT_EQ(trees->positionBuffer->uploadCount(), 1);

    int live = engine::GraphicsBuffer::LiveCount();
    trees->SetEnabled(false);
    // Disabling frees two buffers, the positions and the draw arguments, and also clears the
    // references to them.
    EXPECT_EQ(engine::GraphicsBuffer::LiveCount(), live - 2);
    EXPECT_FALSE(trees->positionBuffer);
    EXPECT_FALSE(trees->argsBuffer);
    engine::Engine::Tick();
    EXPECT_TRUE(engine::Graphics::InstancedDraws().empty());
}

TEST_F(InstancerTest, SubMeshIndexIsClampedAndTheWordsDescribeThatSubMesh) {
    auto mesh = TwoTriangles();
    mesh->vertices.push_back({2, 0, 0});
    mesh->triangles = {0, 1, 2, 0, 2, 3, 0, 1, 2};
    // Each entry is first index, index count and base vertex, so the second sub-mesh covers
    // indices 6 to 8 and shifts them by one vertex.
    mesh->subMeshes = {{0, 6, 0}, {6, 3, 1}};
    data->SetTreeInstances({engine::TreeInstance{}, engine::TreeInstance{}, engine::TreeInstance{}});
    // With two sub-meshes, 5 is pulled down to 1 and -1 up to 0. The expected words reorder the
    // sub-mesh entry: {6, 3, 1} with three trees becomes {3, 3, 6, 1, 0}.
    struct Case {
        int asked, clamped;
        engine::IndirectArgs args;
    } cases[] = {{5, 1, {3, 3, 6, 1, 0}}, {-1, 0, {6, 3, 0, 0, 0}}, {1, 1, {3, 3, 6, 1, 0}}};
    for (auto& c : cases) {
        auto* trees = AddTrees(mesh, c.asked);
        engine::Engine::Tick();
        EXPECT_EQ(trees->subMeshIndex, c.clamped) << c.asked;
        EXPECT_EQ(trees->args, c.args) << c.asked;
        ASSERT_EQ(engine::Graphics::InstancedDraws().size(), 1u);
        EXPECT_EQ(engine::Graphics::InstancedDraws()[0].subMeshIndex, c.clamped);
        // The old component would go on drawing in the next round, and the check for exactly one
        // draw would fail.
        engine::Object::DestroyImmediate(trees);
    }
}

TEST_F(InstancerTest, WithoutAMeshEveryWordIsZeroAndNothingIsDrawn) {
    data->SetTreeInstances({engine::TreeInstance{}});
    auto* trees = AddTrees(nullptr);
    engine::Engine::Tick();
    EXPECT_EQ(trees->args, (std::array<std::uint32_t, 5>{0, 0, 0, 0, 0}));
    // The argument buffer is still created and filled when there is a tree but no mesh; it is the
    // draw that is left out.
    EXPECT_EQ(trees->argsBuffer->GetData<std::uint32_t>(), (std::vector<std::uint32_t>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(engine::Graphics::InstancedDraws().empty());
}

TEST_F(InstancerTest, ATerrainWithoutTreesGetsNoBuffersAndNoDraw) {
    engine::LogCapture log;
    // Taken before the component exists, so a buffer created and kept during either tick would
    // show as a difference.
    int live = engine::GraphicsBuffer::LiveCount();
    auto* trees = AddTrees(TwoTriangles());
    engine::Engine::Tick();
    engine::Engine::Tick();
    EXPECT_FALSE(trees->positionBuffer);
    EXPECT_FALSE(trees->argsBuffer);
    EXPECT_EQ(engine::GraphicsBuffer::LiveCount(), live);
    EXPECT_TRUE(engine::Graphics::InstancedDraws().empty());
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0);
}

TEST_F(InstancerTest, ZeroElementBuffersAreRefused) {
    EXPECT_THROW(engine::GraphicsBuffer(0, 16), engine::GraphicsBufferError);
    // One element of 20 bytes holds exactly five 32-bit words. Six words need 24 bytes and are
    // refused rather than cut short.
    engine::GraphicsBuffer b(1, 20, engine::GraphicsBufferKind::IndirectArguments);
    EXPECT_THROW(b.SetData(std::vector<std::uint32_t>(6)), engine::GraphicsBufferError);
    // The argument buffer passed here has 16 bytes, less than the 20 that the five draw words
    // take.
    EXPECT_THROW(engine::Graphics::DrawMeshInstancedIndirect(TwoTriangles(), 0, {}, {},
                                                             std::make_shared<engine::GraphicsBuffer>(1, 16)),
                 std::invalid_argument);
}

namespace {

// Prototype 0: a texture detail; 1: a mesh detail; 2: neither; 3: a mesh whose material has
// no main texture but with a texture of its own.
void DetailPrototypes(engine::TerrainData& d, float heightScale) {
    auto tex = std::make_shared<engine::Texture2D>(1, 1);
    tex->name = "grass";
    engine::DetailPrototype texture;
    texture.prototypeTexture = tex;
    // Equal limits remove the randomness from the height, so tests can expect an exact value; the
    // width stays random between 0.5 and 1.
    texture.minHeight = texture.maxHeight = heightScale;
    texture.minWidth = 0.5f;
    texture.maxWidth = 1.0f;
    engine::DetailPrototype mesh;
    mesh.prototype = std::make_shared<engine::DetailTemplate>();
    mesh.prototype->mesh = TwoTriangles();
    mesh.prototype->material = std::make_shared<engine::MaterialBinding>();
    mesh.prototype->material->material = std::make_shared<engine::Material>(engine::Shader::Register("Rocks"));
    mesh.prototype->material->properties->SetTexture("_MainTex", tex);
    mesh.prototype->material->properties->floats["_Cutoff"] = 0.3f;
    engine::DetailPrototype none;
    engine::DetailPrototype noMain = mesh;
    // Copying the prototype copies just the pointer to its template. Without a template of its
    // own, the new material binding below would also replace the one used by prototype 1.
    noMain.prototype = std::make_shared<engine::DetailTemplate>(*mesh.prototype);
    noMain.prototype->material = std::make_shared<engine::MaterialBinding>();
    noMain.prototype->material->material = mesh.prototype->material->material;
    noMain.prototypeTexture = tex;
    // An 8 x 8 density map, so cell indices run from 0 to 7.
    d.SetDetailResolution(8);
    d.SetDetailPrototypes({texture, mesh, none, noMain});
}

}  // namespace

TEST_F(InstancerTest, DetailsAreScatteredFromTheDensityMapsOneDrawPerPrototype) {
    engine::Shader::Register(DetailInstancer::ShaderName);
    DetailPrototypes(*data, 1.2f);
    root->GetComponent<engine::Terrain>()->detailObjectDensity = 0.5f;
    // 0.5 x 3 = 1.5 is cut down to 1, not rounded up to 2.
    data->SetDetailDensity(0, 2, 3, 3);  // 0.5 x 3: one instance
    data->SetDetailDensity(1, 7, 7, 4);  // two instances
    data->SetDetailDensity(3, 0, 0, 2);  // one
    // Scatter positions and widths are random, so the seed has to be set before the component's
    // first tick.
    engine::Random::InitState(42);
    engine::LogCapture log;
    auto* details = root->AddComponent<DetailInstancer>();
    engine::Engine::Tick();
    EXPECT_TRUE(log.Contains("DetailInstancer::Setup - failed to initialize detail prototype 2", engine::LogType::Log));
    // Prototype 2 leaves no gap in the list: index 2 below holds prototype 3.
    ASSERT_EQ(details->detailTypes.size(), 3u);
    const DetailType& grass = details->detailTypes[0];
    EXPECT_EQ(grass.instanceCount, 1);
    auto pos = grass.positionBuffer->GetData<glm::vec4>();
    ASSERT_EQ(pos.size(), 1u);
    EXPECT_NEAR(pos[0].x, 1.0f, 0.5f);
    EXPECT_NEAR(pos[0].z, 1.5f, 0.5f);
    // The x and z of an instance are relative to the tile and can be sampled directly, while y
    // already contains the root's height of 5.
    float ground = 5 + data->SampleLocal(pos[0].x, pos[0].z);
    EXPECT_NEAR(pos[0].y, ground + 0.6f, 1e-4);  // a texture detail is lifted by half its height
    auto scale = grass.scaleBuffer->GetData<glm::vec2>();
    EXPECT_FLOAT_EQ(scale[0].y, 1.2f);
    // A width draw of 0.5 would give 0.85, and one of 0.8 or more reaches the cap of 1.0, so this
    // exact value depends on the seed.
    EXPECT_FLOAT_EQ(scale[0].x, 1.0f);  // (1.2 + 0.5..1) / 2, clamped to the width range
    EXPECT_EQ(grass.shadowCast, engine::ShadowCastingMode::Off);
    EXPECT_EQ(grass.material.properties->mainTexture()->name, "grass");
    EXPECT_TRUE(grass.material.properties->vectors.count("_HealthyColor"));
    EXPECT_EQ(grass.material.material->shader->name(), "Metrofab/Detail");

    const DetailType& rocks = details->detailTypes[1];
    EXPECT_EQ(rocks.instanceCount, 2);
    EXPECT_EQ(rocks.shadowCast, engine::ShadowCastingMode::On);
    EXPECT_FLOAT_EQ(rocks.material.properties->GetFloat("_Cutoff"), 0.3f);
    auto rp = rocks.positionBuffer->GetData<glm::vec4>();
    EXPECT_NEAR(rp[0].y, 5 + data->SampleLocal(rp[0].x, rp[0].z), 1e-4);  // mesh details sit on the ground
    // Its template has a mesh, but the binding carries no main texture, and that decides the case.
    EXPECT_EQ(details->detailTypes[2].shadowCast, engine::ShadowCastingMode::Off);  // treated as a texture detail

    const auto& draws = engine::Graphics::InstancedDraws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].args, (engine::IndirectArgs{6, 1, 0, 0, 0}));  // the unit quad
    EXPECT_EQ(draws[1].args, (engine::IndirectArgs{6, 2, 0, 0, 0}));
    EXPECT_EQ(draws[1].castShadows, engine::ShadowCastingMode::On);

    // The entries stay in the list after disabling; what they lose is their buffers.
    details->SetEnabled(false);
    for (auto& t : details->detailTypes) {
        EXPECT_FALSE(t.positionBuffer);
        EXPECT_FALSE(t.scaleBuffer);
        EXPECT_FALSE(t.argsBuffer);
    }
}

TEST_F(InstancerTest, AnAllZeroDensityMapMakesNoTypeAndAMissingShaderStopsTheSetUp) {
    engine::Shader::Register(DetailInstancer::ShaderName);
    DetailPrototypes(*data, 1.0f);
    auto* details = root->AddComponent<DetailInstancer>();
    engine::Engine::Tick();
    // A type with no instances would need a buffer of zero elements, which GraphicsBuffer refuses,
    // so valid prototypes with empty maps are dropped.
    EXPECT_TRUE(details->detailTypes.empty());
    EXPECT_TRUE(engine::Graphics::InstancedDraws().empty());

    engine::Shader::Unregister(DetailInstancer::ShaderName);
    data->SetDetailDensity(0, 1, 1, 5);
    // Captured from here on, so that the error must come from the second component, set up after
    // the shader was removed.
    engine::LogCapture log;
    auto* other = engine::GameObject::Create("Other");
    auto* root2 = BuildTileRoot({1, 0}, 0);
    (void)other;
    auto* d2 = root2->AddComponent<DetailInstancer>();
    engine::Engine::Tick();
    EXPECT_TRUE(log.Contains("DetailInstancer - can't find Detail shader", engine::LogType::Error));
    EXPECT_TRUE(d2->detailTypes.empty());
}

// Material instances per renderer, property blocks, shader globals and keywords, and
// instanced draws split at the engine's instance limit.

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Effects.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture2D.h"

using namespace engine;

namespace {
// Engine::Reset on both sides of each test keeps process-wide state, such as shader globals and
// keywords, from carrying over between tests.
struct MaterialsTest : ::testing::Test {
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
  // Builds a separate Material on each call, so two calls give two distinct pointers with equal
  // contents. "_Glow" is set on the material but left out of the shader's property list, which
  // lets a test tell declared properties from ones that were merely set.
  std::shared_ptr<Material> Shared() {
    auto shader = Shader::Register("Ombrel/Lit");
    shader->properties = {"_Color", "_MainTex"};
    auto m = std::make_shared<Material>(shader);
    m->name = "Stone";
    m->SetFloat("_Glow", 0.5f);
    return m;
  }
};
}  // namespace

TEST_F(MaterialsTest, EachRendererGetsItsOwnInstanceOnce) {
  auto shared = Shared();
  auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
  // Both renderers hold the same pointer, so the test can show that instancing on a leaves b
  // alone.
  a->sharedMaterial = b->sharedMaterial = shared;
  // The first material() call copies the shared material and puts the copy into a's own slot. That
  // is why the next call and sharedMaterial both give back this pointer.
  auto ia = a->material();
  EXPECT_NE(ia, shared);
  EXPECT_EQ(a->material(), ia);  // the same instance again
  EXPECT_EQ(a->sharedMaterial, ia);
  EXPECT_EQ(ia->name, "Stone (Instance)");
  EXPECT_FLOAT_EQ(ia->GetFloat("_Glow"), 0.5f);
  // The copy took over 0.5 from the shared material; writing 1.0 to it must not reach the
  // original, or every other user of that material would change too.
  ia->SetFloat("_Glow", 1.0f);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Glow"), 0.5f);
  EXPECT_EQ(b->sharedMaterial, shared);
  // A new shared material assigned later gets a new instance.
  a->sharedMaterial = shared;
  EXPECT_NE(a->material(), ia);

  auto second = Shared();
  // With several slots, materials() makes an instance for each one. The vectors compare by
  // pointer, so the equality checks below prove that a second call makes no further copies and
  // that the instances have replaced the shared list.
  b->SetSharedMaterials({shared, second});
  auto all = b->materials();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_NE(all[0], shared);
  EXPECT_NE(all[1], second);
  EXPECT_EQ(b->materials(), all);
  EXPECT_EQ(b->sharedMaterials(), all);
}

TEST_F(MaterialsTest, PropertiesKeywordsAndGlobals) {
  auto m = Shared();
  EXPECT_TRUE(m->HasProperty("_Color"));   // declared by the shader
  EXPECT_TRUE(m->HasProperty("_Glow"));    // set on the material
  EXPECT_FALSE(m->HasProperty("_Missing"));
  auto tex = std::make_shared<Texture2D>(2, 2);
  // The main texture is stored under the name "_MainTex", so either way of access reaches the same
  // entry.
  m->SetMainTexture(tex);
  EXPECT_EQ(m->GetTexture("_MainTex"), tex);
  m->SetVector("_Wind", {1, 2, 3, 4});
  EXPECT_EQ(m->GetVector("_Wind"), glm::vec4(1, 2, 3, 4));
  m->EnableKeyword("_EMISSION");
  EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
  m->DisableKeyword("_EMISSION");
  EXPECT_FALSE(m->IsKeywordEnabled("_EMISSION"));

  Shader::SetGlobalFloat("_Time", 3.0f);
  Shader::SetGlobalVector("_Sun", {0, 1, 0, 0});
  Shader::EnableKeyword("FOG_ON");
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Time"), 3.0f);
  EXPECT_EQ(Shader::GetGlobalVector("_Sun"), glm::vec4(0, 1, 0, 0));
  EXPECT_TRUE(Shader::IsKeywordEnabled("FOG_ON"));
  // Called in the middle of the test because the effect of the reset in TearDown could not be
  // observed here. Afterwards a global float that was set to 3 reads as 0.
  Engine::Reset();  // a new run forgets the globals
  EXPECT_FALSE(Shader::IsKeywordEnabled("FOG_ON"));
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_Time"), 0.0f);
}

TEST_F(MaterialsTest, PropertyBlocksAreReadBackPerRenderer) {
  auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
  MaterialPropertyBlock block;
  block.SetFloat("_Progress", 0.25f);
  block.SetVector("_Tint", {1, 0, 0, 1});
  a->SetPropertyBlock(block);
  MaterialPropertyBlock out;
  a->GetPropertyBlock(out);
  EXPECT_FLOAT_EQ(out.GetFloat("_Progress"), 0.25f);
  EXPECT_EQ(out.GetVector("_Tint"), glm::vec4(1, 0, 0, 1));
  EXPECT_TRUE(a->HasPropertyBlock());
  // The out block still holds a's values from the read above. Reading from a renderer without a
  // block must therefore empty the target, not just leave it as it was.
  b->GetPropertyBlock(out);
  EXPECT_TRUE(out.isEmpty());
  // Assigning an empty block counts as removing the block, so HasPropertyBlock turns false again.
  a->SetPropertyBlock(MaterialPropertyBlock{});
  EXPECT_FALSE(a->HasPropertyBlock());
}

TEST_F(MaterialsTest, InstancedDrawsAreSplitAtTheInstanceLimit) {
  auto mesh = std::make_shared<Mesh>();
  auto m = Shared();
  // One draw takes at most 1023 instances. 1023 matrices still fit in one batch, 1024 spill a
  // single one into a second, 2500 give 1023 + 1023 + 454, and zero matrices record no draw at
  // all.
  struct Case {
    int count;
    std::vector<int> batches;
  } cases[] = {{0, {}}, {1, {1}}, {1023, {1023}}, {1024, {1023, 1}}, {2500, {1023, 1023, 454}}};
  for (const auto& c : cases) {
    // Starts a fresh record of draws for each case; otherwise the batch counts would include those
    // of the cases before it.
    Graphics::BeginFrame();
    std::vector<glm::mat4> matrices;
    // Each matrix carries its own index as its x translation, so a batch's first matrix reveals
    // where in the input the batch begins.
    for (int i = 0; i < c.count; ++i) matrices.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(float(i), 0, 0)));
    MaterialPropertyBlock block;
    block.SetFloat("_Wind", 2.0f);
    Graphics::DrawMeshInstanced(mesh, 0, m, matrices, &block);
    const auto& draws = Graphics::MeshInstancedDraws();
    // An assertion, not an expectation, because the loop below indexes c.batches by the draw's
    // position.
    ASSERT_EQ(draws.size(), c.batches.size()) << c.count;
    int first = 0;
    for (std::size_t i = 0; i < draws.size(); ++i) {
      EXPECT_EQ(int(draws[i].matrices.size()), c.batches[i]);
      // Column 3 of a glm matrix holds the translation. For 2500 instances the batches must start
      // at 0, 1023 and 2046.
      EXPECT_FLOAT_EQ(draws[i].matrices.front()[3].x, float(first));  // order kept across batches
      // Each batch has to carry the block's values, not just the first one.
      EXPECT_FLOAT_EQ(draws[i].properties.GetFloat("_Wind"), 2.0f);
      first += c.batches[i];
    }
  }
  EXPECT_THROW(Graphics::DrawMeshInstanced(nullptr, 0, m, {glm::mat4(1.0f)}), std::invalid_argument);
}

TEST_F(MaterialsTest, EffectsKeepWhatTheyWereAsked) {
  auto* go = GameObject::Create("Fx");
  go->transform()->SetPosition({1, 2, 3});
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.maxParticles = 30;
  // Asking for 50 with room for 30 leaves 30 live particles, while emittedCount still reports the
  // 50 that were requested.
  ps->Emit(50);
  EXPECT_EQ(ps->particleCount(), 30);  // capped
  EXPECT_EQ(ps->emittedCount(), 50);
  std::vector<Particle> out(1);
  ps->GetParticles(out);
  EXPECT_EQ(out[0].position, glm::vec3(1, 2, 3));
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  ps->Play();
  EXPECT_TRUE(ps->isEmitting());

  auto* trail = go->AddComponent<TrailRenderer>();
  trail->Clear();
  trail->emitting = false;
  EXPECT_EQ(trail->clearCount(), 1);
  auto* skin = GameObject::Create("Skin")->AddComponent<SkinnedMeshRenderer>();
  skin->sharedMaterial = Shared();
  EXPECT_NE(skin->material(), nullptr);
  // This is the second material() call on this renderer, yet the suffix appears once: the existing
  // instance is returned instead of a copy of the copy.
  EXPECT_EQ(skin->material()->name, "Stone (Instance)");
}

// One world-map frame with the cloud volume of 50 slices (50 single draws and one instanced
// batch recorded), beside the bare work of building the same 50 slice matrices.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "worldmap/SceneEffects.h"

namespace {

// Times a whole engine frame with one cloud volume in the world, and beside it the matrix
// arithmetic for 50 slices with no engine at all. The first Tick runs before the loop, so start-up
// work is not measured. The draw count is read from the last frame's lists, before the Reset.
void BM_CloudsVolumeFrame50(benchmark::State& state) {
  engine::Engine::Reset();
  auto* go = engine::GameObject::Create("Clouds");
  go->transform()->SetPosition({0, 200, 0});
  go->AddConfiguredComponent<OmbrelMap::CloudsVolume>([](OmbrelMap::CloudsVolume& c) {
    c.quadMesh = std::make_shared<engine::Mesh>();
    c.cloudsMaterial = std::make_shared<engine::Material>(engine::Shader::Register("Clouds"));
  });
  engine::Engine::Tick();
  for (auto _ : state) {
    engine::Engine::Tick();
    benchmark::DoNotOptimize(engine::Graphics::MeshDraws().data());
  }
  state.counters["draws"] = static_cast<double>(engine::Graphics::MeshDraws().size() + engine::Graphics::MeshInstancedDraws().size());
  engine::Engine::Reset();
}

void BM_BareSliceMatrices50(benchmark::State& state) {
  const glm::vec3 p{0, 200, 0};
  const glm::quat r{1, 0, 0, 0};
  for (auto _ : state) {
    // Allocated in each pass, so the baseline's time includes one allocation.
    std::vector<glm::mat4> m(50);
    const glm::mat4 rs = glm::mat4_cast(r);
    // Slices go down in steps of 5 from 125 above the centre to 120 below it: y = 325 for i = 0
    // and y = 80 for i = 49.
    for (int i = 0; i < 50; ++i) m[std::size_t(i)] = glm::translate(glm::mat4(1.0f), p + glm::vec3(0, 125 - 5.0f * i, 0)) * rs;
    benchmark::DoNotOptimize(m.data());
  }
}

}  // namespace

BENCHMARK(BM_CloudsVolumeFrame50);
BENCHMARK(BM_BareSliceMatrices50);

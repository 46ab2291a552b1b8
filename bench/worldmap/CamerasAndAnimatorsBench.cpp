// The world-map cameras and the avatar's animation stand-in, each beside a baseline in the
// same run:
//   a frame with the orbit and focus cameras live  vs  the same frame with no cameras
//   focus bounds over 1000 renderers               vs  1000 bare box transforms
//   1000 animators stepped once                    vs  1000 bare parameter writes

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/anim/Animator.h"
#include "platform/camera/CameraRig.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "worldmap/FocusEvents.h"
#include "worldmap/MapCameras.h"

namespace {

// Builds small scenes through the engine and times camera frames, focus bounds and animator steps,
// each beside a baseline that does the bare arithmetic or leaves the feature out. Cube and Target
// supply the geometry, Scene the world for the two frame benchmarks, and AvatarController the
// state machine for the animators. The engine's world is global, so a benchmark that uses it
// resets it before building and again after its loop. The two bare baselines work on local values
// and never touch it.
std::shared_ptr<engine::Mesh> Cube() {
  auto mesh = std::make_shared<engine::Mesh>();
  // Three corners are enough: they span -0.5 to 0.5 on each axis, so the bounds are those of a
  // full unit cube.
  mesh->vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}};
  mesh->triangles = {0, 1, 2};
  mesh->RecalculateBounds();
  return mesh;
}

// A target with `count` renderers spread below it.
engine::GameObject* Target(int count) {
  auto* root = engine::GameObject::Create("Target");
  auto mesh = Cube();
  for (int i = 0; i < count; ++i) {
    auto* go = engine::GameObject::Create("Part", root->transform());
    // Parts fill layers of 10 by 10, one unit apart: i = 237 lands at (7, 2, 3), and 1000 parts
    // make ten layers.
    go->transform()->SetLocalPosition({float(i % 10), float(i / 100), float((i / 10) % 10)});
    // One mesh serves all parts, so the count changes the number of renderers and not the amount
    // of geometry.
    go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<engine::MeshRenderer>();
  }
  return root;
}

// Builds the same camera, avatar and eight-part target in both cases and returns early without the
// rig, so that the two frame benchmarks differ only in the virtual cameras and what drives them.
void Scene(bool cameras) {
  engine::Engine::Reset();
  auto* cam = engine::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  auto* avatar = engine::GameObject::Create("Avatar");
  auto* target = Target(8);
  target->transform()->SetPosition({0, 0, 15});
  if (!cameras) return;
  cam->AddComponent<engine::CameraBrain>();
  auto* pivot = engine::GameObject::Create("Pivot")->transform();
  auto* orbit = engine::GameObject::Create("Orbit");
  auto* vcam = orbit->AddComponent<engine::VirtualCamera>();
  vcam->SetFollow(pivot);
  vcam->SetLookAt(pivot);
  orbit->AddComponent<engine::ThirdPersonFollow>();
  orbit->AddComponent<engine::Composer>();
  orbit->AddConfiguredComponent<OmbrelMap::VirtualOrbitCamera>([&](OmbrelMap::VirtualOrbitCamera& o) {
    o._focusObject = engine::Ref<engine::Transform>(avatar->transform());
    o._cameraPivot = engine::Ref<engine::Transform>(pivot);
  });
  auto* focus = engine::GameObject::Create("Focus");
  auto* focusCam = engine::GameObject::Create("FocusCam", focus->transform());
  auto* fv = focusCam->AddComponent<engine::VirtualCamera>();
  focusCam->AddComponent<engine::Transposer>();
  focus->AddConfiguredComponent<OmbrelMap::VirtualFocusCamera>(
      [&](OmbrelMap::VirtualFocusCamera& f) { f._virtualCamera = engine::Ref<engine::VirtualCamera>(fv); });
  // The new components get two frames to start before the focus is raised, and two more with it
  // set, so that the start-up work is over when timing begins.
  engine::Engine::RunFrames(2);
  OmbrelMap::FocusSettings s;
  s.SetTarget(target);
  OmbrelMap::FocusEvents::SetFocus(s);
  engine::Engine::RunFrames(2);
}

void BM_FrameWithOrbitAndFocusCameras(benchmark::State& state) {
  Scene(true);
  int frame = 0;
  for (auto _ : state) {
    engine::Engine::Tick(1.0 / 60.0);
    // Swap between focused and released now and then, so both cameras work.
    if (++frame % 240 == 0) OmbrelMap::FocusEvents::ClearFocus();
  }
  engine::Engine::Reset();
}
BENCHMARK(BM_FrameWithOrbitAndFocusCameras);

void BM_FrameWithoutCameras(benchmark::State& state) {
  Scene(false);
  for (auto _ : state) engine::Engine::Tick(1.0 / 60.0);
  engine::Engine::Reset();
}
BENCHMARK(BM_FrameWithoutCameras);

void BM_FocusBoundsOver1000Renderers(benchmark::State& state) {
  engine::Engine::Reset();
  auto* target = Target(1000);
  for (auto _ : state) benchmark::DoNotOptimize(OmbrelMap::VirtualFocusCamera::TargetBounds(*target));
  engine::Engine::Reset();
}
BENCHMARK(BM_FocusBoundsOver1000Renderers);

void BM_BareBoxTransforms1000(benchmark::State& state) {
  auto mesh = Cube();
  std::vector<glm::mat4> matrices;
  // Ten by a hundred positions on a flat grid. The layout differs from Target's, but the number of
  // boxes is the same.
  for (int i = 0; i < 1000; ++i) matrices.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(float(i % 10), 0, float(i / 10))));
  for (auto _ : state) {
    // Starting from a real box keeps any default box out of the union. The loop takes the first
    // matrix again, so a pass does 1001 transforms.
    engine::Bounds b = engine::TransformBounds(mesh->bounds, matrices[0]);
    for (const auto& m : matrices) b.Encapsulate(engine::TransformBounds(mesh->bounds, m));
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_BareBoxTransforms1000);

// One layer with four states. Its transitions name StartJump, OnLand and Run; the benchmark below
// sets the first two. The float it writes, Movement, is named by none of them.
engine::AnimatorControllerDefinition AvatarController() {
  engine::AnimatorControllerDefinition c;
  engine::AnimatorLayerDefinition base{"Base", {{"Idle", 1.0f, {}, {}}, {"Run", 0.8f, {}, {{0.5f, "Step"}}},
                                                {"Jump", 0.6f, {}, {}}, {"Land", 0.3f, {}, {}}}};
  base.transitions = {{"", "Jump", "StartJump", 0.1f}, {"Jump", "Land", "OnLand", 0.1f}, {"", "Run", "Run", 0.2f}};
  c.layers.push_back(base);
  return c;
}

void BM_Step1000Animators(benchmark::State& state) {
  engine::Engine::Reset();
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < 1000; ++i) {
    auto* a = engine::GameObject::Create("Model")->AddComponent<engine::Animator>();
    a->SetController(AvatarController());
    animators.push_back(a);
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (std::size_t i = 0; i < animators.size(); ++i) {
      auto* a = animators[i];
      // Cycles through 0 to 0.9, so the value changes from pass to pass.
      a->SetFloat("Movement", float(frame % 10) * 0.1f);
      // Adding the index staggers the animators: 33 or 34 of the 1000 get the jump trigger in any
      // one pass, and the landing trigger follows 15 passes later. Animator 0 jumps at frame 30
      // and lands at 45.
      if ((frame + int(i)) % 30 == 0) a->SetTrigger("StartJump");
      if ((frame + int(i)) % 30 == 15) a->SetTrigger("OnLand");
      // Called directly, without Engine::Tick, so the figure holds no other frame work.
      a->Update(1.0f / 60.0f);
    }
  }
  engine::Engine::Reset();
}
BENCHMARK(BM_Step1000Animators);

void BM_BareParameterWrites1000(benchmark::State& state) {
  std::vector<engine::AnimatorMachine> machines(1000);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // Writes the same Movement values as above into machines that were given no controller, so
    // neither states nor transitions are stepped.
    for (auto& m : machines) m.SetFloat("Movement", float(frame % 10) * 0.1f);
    // Makes the compiler treat the writes as seen by others; otherwise it could drop them.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BareParameterWrites1000);

}  // namespace

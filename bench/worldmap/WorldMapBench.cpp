// The avatar's ground probes, a tap pick and a character-controller move on a demo-sized
// terrain tile, each beside the bare Bullet work it stands on, in the same run:
//   probes of one movement step  vs  the same number of bare ray casts
//   tap pick (screen ray + cast) vs  one bare ray cast
//   controller Move              vs  one bare convex sweep of the same capsule

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/anim/Animator.h"
#include "platform/camera/ColliderTaps.h"
#include "platform/camera/Projection.h"
#include "platform/camera/Splines.h"
#include "platform/input/PlayerInput.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIDocument.h"
#include "worldmap/MapPlayer.h"
#include "worldmap/MapPlayerMovement.h"

namespace {

// Builds the same terrain tile twice, once in a bare Bullet world and once in the engine with a
// camera and an avatar on it, and times matching queries on each. BareWorld and EngineWorld both
// take their samples from Heights, so a ray at the same place meets the same ground. The bare
// benchmarks also build an EngineWorld, but only to read the start position of the avatar or the
// camera. The engine's world is global, so one EngineWorld may exist at a time.
constexpr int kSamples = 129;
// 129 samples bound 128 cells, so a cell is exactly 1 unit wide.
constexpr float kTile = 128.0f;

// Row by row, with columns along x and rows along z: the sample at x = 2, z = 1 has index 131. The
// waves stay within 3.5 of zero.
std::vector<float> Heights() {
  std::vector<float> h(kSamples * kSamples);
  for (int r = 0; r < kSamples; ++r)
    for (int c = 0; c < kSamples; ++c)
      h[std::size_t(r * kSamples + c)] = 3.0f * std::sin(c * 0.09f) * std::cos(r * 0.05f) + 0.5f * std::sin(r * 0.4f);
  return h;
}

// The same tile in a bare Bullet collision world, placed as the engine places it.
struct BareWorld {
  // Bullet's height field keeps a pointer to these samples and does not copy them. They are
  // declared before the shape, so they outlive it, and the vector must not be resized.
  std::vector<float> heights = Heights();
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::unique_ptr<btHeightfieldTerrainShape> shape;
  btCollisionObject object;
  BareWorld() {
    float lo = 1e9f, hi = -1e9f;
    for (float h : heights) lo = std::min(lo, h), hi = std::max(hi, h);
    // The range is widened to take in 0. The same lo and hi must go to the shape and to the origin
    // below, or the ground would shift up or down.
    lo = std::min(lo, 0.0f);
    hi = std::max(hi, 0.0f);
    shape = std::make_unique<btHeightfieldTerrainShape>(kSamples, kSamples, heights.data(), lo, hi, 1, false);
    shape->setLocalScaling(btVector3(kTile / (kSamples - 1), 1, kTile / (kSamples - 1)));
    object.setCollisionShape(shape.get());
    btTransform t;
    t.setIdentity();
    // Bullet centres a height field on the middle of its box. Moving it by half the tile and by
    // the middle of the height range puts the first sample at x = 0, z = 0 and each height at its
    // own value: with lo = -3 and hi = 3.4 the shift is 0.2.
    t.setOrigin(btVector3(kTile * 0.5f, (lo + hi) * 0.5f, kTile * 0.5f));
    object.setWorldTransform(t);
    world.addCollisionObject(&object);
    world.updateAabbs();
  }
  bool Ray(btVector3 from, btVector3 to) {
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    world.rayTest(from, to, cb);
    return cb.hasHit();
  }
};

// The engine's side: the tile, a camera, the stick and an avatar in the middle.
struct EngineWorld {
  // Both pointers belong to the engine's world and are dead after the Reset in the destructor.
  OmbrelMap::MapPlayerMovement* avatar = nullptr;
  engine::CharacterController* controller = nullptr;
  EngineWorld() {
    engine::Engine::Reset();
    // The panel's size decides where BM_TapPick's point falls.
    engine::UIElements::UIRuntime::ResetMainPanel(1000, 2000, 1.0f);
    auto* tile = engine::GameObject::Create("Tile");
    auto shape = engine::ShapeDesc::HeightField(kSamples, kSamples, Heights(), {kTile, 0, kTile});
    engine::Physics::World().AddCollider(shape, {0, 0, 0}, glm::quat(1, 0, 0, 0), 0, nullptr);
    (void)tile;
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // Twenty up and twenty back, pitched 45 degrees down, the camera looks at (64, 0, 64), where
    // the avatar stands.
    cam->transform()->SetPosition({64, 20, 44});
    cam->transform()->SetRotation(engine::Euler({45, 0, 0}));
    cam->AddComponent<engine::Camera>();
    auto* go = engine::GameObject::Create("Avatar");
    go->SetLayer(OmbrelMap::kPlayerLayer);
    // The collider must already be in the physics world here, since Ground casts a ray at it. The
    // extra 0.1 starts the avatar just above the surface.
    go->transform()->SetPosition({64, Ground(64, 64) + 0.1f, 64});
    engine::GameObject::Create("Visual", go->transform())->AddComponent<engine::Animator>();
    controller = go->AddConfiguredComponent<engine::CharacterController>([](engine::CharacterController& c) {
      c.center = {0, 1, 0};
      c.stepOffset = 0.6f;
    });
    go->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.center = {0, 1, 0}; });
    go->AddComponent<engine::SplineAnimate>();
    go->AddComponent<engine::PlayerInput>();
    // Added last, after the controller, collider, spline and input components on the same object,
    // so that these exist when it starts.
    avatar = go->AddComponent<OmbrelMap::MapPlayerMovement>();
    engine::Engine::RunFrames(2);
  }
  ~EngineWorld() { engine::Engine::Reset(); }
  // Casts from y = 100 down to -100, far beyond the terrain's range. The result means something
  // only for a point over the tile, because a miss is not reported.
  static float Ground(float x, float z) {
    engine::RaycastHit hit;
    engine::Physics::World().Raycast({x, 100, z}, {0, -1, 0}, hit, 200.0f);
    return hit.point.y;
  }
};

// One movement step's probes: the three look-ahead points (two rays each) and the ground ray
// (its own query: the step's move comes between them).
void BM_AvatarStepProbes(benchmark::State& state) {
  EngineWorld w;
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.avatar->GroundAhead({0, 0, 1}));
    benchmark::DoNotOptimize(w.avatar->IsGrounded());
    engine::RaycastHit hit;
    glm::vec3 p = w.avatar->transform()->position();
    benchmark::DoNotOptimize(engine::Physics::World().Raycast(p + glm::vec3(0, 0.5f, 0), {0, -1, 0}, hit, 10.0f, 1,
                                                              engine::QueryTriggers::Ignore));
  }
  state.SetItemsProcessed(state.iterations() * 7);
}

// Casts the seven rays without the engine: two at each of three points 1/3, 2/3 and 1 unit ahead,
// and one under the avatar.
void BM_BareBulletRays7(benchmark::State& state) {
  BareWorld w;
  EngineWorld reference;  // the same start height
  glm::vec3 p = reference.avatar->transform()->position();
  for (auto _ : state) {
    for (int i = 1; i <= 3; ++i) {
      // The ray starts 1.5 above the avatar's position and ends 9 below it.
      btVector3 from(p.x, p.y + 1.0f + 0.5f, p.z + float(i) / 3.0f);
      btVector3 to = from - btVector3(0, 10.5f, 0);
      benchmark::DoNotOptimize(w.Ray(from, to));
      benchmark::DoNotOptimize(w.Ray(from, to));
    }
    btVector3 from(p.x, p.y + 0.5f, p.z);
    benchmark::DoNotOptimize(w.Ray(from, from - btVector3(0, 10, 0)));
  }
  state.SetItemsProcessed(state.iterations() * 7);
}

void BM_TapPick(benchmark::State& state) {
  EngineWorld w;
  // The middle of the 1000 by 2000 panel, so the ray runs along the camera's forward axis.
  // BM_BareBulletRay1 relies on this when it casts along forward().
  for (auto _ : state) benchmark::DoNotOptimize(engine::ColliderTaps::Pick({500, 1000}));
}

void BM_BareBulletRay1(benchmark::State& state) {
  BareWorld w;
  EngineWorld reference;
  engine::Ray ray;
  {
    auto* cam = engine::Camera::main();
    glm::vec3 o = cam->transform()->position();
    glm::vec3 d = cam->transform()->forward();
    ray.origin = o;
    ray.direction = d;
  }
  btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
  btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * 999.7f;
  for (auto _ : state) benchmark::DoNotOptimize(w.Ray(from, to));
}

void BM_ControllerMove(benchmark::State& state) {
  EngineWorld w;
  // One frame's way at 10 units a second: 1/6 unit.
  float step = 10.0f / 60.0f, dir = 1.0f;
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.controller->Move({0, 0, step * dir}));
    // 200 moves cover at most about 33.3 units, so the avatar goes from z = 64 to about 97 and
    // back, and stays on the tile.
    if (++n % 200 == 0) dir = -dir;  // back and forth over the same ground
  }
}

void BM_BareBulletCapsuleSweep(benchmark::State& state) {
  BareWorld w;
  EngineWorld reference;
  glm::vec3 p = reference.controller->transform()->position();
  // Bullet's height leaves out the round ends, so the capsule is 1.0 + 2 * 0.49 = 1.98 tall. With
  // its centre 1.0 above the avatar's position, it starts 0.01 clear of it.
  btCapsuleShape capsule(0.49f, 1.0f);
  float step = 10.0f / 60.0f;
  for (auto _ : state) {
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    from.setOrigin(btVector3(p.x, p.y + 1.0f, p.z));
    // The sweep starts at the same place in each pass; nothing is moved, unlike in
    // BM_ControllerMove.
    to.setOrigin(btVector3(p.x, p.y + 1.0f, p.z + step));
    btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
    w.world.convexSweepTest(&capsule, from, to, cb);
    benchmark::DoNotOptimize(cb.hasHit());
  }
}

}  // namespace

BENCHMARK(BM_AvatarStepProbes);
BENCHMARK(BM_BareBulletRays7);
BENCHMARK(BM_TapPick);
BENCHMARK(BM_BareBulletRay1);
BENCHMARK(BM_ControllerMove);
BENCHMARK(BM_BareBulletCapsuleSweep);

// The engine's own cost: one frame of 10,000 active components with a few hundred
// waiting routines, and the creation and destruction of 10,000 objects.

#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Task.h"

namespace {

using namespace engine;

// Both benchmarks start from Engine::Reset, fill the world with objects that carry a Spinner, and
// time Engine::Tick with a fixed step of 1/60 s. Spinner's callbacks and coroutines do one
// addition at most, so the time goes mostly to the engine's dispatch. Its coroutines loop without
// end, so they are still waiting in each measured frame until the closing Reset.
class Spinner : public MonoBehaviour {
 public:
  float angle = 0.0f;
  int late = 0;

  Task<> Loop() {
    for (;;) {
      co_await NextFrame();
      angle += 0.5f;
    }
  }
  Task<> Timed() {
    // At 1/60 s a frame, this wakes about once in six frames.
    for (;;) co_await WaitSeconds(0.1);
  }

 protected:
  void Update() override { angle += 1.0f; }
  void LateUpdate() override { ++late; }
};

void BM_FrameWith10kComponents(benchmark::State& state) {
  Engine::Reset();
  std::vector<Spinner*> spinners;
  for (int i = 0; i < 10000; ++i) spinners.push_back(GameObject::Create("S")->AddComponent<Spinner>());
  const int routines = static_cast<int>(state.range(0));
  for (int i = 0; i < routines; ++i) {
    Spinner* s = spinners[static_cast<std::size_t>(i)];
    // Of 300 routines, 75 wait on time and 225 on the next frame.
    if (i % 4 == 3)
      s->StartCoroutine(s->Timed());
    else
      s->StartCoroutine(s->Loop());
  }
  Engine::Tick();  // Start calls
  for (auto _ : state) Engine::Tick(1.0 / 60.0);
  state.counters["components"] = 10000;
  state.counters["routines"] = routines;
  Engine::Reset();
}
BENCHMARK(BM_FrameWith10kComponents)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_CreateAndDestroy10kObjects(benchmark::State& state) {
  Engine::Reset();
  std::vector<GameObject*> objects;
  objects.reserve(10000);
  for (auto _ : state) {
    // These pointers belong to objects the previous pass destroyed.
    objects.clear();
    for (int i = 0; i < 10000; ++i) {
      GameObject* go = GameObject::Create("O");
      go->AddComponent<Spinner>();
      objects.push_back(go);
    }
    for (GameObject* go : objects) Object::Destroy(go);
    // Ticking inside the timed loop charges the destruction to the pass that asked for it.
    Engine::Tick(1.0 / 60.0);  // deferred destruction at the end of the frame
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  Engine::Reset();
}
BENCHMARK(BM_CreateAndDestroy10kObjects)->Unit(benchmark::kMillisecond);

}  // namespace

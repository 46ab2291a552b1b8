// The whole game played through by its scripted player, as fast as the machine runs it:
// simulated seconds per wall second, frames per second and the process's peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "apps/ombrel/App.h"
#include "platform/Debug.h"

namespace {

void BM_WholePlaythrough(benchmark::State& state) {
  namespace fs = std::filesystem;
  double simulated = 0, wall = 0, frames = 0;
  int failed = 0;
  for (auto _ : state) {
    fs::path data = fs::temp_directory_path() / ("ombrel-play-bench-" + std::to_string(getpid()));
    fs::remove_all(data);
    ombrel::app::Options options;
    options.dataDir = data;
    options.assets = fs::path(OMBREL_SOURCE_DIR) / "assets";
    options.seconds = 3600;
    engine::Debug::SetSink([](const engine::LogEntry&) {});
    auto start = std::chrono::steady_clock::now();
    failed += ombrel::app::Run(options) != 0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine::Debug::SetSink(nullptr);
    simulated += ombrel::app::LastRun().seconds;
    frames += static_cast<double>(ombrel::app::LastRun().frames);
    fs::remove_all(data);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["simulated_s"] = simulated;
  state.counters["simulated_per_wall"] = wall > 0 ? simulated / wall : 0;
  state.counters["frames_per_s"] = wall > 0 ? frames / wall : 0;
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["failed_plays"] = failed;
}

// One play per run: the game keeps per-process state between plays only as a phone would.
BENCHMARK(BM_WholePlaythrough)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

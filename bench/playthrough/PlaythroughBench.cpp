// The whole game played through by its scripted player, as fast as the machine runs it:
// simulated seconds per wall second, frames per second and the process's peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/ombrel/App.h"
#include "platform/Debug.h"

namespace {

void BM_WholePlaythrough(benchmark::State& state) {
  namespace fs = std::filesystem;
  double simulated = 0, wall = 0, frames = 0;
  int failed = 0;
  // A new player each time, on the same device: the terrain tiles the game writes into its
  // data directory once are kept (scripts/play keeps them too), everything else goes.
  fs::path data = fs::temp_directory_path() / "ombrel-play-bench";
  fs::create_directories(data / "DemoTiles");
  // Written as the game writes them, with the generator's stamp, so that the game keeps them.
  fs::path script = fs::path(OMBREL_SOURCE_DIR) / "scripts" / "make-demo-tiles";
  std::error_code ec;
  std::string stamp =
      std::to_string(fs::file_size(script, ec)) + " " + std::to_string(fs::last_write_time(script, ec).time_since_epoch().count());
  std::string have;
  std::getline(std::ifstream(data / "DemoTiles" / "generator.stamp"), have);
  if (have != stamp) {
    std::string make = "python3 '" + script.string() + "' --out '" + (data / "DemoTiles").string() +
                       "' --start-scene Demo --tile-size 128 > /dev/null";
    if (std::system(make.c_str()) != 0) state.SkipWithError("the demo tiles cannot be written");
    std::ofstream(data / "DemoTiles" / "generator.stamp") << stamp;
  }
  for (auto _ : state) {
    for (const auto& entry : fs::directory_iterator(data))
      if (entry.path().filename() != "DemoTiles") fs::remove_all(entry.path());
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

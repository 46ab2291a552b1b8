// Surfaces of a generated city of a million nodes: `metrofab generate` against GDAL's OSM
// driver (`ogr2ogr ... multipolygons`) on the same file, each run as its own process with its
// wall time and peak memory; and offsetting a 10,000-point ring through a Shape against raw
// Clipper on the same points.
#include "citylayers/Shape.h"

#include "citymodel/Clipping.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// OMBREL_CITY_AREAS_OSM, or the generated city with land use areas, written once.
std::string CityFile() {
    if (const char* env = std::getenv("OMBREL_CITY_AREAS_OSM")) return env;
    const auto path = fs::temp_directory_path() / "ombrel-bench-city-1m-areas.osm";
    if (!fs::exists(path)) {
        const auto part = path.string() + ".part";
        const std::string cmd = std::string("python3 '") + OMBREL_SOURCE_DIR + "/bench/citymodel/generate_city.py' '" +
                                part + "' --min-nodes 1000000 --areas > /dev/null";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("generate_city.py failed");
        fs::rename(part, path);
    }
    return path.string();
}

struct ChildRun {
    double seconds = 0;
    double peakMiB = 0;
};

// Runs argv as a child process with its output discarded; wall time and peak resident memory.
ChildRun RunChild(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(argv[0] + " failed");
    ChildRun r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return r;
}

void Report(benchmark::State& state, const std::vector<std::string>& argv) {
    double peak = 0;
    for (auto _ : state) {
        const ChildRun r = RunChild(argv);
        state.SetIterationTime(r.seconds);
        peak = std::max(peak, r.peakMiB);
    }
    state.counters["peak_MiB"] = peak;
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(CityFile())) / (1024.0 * 1024.0);
}

void BM_SurfacesCity_MetrofabGenerate(benchmark::State& state) {
    const auto out = fs::temp_directory_path() / "ombrel-bench-surfaces";
    Report(state, {METROFAB_EXE, "generate", CityFile(), "--out", out.string()});
}
BENCHMARK(BM_SurfacesCity_MetrofabGenerate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

void BM_SurfacesCity_Ogr2ogrMultipolygons(benchmark::State& state) {
    const auto out = fs::temp_directory_path() / "ombrel-bench-ogr2ogr.geojson";
    // The GeoJSON driver does not overwrite: the old file goes first (the shell execs ogr2ogr,
    // so the time and memory measured are ogr2ogr's).
    Report(state, {"sh", "-c", "rm -f \"$1\" && exec ogr2ogr -f GeoJSON \"$1\" \"$2\" multipolygons", "sh", out.string(),
                   CityFile()});
}
BENCHMARK(BM_SurfacesCity_Ogr2ogrMultipolygons)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

std::vector<glm::vec3> Ring10k() {
    std::vector<glm::vec3> ring;
    for (int i = 0; i < 10000; ++i) {
        const double a = 2.0 * M_PI * i / 10000.0;
        // A wavy ring so that the offset has real work at every corner.
        const double r = 1000.0 + 30.0 * std::sin(a * 97.0);
        ring.emplace_back(static_cast<float>(r * std::cos(a)), 0.0f, static_cast<float>(r * std::sin(a)));
    }
    return ring;
}

void BM_OffsetRing_Shape(benchmark::State& state) {
    engine::Engine::Reset();
    const auto ring = Ring10k();
    auto* shape = engine::GameObject::Create("ring")->AddComponent<Metrofab::Layers::Shape>();
    size_t points = 0;
    for (auto _ : state) {
        shape->Setup(false, &ring, true, 0.01f, 2.0f, 2.0f, 0.01f, Metrofab::Layers::NodeSpacing::Original, 0.0f,
                     false, false, false, Metrofab::Layers::CornerType::Rounded);
        points = static_cast<size_t>(shape->GetPositionsCount(0, false));
        benchmark::DoNotOptimize(shape->outlines->data());
    }
    state.counters["points"] = static_cast<double>(points);
    engine::Engine::Reset();
}
BENCHMARK(BM_OffsetRing_Shape)->Unit(benchmark::kMillisecond);

// The same points through Clipper directly: to integer micrometres, offset, back to metres.
void BM_OffsetRing_RawClipper(benchmark::State& state) {
    const auto ring = Ring10k();
    size_t points = 0;
    for (auto _ : state) {
        ClipperLib::Path path;
        path.reserve(ring.size());
        for (const auto& p : ring) path.push_back(Metrofab::ToIntPoint(p.x, p.z));
        ClipperLib::ClipperOffset offsetter(2.0, 0.01 * 1e6);
        offsetter.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths result;
        offsetter.Execute(result, 2.0 * 1e6);
        std::vector<glm::vec3> back;
        back.reserve(result.at(0).size());
        for (const auto& q : result[0])
            back.emplace_back(static_cast<float>(q.X) / 1e6f, 0.0f, static_cast<float>(q.Y) / 1e6f);
        points = back.size();
        benchmark::DoNotOptimize(back.data());
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_OffsetRing_RawClipper)->Unit(benchmark::kMillisecond);

}  // namespace

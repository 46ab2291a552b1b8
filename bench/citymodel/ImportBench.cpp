// Import of a large OpenStreetMap XML file: parse, then the three reading operations.
// The file is OMBREL_CITY_OSM, or a synthetic city of >= 1,000,000 nodes written once by
// generate_city.py into the temp directory.
#include "citymodel/Database.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

std::string CityFile() {
    if (const char* env = std::getenv("OMBREL_CITY_OSM")) return env;
    const auto path = std::filesystem::temp_directory_path() / "ombrel-bench-city-1m.osm";
    if (!std::filesystem::exists(path)) {
        // Written under another name first, so that an interrupted run leaves no half file.
        const auto part = path.string() + ".part";
        const std::string cmd = std::string("python3 '") + OMBREL_SOURCE_DIR + "/bench/citymodel/generate_city.py' '" +
                                part + "' --min-nodes 1000000 > /dev/null";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("generate_city.py failed");
        std::filesystem::rename(part, path);
    }
    return path.string();
}

void BM_ImportCity(benchmark::State& state) {
    const std::string file = CityFile();
    size_t nodes = 0, ways = 0, relations = 0;
    for (auto _ : state) {
        Metrofab::Database db;
        pugi::xml_document doc;
        Metrofab::Database::LoadXml(file, doc);
        db.ProcessNodes(doc);
        db.ProcessWays(doc);
        db.ProcessRelations(doc, 100);
        nodes = db.mapNodes.size();
        ways = db.mapWays.size();
        relations = db.mapRelations.size();
        benchmark::DoNotOptimize(db.mapNodes.data());
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["ways"] = static_cast<double>(ways);
    state.counters["relations"] = static_cast<double>(relations);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(file)));
}
BENCHMARK(BM_ImportCity)->Unit(benchmark::kMillisecond)->Iterations(3);

// Look-ups as the generators make them: every node of every way, by id.
void BM_LookupWayNodes(benchmark::State& state) {
    const std::string file = CityFile();
    Metrofab::Database db;
    pugi::xml_document doc;
    Metrofab::Database::LoadXml(file, doc);
    db.ProcessNodes(doc);
    db.ProcessWays(doc);
    for (auto _ : state) {
        size_t found = 0;
        for (const auto& w : db.mapWays)
            for (uint64_t id : w.nodes) found += db.GetNode(id) != nullptr;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LookupWayNodes)->Unit(benchmark::kMillisecond);

}  // namespace

// Import of large OpenStreetMap XML files, side by side with osmium reading the same file
// (`osmium cat -f opl FILE -o /dev/null`) in the same run. The files are generated cities of
// 250,000, 500,000 and 1,000,000 nodes (about 50, 100 and 200 MB) written once by
// generate_city.py into the temp directory; OMBREL_CITY_OSM names another file instead.
// Peak memory is measured by bench/citymodel/import_vs_osmium.sh.
#include "citymodel/Database.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace {

std::string CityFile(int64_t minNodes) {
    if (const char* env = std::getenv("OMBREL_CITY_OSM")) return env;
    static std::map<int64_t, std::string> made;
    if (auto it = made.find(minNodes); it != made.end()) return it->second;
    const auto path = std::filesystem::temp_directory_path() / ("ombrel-bench-city-" + std::to_string(minNodes) + ".osm");
    if (!std::filesystem::exists(path)) {
        // Written under another name first, so that an interrupted run leaves no half file.
        const auto part = path.string() + ".part";
        const std::string cmd = std::string("python3 '") + OMBREL_SOURCE_DIR + "/bench/citymodel/generate_city.py' '" +
                                part + "' --min-nodes " + std::to_string(minNodes) + " > /dev/null";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("generate_city.py failed");
        std::filesystem::rename(part, path);
    }
    return made[minNodes] = path.string();
}

struct Counts {
    size_t nodes = 0, ways = 0, relations = 0;
    void Take(const Metrofab::Database& db) {
        nodes = db.mapNodes.size();
        ways = db.mapWays.size();
        relations = db.mapRelations.size();
    }
};

void Counters(benchmark::State& state, const std::string& file, const Counts* counts) {
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(file));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    if (counts) {
        state.counters["nodes"] = static_cast<double>(counts->nodes);
        state.counters["ways"] = static_cast<double>(counts->ways);
        state.counters["relations"] = static_cast<double>(counts->relations);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

// The import metrofab makes: the file read a megabyte at a time.
void BM_ImportInPieces(benchmark::State& state) {
    const std::string file = CityFile(state.range(0));
    Counts counts;
    for (auto _ : state) {
        Metrofab::Database db;
        db.ImportXml(file, 100);
        counts.Take(db);
    }
    Counters(state, file, &counts);
}

// The whole document parsed, then the three reading operations.
void BM_ImportWholeDocument(benchmark::State& state) {
    const std::string file = CityFile(state.range(0));
    Counts counts;
    for (auto _ : state) {
        Metrofab::Database db;
        pugi::xml_document doc;
        Metrofab::Database::LoadXml(file, doc);
        db.ProcessNodes(doc);
        db.ProcessWays(doc);
        db.ProcessRelations(doc, 100);
        counts.Take(db);
    }
    Counters(state, file, &counts);
}

// The peer: osmium reading the same file into its own records and writing them nowhere.
void BM_OsmiumCat(benchmark::State& state) {
    const std::string file = CityFile(state.range(0));
    const std::string cmd = "osmium cat -f opl '" + file + "' -o /dev/null -O";
    if (std::system("osmium --version > /dev/null 2>&1") != 0) {
        state.SkipWithError("osmium is not installed (apt-get install osmium-tool)");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("osmium failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    Counters(state, file, nullptr);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t n : {250000, 500000, 1000000}) b->Arg(n);
    b->ArgName("min_nodes")->Unit(benchmark::kMillisecond)->Iterations(3);
}
BENCHMARK(BM_ImportInPieces)->Apply(Sizes);
BENCHMARK(BM_OsmiumCat)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_ImportWholeDocument)->Apply(Sizes);

// The million-node city, imported once for the look-up benchmarks.
Metrofab::Database& City() {
    static Metrofab::Database db = [] {
        Metrofab::Database d;
        d.ImportXml(CityFile(1000000), 100);
        return d;
    }();
    return db;
}

// Look-ups as the generators make them: every node of every way, by id.
void BM_LookupWayNodes(benchmark::State& state) {
    Metrofab::Database& db = City();
    for (auto _ : state) {
        size_t found = 0;
        for (const auto& w : db.mapWays)
            for (uint64_t id : w.nodes) found += db.GetNode(id) != nullptr;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LookupWayNodes)->Unit(benchmark::kMillisecond);

// The same, with every way taken by position from the non-const list and its first node looked
// up in the way list as well: each look-up rechecks only the element handed out.
void BM_LookupWhileTakingWaysByPosition(benchmark::State& state) {
    Metrofab::Database& db = City();
    for (auto _ : state) {
        size_t found = 0;
        for (size_t i = 0; i < db.mapWays.size(); ++i) {
            const Metrofab::OSM_Way& w = db.mapWays[i];
            found += db.GetWay(w.unique_id) != nullptr;
            for (uint64_t id : w.nodes) found += db.GetNode(id) != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LookupWhileTakingWaysByPosition)->Unit(benchmark::kMillisecond);

}  // namespace

// Roads of the generated city of a million nodes: the five outline families of every road
// against shapely/GEOS buffers of the same centre lines (a child process timing only its
// buffer calls), the classification of every way and node against the import of the same file,
// and the end connections of 20,000 roads through the node index against the pairwise scan.
#include "citylayers/CityGenerator.h"
#include "citylayers/MapRoads.h"

#include "citymodel/Clipping.h"
#include "citymodel/Data.h"
#include "citymodel/Database.h"
#include "citymodel/Map.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace Metrofab;
using Layers::MapRoad;
using Layers::MapRoads;

// OMBREL_CITY_OSM, or the generated city, written once (the import benchmark's file).
std::string CityFile() {
    // A file named by the variable is used as it is: nothing here checks that it exists or has a
    // million nodes.
    if (const char* env = std::getenv("OMBREL_CITY_OSM")) return env;
    const auto path = fs::temp_directory_path() / "ombrel-bench-city-1m.osm";
    if (!fs::exists(path)) {
        // The script writes to a side file that is renamed only after it succeeds. An interrupted
        // run therefore leaves no half-written city under the final name, which the exists() test
        // would accept from then on. Both names are in one directory, so the rename stays within
        // one file system.
        const auto part = path.string() + ".part";
        const std::string cmd = std::string("python3 '") + OMBREL_SOURCE_DIR + "/bench/citymodel/generate_city.py' '" +
                                part + "' --min-nodes 1000000 > /dev/null";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("generate_city.py failed");
        fs::rename(part, path);
    }
    return path.string();
}

// The XML document is local and destroyed on return, so the database must hold its own data and no
// references into the document. Nodes are processed before the ways that refer to them, and
// relations come last.
std::shared_ptr<Database> Import(const std::string& file) {
    auto db = std::make_shared<Database>();
    pugi::xml_document doc;
    Database::LoadXml(file, doc);
    db->ProcessNodes(doc);
    db->ProcessWays(doc);
    db->ProcessRelations(doc, 100);
    return db;
}

// The city's roads, generated once for the outline and classification cases.
struct City {
    // The road pointers do not own anything: the roads belong to the generator's layer, so they
    // are usable only while the generator lives.
    std::shared_ptr<Database> db;
    std::unique_ptr<Layers::CityGenerator> generator;
    std::vector<MapRoad*> roads;
};
// Built on the first call and kept for the rest of the process. Callers fetch it before their
// timing loop, so the import and road creation are not measured.
City& TheCity() {
    static City c = [] {
        City city;
        // The engine is cleared before anything of the city exists. TheNetwork does no such reset,
        // so it leaves a city built earlier alone.
        engine::Engine::Reset();
        city.db = Import(CityFile());
        city.generator = std::make_unique<Layers::CityGenerator>(city.db);
        city.generator->roads().ProcessWays();
        // Roads without a shape are left out here, once, so that our outlines and the shapely
        // buffers work on the same list.
        for (MapRoad* r : city.generator->roads().GetMapRoads(false, -1, true))
            if (r->GetShape()) city.roads.push_back(r);
        return city;
    }();
    return c;
}

void BM_RoadOutlines_Metrofab(benchmark::State& state) {
    City& city = TheCity();
    size_t points = 0;
    for (auto _ : state) {
        // Starts again at zero in each iteration, so the counter reports one pass over the city
        // and not the sum of three.
        points = 0;
        for (MapRoad* r : city.roads) {
            r->CalculatePolySidewalkMiddle();
            r->CalculatePolyWorld();
            r->CalculatePolyWorldFast();
            r->CalculatePolyRoadOnlyWorld();
            r->CalculatePolyRoadOnlyWorldFast();
            // Only the points of polyWorld are counted; the other four outlines are computed but
            // add nothing to this figure.
            for (const auto& p : r->polyWorld) points += p.size();
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["roads"] = static_cast<double>(city.roads.size());
    // Five outlines per road, one for each Calculate call in the loop.
    state.counters["outlines"] = static_cast<double>(city.roads.size() * 5);
    state.counters["world_points"] = static_cast<double>(points);
}
BENCHMARK(BM_RoadOutlines_Metrofab)->Unit(benchmark::kMillisecond)->Iterations(3);

// Gathers centre lines, closed flags and widths into a JSON file before the timing loop, then has
// a Python process buffer them and report its own time.
void BM_RoadOutlines_ShapelyBuffer(benchmark::State& state) {
    City& city = TheCity();
    nlohmann::json lines = nlohmann::json::array(), closed = nlohmann::json::array();
    std::vector<float> widths;
    for (MapRoad* r : city.roads) {
        nlohmann::json line = nlohmann::json::array();
        const auto positions = r->GetPositions();
        // Only x and z are passed on, since the buffers are made in the ground plane; the height y
        // is dropped.
        for (const auto& p : *positions) line.push_back({p.x, p.z});
        lines.push_back(line);
        closed.push_back(r->IsClosed());
        widths.push_back(r->GetRoadWidth());
    }
    // Builds one outline family: a buffer distance for each road, in the order of the lines, and
    // one arc tolerance for them all. A road 6 wide with an extra of 2 gets the distance 6 / 2 + 2
    // = 5.
    auto family = [&](float extra, double arc) {
        nlohmann::json d = nlohmann::json::array();
        for (float w : widths) d.push_back(w / 2 + extra);
        return nlohmann::json{{"d", d}, {"arc", arc}};
    };
    const double arc = city.generator->data().arcTolerance;
    // nlohmann turns a braced list into an object only when each element is a pair that starts
    // with a string. The outer list therefore becomes an object, while the five families, being
    // objects themselves, become an array.
    const nlohmann::json input = {{"lines", lines},
                                  {"closed", closed},
                                  {"families", {family(1, arc), family(2, arc), family(2, 0.1), family(0, arc),
                                                family(0, 0.1)}}};
    const auto file = fs::temp_directory_path() / "ombrel-bench-road-lines.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the child process opens it.
    std::ofstream(file) << input.dump();
    const std::string cmd =
        std::string("/usr/bin/python3 '") + OMBREL_SOURCE_DIR + "/bench/citylayers/buffer_peer.py' '" + file.string() + "'";
    double buffers = 0;
    for (auto _ : state) {
        std::string output;
        // Only the child's standard output arrives through this pipe. It is read to the end before
        // pclose, so a long answer cannot leave the child blocked on a full pipe.
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) throw std::runtime_error("buffer_peer.py did not start");
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
        if (pclose(p) != 0) throw std::runtime_error("buffer_peer.py failed: " + output);
        const auto result = nlohmann::json::parse(output);
        // The child's own figure is recorded, so starting Python and loading the JSON do not
        // count. This works only together with UseManualTime in the registration below.
        state.SetIterationTime(result["seconds"].get<double>());
        buffers = result["buffers"].get<double>();
    }
    state.counters["outlines"] = buffers;
    fs::remove(file);
}
BENCHMARK(BM_RoadOutlines_ShapelyBuffer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_RoadsCity_Import(benchmark::State& state) {
    // Fetched before the loop, so generating the city on a first run is not timed. Each iteration
    // then covers the loading of the XML, the processing and the destruction of the database and
    // document.
    const std::string file = CityFile();
    for (auto _ : state) {
        auto db = Import(file);
        benchmark::DoNotOptimize(db->mapNodes.data());
    }
}
BENCHMARK(BM_RoadsCity_Import)->Unit(benchmark::kMillisecond)->Iterations(3);

// The tag classification of every way and node of the same city, as Process does it.
void BM_RoadsCity_Classify(benchmark::State& state) {
    City& city = TheCity();
    const MapRoads& roads = city.generator->roads();
    const Data& data = city.generator->data();
    size_t ways = 0, nodes = 0;
    for (auto _ : state) {
        ways = nodes = 0;
        // has_value() adds 1 for a way that classifies as a road and 0 otherwise. The road layer
        // is held by const reference and no roads are created, so each iteration sees the same
        // city.
        for (size_t i = 0; i < city.db->mapWays.size(); ++i) ways += roads.ClassifyWay(city.db->mapWays[i], data).has_value();
        for (size_t i = 0; i < city.db->mapNodes.size(); ++i)
            nodes += roads.ClassifyNode(city.db->mapNodes[i], data).has_value();
        benchmark::DoNotOptimize(ways + nodes);
    }
    state.counters["way_roads"] = static_cast<double>(ways);
    state.counters["node_roads"] = static_cast<double>(nodes);
    state.counters["elements"] = static_cast<double>(city.db->mapWays.size() + city.db->mapNodes.size());
}
BENCHMARK(BM_RoadsCity_Classify)->Unit(benchmark::kMillisecond)->Iterations(3);

// 20,000 way roads over a shared pool of nodes: ends on other roads, in their middles, alone.
struct Network {
    std::unique_ptr<Layers::CityGenerator> generator;
    std::vector<MapRoad*> roads;
};
Network& TheNetwork() {
    static Network n = [] {
        Network net;
        auto db = std::make_shared<Database>();
        // The fixed seed matters: the standard defines the sequence of mt19937, so every run gets
        // the same network and timings can be compared.
        std::mt19937 rng(17);
        constexpr int kNodes = 60000, kRoads = 20000;
        for (int i = 0; i < kNodes; ++i) {
            OSM_Node node;
            node.unique_id = static_cast<uint64_t>(i + 1);
            // Lays the nodes out in rows of 250: i = 300 is row 1, column 50, at latitude 48.0001
            // and longitude 11.005.
            node.location = GeoCoord(48.0 + (i / 250) * 1e-4, 11.0 + (i % 250) * 1e-4);
            db->mapNodes.push_back(node);
        }
        for (int w = 0; w < kRoads; ++w) {
            OSM_Way way;
            way.unique_id = static_cast<uint64_t>(w + 1);
            // Gives each way 2 to 6 nodes, so it always has two ends. The node ids drawn below
            // fall in 1 to 60,000, exactly the ids assigned above, so each reference finds a node.
            const int count = 2 + static_cast<int>(rng() % 5);
            for (int k = 0; k < count; ++k) way.nodes.push_back(rng() % kNodes + 1);
            way.tags.emplace_back("highway", "residential");
            db->mapWays.push_back(way);
        }
        net.generator = std::make_unique<Layers::CityGenerator>(db);
        MapRoads& roads = net.generator->roads();
        const Road* type = roads.GetRoad(5);
        // Roads are created straight from the ways with one type, without classification, and
        // net.roads[i] belongs to way i. All ways are in place by now, so mapWays does not
        // reallocate while roads are being made.
        for (size_t i = 0; i < db->mapWays.size(); ++i)
            net.roads.push_back(roads.Create(type, db->mapWays[i], "", 0, 2, 0, false));
        return net;
    }();
    return n;
}

// The pairwise scan on a sample of subjects: its time for all 20,000 is the sample's scaled up.
void BM_EndConnections_Pairwise(benchmark::State& state) {
    Network& net = TheNetwork();
    const MapRoads& roads = net.generator->roads();
    // The first 200 roads serve as the sample, which is fair because the ways are random.
    // BM_EndConnections_Indexed checks its answers on the same 200.
    const size_t sample = 200;
    size_t connected = 0;
    for (auto _ : state) {
        connected = 0;
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < sample; ++i) {
            bool s = false, e = false;
            connected += roads.IsStartOrEndConnected(net.roads[i], s, e);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The scale factor is 20,000 / 200 = 100, so a sample that takes 50 ms is reported as 5 s.
        state.SetIterationTime(seconds * static_cast<double>(net.roads.size()) / sample);
    }
    state.counters["roads"] = static_cast<double>(net.roads.size());
    state.counters["sampled"] = static_cast<double>(sample);
    state.counters["connected_in_sample"] = static_cast<double>(connected);
}
BENCHMARK(BM_EndConnections_Pairwise)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_EndConnections_Indexed(benchmark::State& state) {
    Network& net = TheNetwork();
    const MapRoads& roads = net.generator->roads();
    size_t connected = 0;
    for (auto _ : state) {
        connected = 0;
        // The index is built inside the loop, so its cost is part of the measured time and the
        // comparison with the scan, which needs no preparation, stays fair.
        const MapRoads::NodeIndex index(roads.GetMapRoads(true, -1, true));
        for (MapRoad* r : net.roads) {
            bool s = false, e = false;
            connected += index.IsStartOrEndConnected(r, s, e);
        }
        benchmark::DoNotOptimize(connected);
    }
    // The same answers as the pairwise scan on its sample.
    const MapRoads::NodeIndex index(roads.GetMapRoads(true, -1, true));
    // Runs after the timing loop and compares both end flags road by road. Equal totals would not
    // be enough, as two opposite mistakes could cancel out. A difference marks the whole benchmark
    // as failed.
    for (size_t i = 0; i < 200; ++i) {
        bool s1, e1, s2, e2;
        roads.IsStartOrEndConnected(net.roads[i], s1, e1);
        index.IsStartOrEndConnected(net.roads[i], s2, e2);
        if (s1 != s2 || e1 != e2) state.SkipWithError("the index and the pairwise scan differ");
    }
    state.counters["roads"] = static_cast<double>(net.roads.size());
    state.counters["connected"] = static_cast<double>(connected);
}
BENCHMARK(BM_EndConnections_Indexed)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

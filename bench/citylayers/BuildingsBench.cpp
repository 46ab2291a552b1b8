// Buildings of the generated city of a million nodes cut by the road outlines: our cut (the
// road index built, then every ground footprint minus the outlines near it, as the building
// layer does it) against shapely/GEOS on the same footprints and outlines (an STRtree of the
// road polygons, then footprint minus the union of the roads near it), in a child process
// timing only its tree and cuts; the layer's old way (every footprint against a scan of the
// road layer) on a sample, scaled up; and the whole building layer generated with its cuts.
// The cuts run with the city's roads as they are and moved north into the footprints.
#include "citylayers/CityGenerator.h"
#include "citylayers/MapBuildings.h"
#include "citylayers/MapRoads.h"
#include "citylayers/MapSurfaces.h"

#include "citymodel/Database.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Metrofab;
using Layers::MapBuilding;
using Layers::RoadClipIndex;

// OMBREL_CITY_OSM, or the generated city, written once (the import benchmark's file).
std::string CityFile() {
    if (const char* env = std::getenv("OMBREL_CITY_OSM")) return env;
    const auto path = fs::temp_directory_path() / "ombrel-bench-city-1m.osm";
    if (!fs::exists(path)) {
        const auto part = path.string() + ".part";
        const std::string cmd = std::string("python3 '") + OMBREL_SOURCE_DIR + "/bench/citymodel/generate_city.py' '" +
                                part + "' --min-nodes 1000000 > /dev/null";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("generate_city.py failed");
        fs::rename(part, path);
    }
    return path.string();
}

double Area(const ClipperLib::Paths& paths) {
    double a = 0;
    for (const auto& p : paths) a += ClipperLib::Area(p);
    return a / 1e12;
}

// The city with its roads' outlines, and its ground footprints before any cut by the roads.
struct City {
    std::shared_ptr<Database> db;
    std::unique_ptr<Layers::CityGenerator> generator;
    std::vector<MapBuilding*> ground;
    std::vector<ClipperLib::Paths> footprints;
    std::vector<Rect> rects;
    std::vector<double> areas;
};
City& TheCity() {
    static City c = [] {
        City city;
        city.db = std::make_shared<Database>();
        pugi::xml_document doc;
        Database::LoadXml(CityFile(), doc);
        city.db->ProcessNodes(doc);
        city.db->ProcessWays(doc);
        city.db->ProcessRelations(doc, 100);
        city.generator = std::make_unique<Layers::CityGenerator>(city.db);
        auto& roads = city.generator->roads();
        roads.ProcessWays();
        for (Layers::MapRoad* r : roads.GetMapRoads(false, -1, true)) r->CalculatePolyWorldFast();
        auto& buildings = city.generator->buildings();
        buildings.clipWithRoads = false;
        buildings.Process();
        buildings.clipWithRoads = true;
        for (MapBuilding* b : buildings.GetMapBuildings(true))
            if (b->startHeight == 0.0f && !b->poly.empty()) {
                city.ground.push_back(b);
                city.footprints.push_back(b->poly);
                city.rects.push_back(Layers::BoundsOfPaths(b->poly));
                city.areas.push_back(Area(b->poly));
            }
        return city;
    }();
    return c;
}

// The city's streets run 15 m south of their blocks' first row of footprints, so their
// outlines cut nothing: with a shift (the benchmark's argument, metres north) they cut into
// that row. The outlines go back where they were at the end.
class ShiftedRoads {
public:
    ShiftedRoads(City& city, int metres) : city_(city), dy_(static_cast<ClipperLib::cInt>(metres) * 1000000) { Move(dy_); }
    ~ShiftedRoads() { Move(-dy_); }

private:
    void Move(ClipperLib::cInt dy) {
        if (dy == 0) return;
        for (Layers::MapRoad* r : city_.generator->roads().GetMapRoads(false, -1, true))
            if (r->polyWorldFast)
                for (auto& path : *r->polyWorldFast)
                    for (auto& p : path) p.Y += dy;
    }
    City& city_;
    ClipperLib::cInt dy_;
};

void BM_BuildingsClip_Metrofab(benchmark::State& state) {
    City& city = TheCity();
    const ShiftedRoads shifted(city, static_cast<int>(state.range(0)));
    double area = 0;
    size_t cut = 0;
    for (auto _ : state) {
        area = 0;
        cut = 0;
        const RoadClipIndex index(&city.generator->roads(), &city.generator->surfaces());
        for (size_t i = 0; i < city.footprints.size(); ++i) {
            ClipperLib::Clipper clipper;
            clipper.AddPaths(city.footprints[i], ClipperLib::ptSubject, true);
            index.Clip(clipper, city.rects[i]);
            ClipperLib::PolyTree tree;
            clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            ClipperLib::Paths out;
            ClipperLib::ClosedPathsFromPolyTree(tree, out);
            const double left = Area(out);
            area += left;
            cut += left < city.areas[i] - 1e-6;
        }
        benchmark::DoNotOptimize(area);
    }
    state.counters["footprints"] = static_cast<double>(city.footprints.size());
    state.counters["roads"] = static_cast<double>(RoadClipIndex(&city.generator->roads(), nullptr).size());
    state.counters["cut"] = static_cast<double>(cut);
    state.counters["area_m2"] = area;
}
BENCHMARK(BM_BuildingsClip_Metrofab)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(12);

void BM_BuildingsClip_ShapelyStrtree(benchmark::State& state) {
    City& city = TheCity();
    const ShiftedRoads shifted(city, static_cast<int>(state.range(0)));
    using Json = nlohmann::json;
    auto rings = [](const ClipperLib::Paths& paths) {
        Json out = Json::array();
        for (const auto& p : paths) {
            Json ring = Json::array();
            for (const auto& q : p) ring.push_back({static_cast<double>(q.X) / 1e6, static_cast<double>(q.Y) / 1e6});
            out.push_back(ring);
        }
        return out;
    };
    Json input = {{"roads", Json::array()}, {"footprints", Json::array()}};
    for (Layers::MapRoad* r : city.generator->roads().GetMapRoads(false, 0, true))
        if (r->polyWorldFast) input["roads"].push_back(rings(*r->polyWorldFast));
    for (const auto& f : city.footprints) input["footprints"].push_back(rings(f));
    const auto file = fs::temp_directory_path() / "ombrel-bench-building-clip.json";
    std::ofstream(file) << input.dump();
    input = Json();
    const std::string cmd = std::string("/usr/bin/python3 '") + OMBREL_SOURCE_DIR +
                            "/bench/citylayers/building_clip_peer.py' '" + file.string() + "'";
    Json result;
    double cpu = 0;
    for (auto _ : state) {
        std::string output;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) throw std::runtime_error("building_clip_peer.py did not start");
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
        if (pclose(p) != 0) throw std::runtime_error("building_clip_peer.py failed: " + output);
        result = Json::parse(output);
        state.SetIterationTime(result["seconds"].get<double>());
        cpu += result["cpu_seconds"].get<double>();
    }
    fs::remove(file);
    // The child's CPU time per iteration (the CPU column is this process's, idle while it waits).
    state.counters["peer_cpu_ms"] = cpu * 1e3 / static_cast<double>(state.iterations());
    state.counters["footprints"] = result["footprints"].get<double>();
    state.counters["with_roads_near"] = result["with_roads_near"].get<double>();
    state.counters["cut"] = result["cut"].get<double>();
    state.counters["area_m2"] = result["area"].get<double>();
}
BENCHMARK(BM_BuildingsClip_ShapelyStrtree)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Arg(0)->Arg(12);

// A footprint rebuilt on its own (outside the layer's Process) scans the road layer: the time
// of a sample of them, scaled to all footprints.
void BM_BuildingsClip_LayerScan(benchmark::State& state) {
    City& city = TheCity();
    const size_t sample = std::min<size_t>(200, city.ground.size());
    const size_t step = std::max<size_t>(1, city.ground.size() / std::max<size_t>(1, sample));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < sample; ++i) city.ground[i * step]->CreateShapes();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds * static_cast<double>(city.ground.size()) / static_cast<double>(sample));
    }
    state.counters["footprints"] = static_cast<double>(city.ground.size());
    state.counters["sampled"] = static_cast<double>(sample);
}
BENCHMARK(BM_BuildingsClip_LayerScan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The whole building layer with its cuts: outlines from the database, shapes, map meshes.
void BM_BuildingsLayer_Process(benchmark::State& state) {
    City& city = TheCity();
    // A layer of its own beside the city's, so that the city's footprints stay as they are.
    auto& buildings = city.generator->buildings();
    size_t made = 0;
    for (auto _ : state) {
        auto* go = engine::GameObject::Create("Bench buildings", buildings.transform()->parent());
        auto* layer = go->AddComponent<Layers::MapBuildings>();
        layer->buildings = buildings.buildings;
        layer->buildingTags = buildings.buildingTags;
        const auto start = std::chrono::steady_clock::now();
        layer->Process();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        made = layer->GetMapBuildings(true).size();
        engine::Object::DestroyImmediate(go);
    }
    state.counters["buildings"] = static_cast<double>(made);
}
BENCHMARK(BM_BuildingsLayer_Process)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

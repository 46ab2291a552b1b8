// Roofs of the demo extract's median footprint (by outline points, the straight skeleton's
// work): the hipped roof through CGAL's straight skeleton, as the generation run builds it
// (pitch 6, 0.3 m overhang, angled corners), against the flat roof of the same footprint.
#include "citylayers/CityGenerator.h"
#include "citylayers/MapBuildings.h"
#include "citylayers/RoofBuilder.h"

#include "citymodel/Database.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Metrofab;
using Layers::MapBuilding;

// Times the building of one roof, flat or hipped, on the footprint whose point count is the median
// of the extract. The first call of TheDemo imports and generates the city, and both benchmarks
// then share that one result. RoofSeconds clocks only the BuildRoof calls and hands back an
// average, which the benchmarks pass on as manual time, so neither the import nor the clean-up
// counts.
const char* kDemo = "/usr/share/doc/python-osmnx-doc/examples/tests/input_data/planet_10.068,48.135_10.071,48.137.osm";

size_t Points(const MapBuilding& b) {
    size_t n = 0;
    for (const auto& p : b.poly) n += p.size();
    return n;
}

// The median is a borrowed pointer taken from the generator's building list, so the generator is
// kept beside it for the whole run.
struct Demo {
    std::unique_ptr<Layers::CityGenerator> generator;
    MapBuilding* median = nullptr;
    size_t buildings = 0;
};
Demo& TheDemo() {
    static Demo d = [] {
        Demo demo;
        auto db = std::make_shared<Database>();
        pugi::xml_document doc;
        Database::LoadXml(kDemo, doc);
        db->ProcessNodes(doc);
        db->ProcessWays(doc);
        db->ProcessRelations(doc, 100);
        demo.generator = std::make_unique<Layers::CityGenerator>(db);
        demo.generator->Run();
        std::vector<MapBuilding*> list;
        // Buildings without an outline would count as zero points and pull the median down.
        for (MapBuilding* b : demo.generator->buildings().GetMapBuildings(true))
            if (!b->poly.empty()) list.push_back(b);
        if (list.empty()) throw std::runtime_error("the demo extract has no footprints");
        // Equal point counts are ordered by source id, so the same building is picked whatever
        // order the list came in; std::sort alone keeps no order among equals.
        std::sort(list.begin(), list.end(), [](MapBuilding* a, MapBuilding* b) {
            return Points(*a) != Points(*b) ? Points(*a) < Points(*b) : a->SourceId() < b->SourceId();
        });
        // With an even count this is the upper of the two middle ones: of 4 buildings, index 2,
        // the third smallest.
        demo.median = list[list.size() / 2];
        demo.buildings = list.size();
        return demo;
    }();
    return d;
}

// Seconds per roof of the median footprint; the plot objects made are removed untimed.
double RoofSeconds(ROOF kind, int count, ROOF& built) {
    MapBuilding& b = *TheDemo().median;
    double total = 0;
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto r = Layers::BuildRoof(b, kind, 6, kind == ROOF::Hipped ? 0.3f : 0.0f,
                                         kind == ROOF::Hipped ? Layers::CornerType::Angles : Layers::CornerType::Squared);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        built = r.built;
        // Removed after each round so that 500 rounds don't pile up objects in the scene; a roof
        // without a plot leaves nothing to remove.
        if (r.plot) engine::Object::DestroyImmediate(r.plot->gameObject());
    }
    // The count must be above zero, since 0 / 0 would give NaN.
    return total / count;
}

void BM_Roof_Flat_MedianDemoFootprint(benchmark::State& state) {
    ROOF built = ROOF::Flat;
    for (auto _ : state) state.SetIterationTime(RoofSeconds(ROOF::Flat, 1, built));
    state.counters["points"] = static_cast<double>(Points(*TheDemo().median));
}
BENCHMARK(BM_Roof_Flat_MedianDemoFootprint)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_Roof_Hipped_MedianDemoFootprint(benchmark::State& state) {
    ROOF built = ROOF::Flat;
    for (auto _ : state) state.SetIterationTime(RoofSeconds(ROOF::Hipped, 1, built));
    // BuildRoof reports the kind it really made; without this check a flat roof's time could pass
    // for a hipped one.
    if (built != ROOF::Hipped) state.SkipWithError("the median footprint's hipped roof fell back to a flat one");
    // The ratio against the flat roof of the same footprint, measured here as well.
    ROOF flat = ROOF::Flat;
    // Run after the state loop, so these 500 rounds don't enter the reported time.
    const double flatSeconds = RoofSeconds(ROOF::Flat, 500, flat);
    const double hippedSeconds = RoofSeconds(ROOF::Hipped, 500, built);
    const Demo& demo = TheDemo();
    state.counters["points"] = static_cast<double>(Points(*demo.median));
    state.counters["area_m2"] = demo.median->area;
    state.counters["footprints"] = static_cast<double>(demo.buildings);
    state.counters["flat_us"] = flatSeconds * 1e6;
    state.counters["hipped_to_flat"] = hippedSeconds / flatSeconds;
}
BENCHMARK(BM_Roof_Hipped_MedianDemoFootprint)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

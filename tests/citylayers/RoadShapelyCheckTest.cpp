// Road outlines and nearest-road answers checked by shapely (road_check.py): buffers of the
// same centre lines, and an STRtree over the same outline rings on 10,000 random points.
#include "RoadFixture.h"

#include "citymodel/Clipping.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

namespace citytest {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// An empty path set gives an empty array, not null, because out starts as json::array(); each
// point becomes an [x, y] pair.
json RingsJson(const ClipperLib::Paths& paths) {
    json out = json::array();
    for (const auto& r : Metres(paths)) {
        json ring = json::array();
        for (const auto& p : r) ring.push_back({p.x, p.y});
        out.push_back(ring);
    }
    return out;
}

// Hands the input to the Python script through a temp file named by process id and parses what the
// script prints. It returns null when the pipe can't be opened and a discarded value when the
// output isn't JSON; the caller's is_object() check stops on both.
json RunCheck(const json& input) {
    const fs::path file = fs::temp_directory_path() / ("ombrel-road-check-" + std::to_string(getpid()) + ".json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the script opens the file.
    std::ofstream(file) << input.dump();
    const std::string cmd = std::string("/usr/bin/python3 '") + OMBREL_SOURCE_DIR + "/tests/citylayers/road_check.py' '" +
                            file.string() + "'";
    std::string output;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return json();
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
    // The loop above has read to end of file first; waiting for a child that is still blocked on a
    // full pipe would hang. The status is 0 only for a normal exit with code 0.
    const int status = pclose(p);
    fs::remove(file);
    EXPECT_EQ(status, 0) << output;
    return json::parse(output, nullptr, false);
}

using RoadShapelyCheck = RoadTest;

TEST_F(RoadShapelyCheck, OutlinesAreBuffersOfTheCentreLinesWithinTheArcTolerance) {
    // One generator feeds the streets, the blocks and the probes, so adding or moving a draw
    // changes everything drawn after it.
    std::mt19937 rng(3);
    auto coord = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const char* kinds[] = {"primary", "steps", "track", "footway"};
    std::vector<uint64_t> ends;
    for (int w = 0; w < 40; ++w) {
        std::vector<uint64_t> nodes;
        // Some streets start where an earlier one ended: rounded ends beside squared ones.
        if (!ends.empty() && rng() % 3 == 0) nodes.push_back(ends[rng() % ends.size()]);
        glm::dvec2 at(coord(100, 900), coord(100, 900));
        // Two to six new nodes; a street that joins an earlier end has that node in front of them,
        // so it can have seven.
        const int n = 2 + static_cast<int>(rng() % 5);
        for (int k = 0; k < n; ++k) {
            nodes.push_back(city.Node(at));
            at += glm::dvec2(coord(-60, 60), coord(-60, 60));
            // A step from 100 by -60 would reach 40 and is held at 50, which keeps the streets
            // inside the 0 to 1000 square that the probes cover.
            at = glm::clamp(at, glm::dvec2(50), glm::dvec2(950));
        }
        ends.push_back(nodes.back());
        city.WayOfNodes(nodes, Tags({{"highway", kinds[rng() % 4]}}));
    }
    for (int k = 0; k < 4; ++k) {
        const double x = coord(150, 800), y = coord(150, 800);
        city.Way({{x, y}, {x + 80, y + 10}, {x + 60, y + 90}, {x - 10, y + 50}}, Tags({{"highway", "primary"}}));
    }
    GenerateRoads();
    roads().Process();

    json input;
    input["roads"] = json::array();
    size_t squared = 0;
    for (MapRoad* r : All()) {
        json road;
        json line = json::array();
        const auto positions = r->GetPositions();
        for (const auto& p : *positions) {
            // The line goes through the integer grid and back (1e6 units to one), so shapely
            // buffers the snapped coordinates instead of the raw floats.
            const auto q = Metrofab::ToIntPoint(p.x, p.z);
            line.push_back({q.X / 1e6, q.Y / 1e6});
        }
        road["line"] = line;
        road["closed"] = r->IsClosed();
        road["start"] = r->startEdge == RoadEdge::Squared ? "squared" : "rounded";
        road["end"] = r->endEdge == RoadEdge::Squared ? "squared" : "rounded";
        squared += (r->startEdge == RoadEdge::Squared) + (r->endEdge == RoadEdge::Squared);
        // The outlines are calculated before the families list below, which dereferences the
        // polygon pointers.
        r->CalculatePolyWorld();
        r->CalculatePolyWorldFast();
        r->CalculatePolyRoadOnlyWorld();
        r->CalculatePolyRoadOnlyWorldFast();
        const float w = r->GetRoadWidth();
        // d is the buffer distance from the centre line and o the part of it beyond half the road
        // width. A 6 m road gives d = 4, 5, 5, 3 and 3. The fast outlines are held to a ten times
        // coarser arc tolerance.
        road["families"] = {
            {{"name", "sidewalk_middle"}, {"d", w / 2 + 1}, {"o", 1}, {"arc", 0.01}, {"rings", RingsJson(*r->polySidewalkMiddle)}},
            {{"name", "world"}, {"d", w / 2 + 2}, {"o", 2}, {"arc", 0.01}, {"rings", RingsJson(r->polyWorld)}},
            {{"name", "world_fast"}, {"d", w / 2 + 2}, {"o", 2}, {"arc", 0.1}, {"rings", RingsJson(*r->polyWorldFast)}},
            {{"name", "road_only"}, {"d", w / 2}, {"o", 0}, {"arc", 0.01}, {"rings", RingsJson(*r->polyRoadOnlyWorld)}},
            {{"name", "road_only_fast"}, {"d", w / 2}, {"o", 0}, {"arc", 0.1},
             {"rings", RingsJson(*r->polyRoadOnlyWorldFast)}},
        };
        input["roads"].push_back(road);
    }
    // Each road adds 0 to 2 to the count, so these two bounds make sure that squared and rounded
    // ends both occur.
    EXPECT_GT(squared, 20u);
    EXPECT_LT(squared, 2 * All().size());

    // The nearest-road probes over the same roads: the candidates' rings, each on its own.
    const auto candidates = roads().GetMapRoads(true, 0, true);
    // Rings carry the index of their road in candidates, and the probes below use the same index,
    // so both must be built from this one vector. A road with several rings repeats its index.
    json rings = json::array();
    for (size_t i = 0; i < candidates.size(); ++i)
        for (const auto& ring : RingsJson(*candidates[i]->polyWorldFast)) rings.push_back({i, ring});
    json probes = json::array();
    for (int k = 0; k < 10000; ++k) {
        // Narrowed to float before use, so the script gets exactly the point that GetNearestRoad
        // was asked about.
        const glm::vec2 p(static_cast<float>(coord(0, 1000)), static_cast<float>(coord(0, 1000)));
        glm::vec2 q(0.0f);
        MapRoad* found = roads().GetNearestRoad(p, q, true);
        const auto it = std::find(candidates.begin(), candidates.end(), found);
        // No road is -1. A road that isn't among the candidates gets candidates.size(), an index
        // no ring carries.
        const int index = found ? static_cast<int>(it - candidates.begin()) : -1;
        probes.push_back({p.x, p.y, index, q.x, q.y});
    }
    input["nearest"] = {{"rings", rings}, {"probes", probes}};

    const json result = RunCheck(input);
    ASSERT_TRUE(result.is_object()) << result.dump();
    std::cout << "shapely: " << result["families"].dump() << "\nSTRtree: " << result["nearest"].dump() << "\n";
    for (const auto& [name, f] : result["families"].items()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(f["count"].get<size_t>(), All().size());
        // Chords sag within the arc tolerance, or up to 2.25 times it on a short join whose step
        // count Clipper rounds down; vertices lie on the exact outline or, where a dead-end cut
        // crosses a chord, on that chord.
        EXPECT_LE(f["vertex_distance"].get<double>(), 2.25 * f["arc"].get<double>() + 0.002) << f.dump();
        EXPECT_LE(f["sag"].get<double>(), 2.25 * f["arc"].get<double>() + 0.002) << f.dump();
        // The lower bound shows that the tolerance is really used: for arc 0.1 the sag must lie
        // between 0.05 and 0.227, for 0.01 between 0.005 and 0.0245. Much finer arcs fail too.
        EXPECT_GE(f["sag"].get<double>(), 0.5 * f["arc"].get<double>()) << f.dump();
        // The area covered by only one of the two shapes stays under 0.2 % of the total, which
        // catches a missing or extra piece that the distances alone could miss.
        EXPECT_LT(f["sym_area"].get<double>(), f["area"].get<double>() * 0.002) << f.dump();
    }
    EXPECT_TRUE(result["outside_tolerance"].empty()) << result["outside_tolerance"].dump();
    const json& near = result["nearest"];
    EXPECT_EQ(near["probes"].get<int>(), 10000);
    EXPECT_LT(near["max_distance_difference"].get<double>(), 2e-3) << near.dump();
    EXPECT_EQ(near["wrong_road_count"].get<int>(), 0) << near.dump();
}

}  // namespace
}  // namespace citytest

#pragma once
// Roads over the small city of CityFixture: a handful of road types with their tag rules, and
// helpers to read outlines back in metres.

#include "CityFixture.h"

#include "citylayers/MapRoads.h"

#include <string>

namespace citytest {

using Metrofab::PRIORITY_COMPARISON;
using Metrofab::Road;
using Metrofab::ROAD_TYPE;
using Metrofab::RoadEdge;

// Types (id = position): 0 Street (Curbed, 2 x 3.5 m), 1 Path (Offset, 1 x 2 m), 2 Track (Flat),
// 3 River (Flat, on the Water surface), 4 Turning (node, 10 m), 5 Steps (Curbed, 1 x 1.5 m).
// Rules: highway=primary|residential -> Street, footway -> Path, steps -> Steps, track -> Track,
// waterway=river -> River, highway=turning_circle -> Turning, service -> Street.
inline RoadProfile SmallRoadProfile() {
    RoadProfile p;
    auto type = [&](const char* name, bool node, ROAD_TYPE cross, int lanes, float laneWidth, int surface) {
        Road r(static_cast<int32_t>(p.roads.size()), node);
        r.name = name;
        r.roadType = cross;
        r.surface = surface;
        if (!node) {
            r.lanes = lanes;
            r.laneWidth = laneWidth;
        }
        r.colour = {0.3f, 0.3f, 0.3f, 1.0f};
        p.roads.push_back(r);
    };
    type("Street", false, ROAD_TYPE::Curbed, 2, 3.5f, 0);
    type("Path", false, ROAD_TYPE::Offset, 1, 2.0f, 0);
    type("Track", false, ROAD_TYPE::Flat, 1, 3.0f, 0);
    type("River", false, ROAD_TYPE::Flat, 1, 6.0f, 1);
    type("Turning", true, ROAD_TYPE::Curbed, 0, 0.0f, 0);
    type("Steps", false, ROAD_TYPE::Curbed, 1, 1.5f, 0);
    p.roads[0].speedLimit = 30;
    auto rule = [&](const char* k, const char* v, int index) {
        ObjectTag t;
        t.tag = OSM_Tag(k, v);
        t.index = index;
        p.roadTags.push_back(t);
    };
    rule("highway", "primary", 0);
    rule("highway", "residential", 0);
    rule("highway", "footway", 1);
    rule("highway", "steps", 5);
    rule("highway", "track", 2);
    rule("waterway", "river", 3);
    rule("highway", "turning_circle", 4);
    rule("highway", "service", 0);
    return p;
}

inline std::vector<OSM_Tag> Tags(std::initializer_list<std::pair<const char*, const char*>> list) {
    std::vector<OSM_Tag> out;
    for (const auto& [k, v] : list) out.emplace_back(k, v);
    return out;
}

// Paths in metres.
inline std::vector<Ring> Metres(const ClipperLib::Paths& paths, glm::dvec2 shift = {0, 0}) {
    std::vector<Ring> out;
    for (const auto& path : paths) {
        Ring r;
        for (const auto& p : path) r.emplace_back(p.X / 1e6 + shift.x, p.Y / 1e6 + shift.y);
        out.push_back(r);
    }
    return out;
}

struct Extent {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
};
inline Extent ExtentOf(const std::vector<Ring>& rings) {
    Extent e;
    for (const auto& r : rings)
        for (const auto& p : r) {
            e.minX = std::min(e.minX, p.x);
            e.maxX = std::max(e.maxX, p.x);
            e.minY = std::min(e.minY, p.y);
            e.maxY = std::max(e.maxY, p.y);
        }
    return e;
}

class RoadTest : public CityTest {
protected:
    CityGenerator& GenerateRoads(RoadProfile profile = SmallRoadProfile()) {
        generator = std::make_unique<CityGenerator>(city.db, DefaultSurfaceProfile(), std::move(profile));
        return *generator;
    }
    MapRoads& roads() { return generator->roads(); }
    std::vector<MapRoad*> All() { return roads().GetMapRoads(false, -1, true); }
    // The road made from the way (or node) with that OSM id, or nullptr.
    MapRoad* BySource(uint64_t id) {
        for (MapRoad* r : All())
            if (r->SourceId() == id) return r;
        return nullptr;
    }
    // An open way through the points.
    uint64_t Line(const std::vector<glm::dvec2>& pts, std::vector<OSM_Tag> tags) {
        return city.Way(pts, std::move(tags), false);
    }
    uint64_t TaggedNode(glm::dvec2 at, std::vector<OSM_Tag> tags) {
        const uint64_t id = city.Node(at);
        city.db->mapNodes.back().tags = std::move(tags);
        return id;
    }
};

}  // namespace citytest

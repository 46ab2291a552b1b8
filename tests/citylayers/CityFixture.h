#pragma once
// A small city built in code: nodes placed in map metres, ways and relations with tags, and a
// generator over it whose map area (512 m tiles from the origin) covers the anchors.

#include "citylayers/CityGenerator.h"
#include "citylayers/LayerWriter.h"
#include "citylayers/MapSurfaces.h"

#include "citymodel/Database.h"
#include "citymodel/LayerManager.h"
#include "citymodel/Map.h"

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace citytest {

// The concrete layer classes share their names with the city model's interfaces: take the
// layers' namespace whole and the model's names one by one.
using namespace Metrofab::Layers;
using Metrofab::Data;
using Metrofab::Database;
using Metrofab::GeoCoord;
using Metrofab::LayerManager;
using Metrofab::Map;
using Metrofab::MapCoord;
using Metrofab::ObjectTag;
using Metrofab::OSM_Node;
using Metrofab::OSM_Relation;
using Metrofab::OSM_Tag;
using Metrofab::OSM_Way;
using Metrofab::Rect;
using Metrofab::Surface;

inline const GeoCoord kOrigin(48.0, 10.0);

struct CityBuilder {
    std::shared_ptr<Database> db = std::make_shared<Database>();
    uint64_t nextNode = 1, nextWay = 1000, nextRelation = 5000;

    // Anchors at (0, 0) and (1000, 1000): the map area is 2 x 2 tiles, clipped at -100 .. 1124.
    CityBuilder() {
        Node({0, 0});
        Node({1000, 1000});
    }
    uint64_t Node(glm::dvec2 metres) {
        OSM_Node n;
        n.unique_id = nextNode++;
        n.location = MetresToGeo(kOrigin, metres);
        db->mapNodes.push_back(n);
        return n.unique_id;
    }
    uint64_t Way(const std::vector<glm::dvec2>& pts, std::vector<OSM_Tag> tags, bool close = true) {
        OSM_Way w;
        w.unique_id = nextWay++;
        for (const auto& p : pts) w.nodes.push_back(Node(p));
        if (close) w.nodes.push_back(w.nodes.front());
        w.tags = std::move(tags);
        db->mapWays.push_back(w);
        return w.unique_id;
    }
    uint64_t WayOfNodes(std::vector<uint64_t> nodes, std::vector<OSM_Tag> tags = {}) {
        OSM_Way w;
        w.unique_id = nextWay++;
        w.nodes = std::move(nodes);
        w.tags = std::move(tags);
        db->mapWays.push_back(w);
        return w.unique_id;
    }
    uint64_t Square(double x, double y, double size, std::vector<OSM_Tag> tags) {
        return Way({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}, std::move(tags));
    }
    uint64_t Relation(std::vector<std::pair<uint64_t, std::string>> members, std::vector<OSM_Tag> tags) {
        OSM_Relation r;
        r.unique_id = nextRelation++;
        for (auto& [id, role] : members) {
            r.ways.push_back(id);
            r.roles.push_back(role);
        }
        r.tags = std::move(tags);
        r.tags.emplace_back("type", "multipolygon");
        db->mapRelations.push_back(r);
        return r.unique_id;
    }
};

class CityTest : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        generator.reset();
        Reset();
    }
    static void Reset() {
        engine::Engine::Reset();
        engine::Physics::ResetWorld();
        Map::SetInstance(nullptr);
        LayerManager::SetInstance(nullptr);
    }
    CityGenerator& Generate(SurfaceProfile profile = DefaultSurfaceProfile()) {
        generator = std::make_unique<CityGenerator>(city.db, std::move(profile));
        return *generator;
    }
    // Surfaces made from OSM (the land left out).
    std::vector<MapSurface*> OsmSurfaces() const {
        std::vector<MapSurface*> out;
        for (auto* s : generator->surfaces().GetMapSurfaces(-1, true))
            if (s->SourceId() != 0) out.push_back(s);
        return out;
    }
    static double TrueArea(const MapSurface& s) {
        std::vector<Ring> rings;
        for (const auto& path : *s.poly) {
            Ring r;
            for (const auto& p : path) r.emplace_back(p.X / 1e6, p.Y / 1e6);
            rings.push_back(r);
        }
        return PolygonArea(GroupRings(rings));
    }

    CityBuilder city;
    std::unique_ptr<CityGenerator> generator;
    engine::LogCapture log;
};

}  // namespace citytest

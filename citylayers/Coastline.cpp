/*
 * Fills the surface layer with land, either from coastline GeoJSON or as one default rectangle
 * around the map. Process picks the route: with the coastline filter bit set and a text present,
 * it projects each feature's positions relative to the data's origin, intersects them with the
 * city area and creates a surface per resulting contour. Otherwise CreateDefault runs. Both routes
 * need the shared Data and a surface layer whose list holds the index surfaceLand, and both give
 * their land priority -1.
 */
#include "citylayers/Coastline.h"

#include "citylayers/MapSurfaces.h"

#include "citymodel/Clipping.h"
#include "citymodel/Data.h"
#include "citymodel/Log.h"
#include "citymodel/Map.h"
#include "citymodel/UtilitySpline.h"

#include "platform/GameObject.h"
#include "platform/JsonRead.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace Metrofab::Layers {

namespace {

using json = nlohmann::json;

// Returns a reference into j, so j must outlive the result. A missing key or a non-object yields
// the shared empty array, which lets callers chain lookups and loop without checks.
const json& Member(const json& j, const char* key) {
    static const json empty = json::array();
    if (!j.is_object()) return empty;
    auto it = j.find(key);
    return it == j.end() ? empty : *it;
}

// [longitude, latitude, ...] with two finite numbers, else nothing.
bool ReadPosition(const json& p, double& lon, double& lat) {
    // The size test comes first because indexing a const array past its end is undefined in
    // nlohmann::json.
    if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number()) return false;
    lon = p[0].get<double>();
    lat = p[1].get<double>();
    return std::isfinite(lon) && std::isfinite(lat);
}

}  // namespace

// Prefers the layer linked on the map; an empty link or one of another type fails the cast and
// falls through to the object search.
MapSurfaces* Coastline::SurfaceLayer() const {
    if (auto* map = Map::Instance())
        if (auto* s = dynamic_cast<MapSurfaces*>(map->mapSurfaces.Get())) return s;
    return engine::Object::FindObjectOfType<MapSurfaces>(false);
}

void Coastline::Process() {
    Data* data = MapSurfaces::GetData();
    if (!data) return;
    // Only these two cases produce default land; text that fails to parse further down leaves the
    // map without any.
    if ((data->process & PROCESSING_FILTER::Coastline) == PROCESSING_FILTER::None || !jsonCoastline) {
        CreateDefault();
        return;
    }
    MapSurfaces* layer = SurfaceLayer();
    if (!layer || surfaceLand < 0 || surfaceLand >= static_cast<int>(layer->surfaces.size())) {
        LogInfo("Coastline:Process - Default Surface not set, coastline processing skipped.");
        return;
    }
    // Declared outside the try block because the ring pointers collected below point into it.
    json doc;
    try {
        doc = engine::ReadJson<json>(*jsonCoastline);
    } catch (const json::exception& e) {
        LogWarning(std::string("Coastline:Process - the GeoJSON text cannot be read: ") + e.what());
        return;
    }
    const GeoCoord origin = data->GetOrigin();
    ClipperLib::Clipper clipper;
    size_t featureIndex = 0;
    for (const json& feature : Member(doc, GEOJSON_FEATURES)) {
        const json& geometry = Member(feature, GEOJSON_GEOMETRY);
        const json& coordinates = Member(geometry, GEOJSON_COORDINATES);
        // A multipolygon's polygons follow one another like the rings of one polygon.
        std::vector<const json*> rings;
        const bool multi = geometry.is_object() && geometry.value("type", std::string()) == "MultiPolygon";
        for (const json& r : coordinates) {
            if (multi)
                for (const json& inner : r) rings.push_back(&inner);
            else
                rings.push_back(&r);
        }
        ClipperLib::Path path;
        for (const json* ring : rings) {
            if (!ring->is_array()) continue;
            for (const json& position : *ring) {
                double lon = 0, lat = 0;
                if (!ReadPosition(position, lon, lat)) {
                    LogWarning("Coastline:Process - position without two finite numbers skipped in feature " +
                               std::to_string(featureIndex) + ": " + position.dump());
                    continue;
                }
                // GeoJSON stores longitude first, while GeoCoord takes latitude first.
                const MapCoord c = GeoCoord(lat, lon).GetMapCoord(origin);
                // An out-of-range position is dropped alone; the feature's other points still form
                // its path.
                try {
                    path.push_back(ToIntPoint(static_cast<float>(c.x), static_cast<float>(c.y)));
                } catch (const std::out_of_range&) {
                    LogWarning("Coastline:Process - position out of the map's range skipped in feature " +
                               std::to_string(featureIndex) + ": " + position.dump());
                }
            }
        }
        // A closed path needs at least three points to enclose an area.
        if (path.size() > 2) clipper.AddPath(path, ClipperLib::ptSubject, true);
        // Counts features without a usable path too, so the warnings give the zero-based position
        // in the feature list.
        ++featureIndex;
    }
    data->ClipWithCityArea(clipper, transform(), ClipperLib::ptClip, Data::CLIPPING_BUFFER_SIZE);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    ClipperLib::Paths closed;
    ClipperLib::ClosedPathsFromPolyTree(tree, closed);
    for (const auto& p : closed) {
        std::vector<glm::vec3> points;
        points.reserve(p.size());
        // Back from integer clipping units to map units: X 2500000 becomes x 2.5, and the
        // clipper's Y becomes z.
        for (const auto& q : p)
            points.emplace_back(static_cast<float>(q.X) / 1000000.0f, 0.0f, static_cast<float>(q.Y) / 1000000.0f);
        if (MapSurface* s = layer->Create(surfaceLand, points, "Land")) s->priority = -1;
    }
}

void Coastline::CreateDefault() {
    Data* data = MapSurfaces::GetData();
    MapSurfaces* layer = SurfaceLayer();
    // Process calls this before its own layer and index checks, so they are needed here as well.
    if (!data || !layer || surfaceLand < 0 || surfaceLand >= static_cast<int>(layer->surfaces.size())) return;
    // Side length of the whole map: with 512 m tiles and an area of 4, S is 2048 and the
    // rectangle, widened by 100 on every side, measures 2248.
    const float S = static_cast<float>(data->GetTerrainSize() * data->area);
    const glm::vec2 c = data->GetTerrainPosition(data->tile.x, data->tile.y);
    const std::vector<glm::vec3> rectangle{{c.x - 100, 0, c.y - 100},
                                           {c.x - 100, 0, c.y + 100 + S},
                                           {c.x + 100 + S, 0, c.y + 100 + S},
                                           {c.x + 100 + S, 0, c.y - 100}};
    std::vector<glm::vec3> spaced;
    if (!Utility::CreateSymmetricallySpacedPolyline(rectangle, 128.0f, spaced, true)) return;
    if (MapSurface* s = layer->Create(surfaceLand, spaced, "Land")) s->priority = -1;
}

}  // namespace Metrofab::Layers

#pragma once
// The outline paths of an OpenStreetMap way or multipolygon relation, in micrometres of map
// space, handed to a clipper: closed member loops as subject (clip for "inner" members), the
// open members chained into closed subject rings.

#include "citymodel/GeoCoord.h"
#include "citymodel/Osm.h"

#include <polyclipping/clipper.hpp>

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include <optional>

namespace engine {
class Component;
class Transform;
}

namespace Metrofab {
class Data;
class Database;
}

namespace Metrofab::Layers {

// owner names the logging class ("MapSurface", "MapBuilding"): missing nodes are logged as
// "<owner>::CreateShapes - can't find node in (relation )way #<id>". Every found node's
// (x, z) also goes into points when given.
void AddOsmOutlines(ClipperLib::Clipper& clipper, Database& db, const GeoCoord& origin, const OSM_Relation* relation,
                    const OSM_Way* way, const std::string& owner, std::vector<glm::vec2>* points = nullptr);

// Shared by the generated map objects: the sum of the areas their Shapes report (statistics
// refreshed), and the removal of their map mesh (collider, renderer and mesh at once).
float RefreshShapeArea(const engine::Component& owner);
void DestroyMapMesh(engine::Component& owner);

// A micrometre path as map positions (x, 0, z) in metres.
std::vector<glm::vec3> ToPositions(const ClipperLib::Path& path);

// The outlines filled non-zero (inner members cut away), then clipped to the map area grown by
// its clipping margin (relative to parent): the closed result paths, or nullopt when nothing
// is left. A fill that yields paths but no closed one is logged as
// "<owner>::CreateShapes - no closed paths in solution #<sourceId>".
std::optional<ClipperLib::Paths> OsmOutlinesInArea(const Data& data, const engine::Transform* parent,
                                                   const OSM_Relation* relation, const OSM_Way* way,
                                                   const std::string& owner, uint64_t sourceId,
                                                   std::vector<glm::vec2>* points = nullptr);

}  // namespace Metrofab::Layers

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

namespace Metrofab {
class Database;
}

namespace Metrofab::Layers {

// owner names the logging class ("MapSurface", "MapBuilding"): missing nodes are logged as
// "<owner>::CreateShapes - can't find node in (relation )way #<id>". Every found node's
// (x, z) also goes into points when given.
void AddOsmOutlines(ClipperLib::Clipper& clipper, Database& db, const GeoCoord& origin, const OSM_Relation* relation,
                    const OSM_Way* way, const std::string& owner, std::vector<glm::vec2>* points = nullptr);

}  // namespace Metrofab::Layers

#pragma once
// JSON form of the city model's stored records: coordinates, OpenStreetMap records and the
// database asset. Reading validates every member; a wrong type, a missing member or an
// unknown enumeration value throws nlohmann::json::exception or std::invalid_argument.

#include "citymodel/Database.h"
#include "citymodel/GeoCoord.h"
#include "citymodel/Osm.h"

#include <nlohmann/json.hpp>

namespace Metrofab {

void to_json(nlohmann::ordered_json& j, const GeoCoord& g);
void from_json(const nlohmann::ordered_json& j, GeoCoord& g);
void to_json(nlohmann::ordered_json& j, const MapCoord& m);
void from_json(const nlohmann::ordered_json& j, MapCoord& m);
void to_json(nlohmann::ordered_json& j, const OSM_Tag& t);
void from_json(const nlohmann::ordered_json& j, OSM_Tag& t);
void to_json(nlohmann::ordered_json& j, const OSM_Node& n);
void from_json(const nlohmann::ordered_json& j, OSM_Node& n);
void to_json(nlohmann::ordered_json& j, const OSM_Way& w);
void from_json(const nlohmann::ordered_json& j, OSM_Way& w);
void to_json(nlohmann::ordered_json& j, const OSM_Relation& r);
void from_json(const nlohmann::ordered_json& j, OSM_Relation& r);
void to_json(nlohmann::ordered_json& j, const Database& db);
// Replaces the database's frame and records.
void from_json(const nlohmann::ordered_json& j, Database& db);

}  // namespace Metrofab

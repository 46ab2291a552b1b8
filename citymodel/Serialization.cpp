/*
 * Converts map records and the whole Database to and from ordered JSON through overloads that
 * nlohmann finds by argument type, so handling a Database also runs those for its nodes, ways,
 * relations, tags and coordinates. Writing copies fields straight into members and stores
 * enumerations as integers. Reading passes ids, 32-bit integers and enumerations through the
 * checking helpers at the top, which throw on a value that does not fit. A Database is filled only
 * after its whole input has been read, and its index is invalidated last.
 */
#include "citymodel/Serialization.h"

#include "platform/JsonRead.h"

#include <stdexcept>
#include <string>

namespace Metrofab {

using Json = nlohmann::ordered_json;

namespace {

// A member holding a 32-bit integer. nlohmann's get<int32_t> would truncate a larger one and
// is undefined for a float beyond the range; a value that is no number keeps its type error.
int32_t Int32(const Json& v, const char* name) {
    if (!v.is_number()) return v.get<int32_t>();
    if (auto i = engine::JsonInteger<int32_t>(v)) return *i;
    throw std::invalid_argument(std::string("Database - \"") + name + "\" is not a 32-bit integer: " + v.dump());
}

// The list passed in is the full set of accepted values, so a new enumerator has to be added at
// the call before data holding it will load. The comparison is made on integers, before any cast,
// so an unlisted number cannot become an E.
template <class E>
E Enum(const Json& j, const char* name, std::initializer_list<E> allowed) {
    const int32_t v = Int32(j.at(name), name);
    for (E e : allowed)
        if (static_cast<int32_t>(e) == v) return e;
    throw std::invalid_argument(std::string("Database - \"") + name + "\" has no member " + std::to_string(v));
}

// nlohmann stores a parsed non-negative integer as unsigned, while a Json built in code from an
// int is signed; the second test admits that form when it is not negative. So 5 passes in both
// forms, and -1, 5.0 and "5" throw.
uint64_t Id(const Json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>();
    if (v.is_number_integer() && v.get<int64_t>() >= 0) return static_cast<uint64_t>(v.get<int64_t>());
    throw std::invalid_argument("Database - an id is not an unsigned integer: " + v.dump());
}

uint64_t Id(const Json& j, const char* name) { return Id(j.at(name)); }

std::vector<uint64_t> Ids(const Json& j, const char* name) {
    const Json& list = j.at(name);
    // Needed because a range loop over a JSON object visits its values: {"a": 7} would otherwise
    // be read as a list holding 7.
    if (!list.is_array()) throw std::invalid_argument(std::string("Database - \"") + name + "\" is not a list");
    std::vector<uint64_t> out;
    out.reserve(list.size());
    for (const Json& v : list) out.push_back(Id(v));
    return out;
}

}  // namespace

void to_json(Json& j, const GeoCoord& g) { j = Json{{"latitude", g.latitude}, {"longitude", g.longitude}}; }
void from_json(const Json& j, GeoCoord& g) {
    g.latitude = j.at("latitude").get<double>();
    g.longitude = j.at("longitude").get<double>();
}
void to_json(Json& j, const MapCoord& m) { j = Json{{"x", m.x}, {"y", m.y}}; }
void from_json(const Json& j, MapCoord& m) {
    m.x = j.at("x").get<double>();
    m.y = j.at("y").get<double>();
}
void to_json(Json& j, const OSM_Tag& t) { j = Json{{"key", t.key}, {"value", t.value}}; }
void from_json(const Json& j, OSM_Tag& t) {
    t.key = j.at("key").get<std::string>();
    t.value = j.at("value").get<std::string>();
}

void to_json(Json& j, const OSM_Node& n) {
    j = Json{{"unique_id", n.unique_id}, {"location", n.location}, {"tags", n.tags}, {"type", static_cast<int32_t>(n.type)}};
}
void from_json(const Json& j, OSM_Node& n) {
    n.unique_id = Id(j, "unique_id");
    n.location = j.at("location").get<GeoCoord>();
    n.tags = j.at("tags").get<std::vector<OSM_Tag>>();
    n.type = Enum(j, "type", {NODE_TYPE::Normal, NODE_TYPE::Entrance});
}

void to_json(Json& j, const OSM_Way& w) { j = Json{{"unique_id", w.unique_id}, {"nodes", w.nodes}, {"tags", w.tags}}; }
void from_json(const Json& j, OSM_Way& w) {
    w.unique_id = Id(j, "unique_id");
    w.nodes = Ids(j, "nodes");
    w.tags = j.at("tags").get<std::vector<OSM_Tag>>();
}

void to_json(Json& j, const OSM_Relation& r) {
    j = Json{{"unique_id", r.unique_id}, {"nodes", r.nodes},   {"ways", r.ways},
             {"relations", r.relations}, {"roles", r.roles}, {"tags", r.tags},
             {"type", static_cast<int32_t>(r.type)}};
}
void from_json(const Json& j, OSM_Relation& r) {
    r.unique_id = Id(j, "unique_id");
    r.nodes = Ids(j, "nodes");
    r.ways = Ids(j, "ways");
    r.relations = Ids(j, "relations");
    r.roles = j.at("roles").get<std::vector<std::string>>();
    // The two lists must have equal length, one role per way; nodes and relations have no such
    // partner. Reading unique_id first lets the message name the relation.
    if (r.roles.size() != r.ways.size())
        throw std::invalid_argument("Database - relation " + std::to_string(r.unique_id) + " has " +
                                    std::to_string(r.roles.size()) + " roles for " + std::to_string(r.ways.size()) +
                                    " ways");
    r.tags = j.at("tags").get<std::vector<OSM_Tag>>();
    const int32_t type = Int32(j.at("type"), "type");
    // A range test takes the place of a list here, which holds only while the enumerators run
    // without gaps from 0 to TUNNEL; one added after TUNNEL is rejected until this bound moves.
    if (type < 0 || type > static_cast<int32_t>(RELATION_TYPE::TUNNEL))
        throw std::invalid_argument("Database - \"type\" has no member " + std::to_string(type));
    r.type = static_cast<RELATION_TYPE>(type);
}

void to_json(Json& j, const Database& db) {
    // The inner braces of tile hold two numbers and no key, so nlohmann builds an array [x, y]
    // from them, the form that from_json checks for.
    j = Json{{"source", static_cast<int32_t>(db.source)},
             {"filename", db.filename},
             {"minLocation", db.minLocation},
             {"maxLocation", db.maxLocation},
             {"terrainSize", static_cast<int32_t>(db.terrainSize)},
             {"recursion", static_cast<int32_t>(db.recursion)},
             {"area", db.area},
             {"origin", db.origin},
             {"tile", {db.tile.x, db.tile.y}},
             {"mapNodes", db.mapNodes},
             {"mapWays", db.mapWays},
             {"mapRelations", db.mapRelations}};
}

void from_json(const Json& j, Database& db) {
    // Read everything first, so that a bad member leaves the database as it was.
    Database in;
    in.source = Enum(j, "source", {DATA_SOURCE::Download, DATA_SOURCE::Database, DATA_SOURCE::XML, DATA_SOURCE::Custom});
    in.filename = j.at("filename").get<std::string>();
    in.minLocation = j.at("minLocation").get<GeoCoord>();
    in.maxLocation = j.at("maxLocation").get<GeoCoord>();
    in.terrainSize = Enum(j, "terrainSize",
                          {TERRAIN_SIZE::VerySmall, TERRAIN_SIZE::Small, TERRAIN_SIZE::Medium, TERRAIN_SIZE::Large});
    in.recursion = Enum(j, "recursion", {DATA_RECURSION::CompletedWays, DATA_RECURSION::CompletedWaysAndRelations});
    in.area = Int32(j.at("area"), "area");
    in.origin = j.at("origin").get<GeoCoord>();
    const Json& tile = j.at("tile");
    if (!tile.is_array() || tile.size() != 2) throw std::invalid_argument("Database - \"tile\" must hold two numbers");
    in.tile = {Int32(tile[0], "tile"), Int32(tile[1], "tile")};
    in.mapNodes = j.at("mapNodes").get<std::vector<OSM_Node>>();
    in.mapWays = j.at("mapWays").get<std::vector<OSM_Way>>();
    in.mapRelations = j.at("mapRelations").get<std::vector<OSM_Relation>>();
    // Nothing is left to check from here on, so the parsed fields are handed over one by one, the
    // file name and record lists by move.
    db.source = in.source;
    db.filename = std::move(in.filename);
    db.minLocation = in.minLocation;
    db.maxLocation = in.maxLocation;
    db.terrainSize = in.terrainSize;
    db.recursion = in.recursion;
    db.area = in.area;
    db.origin = in.origin;
    db.tile = in.tile;
    db.mapNodes = std::move(in.mapNodes);
    db.mapWays = std::move(in.mapWays);
    db.mapRelations = std::move(in.mapRelations);
    // Must come after the moves: an index built over the former record lists does not describe the
    // new ones.
    db.InvalidateIndex();
}

}  // namespace Metrofab

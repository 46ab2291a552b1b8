#pragma once

#include "citymodel/GeoCoord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Metrofab {

enum class NODE_TYPE : int32_t { Normal = 0, Entrance = 1 };

enum class RELATION_TYPE : int32_t {
    MULTIPOLYGON = 0,
    ROUTE = 1,
    ROUTE_MASTER = 2,
    SUPERROUTE = 3,
    RESTRICTION = 4,
    BOUNDARY = 5,
    SITE = 6,
    ASSOCIATED_STREET = 7,
    PUBLIC_TRANSPORT = 8,
    STREET = 9,
    DESTINATION_SIGN = 10,
    WATERWAY = 11,
    ENFORCEMENT = 12,
    BRIDGE = 13,
    TUNNEL = 14,
};

class OSM_Tag {
public:
    std::string key;
    std::string value;

    OSM_Tag() = default;
    OSM_Tag(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}

    // Key or value is exactly one of fixme, todo, FIXME, TODO.
    bool NeedsFixing() const;
    // Key is exactly "indoor".
    bool IsInterior() const;
};

class OSM_Node {
public:
    uint64_t unique_id = 0;
    GeoCoord location;
    std::vector<OSM_Tag> tags;
    NODE_TYPE type = NODE_TYPE::Normal;
};

class OSM_Way {
public:
    uint64_t unique_id = 0;
    std::vector<uint64_t> nodes;
    std::vector<OSM_Tag> tags;

    // An empty way has no first or last node: these return 0 and IsLoop is false.
    uint64_t GetFirstNodeID() const { return nodes.empty() ? 0 : nodes.front(); }
    uint64_t GetLastNodeID() const { return nodes.empty() ? 0 : nodes.back(); }
    bool IsLoop() const { return !nodes.empty() && nodes.front() == nodes.back(); }
    bool HasNode(uint64_t testNode) const;
    int NodeInstances(uint64_t testNode) const;
};

class OSM_Relation {
public:
    uint64_t unique_id = 0;
    std::vector<uint64_t> nodes;
    std::vector<uint64_t> ways;
    std::vector<uint64_t> relations;
    std::vector<std::string> roles;
    std::vector<OSM_Tag> tags;
    RELATION_TYPE type = RELATION_TYPE::MULTIPOLYGON;

    // Whether the first listing of way_id has the role "inner".
    bool isHole(uint64_t way_id) const;
};

// One rule of a layer's type table.
class ObjectTag {
public:
    OSM_Tag tag{"key", "value"};
    int32_t index = -1;

    // Key equal and value equal or the rule's value empty.
    bool Matches(const OSM_Tag& t) const { return tag.key == t.key && (tag.value.empty() || tag.value == t.value); }
};

// The first rule in list order that matches any of the tags, or nullptr.
const ObjectTag* FindObjectTag(const std::vector<ObjectTag>& rules, const std::vector<OSM_Tag>& tags);

} // namespace Metrofab

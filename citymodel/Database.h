#pragma once

#include "citymodel/GeoCoord.h"
#include "citymodel/MapEnums.h"
#include "citymodel/Osm.h"

#include <glm/vec2.hpp>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace pugi {
class xml_document;
}

namespace Metrofab {

// Raised when OpenStreetMap XML lacks an attribute the reading needs or holds a bad number.
class OsmFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One OpenStreetMap import: its frame and its node, way and relation records.
class Database {
public:
    DATA_SOURCE source = DATA_SOURCE::Download;
    std::string filename;
    GeoCoord minLocation;
    GeoCoord maxLocation;
    TERRAIN_SIZE terrainSize = TERRAIN_SIZE::Medium;
    DATA_RECURSION recursion = DATA_RECURSION::CompletedWays;
    int32_t area = 1;
    GeoCoord origin;
    glm::ivec2 tile{0, 0};
    std::vector<OSM_Node> mapNodes;
    std::vector<OSM_Way> mapWays;
    std::vector<OSM_Relation> mapRelations;

    void Clear();

    // Append the records of a parsed document. A missing attribute or a bad number throws
    // OsmFormatError; the records appended before it stay.
    void ProcessNodes(const pugi::xml_document& doc);
    void ProcessWays(const pugi::xml_document& doc);
    void ProcessRelations(const pugi::xml_document& doc, int32_t maxWaysInRelation);

    // Parse an OpenStreetMap XML file (no DTD, no entity expansion). Throws OsmFormatError.
    static void LoadXml(const std::string& path, pugi::xml_document& doc);

    // The first record with the id, or nullptr. Served by an index equal to a linear search.
    OSM_Node* GetNode(uint64_t id);
    OSM_Way* GetWay(uint64_t id);
    OSM_Relation* GetRelation(uint64_t id);

    OSM_Node* GetStartNode(const OSM_Way* way);
    OSM_Node* GetEndNode(const OSM_Way* way);
    bool isClosed(const OSM_Way* way);

    // The next way of a ring from the open end of way, or nullptr (reverse then unchanged).
    const OSM_Way* GetNextLinkedWayInRelation(const std::vector<const OSM_Way*>& relationWays, const OSM_Way* way,
                                              bool& reverse);

    // The id indexes follow appends and clears by themselves; call this after changing a
    // record's unique_id in place.
    void InvalidateIndex();

private:
    struct Index {
        const void* data = nullptr;
        size_t size = static_cast<size_t>(-1);
        std::unordered_map<uint64_t, size_t> first;
    };
    template <class T> T* Lookup(std::vector<T>& list, Index& index, uint64_t id);

    Index _nodeIndex, _wayIndex, _relationIndex;
};

} // namespace Metrofab

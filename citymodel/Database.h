#pragma once

#include "citymodel/GeoCoord.h"
#include "citymodel/MapEnums.h"
#include "citymodel/Osm.h"
#include "citymodel/RecordList.h"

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
    // Plain lists to their readers; they count their edits so that the id indexes stay true.
    // After an element handed out by a non-const operator[] the next look-up checks that
    // element's id; after any other non-const access (a non-const loop, an insertion, an
    // assignment) it compares all ids with the index's, about a millisecond a million records.
    RecordList<OSM_Node> mapNodes;
    RecordList<OSM_Way> mapWays;
    RecordList<OSM_Relation> mapRelations;

    void Clear();

    // Append the records of a parsed document. A missing attribute or a bad number throws
    // OsmFormatError; the records appended before it stay.
    void ProcessNodes(const pugi::xml_document& doc);
    void ProcessWays(const pugi::xml_document& doc);
    void ProcessRelations(const pugi::xml_document& doc, int32_t maxWaysInRelation);

    // Parse an OpenStreetMap XML file (no DTD, no entity expansion). Throws OsmFormatError.
    static void LoadXml(const std::string& path, pugi::xml_document& doc);

    // LoadXml followed by ProcessNodes, ProcessWays and ProcessRelations, with the same records,
    // log lines and errors, in memory close to the records: the file is parsed about a megabyte at
    // a time (pieceBytes, grown for an element that does not fit). On an error in the
    // document's form nothing is appended.
    void ImportXml(const std::string& path, int32_t maxWaysInRelation, size_t pieceBytes = size_t{1} << 20);

    // The first record with the id, or nullptr: what a linear search finds, served by an index
    // that checks itself after any edit of the list (and after an id changed through the
    // record last returned).
    OSM_Node* GetNode(uint64_t id);
    OSM_Way* GetWay(uint64_t id);
    OSM_Relation* GetRelation(uint64_t id);

    OSM_Node* GetStartNode(const OSM_Way* way);
    OSM_Node* GetEndNode(const OSM_Way* way);
    bool isClosed(const OSM_Way* way);

    // The next way of a ring from the open end of way, or nullptr (reverse then unchanged).
    const OSM_Way* GetNextLinkedWayInRelation(const std::vector<const OSM_Way*>& relationWays, const OSM_Way* way,
                                              bool& reverse);

    // The id indexes follow the lists' edits by themselves; this drops them outright (an id
    // changed through a reference kept across a look-up is the one edit they cannot see).
    void InvalidateIndex();

private:
    struct Index {
        const void* data = nullptr;
        size_t size = static_cast<size_t>(-1);
        std::vector<uint64_t> ids;  // the list's ids when the index was made
        std::unordered_map<uint64_t, size_t> first;
        size_t lastHit = static_cast<size_t>(-1);
        uint64_t lastId = 0;
    };
    template <class T> T* Lookup(RecordList<T>& list, Index& index, uint64_t id);

    Index _nodeIndex, _wayIndex, _relationIndex;
};

} // namespace Metrofab

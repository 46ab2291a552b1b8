#pragma once
// The reading of single OpenStreetMap elements, shared by the whole-document and the piecewise
// reader. Not part of the city model's interface.

#include "citymodel/Osm.h"

#include <cstdint>
#include <string>

namespace pugi {
class xml_node;
}

namespace Metrofab::detail {

// Each fills the record from the element and returns whether it is kept; an element without a
// needed attribute or with a bad number throws OsmFormatError.
bool ReadNode(const pugi::xml_node& el, OSM_Node& node);
bool ReadWay(const pugi::xml_node& el, OSM_Way& way);
// A multipolygon over the way limit is not kept and tooLong gets its log line.
bool ReadRelation(const pugi::xml_node& el, int32_t maxWaysInRelation, OSM_Relation& rel, std::string& tooLong);

// Throws OsmFormatError saying what is wrong when path is not a readable OpenStreetMap XML file:
// missing, a directory or other non-file, unreadable, or compressed (bzip2, gzip, xz, zstd, PBF).
void CheckXmlFile(const std::string& path);

// The flags both readers parse with: no DOCTYPE handling, so DTD entities are never expanded.
unsigned XmlParseFlags();

}  // namespace Metrofab::detail

/*
 * Reads an OSM XML file into a Database with pugixml. LoadXml comes first: it fills the document
 * and makes sure it has an "osm" root. ProcessNodes, ProcessWays and ProcessRelations then walk
 * the children of that root and append to their own list; none of them reads what another has
 * written. Malformed input ends the reading with an OsmFormatError, and elements appended before
 * that point stay in the database.
 */
#pragma once
// The whole-document reading as it stood before the piecewise import, kept word for word as the
// reference that both readings are compared with.

#include "citymodel/Database.h"
#include "citymodel/Log.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace Metrofab::Reference {


// Returns a pointer into the document, valid as long as the document lives and the attribute is
// unchanged. An attribute that is present but empty passes here; the number parsers reject it
// themselves.
inline const char* Required(const pugi::xml_node& el, const char* name) {
    pugi::xml_attribute a = el.attribute(name);
    if (!a) {
        throw OsmFormatError(std::string("Database - element \"") + el.name() + "\" lacks the attribute \"" + name +
                             "\"" + (el.attribute("id") ? std::string(" (id ") + el.attribute("id").value() + ")" : ""));
    }
    return a.value();
}

// from_chars skips no blanks and takes no sign for an unsigned type, and the pointer check demands
// that the whole text is used: "12a" stops after two of three characters and is refused. A value
// beyond 64 bits is refused through the error code.
inline uint64_t ParseId(const pugi::xml_node& el, const char* name) {
    const char* text = Required(el, name);
    const size_t len = std::strlen(text);
    uint64_t v = 0;
    auto [ptr, ec] = std::from_chars(text, text + len, v);
    if (ec != std::errc() || ptr != text + len || len == 0)
        throw OsmFormatError(std::string("Database - \"") + name + "\" of element \"" + el.name() +
                             "\" is not an unsigned integer: \"" + text + "\"");
    return v;
}

inline double ParseCoordinate(const pugi::xml_node& el, const char* name) {
    const char* text = Required(el, name);
    const size_t len = std::strlen(text);
    double v = 0;
    auto [ptr, ec] = std::from_chars(text, text + len, v);
    // from_chars also accepts "inf" and "nan", hence the isfinite check. Whether a latitude or
    // longitude lies in its valid range is not tested.
    if (ec != std::errc() || ptr != text + len || len == 0 || !std::isfinite(v))
        throw OsmFormatError(std::string("Database - \"") + name + "\" of element \"" + el.name() +
                             "\" is not a number: \"" + text + "\"");
    return v;
}

// Elements with a "visible" attribute are kept only when it is exactly "true".
inline bool Visible(const pugi::xml_node& el) {
    pugi::xml_attribute a = el.attribute("visible");
    return !a || std::strcmp(a.value(), "true") == 0;
}

// Counts the elements first so that the list grows once. Hidden elements are counted too, so the
// reservation can be larger than needed but not too small.
template <class T>
inline void Reserve(std::vector<T>& list, const pugi::xml_node& root, const char* name) {
    size_t n = 0;
    for (pugi::xml_node el = root.child(name); el; el = el.next_sibling(name)) ++n;
    list.reserve(list.size() + n);
}

inline pugi::xml_node Root(const pugi::xml_document& doc) {
    pugi::xml_node root = doc.child("osm");
    if (!root) throw OsmFormatError("Database - the document has no \"osm\" root element");
    return root;
}

inline OSM_Tag ReadTag(const pugi::xml_node& t) { return OSM_Tag(Required(t, "k"), Required(t, "v")); }

struct RelationTypeName {
    const char* text;
    RELATION_TYPE type;
};
// Matching is exact and case-sensitive. A value not listed here leaves the type of the relation as
// it was.
constexpr RelationTypeName kRelationTypes[] = {
    {"multipolygon", RELATION_TYPE::MULTIPOLYGON},
    {"route", RELATION_TYPE::ROUTE},
    {"route_master", RELATION_TYPE::ROUTE_MASTER},
    {"superroute", RELATION_TYPE::SUPERROUTE},
    {"restriction", RELATION_TYPE::RESTRICTION},
    {"boundary", RELATION_TYPE::BOUNDARY},
    {"site", RELATION_TYPE::SITE},
    {"associatedStreet", RELATION_TYPE::ASSOCIATED_STREET},
    {"public_transport", RELATION_TYPE::PUBLIC_TRANSPORT},
    {"street", RELATION_TYPE::STREET},
    {"destination_sign", RELATION_TYPE::DESTINATION_SIGN},
    {"waterway", RELATION_TYPE::WATERWAY},
    {"enforcement", RELATION_TYPE::ENFORCEMENT},
    {"bridge", RELATION_TYPE::BRIDGE},
    {"tunnel", RELATION_TYPE::TUNNEL},
};

inline void LoadXml(const std::string& path, pugi::xml_document& doc) {
    // Default parsing minus DOCTYPE handling: pugixml never expands DTD entities, and only the
    // five predefined entities and character references are decoded.
    const unsigned flags = pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute;
    pugi::xml_parse_result r = doc.load_file(path.c_str(), flags);
    // These states mean the file could not be read, so there is no useful offset to report; the
    // other failures are about the content and name the offset.
    if (r.status == pugi::status_file_not_found || r.status == pugi::status_io_error ||
        r.status == pugi::status_out_of_memory)
        throw OsmFormatError("Database - cannot read \"" + path + "\": " + r.description());
    if (!r)
        throw OsmFormatError("Database - cannot parse \"" + path + "\": " + r.description() + " at offset " +
                             std::to_string(r.offset));
    // Called for its exception alone: a well-formed file with another root is refused here, before
    // the database is touched.
    Root(doc);
}

inline void ProcessNodes(Database& db, const pugi::xml_document& doc) {
    auto& mapNodes = db.mapNodes;
    Reserve(mapNodes, Root(doc), "node");
    for (pugi::xml_node el = Root(doc).child("node"); el; el = el.next_sibling("node")) {
        // Must come before the attributes are parsed: a deleted node in OSM data has
        // visible="false" and may carry no position, which would otherwise throw.
        if (!Visible(el)) continue;
        OSM_Node node;
        node.unique_id = ParseId(el, "id");
        node.location.latitude = ParseCoordinate(el, "lat");
        node.location.longitude = ParseCoordinate(el, "lon");
        for (pugi::xml_node t = el.child("tag"); t; t = t.next_sibling("tag")) {
            node.tags.push_back(ReadTag(t));
            // The key alone decides, whatever its value, so entrance=yes and entrance=main both
            // mark the node.
            if (node.tags.back().key == "entrance") node.type = NODE_TYPE::Entrance;
        }
        mapNodes.push_back(std::move(node));
    }
}

inline void ProcessWays(Database& db, const pugi::xml_document& doc) {
    auto& mapWays = db.mapWays;
    Reserve(mapWays, Root(doc), "way");
    for (pugi::xml_node el = Root(doc).child("way"); el; el = el.next_sibling("way")) {
        if (!Visible(el)) continue;
        OSM_Way way;
        way.unique_id = ParseId(el, "id");
        // References keep their document order and repeats, so a closed way still ends with its
        // first node. They are not looked up, and may name nodes that the file does not contain.
        for (pugi::xml_node nd = el.child("nd"); nd; nd = nd.next_sibling("nd")) way.nodes.push_back(ParseId(nd, "ref"));
        for (pugi::xml_node t = el.child("tag"); t; t = t.next_sibling("tag")) way.tags.push_back(ReadTag(t));
        mapWays.push_back(std::move(way));
    }
}

inline void ProcessRelations(Database& db, const pugi::xml_document& doc, int32_t maxWaysInRelation) {
    auto& mapRelations = db.mapRelations;
    for (pugi::xml_node el = Root(doc).child("relation"); el; el = el.next_sibling("relation")) {
        if (!Visible(el)) continue;
        OSM_Relation rel;
        rel.unique_id = ParseId(el, "id");
        for (pugi::xml_node m = el.child("member"); m; m = m.next_sibling("member")) {
            const std::string_view type = Required(m, "type");
            if (type == "node") {
                rel.nodes.push_back(ParseId(m, "ref"));
            } else if (type == "way") {
                // ways and roles are parallel lists: roles[i] belongs to ways[i], so both must
                // grow together. Roles of nodes and relations are not kept, and members of an
                // unknown type are skipped.
                rel.ways.push_back(ParseId(m, "ref"));
                rel.roles.emplace_back(Required(m, "role"));
            } else if (type == "relation") {
                rel.relations.push_back(ParseId(m, "ref"));
            }
        }
        for (pugi::xml_node t = el.child("tag"); t; t = t.next_sibling("tag")) {
            rel.tags.push_back(ReadTag(t));
            const OSM_Tag& tag = rel.tags.back();
            if (tag.key != "type") continue;
            // With several "type" tags, the last one with a known value decides.
            for (const auto& entry : kRelationTypes)
                if (tag.value == entry.text) rel.type = entry.type;
        }
        // Tested after the whole relation has been read, so a malformed relation of another type
        // still throws.
        if (rel.type != RELATION_TYPE::MULTIPOLYGON) continue;
        // With a limit of 2, a relation of three ways is dropped. A limit of 0 still admits a
        // relation without ways, while a negative limit drops even that, which is why it has its
        // own test.
        if (rel.ways.size() > static_cast<size_t>(std::max<int32_t>(maxWaysInRelation, 0)) || maxWaysInRelation < 0) {
            LogInfo("Database::ProcessRelation - too many ways in relation #" + std::to_string(rel.unique_id));
            continue;
        }
        mapRelations.push_back(std::move(rel));
    }
}


}  // namespace Metrofab::Reference

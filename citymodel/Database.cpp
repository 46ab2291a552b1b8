/*
 * Turns OpenStreetMap XML into node, way and relation records and finds those records again by id.
 * LoadXml checks and parses a file, then the Process methods walk the root's children and hand
 * each element to a reader in detail, which the piecewise import uses too, so both apply the same
 * rules. Bad input surfaces as OsmFormatError, while hidden or unwanted elements are dropped.
 * Look-ups go through an index per list that is checked against the list's edits before it is
 * used. The way helpers build on those look-ups to compare end nodes and chain ways into rings.
 */
#include "citymodel/Database.h"

#include "citymodel/DatabaseRead.h"
#include "citymodel/Log.h"

#include <pugixml.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace Metrofab {

namespace {

// Whether the parser's name s is exactly name (both are short: no library call).
inline bool Named(const char* s, std::string_view name) {
    // A shorter s stops the loop at its terminator, which differs from the expected character, so
    // nothing past it is read.
    for (char c : name)
        if (*s++ != c) return false;
    // Rejects names that merely begin with name, such as "nodes" for "node".
    return *s == '\0';
}

// The first attribute of that name, as pugixml's attribute() finds it.
inline const char* Attribute(const pugi::xml_node& el, std::string_view name) {
    // Null means absent, which keeps it apart from an attribute that is present but empty. The
    // text belongs to the document and lives only as long as it does.
    for (pugi::xml_attribute a = el.first_attribute(); a; a = a.next_attribute())
        if (Named(a.name(), name)) return a.value();
    return nullptr;
}

// Being noreturn, it lets callers use the pointer after their null test. The id is added when the
// element has one, as in: element "node" lacks the attribute "lat" (id 7).
[[noreturn]] void Lacks(const pugi::xml_node& el, std::string_view name) {
    const char* id = Attribute(el, "id");
    throw OsmFormatError(std::string("Database - element \"") + el.name() + "\" lacks the attribute \"" +
                         std::string(name) + "\"" + (id ? std::string(" (id ") + id + ")" : ""));
}

const char* Required(const pugi::xml_node& el, std::string_view name) {
    const char* v = Attribute(el, name);
    if (!v) Lacks(el, name);
    return v;
}

// The whole text must be digits: "12x" stops early, "-1", "+1" and " 1" do not start with a digit,
// and a value above 64 bits reports out of range. The null test has to come before strlen.
uint64_t ParseId(const pugi::xml_node& el, std::string_view name, const char* text) {
    if (!text) Lacks(el, name);
    const size_t len = std::strlen(text);
    uint64_t v = 0;
    auto [ptr, ec] = std::from_chars(text, text + len, v);
    if (ec != std::errc() || ptr != text + len || len == 0)
        throw OsmFormatError(std::string("Database - \"") + std::string(name) + "\" of element \"" + el.name() +
                             "\" is not an unsigned integer: \"" + text + "\"");
    return v;
}

uint64_t ParseId(const pugi::xml_node& el, std::string_view name) { return ParseId(el, name, Attribute(el, name)); }

// from_chars ignores the locale, so the decimal point is a dot everywhere. It also accepts "inf"
// and "nan", which is why the result is tested for being finite.
double ParseCoordinate(const pugi::xml_node& el, std::string_view name, const char* text) {
    if (!text) Lacks(el, name);
    const size_t len = std::strlen(text);
    double v = 0;
    auto [ptr, ec] = std::from_chars(text, text + len, v);
    if (ec != std::errc() || ptr != text + len || len == 0 || !std::isfinite(v))
        throw OsmFormatError(std::string("Database - \"") + std::string(name) + "\" of element \"" + el.name() +
                             "\" is not a number: \"" + text + "\"");
    return v;
}

// Elements with a "visible" attribute are kept only when it is exactly "true".
bool Visible(const char* visible) { return !visible || std::strcmp(visible, "true") == 0; }
bool Visible(const pugi::xml_node& el) { return Visible(Attribute(el, "visible")); }

// The children of that name in document order, as child()/next_sibling() walk them.
template <class F> void ForEachChild(const pugi::xml_node& el, std::string_view name, F f) {
    for (pugi::xml_node c = el.first_child(); c; c = c.next_sibling())
        if (Named(c.name(), name)) f(c);
}

// Room for every element of that name, so that large imports append without regrowing.
template <class T>
void Reserve(std::vector<T>& list, const pugi::xml_node& root, const char* name) {
    // Counts first, so that one allocation is enough. Elements dropped later, such as hidden ones,
    // are counted too, so some room may stay unused.
    size_t n = 0;
    for (pugi::xml_node el = root.child(name); el; el = el.next_sibling(name)) ++n;
    list.reserve(list.size() + n);
}

pugi::xml_node Root(const pugi::xml_document& doc) {
    pugi::xml_node root = doc.child("osm");
    if (!root) throw OsmFormatError("Database - the document has no \"osm\" root element");
    return root;
}

// "v" is asked for first, as the reading has always done: a tag lacking both is reported by its "v".
OSM_Tag ReadTag(const pugi::xml_node& t) {
    // A statement of its own, because C++ leaves the evaluation order of call arguments open and
    // the error reported would then depend on the compiler.
    const char* v = Required(t, "v");
    return OSM_Tag(Required(t, "k"), v);
}

struct RelationTypeName {
    const char* text;
    RELATION_TYPE type;
};
// Matching is exact and case-sensitive, and a value not listed leaves the relation's type as it
// was. ReadRelation then keeps only MULTIPOLYGON.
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

} // namespace

// Pointers obtained earlier from GetNode, GetWay or GetRelation are invalid afterwards. The lists
// are assigned empty vectors because clear() would keep the capacity of a large import.
void Database::Clear() {
    source = DATA_SOURCE::Download;
    origin = GeoCoord();
    minLocation = GeoCoord();
    maxLocation = GeoCoord();
    area = 1;
    tile = {0, 0};
    terrainSize = TERRAIN_SIZE::Medium;
    recursion = DATA_RECURSION::CompletedWays;
    mapNodes = std::vector<OSM_Node>();
    mapWays = std::vector<OSM_Way>();
    mapRelations = std::vector<OSM_Relation>();
    InvalidateIndex();
}

void Database::LoadXml(const std::string& path, pugi::xml_document& doc) {
    // Comes before the parse so that a compressed or PBF file gets a message saying what it is,
    // not a bare syntax error.
    detail::CheckXmlFile(path);
    pugi::xml_parse_result r = doc.load_file(path.c_str(), detail::XmlParseFlags());
    // These failures concern reading, not the text, so they are reported without an offset.
    if (r.status == pugi::status_file_not_found || r.status == pugi::status_io_error ||
        r.status == pugi::status_out_of_memory)
        throw OsmFormatError("Database - cannot read \"" + path + "\": " + r.description());
    if (!r)
        throw OsmFormatError("Database - cannot parse \"" + path + "\": " + r.description() + " at offset " +
                             std::to_string(r.offset));
    // Called only for its exception: a well-formed file with another root fails here, before any
    // record is read.
    Root(doc);
}

namespace detail {

// Comments and processing instructions get no nodes in the tree under these flags. Line ends
// become "\n", and tabs or line breaks inside attribute values become spaces. PieceReader passes
// the same flags, which its agreement with the whole-document reading depends on.
unsigned XmlParseFlags() {
    // Default parsing minus DOCTYPE handling: pugixml never expands DTD entities, and only the
    // five predefined entities and character references are decoded.
    return pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute;
}

void CheckXmlFile(const std::string& path) {
    // Always throws, so the checks below rely on not continuing after a call to it.
    auto fail = [&](const std::string& why) { throw OsmFormatError("Database - cannot read \"" + path + "\": " + why); };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) fail(errno == ENOENT ? "no such file" : std::strerror(errno));
    if (S_ISDIR(st.st_mode)) fail("it is a directory, not a file");
    // Tested before open, since opening a named pipe for reading would wait for a writer.
    if (!S_ISREG(st.st_mode)) fail("it is not a regular file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(std::strerror(errno));
    unsigned char head[32] = {};
    // An empty file gives 0 bytes, matches no signature and is left for the parser to reject.
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n < 0) fail(std::strerror(errno));
    const std::string_view h(reinterpret_cast<const char*>(head), static_cast<size_t>(n));
    // substr clips at the end of the view, so a file shorter than the signature simply compares
    // unequal.
    auto starts = [&](std::string_view magic) { return h.substr(0, magic.size()) == magic; };
    const char* packer = nullptr;
    // The xz signature contains a zero byte, so its length is given explicitly. Its literal is
    // split after "\xfd" because the hex escape is kept apart from the text that follows.
    if (starts("BZh")) packer = "bzip2 (bzcat)";
    else if (starts("\x1f\x8b")) packer = "gzip (zcat)";
    else if (starts(std::string_view("\xfd" "7zXZ\0", 6))) packer = "xz (xzcat)";
    else if (starts("\x28\xb5\x2f\xfd")) packer = "zstd (zstdcat)";
    if (packer) fail(std::string("it is compressed with ") + packer + "; decompress it to OpenStreetMap XML first");
    // A PBF file opens with the length of its first block header, whose type is "OSMHeader".
    if (h.size() > 4 && h[0] == 0 && h.substr(4).find("OSMHeader") != std::string_view::npos)
        fail("it is an OpenStreetMap PBF file; only OpenStreetMap XML can be imported (osmium cat FILE -o FILE.osm)");
}

bool ReadNode(const pugi::xml_node& el, OSM_Node& node) {
    // One walk over the attributes finds the first of each name.
    const char *visible = nullptr, *id = nullptr, *lat = nullptr, *lon = nullptr;
    // A repeated attribute falls through the chain because its pointer is already set, so the
    // first one wins, as with Attribute.
    for (pugi::xml_attribute a = el.first_attribute(); a; a = a.next_attribute()) {
        const char* n = a.name();
        if (!id && Named(n, "id")) id = a.value();
        else if (!lat && Named(n, "lat")) lat = a.value();
        else if (!lon && Named(n, "lon")) lon = a.value();
        else if (!visible && Named(n, "visible")) visible = a.value();
    }
    // Decided before anything is parsed, so a hidden node without coordinates is skipped instead
    // of raising an error.
    if (!Visible(visible)) return false;
    node.unique_id = ParseId(el, "id", id);
    node.location.latitude = ParseCoordinate(el, "lat", lat);
    node.location.longitude = ParseCoordinate(el, "lon", lon);
    ForEachChild(el, "tag", [&](const pugi::xml_node& t) {
        node.tags.push_back(ReadTag(t));
        // The key alone decides, whatever its value, and later tags do not undo it.
        if (node.tags.back().key == "entrance") node.type = NODE_TYPE::Entrance;
    });
    return true;
}

// References keep their document order and repeats: a ring stored as 1, 2, 3, 1 keeps the final 1,
// which isClosed needs. They are not checked against mapNodes.
bool ReadWay(const pugi::xml_node& el, OSM_Way& way) {
    if (!Visible(el)) return false;
    way.unique_id = ParseId(el, "id");
    ForEachChild(el, "nd", [&](const pugi::xml_node& nd) { way.nodes.push_back(ParseId(nd, "ref")); });
    ForEachChild(el, "tag", [&](const pugi::xml_node& t) { way.tags.push_back(ReadTag(t)); });
    return true;
}

// False has two meanings: with tooLong still empty the relation is dropped silently, with it
// filled the caller has a line to log. The string is never cleared here, so it must be empty on
// entry.
bool ReadRelation(const pugi::xml_node& el, int32_t maxWaysInRelation, OSM_Relation& rel, std::string& tooLong) {
    if (!Visible(el)) return false;
    rel.unique_id = ParseId(el, "id");
    ForEachChild(el, "member", [&](const pugi::xml_node& m) {
        const std::string_view type = Required(m, "type");
        if (type == "node") {
            rel.nodes.push_back(ParseId(m, "ref"));
        } else if (type == "way") {
            // ways[i] and roles[i] describe the same member, so both are pushed together. An empty
            // role is kept as an empty string; a missing one throws.
            rel.ways.push_back(ParseId(m, "ref"));
            rel.roles.emplace_back(Required(m, "role"));
        } else if (type == "relation") {
            rel.relations.push_back(ParseId(m, "ref"));
        }
    });
    ForEachChild(el, "tag", [&](const pugi::xml_node& t) {
        rel.tags.push_back(ReadTag(t));
        const OSM_Tag& tag = rel.tags.back();
        if (tag.key != "type") return;
        // With several "type" tags, the last one whose value is in the table wins.
        for (const auto& entry : kRelationTypes)
            if (tag.value == entry.text) rel.type = entry.type;
    });
    // Comes before the length test, so a long route or boundary is dropped without a log line.
    if (rel.type != RELATION_TYPE::MULTIPOLYGON) return false;
    // A limit of 100 keeps 100 ways and drops 101. The clamp stops a negative limit from turning
    // into a huge unsigned number, and the second test then makes such a limit drop even a
    // relation without ways.
    if (rel.ways.size() > static_cast<size_t>(std::max<int32_t>(maxWaysInRelation, 0)) || maxWaysInRelation < 0) {
        tooLong = "Database::ProcessRelation - too many ways in relation #" + std::to_string(rel.unique_id);
        return false;
    }
    return true;
}

}  // namespace detail

void Database::ProcessNodes(const pugi::xml_document& doc) {
    Reserve(mapNodes, Root(doc), "node");
    for (pugi::xml_node el = Root(doc).child("node"); el; el = el.next_sibling("node")) {
        // Built apart from the list and moved in only when complete, so an element that throws
        // halfway leaves no partial record.
        OSM_Node node;
        if (detail::ReadNode(el, node)) mapNodes.push_back(std::move(node));
    }
}

void Database::ProcessWays(const pugi::xml_document& doc) {
    Reserve(mapWays, Root(doc), "way");
    for (pugi::xml_node el = Root(doc).child("way"); el; el = el.next_sibling("way")) {
        OSM_Way way;
        if (detail::ReadWay(el, way)) mapWays.push_back(std::move(way));
    }
}

// Nothing is reserved here: most relation types are filtered out, so counting the elements would
// overstate the room needed.
void Database::ProcessRelations(const pugi::xml_document& doc, int32_t maxWaysInRelation) {
    for (pugi::xml_node el = Root(doc).child("relation"); el; el = el.next_sibling("relation")) {
        OSM_Relation rel;
        std::string tooLong;
        if (detail::ReadRelation(el, maxWaysInRelation, rel, tooLong))
            mapRelations.push_back(std::move(rel));
        else if (!tooLong.empty())
            LogInfo(tooLong);
    }
}

void Database::InvalidateIndex() {
    // A fresh Index has a size no list can have and no ids, so the next look-up in a non-empty
    // list rebuilds it.
    _nodeIndex = Index();
    _wayIndex = Index();
    _relationIndex = Index();
}

// Settles whether the index still matches the list, rebuilds it if not, then does one hash
// look-up. Without edits the check costs constant time; otherwise it is linear at worst.
template <class T> T* Database::Lookup(RecordList<T>& records, Index& index, uint64_t id) {
    const std::vector<T>& list = records;  // reading must not count as an edit
    if (list.empty()) return nullptr;
    auto rebuild = [&] {
        index.first.clear();
        index.first.reserve(list.size());
        index.ids.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            index.ids[i] = list[i].unique_id;
            // try_emplace leaves an existing entry alone, so the first of several equal ids wins:
            // 5, 9, 5 maps 5 to position 0.
            index.first.try_emplace(list[i].unique_id, i);
        }
    };
    auto sameIds = [&] {
        if (index.ids.size() != list.size()) return false;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].unique_id != index.ids[i]) return false;
        return true;
    };
    // After an edit (or a move to other storage) the ids are compared with those indexed, all
    // of them or only the elements handed out; the record handed out last may have had its id
    // changed through the pointer.
    const bool moved = index.data != list.data() || index.size != list.size();
    // The caller holds a plain pointer to the last record, and writes through it are not counted
    // by the list. If that record was found as 7 and now reads 8, this notices. The bounds test
    // covers the initial lastHit and a list that has shrunk.
    const bool lastChanged = index.lastHit < list.size() && list[index.lastHit].unique_id != index.lastId;
    if (moved || lastChanged || records.AnythingEdited()) {
        // If the list was only moved or edited in other fields, the ids still agree, and
        // refreshing address and size is enough.
        if (!sameIds()) rebuild();
        index.data = list.data();
        index.size = list.size();
    } else {
        // Size and address are unchanged in this branch, so index.ids has an entry for every i
        // below list.size(). One rebuild covers the remaining edits, hence the break.
        for (size_t i : records.EditedElements())
            if (i < list.size() && list[i].unique_id != index.ids[i]) {
                rebuild();
                break;
            }
    }
    // Must follow the checks above, which read these edits; forgetting them earlier would let a
    // stale index answer.
    records.ForgetEdits();
    auto it = index.first.find(id);
    if (it == index.first.end()) return nullptr;
    index.lastHit = it->second;
    index.lastId = id;
    // The cast is valid because records itself is not const. Going through the const view avoids
    // counting this access as an edit. The pointer lasts until the list reallocates or the record
    // is removed.
    return const_cast<T*>(&list[it->second]);
}

OSM_Node* Database::GetNode(uint64_t id) { return Lookup(mapNodes, _nodeIndex, id); }
OSM_Way* Database::GetWay(uint64_t id) { return Lookup(mapWays, _wayIndex, id); }
OSM_Relation* Database::GetRelation(uint64_t id) { return Lookup(mapRelations, _relationIndex, id); }

// Null covers a null way, a way without nodes and a first node that is not among mapNodes.
OSM_Node* Database::GetStartNode(const OSM_Way* way) {
    if (!way || way->nodes.empty()) return nullptr;
    return GetNode(way->nodes.front());
}

OSM_Node* Database::GetEndNode(const OSM_Way* way) {
    if (!way || way->nodes.empty()) return nullptr;
    return GetNode(way->nodes.back());
}

bool Database::isClosed(const OSM_Way* way) {
    if (!way) return false;
    // Compares record addresses. GetNode returns the first record for an id, so equal end
    // references such as 1 and 1 give the same pointer.
    return GetStartNode(way) == GetEndNode(way);
}

const OSM_Way* Database::GetNextLinkedWayInRelation(const std::vector<const OSM_Way*>& relationWays,
                                                    const OSM_Way* way, bool& reverse) {
    // On entry reverse tells how way itself was walked: backwards, its open end is its first node.
    const OSM_Node* end = reverse ? GetStartNode(way) : GetEndNode(way);
    // List order decides between several candidates. The way passed in is not skipped, so a caller
    // that does not want it back must leave it out of the list or set its entry to null.
    for (const OSM_Way* w : relationWays) {
        if (!w) continue;
        if (GetStartNode(w) == end) {
            reverse = false;
            return w;
        }
        // Here w joins by its last node and must be walked backwards. From open end 2, a way 3, 4,
        // 2 is returned with reverse true, and the next call continues from 3.
        if (GetEndNode(w) == end) {
            reverse = true;
            return w;
        }
    }
    return nullptr;
}

} // namespace Metrofab

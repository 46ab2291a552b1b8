/*
 * Answers lookups on map records by linear search through their lists.
 */
#include "citymodel/Osm.h"

#include <algorithm>

namespace Metrofab {

namespace {
bool IsFixmeText(const std::string& s) { return s == "fixme" || s == "todo" || s == "FIXME" || s == "TODO"; }
}

bool OSM_Tag::NeedsFixing() const { return IsFixmeText(key) || IsFixmeText(value); }
bool OSM_Tag::IsInterior() const { return key == "indoor"; }

bool OSM_Way::HasNode(uint64_t testNode) const { return std::find(nodes.begin(), nodes.end(), testNode) != nodes.end(); }

// A closed way lists its first node again at the end, so that node counts at least twice.
int OSM_Way::NodeInstances(uint64_t testNode) const {
    return static_cast<int>(std::count(nodes.begin(), nodes.end(), testNode));
}

bool OSM_Relation::isHole(uint64_t way_id) const {
    auto it = std::find(ways.begin(), ways.end(), way_id);
    if (it == ways.end()) return false;
    const auto k = static_cast<size_t>(it - ways.begin());
    // Roles pair with ways by position; a way beyond the end of the roles is no hole.
    return k < roles.size() && roles[k] == "inner";
}

const ObjectTag* FindObjectTag(const std::vector<ObjectTag>& rules, const std::vector<OSM_Tag>& tags) {
    // Rules form the outer loop, so an earlier rule wins whatever the order of the tags.
    for (const auto& rule : rules)
        for (const auto& t : tags)
            if (rule.Matches(t)) return &rule;
    return nullptr;
}

} // namespace Metrofab

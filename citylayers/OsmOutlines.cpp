/*
 * Turns OSM nodes into integer Clipper paths and runs two boolean passes over them.
 * OsmOutlinesInArea drives the work: AddOsmOutlines loads the paths, a difference cuts the holes,
 * and an intersection trims what is left to the city area. One Clipper object serves both passes,
 * so it has to be cleared in between. The remaining helpers work on the generated objects: they
 * sum Shape areas, remove mesh components and turn integer paths back into positions.
 */
#include "citylayers/OsmOutlines.h"

#include "citylayers/Shape.h"

#include "citymodel/Clipping.h"
#include "citymodel/Data.h"
#include "citymodel/Database.h"
#include "citymodel/Log.h"

#include "platform/physics/Colliders.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace Metrofab::Layers {

// A relation with ways takes precedence: way is read only when relation is null or lists no ways.
// It is not a second try when the relation's ways cannot be found.
void AddOsmOutlines(ClipperLib::Clipper& clipper, Database& db, const GeoCoord& origin, const OSM_Relation* relation,
                    const OSM_Way* way, const std::string& owner, std::vector<glm::vec2>* points) {
    auto pathOf = [&](const OSM_Way& w, const std::string& missing) {
        ClipperLib::Path path;
        path.reserve(w.nodes.size());
        for (uint64_t id : w.nodes) {
            // A missing node is logged and skipped, so the path runs straight from the node before
            // it to the node after it.
            if (const OSM_Node* n = db.GetNode(id)) {
                const MapCoord c = n->location.GetMapCoord(origin);
                path.push_back(ToIntPoint(static_cast<float>(c.x), static_cast<float>(c.y)));
                if (points) points->emplace_back(static_cast<float>(c.x), static_cast<float>(c.y));
            } else {
                LogInfo(missing + std::to_string(w.unique_id));
            }
        }
        return path;
    };

    if (relation && !relation->ways.empty()) {
        const std::string missing = owner + "::CreateShapes - can't find node in relation way #";
        std::vector<const OSM_Way*> open;
        for (uint64_t id : relation->ways) {
            const OSM_Way* w = db.GetWay(id);
            if (!w) continue;
            if (w->IsLoop()) {
                const auto path = pathOf(*w, missing);
                // The hole role decides the side: clip loops are what the difference in
                // OsmOutlinesInArea later takes away from the subject loops.
                clipper.AddPath(path, relation->isHole(w->unique_id) ? ClipperLib::ptClip : ClipperLib::ptSubject,
                                true);
            } else {
                open.push_back(w);
            }
        }
        // Each pass builds one ring. It starts at the first way still open and appends linked ways
        // until none follows, so a relation with two separate rings takes two passes.
        while (!open.empty()) {
            const OSM_Way* current = open.front();
            bool reverse = false;
            ClipperLib::Path ring;
            while (current) {
                const auto part = pathOf(*current, missing);
                if (reverse)
                    ring.insert(ring.end(), part.rbegin(), part.rend());
                else
                    ring.insert(ring.end(), part.begin(), part.end());
                // The way must leave the list before the next look-up, otherwise it could be found
                // as its own successor. This removal also makes the outer loop end.
                open.erase(std::find(open.begin(), open.end(), current));
                current = db.GetNextLinkedWayInRelation(open, current, reverse);
            }
            // Fewer than three points enclose nothing, so such a ring is dropped.
            if (ring.size() > 2) clipper.AddPath(ring, ClipperLib::ptSubject, true);
        }
    } else if (way) {
        const auto path = pathOf(*way, owner + "::CreateShapes - can't find node in way #");
        clipper.AddPath(path, ClipperLib::ptSubject, db.isClosed(way));
    }
}

float RefreshShapeArea(const engine::Component& owner) {
    float sum = 0.0f;
    for (Shape* s : owner.GetComponents<Shape>()) {
        s->RefreshStats();
        sum += s->area;
    }
    return sum;
}

// Each component is looked up separately, so an owner that has just some of them works too.
void DestroyMapMesh(engine::Component& owner) {
    if (auto* c = owner.GetComponent<engine::MeshCollider>()) engine::Object::DestroyImmediate(c);
    if (auto* r = owner.GetComponent<engine::MeshRenderer>()) engine::Object::DestroyImmediate(r);
    if (auto* f = owner.GetComponent<engine::MeshFilter>()) engine::Object::DestroyImmediate(f);
}

std::vector<glm::vec3> ToPositions(const ClipperLib::Path& path) {
    std::vector<glm::vec3> out;
    out.reserve(path.size());
    // One million units make a metre: X = 2500000 becomes 2.5. The path's Y goes to z, and the
    // height is 0.
    for (const auto& p : path)
        out.emplace_back(static_cast<float>(p.X) / 1000000.0f, 0.0f, static_cast<float>(p.Y) / 1000000.0f);
    return out;
}

std::optional<ClipperLib::Paths> OsmOutlinesInArea(const Data& data, const engine::Transform* parent,
                                                   const OSM_Relation* relation, const OSM_Way* way,
                                                   const std::string& owner, uint64_t sourceId,
                                                   std::vector<glm::vec2>* points) {
    if (!data.db) return std::nullopt;
    ClipperLib::Clipper clipper;
    // points is filled here, before any clipping, so it also holds nodes outside the area and
    // stays filled when the result is nullopt.
    AddOsmOutlines(clipper, *data.db, data.GetOrigin(), relation, way, owner, points);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    // Execute keeps the input paths. Without this call the raw outlines would join the second pass
    // and fill the holes again.
    clipper.Clear();
    if (tree.Total() > 0) {
        ClipperLib::Paths closed;
        // Open lines are left out here, so an unclosed way gives a tree that is not empty but no
        // closed paths. Holes come out wound against their outers, which keeps them empty under
        // the non-zero fill below.
        ClipperLib::ClosedPathsFromPolyTree(tree, closed);
        if (closed.empty())
            LogInfo(owner + "::CreateShapes - no closed paths in solution #" + std::to_string(sourceId));
        clipper.AddPaths(closed, ClipperLib::ptSubject, true);
    }
    data.ClipWithCityArea(clipper, parent, ClipperLib::ptClip, Data::CLIPPING_BUFFER_SIZE);
    ClipperLib::PolyTree clipped;
    clipper.Execute(ClipperLib::ctIntersection, clipped, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    if (clipped.Total() == 0) return std::nullopt;
    ClipperLib::Paths result;
    ClipperLib::ClosedPathsFromPolyTree(clipped, result);
    return result;
}

}  // namespace Metrofab::Layers

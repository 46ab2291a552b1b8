/*
 * Turns pairs of node outlines, or the nodes of one path, into placed copies of template objects
 * on a landscape tile. Extrude pairs the nodes of an outer and an inner Shape into four-cornered
 * segments through CalculateSegments, keeps those that touch the tile, and hands each to
 * CreateObject with a template picked by the noise filter or the rule list. Clone skips segments:
 * it puts one copy at each node, sets its height, then drops copies that fail the slope, surface,
 * road or overlap tests. Both empty the shared created list first and fill it with the objects
 * that remain, so a caller reads the result of the latest run only.
 */
#include "citylayers/ShapeMesh.h"

#include "citylayers/MapSurfaces.h"
#include "citylayers/MeshExtender.h"

#include "citymodel/Log.h"
#include "citymodel/UtilityScene.h"
#include "citymodel/UtilityTexture.h"
#include "citymodel/landscape/Landscape.h"
#include "citymodel/landscape/TerrainQueries.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/physics/Colliders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace Metrofab::Layers {

namespace {

constexpr float kFriendRadius = 10.0f;

// Dereferences without a check, so callers test the Ref first.
glm::vec3 WorldOf(const engine::Ref<ShapeNode>& n) { return n.Get()->transform()->position(); }

// std::fmod keeps the sign of its input, hence the second step: 370 gives 10, while -450 gives -90
// and then 270.
float Normalised(float degrees) {
    const float d = std::fmod(degrees, 360.0f);
    return d < 0.0f ? d + 360.0f : d;
}

// Keeps list order, which the segment order and the tie-break in FriendFinder rely on. Empty
// references and objects without a ShapeNode are left out, so an index here can differ from the
// index in the Shape's own list. A Shape without a node list gives an empty result.
std::vector<ShapeNode*> NodesOf(const Shape& s) {
    std::vector<ShapeNode*> out;
    if (!s.nodes) return out;
    for (const auto& r : *s.nodes)
        if (auto* go = r.Get())
            if (auto* n = go->GetComponent<ShapeNode>()) out.push_back(n);
    return out;
}

// SetFriendNode over the other Shape's own node list: the same reach (the node colliders
// touching the search sphere), the same choice (the first in list order among the nearest)
// and log line, through a grid of reach-sized cells instead of a search of the scene.
class FriendFinder {
public:
    // Positions are read once, here. A node moved after construction would still be found at its
    // old place, so the finder is meant for a single pass over nodes that stand still.
    explicit FriendFinder(const std::vector<ShapeNode*>& candidates) : nodes_(candidates) {
        at_.reserve(nodes_.size());
        for (size_t i = 0; i < nodes_.size(); ++i) {
            at_.push_back(nodes_[i]->transform()->position());
            cells_[Cell(at_.back())].push_back(i);
        }
    }
    // Writes both directions of the link: the node gets its friend_, and the friend gets the node
    // in its friends list. CalculateSegments reads that list later to see who chose whom. When
    // nothing is in reach neither side changes.
    void Find(ShapeNode& node) const {
        const glm::vec3 p = node.transform()->position();
        const auto [cx, cz] = Cell(p);
        size_t best = nodes_.size();
        float bestDistance = std::numeric_limits<float>::infinity();
        // A cell is as wide as the reach, so a candidate in reach lies at most one cell away on x
        // and on z. Nine cells therefore cover the whole search; smaller cells would need a wider
        // loop.
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dz = -1; dz <= 1; ++dz) {
                auto it = cells_.find({cx + dx, cz + dz});
                if (it == cells_.end()) continue;
                for (size_t i : it->second) {
                    // Matters when both outlines are the same Shape: a node would otherwise find
                    // itself at distance zero.
                    if (nodes_[i] == &node) continue;
                    // The distance includes height although the grid ignores it, so a node
                    // straight above can share the cell and still be out of reach.
                    const float d = glm::length(at_[i] - p);
                    if (d > kReach) continue;
                    // Cells are not visited in list order, so an equal distance is settled by the
                    // lower index. Without that, the winner of a tie would depend on how nodes
                    // fall into cells.
                    if (d < bestDistance || (d == bestDistance && i < best)) {
                        bestDistance = d;
                        best = i;
                    }
                }
            }
        if (best == nodes_.size()) {
            LogInfo("ShapeNode::SetFriendNode - cant find friend");
            return;
        }
        node.friend_ = nodes_[best];
        nodes_[best]->friends.emplace_back(&node);
    }

private:
    // The two radii add up because a collider counts as soon as it touches the search sphere: 10 +
    // 0.5 = 10.5, so a node centre 10.4 away is still found.
    static constexpr float kReach = kFriendRadius + ShapeNode::kColliderRadius;
    static std::pair<int64_t, int64_t> Cell(glm::vec3 p) {
        // Rounds down rather than toward zero, so cells keep equal width across the origin: x = -3
        // falls in cell -1 and x = 3 in cell 0.
        return {static_cast<int64_t>(std::floor(p.x / kReach)), static_cast<int64_t>(std::floor(p.z / kReach))};
    }
    // A reference, not a copy: the vector given to the constructor must outlive the finder and
    // keep its order and size, since the indices in at_ and cells_ point into it.
    const std::vector<ShapeNode*>& nodes_;
    std::vector<glm::vec3> at_;
    std::map<std::pair<int64_t, int64_t>, std::vector<size_t>> cells_;
};

}  // namespace

// --- ShapeSegment ---

float ShapeSegment::GetLength() const {
    if (!outerStart || !outerEnd || !innerStart || !innerEnd) return 0.0f;
    const float a = glm::length(WorldOf(innerStart) - WorldOf(innerEnd));
    const float b = glm::length(WorldOf(outerStart) - WorldOf(outerEnd));
    // A side collapses when two neighbouring pairs share a node, as happens when several nodes
    // chose the same friend. Such a triangle counts as length 0, even if its other side is long;
    // otherwise the longer side decides, so sides of 8 and 10 give 10.
    if (a == 0.0f || b == 0.0f) return 0.0f;
    return std::max(a, b);
}

bool ShapeSegment::IsAboveLandscape(const Landscape& tile) const {
    // One corner over the tile is enough, so a segment crossing the tile border is accepted by the
    // tiles on both sides. Missing corners are ignored.
    for (const auto* n : {&outerStart, &innerStart, &outerEnd, &innerEnd})
        if (*n && tile.IsPositionOverLandscape(WorldOf(*n))) return true;
    return false;
}

void ShapeSegment::ClipToLandscape(const Landscape& tile) {
    // Each side is clipped on its own and only when both its ends exist. The transforms belong to
    // the nodes, which adjoining segments share, so a change made to them here shows there too.
    if (innerStart && innerEnd) tile.Clip(*innerStart.Get()->transform(), *innerEnd.Get()->transform());
    if (outerStart && outerEnd) tile.Clip(*outerStart.Get()->transform(), *outerEnd.Get()->transform());
}

// --- NoiseFilter ---

int NoiseFilter::GetSelection(const NoiseFilterData& f, int count, int current, float length, float minCapLength,
                              bool closedLoop, EXTRUSION_CAP segmentType) {
    // Draws from the shared random sequence only in the modes that use a value, then leaves the
    // choice to the overload below, which is deterministic for given arguments.
    float r = 0.0f;
    int drawn = 0;
    if (f.mode == NOISE_FILTER_MODE::Biased) r = engine::Random::value();
    if (f.mode == NOISE_FILTER_MODE::Random) drawn = f.outputs > 0 ? engine::Random::Range(0, f.outputs) : 0;
    return GetSelection(f, count, current, length, minCapLength, closedLoop, segmentType, r, drawn);
}

int NoiseFilter::GetSelection(const NoiseFilterData& f, int count, int current, float length, float minCapLength,
                              bool closedLoop, EXTRUSION_CAP segmentType, float r, int randomOutput) {
    switch (f.mode) {
    case NOISE_FILTER_MODE::Capped:
        // The order of these tests decides the result. A short piece is a middle one even at an
        // end of the line, and a lone piece (count 1, current 0) is a start, not an end. An open
        // line of 5 with no length limit gives 0, 1, 1, 1, 2.
        if (length < minCapLength) return 1;
        if (!closedLoop && current == 0) return 0;
        if (!closedLoop && current == count - 1) return 2;
        return segmentType == EXTRUSION_CAP::Invalid ? 1 : static_cast<int>(segmentType);
    case NOISE_FILTER_MODE::Biased:
        // Thresholds are cumulative and must rise, since the first one above r wins. With 4
        // outputs and thresholds 0.25, 0.5 and 0.75, r = 0.6 gives output 2. Output counts other
        // than 2, 3 and 4 give 0.
        switch (f.outputs) {
        case 2: return r < f.threshold ? 0 : 1;
        case 3: return r < f.threshold ? 0 : (r < f.threshold2 ? 1 : 2);
        case 4: return r < f.threshold ? 0 : (r < f.threshold2 ? 1 : (r < f.threshold3 ? 2 : 3));
        default: return 0;
        }
    case NOISE_FILTER_MODE::Random: return randomOutput;
    default: return 0;
    }
}

int NoiseFilter::GetNumOutputs(const NoiseFilterData& f) {
    switch (f.mode) {
    // Matches the start, middle and end indices 0 to 2 that GetSelection returns in this mode,
    // whatever f.outputs says.
    case NOISE_FILTER_MODE::Capped: return 3;
    case NOISE_FILTER_MODE::Inactive: return 1;
    default: return f.outputs;
    }
}

std::string NoiseFilter::GetOutputLabel(const NoiseFilterData& f, int index) {
    switch (f.mode) {
    case NOISE_FILTER_MODE::Random: return "";
    case NOISE_FILTER_MODE::Capped: return index == 0 ? "S" : (index == 1 ? "M" : (index == 2 ? "E" : ""));
    // Labels count from 1 while selections count from 0, so output 0 reads "1".
    default: return std::to_string(index + 1);
    }
}

std::string NoiseFilter::GetOutputTooltip(const NoiseFilterData& f, int index) {
    if (f.mode != NOISE_FILTER_MODE::Capped) return "";
    return index == 0 ? "Start" : (index == 1 ? "Middle" : (index == 2 ? "End" : ""));
}

engine::Color NoiseFilter::GetOutputColour(const NoiseFilterData& f, int index) {
    if (f.mode == NOISE_FILTER_MODE::Random || f.mode == NOISE_FILTER_MODE::Capped) return {1, 1, 1, 1};
    return Utility::GetUIColour(index);
}

// --- BoundsHelper ---

void BoundsHelper::Refresh(engine::GameObject* templ) {
    originalTemplate = templ;
    bounds = Utility::GetBounds(templ);
    auto* t = transform();
    centre = t->TransformPoint(bounds.center);
    const glm::vec3 home = t->localPosition();
    const float cx = bounds.center.x, cz = bounds.center.z, ex = bounds.extents.x, ez = bounds.extents.z;
    // Walked to each corner along the object's own axes and back.
    auto corner = [&](float x, float z) {
        // The offsets are measured from the home position, so it is set before each corner is
        // read.
        t->SetLocalPosition(home);
        const glm::vec3 p = t->position() + t->right() * x + t->forward() * z;
        return p;
    };
    // The x axis runs from back to front and the z axis from right to left. A centre x of 1 with
    // an extent of 2 puts the back at -1 and the front at 3.
    backRight = corner(cx - ex, cz - ez);
    backLeft = corner(cx - ex, cz + ez);
    frontLeft = corner(cx + ex, cz + ez);
    frontRight = corner(cx + ex, cz - ez);
    t->SetLocalPosition(home);
    // The order walks round the rectangle without crossing it, so neighbours in the list share an
    // edge. Clone passes this list on as the area to measure.
    worldPoints = {backRight, backLeft, frontLeft, frontRight};
    points.clear();
    for (const auto& p : worldPoints) points.push_back(t->InverseTransformPoint(p));
}

// --- ShapeMesh ---

void ShapeMesh::Clear() {
    // The segments and created lists stay as they are; CalculateSegments replaces the first, and
    // Extrude and Clone empty the second.
    path = nullptr;
    outer = nullptr;
    inner = nullptr;
    templateObjects.clear();
    rules.clear();
}

bool ShapeMesh::CalculateSegments() {
    Shape* o = outer.Get();
    Shape* in = inner.Get();
    if (!o || !in) {
        LogWarning("ShapeMesh::CalculateSegments - can't create segments");
        // Leaves the segments of an earlier run in place, so the result must be checked before
        // they are used.
        return false;
    }
    const auto outerNodes = NodesOf(*o), innerNodes = NodesOf(*in);
    // Pairings of an earlier run are dropped, or the chooser lists would grow with every call.
    for (auto* n : outerNodes) {
        n->friend_ = nullptr;
        n->friends.clear();
    }
    for (auto* n : innerNodes) {
        n->friend_ = nullptr;
        n->friends.clear();
    }
    // Searches run both ways, because a node can be nearest to several nodes on the other side.
    // Both passes must finish before pairing starts, as pairing reads the friends lists that the
    // second pass fills.
    const FriendFinder inInner(innerNodes), inOuter(outerNodes);
    for (auto* n : outerNodes) inInner.Find(*n);
    for (auto* n : innerNodes) inOuter.Find(*n);

    std::vector<ShapeNode*> outers, inners;
    for (auto* n : outerNodes) {
        bool chosen = false;
        // An outer node appears once for each inner node that chose it. If a and b both chose A,
        // the pairs are A-a and A-b, and the segment between them has a single outer point. The
        // pairs follow the outer node order.
        for (const auto& c : n->friends)
            if (auto* chooser = c.Get()) {
                outers.push_back(n);
                inners.push_back(chooser);
                chosen = true;
            }
        // A node nobody chose pairs with its own friend, when it found one.
        if (!chosen && n->friend_) {
            outers.push_back(n);
            inners.push_back(n->friend_.Get());
        }
    }
    if (outers.size() != inners.size()) {
        LogWarning("ShapeMesh::CalculateSegments - can't create segments");
        return false;
    }
    segments.clear();
    const int n = static_cast<int>(outers.size());
    // A closed outline gets one more segment, from the last pair back to the first: 4 pairs give 4
    // segments closed and 3 open. A single pair gives none, as it would only join itself.
    const int count = closed ? n : n - 1;
    for (int i = 0; i < count && n > 1; ++i) {
        const int j = (i + 1) % n;
        ShapeSegment s;
        s.shapeMesh = this;
        s.outerStart = outers[i];
        s.outerEnd = outers[j];
        s.innerStart = inners[i];
        s.innerEnd = inners[j];
        segments.push_back(s);
    }
    return true;
}

engine::GameObject* ShapeMesh::SelectTemplate(const ShapeSegment& segment, int layer) const {
    return SelectTemplate(segment, layer, engine::Random::value());
}

engine::GameObject* ShapeMesh::SelectTemplate(const ShapeSegment& segment, int layer, float r) const {
    int selection = 0;
    // A DEFAULT rule sets the fallback and the search goes on; the first other rule that matches
    // ends it. Without a match the latest DEFAULT seen stands, or template 0 when there is none.
    for (const auto& rule : rules) {
        bool pick = false;
        switch (rule.type) {
        case RULE_TYPE::DEFAULT: selection = rule.selection; break;
        // All RANDOM rules compare the same r, so their biases act as rising steps and not as
        // separate chances. With biases 0.3 and 0.7, r = 0.4 misses the first and picks the
        // second; a later bias no larger than an earlier one can't be reached.
        case RULE_TYPE::RANDOM: pick = r < rule.bias; break;
        case RULE_TYPE::LENGTH: {
            const float len = segment.GetLength();
            pick = rule.min <= len && len <= rule.max - INTERVAL_TOLERANCE;
            break;
        }
        case RULE_TYPE::LAYER: pick = layer == rule.layer; break;
        }
        if (pick) {
            selection = rule.selection;
            break;
        }
    }
    // A selection outside the list means no object for this segment; CreateObject accepts the null
    // and creates nothing.
    if (selection < 0 || selection >= static_cast<int>(templateObjects.size())) return nullptr;
    return templateObjects[static_cast<size_t>(selection)];
}

engine::GameObject* ShapeMesh::CreateObject(ShapeSegment& segment, engine::Transform* parent,
                                            engine::GameObject* templ, float yAxis, int layer, float) {
    if (!templ) return nullptr;
    auto* element = CopyTemplate(*templ, parent);
    Utility::SetLayer(element->transform(), layer, false);
    // A template without a MeshExtender is still copied and recorded, just not fitted to the
    // segment.
    if (auto* e = element->GetComponent<MeshExtender>()) e->Setup(&segment, yAxis);
    created.push_back(element);
    return element;
}

bool ShapeMesh::Extrude(Shape* o, Shape* in, engine::Transform* parent, const Landscape& tile, float yAxis,
                        const std::vector<engine::GameObject*>& templates, const NoiseFilterData& filter,
                        bool orient, bool, int layer, bool isClosed, float interval) {
    type = SHAPEMESH_TYPE::Extrude;
    outer = o;
    inner = in;
    templateObjects = templates;
    orientation = orient;
    closed = isClosed;
    created.clear();
    if (!CalculateSegments()) return false;
    // Holds pointers into segments, so that vector must not grow or be rebuilt until the loop
    // below has ended.
    std::vector<ShapeSegment*> kept;
    for (auto& s : segments)
        if (s.IsAboveLandscape(tile)) kept.push_back(&s);
    const int n = static_cast<int>(kept.size());
    for (int k = 0; k < n; ++k) {
        engine::GameObject* templ = nullptr;
        if (filter.mode == NOISE_FILTER_MODE::Inactive) {
            templ = SelectTemplate(*kept[k], layer);
        } else {
            // Position and count refer to the kept segments, not to the whole outline, so start
            // and end pieces land on the first and last segment that touch this tile. The zero
            // lengths switch off the short-piece test.
            const int i = NoiseFilter::GetSelection(filter, n, k, 0.0f, 0.0f, false, EXTRUSION_CAP::Invalid);
            if (i >= 0 && i < static_cast<int>(templateObjects.size())) templ = templateObjects[static_cast<size_t>(i)];
        }
        CreateObject(*kept[k], parent, templ, yAxis, layer, interval);
    }
    // Also true when no segment touched the tile; created is then empty.
    return true;
}

bool ShapeMesh::Clone(Shape* p, engine::Transform* parent, const Landscape& tile,
                      const std::vector<engine::GameObject*>& templates, const NoiseFilterData& filter,
                      glm::vec3 rotation, float y_offset, int layerMask, const MapSurfaces* surfaces,
                      const RoadQueries* roads, int surfaceMask, int roadMask, engine::GameObject* colliders,
                      SHAPEMESH_ALIGNMENT align, bool checkTolerance, float tolerance) {
    type = SHAPEMESH_TYPE::Clone;
    path = p;
    templateObjects = templates;
    created.clear();
    if (!p) return true;
    const auto nodes = NodesOf(*p);
    const int n = static_cast<int>(nodes.size());
    for (int k = 0; k < n; ++k) {
        ShapeNode* node = nodes[static_cast<size_t>(k)];
        const glm::vec3 at = node->transform()->position();
        // The filter is drawn for every node, so that skipped nodes still move it on.
        int selection = 0;
        if (!templates.empty()) selection = NoiseFilter::GetSelection(filter, n, k, 0.0f, 0.0f, false, EXTRUSION_CAP::Invalid);
        if (!tile.IsPositionOverLandscape(at)) continue;
        const MapSurface* surface = surfaces ? surfaces->GetMapSurfaceAtWorldPosition(at.x, at.z) : nullptr;
        const Metrofab::MapRoad* road =
            roads && roads->GetMapRoadAtWorldPosition ? roads->GetMapRoadAtWorldPosition(at.x, at.z, 1.0f) : nullptr;

        engine::GameObject* templ = nullptr;
        if (!templates.empty()) {
            if (selection >= 0 && selection < static_cast<int>(templates.size())) templ = templates[static_cast<size_t>(selection)];
            if (!templ) continue;
        } else {
            if (!shapeNode) {
                LogWarning("ShapeMesh::Clone - the node template is missing: import the package's assets again");
                continue;
            }
            templ = shapeNode;
        }
        engine::GameObject* element = nullptr;
        try {
            element = CopyTemplate(*templ, nullptr);
        } catch (const std::exception& e) {
            LogWarning("ShapeMesh::Clone - cannot instantiate " + templ->name() + ": " + e.what());
            continue;
        }
        auto* et = element->transform();
        // The position and rotation are set in world space while the copy has no parent, and
        // SetParent is told to keep them.
        et->SetPosition({at.x, 0.0f, at.z});
        et->SetRotation(node->transform()->rotation());
        et->SetParent(parent, true);
        // SetRotation has replaced the template's own rotation with that of the node, so it is
        // added back here along with the requested one. A request of 350 on a template turned by
        // 20 gives 10.
        const glm::vec3 own = glm::degrees(glm::eulerAngles(templ->transform()->localRotation()));
        et->Rotate({Normalised(rotation.x + own.x), Normalised(rotation.y + own.y), Normalised(rotation.z + own.z)});
        {
            glm::vec3 pos = et->position();
            pos.y = TerrainQueries::GetAltitudeAtWorldPosition({at.x, 0.0f, at.z}) + y_offset;
            et->SetPosition(pos);
        }

        BoundsHelper* helper = nullptr;
        engine::GameObject* boundsObject = nullptr;
        if (surfaceMask != 0 || layerMask != 0 || align != SHAPEMESH_ALIGNMENT::Default) {
            boundsObject = engine::GameObject::Create("Bounds Helper", et);
            boundsObject->transform()->SetLocalPosition(templ->transform()->localPosition());
            boundsObject->transform()->SetLocalRotation(templ->transform()->localRotation());
            helper = boundsObject->AddComponent<BoundsHelper>();
            helper->Refresh(templ);
        }
        // Start values for an area not yet measured. If they stay, peak - nadir overflows to minus
        // infinity and the tolerance test below rejects nothing.
        float peak = std::numeric_limits<float>::lowest(), nadir = std::numeric_limits<float>::max();
        if (helper && (checkTolerance || align != SHAPEMESH_ALIGNMENT::Default)) {
            try {
                const_cast<Landscape&>(tile).GetTerrainHeightInArea(helper->worldPoints, peak, nadir, 1.0f);
            } catch (const std::exception&) {
                // A tile without terrain has nothing to measure: peak and nadir stay open.
            }
            glm::vec3 pos = et->position();
            if (align == SHAPEMESH_ALIGNMENT::Peak) pos.y = peak + y_offset;
            if (align == SHAPEMESH_ALIGNMENT::Nadir) pos.y = nadir + y_offset;
            et->SetPosition(pos);
        }
        if (checkTolerance && tolerance < peak - nadir) {
            engine::Object::DestroyImmediate(element);
            continue;
        }
        // With all three masks zero no placement test runs. Once one is non-zero, a zero surface
        // or road mask becomes a demand of its own: the node must lie on no surface, or on no
        // road. A mask of -1 accepts anything.
        if (surfaceMask != 0 || layerMask != 0 || roadMask != 0) {
            bool surfaceOk = true;
            if (surfaceMask != -1 && surfaces) {
                if (surfaceMask == 0) {
                    surfaceOk = surface == nullptr;
                } else {
                    surfaceOk = false;
                    if (surface)
                        for (const Surface* s : surfaces->GetSurfaceList(surfaceMask))
                            if (s && s->unique_id == surface->type) surfaceOk = true;
                }
            }
            bool roadOk = true;
            if (roadMask != -1 && roads && roads->GetMapRoadAtWorldPosition) {
                if (roadMask == 0)
                    roadOk = road == nullptr;
                else
                    roadOk = road && roads->RoadTypeInMask && roads->RoadTypeInMask(*road, roadMask);
            }
            // Must come before the overlap query, which would otherwise meet these colliders at
            // their former height.
            if (colliders && helper) colliders->transform()->SetPosition({0.0f, helper->centre.y, 0.0f});
            bool foreign = false;
            if (helper) {
                // A trigger box over the measured bounds asks the physics world what it touches.
                auto* probe = engine::GameObject::Create("Bounds Probe");
                probe->transform()->SetPosition(helper->centre);
                probe->transform()->SetRotation(et->rotation());
                const glm::vec3 size = helper->bounds.size();
                auto* box = probe->AddConfiguredComponent<engine::BoxCollider>([&](engine::BoxCollider& b) { b.size = size; });
                box->SetIsTrigger(true);
                auto& world = engine::Physics::World();
                for (engine::ColliderId id : world.Overlapping(box->colliderId())) {
                    engine::RaycastHit hit;
                    hit.collider = id;
                    hit.owner = world.GetColliderOwner(id);
                    engine::Collider* c = engine::Collider::FromHit(hit);
                    // The mask holds one bit per layer, so layer 3 is tested with the value 8. A
                    // layerMask of 0 lets no collider count.
                    if (!c || !(layerMask & (1 << c->gameObject()->layer()))) continue;
                    auto* ct = c->transform();
                    // The new copy lies inside its own probe box, so without this its own
                    // colliders could reject it.
                    if (ct == et || ct->IsChildOf(et)) continue;
                    foreign = true;
                }
                // Removed before the verdict, so that neither outcome leaves the probe in the
                // scene for the next node to touch.
                engine::Object::DestroyImmediate(probe);
            }
            if (foreign || !(surfaceOk && roadOk)) {
                engine::Object::DestroyImmediate(element);
                continue;
            }
        }
        MeshExtrusion::Refresh(element);
        // The helper was a child of the copy and served only the tests; removing it keeps it out
        // of the finished object.
        if (boundsObject) engine::Object::DestroyImmediate(boundsObject);
        created.push_back(element);
    }
    return true;
}

}  // namespace Metrofab::Layers

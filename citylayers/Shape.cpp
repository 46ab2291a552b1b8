/*
 * Builds outlines from raw points and answers queries about them. Setup is the entry point: it
 * cleans the points, offsets them, fixes their direction, spaces them, and stores each path as an
 * outline and, if asked, as a row of node objects. Most position queries then read the live nodes
 * when there are any and the stored outlines otherwise, while the statistics and AsClipper read
 * the outlines alone. Outlines are kept in the object's local space. A node's index is its place
 * in the shape's whole node list, which the neighbour look-ups depend on.
 */
#include "citylayers/Shape.h"

#include "citymodel/Clipping.h"
#include "citymodel/Log.h"
#include "citymodel/UtilityGeometry.h"
#include "citymodel/landscape/TerrainQueries.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/Colliders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Metrofab::Layers {

namespace {

// Negative means a hole: Setup winds the paths to match, and IsHole reads the sign back.
float SignedArea(const std::vector<glm::vec3>& points) { return Utility::GetArea(points, true); }

// Height is ignored, so the spacing methods measure their gaps on the map and not along a slope.
float Distance2D(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(b.x - a.x, b.z - a.z)); }

ClipperLib::JoinType ToJoin(CornerType c) {
    switch (c) {
        case CornerType::Squared: return ClipperLib::jtSquare;
        case CornerType::Angles: return ClipperLib::jtMiter;
        default: return ClipperLib::jtRound;
    }
}

// A moved towards b by the fraction, clamped to [0, 1].
glm::vec3 Towards(glm::vec3 a, glm::vec3 b, float fraction) {
    return a + (b - a) * std::clamp(fraction, 0.0f, 1.0f);
}

// Refuses zero, negative, infinite and NaN gaps.
bool ValidGap(float gap) { return gap > 0.0f && std::isfinite(gap); }

}  // namespace

// ---- ShapeNode ----

void ShapeNode::Start() { lastPos = transform()->position(); }

namespace {

// Goes through all the nodes found, so the cost grows with the scene. A null except or ofShape
// switches that filter off. On equal distances the first one found stays.
ShapeNode* Nearest(glm::vec3 position, float maxRadius, const ShapeNode* except, const Shape* ofShape) {
    ShapeNode* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    // Nodes carry sphere colliders of a fixed radius: a node is within reach when its collider
    // touches the query sphere.
    for (ShapeNode* n : engine::Object::FindObjectsOfType<ShapeNode>(false)) {
        if (n == except) continue;
        if (ofShape && n->shape.Get() != ofShape) continue;
        const float d = glm::length(n->transform()->position() - position);
        // A node therefore counts up to one collider radius beyond maxRadius. CreateNode gives its
        // colliders the same constant, and the two have to stay equal.
        if (d > maxRadius + ShapeNode::kColliderRadius) continue;
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    return best;
}

}  // namespace

// The link is kept at both ends: this node holds the friend, and the friend lists this node. A
// null shape counts as nothing found, and a failed search leaves an earlier friend in place.
ShapeNode* ShapeNode::SetFriendNode(Shape* s, float maxRadius) {
    ShapeNode* found = s ? Nearest(transform()->position(), maxRadius, this, s) : nullptr;
    if (!found) {
        LogInfo("ShapeNode::SetFriendNode - cant find friend");
        return nullptr;
    }
    friend_ = found;
    found->friends.emplace_back(this);
    return found;
}

// Steps through the shape's whole list, so after the last node of one path comes the first node of
// the next. Wrapping likewise goes to the front of the list. A neighbour whose object is gone
// gives nullptr.
ShapeNode* ShapeNode::GetNextNode(bool wrap) const {
    Shape* s = shape.Get();
    if (!s || !s->nodes || s->nodes->empty()) return nullptr;
    const auto& list = *s->nodes;
    const int next = index + 1;
    engine::GameObject* go = nullptr;
    if (next < static_cast<int>(list.size()))
        go = list[static_cast<size_t>(next)].Get();
    else if (wrap)
        go = list.front().Get();
    return go ? go->GetComponent<ShapeNode>() : nullptr;
}

ShapeNode* ShapeNode::GetPrevNode(bool wrap) const {
    Shape* s = shape.Get();
    if (!s || !s->nodes || s->nodes->empty()) return nullptr;
    const auto& list = *s->nodes;
    engine::GameObject* go = nullptr;
    // An index beyond the list, as can remain after the list shrank, matches neither branch and
    // gives nullptr.
    if (index > 0 && index - 1 < static_cast<int>(list.size()))
        go = list[static_cast<size_t>(index - 1)].Get();
    else if (index <= 0 && wrap)
        go = list.back().Get();
    return go ? go->GetComponent<ShapeNode>() : nullptr;
}

// Nothing is excluded here, so a node standing at the position itself is the answer.
ShapeNode* ShapeNode::FindNearestNode(glm::vec3 position, float maxRadius) {
    return Nearest(position, maxRadius, nullptr, nullptr);
}

// ---- Shape: setup ----

std::vector<std::vector<glm::vec3>> Shape::Offset(const std::vector<glm::vec3>& line, float delta) const {
    ClipperLib::Path path;
    path.reserve(line.size());
    for (const auto& p : line) path.push_back(ToIntPoint(p.x, p.z));
    // The tolerance is scaled to path units like the points; the miter limit is a ratio and is
    // not.
    ClipperLib::ClipperOffset offsetter(limit, static_cast<double>(arcTolerance) * 1e6);
    ClipperLib::Paths result;
    // Reads the member, which Setup may have set for a line whose ends meet. Setup must therefore
    // store closed, joinType, limit and arcTolerance before it calls this.
    if (closed) {
        offsetter.AddPath(path, ToJoin(joinType), ClipperLib::etClosedPolygon);
        offsetter.Execute(result, static_cast<double>(delta) * 1e6);
    } else {
        offsetter.AddPath(path, ToJoin(joinType), ClipperLib::etOpenButt);
        // An open line grows to both sides into a closed band with flat ends, so the sign has no
        // meaning here. Clipper would return nothing for a negative delta on an open path.
        offsetter.Execute(result, std::fabs(static_cast<double>(delta)) * 1e6);
    }
    std::vector<std::vector<glm::vec3>> out;
    for (const auto& r : result) {
        std::vector<glm::vec3> o;
        o.reserve(r.size());
        // The points come back with height 0, whatever height the line had.
        for (const auto& q : r)
            o.emplace_back(static_cast<float>(q.X) / 1e6f, 0.0f, static_cast<float>(q.Y) / 1e6f);
        out.push_back(std::move(o));
    }
    return out;
}

// Unlike Offset, this moves the line itself, so an open line stays a line. It returns one path, or
// none if the offset fails. Heights are lost here too.
std::vector<std::vector<glm::vec3>> Shape::OneSidedOffset(const std::vector<glm::vec3>& line, float delta) const {
    std::vector<glm::vec2> flat;
    flat.reserve(line.size());
    for (const auto& p : line) flat.emplace_back(p.x, p.z);
    const auto moved = Utility::Offset(delta, flat, closed);
    if (moved.empty()) return {};
    std::vector<glm::vec3> o;
    o.reserve(moved.size());
    for (const auto& p : moved) o.emplace_back(p.x, 0.0f, p.y);
    return {std::move(o)};
}

// Returns false when there are no points or the offset leaves nothing; outlines and nodes are then
// empty, not those of an earlier call. Emptying the list does not destroy earlier node objects,
// which is the work of RemoveAllNodes.
bool Shape::Setup(bool useNodes_, const std::vector<glm::vec3>* points_, bool closed_, float minDist, float offset,
                  float limit_, float arcTolerance_, NodeSpacing spacing, float gap, bool hole, bool oneSidedOffset,
                  bool alignToTerrain, CornerType joinType_) {
    outlines.emplace();
    nodes.emplace();
    closed = closed_;
    useNodes = useNodes_;
    limit = limit_;
    arcTolerance = arcTolerance_;
    joinType = joinType_;
    if (!points_) {
        points.reset();
        return false;
    }
    // Keeps the input as it was given, before any cleaning or spacing.
    points = *points_;
    // A gap of zero or less cannot space anything (it would step forever): keep the points.
    const NodeSpacing inForce = ValidGap(gap) ? spacing : NodeSpacing::Original;

    std::vector<glm::vec3> work = *points_;
    if (!closed && work.size() > 1) {
        const glm::vec3 d = work.front() - work.back();
        // A squared distance, so the ends count as one point when they are less than 0.01 mm
        // apart.
        if (glm::dot(d, d) < 1e-10f) closed = true;
    }
    if (work.size() > 1) {
        std::vector<glm::vec3> kept;
        kept.reserve(work.size());
        // Starting from the last point removes the repeated closing point of a loop. With minDist
        // 0.5 and points at x, z of (0,0), (0.2,0), (3,0), (3,4), (0,0), the first two lie too
        // close to the last and go, and three points remain. The test is strict, so exact
        // duplicates go even when minDist is 0.
        glm::vec3 last = work.back();
        for (const auto& p : work) {
            if (glm::length(p - last) > minDist) {
                kept.push_back(p);
                last = p;
            }
        }
        work = std::move(kept);
    }

    std::vector<std::vector<glm::vec3>> made;
    // Without an offset the points skip Clipper and keep their heights.
    if (offset == 0.0f) {
        made.push_back(work);
    } else if (oneSidedOffset) {
        made = OneSidedOffset(work, offset);
        if (made.empty()) return false;
    } else {
        made = Offset(work, offset);
        if (made.empty()) return false;
    }

    // Tests the input, not the cleaned points. A single point has no direction or spacing, so it
    // is stored as it is, without nodes or statistics.
    if (points_->size() <= 1) {
        for (auto& m : made) outlines->push_back(ShapeLine{std::move(m)});
        return true;
    }

    // Counts only the lines that are kept, so a node's pathIndex matches the position of its path
    // in outlines.
    int pathIndex = 0;
    for (auto& line : made) {
        if (line.size() < 2) continue;
        // Asks the caller's flag and not the member, so a line merely detected as a loop keeps its
        // direction. Outlines end up with positive area and holes with negative area.
        if (closed_) {
            const float a = SignedArea(line);
            if (hole ? a >= 0.0f : a < 0.0f) std::reverse(line.begin(), line.end());
        }
        std::vector<glm::vec3> lookAts;
        if (inForce == NodeSpacing::Even)
            line = EvenSpacing(line, gap, closed, &lookAts);
        else if (inForce == NodeSpacing::Subdivide)
            line = Subdivide(line, gap, closed);
        if (useNodes) {
            // The list already holds the nodes of earlier paths; from here on they belong to this
            // one.
            const size_t first = nodes->size();
            for (const auto& p : line) CreateNode(p, pathIndex, true, alignToTerrain);
            std::vector<ShapeNode*> made_;
            for (size_t i = first; i < nodes->size(); ++i)
                if (auto* go = (*nodes)[i].Get()) made_.push_back(go->GetComponent<ShapeNode>());
            // A second pass, because a node turns towards the next one, which has to exist first.
            for (size_t i = 0; i < made_.size(); ++i) {
                engine::Transform* t = made_[i]->transform();
                glm::vec3 target;
                // Even spacing can drop corners, so a node faces the end of its own segment and
                // not the next node, which may lie around a corner. In the other modes the last
                // node faces the first.
                if (inForce == NodeSpacing::Even && !lookAts.empty())
                    target = transform()->TransformPoint(i < lookAts.size() ? lookAts[i] : lookAts.front());
                else
                    target = made_[(i + 1) % made_.size()]->transform()->position();
                // A target at the node's own position gives no direction, as with a path of one
                // node. The quarter turn below is applied all the same.
                if (glm::length(target - t->position()) > 1e-6f) t->LookAt(target);
                t->Rotate(glm::vec3(0.0f, -90.0f, 0.0f));
            }
        } else if (alignToTerrain) {
            // Used only without nodes. With nodes, CreateNode sets the terrain height on the node,
            // and the stored outline keeps its own.
            for (auto& p : line) p.y = TerrainQueries::GetAltitudeAtWorldPosition(transform()->TransformPoint(p));
        }
        outlines->push_back(ShapeLine{std::move(line)});
        ++pathIndex;
    }
    // Has to come after the outlines are stored, since it reads them.
    RefreshStats();
    return true;
}

// The position is local to the shape. The nodes list must exist, which Setup sees to. A point that
// is not finite is dropped without using up an index, so the numbering has no holes.
void Shape::CreateNode(glm::vec3 position, int path, bool takeLayerFromParent, bool alignToTerrain) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        LogInfo("Shape::CreateNode - invalid position");
        return;
    }
    if (alignToTerrain) position.y = TerrainQueries::GetAltitudeAtWorldPosition(transform()->TransformPoint(position));
    const int index = static_cast<int>(nodes->size());
    auto* go = engine::GameObject::Create("Node " + std::to_string(index), transform());
    go->transform()->SetLocalPosition(position);
    if (takeLayerFromParent) go->SetLayer(gameObject()->layer());
    auto* collider = go->AddComponent<engine::SphereCollider>();
    collider->radius = ShapeNode::kColliderRadius;
    auto* node = go->AddComponent<ShapeNode>();
    node->shape = this;
    node->pathIndex = path;
    node->index = index;
    nodes->emplace_back(go);
}

// Places points at equal distances along the line and carries the rest of each segment into the
// next. For (0,0), (3,0), (3,4) in x, z with gap 4, the first segment covers 3, so the next point
// lies 1 into the second, at (3,1). The end (3,4) is then added, and the corner (3,0) is not in
// the result.
std::vector<glm::vec3> Shape::EvenSpacing(const std::vector<glm::vec3>& line, float gap, bool loop,
                                          std::vector<glm::vec3>* lookAts) {
    if (!ValidGap(gap) || line.empty()) return line;
    std::vector<glm::vec3> out{line.front()};
    std::vector<glm::vec3> looks;
    if (line.size() > 1) looks.push_back(line[1]);
    // A loop has one more segment, from the last point back to the first. The check for an empty
    // line above keeps the subtraction from wrapping around.
    const size_t segments = loop ? line.size() : line.size() - 1;
    float covered = 0.0f;
    for (size_t i = 0; i < segments; ++i) {
        const glm::vec3 s = line[i], e = line[(i + 1) % line.size()];
        const float length = Distance2D(s, e);
        // The segment ends before the next point is due, so its whole length is carried over.
        if (length < gap - covered) {
            covered += length;
            continue;
        }
        float along = gap - covered;
        glm::vec3 last = s;
        while (along <= length) {
            last = Towards(s, e, length > 0.0f ? along / length : 1.0f);
            out.push_back(last);
            looks.push_back(e);
            const float next = along + gap;
            if (next <= along) break;  // the gap is below the floats' resolution here
            along = next;
        }
        // Set, not added: only the stretch after the last placed point counts towards the next
        // gap.
        covered = Distance2D(last, e);
    }
    // The end of an open line is kept whatever the last distance is. It gets no look-at target, so
    // lookAts is one shorter than the points there; for a loop the two are equal.
    if (!loop && line.size() > 1) out.push_back(line.back());
    if (lookAts) *lookAts = std::move(looks);
    return out;
}

// Keeps each corner and centres the full gaps within a segment by halving the remainder. Length 10
// with gap 4 leaves 2, so the first step is 1 and the points lie at 0, 1, 5 and 9, with 1 left
// before the corner at 10.
std::vector<glm::vec3> Shape::Subdivide(const std::vector<glm::vec3>& line, float gap, bool loop) {
    if (!ValidGap(gap) || line.empty()) return line;
    std::vector<glm::vec3> out;
    const size_t segments = loop ? line.size() : line.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        glm::vec3 current = line[i];
        const glm::vec3 end = line[(i + 1) % line.size()];
        out.push_back(current);
        float remaining = Distance2D(current, end);
        bool first = true;
        while (remaining >= gap) {
            // The first step is zero when the gap divides the length exactly. The point then does
            // not move, and the check below must not take that for the end.
            const bool firstStep = first;
            const float step = first ? std::fmod(remaining, gap) / 2.0f : gap;
            first = false;
            current = Towards(current, end, remaining > 0.0f ? step / remaining : 1.0f);
            out.push_back(current);
            const float next = Distance2D(current, end);
            // Past the floats' resolution a step no longer moves the point: stop there.
            if (!firstStep && next >= remaining) break;
            remaining = next;
        }
    }
    if (!loop && line.size() > 1) out.push_back(line.back());
    return out;
}

// Keeps each corner and cuts a segment into equal pieces no shorter than the gap, rounding their
// number down. Length 10 with gap 3 gives 3 pieces with points near 3.33 and 6.67; length 5 gives
// one piece and no new point.
std::vector<glm::vec3> Shape::SimpleSubDivide(const std::vector<glm::vec3>& line, float gap, bool loop) {
    if (!ValidGap(gap) || line.empty()) return line;
    std::vector<glm::vec3> out;
    const size_t segments = loop ? line.size() : line.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        const glm::vec3 s = line[i], e = line[(i + 1) % line.size()];
        out.push_back(s);
        const float length = Distance2D(s, e);
        if (length > gap) {
            const int n = static_cast<int>(length / gap);
            for (int k = 1; k < n; ++k) out.push_back(s + (e - s) * (static_cast<float>(k) / static_cast<float>(n)));
        }
    }
    if (!loop && line.size() > 1) out.push_back(line.back());
    return out;
}

// Works on the stored outlines, so moving a node does not change the statistics. An open or empty
// shape gets zeros.
void Shape::RefreshStats() {
    std::vector<glm::vec3> all = GetAllPositions(false);
    if (!closed || all.empty()) {
        area = 0.0f;
        centre = glm::vec3(0.0f);
        radius = 0.0f;
        return;
    }
    area = Utility::GetArea(all, false);
    // Summed in double, as many large coordinates would lose precision in float. The centre is the
    // mean of the points, so it leans towards stretches where they lie dense.
    glm::dvec3 sum(0.0);
    for (const auto& p : all) sum += glm::dvec3(p);
    centre = glm::vec3(sum / static_cast<double>(all.size()));
    radius = 0.0f;
    for (const auto& p : all) radius = std::max(radius, glm::length(p - centre));
}

// ---- Shape: queries ----

bool Shape::NodeMode(bool nodesOnly) const { return nodesOnly || (useNodes && nodes && !nodes->empty()); }

// Keeps the list order and skips nodes whose object is gone, so the result can be shorter than the
// path once was.
std::vector<ShapeNode*> Shape::NodesOfPath(int pathIndex) const {
    std::vector<ShapeNode*> out;
    if (!nodes) return out;
    for (const auto& r : *nodes)
        if (auto* go = r.Get())
            if (auto* n = go->GetComponent<ShapeNode>(); n && n->pathIndex == pathIndex) out.push_back(n);
    return out;
}

// In node mode the count is the greatest path index plus one: nodes of paths 0 and 2 give 3,
// though path 1 is empty. A list without live nodes still gives 1.
int Shape::GetPathCount(bool nodesOnly) const {
    if (!NodeMode(nodesOnly)) return outlines ? static_cast<int>(outlines->size()) : 0;
    if (!nodes) return 0;
    int greatest = 0;
    for (const auto& r : *nodes)
        if (auto* go = r.Get())
            if (auto* n = go->GetComponent<ShapeNode>()) greatest = std::max(greatest, n->pathIndex);
    return greatest + 1;
}

int Shape::GetPositionsCount(int pathIndex, bool nodesOnly) const {
    if (NodeMode(nodesOnly)) return static_cast<int>(NodesOfPath(pathIndex).size());
    // Only the case without outlines is caught. Otherwise pathIndex must be below GetPathCount, as
    // it is not checked.
    if (!outlines || outlines->empty()) return 0;
    return static_cast<int>((*outlines)[static_cast<size_t>(pathIndex)].positions.size());
}

// Node mode reads where the nodes stand now, so moved nodes count. Node positions are in world
// space and stored outlines in local space, so each branch converts in the opposite case.
std::vector<glm::vec3> Shape::GetPositions(int pathIndex, bool nodesOnly, bool worldSpace) const {
    std::vector<glm::vec3> out;
    if (NodeMode(nodesOnly)) {
        for (ShapeNode* n : NodesOfPath(pathIndex))
            out.push_back(worldSpace ? n->transform()->position()
                                     : transform()->InverseTransformPoint(n->transform()->position()));
        return out;
    }
    if (!outlines || outlines->empty()) return out;
    out = (*outlines)[static_cast<size_t>(pathIndex)].positions;
    if (worldSpace)
        for (auto& p : out) p = transform()->TransformPoint(p);
    return out;
}

std::vector<glm::vec2> Shape::GetPositions2D(int pathIndex, bool nodesOnly, bool worldSpace) const {
    std::vector<glm::vec2> out;
    for (const auto& p : GetPositions(pathIndex, nodesOnly, worldSpace)) out.emplace_back(p.x, p.z);
    return out;
}

// The meaning of index depends on the mode. For nodes it runs through the whole shape: if path 0
// has 4 nodes, path 1 begins at 4. For outlines it starts at 0 in each path.
glm::vec3 Shape::GetPosition(int pathIndex, int index, bool nodesOnly, bool worldSpace) const {
    if (NodeMode(nodesOnly)) {
        for (ShapeNode* n : NodesOfPath(pathIndex))
            if (n->index == index)
                return worldSpace ? n->transform()->position()
                                  : transform()->InverseTransformPoint(n->transform()->position());
        // A node that is not found gives the origin, which a caller cannot tell from a real point
        // there.
        return glm::vec3(0.0f);
    }
    // Needs existing outlines and both indices in range; nothing is checked here.
    const glm::vec3 p = (*outlines)[static_cast<size_t>(pathIndex)].positions[static_cast<size_t>(index)];
    return worldSpace ? transform()->TransformPoint(p) : p;
}

glm::vec2 Shape::GetPosition2D(int pathIndex, int index, bool nodesOnly) const {
    const glm::vec3 p = GetPosition(pathIndex, index, nodesOnly, false);
    return {p.x, p.z};
}

// Joins the points of all outlines, even when the shape uses nodes.
std::vector<glm::vec3> Shape::GetAllPositions(bool worldSpace) const {
    std::vector<glm::vec3> out;
    if (!outlines) return out;
    for (const auto& l : *outlines)
        for (const auto& p : l.positions) out.push_back(worldSpace ? transform()->TransformPoint(p) : p);
    return out;
}

std::vector<engine::GameObject*> Shape::GetNodes(int outlineIndex) const {
    std::vector<engine::GameObject*> out;
    if (!nodes) return out;
    for (const auto& r : *nodes)
        if (auto* go = r.Get()) {
            auto* n = go->GetComponent<ShapeNode>();
            // With -1, objects that have lost their ShapeNode are returned as well; for a given
            // path they are left out.
            if (outlineIndex == -1 || (n && n->pathIndex == outlineIndex)) out.push_back(go);
        }
    return out;
}

bool Shape::IsHole(int pathIndex) const { return SignedArea(GetPositions(pathIndex, false, false)) < 0.0f; }

// The point is compared with local positions, so a world position has to be converted first.
bool Shape::PointInShape(float x, float y, int pathIndex) const {
    return Utility::PointInPolygon(GetPositions(pathIndex, false, false), x, y);
}

// Unlike the centre field, this is worked out anew and covers open shapes too. An empty shape
// gives NaN, which no equality test finds; use isnan.
glm::vec3 Shape::GetCentre() const {
    const auto all = GetAllPositions(false);
    if (all.empty()) return glm::vec3(std::numeric_limits<float>::quiet_NaN());
    glm::dvec3 sum(0.0);
    for (const auto& p : all) sum += glm::dvec3(p);
    return glm::vec3(sum / static_cast<double>(all.size()));
}

// Takes the first outline only. The hole flag turns the stored order around without looking at its
// present direction.
ClipperLib::Path Shape::AsClipper(bool hole) const {
    ClipperLib::Path path;
    if (!outlines || outlines->empty()) return path;
    for (const auto& p : outlines->front().positions) path.push_back(ToIntPoint(p.x, p.z));
    if (hole) std::reverse(path.begin(), path.end());
    return path;
}

// Measures the first outline only.
float Shape::GetLength() const {
    if (!outlines || outlines->empty()) return 0.0f;
    return Utility::GetPathLength(outlines->front().positions, false);
}

void Shape::RemoveAllNodes() {
    if (nodes)
        for (auto& r : *nodes)
            if (auto* go = r.Get()) engine::Object::DestroyImmediate(go);
    nodes.emplace();
    // Together with the emptied list this sends the queries back to the stored outlines.
    useNodes = false;
}

// Rotates the node list so that it begins at the given node: with 4 nodes and start 2 the order
// becomes 2, 3, 0, 1. An object without a ShapeNode counts as index 0. The stored outlines keep
// their order.
void Shape::SetStartNode(engine::GameObject* node) {
    if (!node) {
        LogInfo("Road::SetStartNode - invalid object passed in");
        return;
    }
    auto* sn = node->GetComponent<ShapeNode>();
    const int start = sn ? sn->index : 0;
    LogInfo("Road::SetStartNode - index = " + std::to_string(start));
    if (!nodes || nodes->empty()) return;
    std::vector<engine::Ref<engine::GameObject>> reordered;
    const size_t n = nodes->size();
    // The clamp keeps an outdated index inside the list.
    const size_t s = static_cast<size_t>(std::clamp(start, 0, static_cast<int>(n) - 1));
    for (size_t k = 0; k < n; ++k) reordered.push_back((*nodes)[(s + k) % n]);
    nodes = std::move(reordered);
    // The neighbour look-ups use index as the list position, so it must be renewed after the
    // rotation. Entries whose object is gone get no number.
    int i = 0;
    for (auto& r : *nodes)
        if (auto* go = r.Get())
            if (auto* nd = go->GetComponent<ShapeNode>()) nd->index = i++;
}

}  // namespace Metrofab::Layers

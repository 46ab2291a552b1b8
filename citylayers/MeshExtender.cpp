/*
 * Rewrites template vertices so that a mesh fills a quad on the map, and cuts end portions off
 * template copies. Both deforming components follow one path: put the root at the origin, measure
 * the template's bounds, place the root on the segment, turn each vertex into fractions along and
 * across the template, and blend the quad's corners by them. The results go into fresh mesh copies
 * that Finish puts on the filters, so the kept template meshes must be captured before the first
 * deformation replaces them. Cutting runs on a temporary copy from CopyTemplate, with a plane
 * object whose pose MeshSlicer reads.
 */
#include "citylayers/MeshExtender.h"

#include "citylayers/ShapeMesh.h"

#include "citymodel/UtilityGeometry.h"
#include "citymodel/UtilityScene.h"
#include "citymodel/landscape/Landscape.h"
#include "citymodel/landscape/TerrainQueries.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <limits>

namespace Metrofab::Layers {

namespace {

float Altitude(glm::vec3 p) { return TerrainQueries::GetAltitudeAtWorldPosition(p); }

// A fraction of the way from lo over size; a template flat along that axis gives 0.
float Fraction(float v, float lo, float size) { return size > 0.0f ? (v - lo) / size : 0.0f; }

// Reverses the triangle list of every sub-mesh in place, turning each face round.
void ReverseTriangles(engine::Mesh& m) {
    // Without sub-meshes the whole index list is one range. Reversing 0 1 2 3 4 5 gives 5 4 3 2 1
    // 0: both triangles stay whole, but each is wound the other way.
    if (m.subMeshes.empty()) {
        std::reverse(m.triangles.begin(), m.triangles.end());
        return;
    }
    // Each range is reversed within its own limits, so indexStart and indexCount stay valid and no
    // triangle moves to another sub-mesh.
    for (const auto& s : m.subMeshes)
        std::reverse(m.triangles.begin() + s.indexStart, m.triangles.begin() + s.indexStart + s.indexCount);
}

// Last step of every deformation. The normals come from the final vertices and winding, so any
// reversal of triangles has to happen before this call. Tangents need one texture coordinate per
// vertex and are left alone otherwise. The filter and a collider on the same object end up sharing
// the new mesh.
void Finish(engine::MeshFilter& f, const std::shared_ptr<engine::Mesh>& m) {
    m->RecalculateBounds();
    m->RecalculateNormals();
    if (m->uv.size() == m->vertices.size()) m->RecalculateTangents();
    f.sharedMesh = m;
    if (auto* c = f.GetComponent<engine::MeshCollider>()) c->SetSharedMesh(m);
}

// World bounds of undeformed meshes: each template mesh carried through its filter's transform.
engine::Bounds TemplateBounds(const std::vector<engine::Ref<engine::MeshFilter>>& model,
                              const std::vector<std::shared_ptr<engine::Mesh>>& templates,
                              const engine::Transform& root) {
    // The range starts inverted so that the first vertex sets both ends; if no vertex is found, it
    // is discarded and a default Bounds is returned.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    bool any = false;
    // Going through the root's inverse matrix expresses every vertex in the root's own space,
    // which takes the root's pose out of the measurement.
    const glm::mat4 toRoot = root.worldToLocalMatrix();
    for (size_t i = 0; i < model.size(); ++i) {
        auto* f = model[i].Get();
        if (!f || !templates[i]) continue;
        const glm::mat4 m = toRoot * f->transform()->localToWorldMatrix();
        for (const auto& v : templates[i]->vertices) {
            const glm::vec3 p = glm::vec3(m * glm::vec4(v, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
            any = true;
        }
    }
    engine::Bounds b;
    if (any) b.SetMinMax(lo, hi);
    return b;
}

// Centres the object between the two points and turns it to face the end; the quarter turn about Y
// then lays its X axis along the line. With coinciding points there is no direction to face, so
// only the quarter turn is applied. That turn adds to the current rotation, which is why both
// callers reset the rotation first.
void Place(engine::Transform& t, glm::vec3 start, glm::vec3 end) {
    t.SetPosition((start + end) * 0.5f);
    if (glm::length(end - start) > 0.0f) t.LookAt(end);
    t.Rotate({0.0f, 90.0f, 0.0f});
}

}  // namespace

engine::GameObject* CopyTemplate(const engine::GameObject& original, engine::Transform* parent) {
    // An object with a TemplateOrigin is rebuilt with its whole subtree by Instantiate, so the
    // manual copy below is skipped for it.
    if (original.GetComponent<engine::TemplateOrigin>()) return engine::Instantiate(original, parent);
    auto* copy = engine::GameObject::Create(original.name(), parent);
    copy->SetLayer(original.layer());
    copy->SetTag(original.tag());
    auto* t = copy->transform();
    // The local pose is copied, so the copy stands to its new parent as the original stood to its
    // own.
    t->SetLocalPosition(original.transform()->localPosition());
    t->SetLocalRotation(original.transform()->localRotation());
    t->SetLocalScale(original.transform()->localScale());
    // The mesh is shared, not duplicated. Whatever mesh the filter holds at this moment is what a
    // copied MeshExtender or MeshExtrusion will later take as its template.
    if (auto* f = original.GetComponent<engine::MeshFilter>()) copy->AddComponent<engine::MeshFilter>()->sharedMesh = f->sharedMesh;
    if (auto* r = original.GetComponent<engine::MeshRenderer>()) {
        auto* rc = copy->AddComponent<engine::MeshRenderer>();
        rc->sharedMaterial = r->sharedMaterial;
        rc->shadowCastingMode = r->shadowCastingMode;
        rc->receiveShadows = r->receiveShadows;
    }
    if (auto* c = original.GetComponent<engine::MeshCollider>()) copy->AddComponent<engine::MeshCollider>()->SetSharedMesh(c->sharedMesh());
    // Only the settings are carried over. The segment and the recorded meshes are not, so the copy
    // does nothing until it gets its own Setup.
    if (auto* e = original.GetComponent<MeshExtender>()) {
        auto* ec = copy->AddComponent<MeshExtender>();
        ec->direction = e->direction;
        ec->threshold = e->threshold;
        ec->uvMapping = e->uvMapping;
        ec->levelWithTerrain = e->levelWithTerrain;
        ec->flattenWithTerrain = e->flattenWithTerrain;
        ec->flipFaces = e->flipFaces;
        ec->yAxis = e->yAxis;
    }
    if (auto* x = original.GetComponent<MeshExtrusion>()) {
        auto* xc = copy->AddComponent<MeshExtrusion>();
        xc->direction = x->direction;
        xc->levelWithTerrain = x->levelWithTerrain;
        xc->flattenWithTerrain = x->flattenWithTerrain;
        xc->yAxis = x->yAxis;
    }
    // Children go through the same choice, so a child made from a template is instantiated even
    // under a manually copied parent.
    for (auto* child : original.transform()->children()) CopyTemplate(*child->gameObject(), t);
    return copy;
}

// --- MeshExtender ---

void MeshExtender::Record() {
    // The template meshes are taken once; later records start from them again.
    auto filters = GetComponentsInChildren<engine::MeshFilter>(true);
    // model_ and templates_ are parallel lists, retaken together only when the number of filters
    // differs from the last record. A filter without a mesh keeps a null slot so that the indices
    // still match.
    if (templates_.size() != filters.size()) {
        model_.clear();
        templates_.clear();
        for (auto* f : filters) {
            model_.emplace_back(f);
            templates_.push_back(f->sharedMesh);
        }
    }
    verts_.assign(templates_.size(), {});
    anchor_.assign(templates_.size(), {});
    // Index of the lengthwise component in a vec3: 0 for x, 2 for z.
    const int axis = direction == ORIENTATION_AXIS::X_AXIS ? 0 : 2;
    for (size_t i = 0; i < templates_.size(); ++i) {
        const auto& mesh = templates_[i];
        if (!mesh) continue;
        engine::Bounds b;
        if (!mesh->vertices.empty()) {
            glm::vec3 lo = mesh->vertices.front(), hi = lo;
            for (const auto& v : mesh->vertices) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            b.SetMinMax(lo, hi);
        }
        const float c = b.center[axis], e = b.extents[axis];
        verts_[i] = mesh->vertices;
        anchor_[i].reserve(mesh->vertices.size());
        for (const auto& v : mesh->vertices) {
            // The threshold is the share of the length that belongs to each end. For a mesh from 0
            // to 10 with threshold 0.1, c and e are both 5: vertices up to 1 become START, those
            // from 9 on END, the rest NONE. With threshold 0 only the outermost vertices are
            // anchored. START is tested first, so it wins where the zones overlap and takes every
            // vertex of a mesh that is flat along the axis.
            if (v[axis] <= c - e + 2.0f * e * threshold)
                anchor_[i].push_back(ANCHOR::START);
            else if (v[axis] >= c + e - 2.0f * e * threshold)
                anchor_[i].push_back(ANCHOR::END);
            else
                anchor_[i].push_back(ANCHOR::NONE);
        }
    }
}

void MeshExtender::Setup(ShapeSegment* seg, float y) {
    segment = seg;
    yAxis = y;
    // Recording first makes Refresh use these rows and leave them in place; Clean then drops them.
    Record();
    Refresh();
    Clean();
}

// Only the per-vertex rows go. model_ and templates_ stay, so a later Refresh can record again
// from the undeformed meshes.
void MeshExtender::Clean() {
    verts_.clear();
    anchor_.clear();
}

void MeshExtender::Refresh() {
    if (!segment) return;
    ShapeNode *os = segment->outerStart.Get(), *oe = segment->outerEnd.Get(), *is = segment->innerStart.Get(),
              *ie = segment->innerEnd.Get();
    // All four corner nodes are needed; if one is gone, the element keeps its present place and
    // meshes.
    if (!os || !oe || !is || !ie) return;
    // Remembers who made the rows: those recorded here are dropped at the end, those from Setup
    // are left for Setup to drop.
    const bool recorded = !verts_.empty();
    if (!recorded) Record();

    auto* root = transform();
    // The template's bounds, taken before the element moves: the undeformed meshes under it.
    root->SetPosition(glm::vec3(0.0f));
    root->SetRotation(glm::quat(1, 0, 0, 0));
    const engine::Bounds b = TemplateBounds(model_, templates_, *root);
    const float x0 = b.min().x, z0 = b.min().z, sx = b.size().x, sz = b.size().z;

    const glm::vec3 pOS = os->transform()->position(), pOE = oe->transform()->position();
    const glm::vec3 pIS = is->transform()->position(), pIE = ie->transform()->position();
    // The placing has to come after the bounds are measured and before the filter matrices are
    // read below, because those matrices convert the quad's world points into the placed mesh's
    // space.
    Place(*root, pOS, pOE);

    for (size_t i = 0; i < model_.size(); ++i) {
        auto* f = model_[i].Get();
        if (!f || !templates_[i]) continue;
        auto mesh = std::make_shared<engine::Mesh>(*templates_[i]);
        const auto& rows = verts_[i];
        const auto& anchors = anchor_[i];
        auto* ft = f->transform();
        const glm::mat4 toLocal = ft->worldToLocalMatrix();
        const glm::mat4 toWorld = ft->localToWorldMatrix();
        for (size_t j = 0; j < rows.size(); ++j) {
            const glm::vec3 v = rows[j];
            float a, bb;
            // a runs across the quad from the outer to the inner edge, bb along it from start to
            // end; the direction decides which template axis feeds which. With x0 = -2 and sx = 4,
            // a vertex at x = 1 gives 0.75.
            if (direction == ORIENTATION_AXIS::Z_AXIS) {
                a = Fraction(v.x, x0, sx);
                bb = Fraction(v.z, z0, sz);
            } else {
                a = Fraction(v.z, z0, sz);
                bb = Fraction(v.x, x0, sx);
            }
            glm::vec3 world;
            // Anchored vertices ignore bb and land exactly on the start or end edge; the others
            // are blended between the edges. With outer nodes at x 0 and 10 on z 0 and inner nodes
            // opposite on z 2, a = 0.5 and bb = 0.5 give (5, 0, 1), while a START vertex with the
            // same a gives (0, 0, 1).
            switch (anchors[j]) {
            case ANCHOR::START: world = glm::mix(pOS, pIS, a); break;
            case ANCHOR::END: world = glm::mix(pOE, pIE, a); break;
            default: world = glm::mix(glm::mix(pOS, pIS, a), glm::mix(pOE, pIE, a), bb); break;
            }
            const glm::vec3 local = glm::vec3(toLocal * glm::vec4(world, 1.0f));
            // The quad supplies only the horizontal position; the height is the template's own
            // plus yAxis.
            float h = v.y + yAxis;
            if (levelWithTerrain) {
                const float alt = Altitude(glm::vec3(toWorld * glm::vec4(local.x, 0.0f, local.z, 1.0f)));
                // Flattening puts vertices above the template's zero level right on the terrain,
                // dropping their height and yAxis. With v.y = 3, yAxis = 0.5 and altitude 20 the
                // result is 23.5, or 20 when flattened. Vertices at or below zero keep their
                // offset in both cases.
                h = flattenWithTerrain && v.y > 0.0f ? alt : h + alt;
            }
            mesh->vertices[j] = {local.x, h, local.z};
        }
        // With no mapping entries the template's own texture coordinates stay. Filters beyond the
        // end of the list are mapped as LOCAL.
        if (!uvMapping.empty()) {
            const UVMAPPING_COORDS coords = i < uvMapping.size() ? uvMapping[i].coords : UVMAPPING_COORDS::LOCAL;
            mesh->uv.resize(mesh->vertices.size());
            for (size_t j = 0; j < mesh->vertices.size(); ++j) {
                glm::vec3 p = mesh->vertices[j];
                // Local mapping takes yAxis out again, so raising the element does not shift its
                // texture.
                p = coords == UVMAPPING_COORDS::WORLD ? ft->TransformPoint(p) : p - glm::vec3(0.0f, yAxis, 0.0f);
                // These are still the template's normals, since Finish recalculates them only
                // afterwards; a vertex without one counts as facing up.
                const glm::vec3 n = j < mesh->normals.size() ? mesh->normals[j] : glm::vec3(0, 1, 0);
                mesh->uv[j] = Utility::CalculateTextureCoords(p, n);
            }
        }
        if (!flipFaces) ReverseTriangles(*mesh);
        Finish(*f, mesh);
    }
    if (!recorded) Clean();
}

engine::GameObject* MeshExtender::InstantiatePortion(const engine::GameObject& templ, float portion,
                                                     std::shared_ptr<engine::Material> material,
                                                     ORIENTATION_AXIS direction, bool end) {
    auto* result = engine::GameObject::Create(templ.name() + " (Segment)");
    engine::GameObject* instance = nullptr;
    try {
        instance = CopyTemplate(templ, nullptr);
    } catch (const std::exception&) {
        return nullptr;
    }
    const engine::Bounds b = Utility::GetBounds(instance);
    // The plane keeps, below it, the first (start) or last (end) portion along the axis.
    const int axis = direction == ORIENTATION_AXIS::X_AXIS ? 0 : 2;
    glm::vec3 at = b.center;
    // The plane sits portion metres in from the chosen end. For a template from 0 to 10 and a
    // portion of 3, it lies at 3 facing +1 for the start, or at 7 facing -1 for the end, so the
    // wanted part is on the lower side both times.
    at[axis] = end ? b.center[axis] + b.extents[axis] - portion : b.center[axis] - b.extents[axis] + portion;
    glm::vec3 normal(0.0f);
    normal[axis] = end ? -1.0f : 1.0f;
    auto* planeObject = engine::GameObject::Create("MeshSlicer");
    planeObject->transform()->SetPosition(at);
    // The slicer takes its object's up direction as the plane normal, so up is rotated onto the
    // normal.
    planeObject->transform()->SetRotation(glm::rotation(glm::vec3(0, 1, 0), normal));
    auto* slicer = planeObject->AddComponent<MeshSlicer>();

    for (auto* f : instance->GetComponentsInChildren<engine::MeshFilter>(true)) {
        auto hull = slicer->SliceObject(f->gameObject(), material);
        // A filter that yields no lower hull, such as one without a mesh, gets no piece.
        if (!hull.lowerHull) continue;
        // The piece keeps its world pose under the new object.
        auto* piece = engine::GameObject::Create(f->gameObject()->name() + " (SubMesh)", result->transform());
        piece->SetLayer(f->gameObject()->layer());
        piece->transform()->SetPosition(f->transform()->position());
        piece->transform()->SetRotation(f->transform()->rotation());
        piece->transform()->SetLocalScale(f->transform()->lossyScale());
        piece->AddComponent<engine::MeshFilter>()->sharedMesh = hull.lowerHull;
        auto* r = piece->AddComponent<engine::MeshRenderer>();
        if (auto* src = f->GetComponent<engine::MeshRenderer>()) r->sharedMaterial = src->sharedMaterial;
        auto* info = piece->AddComponent<SlicedMesh>();
        // The cut face's sub-mesh and material are kept apart from the renderer, which goes on
        // carrying the source's own material.
        info->crossSectionSubMesh = hull.crossSectionSubMesh;
        info->crossSectionMaterial = material;
    }
    engine::Object::DestroyImmediate(instance);
    engine::Object::DestroyImmediate(planeObject);
    return result;
}

// --- MeshSlicer ---

SlicedHull MeshSlicer::SliceObject(engine::GameObject* object, std::shared_ptr<engine::Material>) const {
    if (!object) return {};
    auto* f = object->GetComponent<engine::MeshFilter>();
    if (!f) f = object->GetComponentInChildren<engine::MeshFilter>(true);
    if (!f || !f->sharedMesh) return {};
    // The plane in the mesh's own space.
    auto* t = f->transform();
    const glm::vec3 point = t->InverseTransformPoint(transform()->position());
    // A plane normal goes from world to mesh space by the transposed object matrix, which stays
    // correct under uneven scaling. The result is not of unit length when the object is scaled: a
    // scale of 2 along x turns (1, 0, 0) into (2, 0, 0).
    const glm::vec3 normal = glm::transpose(glm::mat3(t->localToWorldMatrix())) * transform()->up();
    return SliceMesh(*f->sharedMesh, point, normal);
}

// --- MeshSegment and MeshExtrusion ---

float MeshSegment::GetLength() const {
    // The two long sides differ where the path bends; the longer one counts, so sides of 10 and 12
    // give 12.
    return std::max(glm::length(pathStart - pathEnd), glm::length(offsetStart - offsetEnd));
}

bool MeshSegment::IsAboveLandscape(const Landscape& tile) const {
    // Only the four corners are tested, and one over the tile is enough. The y of these 2D points
    // is the world z.
    for (glm::vec2 p : {pathStart, pathEnd, offsetStart, offsetEnd})
        if (tile.IsPositionOverLandscape({p.x, 0.0f, p.y})) return true;
    return false;
}

// Takes the filters of this object only, not of its children, and refills model_ each time so that
// its indices match the list just filled.
void MeshExtrusion::Capture(std::vector<std::shared_ptr<engine::Mesh>>& into) {
    model_.clear();
    into.clear();
    for (auto* f : GetComponents<engine::MeshFilter>()) {
        model_.emplace_back(f);
        into.push_back(f->sharedMesh);
    }
}

void MeshExtrusion::Setup(const MeshSegment& seg, float y, engine::GameObject* templ, float width) {
    segment = seg;
    yAxis = y;
    templateObject = templ;
    Refresh(width);
}

void MeshExtrusion::Refresh(float width) {
    // Captured on the first run only; afterwards the filters hold extruded meshes, and taking
    // those would stretch an already stretched shape.
    if (templates_.empty()) Capture(templates_);
    // Meshes kept for terrain alignment belong to the previous extrusion, so the next alignment
    // has to capture the new ones.
    unaligned_.clear();
    auto* root = transform();
    root->SetPosition(glm::vec3(0.0f));
    root->SetRotation(glm::quat(1, 0, 0, 0));
    const engine::Bounds b = TemplateBounds(model_, templates_, *root);
    const float x0 = b.min().x, z0 = b.min().z, sx = b.size().x, sz = b.size().z;
    const glm::vec3 ps(segment.pathStart.x, 0, segment.pathStart.y), pe(segment.pathEnd.x, 0, segment.pathEnd.y);
    const glm::vec3 os(segment.offsetStart.x, 0, segment.offsetStart.y), oe(segment.offsetEnd.x, 0, segment.offsetEnd.y);
    Place(*root, ps, pe);
    // The corners are converted after the placing. The filters sit on the root object itself, so
    // root space is also the space the vertices are written in.
    const glm::vec3 lps = root->InverseTransformPoint(ps), lpe = root->InverseTransformPoint(pe);
    const glm::vec3 los = root->InverseTransformPoint(os), loe = root->InverseTransformPoint(oe);
    for (size_t i = 0; i < model_.size(); ++i) {
        auto* f = model_[i].Get();
        if (!f || !templates_[i]) continue;
        auto mesh = std::make_shared<engine::Mesh>(*templates_[i]);
        for (auto& v : mesh->vertices) {
            const bool alongX = direction == ORIENTATION_AXIS::X_AXIS;
            const float c = alongX ? Fraction(v.x, x0, sx) : Fraction(v.z, z0, sz);
            // Across the path the template keeps its size in metres, measured from its own zero
            // and not from its bounds: with width 4, a vertex at 1 lies a quarter of the way to
            // the offset side, and one at -1 falls outside the path line. A width of zero puts
            // every vertex on the path line.
            const float d = width > 0.0f ? (alongX ? v.z : v.x) / width : 0.0f;
            const glm::vec3 s = glm::mix(lps, los, d), t = glm::mix(lpe, loe, d);
            const glm::vec3 p = glm::mix(s, t, c);
            float h = v.y + yAxis;
            if (levelWithTerrain) {
                const float alt = Altitude(root->TransformPoint({p.x, 0.0f, p.z}));
                h = flattenWithTerrain && v.y > 0.0f ? alt : h + alt;
            }
            v = {p.x, h, p.z};
        }
        // Using z along the path and x across it swaps the axes compared with the other direction,
        // which mirrors the mesh; reversing the triangles makes up for that.
        if (direction == ORIENTATION_AXIS::Z_AXIS) ReverseTriangles(*mesh);
        Finish(*f, mesh);
    }
}

void MeshExtrusion::ApplyTerrainAlignment() {
    // The first alignment after an extrusion keeps the meshes as they are then. Later ones start
    // from those, so heights do not add up over repeated calls.
    if (unaligned_.empty()) {
        std::vector<std::shared_ptr<engine::Mesh>> current;
        auto keepTemplates = templates_;
        Capture(current);
        unaligned_ = std::move(current);
        if (!keepTemplates.empty()) templates_ = std::move(keepTemplates);
    }
    auto* root = transform();
    const float h0 = Altitude(root->position());
    for (size_t i = 0; i < model_.size(); ++i) {
        auto* f = model_[i].Get();
        if (!f || !unaligned_[i]) continue;
        auto mesh = std::make_shared<engine::Mesh>(*unaligned_[i]);
        auto* ft = f->transform();
        for (auto& v : mesh->vertices) {
            if (levelWithTerrain) {
                // The vertex height is relative to the root, so the root's own height is taken off
                // the terrain altitude: altitude 25 over a root at 20 gives 5.
                const float diff = Altitude(ft->TransformPoint(v)) - root->position().y;
                v.y = flattenWithTerrain && v.y > 0.0f ? diff : diff + v.y + yAxis;
            } else {
                v.y = h0 + v.y + yAxis;
            }
        }
        Finish(*f, mesh);
    }
}

void MeshExtrusion::Refresh(engine::GameObject* object) {
    if (!object) return;
    // Each extrusion holds its own unaligned meshes, so this can be run again whenever the terrain
    // heights have changed.
    for (auto* e : object->GetComponentsInChildren<MeshExtrusion>(true)) e->ApplyTerrainAlignment();
}

}  // namespace Metrofab::Layers

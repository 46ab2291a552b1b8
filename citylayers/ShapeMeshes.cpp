/*
 * Fences surface outlines by stretching one box template between two facing outlines and
 * collecting the pieces into one mesh per surface. BuildShapeMeshes keeps its template, terrain
 * tiles and shapes under one working object, so destroying that root clears the scene again. Each
 * outline becomes an outer and an inner Shape, ShapeMesh::Extrude fills the band tile by tile, and
 * Bake copies the pieces out in world space. That copying has to come before the next Extrude and
 * before the outline's holder is destroyed.
 */
#include "citylayers/ShapeMeshes.h"

#include "citylayers/MapSurfaces.h"
#include "citylayers/MeshExtender.h"
#include "citylayers/ShapeMesh.h"

#include "citymodel/Data.h"
#include "citymodel/Log.h"
#include "citymodel/landscape/Landscape.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace Metrofab::Layers {

namespace {

// A fence piece as long as the node spacing, as deep as the band, flat-ended.
std::shared_ptr<engine::Mesh> FenceMesh(float length, float depth, float height) {
    auto m = std::make_shared<engine::Mesh>();
    m->name = "Fence";
    const glm::vec3 lo(0.0f), hi(length, height, depth);
    // Corners 0, 1, 4 and 5 lie on the ground and 2, 3, 6 and 7 at the top; x runs along the
    // fence, z across the band.
    const glm::vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Wound inwards: the stretch turns every face round once.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 3, 7, 4}, {1, 5, 6, 2}, {0, 4, 5, 1}, {3, 2, 6, 7}};
    // Each face gets four vertices of its own, 24 in all, so RecalculateNormals has no shared
    // vertices to average over and the box keeps hard edges.
    for (const auto& f : faces) {
        const int base = m->vertexCount();
        for (int i : f) m->vertices.push_back(c[i]);
        m->triangles.insert(m->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

// Appends positions and triangles only, so the caller must recalculate normals once everything is
// in. base is read before the vertices are added: with 24 vertices already baked, index 0 of the
// next piece becomes 24.
void Bake(engine::GameObject& element, engine::Mesh& into) {
    for (auto* f : element.GetComponentsInChildren<engine::MeshFilter>(true)) {
        if (!f->sharedMesh) continue;
        const auto& m = *f->sharedMesh;
        const int base = into.vertexCount();
        const glm::mat4 toWorld = f->transform()->localToWorldMatrix();
        for (const auto& v : m.vertices) into.vertices.push_back(glm::vec3(toWorld * glm::vec4(v, 1.0f)));
        for (int i : m.triangles) into.triangles.push_back(base + i);
    }
}

}  // namespace

ShapeMeshResult BuildShapeMeshes(MapSurfaces& surfaces, const Data& data, const ShapeMeshProfile& profile) {
    ShapeMeshResult result;
    result.layer.name = "shapemeshes";
    auto* work = engine::GameObject::Create("Shape Meshes");
    auto* templ = engine::GameObject::Create("Fence", work->transform());
    templ->AddComponent<engine::MeshFilter>()->sharedMesh = FenceMesh(profile.spacing, profile.bandWidth, profile.height);
    templ->AddComponent<engine::MeshRenderer>();
    templ->AddComponent<MeshExtender>()->threshold = 0.1f;

    std::vector<Landscape*> tiles;
    for (int x = 0; x < data.area; ++x)
        for (int y = 0; y < data.area; ++y) {
            auto* t = engine::GameObject::Create("Landscape", work->transform());
            const glm::vec2 p = data.GetTerrainPosition(data.tile.x + x, data.tile.y + y);
            // The second component of a terrain position is world z, not height.
            t->transform()->SetPosition({p.x, 0.0f, p.y});
            tiles.push_back(t->AddComponent<Landscape>());
        }

    for (MapSurface* s : surfaces.GetSortedMapSurfaces()) {
        const Surface* type = surfaces.GetSurface(s->type);
        if (!type || std::find(profile.surfaceTypes.begin(), profile.surfaceTypes.end(), type->name) ==
                         profile.surfaceTypes.end())
            continue;
        LayerObject o;
        o.name = s->gameObject()->name();
        o.osmId = s->SourceId();
        o.osmType = s->relation ? "relation" : (s->way ? "way" : "");
        o.typeName = type->name;
        o.colour = {0.45f, 0.36f, 0.25f, 1.0f};
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->name = o.name;
        size_t elements = 0;
        for (const auto& outline : s->GetPositions(true)) {
            // Too few points to enclose an area; skipped without counting as a failure.
            if (outline.size() < 3) continue;
            std::vector<glm::vec3> flat;
            // Heights are dropped first, so the node spacing is measured on the ground plane.
            for (const auto& p : outline) flat.emplace_back(p.x, 0.0f, p.z);
            auto* holder = engine::GameObject::Create("Outline", work->transform());
            auto* outer = engine::GameObject::Create("Outer", holder->transform())->AddComponent<Shape>();
            auto* inner = engine::GameObject::Create("Inner", holder->transform())->AddComponent<Shape>();
            bool ok = outer->Setup(true, &flat, true, 0.01f, 0.0f, 2.0f, 0.01f, NodeSpacing::Even, profile.spacing,
                                   false, false, false, CornerType::Rounded);
            // The inner outline: the outer nodes moved across the band, one for one.
            const auto nodes = ok ? outer->GetPositions(0, true, true) : std::vector<glm::vec3>{};
            // The tests short-circuit: inner is set up only from a usable ring of at least three
            // outer nodes.
            ok = ok && nodes.size() >= 3 &&
                 inner->Setup(true, &nodes, true, 0.001f, -profile.bandWidth, 2.0f, 0.01f, NodeSpacing::Original, 0.0f,
                              false, true, false, CornerType::Rounded);
            auto* elementsRoot = engine::GameObject::Create("Elements", holder->transform());
            auto* sm = holder->AddComponent<ShapeMesh>();
            for (Landscape* tile : tiles) {
                // After a failed setup this leaves at the first tile, after a failed Extrude at
                // the next one. Pieces baked from earlier tiles stay in the mesh and in the count.
                if (!ok) break;
                if (!sm->Extrude(outer, inner, elementsRoot->transform(), *tile, 0.0f, {templ},
                                 NoiseFilterData(NOISE_FILTER_MODE::Inactive), false, true, 0, true, 0.0f))
                    ok = false;
                // created covers the last Extrude alone, so its pieces are baked before the next
                // tile's call replaces them.
                for (auto* e : sm->created) Bake(*e, *mesh);
                elements += sm->created.size();
            }
            if (!ok) ++result.failures;
            // The outer ring is exported even when Extrude failed, closed by repeating its first
            // node: 5 nodes give 6 points. A failed outer setup leaves no nodes and so adds no
            // line.
            std::vector<glm::dvec2> line;
            for (const auto& p : nodes) line.emplace_back(p.x, p.z);
            if (!line.empty()) line.push_back(line.front());
            if (line.size() > 1) o.lines.push_back(std::move(line));
            engine::Object::DestroyImmediate(holder);
        }
        // A surface without a single piece is left out of the layer, lines included; its failures
        // are already counted.
        if (elements == 0) continue;
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        o.mesh = mesh;
        o.properties["elements"] = elements;
        o.properties["spacing"] = profile.spacing;
        result.elements += elements;
        result.layer.objects.push_back(std::move(o));
    }
    engine::Object::DestroyImmediate(work);
    return result;
}

}  // namespace Metrofab::Layers

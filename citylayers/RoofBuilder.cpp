/*
 * Creates the roof object of a building and fills its mesh filter. BuildRoof stores the settings
 * in a new Plot, lets that class compute the outlines, and then tries the hipped roof before the
 * flat one. The hipped mesh is collected apart and handed to the filter only once each outline has
 * its faces, so a failure halfway leaves no partial roof. RoofFromTags is a separate step for
 * choosing the kind.
 */
#include "citylayers/RoofBuilder.h"

#include "citylayers/Blueprint.h"
#include "citylayers/MapBuildings.h"

#include "citymodel/Log.h"
#include "citymodel/UtilityPolygon.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace Metrofab::Layers {

namespace {

// The base must be read before the vertices are added, because it shifts the part's indices: with
// 4 vertices present, triangle 0 1 2 becomes 4 5 6. The other arrays run parallel to the vertices,
// so each part has to fill the same ones.
void Append(engine::Mesh& into, const engine::Mesh& part) {
    const int base = into.vertexCount();
    into.vertices.insert(into.vertices.end(), part.vertices.begin(), part.vertices.end());
    into.normals.insert(into.normals.end(), part.normals.begin(), part.normals.end());
    into.tangents.insert(into.tangents.end(), part.tangents.begin(), part.tangents.end());
    into.uv.insert(into.uv.end(), part.uv.begin(), part.uv.end());
    for (int t : part.triangles) into.triangles.push_back(base + t);
}

}  // namespace

// A relation's tags hide those of the way, even if they say nothing about the roof. Values are
// matched exactly, so "Hipped" or "gabled" leads to the fallback.
ROOF RoofFromTags(const MapBuilding& building, ROOF fallback) {
    const std::vector<OSM_Tag>* tags =
        building.relation ? &building.relation->tags : (building.way ? &building.way->tags : nullptr);
    if (tags)
        for (const auto& t : *tags)
            if (t.key == "roof:shape") {
                if (t.value == "flat") return ROOF::Flat;
                if (t.value == "hipped") return ROOF::Hipped;
            }
    return fallback;
}

RoofResult BuildRoof(MapBuilding& building, ROOF roofType, int pitch, float overhang, CornerType corner) {
    RoofResult result;
    const auto shapes = building.GetComponents<Shape>();
    // Returning before the object is created leaves no empty "Plot" child behind.
    if (shapes.empty()) return result;

    auto* go = engine::GameObject::Create("Plot", building.transform());
    auto* plot = go->AddComponent<Plot>();
    plot->mapBuilding = &building;
    // This keeps the requested kind. After a fall back to flat, just result.built tells what was
    // made.
    plot->roofType = roofType;
    plot->roofPitch = pitch;
    plot->roofOverhang = overhang;
    plot->roofCorner = corner;
    plot->roofAltitude = building.GetTotalHeight();
    result.plot = plot;

    std::vector<std::vector<glm::vec2>> outlines, holes;
    Plot::CalculateRoofShapes(shapes, overhang, corner, outlines, holes, true);
    auto* filter = go->AddComponent<engine::MeshFilter>();

    if (roofType == ROOF::Hipped) {
        auto merged = std::make_shared<engine::Mesh>();
        bool ok = !outlines.empty();
        for (const auto& outline : outlines) {
            // The skeleton is built from height 0, as the altitude is passed to the segment
            // builder below. The preview in Plot::OnDrawGizmos puts it into the base instead.
            const auto faces = Utility::GetSkeleton(outline, plot->GetRoofPitchRatio(), 0.0f, &holes);
            if (!faces || faces->empty()) {
                // One outline without faces gives up the whole hipped roof, so a building never
                // mixes both kinds.
                ok = false;
                break;
            }
            for (const auto& face : *faces) {
                // A temporary filter that only receives the segment's mesh, which is then copied
                // into the merged one.
                engine::MeshFilter part;
                Blueprint::ConstructHippedRoofSegment(face, plot->roofAltitude, part);
                if (part.sharedMesh) Append(*merged, *part.sharedMesh);
            }
        }
        // Faces may all come back without a mesh; an empty result counts as a failure too.
        if (ok && !merged->triangles.empty()) {
            merged->RecalculateBounds();
            filter->sharedMesh = merged;
            result.mesh = merged;
            result.built = ROOF::Hipped;
            return result;
        }
        LogInfo("BuildRoof - " + building.gameObject()->name() + ": no skeleton, built flat");
    }
    Blueprint::ConstructFlatRoof(outlines, plot->roofAltitude, *filter, holes, false);
    result.mesh = filter->sharedMesh;
    result.built = ROOF::Flat;
    return result;
}

}  // namespace Metrofab::Layers

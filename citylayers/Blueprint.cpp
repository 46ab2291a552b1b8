/*
 * Turns a building outline into meshes: textured facade walls for one storey at a time, flat roofs
 * with holes, and the sloping faces of hipped roofs. For walls, SelectStorey picks the storey,
 * ConstructFacades stores the settings and builds the mesh, and AddLevel then hands the chosen
 * textures and wall positions to a Level component. These steps pass data through the Blueprint's
 * fields, so they must run in that order for each storey. Outlines are 2D points whose y becomes
 * the world's z. Roof methods keep no state and write straight into the mesh filter they are
 * given.
 */
#include "citylayers/Blueprint.h"

#include "citymodel/Clipping.h"
#include "citymodel/Data.h"
#include "citymodel/UtilityGeometry.h"
#include "citymodel/UtilityMesh.h"
#include "citymodel/UtilityTexture.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>

namespace Metrofab::Layers {

namespace {

// Gives the path the wanted orientation by the sign of its area, whichever way the caller listed
// the points. An area of zero counts as positive.
Clipper2Lib::Path64 Ring(const std::vector<glm::vec2>& points, bool positive) {
    Clipper2Lib::Path64 path = Clipping::SetPath(points);
    if ((Clipper2Lib::Area(path) >= 0.0) != positive) std::reverse(path.begin(), path.end());
    return path;
}

// The whole part of a non-negative figure as a count; huge figures are refused rather than
// wrapped.
int WholeCount(float v, const char* what) {
    // Written as a negation so that NaN is refused along with huge values and infinity. The limit
    // also keeps the cast within the range of int.
    if (!(v < 1.0e7f)) throw std::invalid_argument(std::string("Blueprint::CreateFacadesMesh - too many ") + what);
    return static_cast<int>(std::floor(v));
}

// The preview of one material: its main texture, else a swatch of its "_Color" or "_Tint".
std::shared_ptr<engine::Texture2D> PreviewOf(const engine::Material& m) {
    if (auto t = m.mainTexture()) return t;
    for (const char* name : {"_Color", "_Tint"}) {
        if (!m.HasProperty(name)) continue;
        const auto it = m.colors.find(name);
        // A material can declare the property without storing a colour for it; its general colour
        // then stands in.
        const engine::Color c = it != m.colors.end() ? it->second : m.color;
        return Utility::GetTexture(128, 128, c);
    }
    return nullptr;
}

}  // namespace

// ---- Plan ----

int Plan::GetFacadeTexturesCount(FACADE_ATLAS atlas) {
    // The enum's value is the number of cells along one side, so a value of 4 means 16 cells.
    const int n = static_cast<int>(atlas);
    return n * n;
}

float Plan::GetFacadeTextureSize(FACADE_ATLAS atlas) { return 1.0f / static_cast<float>(static_cast<int>(atlas)); }

// The detailed material needs a resolution above 0 as well; otherwise the simple one is returned,
// which may be null.
std::shared_ptr<engine::Material> Plan::GetFacadeMaterial(float resolution) const {
    return facadeMaterial && resolution > 0.0f ? facadeMaterial : facadeMaterialSimple;
}

// ---- Blueprint ----

engine::MeshFilter* Blueprint::GetMeshFilter() {
    auto* f = GetComponent<engine::MeshFilter>();
    return f ? f : gameObject()->AddComponent<engine::MeshFilter>();
}

engine::MeshRenderer* Blueprint::GetMeshRenderer() {
    auto* r = GetComponent<engine::MeshRenderer>();
    return r ? r : gameObject()->AddComponent<engine::MeshRenderer>();
}

// Null when no storey was chosen or the list has since become shorter than the index. The pointer
// goes into the vector, so it must not be kept across a change to storeys.
const Storey* Blueprint::CurrentStorey() const {
    return storey && *storey < storeys.size() ? &storeys[*storey] : nullptr;
}

// Looks for the next storey of the kind after the remembered one and goes round the list, so that
// repeated calls alternate between storeys of the same kind. With kinds [Basement, Middle,
// Middle], asking for Middle with index 1 gives 2, and asking again gives 1.
const Storey* Blueprint::SelectStorey(FLOOR kind, int& prevFloorIndex) {
    floor = kind;
    useSegmentTexture = false;
    const int64_t n = static_cast<int64_t>(storeys.size());
    // Running up to n inclusive tries the remembered storey last, so a storey that is the only one
    // of its kind is found again.
    for (int64_t i = 1; i <= n; ++i) {
        // A remembered index from another list (or a negative one) still lands in range.
        const int64_t at = ((static_cast<int64_t>(prevFloorIndex) + i) % n + n) % n;
        if (storeys[static_cast<size_t>(at)].floor == kind) {
            storey = static_cast<size_t>(at);
            prevFloorIndex = static_cast<int>(at);
            return &storeys[static_cast<size_t>(at)];
        }
    }
    // With no match, the first middle storey stands in, then the first of all. These fallbacks
    // leave prevFloorIndex alone, so the search order is not disturbed. A missing basement also
    // makes all its walls use the segment texture.
    if (kind == FLOOR::Basement) useSegmentTexture = true;
    for (size_t i = 0; i < storeys.size(); ++i)
        if (storeys[i].floor == FLOOR::Middle) {
            storey = i;
            return &storeys[i];
        }
    if (storeys.empty()) return nullptr;
    storey = 0;
    return &storeys[0];
}

void Blueprint::ConstructFacades(std::shared_ptr<engine::Material> material, float facadeSize,
                                 FACADE_ATLAS facadeAtlas, float segmentSize, const std::vector<glm::vec2>& points,
                                 float rndBuilding1, float rndBuilding2, float altitudeIn, float resolutionIn,
                                 bool isHole, const std::vector<int>* selected, const std::vector<bool>* isSegment) {
    // These fields and the lists below must be set before CreateFacadesMesh runs, because it reads
    // them instead of taking them as arguments.
    altitude = altitudeIn;
    resolution = resolutionIn;
    GetMeshRenderer()->sharedMaterial = std::move(material);
    // New lists every time: a Level added after an earlier storey keeps that storey's lists.
    if (selected && !selected->empty()) {
        selectedFacades = std::make_shared<std::vector<int>>(*selected);
        facadeIsSegment = std::make_shared<std::vector<bool>>(isSegment ? *isSegment : std::vector<bool>());
    } else {
        // Empty lists for CreateFacadesMesh to fill, one entry per wall, when a storey is
        // selected.
        selectedFacades = std::make_shared<std::vector<int>>();
        facadeIsSegment = std::make_shared<std::vector<bool>>();
    }
    GetMeshFilter()->sharedMesh =
        CreateFacadesMesh(points, facadeSize, facadeAtlas, segmentSize, isHole, rndBuilding1, rndBuilding2);
}

// Gives each wall its own grid of vertices, R rows by C columns, without sharing any between
// walls, so that texture coordinates and random values can differ on either side of a corner. A
// second pass joins neighbouring walls. An empty outline gives an empty mesh.
std::shared_ptr<engine::Mesh> Blueprint::CreateFacadesMesh(const std::vector<glm::vec2>& points, float facadeSize,
                                                           FACADE_ATLAS facadeAtlas, float segmentSize, bool isHole,
                                                           float rndBuilding1, float rndBuilding2) {
    // A facade of no height has no rows to texture: refused, not built flat.
    if (!(facadeSize > 0.0f) || !std::isfinite(facadeSize))
        throw std::invalid_argument("Blueprint::CreateFacadesMesh - the facade size must be above 0");
    // The negated test refuses NaN as well as negative values. Zero is allowed and means one
    // undivided quad per wall.
    if (!(resolution >= 0.0f) || !std::isfinite(resolution))
        throw std::invalid_argument("Blueprint::CreateFacadesMesh - the resolution must be 0 or more");
    const int atlas = static_cast<int>(facadeAtlas);
    if (atlas != 1 && atlas != 2 && atlas != 4)
        throw std::invalid_argument("Blueprint::CreateFacadesMesh - unknown facade atlas layout");

    const size_t n = points.size();
    const float a = 1.0f / static_cast<float>(atlas);
    // Resolution is divisions per unit of length: 0.5 on a facade 3 high gives floor(1.5) + 1 = 2
    // rows.
    const int R = WholeCount(resolution * facadeSize, "rows") + 1;
    const Storey* current = CurrentStorey();
    const bool withResolution = resolution > 0.0f;
    facadeLocations = std::make_shared<std::vector<glm::vec3>>();

    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<glm::vec4> uvs;
    // Kept for the corner pass, which has to find the edge vertices of both walls again.
    std::vector<int> columns(n, 0), firstIndex(n, 0);
    int counter = -1;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 P = points[i], Q = points[(i + 1) % n];
        const float L = glm::length(Q - P);
        // A wall too short for a whole facade becomes a segment: with facadeSize 3 and segmentSize
        // 1 the limit is 2.99. A storey without facades must also end here, because the clamp on
        // the facade counter below needs at least one entry.
        const bool segment = L < facadeSize * segmentSize - 0.01f || useSegmentTexture ||
                             (current && current->facades.empty());
        // A segment shows part of the cell in proportion to its length, so the picture is not
        // squeezed: in an atlas of 2, a wall of 1.5 with facadeSize 3 uses 0.25 of the cell's 0.5.
        const float f = segment ? a * L / facadeSize : a;
        // Drawn for every wall before the cell is picked. Changing the number or order of draws
        // changes all later walls for the same random seed.
        const float r1 = engine::Random::value(), r2 = engine::Random::value();

        int g = 0;
        if (current) {
            g = current->segmentIndex;
            if (!segment) {
                const int count = static_cast<int>(current->facades.size());
                // After the last facade the sequence goes on from repeatFromElement: four facades
                // with a repeat from 2 give 0, 1, 2, 3, 2, 3. Segments do not advance the counter.
                if (++counter >= count) counter = std::clamp(current->repeatFromElement, 0, count - 1);
                const int t = current->facades[static_cast<size_t>(counter)];
                // The cells of the storey's plan holding the wanted texture; one is drawn.
                if (const Plan* plan = current->plan.Get()) {
                    std::vector<int> matching;
                    // Bounded by the array as well as by the atlas, so the loop cannot read past
                    // facadeTextures.
                    const int cells = std::min(plan->GetFacadeTexturesCount(), Plan::MAX_FACADE_TEXTURES);
                    for (int c = 0; c < cells; ++c)
                        if (plan->facadeTextures[static_cast<size_t>(c)] == t) matching.push_back(c);
                    // With no matching cell, g stays at the storey's segmentIndex.
                    if (!matching.empty())
                        g = matching[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(matching.size())))];
                }
            }
            selectedFacades->push_back(g);
            facadeIsSegment->push_back(segment);
        } else if (i < selectedFacades->size()) {
            // Without a storey the caller's selection is used wall by wall; walls beyond its end
            // take cell 0.
            g = (*selectedFacades)[i];
        }
        // Stores the wall's starting corner. The Level finds the other end in the next entry, so
        // there must be one entry per wall, in outline order.
        facadeLocations->emplace_back(P.x, altitude, P.y);

        // Cells count along u first: g = 3 in an atlas of 2 starts at (0.5, 0.5).
        const float cu = atlas == 1 ? 0.0f : a * static_cast<float>(g % atlas);
        const float cv = a * static_cast<float>(g / atlas);
        int C = WholeCount(L * resolution, "columns") + 1;
        // At least two columns, so that a segment has a last column to spare for the narrow strip
        // made below.
        if (withResolution) C = std::max(C, 2);
        columns[i] = C;
        firstIndex[i] = static_cast<int>(mesh->vertices.size());

        for (int j = 0; j <= R; ++j)
            for (int k = 0; k <= C; ++k) {
                float s = std::clamp(static_cast<float>(k) / static_cast<float>(C), 0.0f, 1.0f);
                // Moves the last inner column almost to the wall's end. The strip that remains is
                // 0.001 of the wall's length wide.
                if (withResolution && segment && k == C - 1 && k > 0) s = 0.999f;
                mesh->vertices.emplace_back(P.x + s * (Q.x - P.x),
                                            altitude + facadeSize * static_cast<float>(j) / static_cast<float>(R),
                                            P.y + s * (Q.y - P.y));
                float u = cu + f * static_cast<float>(k) / static_cast<float>(C);
                if (atlas != 1 && withResolution && segment) {
                    // The visible part ends at cu + f, and the narrow strip takes the jump to the
                    // cell's right edge. With cu = 0, f = 0.25 and a = 0.5, u reaches 0.25 at
                    // 0.999 of the wall and 0.5 at its end.
                    if (k == C - 1) u = cu + f;
                    if (k == C) u = cu + a;
                }
                const float v = cv + (a / static_cast<float>(R)) * static_cast<float>(j);
                uvs.emplace_back(u, v, r1, r2);
                mesh->colors.push_back(engine::Color{rndBuilding1, rndBuilding2, r1, r2});
            }
        const int B = firstIndex[i];
        for (int j = 0; j < R; ++j)
            for (int k = 0; k < C; ++k) {
                // w is the quad's lower corner nearer P, v the next one along the wall, and w2 and
                // v2 lie one row above them. A row holds C + 1 vertices.
                const int w = B + j * (C + 1) + k, v = w + 1, w2 = w + C + 1, v2 = w + C + 2;
                // Walls of a hole get the opposite winding, so they face the other way.
                if (isHole)
                    mesh->triangles.insert(mesh->triangles.end(), {w2, v, w, w2, v2, v});
                else
                    mesh->triangles.insert(mesh->triangles.end(), {v, v2, w2, w, v, w2});
            }
    }

    // Corners: the last column of the previous wall joined to the first of this one.
    if (withResolution && n > 0) {
        for (size_t j = 0; j < n; ++j) {
            const size_t prev = (j + n - 1) % n;
            const float turn = Utility::GetAngle(points[prev], points[j], points[(j + 1) % n]);
            // Nearly straight joins need no corner, and the negated test skips a NaN angle too.
            if (!(std::fabs(turn) > 0.01f)) continue;
            const int b = columns[prev], d0 = firstIndex[prev], c = columns[j], e0 = firstIndex[j];
            for (int k = 0; k < R; ++k) {
                // d and gi lie in the previous wall's last column, fi and e in this wall's first,
                // at rows k and k + 1. With b = 2 and d0 = 0, row 0 gives d = 2 and gi = 5. Both
                // columns stand on the same outline point, so the joining triangles have next to
                // no area.
                const int fi = e0 + k * (c + 1), e = e0 + (k + 1) * (c + 1), d = d0 + k * (b + 1) + b,
                          gi = d0 + (k + 1) * (b + 1) + b;
                if (isHole)
                    mesh->triangles.insert(mesh->triangles.end(), {gi, fi, d, gi, e, fi});
                else
                    mesh->triangles.insert(mesh->triangles.end(), {fi, e, gi, d, fi, gi});
            }
        }
    }

    mesh->SetUVs(std::move(uvs));
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    // Comes last because tangents depend on both the texture coordinates and the normals.
    mesh->RecalculateTangents();
    return mesh;
}

// Looks at the first storey's plan only. The detailed material is tried before the simple one, and
// null means that neither has a texture or a colour to show.
std::shared_ptr<engine::Texture2D> Blueprint::GetPreviewTexture() const {
    if (storeys.empty()) return nullptr;
    const Plan* plan = storeys.front().plan.Get();
    if (!plan) return nullptr;
    for (const auto* m : {plan->facadeMaterial.get(), plan->facadeMaterialSimple.get()})
        if (m)
            if (auto t = PreviewOf(*m)) return t;
    return nullptr;
}

float Blueprint::GetRoofPitchRatio() const {
    return static_cast<float>(roofPitch) / static_cast<float>(Data::ROOF_UNIT);
}

// Call after ConstructFacades. The Level shares the current lists by pointer and does not copy
// them, so a change to their contents shows in both.
void Blueprint::AddLevel(engine::Transform* parent, int l) {
    if (!parent) return;
    auto* level = parent->gameObject()->AddComponent<Level>();
    level->level = l;
    if (const Storey* s = CurrentStorey()) level->plan = s->plan;
    level->facadeTextures = selectedFacades;
    level->facadeIsSegment = facadeIsSegment;
    level->facadeLocations = facadeLocations;
}

// ---- Level ----

void Level::OnDrawGizmos() {
    if (!selected || !facadeLocations || facadeLocations->empty() || mouseOverFacade < 0) return;
    const auto& at = *facadeLocations;
    const size_t i = static_cast<size_t>(mouseOverFacade);
    if (i >= at.size()) return;
    // The stored corners carry the storey's altitude, and the object's own height is added. Its x
    // and z are not, so the frame fits an object that was moved only vertically.
    const float lift = transform()->position().y;
    const float height = plan ? plan->facadeSize : 0.0f;
    const glm::vec3 next = at[(i + 1) % at.size()];
    // Both lower corners take their height from the wall's first point, which keeps the frame
    // level.
    const glm::vec3 a0(at[i].x, at[i].y + lift, at[i].z), b0(next.x, at[i].y + lift, next.z);
    const glm::vec3 a1 = a0 + glm::vec3(0, height, 0), b1 = b0 + glm::vec3(0, height, 0);
    engine::Gizmos::color = engine::Color{1, 0, 0, 1};
    for (const auto& p : {a0, b0, a1, b1}) engine::Gizmos::DrawWireCube(p, glm::vec3(0.2f));
    engine::Gizmos::DrawLine(a0, b0);
    engine::Gizmos::DrawLine(b0, b1);
    engine::Gizmos::DrawLine(b1, a1);
    engine::Gizmos::DrawLine(a1, a0);
}

void Blueprint::ConstructFlatRoof(const std::vector<std::vector<glm::vec2>>& roofPoly, float altitude,
                                  engine::MeshFilter& meshFilter, const std::vector<std::vector<glm::vec2>>& holeShapes,
                                  bool underside) {
    // The triangulator reads holes from negative areas: outlines go in positive, holes negative.
    Clipper2Lib::Paths64 paths;
    for (const auto& r : roofPoly)
        if (r.size() >= 3) paths.push_back(Ring(r, true));
    // Taken before the holes are added: holes without any outline must give an empty mesh.
    const bool anyOutline = !paths.empty();
    for (const auto& h : holeShapes)
        if (h.size() >= 3) paths.push_back(Ring(h, false));
    std::shared_ptr<engine::Mesh> mesh = anyOutline ? Utility::TriangulatePaths(paths, altitude) : nullptr;
    // The filter always gets a mesh, so a roof from an earlier build does not stay on it.
    if (!mesh) mesh = std::make_shared<engine::Mesh>();
    if (underside) {
        // Swapping the first and third index turns each triangle over. The normals follow the
        // winding, so they have to be computed again afterwards.
        for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) std::swap(mesh->triangles[t], mesh->triangles[t + 2]);
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        mesh->RecalculateTangents();
    }
    meshFilter.sharedMesh = mesh;
}

void Blueprint::ConstructHippedRoofSegment(const std::vector<glm::vec3>& positions, float altitude,
                                           engine::MeshFilter& meshFilter) {
    // Fewer than three points, or a failed triangulation below, leaves the filter's present mesh
    // as it is.
    if (positions.size() < 3) return;
    std::vector<glm::vec2> flat;
    flat.reserve(positions.size());
    for (const auto& p : positions) flat.emplace_back(p.x, p.z);
    auto mesh = Utility::TriangulatePaths(Clipper2Lib::Paths64{Clipping::SetPath(flat)}, altitude);
    if (!mesh) return;
    // Each triangulator vertex is one of the face's points: it takes that point's height.
    for (auto& v : mesh->vertices) {
        // Clipper works on integer coordinates, so a vertex can come back slightly moved. It is
        // therefore matched to the nearest point in x and z and not by equality; on a tie the
        // earlier point wins.
        float best = std::numeric_limits<float>::infinity();
        float height = 0.0f;
        for (const auto& p : positions) {
            const float d = (p.x - v.x) * (p.x - v.x) + (p.z - v.z) * (p.z - v.z);
            if (d < best) {
                best = d;
                height = p.y;
            }
        }
        v.y = height + altitude;
    }
    // Must follow the height pass: the triangulation was flat, and the texture coordinates below
    // are computed from the sloped normals.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    mesh->RecalculateTangents();
    mesh->uv.resize(mesh->vertices.size());
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        const glm::vec3 p = mesh->vertices[i];
        const glm::vec3 nm = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
        const float h = std::sqrt(nm.x * nm.x + nm.z * nm.z);
        // U is the horizontal direction along the face, at right angles to the normal. For a level
        // face it is zero, which makes both texture coordinates 0.
        const glm::vec3 U = h > 0.00001f ? glm::vec3(-nm.z / h, 0.0f, nm.x / h) : glm::vec3(0.0f);
        const glm::vec3 W = glm::cross(U, nm);
        const float u = glm::dot(p, U);
        // Turns height above the eaves into distance up the slope. For a normal of (0, 0.8, 0.6),
        // W has length 1 and W.y = 0.6, so a point 3 above altitude gets v = 5.
        const float v = W.y != 0.0f ? (p.y - altitude) * glm::dot(W, W) / W.y : 0.0f;
        mesh->uv[i] = glm::vec2(u, v);
    }
    meshFilter.sharedMesh = mesh;
}

}  // namespace Metrofab::Layers

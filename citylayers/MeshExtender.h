#pragma once
// Deforming template meshes to fit a place on the map: stretched over the quad of a shape
// segment, extruded along a path segment, levelled with the terrain, or cut by a plane.
// Every deformation starts from the template's own mesh, so running it again never drifts.

#include "citymodel/MeshSlice.h"

#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Material;
class Mesh;
class MeshFilter;
class Transform;
}  // namespace engine

namespace Metrofab {
class Landscape;
}

namespace Metrofab::Layers {

class ShapeSegment;

enum class ORIENTATION_AXIS : int32_t { X_AXIS = 0, Z_AXIS = 1 };
enum class UVMAPPING_COORDS : int32_t { LOCAL = 0, WORLD = 1 };
enum class UVMAPPING_PROJECTION : int32_t { CUBIC = 0, SPHERICAL = 1, CYLINDRICAL = 2 };

struct UVMAPPING {
    UVMAPPING_COORDS coords = UVMAPPING_COORDS::LOCAL;
    UVMAPPING_PROJECTION orientation = UVMAPPING_PROJECTION::CUBIC;  // not read
};

// A copy of a template object and everything under it: built anew from its template when it
// was made from one, otherwise copied (meshes shared, renderers, colliders and the mesh
// components of this file with their settings).
engine::GameObject* CopyTemplate(const engine::GameObject& original, engine::Transform* parent);

class MeshExtender : public engine::MonoBehaviour {
public:
    enum class ANCHOR : int32_t { NONE = -1, START = 0, END = 1 };

    ShapeSegment* segment = nullptr;
    ORIENTATION_AXIS direction = ORIENTATION_AXIS::X_AXIS;
    float threshold = 0.0f;
    std::vector<UVMAPPING> uvMapping;
    bool levelWithTerrain = false;
    bool flattenWithTerrain = false;
    bool flipFaces = false;
    float yAxis = 0.0f;

    // Records the template's vertices and anchors, stretches the element over the segment's
    // quad, then forgets the records.
    void Setup(ShapeSegment* segment, float yAxis);
    // Places the element and deforms its meshes from the template meshes (recorded anew when
    // called outside Setup). Nothing without a segment.
    void Refresh();
    void Clean();

    // A new object holding the first (or, with end, the last) `portion` metres of the
    // template along the axis, cut with the cross-section material; nullptr when the
    // template cannot be copied (the empty object is left).
    static engine::GameObject* InstantiatePortion(const engine::GameObject& templateObject, float portion,
                                                  std::shared_ptr<engine::Material> crossSectionMaterial,
                                                  ORIENTATION_AXIS direction, bool end);

    // The run-time records, exposed for tests: one row per mesh filter, sized to its mesh.
    const std::vector<std::vector<glm::vec3>>& verts() const { return verts_; }
    const std::vector<std::vector<ANCHOR>>& anchor() const { return anchor_; }

private:
    void Record();
    std::vector<engine::Ref<engine::MeshFilter>> model_;
    // The undeformed mesh of every filter, kept so that each deformation starts from it.
    std::vector<std::shared_ptr<engine::Mesh>> templates_;
    std::vector<std::vector<glm::vec3>> verts_;
    std::vector<std::vector<ANCHOR>> anchor_;
};

struct MeshSegment {
    glm::vec2 pathStart{0.0f}, pathEnd{0.0f}, offsetStart{0.0f}, offsetEnd{0.0f};
    float GetLength() const;
    bool IsAboveLandscape(const Landscape& tile) const;
};

class MeshExtrusion : public engine::MonoBehaviour {
public:
    ORIENTATION_AXIS direction = ORIENTATION_AXIS::X_AXIS;
    bool levelWithTerrain = false;
    bool flattenWithTerrain = false;
    engine::Ref<engine::GameObject> templateObject;
    MeshSegment segment;
    float yAxis = 0.0f;

    void Setup(const MeshSegment& segment, float yAxis, engine::GameObject* templateObject, float width);
    void Refresh(float width);
    // Heights from the terrain, computed from the mesh as it was before the first alignment.
    void ApplyTerrainAlignment();
    // ApplyTerrainAlignment on every extrusion under the object.
    static void Refresh(engine::GameObject* object);

private:
    std::vector<engine::Ref<engine::MeshFilter>> model_;
    std::vector<std::shared_ptr<engine::Mesh>> templates_;   // before the extrusion
    std::vector<std::shared_ptr<engine::Mesh>> unaligned_;   // before the terrain alignment
    void Capture(std::vector<std::shared_ptr<engine::Mesh>>& into);
};

// On a piece cut from a template: which sub-mesh is the cross-section and what draws it (the
// renderer carries the template's material for the rest).
class SlicedMesh : public engine::Component {
public:
    int crossSectionSubMesh = -1;
    std::shared_ptr<engine::Material> crossSectionMaterial;
};

// A cutting plane: its object's world position and up direction.
class MeshSlicer : public engine::MonoBehaviour {
public:
    // The mesh of the object (its own filter, else the first under it) cut by the plane; empty
    // parts when there is no mesh. The material is what the cross-section is drawn with.
    SlicedHull SliceObject(engine::GameObject* object, std::shared_ptr<engine::Material> crossSectionMaterial) const;
};

}  // namespace Metrofab::Layers

#pragma once
// Blueprints of buildings: facade meshes wrapped around a footprint one storey at a time,
// textured from a facade atlas, and the roof builders. A flat roof is its outline triangulated
// at the roof's altitude; a hipped roof is built face by face from the straight skeleton.

#include "citylayers/Plot.h"
#include "citylayers/Shape.h"

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/render/Gizmos.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Texture2D;
class Transform;
}  // namespace engine

namespace Metrofab {

enum class FLOOR : int32_t { Ground = 0, Middle = 1, Top = 2, Basement = 3 };
// Textures per side of the facade atlas.
enum class FACADE_ATLAS : int32_t { SingleTexture = 1, TwoByTwo = 2, FourByFour = 4 };

}  // namespace Metrofab

namespace Metrofab::Layers {

// A building style on a template object: facade materials and size, the atlas layout and
// which cell holds which facade texture.
class Plan : public engine::MonoBehaviour {
public:
    static constexpr int MAX_FACADE_TEXTURES = 16;

    std::shared_ptr<engine::Material> facadeMaterial;
    std::shared_ptr<engine::Material> facadeMaterialSimple;
    float facadeSize = 3.0f;
    std::shared_ptr<engine::Material> roofMaterial;
    std::vector<std::string> facadeGroups;
    // Texture id held by each atlas cell, cell = row x atlas + column.
    std::array<int, MAX_FACADE_TEXTURES> facadeTextures{};
    FACADE_ATLAS facadeAtlas = FACADE_ATLAS::SingleTexture;
    float segmentSize = 0.75f;

    int GetFacadeTexturesCount() const { return GetFacadeTexturesCount(facadeAtlas); }
    static int GetFacadeTexturesCount(FACADE_ATLAS atlas);
    float GetFacadeTextureSize() const { return GetFacadeTextureSize(facadeAtlas); }
    static float GetFacadeTextureSize(FACADE_ATLAS atlas);
    std::shared_ptr<engine::Material> GetFacadeMaterial(float resolution) const;
    std::vector<std::string> GetFacadeGroupNames() const { return facadeGroups; }
};

// One storey definition of a blueprint.
struct Storey {
    engine::Ref<Plan> plan;
    FLOOR floor = FLOOR::Ground;
    std::vector<int> facades;  // texture ids of the full facades, in wall order
    int repeatFromElement = 0;
    int segmentIndex = 0;
};

// Builds the facade mesh of one storey on its object and remembers the facade choices. The
// per-wall lists are shared with the Level left on a built storey.
class Blueprint : public engine::MonoBehaviour {
public:
    int seed = 0;
    bool createBasement = true;
    std::vector<Storey> storeys;
    ROOF roofType = ROOF::Flat;
    int roofPitch = 6;
    float roofOverhang = 0.0f;
    CornerType roofCorner = CornerType::Squared;
    bool roofUnderside = false;
    std::vector<std::shared_ptr<engine::Material>> roofMaterials;
    std::shared_ptr<engine::Material> undersideMaterial;
    FLOOR floor = FLOOR::Ground;
    float altitude = 0.0f;
    float resolution = 0.0f;
    bool useSegmentTexture = false;
    std::shared_ptr<std::vector<int>> selectedFacades = std::make_shared<std::vector<int>>();
    std::shared_ptr<std::vector<bool>> facadeIsSegment = std::make_shared<std::vector<bool>>();
    std::shared_ptr<std::vector<glm::vec3>> facadeLocations = std::make_shared<std::vector<glm::vec3>>();
    // The current storey definition: an index into storeys, none before the first choice.
    std::optional<size_t> storey;

    engine::MeshFilter* GetMeshFilter();
    engine::MeshRenderer* GetMeshRenderer();

    // The next storey of that kind after prevFloorIndex (cycling), else the first Middle one,
    // else the first; nullptr without storeys. Any prevFloorIndex is accepted.
    const Storey* SelectStorey(FLOOR kind, int& prevFloorIndex);
    const Storey* CurrentStorey() const;

    // Puts the material on the renderer and the storey's facade mesh on the mesh component.
    // Given choices (selectedFacades not empty) are kept; otherwise new ones are made.
    void ConstructFacades(std::shared_ptr<engine::Material> material, float facadeSize, FACADE_ATLAS facadeAtlas,
                          float segmentSize, const std::vector<glm::vec2>& points, float rndBuilding1,
                          float rndBuilding2, float altitude, float resolution, bool isHole,
                          const std::vector<int>* selectedFacades, const std::vector<bool>* facadeIsSegment);
    // The walls of the ring from altitude up by facadeSize. Throws std::invalid_argument for a
    // facade size that is not above 0 or a resolution below 0.
    std::shared_ptr<engine::Mesh> CreateFacadesMesh(const std::vector<glm::vec2>& points, float facadeSize,
                                                    FACADE_ATLAS facadeAtlas, float segmentSize, bool isHole,
                                                    float rndBuilding1, float rndBuilding2);
    std::shared_ptr<engine::Texture2D> GetPreviewTexture() const;
    float GetRoofPitchRatio() const;
    // Adds a Level to the parent's object with the current storey's plan and these lists.
    void AddLevel(engine::Transform* parent, int l);

    // Outline and hole rings are (x, z) points; rings of fewer than 3 points are ignored. The
    // roof faces up, or down when underside is set. UV = (x, z).
    static void ConstructFlatRoof(const std::vector<std::vector<glm::vec2>>& roofPoly, float altitude,
                                  engine::MeshFilter& meshFilter, const std::vector<std::vector<glm::vec2>>& holeShapes,
                                  bool underside);
    // One sloped face, a ring of (x, height, z) points, raised by altitude. u runs across the
    // slope, v up it from the roof base. Nothing is built for fewer than 3 points.
    static void ConstructHippedRoofSegment(const std::vector<glm::vec3>& positions, float altitude,
                                           engine::MeshFilter& meshFilter);
};

// Left on a built storey's object: its index, plan and facade choices.
class Level : public engine::MonoBehaviour, public engine::GizmoDrawer {
public:
    int level = 0;
    engine::Ref<Plan> plan;
    std::shared_ptr<std::vector<int>> facadeTextures;
    std::shared_ptr<std::vector<glm::vec3>> facadeLocations;
    std::shared_ptr<std::vector<bool>> facadeIsSegment;
    int mouseOverFacade = -1;
    // Gizmos are drawn only while the object is selected in the editor.
    bool selected = false;

    void SetLevel(int index) { level = index; }
    int GetLevel() const { return level; }
    void OnDrawGizmos() override;
};

}  // namespace Metrofab::Layers

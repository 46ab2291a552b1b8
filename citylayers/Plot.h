#pragma once
// A building's plot: the roof settings of the building and its roof outlines (the footprint
// grown by the overhang), with a preview of the hipped roof in the scene view.

#include "citylayers/Shape.h"

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/render/Gizmos.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Material;
}

namespace Metrofab {
enum class ROOF : int32_t { Flat = 0, Hipped = 1 };
}

namespace Metrofab::Layers {

class Blueprint;
class MapBuilding;

class Plot : public engine::MonoBehaviour, public engine::GizmoDrawer {
public:
    std::shared_ptr<Blueprint> blueprint;
    ROOF roofType = ROOF::Flat;
    int roofPitch = 6;            // 1..18, rise per 12 of run
    float roofOverhang = 0.0f;    // 0..5 m
    bool roofUnderside = false;
    std::shared_ptr<engine::Material> undersideMaterial;
    CornerType roofCorner = CornerType::Squared;
    std::shared_ptr<engine::Material> roofMaterial;
    bool createBasement = true;
    engine::Ref<MapBuilding> mapBuilding;
    engine::Ref<Shape> buildingShape;
    float roofAltitude = 0.0f;
    bool drawGizmos = false;

    float GetRoofPitchRatio() const { return GetRoofPitchRatio(roofPitch); }
    static float GetRoofPitchRatio(int pitch);

    // Appends the first path of every Shape grown by overhang (metres) as roof outlines
    // (clockwise seen from above) to polyShapes and as roof holes (counter-clockwise) to
    // holeShapes. Points closer than about 0.03 mm to the next one are left out.
    static void CalculateRoofShapes(const std::vector<Shape*>& shapes, float overhang, CornerType corner,
                                    std::vector<std::vector<glm::vec2>>& polyShapes,
                                    std::vector<std::vector<glm::vec2>>& holeShapes, bool worldSpace);

    void OnDrawGizmos() override;
};

}  // namespace Metrofab::Layers

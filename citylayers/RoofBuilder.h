#pragma once
// The roof step of a generation run: each building gets a plot object carrying its Plot and
// the roof mesh on the building's top, flat or hipped (the straight-skeleton faces merged into
// one mesh). A hipped roof whose skeleton cannot be built falls back to a flat one.

#include "citylayers/Plot.h"

#include <memory>

namespace engine {
class Mesh;
}

namespace Metrofab::Layers {

class MapBuilding;

struct RoofResult {
    Plot* plot = nullptr;  // nullptr when the building has no footprint
    std::shared_ptr<engine::Mesh> mesh;
    ROOF built = ROOF::Flat;  // what was built (a failed hipped roof is flat)
};

// The plot object is a child of the building's object named "Plot".
RoofResult BuildRoof(MapBuilding& building, ROOF roofType, int pitch, float overhang, CornerType corner);

// The roof kind a building's tags ask for ("roof:shape" flat or hipped), else the fallback.
ROOF RoofFromTags(const MapBuilding& building, ROOF fallback);

}  // namespace Metrofab::Layers

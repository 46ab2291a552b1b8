#pragma once
// The facade step of a generation run: each building's storeys stacked from its start height
// to its top, one blueprint object per storey and footprint ring, each with its Level, and
// their meshes merged into one facade mesh per building for the writers.

#include "citylayers/Blueprint.h"

#include <cstddef>
#include <memory>

namespace engine {
class Mesh;
}

namespace Metrofab::Layers {

class MapBuilding;

// How the facades of a run are built: the storey definitions (their plans), the subdivisions
// per metre and the seed mixed with each building's id.
struct FacadeStyle {
    std::vector<Storey> storeys;
    float resolution = 0.0f;
    int seed = 0;
};

struct FacadeResult {
    size_t storeys = 0;  // storeys stacked (0: nothing built)
    float facadeSize = 0.0f;
    size_t rings = 0;
};

// Storey kinds: Ground at the bottom, Top at the top (when there are two or more), Middle
// between. The facade height is the building's height over the storey count, which is its
// height over the first storey's plan's facade size, rounded, at least 1. A building of no
// height or without a footprint gets nothing. The objects go below a child "Facades".
FacadeResult BuildFacades(MapBuilding& building, const FacadeStyle& style);

// The facade meshes below the building merged in storey order; nullptr when there are none.
std::shared_ptr<engine::Mesh> MergedFacadeMesh(const MapBuilding& building);

}  // namespace Metrofab::Layers

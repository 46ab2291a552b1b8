/*
 * Holds layer numbers and turns them into bit masks, one bit per layer. The masks are computed
 * from the fields at every call, so a changed number shows up in the next mask, and combined masks
 * are the OR of the single ones. Code that stores a mask must fetch it again after such a change.
 */
#pragma once
// The render and physics layer numbers of the city model, and their masks.

#include "citymodel/MapSingleton.h"

#include <cstdint>

namespace Metrofab {

class LayerManager : public MapSingleton<LayerManager> {
public:
    // The layer fields below start within this range, from 8 to 25, but nothing here checks later
    // assignments against it.
    static constexpr int MIN_CUSTOM_LAYER = 8;
    static constexpr int MAX_CUSTOM_LAYER = 31;
    static constexpr int layerDefault = 0;
    static constexpr int layerTransparentFX = 1;
    static constexpr int layerIgnoreRaycast = 2;
    static constexpr int layerWater = 4;
    static constexpr int layerUI = 5;

    // These are mutable, unlike the constants above. Giving two fields the same number makes their
    // masks identical, so they can no longer be told apart.
    int32_t layerPostProcessing = 8;
    int32_t layerLandscape = 15;
    int32_t layerMapSurface = 16;
    int32_t layerMapRoad = 17;
    int32_t layerMapBuilding = 18;
    int32_t layerMapTree = 19;
    int32_t layerMapEntity = 20;
    int32_t layerMapFeature = 21;
    int32_t layerFeature = 22;
    int32_t layerEntity = 23;
    int32_t layerBuilding = 24;
    int32_t layerHighway = 25;

    // The mask of one layer; numbers wrap to their low five bits.
    static constexpr int32_t Mask(int32_t layer) {
        // Shifting an unsigned one lets layer 31 reach the top bit, which makes the returned
        // number negative. Layer 33 wraps to 1 and gives 2.
        return static_cast<int32_t>(uint32_t{1} << (static_cast<uint32_t>(layer) & 31u));
    }

    int32_t MapSurfaceLayerMask() const { return Mask(layerMapSurface); }
    int32_t MapRoadLayerMask() const { return Mask(layerMapRoad); }
    int32_t MapBuildingLayerMask() const { return Mask(layerMapBuilding); }
    int32_t MapTreeLayerMask() const { return Mask(layerMapTree); }
    int32_t MapEntityLayerMask() const { return Mask(layerMapEntity); }
    int32_t MapFeatureLayerMask() const { return Mask(layerMapFeature); }
    int32_t FeatureLayerMask() const { return Mask(layerFeature); }
    int32_t EntityLayerMask() const { return Mask(layerEntity); }
    int32_t BuildingLayerMask() const { return Mask(layerBuilding); }
    int32_t HighwayLayerMask() const { return Mask(layerHighway); }
    int32_t LandscapeLayerMask() const { return Mask(layerLandscape); }
    int32_t WaterLayerMask() const { return Mask(layerWater); }
    // With the default numbers 16 to 21 this is 4128768. The layers without Map in their name, 22
    // to 25, are left out.
    int32_t MapLayerMask() const {
        return MapSurfaceLayerMask() | MapRoadLayerMask() | MapBuildingLayerMask() | MapTreeLayerMask() |
               MapEntityLayerMask() | MapFeatureLayerMask();
    }
    // Every other bit is set, including the built-in layers and the landscape; the default result
    // is -4128769.
    int32_t NotMapLayerMask() const { return ~MapLayerMask(); }
    int32_t SurfaceOrRoadLayerMask() const { return MapSurfaceLayerMask() | MapRoadLayerMask(); }
    int32_t BuildingOrEntityOrFeatureLayerMask() const {
        return BuildingLayerMask() | EntityLayerMask() | FeatureLayerMask();
    }
    int32_t MapBuildingOrMapRoadLayerMask() const { return MapRoadLayerMask() | MapBuildingLayerMask(); }
};

}  // namespace Metrofab

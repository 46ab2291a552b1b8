#include "citymodel/landscape/MapAccess.h"

#include <stdexcept>

#if __has_include("citymodel/Map.h")
#include "citymodel/Map.h"
#define OMBREL_HAS_MAP 1
#endif
#if __has_include("citymodel/LayerManager.h")
#include "citymodel/LayerManager.h"
#define OMBREL_HAS_LAYER_MANAGER 1
#endif

namespace Metrofab::MapAccess {

namespace {
int g_terrainSize = 0;
int g_layerMask = 0;
bool g_layerMaskSet = false;
}  // namespace

void SetStandIns(int terrainSize, int landscapeLayerMask) {
    g_terrainSize = terrainSize;
    g_layerMask = landscapeLayerMask;
    g_layerMaskSet = true;
}
void ClearStandIns() {
    g_terrainSize = 0;
    g_layerMaskSet = false;
}

int TerrainSize() {
#ifdef OMBREL_HAS_MAP
    if (Map* map = Map::Instance(); map && map->data) return map->data->GetTerrainSize();
#endif
    if (g_terrainSize > 0) return g_terrainSize;
    throw std::runtime_error("Landscape - no map settings (Map.Instance is none)");
}

int LandscapeLayerMask() {
#ifdef OMBREL_HAS_LAYER_MANAGER
    if (LayerManager* layers = LayerManager::Instance()) return layers->LandscapeLayerMask();
#endif
    if (g_layerMaskSet) return g_layerMask;
    throw std::runtime_error("LandscapeManager - no layer table (LayerManager.Instance is none)");
}

}  // namespace Metrofab::MapAccess

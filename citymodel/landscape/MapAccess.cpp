/*
 * Looks up two map singletons on each call and throws when one is missing, so callers need no null
 * check.
 */
#include "citymodel/landscape/MapAccess.h"

#include <stdexcept>

#include "citymodel/LayerManager.h"
#include "citymodel/Map.h"

namespace Metrofab::MapAccess {

int TerrainSize() {
    Map* map = Map::Instance();
    // Settings that are absent fail like an absent map, before the dereference below.
    if (!map || !map->data) throw std::runtime_error("Landscape - no map settings (Map.Instance is none)");
    return map->data->GetTerrainSize();
}

int LandscapeLayerMask() {
    LayerManager* layers = LayerManager::Instance();
    if (!layers) throw std::runtime_error("LandscapeManager - no layer table (LayerManager.Instance is none)");
    return layers->LandscapeLayerMask();
}

}  // namespace Metrofab::MapAccess

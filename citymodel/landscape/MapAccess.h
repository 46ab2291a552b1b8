#pragma once
// What the landscape runtime reads of the map root and the layer table: the terrain tile
// edge of the map settings (Map.Instance.data) and the landscape layer's mask
// (LayerManager.Instance). Each throws std::runtime_error when its singleton is missing.

namespace Metrofab::MapAccess {

int TerrainSize();
int LandscapeLayerMask();

}  // namespace Metrofab::MapAccess

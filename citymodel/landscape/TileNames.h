#pragma once
// Tile maths of the tile streamers: the tile under a world position, a tile's corner, tile
// scene names in the "({0}, {1})" form and the legacy single-number form, and reading a
// tile back from a scene name.

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Metrofab {

struct TileIndex {
    int x = 0, y = 0;
    bool operator==(const TileIndex&) const = default;
};

namespace TileNames {

// fx = x / size, fz = z / size in single precision; with the origin at the tile centre
// each is rounded to the nearest integer, halves to even; otherwise truncated toward zero.
TileIndex TileAtWorldPosition(glm::vec3 pos, int terrainSize, bool originAtTileCentre);
glm::vec3 WorldPositionForTile(TileIndex tile, int terrainSize, bool originAtTileCentre);

// "<start> (x, y)".
std::string SceneName(const std::string& startScene, TileIndex tile);
// "<start> n" with n = x + y * axis.
std::string LegacySceneName(const std::string& startScene, TileIndex tile, int axis);
// Whether the legacy number names exactly this tile: x and y not negative and x below axis
// (otherwise the number belongs to another tile as well, or to none).
bool HasUnambiguousLegacyName(TileIndex tile, int axis);

// Drops the first startScene.size() + 1 characters; "(x, y)" when the rest has a comma,
// else one number n read as (n mod axis, n div axis). Unreadable parts give 0.
TileIndex GetTileFromSceneName(const std::string& name, const std::string& startScene, int axis);

// The availability rule: an exact entry of availableScenes; else, with compatibility on,
// the legacy name of the tile the name stands for, which then replaces the name (also when
// it is not available). A tile without an unambiguous legacy name is not available and
// keeps its name.
bool IsSceneAvailable(std::string& name, const std::vector<std::string>& availableScenes, bool compatibilityCheck,
                      const std::string& startScene, int axis);

}  // namespace TileNames
}  // namespace Metrofab

#pragma once
// Terrain tile scenes from tile files: each catalogue entry carrying the tiles' label is
// registered as a scene of the same name, built from its file: one root "Landscape" on the
// landscape layer with the terrain, its collider, the Landscape component, the tree and
// detail instancers and the tile's map-layer children.

#include <filesystem>
#include <string>
#include <vector>

#include "citymodel/landscape/TileSceneFile.h"
#include "platform/assets/Catalogue.h"

namespace engine {
class GameObject;
}

namespace Metrofab {

struct TileSceneOptions {
    int layer = 15;
    bool instancers = true;  // add the tree and detail instancers
};

// Builds the root of one tile in the scene being built.
engine::GameObject* BuildTileRoot(const TileSceneFile& tile, const TileSceneOptions& options);

// Registers every entry with the label; returns the scene names, in catalogue order. Local
// entries are read beside the catalogue, remote ones from the content cache.
std::vector<std::string> RegisterTileScenes(const engine::Catalogue& catalogue, const std::string& label,
                                            const engine::ContentCache* cache, TileSceneOptions options = {});

}  // namespace Metrofab

#pragma once
// The file form of one terrain tile scene, as the tile generator writes it: the tile's
// index, its terrain (heights as 16-bit fractions, splat weights and detail densities as
// bytes, all base64) and the names of the map-layer children of its "Landscape" root.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "citymodel/landscape/TileNames.h"
#include "platform/terrain/TerrainData.h"

namespace Metrofab {

struct TileSceneFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TileSceneFile {
    std::string name;
    TileIndex tile;
    std::shared_ptr<engine::TerrainData> terrain;
    float detailObjectDensity = 1.0f;
    std::vector<std::string> children;

    // Throws TileSceneFileError naming what is wrong.
    static TileSceneFile Parse(const std::string& jsonText);
};

// Standard base64 with padding; throws TileSceneFileError on a bad character or length.
std::vector<unsigned char> DecodeBase64(const std::string& text);

}  // namespace Metrofab

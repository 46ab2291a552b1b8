// Terrain tile files, as the tile generator writes them. A bad file may only throw
// TileSceneFileError; a short one must not make the terrain allocate what it claims.

#include "FuzzInput.h"

#include "citymodel/landscape/TileSceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    Metrofab::TileSceneFile f = Metrofab::TileSceneFile::Parse(fuzz::Text(data, size));
    (void)f.terrain->GetInterpolatedHeight(0.5f, 0.5f);
  } catch (const Metrofab::TileSceneFileError&) {
  }
  return 0;
}

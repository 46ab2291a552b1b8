// The asset catalogue file. A bad catalogue may only throw CatalogueError.

#include "FuzzInput.h"

#include "platform/assets/Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    engine::Catalogue cat = engine::Catalogue::Parse(fuzz::Text(data, size), "/nonexistent");
    for (const auto& e : cat.Entries()) {
      (void)cat.Resolve(e.key);
      (void)cat.LocalPath(e);
      if (e.remote) (void)cat.RemoteLocation(e);
    }
  } catch (const engine::CatalogueError&) {
  }
  return 0;
}

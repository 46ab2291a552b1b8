// The city model's OpenStreetMap XML import, as `metrofab import` runs it. A bad file may
// only throw OsmFormatError.

#include "FuzzInput.h"

#include "citymodel/Database.h"

#include <pugixml.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto file = fuzz::ScratchDirectory() / "map.osm";
  fuzz::WriteFile(file, fuzz::Text(data, size));
  Metrofab::Database db;
  try {
    pugi::xml_document doc;
    Metrofab::Database::LoadXml(file.string(), doc);
    db.ProcessNodes(doc);
    db.ProcessWays(doc);
    db.ProcessRelations(doc, 1000);
  } catch (const Metrofab::OsmFormatError&) {
  }
  for (const auto& w : db.mapWays) {
    (void)db.GetStartNode(&w);
    (void)db.isClosed(&w);
  }
  return 0;
}

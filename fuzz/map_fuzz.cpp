// The map serialisation: a stored database read through the platform's JSON reader. A bad
// file may only throw nlohmann's JSON errors or std::invalid_argument, and leaves the target
// as it was; what reads must write and read back to the same tree.

#include "FuzzInput.h"

#include "citymodel/Serialization.h"
#include "platform/JsonRead.h"

#include <stdexcept>

using Json = nlohmann::ordered_json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Metrofab::Database db;
  db.filename = "kept";
  try {
    Json j = engine::ReadJson(fuzz::Text(data, size));
    Metrofab::from_json(j, db);
  } catch (const nlohmann::json::exception&) {
    if (db.filename != "kept") __builtin_trap();
    return 0;
  } catch (const std::invalid_argument&) {
    if (db.filename != "kept") __builtin_trap();
    return 0;
  }
  const Json written = db;
  Metrofab::Database back;
  Metrofab::from_json(written, back);
  if (Json(back) != written) __builtin_trap();
  for (const auto& n : db.mapNodes) (void)db.GetNode(n.unique_id);
  return 0;
}

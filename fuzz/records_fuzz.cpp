// JSON records from outside: the platform's reader (checked against nlohmann's own parse
// wherever both accept the text), then the readers built on it: scene-set records, object
// templates, build settings. Each may only throw the errors it promises.

#include "FuzzInput.h"

#include "framework/scenes/SceneData.h"
#include "framework/services/BuildSettings.h"
#include "platform/JsonRead.h"
#include "platform/assets/ObjectTemplate.h"

#include <stdexcept>

using Json = nlohmann::ordered_json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::Text(data, size);
  Json tree;
  try {
    tree = engine::ReadJson(text);
  } catch (const nlohmann::json::exception&) {
    tree = Json(Json::value_t::discarded);
  }
  // Shallow text without NUL bytes: both readers must agree.
  if (text.find('\0') == std::string::npos && text.size() < 4096) {
    Json theirs = Json::parse(text, nullptr, false);
    if (!theirs.is_discarded() && tree.is_discarded() && engine::ReadJsonOrDiscarded(text, 1u << 20).is_discarded())
      __builtin_trap();  // refused what nlohmann reads
    if (!tree.is_discarded() && (theirs.is_discarded() || theirs.dump() != tree.dump())) __builtin_trap();
  }
  if (tree.is_discarded()) return 0;
  Json copy = tree;
  (void)copy.dump();
  try {
    auto lib = ScenesLoaderSystem::SceneDataLibrary::FromJson(tree);
    (void)lib;
  } catch (const std::runtime_error&) {
  }
  try {
    (void)engine::ObjectTemplate::Parse(text, "fuzz");
  } catch (const std::runtime_error&) {
  }
  try {
    (void)Ombrel::BuildSettings::Parse(text, "fuzz", {});
  } catch (const std::runtime_error&) {
  }
  return 0;
}

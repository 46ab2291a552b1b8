#include "framework/services/ReadOnlyStringAsset.h"

#include <stdexcept>

std::shared_ptr<const ReadOnlyStringAsset> ReadOnlyStringAsset::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::runtime_error("ReadOnlyStringAsset: expected a JSON object");
  auto value = json.find("value");
  if (value == json.end() || !value->is_string()) throw std::runtime_error("ReadOnlyStringAsset: \"value\" must be a text");
  std::string name = "ReadOnlyString";
  if (auto n = json.find("name"); n != json.end()) {
    if (!n->is_string()) throw std::runtime_error("ReadOnlyStringAsset: \"name\" must be a text");
    name = n->get<std::string>();
  }
  return std::make_shared<ReadOnlyStringAsset>(value->get<std::string>(), name);
}

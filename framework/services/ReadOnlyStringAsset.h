#pragma once
// A configuration record holding one text: preference keys and mixer parameter names
// are taken from such records, never written in code.

#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

class ReadOnlyStringAsset {
 public:
  ReadOnlyStringAsset() = default;
  explicit ReadOnlyStringAsset(std::string value, std::string name = "ReadOnlyString")
      : _value(std::move(value)), _name(std::move(name)) {}

  const std::string& Value() const { return _value; }
  const std::string& name() const { return _name; }

  // {"name": "...", "value": "..."}; throws std::runtime_error when "value" is not a text.
  static std::shared_ptr<const ReadOnlyStringAsset> FromJson(const nlohmann::json& json);

 private:
  std::string _value;
  std::string _name = "ReadOnlyString";
};

using ReadOnlyStringRef = std::shared_ptr<const ReadOnlyStringAsset>;

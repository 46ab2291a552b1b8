#pragma once
// Catalogue keys as the game passes them around: text or an asset reference (of any
// kind derived from one); anything else is not a key.

#include "platform/assets/Addressables.h"

#include <any>
#include <optional>
#include <string>

namespace AdressableHandling {

// The key's text, or none when the value is not a key.
inline std::optional<std::string> KeyText(const std::any& key) {
  if (const auto* s = std::any_cast<std::string>(&key)) return *s;
  if (const auto* c = std::any_cast<const char*>(&key)) return *c ? std::optional<std::string>(*c) : std::nullopt;
  if (const auto* r = std::any_cast<engine::AssetReference>(&key)) return r->RuntimeKey();
  if (const auto* g = std::any_cast<engine::AssetReferenceGameObject>(&key)) return g->RuntimeKey();
  return std::nullopt;
}

inline bool IsValidKey(const std::any& key) { return KeyText(key).has_value(); }

// The key's text form for messages.
inline std::string KeyToString(const std::any& key) {
  if (auto t = KeyText(key)) return *t;
  if (!key.has_value()) return "null";
  if (const auto* i = std::any_cast<int>(&key)) return std::to_string(*i);
  if (const auto* d = std::any_cast<double>(&key)) return std::to_string(*d);
  return key.type().name();
}

inline std::invalid_argument InvalidKeyError() {
  return std::invalid_argument("The key must be a string or an AssetReference. (Parameter 'key')");
}

}  // namespace AdressableHandling

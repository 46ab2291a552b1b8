/*
 * Builds the settings from JSON text and holds one copy for the whole run. Load reads the file and
 * passes its text to Parse, which checks the members, then lets the environment replace some of
 * them. The result becomes visible through Current only after a caller hands it to SetCurrent.
 * Errors are thrown with the origin in front, which is the file path when Load is used.
 */
#include "framework/services/BuildSettings.h"

#include "platform/JsonRead.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Ombrel {
namespace {

BuildSettings& CurrentSettings() {
  static BuildSettings settings;
  return settings;
}

std::string TextMember(const nlohmann::json& json, const char* name, const std::string& origin) {
  auto it = json.find(name);
  // A missing or null member counts as empty, but a wrong type is an error: a number under
  // "ipInfoUrl" throws instead of being converted.
  if (it == json.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::runtime_error(origin + ": \"" + name + "\" must be a text");
  return it->get<std::string>();
}

}  // namespace

std::string BuildSettings::Link(const std::string& name) const {
  auto it = links.find(name);
  return it == links.end() ? std::string() : it->second;
}

std::optional<std::string> BuildSettings::ProcessEnvironment(const char* name) {
  // A variable that is set but empty returns an empty string, not nullopt, so in Parse it blanks
  // the value from the file.
  if (const char* value = std::getenv(name)) return std::string(value);
  return std::nullopt;
}

BuildSettings BuildSettings::Parse(const std::string& text, const std::string& origin, const EnvLookup& env) {
  nlohmann::json json = engine::ReadJsonOrDiscarded<nlohmann::json>(text);
  if (json.is_discarded()) throw std::runtime_error(origin + ": not valid JSON");
  if (!json.is_object()) throw std::runtime_error(origin + ": expected a JSON object");

  BuildSettings s;
  s.analyticsUrl = TextMember(json, "analyticsUrl", origin);
  s.analyticsKey = TextMember(json, "analyticsKey", origin);
  s.ipInfoUrl = TextMember(json, "ipInfoUrl", origin);
  s.webSiteUrl = TextMember(json, "webSiteUrl", origin);
  if (auto it = json.find("links"); it != json.end() && !it->is_null()) {
    if (!it->is_object()) throw std::runtime_error(origin + ": \"links\" must be an object of texts");
    for (auto& [name, value] : it->items()) {
      if (!value.is_string()) throw std::runtime_error(origin + ": link \"" + name + "\" must be a text");
      s.links[name] = value.get<std::string>();
    }
  }

  // Overrides come after the file's values so that they win. An empty function skips them;
  // webSiteUrl and the links have no override.
  if (env) {
    if (auto v = env("OMBREL_ANALYTICS_URL")) s.analyticsUrl = *v;
    if (auto v = env("OMBREL_ANALYTICS_KEY")) s.analyticsKey = *v;
    if (auto v = env("OMBREL_IPINFO_URL")) s.ipInfoUrl = *v;
  }
  return s;
}

BuildSettings BuildSettings::Load(const std::filesystem::path& file, const EnvLookup& env) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string(), env);
}

const BuildSettings& BuildSettings::Current() { return CurrentSettings(); }

// Assigns into the same static object, so references obtained from Current() earlier see the new
// values.
void BuildSettings::SetCurrent(BuildSettings settings) { CurrentSettings() = std::move(settings); }

}  // namespace Ombrel

#pragma once
// Settings of a build: the analytics address and key, the country look-up address and
// the web links. They come from the settings file among the assets
// ("config/build_settings.json"); the environment variables OMBREL_ANALYTICS_URL,
// OMBREL_ANALYTICS_KEY and OMBREL_IPINFO_URL override the file when they are set.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Ombrel {

struct BuildSettings {
  std::string analyticsUrl;  // empty: analytics is off
  std::string analyticsKey;
  std::string ipInfoUrl;     // empty: no country look-up
  std::string webSiteUrl;    // the maker's site; the terms pages live under it
  std::map<std::string, std::string> links;  // other web links by name

  // The link of that name, or empty.
  std::string Link(const std::string& name) const;

  // Reads the file, then applies the environment. Throws std::runtime_error naming the
  // file and the problem when it cannot be read or is malformed.
  using EnvLookup = std::function<std::optional<std::string>(const char*)>;
  static BuildSettings Load(const std::filesystem::path& file, const EnvLookup& env = ProcessEnvironment);
  static BuildSettings Parse(const std::string& text, const std::string& origin, const EnvLookup& env);
  static std::optional<std::string> ProcessEnvironment(const char* name);

  // The run's settings: what the app installed, else empty (everything off).
  static const BuildSettings& Current();
  static void SetCurrent(BuildSettings settings);
};

inline constexpr const char* kBuildSettingsFile = "config/build_settings.json";

}  // namespace Ombrel

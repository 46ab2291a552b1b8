#pragma once
// The back-end environment a build talks to, kept in a small JSON file under the working
// directory and created with defaults when missing or unreadable.

#include <string>

namespace OmbrelEnvironment {

// Defaults of the build.
inline constexpr const char* kDefaultApiUrl = "https://dev.api.ombrel.invalid/api";
inline constexpr const char* kDefaultCustomLocalUrl = "http://localhost:3000";

class EnvironmentConfig {
 public:
  static constexpr const char* CONFIG_FILE_PATH = "Assets/Resources/EnvironmentConfig.json";

  std::string ApiUrl = kDefaultApiUrl;
  std::string CustomLocalUrl = kDefaultCustomLocalUrl;

  // The shared copy, loaded on first use.
  static EnvironmentConfig& Instance();
  // Forgets the shared copy; the next Instance() loads again.
  static void ResetInstance();

  // Reads the file, or creates it with defaults when it is missing or cannot be parsed.
  // A file that cannot be parsed is first moved aside with the suffix ".invalid" (".invalid.1",
  // ... when that exists). Read and write errors reach the caller.
  static EnvironmentConfig Load();
  // Writes this configuration (indented JSON) through a temporary file and a rename.
  void Save() const;

  std::string ToJson() const;

 private:
  static EnvironmentConfig CreateDefault();
  static void EnsureResourcesDirectoryExists();
};

}  // namespace OmbrelEnvironment

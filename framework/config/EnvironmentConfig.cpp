#include "framework/config/EnvironmentConfig.h"

#include "platform/Debug.h"
#include "platform/JsonRead.h"
#include "platform/Paths.h"
#include "platform/assets/Catalogue.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace OmbrelEnvironment {

namespace {

std::unique_ptr<EnvironmentConfig>& Shared() {
  static std::unique_ptr<EnvironmentConfig> instance;
  return instance;
}

std::filesystem::path ConfigPath() { return EnvironmentConfig::CONFIG_FILE_PATH; }

// Keeps an unreadable file under a free ".invalid" name so that a hand edit survives.
void SetAside(const std::filesystem::path& p) {
  std::filesystem::path target = p;
  target += ".invalid";
  for (int i = 1; std::filesystem::exists(target); ++i) {
    target = p;
    target += ".invalid." + std::to_string(i);
  }
  std::filesystem::rename(p, target);
}

}  // namespace

EnvironmentConfig& EnvironmentConfig::Instance() {
  auto& shared = Shared();
  if (!shared) shared = std::make_unique<EnvironmentConfig>(Load());
  return *shared;
}

void EnvironmentConfig::ResetInstance() { Shared().reset(); }

void EnvironmentConfig::EnsureResourcesDirectoryExists() {
  auto dir = ConfigPath().parent_path();
  if (!dir.empty() && !std::filesystem::exists(dir)) std::filesystem::create_directories(dir);
}

EnvironmentConfig EnvironmentConfig::CreateDefault() {
  EnvironmentConfig config;
  config.Save();
  return config;
}

std::string EnvironmentConfig::ToJson() const {
  nlohmann::ordered_json j{{"ApiUrl", ApiUrl}, {"CustomLocalUrl", CustomLocalUrl}};
  return j.dump(4);
}

void EnvironmentConfig::Save() const {
  EnsureResourcesDirectoryExists();
  engine::Paths::WriteFileAtomically(ConfigPath(), ToJson());
}

EnvironmentConfig EnvironmentConfig::Load() {
  EnsureResourcesDirectoryExists();
  const auto path = ConfigPath();
  if (!std::filesystem::exists(path)) return CreateDefault();
  std::string text = engine::ReadWholeFile(path);
  try {
    auto j = engine::ReadJson(text);
    if (j.is_null()) return CreateDefault();
    if (!j.is_object()) throw std::runtime_error("JSON must represent an object type");
    EnvironmentConfig config;
    // Members missing from the file keep their defaults.
    if (j.contains("ApiUrl")) config.ApiUrl = j.at("ApiUrl").get<std::string>();
    if (j.contains("CustomLocalUrl")) config.CustomLocalUrl = j.at("CustomLocalUrl").get<std::string>();
    return config;
  } catch (const std::exception&) {
    engine::Debug::LogWarning("Failed to parse environment config file. Using default.");
    SetAside(path);
    return CreateDefault();
  }
}

}  // namespace OmbrelEnvironment

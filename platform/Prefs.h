#pragma once
// Key-value preferences of the player, kept in "PlayerPrefs.json" in the persistent data
// directory. Integers, floats and strings; reading a key as another type gives the
// default. Changes live in memory until Save() (Application::Quit saves as well).
// A file that cannot be read is set aside as "PlayerPrefs.json.corrupt" and the
// preferences start empty, so a bad file neither crashes the game nor gets lost.

#include <filesystem>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static bool HasKey(const std::string& key);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the file atomically when something changed since the last load or save.
  static void Save();

  static std::filesystem::path FilePath();
  // Drops the in-memory copy (unsaved changes included); the next use reads the file.
  static void Reload();
};

using Prefs = PlayerPrefs;

}  // namespace engine

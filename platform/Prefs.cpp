// Player preferences in a JSON file.

#include <cmath>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Debug.h"
#include "platform/JsonRead.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// Keeps preferences as one JSON object in memory, loaded from disk on first access and written
// back only on request. Readers and writers lock the shared mutex, then reach the object through
// one loading function; changes set a dirty flag that saving checks and clears. Reloading discards
// the object, so the next access reads from the current data directory.
struct PrefsState {
  std::recursive_mutex mutex;
  std::optional<Json> data;  // loaded lazily
  bool dirty = false;
};

PrefsState& P() {
  static PrefsState s;
  return s;
}

constexpr const char* kFileName = "PlayerPrefs.json";

// The caller must hold the mutex, since this fills shared state without locking.
Json& Data() {
  PrefsState& s = P();
  if (s.data) return *s.data;
  // An empty object is stored before reading, so a missing or bad file also counts as loaded and
  // is not tried again until Reload.
  s.data = Json::object();
  s.dirty = false;
  const auto file = PlayerPrefs::FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return *s.data;
  std::ifstream in(file, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  Json parsed = ReadJsonOrDiscarded(buf.str());
  if (!in.bad() && !parsed.is_discarded() && parsed.is_object()) {
    // Keep only values of the three kinds preferences can hold. Names are already unique,
    // so they are appended without a look-up each.
    auto& kept = static_cast<Json::object_t::Container&>(s.data->get_ref<Json::object_t&>());
    // Booleans, nulls, arrays and nested objects are dropped from memory only; dirty stays false,
    // so the file keeps them until a changed set is saved.
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
      if (it->is_number() || it->is_string()) kept.emplace_back(it.key(), std::move(it.value()));
    return *s.data;
  }
  auto aside = file;
  aside += ".corrupt";
  std::filesystem::rename(file, aside, ec);
  Debug::LogWarning("PlayerPrefs: " + file.string() + " is not a valid preferences file; it was moved to " +
                    aside.string() + " and the preferences start empty");
  return *s.data;
}

}  // namespace

std::filesystem::path PlayerPrefs::FilePath() { return Paths::PersistentDataPath() / kFileName; }

bool PlayerPrefs::HasKey(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  return Data().contains(key);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Json& d = Data();
  auto it = d.find(key);
  // The stored kind must match: a key written by SetFloat as 3.0 gives the default here, not 3.
  if (it == d.end() || !it->is_number_integer()) return defaultValue;
  return JsonInteger<int>(*it).value_or(defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Data()[key] = value;
  P().dirty = true;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Json& d = Data();
  auto it = d.find(key);
  if (it == d.end() || !it->is_number_float()) return defaultValue;
  return static_cast<float>(it->get<double>());
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  // JSON has no NaN or infinity; the library would write null, which loading drops.
  if (!std::isfinite(value)) {
    Debug::LogError("PlayerPrefs.SetFloat: '" + key + "' must be a finite number");
    return;
  }
  // Stored as a JSON float even for whole numbers so the kind survives a reload.
  Data()[key] = static_cast<double>(value);
  P().dirty = true;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Json& d = Data();
  auto it = d.find(key);
  if (it == d.end() || !it->is_string()) return defaultValue;
  return it->get<std::string>();
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  Data()[key] = value;
  P().dirty = true;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  // Erasing an absent key returns 0 and leaves dirty as it was, so it causes no write.
  if (Data().erase(key)) P().dirty = true;
}

void PlayerPrefs::DeleteAll() {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  // The file itself stays as it is until Save.
  Data() = Json::object();
  P().dirty = true;
}

void PlayerPrefs::Save() {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  PrefsState& s = P();
  if (!s.data || !s.dirty) return;
  Paths::WriteFileAtomically(FilePath(), s.data->dump(2) + "\n");
  // Cleared only after the write returns; if it throws, the changes stay dirty and a later Save
  // tries again.
  s.dirty = false;
}

void PlayerPrefs::Reload() {
  std::lock_guard<std::recursive_mutex> lock(P().mutex);
  P().data.reset();
  P().dirty = false;
}

}  // namespace engine

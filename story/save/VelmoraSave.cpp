/*
 * Reads and writes the story's progress as JSON, in a main file with a backup copy. Loading goes
 * from file text through Parse and FromJson, which either repair a value into its range or throw;
 * a throw on the main file makes the manager try the backup, then a fresh record. Saving first
 * puts a readable main file aside as the backup, then replaces the main file. The handler holds
 * one record in memory: its setters change that record, and it reaches the disk only through
 * SaveProgress, called directly, by a claim or by the autosave check.
 */
#include "story/save/VelmoraSave.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "platform/Debug.h"
#include "platform/JsonRead.h"
#include "platform/Paths.h"
#include "platform/Time.h"
#include "platform/assets/Catalogue.h"
#include "platform/device/WallClock.h"

namespace fs = std::filesystem;
using engine::Debug;

namespace {

std::string NowText() { return engine::WallClock::FormatLocal(engine::WallClock::Now()); }

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// A missing key or a non-finite number gives the fallback, while a value of another type throws
// and rejects the whole record. Fractions are cut towards zero before the clamp: a currentStep of
// 7.9 becomes 7 and is then clamped to 5, and -3.5 becomes -3 and then -1. The bounds must lie
// within 32 bits, because the clamp is what keeps the final cast defined.
std::int32_t ReadInt(const nlohmann::json& j, const char* key, std::int32_t fallback, std::int64_t lo, std::int64_t hi) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) throw std::runtime_error(std::string("'") + key + "' is not a number");
  double v = it->get<double>();
  if (!std::isfinite(v)) return fallback;
  v = std::clamp(std::trunc(v), static_cast<double>(lo), static_cast<double>(hi));
  return static_cast<std::int32_t>(v);
}

float ReadFloat(const nlohmann::json& j, const char* key, float fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) throw std::runtime_error(std::string("'") + key + "' is not a number");
  // Decided in double precision, so no optimiser can keep an overflowing value alive.
  const double v = it->get<double>();
  // A number such as 1e40 is finite as a double but too large for a float, so it takes the
  // fallback instead of an undefined cast.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return fallback;
  return static_cast<float>(v);
}

bool ReadBool(const nlohmann::json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_boolean()) throw std::runtime_error(std::string("'") + key + "' is not true or false");
  return it->get<bool>();
}

// A missing key leaves the caller's flags as they are. A present array replaces all of them:
// [true] gives true followed by four false values.
void ReadFlags(const nlohmann::json& j, const char* key, std::array<bool, VelmoraSaveData::StepCount>& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_array()) throw std::runtime_error(std::string("'") + key + "' is not an array");
  out.fill(false);
  for (std::size_t i = 0; i < it->size(); ++i) {
    const auto& e = (*it)[i];
    // The type check comes before the index check, so a wrong value beyond the fifth entry still
    // rejects the file, while surplus booleans are dropped.
    if (!e.is_boolean()) throw std::runtime_error(std::string("'") + key + "' holds a value that is not true or false");
    if (i < out.size()) out[i] = e.get<bool>();
  }
}

// Null means the key is absent, and a value of another type throws. The pointer refers into j, so
// it must not be used after j is changed or destroyed.
const nlohmann::json* ReadObject(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) return nullptr;
  if (!it->is_object()) throw std::runtime_error(std::string("'") + key + "' is not an object");
  return &*it;
}

// Puts the main file's bytes aside as the backup. The main file is only ever replaced by a
// rename, never written in place, so a hard link keeps its bytes without copying them.
void KeepAsBackup(const fs::path& main, const std::string& bytes) {
  // Seeded once per process; the random suffix keeps a new temporary name from meeting one left by
  // an earlier run.
  static std::mt19937_64 rng{std::random_device{}()};
  fs::path backup = VelmoraSaveManager::BackupPath();
  fs::path tmp = backup;
  tmp += ".tmp" + std::to_string(rng() % 1000000);
  std::error_code ec;
  // The link gets a temporary name first because link fails when its target exists, while rename
  // replaces the old backup in one step. The backup name therefore never stands for a half-made
  // file.
  if (::link(main.c_str(), tmp.c_str()) == 0) {
    fs::rename(tmp, backup, ec);
    if (!ec) return;
    fs::remove(tmp, ec);
  }
  // Reached when linking or renaming fails, for instance on a file system without hard links. The
  // bytes are the ones the caller has just parsed, so the backup still holds a readable record.
  engine::Paths::WriteFileAtomically(backup, bytes);
}

// A save killed half-way leaves its temporary file behind; nothing else writes these names.
void RemoveStaleTemporaries() {
  std::error_code ec;
  // The random suffix is unknown here, so names are matched by prefix. The two file names differ
  // before ".json", so neither prefix covers the other.
  const std::string prefixes[] = {std::string(VelmoraSaveManager::FileName) + ".tmp",
                                  std::string(VelmoraSaveManager::BackupFileName) + ".tmp"};
  for (fs::directory_iterator it(engine::Paths::PersistentDataPath(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (const auto& prefix : prefixes)
      if (name.rfind(prefix, 0) == 0) {
        // A file that cannot be removed is skipped with its own error code; sharing ec would end
        // the directory loop at the first failure.
        std::error_code ignore;
        fs::remove(it->path(), ignore);
      }
  }
}

}  // namespace

// ---- the record ----

VelmoraSaveData::VelmoraSaveData() : lastSaveDate(NowText()) {}

// The ordered JSON type keeps the insertion order, where the plain one would sort the keys. The
// key names must match those in FromJson, since an unknown key is ignored there and its field
// would silently return to the fresh value.
nlohmann::ordered_json VelmoraSaveData::ToJson() const {
  nlohmann::ordered_json j;
  j["currentStep"] = currentStep;
  j["pawPoints"] = pawPoints;
  j["introCompleted"] = introCompleted;
  j["questsCompleted"] = questsCompleted;
  j["questsClaimed"] = questsClaimed;
  j["playerPosition"] = {{"x", playerPosition.x}, {"y", playerPosition.y}, {"z", playerPosition.z}};
  j["playerRotation"] = {{"x", playerRotation.x}, {"y", playerRotation.y}, {"z", playerRotation.z}, {"w", playerRotation.w}};
  j["lastSaveDate"] = lastSaveDate;
  j["saveVersion"] = saveVersion;
  return j;
}

VelmoraSaveData VelmoraSaveData::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("the progress file does not hold an object");
  // Starting from a fresh record supplies the value for every missing key: step -1, no points,
  // identity rotation and the current time as the save date.
  VelmoraSaveData d;
  constexpr std::int64_t intMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t intMin = std::numeric_limits<std::int32_t>::min();
  d.currentStep = ReadInt(j, "currentStep", d.currentStep, -1, StepCount);
  d.pawPoints = ReadInt(j, "pawPoints", d.pawPoints, 0, intMax);
  d.introCompleted = ReadBool(j, "introCompleted", d.introCompleted);
  ReadFlags(j, "questsCompleted", d.questsCompleted);
  ReadFlags(j, "questsClaimed", d.questsClaimed);
  if (const auto* p = ReadObject(j, "playerPosition")) {
    d.playerPosition.x = ReadFloat(*p, "x", 0);
    d.playerPosition.y = ReadFloat(*p, "y", 0);
    d.playerPosition.z = ReadFloat(*p, "z", 0);
  }
  if (const auto* r = ReadObject(j, "playerRotation")) {
    SerializableQuaternion q;
    q.x = ReadFloat(*r, "x", 0);
    q.y = ReadFloat(*r, "y", 0);
    q.z = ReadFloat(*r, "z", 0);
    q.w = ReadFloat(*r, "w", 1);
    // The length is computed in double precision, so squaring large floats cannot overflow. A
    // rotation of (0, 0, 0, 2) has length 2 and becomes (0, 0, 0, 1); one with a length of 1e-6 or
    // less has no usable direction and leaves the identity in place.
    double len = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    if (std::isfinite(len) && len > 1e-6) {
      d.playerRotation.x = static_cast<float>(q.x / len);
      d.playerRotation.y = static_cast<float>(q.y / len);
      d.playerRotation.z = static_cast<float>(q.z / len);
      d.playerRotation.w = static_cast<float>(q.w / len);
    }
  }
  if (auto it = j.find("lastSaveDate"); it != j.end()) {
    if (!it->is_string()) throw std::runtime_error("'lastSaveDate' is not a text");
    d.lastSaveDate = it->get<std::string>();
  }
  // Any 32-bit version is accepted and carried along; reading takes no different path for it.
  d.saveVersion = ReadInt(j, "saveVersion", d.saveVersion, intMin, intMax);
  return d;
}

VelmoraSaveData VelmoraSaveData::Parse(const std::string& text) {
  nlohmann::json j;
  try {
    j = engine::ReadJson<nlohmann::json>(text);
  } catch (const nlohmann::json::exception& e) {
    // The JSON library's exceptions do not derive from std::runtime_error, so they are converted
    // to keep one error type for callers.
    throw std::runtime_error(e.what());
  }
  return FromJson(j);
}

// ---- the files ----

fs::path VelmoraSaveManager::SavePath() { return engine::Paths::PersistentDataPath() / FileName; }
fs::path VelmoraSaveManager::BackupPath() { return engine::Paths::PersistentDataPath() / BackupFileName; }

// The error code form does not throw: a path that cannot be checked counts as no save.
bool VelmoraSaveManager::SaveExists() {
  std::error_code ec;
  return fs::exists(SavePath(), ec);
}

bool VelmoraSaveManager::SaveProgress(VelmoraSaveData& data) {
  try {
    // The caller's record is stamped before anything is written, so it keeps the new date even
    // when the save then fails.
    data.lastSaveDate = NowText();
    const fs::path main = SavePath();
    std::error_code ec;
    if (fs::exists(main, ec)) {
      // Only a main file that still reads as a record may replace the backup.
      std::string bytes;
      bool readable = false;
      try {
        bytes = engine::ReadWholeFile(main);
        // The parsed record is discarded; the call only tests whether it throws. An unreadable
        // main file is still overwritten below, but the older backup survives it.
        VelmoraSaveData::Parse(bytes);
        readable = true;
      } catch (const std::exception& e) {
        Debug::LogWarning(std::string("[VelmoraSaveManager] Main file unreadable, backup kept: ") + e.what());
      }
      if (readable) KeepAsBackup(main, bytes);
    }
    // This must follow the backup step, which needs the previous main file still in place.
    engine::Paths::WriteFileAtomically(main, data.ToJson().dump(4));
    Debug::Log("[VelmoraSaveManager] Progress saved successfully at " + data.lastSaveDate);
    return true;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[VelmoraSaveManager] Failed to save progress: ") + e.what());
    return false;
  }
}

// Does not let a bad file reach the caller as an exception: it falls from main file to backup to
// fresh record. The stale temporaries are cleared first, so no save may be under way during a
// load.
VelmoraSaveData VelmoraSaveManager::LoadProgress() {
  RemoveStaleTemporaries();
  const fs::path main = SavePath();
  std::error_code ec;
  // Without a main file the backup is not consulted. This is what makes a deletion count even if
  // only the main file could be removed.
  if (!fs::exists(main, ec)) {
    Debug::Log("[VelmoraSaveManager] No save file found, returning new save data");
    return VelmoraSaveData();
  }
  try {
    VelmoraSaveData d = VelmoraSaveData::Parse(engine::ReadWholeFile(main));
    Debug::Log("[VelmoraSaveManager] Progress loaded successfully. Last save: " + d.lastSaveDate);
    return d;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[VelmoraSaveManager] Failed to load progress: ") + e.what());
  }
  if (fs::exists(BackupPath(), ec)) {
    Debug::Log("[VelmoraSaveManager] Attempting to load backup file...");
    try {
      VelmoraSaveData d = VelmoraSaveData::Parse(engine::ReadWholeFile(BackupPath()));
      Debug::Log("[VelmoraSaveManager] Backup loaded successfully");
      return d;
    } catch (const std::exception&) {
      Debug::LogError("[VelmoraSaveManager] Backup file also corrupted");
    }
  }
  return VelmoraSaveData();
}

// The main file goes first: if removing the backup then throws, the next load still starts fresh.
void VelmoraSaveManager::DeleteSaveData() {
  try {
    if (fs::exists(SavePath())) {
      fs::remove(SavePath());
      Debug::Log("[VelmoraSaveManager] Save file deleted");
    }
    if (fs::exists(BackupPath())) {
      fs::remove(BackupPath());
      Debug::Log("[VelmoraSaveManager] Backup file deleted");
    }
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[VelmoraSaveManager] Failed to delete save data: ") + e.what());
  }
}

std::string VelmoraSaveManager::GetSaveInfo() {
  if (!SaveExists()) return "No save file exists";
  try {
    auto size = fs::file_size(SavePath());
    auto written = std::chrono::file_clock::to_sys(fs::last_write_time(SavePath()));
    // Size and time describe the main file, but the values come through the normal load, so they
    // may be the backup's or a fresh record's when the main file cannot be parsed.
    VelmoraSaveData d = LoadProgress();
    return "Save Info:\n" + fmt::format("File Size: {0} bytes\n", size) +
           fmt::format("Last Modified: {0}\n",
                       engine::WallClock::FormatLocal(std::chrono::time_point_cast<std::chrono::system_clock::duration>(written))) +
           fmt::format("Current Step: {0}\n", d.currentStep) + fmt::format("Paw Points: {0}\n", d.pawPoints) +
           fmt::format("Intro Completed: {0}\n", TrueFalse(d.introCompleted)) +
           fmt::format("Save Version: {0}", d.saveVersion);
  } catch (const std::exception&) {
    return "Error reading save file info";
  }
}

// ---- the handler ----

VelmoraSaveHandler::VelmoraSaveHandler(float autoSaveInterval, bool enableAutoSave, bool debugMode)
    : _lastAutoSaveTime(engine::Time::timeAsDouble()),
      _autoSaveInterval(autoSaveInterval),
      _enableAutoSave(enableAutoSave),
      _debugMode(debugMode) {
  _currentSaveData = VelmoraSaveManager::LoadProgress();
  if (_debugMode)
    Debug::Log(fmt::format("[VelmoraSaveHandler] Initialized with autosave interval: {0}s, AutoSave: {1}",
                           _autoSaveInterval, TrueFalse(_enableAutoSave)));
}

void VelmoraSaveHandler::UpdateSaveData(int currentStep, int pawPoints, bool introCompleted,
                                        std::optional<glm::vec3> position, std::optional<glm::quat> rotation) {
  _currentSaveData.currentStep = currentStep;
  _currentSaveData.pawPoints = pawPoints;
  _currentSaveData.introCompleted = introCompleted;
  // An omitted position or rotation keeps the last one stored.
  if (position) _currentSaveData.playerPosition = SerializableVector3(*position);
  if (rotation) _currentSaveData.playerRotation = SerializableQuaternion(*rotation);
  // Reaching a step completes the ones before it: step 3 sets flags 0, 1 and 2, step 5 or more
  // sets all five, and step 0 or -1 sets none. Flags are never cleared here, so going back to a
  // lower step keeps them.
  if (currentStep > 0) {
    int n = std::min(currentStep, VelmoraSaveData::StepCount);
    for (int i = 0; i < n; ++i) _currentSaveData.questsCompleted[static_cast<std::size_t>(i)] = true;
  }
  if (_debugMode)
    Debug::Log(fmt::format("[VelmoraSaveHandler] Save data updated - Step: {0}, Points: {1}", currentStep, pawPoints));
}

void VelmoraSaveHandler::MarkQuestCompleted(int index) {
  if (index < 0 || index >= VelmoraSaveData::StepCount) return;
  _currentSaveData.questsCompleted[static_cast<std::size_t>(index)] = true;
  if (_debugMode) Debug::Log(fmt::format("[VelmoraSaveHandler] Quest {0} marked as completed", index));
}

void VelmoraSaveHandler::MarkQuestClaimed(int index) {
  if (index < 0 || index >= VelmoraSaveData::StepCount) return;
  _currentSaveData.questsClaimed[static_cast<std::size_t>(index)] = true;
  // A claim is written at once, whereas MarkQuestCompleted leaves its change in memory until the
  // next save.
  SaveProgress();
  if (_debugMode) Debug::Log(fmt::format("[VelmoraSaveHandler] Quest {0} marked as claimed", index));
}

bool VelmoraSaveHandler::SaveProgress() {
  bool ok = VelmoraSaveManager::SaveProgress(_currentSaveData);
  // The autosave clock restarts only on success, so after a failed autosave the next check tries
  // again without waiting another interval.
  if (ok) _lastAutoSaveTime = engine::Time::timeAsDouble();
  return ok;
}

// Replaces the record in memory, dropping unsaved changes. The returned reference follows later
// updates of the handler.
const VelmoraSaveData& VelmoraSaveHandler::LoadProgress() {
  _currentSaveData = VelmoraSaveManager::LoadProgress();
  return _currentSaveData;
}

void VelmoraSaveHandler::ForceSave() { SaveProgress(); }

void VelmoraSaveHandler::CheckAutoSave() {
  if (!_enableAutoSave) return;
  // The interval must be exceeded, not just reached: with 30 seconds, a check at exactly 30 does
  // nothing.
  if (engine::Time::timeAsDouble() - _lastAutoSaveTime <= _autoSaveInterval) return;
  // Step -1 means no progress to keep. The clock is left alone, so a save can follow as soon as
  // the step reaches 0.
  if (_currentSaveData.currentStep < 0) return;
  if (_debugMode) Debug::Log("[VelmoraSaveHandler] Autosaving...");
  SaveProgress();
}

void VelmoraSaveHandler::ResetProgress() {
  VelmoraSaveManager::DeleteSaveData();
  // The fresh record is back at step -1, which also keeps autosave from recreating the deleted
  // file until a step is set.
  _currentSaveData = VelmoraSaveData();
  if (_debugMode) Debug::Log("[VelmoraSaveHandler] Progress reset");
}

std::string VelmoraSaveHandler::GetSaveInfo() const { return VelmoraSaveManager::GetSaveInfo(); }

void VelmoraSaveHandler::UpdatePawPoints(int points) { _currentSaveData.pawPoints = points; }

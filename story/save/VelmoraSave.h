#pragma once
// The partner story's progress: the record, the file layer (save with a backup copy, load
// with its fallbacks) and the bookkeeping object the story controller keeps.
//
// The main file is always replaced through a flushed temporary file, and the backup is
// taken only from a main file that still reads as a record, so a crash or a corrupt main
// file never costs the last good progress. A loaded record is normalised before use.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

struct SerializableVector3 {
  float x = 0, y = 0, z = 0;
  SerializableVector3() = default;
  explicit SerializableVector3(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}
  glm::vec3 ToVector3() const { return {x, y, z}; }
  bool operator==(const SerializableVector3&) const = default;
};

struct SerializableQuaternion {
  float x = 0, y = 0, z = 0, w = 1;
  SerializableQuaternion() = default;
  explicit SerializableQuaternion(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
  glm::quat ToQuaternion() const { return glm::quat(w, x, y, z); }
  bool operator==(const SerializableQuaternion&) const = default;
};

struct VelmoraSaveData {
  static constexpr int StepCount = 5;

  std::int32_t currentStep = -1;
  std::int32_t pawPoints = 0;
  bool introCompleted = false;
  std::array<bool, StepCount> questsCompleted{};
  std::array<bool, StepCount> questsClaimed{};
  SerializableVector3 playerPosition;
  SerializableQuaternion playerRotation;
  std::string lastSaveDate;
  std::int32_t saveVersion = 1;

  // A fresh record dated now.
  VelmoraSaveData();
  bool operator==(const VelmoraSaveData&) const = default;

  // The file's object, keys in field order.
  nlohmann::ordered_json ToJson() const;
  // Reads any valid JSON of the file's shape; a missing key keeps the fresh value, longer or
  // shorter arrays are cut or padded to five entries, and every value is brought into range
  // (step -1..5, paw points 0 and up, finite position, unit rotation or identity). Throws
  // std::runtime_error when the text is not JSON or a value has the wrong type.
  static VelmoraSaveData FromJson(const nlohmann::json& j);
  static VelmoraSaveData Parse(const std::string& text);
};

class VelmoraSaveManager {
 public:
  static constexpr const char* FileName = "velmora_progress.json";
  static constexpr const char* BackupFileName = "velmora_progress_backup.json";

  static std::filesystem::path SavePath();
  static std::filesystem::path BackupPath();
  static bool SaveExists();
  static bool SaveProgress(VelmoraSaveData& data);
  static VelmoraSaveData LoadProgress();
  static void DeleteSaveData();
  static std::string GetSaveInfo();
};

class VelmoraSaveHandler {
 public:
  VelmoraSaveHandler(float autoSaveInterval, bool enableAutoSave, bool debugMode);

  const VelmoraSaveData& CurrentSaveData() const { return _currentSaveData; }
  bool EnableAutoSave() const { return _enableAutoSave; }
  void SetEnableAutoSave(bool value) { _enableAutoSave = value; }

  void UpdateSaveData(int currentStep, int pawPoints, bool introCompleted,
                      std::optional<glm::vec3> position = std::nullopt,
                      std::optional<glm::quat> rotation = std::nullopt);
  void MarkQuestCompleted(int index);
  void MarkQuestClaimed(int index);
  bool SaveProgress();
  const VelmoraSaveData& LoadProgress();
  void ForceSave();
  void CheckAutoSave();
  void ResetProgress();
  std::string GetSaveInfo() const;
  void UpdatePawPoints(int points);

 private:
  VelmoraSaveData _currentSaveData;
  double _lastAutoSaveTime = 0;
  float _autoSaveInterval = 30;
  bool _enableAutoSave = true;
  bool _debugMode = false;
};

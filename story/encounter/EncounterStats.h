#pragma once
// The encounter's settings: score tables of tiers and the bubble encounter's stats per
// difficulty, read from configuration records.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "backend/model/Enums.h"
#include "platform/render/Color.h"

namespace WildEncounters {

using OmbrelApi::EPerformanceType;

enum class EWildEncounterDifficultyLevel { Easy = 0, Normal = 1, Hard = 2 };

const char* DifficultyName(EWildEncounterDifficultyLevel level);

struct ScoreTier {
  std::string tierName;
  EPerformanceType performance = EPerformanceType::Rookie;
  engine::Color tierColor{0, 0, 0, 0};
  int from = 0;
  int to = 0;
  int xpGain = 0;
  int sapGain = 0;

  bool operator==(const ScoreTier&) const = default;
};

struct Score {
  std::vector<ScoreTier> scoreTiers;
};

struct WildEncounterStats {
  virtual ~WildEncounterStats() = default;
  std::string EncounterName;
  EWildEncounterDifficultyLevel wildEncounterDifficulty = EWildEncounterDifficultyLevel::Easy;
  std::shared_ptr<Score> score;
};

struct BubbleWildEncounterStats : WildEncounterStats {
  int MaxAmount = 60;
  int BubbleCount = 30;
  int BombCount = 30;
  int SpawnAmount = 6;
  float spawnDelay = 0.5f;
  std::vector<int> bombVariation;
  std::vector<int> bubbleVariation;
  std::vector<glm::vec2> SpikePattern;
  float moveSpeed = 0.0f;
  bool PingPong = false;
};

// Records by member name; a missing member keeps its default. Throws std::runtime_error
// naming the member for a wrong type, an unknown difficulty or performance, or an empty
// tier list.
Score ParseScore(const nlohmann::ordered_json& json);
BubbleWildEncounterStats ParseBubbleStats(const nlohmann::ordered_json& json);
// Reads a stats record file (its score table inside it).
std::shared_ptr<BubbleWildEncounterStats> LoadBubbleStats(const std::string& path);

}  // namespace WildEncounters

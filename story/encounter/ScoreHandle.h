#pragma once
// The encounter's score: a count that may go below 0 and the tier it has reached, moving
// by at most one tier per change.

#include <functional>
#include <memory>

#include "story/encounter/EncounterStats.h"

namespace WildEncounters {

class ScoreHandle {
 public:
  std::function<void(const ScoreTier&)> OnScoreTierChange = [](const ScoreTier&) {};

  // New table: count 0, tier index 0, tier-change callback a no-op.
  void Restart(std::shared_ptr<Score> score);
  // Count 0, no tier reached.
  void ResetScore();
  void AddScore() { AddScore(1); }
  void AddScore(int amount);
  void SubtractScore() { SubtractScore(1); }
  void SubtractScore(int amount);
  int ScoreCount() const { return _scoreCount; }
  int TierIndex() const { return _tierIndex; }
  // The tier at the index; the empty tier when none is reached or there is no table.
  ScoreTier CurrentTier() const;
  bool HasTier() const;

 private:
  void CheckScore();

  std::shared_ptr<Score> _score;
  int _scoreCount = 0;
  int _tierIndex = 0;
};

}  // namespace WildEncounters

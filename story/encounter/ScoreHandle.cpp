/*
 * Keeps the count and moves the tier index after each change, reporting a new tier through the
 * callback. The index depends on the path taken as well as on the count, since a large jump still
 * moves one step.
 */
#include "story/encounter/ScoreHandle.h"

namespace WildEncounters {

void ScoreHandle::Restart(std::shared_ptr<Score> score) {
  _score = std::move(score);
  _scoreCount = 0;
  _tierIndex = 0;
  OnScoreTierChange = [](const ScoreTier&) {};
}

void ScoreHandle::ResetScore() {
  _scoreCount = 0;
  // Unlike the 0 set by Restart, -1 makes the next score change report the first tier.
  _tierIndex = -1;
}

void ScoreHandle::AddScore(int amount) {
  _scoreCount += amount;
  CheckScore();
}

void ScoreHandle::SubtractScore(int amount) {
  _scoreCount -= amount;
  CheckScore();
}

bool ScoreHandle::HasTier() const {
  return _score && _tierIndex >= 0 && _tierIndex < static_cast<int>(_score->scoreTiers.size());
}

ScoreTier ScoreHandle::CurrentTier() const {
  if (!HasTier()) return ScoreTier{};
  return _score->scoreTiers[static_cast<std::size_t>(_tierIndex)];
}

void ScoreHandle::CheckScore() {
  // An empty table has no tier to step to: the count alone moves.
  if (!_score || _score->scoreTiers.empty()) return;
  const auto& t = _score->scoreTiers;
  const int n = static_cast<int>(t.size());
  if (_tierIndex >= n) _tierIndex = n - 1;
  // Entering tier 0 does not end the check: if its upper limit is 5 and the first change adds 5,
  // tiers 0 and 1 are both reported.
  if (_tierIndex == -1) {
    _tierIndex = 0;
    OnScoreTierChange(t[0]);
  }
  const ScoreTier& current = t[static_cast<std::size_t>(_tierIndex)];
  // The upper limit belongs to the next tier: with to at 10, a count of 9 stays and 10 moves up.
  // The last tier has nowhere to go and stays.
  if (_scoreCount >= current.to) {
    if (_tierIndex < n - 1) {
      ++_tierIndex;
      OnScoreTierChange(t[static_cast<std::size_t>(_tierIndex)]);
    }
  } else if (_tierIndex >= 1 && _scoreCount < current.from) {
    --_tierIndex;
    OnScoreTierChange(t[static_cast<std::size_t>(_tierIndex)]);
  }
}

}  // namespace WildEncounters

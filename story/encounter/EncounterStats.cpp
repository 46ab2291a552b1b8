/*
 * Turns JSON records into score tables and bubble stats, checking types before values are stored.
 * LoadBubbleStats reads and parses the file, ParseBubbleStats fills the stats and passes a nested
 * score to ParseScore, and both use Read for single members. Problems end in a std::runtime_error
 * through Fail, so a caller gets a complete record or none.
 */
#include "story/encounter/EncounterStats.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace WildEncounters {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("Encounter stats: " + what); }

// Leaves out untouched when the member is missing or null, which is how the defaults in the
// structs survive. The type is tested first because the JSON library would convert some values
// silently, such as 2.7 to the int 2.
template <class T>
void Read(const Json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  try {
    if constexpr (std::is_same_v<T, int>) {
      if (!it->is_number_integer()) Fail(std::string("\"") + key + "\" must be a whole number");
      // Read into a wider type so that 3000000000 is seen as out of range instead of wrapping when
      // it is narrowed to int.
      auto v = it->template get<long long>();
      if (v < INT32_MIN || v > INT32_MAX) Fail(std::string("\"") + key + "\" is out of range");
      out = static_cast<int>(v);
    } else if constexpr (std::is_same_v<T, float>) {
      if (!it->is_number()) Fail(std::string("\"") + key + "\" must be a number");
      out = it->template get<float>();
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!it->is_boolean()) Fail(std::string("\"") + key + "\" must be true or false");
      out = it->template get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!it->is_string()) Fail(std::string("\"") + key + "\" must be a text");
      out = it->template get<std::string>();
    } else {
      out = it->template get<T>();
    }
  } catch (const nlohmann::json::exception&) {
    Fail(std::string("\"") + key + "\" has the wrong type");
  }
}

// A missing or null member gives an empty list. Order and duplicates are kept, and one bad entry
// rejects the whole list.
std::vector<int> ReadInts(const Json& j, const char* key) {
  std::vector<int> out;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return out;
  if (!it->is_array()) Fail(std::string("\"") + key + "\" must be a list");
  for (const auto& v : *it) {
    if (!v.is_number_integer()) Fail(std::string("\"") + key + "\" must hold whole numbers");
    long long n = v.get<long long>();
    if (n < INT32_MIN || n > INT32_MAX) Fail(std::string("\"") + key + "\" is out of range");
    out.push_back(static_cast<int>(n));
  }
  return out;
}

}  // namespace

const char* DifficultyName(EWildEncounterDifficultyLevel level) {
  switch (level) {
    case EWildEncounterDifficultyLevel::Easy: return "Easy";
    case EWildEncounterDifficultyLevel::Normal: return "Normal";
    case EWildEncounterDifficultyLevel::Hard: return "Hard";
  }
  // Reached only by a value outside the enum, for example one cast from an int.
  return "Easy";
}

// The tiers keep the order of the list, and ScoreHandle steps through them by index, so they must
// be written from lowest to highest.
Score ParseScore(const Json& json) {
  if (!json.is_object()) Fail("a score table must be an object");
  auto it = json.find("scoreTiers");
  if (it == json.end() || !it->is_array() || it->empty()) Fail("\"scoreTiers\" must list at least one tier");
  Score score;
  for (const auto& t : *it) {
    if (!t.is_object()) Fail("a tier must be an object");
    ScoreTier tier;
    Read(t, "tierName", tier.tierName);
    std::string perf;
    Read(t, "performance", perf);
    // No performance text leaves the tier at its default, Rookie; a text that matches no enum name
    // is an error.
    if (!perf.empty()) {
      auto p = OmbrelApi::ParseEnum<EPerformanceType>(perf);
      if (!p) Fail("unknown performance \"" + perf + "\"");
      tier.performance = *p;
    }
    // Not read through Read, so a null colour is rejected here rather than treated as missing. A
    // missing one leaves all four channels at 0.
    if (auto c = t.find("tierColor"); c != t.end()) {
      if (!c->is_array() || c->size() != 4) Fail("\"tierColor\" must be four numbers");
      for (const auto& v : *c)
        if (!v.is_number()) Fail("\"tierColor\" must be four numbers");
      tier.tierColor = engine::Color((*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(),
                                     (*c)[3].get<float>());
    }
    Read(t, "from", tier.from);
    Read(t, "to", tier.to);
    Read(t, "xpGain", tier.xpGain);
    Read(t, "sapGain", tier.sapGain);
    score.scoreTiers.push_back(tier);
  }
  return score;
}

BubbleWildEncounterStats ParseBubbleStats(const Json& json) {
  if (!json.is_object()) Fail("stats must be an object");
  BubbleWildEncounterStats s;
  Read(json, "EncounterName", s.EncounterName);
  std::string difficulty;
  Read(json, "wildEncounterDifficulty", difficulty);
  // A record without a difficulty counts as Easy. The names are compared exactly, so "easy" is
  // refused.
  if (difficulty == "Easy" || difficulty.empty()) s.wildEncounterDifficulty = EWildEncounterDifficultyLevel::Easy;
  else if (difficulty == "Normal") s.wildEncounterDifficulty = EWildEncounterDifficultyLevel::Normal;
  else if (difficulty == "Hard") s.wildEncounterDifficulty = EWildEncounterDifficultyLevel::Hard;
  else Fail("unknown difficulty \"" + difficulty + "\"");
  // Without a score the pointer stays null. ScoreHandle accepts that and then counts without
  // tiers.
  if (auto sc = json.find("score"); sc != json.end() && !sc->is_null())
    s.score = std::make_shared<Score>(ParseScore(*sc));
  Read(json, "MaxAmount", s.MaxAmount);
  Read(json, "BubbleCount", s.BubbleCount);
  Read(json, "BombCount", s.BombCount);
  Read(json, "SpawnAmount", s.SpawnAmount);
  Read(json, "spawnDelay", s.spawnDelay);
  // Zero is allowed for both amounts; only values below it are refused.
  if (s.MaxAmount < 0) Fail("\"MaxAmount\" must not be negative");
  if (s.SpawnAmount < 0) Fail("\"SpawnAmount\" must not be negative");
  s.bombVariation = ReadInts(json, "bombVariation");
  s.bubbleVariation = ReadInts(json, "bubbleVariation");
  if (auto p = json.find("SpikePattern"); p != json.end() && !p->is_null()) {
    if (!p->is_array()) Fail("\"SpikePattern\" must be a list of points");
    for (const auto& pt : *p) {
      // The size is tested before the elements are read, so a point such as [1] fails with a
      // message instead of being indexed past its end.
      if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number())
        Fail("\"SpikePattern\" points must be two numbers");
      s.SpikePattern.emplace_back(pt[0].get<float>(), pt[1].get<float>());
    }
  }
  Read(json, "moveSpeed", s.moveSpeed);
  Read(json, "PingPong", s.PingPong);
  return s;
}

std::shared_ptr<BubbleWildEncounterStats> LoadBubbleStats(const std::string& path) {
  // Binary mode hands the bytes to the parser unchanged on every platform.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Encounter stats: cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  Json json;
  // Only syntax errors get the file's path added. Errors from ParseBubbleStats below name the
  // member but not the file.
  try {
    json = Json::parse(text.str());
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error("Encounter stats: " + path + " is not JSON: " + e.what());
  }
  return std::make_shared<BubbleWildEncounterStats>(ParseBubbleStats(json));
}

}  // namespace WildEncounters

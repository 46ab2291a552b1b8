/*
 * Keeps timed portal claims as JSON text in the player preferences and, separately, lists live
 * portal entities by id in memory. A save or removal loads the whole collection, edits that copy
 * and writes the full text back, so no claim is cached between calls. Loading parses strictly
 * first and falls back to recovery object by object when the text is malformed; both paths use the
 * same entry check. The clock and the registry are function-local statics, emptied by an engine
 * reset listener that is added on first use.
 */
#include "worldmap/PortalClaims.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "worldmap/MapPortal.h"

namespace OmbrelMap {

namespace {

// One stored entry, or nothing when any member is missing, of the wrong kind or out of range.
std::optional<PortalClaimData> ReadEntry(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  auto id = j.find("PortalId");
  auto ts = j.find("ClaimTimestamp");
  auto du = j.find("ClaimDurationMinutes");
  if (id == j.end() || ts == j.end() || du == j.end()) return std::nullopt;
  if (!id->is_string() || !ts->is_number() || !du->is_number()) return std::nullopt;
  PortalClaimData d;
  d.PortalId = id->get<std::string>();
  // An unsigned value is checked against the limit before the cast, since one above the signed
  // range would otherwise turn negative.
  if (ts->is_number_integer()) {
    if (ts->is_number_unsigned()) {
      auto u = ts->get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(PortalClaimData::kMaxTimestamp)) return std::nullopt;
      d.ClaimTimestamp = static_cast<std::int64_t>(u);
    } else {
      d.ClaimTimestamp = ts->get<std::int64_t>();
    }
  } else {
    // A float form passes only when it is whole: 1.7e9 is kept, 1700000000.5 is dropped. The bound
    // is tested before the cast because converting an out-of-range double to an integer is
    // undefined.
    double t = ts->get<double>();
    if (!std::isfinite(t) || std::trunc(t) != t || std::fabs(t) > static_cast<double>(PortalClaimData::kMaxTimestamp))
      return std::nullopt;
    d.ClaimTimestamp = static_cast<std::int64_t>(t);
  }
  // The signed branch above has had no range check until here.
  if (d.ClaimTimestamp > PortalClaimData::kMaxTimestamp || d.ClaimTimestamp < -PortalClaimData::kMaxTimestamp)
    return std::nullopt;
  double m = du->get<double>();
  // Checked as a double, before narrowing; 1e9 is exact in a float, so an accepted value stays
  // within the limit.
  if (!std::isfinite(m) || m < 0.0 || m > PortalClaimData::kMaxDurationMinutes) return std::nullopt;
  d.ClaimDurationMinutes = static_cast<float>(m);
  return d;
}

// A wrong root or a missing list simply adds nothing, and a bad entry is skipped without stopping
// the loop.
void ReadEntries(const nlohmann::json& root, PortalClaimDataCollection& out) {
  if (!root.is_object()) return;
  auto list = root.find("ClaimedPortals");
  if (list == root.end() || !list->is_array()) return;
  for (const auto& e : *list)
    if (auto d = ReadEntry(e)) out.ClaimedPortals.push_back(std::move(*d));
}

// When the whole text does not parse (a number too large for a double is enough), each
// balanced object inside the "ClaimedPortals" array is tried on its own.
void Salvage(std::string_view text, PortalClaimDataCollection& out) {
  auto key = text.find("\"ClaimedPortals\"");
  if (key == std::string_view::npos) return;
  auto open = text.find('[', key);
  if (open == std::string_view::npos) return;
  std::size_t i = open + 1, start = 0;
  int depth = 0;
  bool inString = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the escaped character, so an escaped quote does not end the string. Braces and
      // brackets inside strings never reach the depth count.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{') {
      // Only the outermost brace sets the start; nested objects just raise the depth, so {"a":{}}
      // goes 1, 2, 1, 0 and is cut out as one piece.
      if (depth++ == 0) start = i;
    } else if (c == '}') {
      // A closing brace with nothing open belongs to an object around the array, so the list is
      // over.
      if (depth == 0) return;
      if (--depth == 0) {
        // Parsed without exceptions: a broken entry comes back discarded and the scan goes on to
        // its neighbours.
        auto entry = nlohmann::json::parse(text.substr(start, i - start + 1), nullptr, false);
        if (!entry.is_discarded())
          if (auto d = ReadEntry(entry)) out.ClaimedPortals.push_back(std::move(*d));
      }
    } else if (c == ']' && depth == 0) {
      return;
    }
  }
}

}  // namespace

// The fields are public and can be set without ReadEntry, so the range is enforced again here.
// NaN, infinite and negative durations count as 0, which makes the claim already over.
std::int64_t PortalClaimData::DurationSeconds() const {
  double minutes = ClaimDurationMinutes;
  if (!std::isfinite(minutes) || minutes <= 0.0) return 0;
  minutes = std::min(minutes, kMaxDurationMinutes);
  return static_cast<std::int64_t>(minutes * 60.0);
}

bool PortalClaimData::IsStillClaimed() const { return IsStillClaimed(PortalClaimManager::Now()); }

// The end is exclusive: a claim made at 1000 for 30 minutes holds at 2799 and is over at 2800.
bool PortalClaimData::IsStillClaimed(std::int64_t now) const {
  std::int64_t ts = std::clamp(ClaimTimestamp, -kMaxTimestamp, kMaxTimestamp);
  // The limit for now is wider than the one for the timestamp. The latest possible end is 1e13 +
  // 6e10, below 2e13, so a clamped far-future time still lies after it.
  now = std::clamp(now, -2 * kMaxTimestamp, 2 * kMaxTimestamp);
  return now < ts + DurationSeconds();
}

float PortalClaimData::RemainingTimeMinutes() const { return RemainingTimeMinutes(PortalClaimManager::Now()); }

// With a claim at 1000 for 30 minutes, 1900 gives 15 and anything from 2800 on gives 0. A time
// before the timestamp gives more than the full duration.
float PortalClaimData::RemainingTimeMinutes(std::int64_t now) const {
  std::int64_t ts = std::clamp(ClaimTimestamp, -kMaxTimestamp, kMaxTimestamp);
  now = std::clamp(now, -2 * kMaxTimestamp, 2 * kMaxTimestamp);
  std::int64_t left = std::max<std::int64_t>(0, ts + DurationSeconds() - now);
  return static_cast<float>(static_cast<double>(left) / 60.0);
}

// The ordered type keeps members in the order they are set. A non-finite duration is dumped as
// null, which ReadEntry rejects on the next load.
std::string PortalClaimDataCollection::ToJson() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& d : ClaimedPortals) {
    nlohmann::ordered_json e;
    e["PortalId"] = d.PortalId;
    e["ClaimTimestamp"] = d.ClaimTimestamp;
    e["ClaimDurationMinutes"] = d.ClaimDurationMinutes;
    list.push_back(std::move(e));
  }
  nlohmann::ordered_json root;
  root["ClaimedPortals"] = std::move(list);
  return root.dump();
}

// The flag reports broken syntax only: valid JSON without a usable list gives an empty result and
// false. When it is true, the result may still hold salvaged entries.
PortalClaimDataCollection PortalClaimDataCollection::Parse(std::string_view text, bool* failed) {
  PortalClaimDataCollection out;
  auto root = nlohmann::json::parse(text, nullptr, false);
  if (failed) *failed = root.is_discarded();
  if (root.is_discarded())
    Salvage(text, out);
  else
    ReadEntries(root, out);
  return out;
}

// Returned by reference so that a caller can assign a clock. The comma expression lets a static
// initializer add the reset listener exactly once.
std::function<std::int64_t()>& PortalClaimManager::Clock() {
  static std::function<std::int64_t()> clock;
  static const bool hooked = (engine::Engine::AddResetListener([] { clock = nullptr; }), true);
  (void)hooked;
  return clock;
}

std::int64_t PortalClaimManager::Now() {
  if (auto& c = Clock()) return c();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// After a failed parse the salvaged entries are still returned; the stored text stays as it is
// until the next Write.
PortalClaimDataCollection PortalClaimManager::LoadClaimCollection() {
  if (!engine::PlayerPrefs::HasKey(CLAIMED_PORTALS_KEY)) return {};
  bool failed = false;
  auto collection = PortalClaimDataCollection::Parse(engine::PlayerPrefs::GetString(CLAIMED_PORTALS_KEY), &failed);
  if (failed) engine::Debug::LogWarning("Error parsing saved portal claim data. Creating new collection.");
  return collection;
}

void PortalClaimManager::Write(const PortalClaimDataCollection& collection) {
  engine::PlayerPrefs::SetString(CLAIMED_PORTALS_KEY, collection.ToJson());
  engine::PlayerPrefs::Save();
}

// Earlier entries for the id are erased first, so a second claim restarts the time instead of
// adding to it.
void PortalClaimManager::SaveClaimState(const std::string& id, float durationMinutes) {
  auto collection = LoadClaimCollection();
  std::erase_if(collection.ClaimedPortals, [&](const PortalClaimData& d) { return d.PortalId == id; });
  PortalClaimData entry;
  entry.PortalId = id;
  entry.ClaimTimestamp = Now();
  entry.ClaimDurationMinutes = durationMinutes;
  collection.ClaimedPortals.push_back(std::move(entry));
  Write(collection);
}

void PortalClaimManager::RemoveClaimState(const std::string& id) {
  auto collection = LoadClaimCollection();
  std::erase_if(collection.ClaimedPortals, [&](const PortalClaimData& d) { return d.PortalId == id; });
  Write(collection);
}

// Returns the first match whether or not it has expired; the caller has to ask IsStillClaimed.
// Moving out is fine because the collection is a local copy.
std::optional<PortalClaimData> PortalClaimManager::GetSavedClaimData(const std::string& id) {
  auto collection = LoadClaimCollection();
  for (auto& d : collection.ClaimedPortals)
    if (d.PortalId == id) return std::move(d);
  return std::nullopt;
}

// The pointers are not owned, so a portal must be taken out before it is destroyed.
std::map<std::string, std::vector<MapPortalBase*>>& PortalRegistry::_activePortalsRegistry() {
  static std::map<std::string, std::vector<MapPortalBase*>> registry;
  static const bool hooked = (engine::Engine::AddResetListener([] { registry.clear(); }), true);
  (void)hooked;
  return registry;
}

void PortalRegistry::RegisterPortal(const std::string& id, MapPortalBase* portal) {
  auto& list = _activePortalsRegistry()[id];
  // A repeated registration is ignored, so a notification reaches a portal once per id.
  if (std::find(list.begin(), list.end(), portal) == list.end()) list.push_back(portal);
}

void PortalRegistry::UnregisterPortal(const std::string& id, MapPortalBase* portal) {
  auto& reg = _activePortalsRegistry();
  auto it = reg.find(id);
  if (it == reg.end()) return;
  std::erase(it->second, portal);
  // Dropping empty lists keeps IdCount equal to the number of ids that have portals.
  if (it->second.empty()) reg.erase(it);
}

void PortalRegistry::UnregisterEverywhere(MapPortalBase* portal) {
  auto& reg = _activePortalsRegistry();
  for (auto it = reg.begin(); it != reg.end();) {
    std::erase(it->second, portal);
    // The loop header has no increment, because erase already returns the next entry.
    it = it->second.empty() ? reg.erase(it) : std::next(it);
  }
}

void PortalRegistry::NotifyPortalClaimed(const std::string& id, MapPortalBase* sender, float durationMinutes) {
  auto& reg = _activePortalsRegistry();
  auto it = reg.find(id);
  if (it == reg.end()) return;
  // A copy: a claim may change the registry.
  auto portals = it->second;
  for (auto* p : portals)
    if (p && p != sender) p->SetLocalPortalClaimed(durationMinutes);
}

// The pointer leads into the registry itself and dies with the id's entry, so do not keep it
// across a call that may unregister portals.
const std::vector<MapPortalBase*>* PortalRegistry::Portals(const std::string& id) {
  auto& reg = _activePortalsRegistry();
  auto it = reg.find(id);
  return it == reg.end() ? nullptr : &it->second;
}

std::size_t PortalRegistry::IdCount() { return _activePortalsRegistry().size(); }

}  // namespace OmbrelMap

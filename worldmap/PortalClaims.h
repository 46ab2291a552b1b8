#pragma once
// Portal claims kept in the preferences under "ClaimedPortals", and the registry of active
// portal entities by portal id.
//
// The stored text is outside input: an entry whose id is not a string, or whose timestamp or
// duration is not a finite number in range, counts as absent and never stops the others
// from loading; the end-of-claim arithmetic stays well inside 64 bits.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OmbrelMap {

class MapPortalBase;

struct PortalClaimData {
  // Accepted ranges: timestamps within ±1e13 s, durations 0..1e9 minutes.
  static constexpr std::int64_t kMaxTimestamp = 10'000'000'000'000LL;
  static constexpr double kMaxDurationMinutes = 1e9;

  std::string PortalId;
  std::int64_t ClaimTimestamp = 0;
  float ClaimDurationMinutes = 0.0f;

  // Whole seconds of the duration, truncated toward zero.
  std::int64_t DurationSeconds() const;
  bool IsStillClaimed() const;
  bool IsStillClaimed(std::int64_t nowUnixSeconds) const;
  float RemainingTimeMinutes() const;
  float RemainingTimeMinutes(std::int64_t nowUnixSeconds) const;
};

struct PortalClaimDataCollection {
  std::vector<PortalClaimData> ClaimedPortals;

  std::string ToJson() const;
  // Valid entries of the text; `failed` tells whether the text as a whole did not parse.
  static PortalClaimDataCollection Parse(std::string_view text, bool* failed = nullptr);
};

class PortalClaimManager {
 public:
  static constexpr const char* CLAIMED_PORTALS_KEY = "ClaimedPortals";

  static void SaveClaimState(const std::string& id, float durationMinutes);
  static void RemoveClaimState(const std::string& id);
  static std::optional<PortalClaimData> GetSavedClaimData(const std::string& id);
  static PortalClaimDataCollection LoadClaimCollection();

  // Unix seconds (UTC); replaceable so tests can move the wall clock.
  static std::function<std::int64_t()>& Clock();
  static std::int64_t Now();

 private:
  static void Write(const PortalClaimDataCollection& collection);
};

class PortalRegistry {
 public:
  static void RegisterPortal(const std::string& id, MapPortalBase* portal);
  static void UnregisterPortal(const std::string& id, MapPortalBase* portal);
  // Drops the portal from every id it is listed under.
  static void UnregisterEverywhere(MapPortalBase* portal);
  static void NotifyPortalClaimed(const std::string& id, MapPortalBase* sender, float durationMinutes);
  static const std::vector<MapPortalBase*>* Portals(const std::string& id);
  static std::size_t IdCount();

 private:
  static std::map<std::string, std::vector<MapPortalBase*>>& _activePortalsRegistry();
};

}  // namespace OmbrelMap

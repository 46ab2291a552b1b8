// The stored portal claims: any text parses without a fault, and every entry kept is in range.

#include "FuzzInput.h"

#include <cmath>

#include "worldmap/PortalClaims.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto c = OmbrelMap::PortalClaimDataCollection::Parse(fuzz::Text(data, size));
  for (const auto& d : c.ClaimedPortals) {
    if (!std::isfinite(d.ClaimDurationMinutes) || d.ClaimDurationMinutes < 0) __builtin_trap();
    if (d.ClaimTimestamp > OmbrelMap::PortalClaimData::kMaxTimestamp) __builtin_trap();
    (void)d.IsStillClaimed(0);
    (void)d.RemainingTimeMinutes(INT64_MAX);
  }
  auto again = OmbrelMap::PortalClaimDataCollection::Parse(c.ToJson());
  if (again.ClaimedPortals.size() != c.ClaimedPortals.size()) __builtin_trap();
  return 0;
}

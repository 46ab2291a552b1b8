/*
 * Follows the same pattern as the loots client: three operations come from the shared helpers, and
 * each method sends one of them. The value lists hold one id for the first two and nothing for the
 * removal.
 */
#include "backend/endpoints/RiftsControllerClient.h"

#include "backend/endpoints/SharedOperations.h"

namespace OmbrelApi {
namespace {

constexpr auto kGetRifts = SharedOperations::TileList<GetRiftsDto>("rifts/{tileId}", "Rifts not found");
// The answer is an InteractRiftDto, a different record from the one the tile's list uses, so the
// two can't be exchanged.
constexpr auto kInteractRift = SharedOperations::ItemAction<InteractRiftDto>("rifts/{id}/interact", "Rift not found");
constexpr auto kDeleteAllRifts = SharedOperations::DeleteAllItems("rifts");

}  // namespace

Pending<GetRiftsDto> RiftsControllerClient::GetRiftsAsync(Text tileId, std::stop_token cancellationToken) {
  return Send(kGetRifts, {tileId}, cancellationToken);
}

Pending<InteractRiftDto> RiftsControllerClient::InteractRiftAsync(Text id, std::stop_token cancellationToken) {
  return Send(kInteractRift, {id}, cancellationToken);
}

Pending<void> RiftsControllerClient::DeleteAllRiftsAsync(std::stop_token cancellationToken) {
  return Send(kDeleteAllRifts, {}, cancellationToken);
}

}  // namespace OmbrelApi

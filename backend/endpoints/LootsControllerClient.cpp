/*
 * Builds the three loot operations at compile time from the shared helpers and sends each from one
 * method. The template argument of a helper has to match the record in the method's Pending type.
 */
#include "backend/endpoints/LootsControllerClient.h"

#include "backend/endpoints/SharedOperations.h"

namespace OmbrelApi {
namespace {

constexpr auto kGetLoots = SharedOperations::TileList<GetAllLootsDto>("loots/{tileId}", "Loots not found");
// The route is keyed by the loot's own id, not by the tile id that kGetLoots takes.
constexpr auto kClaimLoot = SharedOperations::ItemAction<GetLootDto>("loots/{id}/claim", "Loot not found");
constexpr auto kDeleteAllLoots = SharedOperations::DeleteAllItems("loots");

}  // namespace

Pending<GetAllLootsDto> LootsControllerClient::GetLootsAsync(Text tileId, std::stop_token cancellationToken) {
  return Send(kGetLoots, {tileId}, cancellationToken);
}

Pending<GetLootDto> LootsControllerClient::ClaimLootAsync(Text id, std::stop_token cancellationToken) {
  return Send(kClaimLoot, {id}, cancellationToken);
}

Pending<void> LootsControllerClient::DeleteAllLootsAsync(std::stop_token cancellationToken) {
  return Send(kDeleteAllLoots, {}, cancellationToken);
}

}  // namespace OmbrelApi

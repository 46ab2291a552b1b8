/*
 * Sends the tile point requests from compile-time tables that give the verb, the route and the
 * order of the values. They are Operation<void> and list 200 as the only success, with no typed
 * error records, so a caller learns the outcome but receives no points.
 */
#include "backend/endpoints/TilePointsControllerClient.h"

namespace OmbrelApi {
namespace {

constexpr auto kGetPointsByTileId =
    Operation<void>::Get("tile-points/{tileId}").Path("tileId").OptionalQuery("forceRegenerate").Success(200);

// The id fills the middle of the route; amount and then layers go to the query, the same order as
// in the list given to Send.
constexpr auto kGetRandomPointsFromTile = Operation<void>::Get("tile-points/{tileId}/random")
                                              .Path("tileId")
                                              .OptionalQuery("amount")
                                              .CollectionQuery("layers")
                                              .Success(200);

// The tiles client's source has a constant of this name too; the unnamed namespaces keep the two
// apart.
constexpr auto kDeleteAllTiles = Operation<void>::Delete("tile-points").Success(200);

}  // namespace

Pending<void> TilePointsControllerClient::GetPointsByTileIdAsync(Text tileId, std::optional<bool> forceRegenerate,
                                                                 std::stop_token cancellationToken) {
  return Send(kGetPointsByTileId, {tileId, forceRegenerate}, cancellationToken);
}

Pending<void> TilePointsControllerClient::GetRandomPointsFromTileAsync(Text tileId, std::optional<double> amount,
                                                                       List<Anonymous2> layers,
                                                                       std::stop_token cancellationToken) {
  return Send(kGetRandomPointsFromTile, {tileId, amount, layers}, cancellationToken);
}

Pending<void> TilePointsControllerClient::DeleteAllTilesAsync(std::stop_token cancellationToken) {
  return Send(kDeleteAllTiles, {}, cancellationToken);
}

}  // namespace OmbrelApi

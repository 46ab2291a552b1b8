/*
 * Sends the read of one tile and the removal of all tiles, both as operations without a result and
 * with 200 as the declared success.
 */
#include "backend/endpoints/TilesControllerClient.h"

namespace OmbrelApi {
namespace {

// type is a plain Query while amount is optional: GetTileAsync takes type by value without a
// default, so a caller has to choose one.
constexpr auto kGetTile = Operation<void>::Get("tiles/{tileId}")
                              .Path("tileId")
                              .Query("type")
                              .OptionalQuery("amount")
                              .CollectionQuery("layers")
                              .Success(200);

constexpr auto kDeleteAllTiles = Operation<void>::Delete("tiles").Success(200);

}  // namespace

Pending<void> TilesControllerClient::GetTileAsync(Text tileId, Type type, std::optional<double> amount,
                                                  List<Anonymous> layers, std::stop_token cancellationToken) {
  return Send(kGetTile, {tileId, type, amount, layers}, cancellationToken);
}

Pending<void> TilesControllerClient::DeleteAllTilesAsync(std::stop_token cancellationToken) {
  return Send(kDeleteAllTiles, {}, cancellationToken);
}

}  // namespace OmbrelApi

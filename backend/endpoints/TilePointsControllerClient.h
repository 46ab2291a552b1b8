#pragma once
// The points the server keeps for one map tile (optionally generated anew), random points of a
// tile from chosen map layers, and the removal of every tile point. No call reads the answer.

#include "backend/client/Client.h"

namespace OmbrelApi {

class TilePointsControllerClient : public ControllerClient<TilePointsControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  virtual Pending<void> GetPointsByTileIdAsync(Text tileId, std::optional<bool> forceRegenerate = {},
                                               std::stop_token cancellationToken = {});
  virtual Pending<void> GetRandomPointsFromTileAsync(Text tileId, std::optional<double> amount = {},
                                                     List<Anonymous2> layers = {},
                                                     std::stop_token cancellationToken = {});
  // DELETE "tile-points", not the tiles client's "tiles".
  virtual Pending<void> DeleteAllTilesAsync(std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

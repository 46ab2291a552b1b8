#pragma once
// One map tile by its id, for a kind of content and a set of map layers, and the removal of
// every tile. Neither call reads the answer: a 200 alone is success.

#include "backend/client/Client.h"

namespace OmbrelApi {

class TilesControllerClient : public ControllerClient<TilesControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  // One "layers" pair per element, in the collection's order; none when absent or empty.
  virtual Pending<void> GetTileAsync(Text tileId, Type type, std::optional<double> amount = {},
                                     List<Anonymous> layers = {}, std::stop_token cancellationToken = {});
  virtual Pending<void> DeleteAllTilesAsync(std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

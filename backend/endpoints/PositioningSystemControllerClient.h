#pragma once
// Random points from the server, in a bounding box given as a query text or in one map tile.
// Neither call reads the answer: a 200 alone is success.

#include "backend/client/Client.h"

namespace OmbrelApi {

class PositioningSystemControllerClient : public ControllerClient<PositioningSystemControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  // The route's last segment is the literal word; the value goes only in the query.
  virtual Pending<void> GetRandomPointsByBboxAsync(Text boxQuery, std::optional<double> amount = {},
                                                   std::optional<double> minDistance = {},
                                                   std::optional<double> padDistance = {},
                                                   std::stop_token cancellationToken = {});
  virtual Pending<void> GetRandomPointsByTileIdAsync(Text tileId, std::optional<double> amount = {},
                                                     std::optional<double> minDistance = {},
                                                     std::optional<double> padDistance = {},
                                                     std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

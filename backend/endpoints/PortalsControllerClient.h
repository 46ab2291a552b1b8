#pragma once
// The portals placed on one map tile, and one portal by its id.

#include "backend/client/Client.h"

namespace OmbrelApi {

class PortalsControllerClient : public ControllerClient<PortalsControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  // The tile id travels in the query ("portals?tileId=...").
  virtual Pending<GetMapPortalsDto> GetPortalsByTileIdAsync(Text tileId, std::stop_token cancellationToken = {});
  virtual Pending<GetPortalDto> FindOneAsync(Text id, std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

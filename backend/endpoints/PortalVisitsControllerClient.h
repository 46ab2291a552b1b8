#pragma once
// Recorded portal visits a page at a time: the current character's and one portal's. The filter
// and sort texts go to the server unread.

#include "backend/client/Client.h"

namespace OmbrelApi {

class PortalVisitsControllerClient : public ControllerClient<PortalVisitsControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  virtual Pending<GetPortalsVisitsDto> GetCharacterVisitsAsync(std::optional<double> skip = {},
                                                               std::optional<double> limit = {}, Text filter = {},
                                                               Text sort = {}, std::stop_token cancellationToken = {});
  virtual Pending<GetPortalsVisitsDto> GetPortalVisitsAsync(Text portalId, std::optional<double> skip = {},
                                                            std::optional<double> limit = {}, Text filter = {},
                                                            Text sort = {}, std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

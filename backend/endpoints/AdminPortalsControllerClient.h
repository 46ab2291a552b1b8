#pragma once
// Portal administration: list portals near coordinates or in a box, a page at a time; create,
// read, change and delete one portal.

#include "backend/client/Client.h"

namespace OmbrelApi {

class AdminPortalsControllerClient : public ControllerClient<AdminPortalsControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  virtual Pending<GetAllPortalDto> FindAllAsync(Text coordinates = {}, std::optional<double> radius = {}, Text box = {},
                                                Text filter = {}, Text sort = {}, std::optional<double> skip = {},
                                                std::optional<double> limit = {},
                                                std::stop_token cancellationToken = {});
  virtual Pending<GetPortalDto> CreateAsync(const std::optional<CreatePortalDto>& body,
                                            std::stop_token cancellationToken = {});
  virtual Pending<GetPortalDto> FindOneAsync(Text id, std::stop_token cancellationToken = {});
  virtual Pending<GetPortalDto> UpdateAsync(Text id, const std::optional<UpdatePortalDto>& body,
                                            std::stop_token cancellationToken = {});
  virtual Pending<GetPortalDto> DeleteAsync(Text id, std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

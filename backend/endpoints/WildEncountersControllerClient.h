/*
 * Declares virtual, asynchronous calls on the wild encounter catalogue, for single entries by id
 * and for a filtered, sorted and paged list.
 */
#pragma once
// The wild encounter catalogue: read, change and list its entries.

#include "backend/client/Client.h"

namespace OmbrelApi {

// The class passes itself to its base, takes over the base's constructors and adds no state of its
// own.
class WildEncountersControllerClient : public ControllerClient<WildEncountersControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  virtual Pending<GetWildEncounterDto> FindOneAsync(Text id, std::stop_token cancellationToken = {});
  // An empty optional is accepted as the body but has to be written out, as there is no default.
  virtual Pending<GetWildEncounterDto> UpdateAsync(Text id, const std::optional<UpdateWildEncounterDto>& body,
                                                   std::stop_token cancellationToken = {});
  virtual Pending<GetAllWildEncountersDto> FindAllAsync(Text filter = {}, Text sort = {},
                                                        std::optional<double> skip = {},
                                                        std::optional<double> limit = {},
                                                        std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

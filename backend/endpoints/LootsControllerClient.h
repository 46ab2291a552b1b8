#pragma once
// The loots of one map tile, the claim of one loot (the answer is the whole loot), and the
// removal of every loot.

#include "backend/client/Client.h"

namespace OmbrelApi {

class LootsControllerClient : public ControllerClient<LootsControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  virtual Pending<GetAllLootsDto> GetLootsAsync(Text tileId, std::stop_token cancellationToken = {});
  virtual Pending<GetLootDto> ClaimLootAsync(Text id, std::stop_token cancellationToken = {});
  // 200 and 204 both succeed.
  virtual Pending<void> DeleteAllLootsAsync(std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

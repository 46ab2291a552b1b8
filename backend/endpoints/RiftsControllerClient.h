#pragma once
// The rifts of one map tile, the interaction with one rift, and the removal of every rift.

#include "backend/client/Client.h"

namespace OmbrelApi {

class RiftsControllerClient : public ControllerClient<RiftsControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  virtual Pending<GetRiftsDto> GetRiftsAsync(Text tileId, std::stop_token cancellationToken = {});
  virtual Pending<InteractRiftDto> InteractRiftAsync(Text id, std::stop_token cancellationToken = {});
  // 200 and 204 both succeed.
  virtual Pending<void> DeleteAllRiftsAsync(std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

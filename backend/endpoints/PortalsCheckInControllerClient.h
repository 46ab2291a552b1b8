#pragma once
// Checking in at a portal: whether the player can, the claim itself (a GET that grants rewards,
// with the device session headers), and the removal of every check-in.

#include "backend/client/Client.h"

namespace OmbrelApi {

class PortalsCheckInControllerClient : public ControllerClient<PortalsCheckInControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  virtual Pending<PortalCheckInStatusDto> StatusAsync(Text id, std::stop_token cancellationToken = {});
  virtual Pending<PortalCheckInClaimDto> ClaimAsync(Text id, Text session_device_id = {}, Text session_device_os = {},
                                                    Text session_device_os_version = {}, Text session_game_version = {},
                                                    Text session_screen_width = {}, Text session_screen_height = {},
                                                    std::stop_token cancellationToken = {});
  virtual Pending<void> DeleteAllCheckInAsync(std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

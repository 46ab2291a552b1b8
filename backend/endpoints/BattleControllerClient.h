#pragma once
// The rewards of a battle, claimed with its difficulty and the session headers.

#include "backend/client/Client.h"

namespace OmbrelApi {

class BattleControllerClient : public ControllerClient<BattleControllerClient> {
 public:
  static constexpr auto kClaimRewards = Operation<GetCharacterResourcesDto>::Post("battle/rewards")
                                            .Body()
                                            .Session()
                                            .Success(200)
                                            .Error<BadRequestResponseDto>(400, "Bad Request")
                                            .Error<UnauthorizedResponseDto>(401, "Unauthorized");

  using ControllerClient::ControllerClient;

  virtual Pending<GetCharacterResourcesDto> ClaimRewardsAsync(
      const std::optional<ClaimRewardsDTO>& body, Text session_device_id = {}, Text session_device_os = {},
      Text session_device_os_version = {}, Text session_game_version = {}, Text session_screen_width = {},
      Text session_screen_height = {}, std::stop_token cancellationToken = {}) {
    return Send(kClaimRewards, {body},
                {session_device_id, session_device_os, session_device_os_version, session_game_version,
                 session_screen_width, session_screen_height},
                cancellationToken);
  }
};

}  // namespace OmbrelApi

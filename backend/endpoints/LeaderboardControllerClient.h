#pragma once
// The explorers leaderboard (optionally for one energy type) and the protectors, answered as a
// bare JSON array. Neither documents an error status.

#include "backend/client/Client.h"

namespace OmbrelApi {

class LeaderboardControllerClient : public ControllerClient<LeaderboardControllerClient> {
 public:
  static constexpr auto kGetLeaderboardExplorers =
      Operation<GetAllExplorerDto>::Get("leaderboard/explorers").OptionalQuery("energyType").Success(200);
  static constexpr auto kGetLeaderboardProtectors =
      Operation<std::vector<GetProtectorDto>>::Get("leaderboard/protectors").Success(200);

  using ControllerClient::ControllerClient;

  virtual Pending<GetAllExplorerDto> GetLeaderboardExplorersAsync(std::optional<EEnergyType> energyType = {},
                                                                  std::stop_token cancellationToken = {}) {
    return Send(kGetLeaderboardExplorers, {energyType}, cancellationToken);
  }
  virtual Pending<std::vector<GetProtectorDto>> GetLeaderboardProtectorsAsync(std::stop_token cancellationToken = {}) {
    return Send(kGetLeaderboardProtectors, {}, cancellationToken);
  }
};

}  // namespace OmbrelApi

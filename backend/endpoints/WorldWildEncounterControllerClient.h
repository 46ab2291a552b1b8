#pragma once
// The wild encounters placed on one map tile, the claim of one (a POST with the player's
// performance and the device session headers; the answer is the character's resources), and the
// removal of every placed wild encounter.

#include "backend/client/Client.h"

namespace OmbrelApi {

class WorldWildEncounterControllerClient : public ControllerClient<WorldWildEncounterControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  virtual Pending<GetAllWorldWildEncountersDto> GetWorldWildEncountersAsync(Text tileId,
                                                                            std::stop_token cancellationToken = {});
  virtual Pending<GetCharacterResourcesDto> InteractWildEncounterAsync(
      Text id, const std::optional<ClaimWorldWildEncounterDto>& body, Text session_device_id = {},
      Text session_device_os = {}, Text session_device_os_version = {}, Text session_game_version = {},
      Text session_screen_width = {}, Text session_screen_height = {}, std::stop_token cancellationToken = {});
  // 200 and 204 both succeed.
  virtual Pending<void> DeleteAllWorldWildEncountersAsync(std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

#pragma once
// The character's resource amounts.

#include "backend/client/Client.h"

namespace OmbrelApi {

class CharacterResourcesControllerClient : public ControllerClient<CharacterResourcesControllerClient> {
 public:
  static constexpr auto kGetCharacterResources = Operation<GetCharacterResourcesDto>::Get("characters/resources")
                                                     .Success(200)
                                                     .Error<NotFoundResponseDto>(404, "Character not found");

  using ControllerClient::ControllerClient;

  virtual Pending<GetCharacterResourcesDto> GetCharacterResourcesAsync(std::stop_token cancellationToken = {}) {
    return Send(kGetCharacterResources, {}, cancellationToken);
  }
};

}  // namespace OmbrelApi

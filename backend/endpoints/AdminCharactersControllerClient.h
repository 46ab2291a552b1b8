#pragma once
// Character administration: create, list a page at a time, read, change and delete characters.

#include "backend/client/Client.h"

namespace OmbrelApi {

class AdminCharactersControllerClient : public ControllerClient<AdminCharactersControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  virtual Pending<GetCharacterDto> CreateAsync(const std::optional<CreateCharacterDto>& body,
                                               std::stop_token cancellationToken = {});
  virtual Pending<GetAllCharacterDto> FindAllAsync(Text filter = {}, Text sort = {}, std::optional<double> skip = {},
                                                   std::optional<double> limit = {},
                                                   std::stop_token cancellationToken = {});
  virtual Pending<GetCharacterDto> FindOneAsync(Text id, std::stop_token cancellationToken = {});
  virtual Pending<GetCharacterDto> UpdateAsync(Text id, const std::optional<UpdateCharacterDto>& body,
                                               std::stop_token cancellationToken = {});
  virtual Pending<GetCharacterDto> DeleteAsync(Text id, std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

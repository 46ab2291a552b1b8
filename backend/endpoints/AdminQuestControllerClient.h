#pragma once
// Quest administration: create, list a page at a time, read, change and delete quest definitions.

#include "backend/client/Client.h"

namespace OmbrelApi {

class AdminQuestControllerClient : public ControllerClient<AdminQuestControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  virtual Pending<GetQuestDto> CreateAsync(const std::optional<CreateQuestDto>& body,
                                           std::stop_token cancellationToken = {});
  virtual Pending<GetAllQuestDto> FindAllAsync(Text filter = {}, Text sort = {}, std::optional<double> skip = {},
                                               std::optional<double> limit = {},
                                               std::stop_token cancellationToken = {});
  virtual Pending<GetQuestDto> FindOneAsync(Text id, std::stop_token cancellationToken = {});
  virtual Pending<GetQuestDto> UpdateAsync(Text id, const std::optional<UpdateQuestDto>& body,
                                           std::stop_token cancellationToken = {});
  virtual Pending<GetQuestDto> DeleteAsync(Text id, std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

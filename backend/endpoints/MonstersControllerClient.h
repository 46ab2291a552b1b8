/*
 * Declares the calls as virtual methods, so a derived class can replace them, while the requests
 * themselves are described in the source file. Each method returns a Pending for its record.
 */
#pragma once
// The monster catalogue: read, change and list its entries.

#include "backend/client/Client.h"

namespace OmbrelApi {

class MonstersControllerClient : public ControllerClient<MonstersControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  virtual Pending<GetMonsterDto> FindOneAsync(Text id, std::stop_token cancellationToken = {});
  virtual Pending<GetMonsterDto> UpdateAsync(Text id, const std::optional<UpdateMonsterDto>& body,
                                             std::stop_token cancellationToken = {});
  // The paging values default to empty, so a call without arguments sets no filter, order or page.
  virtual Pending<GetAllMonstersDto> FindAllAsync(Text filter = {}, Text sort = {}, std::optional<double> skip = {},
                                                  std::optional<double> limit = {},
                                                  std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

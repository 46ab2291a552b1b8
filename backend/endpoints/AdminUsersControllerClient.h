#pragma once
// User administration: list user accounts a page at a time; delete one (the answer is the
// deleted account).

#include "backend/client/Client.h"

namespace OmbrelApi {

class AdminUsersControllerClient : public ControllerClient<AdminUsersControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  virtual Pending<GetAllUserDto> FindAllAsync(Text filter = {}, Text sort = {}, std::optional<double> skip = {},
                                              std::optional<double> limit = {}, std::stop_token cancellationToken = {});
  virtual Pending<GetUserDto> DeleteAsync(Text id, std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

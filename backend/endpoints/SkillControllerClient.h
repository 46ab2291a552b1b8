/*
 * Declares virtual, asynchronous calls on "skills" that give back a Pending result and take an
 * optional stop token last.
 */
#pragma once
// The skill catalogue: read, change and list its entries.

#include "backend/client/Client.h"

namespace OmbrelApi {

class SkillControllerClient : public ControllerClient<SkillControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  virtual Pending<GetSkillDto> FindOneAsync(Text id, std::stop_token cancellationToken = {});
  // The body has no default: a caller without one has to pass an empty optional.
  virtual Pending<GetSkillDto> UpdateAsync(Text id, const std::optional<UpdateSkillDto>& body,
                                           std::stop_token cancellationToken = {});
  // Default arguments of a virtual call come from the static type, so an override with other
  // defaults does not change them.
  virtual Pending<GetAllSkillDto> FindAllAsync(Text filter = {}, Text sort = {}, std::optional<double> skip = {},
                                               std::optional<double> limit = {},
                                               std::stop_token cancellationToken = {});
};

}  // namespace OmbrelApi

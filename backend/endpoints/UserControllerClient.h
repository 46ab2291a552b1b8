/*
 * Sends one fixed request to "accept-terms"; neither the route nor the arguments name a user, and
 * a caller can add only a stop token.
 */
#pragma once
// The current user accepts the terms: a PATCH with the empty JSON body.

#include "backend/client/Client.h"

namespace OmbrelApi {

class UserControllerClient : public ControllerClient<UserControllerClient> {
 public:
  // A static constexpr member is implicitly inline, so the whole client can live in this header
  // without a separate definition.
  static constexpr auto kAcceptTerms = Operation<GetUserDto>::Patch("accept-terms")
                                           .EmptyJsonBody()
                                           .Success(200)
                                           .Error<UnauthorizedResponseDto>(401, "Unauthorized")
                                           .Error<NotFoundResponseDto>(404, "Resource not found")
                                           .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

  using ControllerClient::ControllerClient;

  virtual Pending<GetUserDto> AcceptTermsAsync(std::stop_token cancellationToken = {}) {
    // The value list is empty because the operation declares its body itself.
    return Send(kAcceptTerms, {}, cancellationToken);
  }
};

}  // namespace OmbrelApi

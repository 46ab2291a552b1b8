/*
 * Both calls use the route "balance" and answer with the same balance record; the verb alone tells
 * reading from adding. Each method passes its constant operation to Send, which also receives the
 * stop token.
 */
#pragma once
// The coin balance: read it, add to it.

#include "backend/client/Client.h"

namespace OmbrelApi {

class OmbrelCoinControllerClient : public ControllerClient<OmbrelCoinControllerClient> {
 public:
  static constexpr auto kGetBalance = Operation<GetBalanceDTO>::Get("balance")
                                          .Success(200)
                                          .Error<UnauthorizedResponseDto>(401, "Unauthorized")
                                          .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
  // The request record differs from the answer: AddBalanceDTO goes out and GetBalanceDTO comes
  // back, so a caller needs no second read to get a balance record. Only this call has a body, and
  // only it lists 400.
  static constexpr auto kAddBalance = Operation<GetBalanceDTO>::Patch("balance")
                                          .Body()
                                          .Success(200)
                                          .Error<BadRequestResponseDto>(400, "Bad Request")
                                          .Error<UnauthorizedResponseDto>(401, "Unauthorized")
                                          .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

  using ControllerClient::ControllerClient;

  virtual Pending<GetBalanceDTO> GetBalanceAsync(std::stop_token cancellationToken = {}) {
    return Send(kGetBalance, {}, cancellationToken);
  }
  virtual Pending<GetBalanceDTO> AddBalanceAsync(const std::optional<AddBalanceDTO>& body,
                                                 std::stop_token cancellationToken = {}) {
    return Send(kAddBalance, {body}, cancellationToken);
  }
};

}  // namespace OmbrelApi

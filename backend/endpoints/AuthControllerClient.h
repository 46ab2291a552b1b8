#pragma once
// Login and logout: GETs that carry the device's session headers.

#include "backend/client/Client.h"

namespace OmbrelApi {

class AuthControllerClient : public ControllerClient<AuthControllerClient> {
 public:
  static constexpr auto kLogin = Operation<GetUserDto>::Get("login")
                                     .Session()
                                     .Success(200)
                                     .Error<BadRequestResponseDto>(400, "Bad Request")
                                     .Error<ConflictResponseDto>(409, "Conflict")
                                     .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
  static constexpr auto kLogout = Operation<SignOutDto>::Get("logout")
                                      .Session()
                                      .Success(200)
                                      .Error<BadRequestResponseDto>(400, "Bad Request")
                                      .Error<ConflictResponseDto>(409, "Conflict")
                                      .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

  using ControllerClient::ControllerClient;

  virtual Pending<GetUserDto> LoginAsync(Text session_device_id = {}, Text session_device_os = {},
                                         Text session_device_os_version = {}, Text session_game_version = {},
                                         Text session_screen_width = {}, Text session_screen_height = {},
                                         std::stop_token cancellationToken = {}) {
    return Send(kLogin, {},
                {session_device_id, session_device_os, session_device_os_version, session_game_version,
                 session_screen_width, session_screen_height},
                cancellationToken);
  }
  virtual Pending<SignOutDto> LogoutAsync(Text session_device_id = {}, Text session_device_os = {},
                                          Text session_device_os_version = {}, Text session_game_version = {},
                                          Text session_screen_width = {}, Text session_screen_height = {},
                                          std::stop_token cancellationToken = {}) {
    return Send(kLogout, {},
                {session_device_id, session_device_os, session_device_os_version, session_game_version,
                 session_screen_width, session_screen_height},
                cancellationToken);
  }
};

}  // namespace OmbrelApi

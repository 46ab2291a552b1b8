#pragma once
// The report that a portal's partner site was opened: no result, two documented errors. Each call
// counts on the server, so it goes on a connection of its own.

#include "backend/client/Client.h"

namespace OmbrelApi {

class AnalyticsControllerClient : public ControllerClient<AnalyticsControllerClient> {
 public:
  static constexpr auto kAddManual = Operation<void>::Get("analytics/open-partner-site/{portalId}")
                                         .Path("portalId")
                                         .Session()
                                         .ChangesState()
                                         .Success(200)
                                         .Error<BadRequestResponseDto>(400, "Bad Request")
                                         .Error<UnauthorizedResponseDto>(401, "Unauthorized");

  using ControllerClient::ControllerClient;

  virtual Pending<void> AddManualAsync(Text portalId, Text session_device_id = {}, Text session_device_os = {},
                                       Text session_device_os_version = {}, Text session_game_version = {},
                                       Text session_screen_width = {}, Text session_screen_height = {},
                                       std::stop_token cancellationToken = {}) {
    return Send(kAddManual, {portalId},
                {session_device_id, session_device_os, session_device_os_version, session_game_version,
                 session_screen_width, session_screen_height},
                cancellationToken);
  }
};

}  // namespace OmbrelApi

/*
 * Reading and updating share the route "settings" and the record SettingsDto, so a record that was
 * read can be changed and passed back to the update. Each method only joins its constant operation
 * with the stop token and, for the update, the body.
 */
#pragma once
// The global game settings document: read it, update it.

#include "backend/client/Client.h"

namespace OmbrelApi {

class SettingsControllerClient : public ControllerClient<SettingsControllerClient> {
 public:
  static constexpr auto kGetSettings = Operation<SettingsDto>::Get("settings")
                                           .Success(200)
                                           .Error<NotFoundResponseDto>(404, "Settings not found")
                                           .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
  // The 404 text differs from the one for reading, so code that compares messages can't treat the
  // two alike. 400 and 409 are listed only for the update.
  static constexpr auto kUpdateSettings = Operation<SettingsDto>::Patch("settings")
                                              .Body()
                                              .Success(200)
                                              .Error<BadRequestResponseDto>(400, "Bad Request")
                                              .Error<NotFoundResponseDto>(404, "Resource not found")
                                              .Error<ConflictResponseDto>(409, "Conflict")
                                              .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

  using ControllerClient::ControllerClient;

  virtual Pending<SettingsDto> GetSettingsAsync(std::stop_token cancellationToken = {}) {
    return Send(kGetSettings, {}, cancellationToken);
  }
  virtual Pending<SettingsDto> UpdateSettingsAsync(const std::optional<SettingsDto>& body,
                                                   std::stop_token cancellationToken = {}) {
    return Send(kUpdateSettings, {body}, cancellationToken);
  }
};

}  // namespace OmbrelApi

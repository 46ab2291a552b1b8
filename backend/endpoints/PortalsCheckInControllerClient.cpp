/*
 * Sends the status query, the claim and the bulk removal, each from its own constant operation.
 * Status and claim take a portal id and share the standard status table, while the removal takes
 * no values and declares its single success status itself.
 */
#include "backend/endpoints/PortalsCheckInControllerClient.h"

#include "backend/endpoints/SharedOperations.h"

namespace OmbrelApi {
namespace {

constexpr auto kStatus = SharedOperations::WithStandardErrors(
    Operation<PortalCheckInStatusDto>::Get("portals/{id}/check-in/status").Path("id"), "Resource not found");

// The verb is GET, so ChangesState() is what sets this request apart from a plain read such as
// kStatus.
constexpr auto kClaim = SharedOperations::WithStandardErrors(
    Operation<PortalCheckInClaimDto>::Get("portals/{id}/check-in/claim").Path("id").Session().ChangesState(),
    "Resource not found");

constexpr auto kDeleteAllCheckIn = Operation<void>::Delete("portals/check-in/all").Success(200);

}  // namespace

Pending<PortalCheckInStatusDto> PortalsCheckInControllerClient::StatusAsync(Text id,
                                                                            std::stop_token cancellationToken) {
  return Send(kStatus, {id}, cancellationToken);
}

Pending<PortalCheckInClaimDto> PortalsCheckInControllerClient::ClaimAsync(
    Text id, Text session_device_id, Text session_device_os, Text session_device_os_version, Text session_game_version,
    Text session_screen_width, Text session_screen_height, std::stop_token cancellationToken) {
  // The id and the six session values travel in separate lists. All six are Text, so the compiler
  // can't notice two of them swapped, such as width and height.
  return Send(kClaim, {id},
              {session_device_id, session_device_os, session_device_os_version, session_game_version,
               session_screen_width, session_screen_height},
              cancellationToken);
}

Pending<void> PortalsCheckInControllerClient::DeleteAllCheckInAsync(std::stop_token cancellationToken) {
  return Send(kDeleteAllCheckIn, {}, cancellationToken);
}

}  // namespace OmbrelApi

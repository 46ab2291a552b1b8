/*
 * Sends the requests for wild encounters placed in the world, using the shared operation forms for
 * their error tables. Reading goes by tile id, while claiming goes by the id of one encounter, so
 * the two ids are not interchangeable although both are Text.
 */
#include "backend/endpoints/WorldWildEncounterControllerClient.h"

#include "backend/endpoints/SharedOperations.h"

namespace OmbrelApi {
namespace {

constexpr auto kGetWorldWildEncounters = SharedOperations::TileList<GetAllWorldWildEncountersDto>(
    "world-wild-encounters/{tileId}", "wild encounters not found");

// The shared form adds success 200 and the 403, 404 and 500 records after the body and session
// parts have been declared.
constexpr auto kInteractWildEncounter = SharedOperations::WithStandardErrors(
    Operation<GetCharacterResourcesDto>::Post("world-wild-encounters/{id}/claim").Path("id").Body().Session(),
    "Wild encounter not found");

// This form has no 404 record.
constexpr auto kDeleteAllWorldWildEncounters = SharedOperations::DeleteAllItems("world-wild-encounters");

}  // namespace

Pending<GetAllWorldWildEncountersDto> WorldWildEncounterControllerClient::GetWorldWildEncountersAsync(
    Text tileId, std::stop_token cancellationToken) {
  return Send(kGetWorldWildEncounters, {tileId}, cancellationToken);
}

Pending<GetCharacterResourcesDto> WorldWildEncounterControllerClient::InteractWildEncounterAsync(
    Text id, const std::optional<ClaimWorldWildEncounterDto>& body, Text session_device_id, Text session_device_os,
    Text session_device_os_version, Text session_game_version, Text session_screen_width, Text session_screen_height,
    std::stop_token cancellationToken) {
  // The request values and the session values are two separate lists. The six session values are
  // all Text, so only their order here ties each to its place.
  return Send(kInteractWildEncounter, {id, body},
              {session_device_id, session_device_os, session_device_os_version, session_game_version,
               session_screen_width, session_screen_height},
              cancellationToken);
}

Pending<void> WorldWildEncounterControllerClient::DeleteAllWorldWildEncountersAsync(std::stop_token cancellationToken) {
  return Send(kDeleteAllWorldWildEncounters, {}, cancellationToken);
}

}  // namespace OmbrelApi

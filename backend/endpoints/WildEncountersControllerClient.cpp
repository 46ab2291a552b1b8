/*
 * Turns calls on the wild encounter catalogue into requests under "wild-encounters". The constants
 * hold what is the same for every call, and the methods supply the values in the order in which
 * the constants declare them. One record and the list have different result types, so the type of
 * the constant decides what the Pending delivers.
 */
#include "backend/endpoints/WildEncountersControllerClient.h"

#include "backend/endpoints/SharedOperations.h"

namespace OmbrelApi {
namespace {

using SharedOperations::Paged;

// The text beside 404 names one encounter; the list below has its own plural text for the same
// status.
constexpr auto kFindOne = Operation<GetWildEncounterDto>::Get("wild-encounters/{id}")
                              .Path("id")
                              .Success(200)
                              .Error<NotFoundResponseDto>(404, "Wild Encounter not found")
                              .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

// Path comes before Body, so the id is the first value and the record the second. The update lists
// 409 where the reads list 500.
constexpr auto kUpdate = Operation<GetWildEncounterDto>::Patch("wild-encounters/{id}")
                             .Path("id")
                             .Body()
                             .Success(200)
                             .Error<NotFoundResponseDto>(404, "Wild Encounter not found")
                             .Error<ConflictResponseDto>(409, "Conflict");

constexpr auto kFindAll = Paged(Operation<GetAllWildEncountersDto>::Get("wild-encounters"))
                              .Success(200)
                              .Error<NotFoundResponseDto>(404, "Wild Encounters not found")
                              .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

}  // namespace

Pending<GetWildEncounterDto> WildEncountersControllerClient::FindOneAsync(Text id, std::stop_token cancellationToken) {
  return Send(kFindOne, {id}, cancellationToken);
}

Pending<GetWildEncounterDto> WildEncountersControllerClient::UpdateAsync(
    Text id, const std::optional<UpdateWildEncounterDto>& body, std::stop_token cancellationToken) {
  return Send(kUpdate, {id, body}, cancellationToken);
}

Pending<GetAllWildEncountersDto> WildEncountersControllerClient::FindAllAsync(Text filter, Text sort,
                                                                              std::optional<double> skip,
                                                                              std::optional<double> limit,
                                                                              std::stop_token cancellationToken) {
  // All four values go along even when the caller gave none; Paged declared them as optional
  // queries.
  return Send(kFindAll, {filter, sort, skip, limit}, cancellationToken);
}

}  // namespace OmbrelApi

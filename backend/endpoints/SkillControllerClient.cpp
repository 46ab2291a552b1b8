/*
 * Sends the three skill requests from operation tables built at compile time. A table fixes the
 * verb, the route, the order of the request's values, the success status and the typed error
 * records; the method of the matching name adds the caller's values and stop token and passes them
 * to Send. The value list and the table must therefore change together.
 */
#include "backend/endpoints/SkillControllerClient.h"

#include "backend/endpoints/SharedOperations.h"

namespace OmbrelApi {
namespace {

using SharedOperations::Paged;

constexpr auto kFindOne = Operation<GetSkillDto>::Get("skills/{id}")
                              .Path("id")
                              .Success(200)
                              .Error<NotFoundResponseDto>(404, "Skill not found")
                              .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

// A 409 gets its own error record here, and unlike the two reads this operation declares no record
// for 500.
constexpr auto kUpdate = Operation<GetSkillDto>::Patch("skills/{id}")
                             .Path("id")
                             .Body()
                             .Success(200)
                             .Error<NotFoundResponseDto>(404, "Skill not found")
                             .Error<ConflictResponseDto>(409, "Conflict");

// Paged adds its four query values before the statuses, which gives the order filter, sort, skip,
// limit.
constexpr auto kFindAll = Paged(Operation<GetAllSkillDto>::Get("skills"))
                              .Success(200)
                              .Error<NotFoundResponseDto>(404, "Skills not found")
                              .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

}  // namespace

Pending<GetSkillDto> SkillControllerClient::FindOneAsync(Text id, std::stop_token cancellationToken) {
  return Send(kFindOne, {id}, cancellationToken);
}

Pending<GetSkillDto> SkillControllerClient::UpdateAsync(Text id, const std::optional<UpdateSkillDto>& body,
                                                        std::stop_token cancellationToken) {
  return Send(kUpdate, {id, body}, cancellationToken);
}

Pending<GetAllSkillDto> SkillControllerClient::FindAllAsync(Text filter, Text sort, std::optional<double> skip,
                                                            std::optional<double> limit,
                                                            std::stop_token cancellationToken) {
  // filter and sort share one type, as do skip and limit, so a swapped pair would still compile
  // and only change the query.
  return Send(kFindAll, {filter, sort, skip, limit}, cancellationToken);
}

}  // namespace OmbrelApi

/*
 * Three constant operations describe the requests, and each method passes its arguments to Send as
 * a list without names. The order of that list therefore has to follow the order in which the
 * operation declares its values. The unnamed namespace keeps names such as kFindOne private to
 * this source, so another client can use the same name.
 */
#include "backend/endpoints/MonstersControllerClient.h"

#include "backend/endpoints/SharedOperations.h"

namespace OmbrelApi {
namespace {

using SharedOperations::Paged;

constexpr auto kFindOne = Operation<GetMonsterDto>::Get("monsters/{id}")
                              .Path("id")
                              .Success(200)
                              .Error<NotFoundResponseDto>(404, "Monster not found")
                              .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

// Path comes before Body, which is why UpdateAsync lists the id first and the body second.
constexpr auto kUpdate = Operation<GetMonsterDto>::Patch("monsters/{id}")
                             .Path("id")
                             .Body()
                             .Success(200)
                             .Error<NotFoundResponseDto>(404, "Monster not found")
                             .Error<ConflictResponseDto>(409, "Conflict");

// Paged adds the paging values to the bare operation first; the statuses are chained onto its
// result.
constexpr auto kFindAll = Paged(Operation<GetAllMonstersDto>::Get("monsters"))
                              .Success(200)
                              .Error<NotFoundResponseDto>(404, "Monsters not found")
                              .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

}  // namespace

Pending<GetMonsterDto> MonstersControllerClient::FindOneAsync(Text id, std::stop_token cancellationToken) {
  return Send(kFindOne, {id}, cancellationToken);
}

Pending<GetMonsterDto> MonstersControllerClient::UpdateAsync(Text id, const std::optional<UpdateMonsterDto>& body,
                                                             std::stop_token cancellationToken) {
  return Send(kUpdate, {id, body}, cancellationToken);
}

Pending<GetAllMonstersDto> MonstersControllerClient::FindAllAsync(Text filter, Text sort, std::optional<double> skip,
                                                                  std::optional<double> limit,
                                                                  std::stop_token cancellationToken) {
  // Filter and sort have one type, skip and limit another, so swapping two of a pair still
  // compiles and sends the wrong values.
  return Send(kFindAll, {filter, sort, skip, limit}, cancellationToken);
}

}  // namespace OmbrelApi

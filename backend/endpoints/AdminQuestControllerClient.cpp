#include "backend/endpoints/AdminQuestControllerClient.h"

#include "backend/endpoints/SharedOperations.h"

namespace OmbrelApi {
namespace {

using SharedOperations::Paged;

constexpr auto kCreate = Operation<GetQuestDto>::Post("admin/quests")
                             .Body()
                             .Success(200)
                             .Error<BadRequestResponseDto>(400, "Bad Request")
                             .Error<ConflictResponseDto>(409, "Conflict")
                             .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

constexpr auto kFindAll = Paged(Operation<GetAllQuestDto>::Get("admin/quests"))
                              .Success(200)
                              .Error<BadRequestResponseDto>(400, "Bad Request")
                              .Error<NotFoundResponseDto>(404, "quests not found");

constexpr auto kFindOne = Operation<GetQuestDto>::Get("admin/quests/{id}")
                              .Path("id")
                              .Success(200)
                              .Error<NotFoundResponseDto>(404, "quest not found");

constexpr auto kUpdate = Operation<GetQuestDto>::Patch("admin/quests/{id}")
                             .Path("id")
                             .Body()
                             .Success(200)
                             .Error<NotFoundResponseDto>(404, "quest not found")
                             .Error<ConflictResponseDto>(409, "Conflict");

constexpr auto kDelete = Operation<GetQuestDto>::Delete("admin/quests/{id}")
                             .Path("id")
                             .Success(200)
                             .Error<NotFoundResponseDto>(404, "quest not found");

}  // namespace

Pending<GetQuestDto> AdminQuestControllerClient::CreateAsync(const std::optional<CreateQuestDto>& body,
                                                             std::stop_token cancellationToken) {
  return Send(kCreate, {body}, cancellationToken);
}

Pending<GetAllQuestDto> AdminQuestControllerClient::FindAllAsync(Text filter, Text sort, std::optional<double> skip,
                                                                 std::optional<double> limit,
                                                                 std::stop_token cancellationToken) {
  return Send(kFindAll, {filter, sort, skip, limit}, cancellationToken);
}

Pending<GetQuestDto> AdminQuestControllerClient::FindOneAsync(Text id, std::stop_token cancellationToken) {
  return Send(kFindOne, {id}, cancellationToken);
}

Pending<GetQuestDto> AdminQuestControllerClient::UpdateAsync(Text id, const std::optional<UpdateQuestDto>& body,
                                                             std::stop_token cancellationToken) {
  return Send(kUpdate, {id, body}, cancellationToken);
}

Pending<GetQuestDto> AdminQuestControllerClient::DeleteAsync(Text id, std::stop_token cancellationToken) {
  return Send(kDelete, {id}, cancellationToken);
}

}  // namespace OmbrelApi

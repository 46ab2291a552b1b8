#include "backend/endpoints/AdminCharactersControllerClient.h"

#include "backend/endpoints/SharedOperations.h"

namespace OmbrelApi {
namespace {

using SharedOperations::Paged;

constexpr auto kCreate = Operation<GetCharacterDto>::Post("admin/characters")
                             .Body()
                             .Success(200)
                             .Error<BadRequestResponseDto>(400, "Bad Request")
                             .Error<ConflictResponseDto>(409, "Conflict")
                             .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

constexpr auto kFindAll = Paged(Operation<GetAllCharacterDto>::Get("admin/characters"))
                              .Success(200)
                              .Error<BadRequestResponseDto>(400, "Bad Request")
                              .Error<NotFoundResponseDto>(404, "characters not found");

constexpr auto kFindOne = Operation<GetCharacterDto>::Get("admin/characters/{id}")
                              .Path("id")
                              .Success(200)
                              .Error<NotFoundResponseDto>(404, "character not found");

constexpr auto kUpdate = Operation<GetCharacterDto>::Patch("admin/characters/{id}")
                             .Path("id")
                             .Body()
                             .Success(200)
                             .Error<NotFoundResponseDto>(404, "character not found")
                             .Error<ConflictResponseDto>(409, "Conflict");

constexpr auto kDelete = Operation<GetCharacterDto>::Delete("admin/characters/{id}")
                             .Path("id")
                             .Success(200)
                             .Error<NotFoundResponseDto>(404, "character not found");

}  // namespace

Pending<GetCharacterDto> AdminCharactersControllerClient::CreateAsync(const std::optional<CreateCharacterDto>& body,
                                                                      std::stop_token cancellationToken) {
  return Send(kCreate, {body}, cancellationToken);
}

Pending<GetAllCharacterDto> AdminCharactersControllerClient::FindAllAsync(Text filter, Text sort,
                                                                          std::optional<double> skip,
                                                                          std::optional<double> limit,
                                                                          std::stop_token cancellationToken) {
  return Send(kFindAll, {filter, sort, skip, limit}, cancellationToken);
}

Pending<GetCharacterDto> AdminCharactersControllerClient::FindOneAsync(Text id, std::stop_token cancellationToken) {
  return Send(kFindOne, {id}, cancellationToken);
}

Pending<GetCharacterDto> AdminCharactersControllerClient::UpdateAsync(Text id,
                                                                      const std::optional<UpdateCharacterDto>& body,
                                                                      std::stop_token cancellationToken) {
  return Send(kUpdate, {id, body}, cancellationToken);
}

Pending<GetCharacterDto> AdminCharactersControllerClient::DeleteAsync(Text id, std::stop_token cancellationToken) {
  return Send(kDelete, {id}, cancellationToken);
}

}  // namespace OmbrelApi

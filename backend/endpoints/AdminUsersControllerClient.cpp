#include "backend/endpoints/AdminUsersControllerClient.h"

#include "backend/endpoints/SharedOperations.h"

namespace OmbrelApi {
namespace {

using SharedOperations::Paged;

constexpr auto kFindAll = Paged(Operation<GetAllUserDto>::Get("admin/users"))
                              .Success(200)
                              .Error<BadRequestResponseDto>(400, "Bad Request")
                              .Error<NotFoundResponseDto>(404, "admin/users not found");

constexpr auto kDelete = Operation<GetUserDto>::Delete("admin/users/{id}")
                             .Path("id")
                             .Success(200)
                             .Error<NotFoundResponseDto>(404, "admin/user not found");

}  // namespace

Pending<GetAllUserDto> AdminUsersControllerClient::FindAllAsync(Text filter, Text sort, std::optional<double> skip,
                                                                std::optional<double> limit,
                                                                std::stop_token cancellationToken) {
  return Send(kFindAll, {filter, sort, skip, limit}, cancellationToken);
}

Pending<GetUserDto> AdminUsersControllerClient::DeleteAsync(Text id, std::stop_token cancellationToken) {
  return Send(kDelete, {id}, cancellationToken);
}

}  // namespace OmbrelApi

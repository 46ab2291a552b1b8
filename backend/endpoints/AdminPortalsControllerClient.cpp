#include "backend/endpoints/AdminPortalsControllerClient.h"

#include "backend/endpoints/SharedOperations.h"

namespace OmbrelApi {
namespace {

using SharedOperations::Paged;

constexpr auto kFindAll = Paged(Operation<GetAllPortalDto>::Get("admin/portals")
                                    .OptionalQuery("coordinates")
                                    .OptionalQuery("radius")
                                    .OptionalQuery("box"))
                              .Success(200)
                              .Error<BadRequestResponseDto>(400, "Bad Request")
                              .Error<NotFoundResponseDto>(404, "Portals not found");

constexpr auto kCreate = Operation<GetPortalDto>::Post("admin/portals")
                             .Body()
                             .Success(200)
                             .Error<BadRequestResponseDto>(400, "Bad Request")
                             .Error<ConflictResponseDto>(409, "Conflict")
                             .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

constexpr auto kFindOne = Operation<GetPortalDto>::Get("admin/portals/{id}")
                              .Path("id")
                              .Success(200)
                              .Error<NotFoundResponseDto>(404, "portal not found");

constexpr auto kUpdate = Operation<GetPortalDto>::Patch("admin/portals/{id}")
                             .Path("id")
                             .Body()
                             .Success(200)
                             .Error<NotFoundResponseDto>(404, "portal not found")
                             .Error<ConflictResponseDto>(409, "Conflict");

constexpr auto kDelete = Operation<GetPortalDto>::Delete("admin/portals/{id}")
                             .Path("id")
                             .Success(200)
                             .Error<NotFoundResponseDto>(404, "portal not found");

}  // namespace

Pending<GetAllPortalDto> AdminPortalsControllerClient::FindAllAsync(Text coordinates, std::optional<double> radius,
                                                                    Text box, Text filter, Text sort,
                                                                    std::optional<double> skip,
                                                                    std::optional<double> limit,
                                                                    std::stop_token cancellationToken) {
  return Send(kFindAll, {coordinates, radius, box, filter, sort, skip, limit}, cancellationToken);
}

Pending<GetPortalDto> AdminPortalsControllerClient::CreateAsync(const std::optional<CreatePortalDto>& body,
                                                                std::stop_token cancellationToken) {
  return Send(kCreate, {body}, cancellationToken);
}

Pending<GetPortalDto> AdminPortalsControllerClient::FindOneAsync(Text id, std::stop_token cancellationToken) {
  return Send(kFindOne, {id}, cancellationToken);
}

Pending<GetPortalDto> AdminPortalsControllerClient::UpdateAsync(Text id, const std::optional<UpdatePortalDto>& body,
                                                                std::stop_token cancellationToken) {
  return Send(kUpdate, {id, body}, cancellationToken);
}

Pending<GetPortalDto> AdminPortalsControllerClient::DeleteAsync(Text id, std::stop_token cancellationToken) {
  return Send(kDelete, {id}, cancellationToken);
}

}  // namespace OmbrelApi

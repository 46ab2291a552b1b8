/*
 * Serves two reads that start from the same "portals" route: the tile id is a query value, whereas
 * the portal id is part of the path. Each method passes its single value to Send with the matching
 * constant.
 */
#include "backend/endpoints/PortalsControllerClient.h"

namespace OmbrelApi {
namespace {

// Query, unlike the OptionalQuery used for paging elsewhere, declares the tile id as a required
// value.
constexpr auto kGetPortalsByTileId = Operation<GetMapPortalsDto>::Get("portals")
                                         .Query("tileId")
                                         .Success(200)
                                         .Error<BadRequestResponseDto>(400, "Bad Request")
                                         .Error<NotFoundResponseDto>(404, "Portals for the given tile ID not found");

// Both reads declare a 404, each with its own text, so the message tells a missing portal from a
// tile without portals.
constexpr auto kFindOne = Operation<GetPortalDto>::Get("portals/{id}")
                              .Path("id")
                              .Success(200)
                              .Error<NotFoundResponseDto>(404, "Portal not found");

}  // namespace

Pending<GetMapPortalsDto> PortalsControllerClient::GetPortalsByTileIdAsync(Text tileId,
                                                                           std::stop_token cancellationToken) {
  return Send(kGetPortalsByTileId, {tileId}, cancellationToken);
}

Pending<GetPortalDto> PortalsControllerClient::FindOneAsync(Text id, std::stop_token cancellationToken) {
  return Send(kFindOne, {id}, cancellationToken);
}

}  // namespace OmbrelApi

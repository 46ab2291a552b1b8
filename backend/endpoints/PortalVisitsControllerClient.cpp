/*
 * Lists portal visits through two operations that get their paging values and status table from
 * one local helper. Each method passes its values to Send by position, so the helper's order of
 * skip, limit, filter and sort is binding for both. A change to that order must be made in the
 * helper and in both methods together.
 */
#include "backend/endpoints/PortalVisitsControllerClient.h"

#include "backend/endpoints/SharedOperations.h"

namespace OmbrelApi {
namespace {

// Paging values and the status table shared by both lists.
constexpr Operation<GetPortalsVisitsDto> Paged(Operation<GetPortalsVisitsDto> op) {
  // The four queries are added first, and WithStandardErrors then wraps the finished operation, so
  // neither constant below chains a status itself. This order differs from the monster list, which
  // passes filter and sort before skip and limit.
  return SharedOperations::WithStandardErrors(op.OptionalQuery("skip", "$skip")
                                                  .OptionalQuery("limit", "$limit")
                                                  .OptionalQuery("filter", "$filter")
                                                  .OptionalQuery("sort", "$sort"),
                                              "Resource not found");
}

constexpr auto kGetCharacterVisits = Paged(Operation<GetPortalsVisitsDto>::Get("portal-visits/character"));
// Path is declared before Paged adds its queries, which puts portalId ahead of the paging values:
// five values in all, against four for the character's visits.
constexpr auto kGetPortalVisits =
    Paged(Operation<GetPortalsVisitsDto>::Get("portal-visits/portal/{portalId}").Path("portalId"));

}  // namespace

Pending<GetPortalsVisitsDto> PortalVisitsControllerClient::GetCharacterVisitsAsync(std::optional<double> skip,
                                                                                   std::optional<double> limit,
                                                                                   Text filter, Text sort,
                                                                                   std::stop_token cancellationToken) {
  return Send(kGetCharacterVisits, {skip, limit, filter, sort}, cancellationToken);
}

Pending<GetPortalsVisitsDto> PortalVisitsControllerClient::GetPortalVisitsAsync(Text portalId,
                                                                                std::optional<double> skip,
                                                                                std::optional<double> limit,
                                                                                Text filter, Text sort,
                                                                                std::stop_token cancellationToken) {
  return Send(kGetPortalVisits, {portalId, skip, limit, filter, sort}, cancellationToken);
}

}  // namespace OmbrelApi

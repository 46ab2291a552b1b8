#pragma once
// Operation forms that several clients share: the usual 403/404/500 table, a list of one tile's
// items, an action on one item, the removal of every item (200 or 204, no body read), and the
// paging values of a list. Each client gives its own routes, records and texts.

#include "backend/client/Client.h"

namespace OmbrelApi::SharedOperations {

// Success 200; 403, 404 (with the operation's own text) and 500 with their error records.
template <class R>
constexpr Operation<R> WithStandardErrors(Operation<R> op, std::string_view notFound) {
  return op.Success(200)
      .template Error<ForbiddenResponseDto>(403, "Forbidden resource")
      .template Error<NotFoundResponseDto>(404, notFound)
      .template Error<InternalServerErroResponseDto>(500, "Internal Server Error");
}

// GET of a route with {tileId}.
template <class R>
constexpr Operation<R> TileList(std::string_view route, std::string_view notFound) {
  return WithStandardErrors(Operation<R>::Get(route).Path("tileId"), notFound);
}

// GET of a route with {id} that acts on the item: sent on a connection of its own.
template <class R>
constexpr Operation<R> ItemAction(std::string_view route, std::string_view notFound) {
  return WithStandardErrors(Operation<R>::Get(route).Path("id").ChangesState(), notFound);
}

// The filter, sort and paging values of the administration and catalogue lists, in their order.
template <class R>
constexpr Operation<R> Paged(Operation<R> op) {
  return op.OptionalQuery("filter", "$filter")
      .OptionalQuery("sort", "$sort")
      .OptionalQuery("skip", "$skip")
      .OptionalQuery("limit", "$limit");
}

constexpr Operation<void> DeleteAllItems(std::string_view route) {
  return Operation<void>::Delete(route)
      .Success(200, 204)
      .Error<ForbiddenResponseDto>(403, "Forbidden resource")
      .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
}

}  // namespace OmbrelApi::SharedOperations

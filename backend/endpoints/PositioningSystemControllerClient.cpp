/*
 * Two operations ask for random points and differ in route and in their first, required value; the
 * three optional numbers after it are the same. Send gets the values by position, so both methods
 * must keep the order of the declarations. The operations are void, so the caller learns of
 * success but receives no points.
 */
#include "backend/endpoints/PositioningSystemControllerClient.h"

namespace OmbrelApi {
namespace {

constexpr auto kGetRandomPointsByBbox = Operation<void>::Get("positioning-system/boxQuery")
                                            .Query("boxQuery")
                                            .OptionalQuery("amount")
                                            .OptionalQuery("minDistance")
                                            .OptionalQuery("padDistance")
                                            .Success(200);

constexpr auto kGetRandomPointsByTileId = Operation<void>::Get("positioning-system/tileId")
                                              .Query("tileId")
                                              .OptionalQuery("amount")
                                              .OptionalQuery("minDistance")
                                              .OptionalQuery("padDistance")
                                              .Success(200);

}  // namespace

Pending<void> PositioningSystemControllerClient::GetRandomPointsByBboxAsync(Text boxQuery, std::optional<double> amount,
                                                                            std::optional<double> minDistance,
                                                                            std::optional<double> padDistance,
                                                                            std::stop_token cancellationToken) {
  // The list has four entries even when some are empty: with an amount of 5 and no distances it
  // holds the box text, 5 and two empty values, so each number keeps its place.
  return Send(kGetRandomPointsByBbox, {boxQuery, amount, minDistance, padDistance}, cancellationToken);
}

Pending<void> PositioningSystemControllerClient::GetRandomPointsByTileIdAsync(Text tileId, std::optional<double> amount,
                                                                              std::optional<double> minDistance,
                                                                              std::optional<double> padDistance,
                                                                              std::stop_token cancellationToken) {
  // The three numbers share one type, so exchanging minDistance and padDistance would compile and
  // go unnoticed.
  return Send(kGetRandomPointsByTileId, {tileId, amount, minDistance, padDistance}, cancellationToken);
}

}  // namespace OmbrelApi

/*
 * Seven constant operations each have a method that sends them with an empty value list, since no
 * route has a placeholder and no request has a body. Events and snapshots each have one path,
 * where GET reads and DELETE removes, so the verb is all that separates a harmless call from a
 * destructive one.
 */
#pragma once
// Bare requests on fixed paths without a result: 200 is success and its body is never read.
// Adding and consuming are GETs that change state on the server.

#include "backend/client/Client.h"

namespace OmbrelApi {

class ResourcesControllerClient : public ControllerClient<ResourcesControllerClient> {
 public:
  // ChangesState() marks this GET and the next as more than reads; dropping it would leave them
  // looking just like kGetResources.
  static constexpr auto kAddResources = Operation<void>::Get("resources/add").ChangesState().Success(200);
  static constexpr auto kConsumeResources = Operation<void>::Get("resources/consume").ChangesState().Success(200);
  static constexpr auto kGetResources = Operation<void>::Get("resources").Success(200);
  static constexpr auto kGetAllEvents = Operation<void>::Get("resources/events/all").Success(200);
  // Only 200 is declared as success here, whereas removing all loots or rifts also accepts 204.
  static constexpr auto kDeleteAllEvents = Operation<void>::Delete("resources/events/all").Success(200);
  static constexpr auto kGetAllSnapshots = Operation<void>::Get("resources/snapshots/all").Success(200);
  static constexpr auto kDeleteAllSnapshots = Operation<void>::Delete("resources/snapshots/all").Success(200);

  using ControllerClient::ControllerClient;

  virtual Pending<void> AddResourcesAsync(std::stop_token cancellationToken = {}) {
    return Send(kAddResources, {}, cancellationToken);
  }
  virtual Pending<void> ConsumeResourcesAsync(std::stop_token cancellationToken = {}) {
    return Send(kConsumeResources, {}, cancellationToken);
  }
  virtual Pending<void> GetResourcesAsync(std::stop_token cancellationToken = {}) {
    return Send(kGetResources, {}, cancellationToken);
  }
  virtual Pending<void> GetAllEventsAsync(std::stop_token cancellationToken = {}) {
    return Send(kGetAllEvents, {}, cancellationToken);
  }
  // It takes no id or filter, so the call can't be narrowed to some of the events; the same holds
  // for the snapshots below.
  virtual Pending<void> DeleteAllEventsAsync(std::stop_token cancellationToken = {}) {
    return Send(kDeleteAllEvents, {}, cancellationToken);
  }
  virtual Pending<void> GetAllSnapshotsAsync(std::stop_token cancellationToken = {}) {
    return Send(kGetAllSnapshots, {}, cancellationToken);
  }
  virtual Pending<void> DeleteAllSnapshotsAsync(std::stop_token cancellationToken = {}) {
    return Send(kDeleteAllSnapshots, {}, cancellationToken);
  }
};

}  // namespace OmbrelApi

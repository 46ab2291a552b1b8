/*
 * Keeps services in a map by key and treats a record whose service has died as if it were not
 * there. Registering, fetching, removing and querying a key each call DropIfDead on it first, so
 * even a query can erase an entry. Dead records under other keys stay until asked for or until an
 * engine reset clears the map.
 */
#include "framework/servicelocator/ServiceLocator.h"

#include <stdexcept>

#include "platform/Engine.h"

namespace ServiceLocator {

ServiceLocator::ServiceLocator() {
  engine::Engine::AddResetListener([this] { _services.clear(); });
}

void ServiceLocator::DropIfDead(const std::string& index) {
  auto it = _services.find(index);
  if (it != _services.end() && !it->second.IsAlive()) _services.erase(it);
}

void ServiceLocator::RegisterService(ServiceData serviceData, const std::string& index) {
  DropIfDead(index);
  // The check comes first because emplace would silently keep the old record for a present key.
  if (_services.count(index)) throw std::runtime_error("You already add a service with the key " + index);
  _services.emplace(index, std::move(serviceData));
}

ServiceData ServiceLocator::GetServiceData(const std::string& index) {
  DropIfDead(index);
  auto it = _services.find(index);
  if (it == _services.end()) throw std::runtime_error("There isn't a service with index " + index);
  return it->second;
}

void ServiceLocator::RemoveService(const std::string& index) {
  DropIfDead(index);
  auto it = _services.find(index);
  if (it == _services.end()) throw std::runtime_error("There isn't a service to remove with index " + index);
  _services.erase(it);
}

bool ServiceLocator::IsIndexContained(const std::string& index) {
  DropIfDead(index);
  return _services.count(index) != 0;
}

}  // namespace ServiceLocator

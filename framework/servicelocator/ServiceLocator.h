#pragma once
// The process-wide registry from string keys to services. Keys compare exactly as
// passed in (case-sensitive, no trimming). Failures are thrown as std::runtime_error
// with the registry's fixed messages.
//
// Only the main thread uses it. Engine::Reset empties it, as a fresh start of the
// game would.

#include <string>
#include <unordered_map>

#include "framework/servicelocator/ServiceData.h"
#include "framework/singleton/Singleton.h"

namespace ServiceLocator {

class ServiceLocator : public ::Singleton::Singleton<ServiceLocator> {
 public:
  // Fails with "You already add a service with the key <index>" for a present key.
  void RegisterService(ServiceData serviceData, const std::string& index);
  // Fails with "There isn't a service with index <index>".
  ServiceData GetServiceData(const std::string& index);
  // Fails with "There isn't a service to remove with index <index>".
  void RemoveService(const std::string& index);
  bool IsIndexContained(const std::string& index);

 private:
  friend class ::Singleton::Singleton<ServiceLocator>;
  ServiceLocator();
  // A registration whose service (an engine object) was destroyed counts as missing.
  void DropIfDead(const std::string& index);

  std::unordered_map<std::string, ServiceData> _services;
};

}  // namespace ServiceLocator

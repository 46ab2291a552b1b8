#pragma once
// Registers one service and can remove it again.
//
// OnEndRegist removes only the registration this object made: after a refused
// (duplicate) registration, or when the key has since been taken over by another
// registration, it leaves the registry alone. When the registered service (an engine
// object) has been destroyed already, its entry is gone with it and OnEndRegist is quiet.

#include <cstdint>
#include <string>

#include "framework/servicelocator/ServiceLocator.h"
#include "framework/servicelocator/ServiceMappers.h"

namespace ServiceLocator {

template <class ServiceToRegister>
class RegistService {
 public:
  void OnRegist(const std::string& serviceIndex, ServiceToRegister serviceToRegister) {
    _serviceIndex = serviceIndex;
    _registeredId = 0;
    ServiceDataMapper<ServiceToRegister> mapper;
    ServiceData data = mapper.GetConvertedData(serviceToRegister);
    ServiceLocator::Instance().RegisterService(data, serviceIndex);  // throws on a duplicate
    _registeredId = data.Id();
    _registered = data;
  }

  void OnEndRegist() {
    auto& locator = ServiceLocator::Instance();
    if (_registeredId != 0 && !_registered.IsAlive()) {
      locator.IsIndexContained(_serviceIndex);  // drops the dead entry
      _registeredId = 0;
      return;
    }
    if (!locator.IsIndexContained(_serviceIndex)) {
      _registeredId = 0;
      locator.RemoveService(_serviceIndex);  // fails with the registry's message
      return;
    }
    if (_registeredId == 0) return;  // our registration was refused: the key is not ours
    if (locator.GetServiceData(_serviceIndex).Id() != _registeredId) {
      _registeredId = 0;
      return;
    }
    locator.RemoveService(_serviceIndex);
    _registeredId = 0;
  }

  const std::string& ServiceIndex() const { return _serviceIndex; }

 private:
  std::string _serviceIndex;
  std::uint64_t _registeredId = 0;
  ServiceData _registered;
};

}  // namespace ServiceLocator

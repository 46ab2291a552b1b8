#pragma once
// A scene component that registers an authored service for as long as it exists.

#include <string>

#include "framework/servicelocator/RegistService.h"
#include "platform/GameObject.h"

namespace ServiceLocator {

template <class ServiceToRegister>
class MonoServiceRegister : public engine::MonoBehaviour {
 public:
  // Authored values (set before the component is attached).
  std::string _serviceIndex;
  ServiceToRegister _serviceToRegister{};

 protected:
  MonoServiceRegister() = default;
  void Awake() override { _registService.OnRegist(_serviceIndex, _serviceToRegister); }
  void OnDestroy() override { _registService.OnEndRegist(); }

 private:
  RegistService<ServiceToRegister> _registService;
};

}  // namespace ServiceLocator

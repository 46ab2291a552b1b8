#pragma once
// One registry record: a service and the static type it was registered under.
//
// A service is a pointer (held by reference) or a value (held as a copy). Fetching it
// works for the registered type and, for pointers to polymorphic classes, for any class
// the object is (base, derived or sibling interface); anything else fails with
// InvalidCastException. A service that is an engine object is tracked: once destroyed,
// the record reports !IsAlive() and the registry treats its key as missing.

#include <any>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/Ref.h"

namespace ServiceLocator {

struct InvalidCastException : std::runtime_error {
  InvalidCastException() : std::runtime_error("Specified cast is not valid.") {}
};

class ServiceData {
 public:
  ServiceData() = default;

  template <class ServiceType>
  void Register(ServiceType service) {
    _type = std::type_index(typeid(ServiceType));
    _id = NextId();
    _life.reset();
    _root = nullptr;
    _thrower = nullptr;
    if constexpr (std::is_pointer_v<ServiceType>) {
      using Pointee = std::remove_cv_t<std::remove_pointer_t<ServiceType>>;
      _isPointer = true;
      _isNull = service == nullptr;
      if constexpr (std::is_polymorphic_v<Pointee>) {
        if (service) {
          if (auto* lived = dynamic_cast<const engine::detail::Lived*>(service)) {
            _root = lived;
            _life = lived->Life();
          }
        }
      }
      _thrower = [](const std::any& a) { throw std::any_cast<ServiceType>(a); };
    } else {
      _isPointer = false;
      _isNull = false;
    }
    _object = std::move(service);
  }

  // The service as ServiceType; an empty (null) service gives an empty result.
  template <class ServiceType>
  ServiceType Get() const {
    if (const ServiceType* exact = std::any_cast<ServiceType>(&_object)) {
      if constexpr (std::is_pointer_v<ServiceType>)
        if (_life && !_life->alive) return nullptr;
      return *exact;
    }
    if constexpr (std::is_pointer_v<ServiceType>) {
      using Target = std::remove_pointer_t<ServiceType>;
      if (_isPointer && _isNull) return nullptr;
      if (_life && !_life->alive) return nullptr;
      if constexpr (std::is_polymorphic_v<Target>) {
        if (_root)
          if (auto* p = dynamic_cast<ServiceType>(const_cast<engine::detail::Lived*>(_root))) return p;
      }
      if (_thrower) {
        try {
          _thrower(_object);
        } catch (ServiceType p) {
          return p;
        } catch (...) {
        }
      }
    }
    throw InvalidCastException();
  }

  const std::type_index& Type() const { return _type; }

  // False once a service that is an engine object has been destroyed.
  bool IsAlive() const { return !_life || _life->alive; }
  // Copies of one registration share its id.
  std::uint64_t Id() const { return _id; }

 private:
  static std::uint64_t NextId() {
    static std::uint64_t next = 1;
    return next++;
  }

  std::type_index _type = std::type_index(typeid(void));
  std::any _object;
  std::uint64_t _id = 0;
  bool _isPointer = false;
  bool _isNull = true;
  const engine::detail::Lived* _root = nullptr;
  std::shared_ptr<engine::detail::LifeBlock> _life;
  void (*_thrower)(const std::any&) = nullptr;
};

}  // namespace ServiceLocator

#pragma once
// Typed look-ups in the service registry: a plain object and a scene component.

#include <memory>
#include <string>

#include "framework/servicelocator/ServiceLocator.h"
#include "framework/servicelocator/ServiceMappers.h"
#include "platform/GameObject.h"

namespace ServiceLocator {

template <class ServiceToGet>
class GetService {
 public:
  // Fails with the registry's message for a missing key, InvalidCastException for a
  // service of an incompatible type.
  ServiceToGet GetConvertedService(const std::string& index) {
    return _mapperConverter.GetConvertedData(ServiceLocator::Instance().GetServiceData(index));
  }

 private:
  ServiceDataToOutPutMapper<ServiceToGet> _mapperConverter;
};

template <class ServiceToGet>
class GetDataFromService : public engine::MonoBehaviour {
 public:
  ServiceToGet GetService(const std::string& index) {
    return _mapperConverter->GetConvertedData(ServiceLocator::Instance().GetServiceData(index));
  }

 protected:
  GetDataFromService() : _mapperConverter(std::make_unique<ServiceDataToOutPutMapper<ServiceToGet>>()) {}

 private:
  std::unique_ptr<Mappers::IMapper<ServiceData, ServiceToGet>> _mapperConverter;
};

}  // namespace ServiceLocator

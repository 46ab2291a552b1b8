/*
 * Puts a service into a ServiceData record and takes it out again, one mapper for each direction.
 */
#pragma once
// Conversions between a service and its registry record.

#include "framework/mappers/Mapper.h"
#include "framework/servicelocator/ServiceData.h"

namespace ServiceLocator {

template <class InputDataType>
class ServiceDataMapper : public Mappers::Mapper<InputDataType, ServiceData> {
 public:
  ServiceData GetConvertedData(InputDataType inputDataType) override {
    ServiceData data;
    // Naming the type explicitly registers the service under the mapper's InputDataType, not under
    // the object's runtime type.
    data.template Register<InputDataType>(inputDataType);
    return data;
  }
};

template <class OutPutType>
class ServiceDataToOutPutMapper : public Mappers::Mapper<ServiceData, OutPutType> {
 public:
  OutPutType GetConvertedData(ServiceData inputDataType) override {
    return inputDataType.template Get<OutPutType>();
  }
};

}  // namespace ServiceLocator

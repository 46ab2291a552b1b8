#pragma once
// One-way conversion of a value into another.

namespace Mappers {

template <class InputDataType, class OutputDataType>
class IMapper {
 public:
  virtual ~IMapper() = default;
  virtual OutputDataType GetConvertedData(InputDataType inputDataType) = 0;
};

template <class InputDataType, class OutputDataType>
class Mapper : public IMapper<InputDataType, OutputDataType> {
 public:
  OutputDataType GetConvertedData(InputDataType inputDataType) override = 0;
};

}  // namespace Mappers

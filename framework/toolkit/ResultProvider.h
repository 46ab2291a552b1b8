#pragma once
// A base for objects that compute a result from a parameter and keep the latest one.

namespace ResultProvider {

template <class Type, class Parameter>
class IResultProvider {
 public:
  virtual ~IResultProvider() = default;
  virtual Type GetResult(Parameter parameter) = 0;
  virtual Type GetLastResult() = 0;
};

template <class Type, class Parameter>
class ResultProvider : public IResultProvider<Type, Parameter> {
 public:
  // Computes anew on every call; a failed computation leaves the last result as it was.
  Type GetResult(Parameter parameter) override {
    Type value = CalculateResult(parameter);
    _lastResult = std::move(value);
    return _lastResult;
  }
  Type GetLastResult() override { return _lastResult; }

 protected:
  virtual Type CalculateResult(Parameter parameter) = 0;

 private:
  Type _lastResult{};
};

}  // namespace ResultProvider

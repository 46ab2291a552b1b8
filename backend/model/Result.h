#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace OmbrelApi {

// A value, or an error with the exception that describes it. Made only by Success and Failure.
template <class T>
class Result {
 public:
  static Result Success(T value) { return Result(std::move(value), std::nullopt, nullptr); }

  // The exception must be given; the error text may be none.
  static Result Failure(std::exception_ptr exception, std::optional<std::string> error) {
    if (!exception) throw std::invalid_argument("Result::Failure needs an exception.");
    return Result(T{}, std::move(error), std::move(exception));
  }

  const T& Value() const { return value_; }
  const std::optional<std::string>& Error() const { return error_; }
  const std::exception_ptr& Exception() const { return exception_; }
  // C++ exceptions carry no stack trace, so there is never one to keep.
  const std::optional<std::string>& StackTrace() const { return stackTrace_; }
  bool IsSuccess() const { return !error_ && !exception_; }

 private:
  Result(T value, std::optional<std::string> error, std::exception_ptr exception)
      : value_(std::move(value)), error_(std::move(error)), exception_(std::move(exception)) {}

  T value_;
  std::optional<std::string> error_;
  std::exception_ptr exception_;
  std::optional<std::string> stackTrace_;
};

}  // namespace OmbrelApi

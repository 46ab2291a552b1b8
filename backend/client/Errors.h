#pragma once
// The failures a call reports besides ApiException: its own argument errors, a request it
// cannot make, and what the HTTP layer reports (passed on unchanged in kind and text).

#include <stdexcept>
#include <string>

#include "platform/http/HttpClient.h"

namespace OmbrelApi {

// A bad argument; the message ends with " (Parameter 'name')".
class ArgumentException : public std::invalid_argument {
 public:
  ArgumentException(const std::string& message, std::string paramName)
      : std::invalid_argument(message + " (Parameter '" + paramName + "')"), paramName_(std::move(paramName)) {}
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string paramName_;
};

// A required argument that was absent.
class ArgumentNullException : public ArgumentException {
 public:
  explicit ArgumentNullException(std::string paramName)
      : ArgumentException("Value cannot be null.", std::move(paramName)) {}
};

// A call that cannot be made as the client stands (no HTTP client, no usable base address).
class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The HTTP layer could not send the request or read the answer.
class HttpRequestException : public std::runtime_error {
 public:
  HttpRequestException(engine::http::Error error, const std::string& message)
      : std::runtime_error(message), error_(error) {}
  engine::http::Error Error() const { return error_; }

 private:
  engine::http::Error error_;
};

// The call's token stopped it before the response headers arrived, or the HTTP client was
// destroyed under it.
class OperationCanceledException : public std::runtime_error {
 public:
  OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
  explicit OperationCanceledException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace OmbrelApi

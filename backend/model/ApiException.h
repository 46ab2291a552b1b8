#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace OmbrelApi {

// Response headers of a failed call: header name to its values.
using HeaderMap = std::map<std::string, std::vector<std::string>>;

// The back end's error. ApiException<> is the plain exception; ApiException<TResult> derives
// from it and also carries the decoded error body.
template <class TResult = void>
class ApiException;

template <>
class ApiException<void> : public std::runtime_error {
 public:
  // The message becomes: message, "\n\nStatus: " status, "\nResponse: \n", then the response cut
  // to its first 512 UTF-16 units (never inside a character) or "(null)" when there is none.
  ApiException(const std::string& message, std::int32_t statusCode, std::optional<std::string> response,
               HeaderMap headers, std::exception_ptr innerException = nullptr);

  std::int32_t StatusCode() const { return statusCode_; }
  // The whole response text, not cut.
  const std::optional<std::string>& Response() const { return response_; }
  const HeaderMap& Headers() const { return headers_; }
  std::exception_ptr InnerException() const { return inner_; }

  // "HTTP Response: \n\n" + Response + "\n\n" + the exception's ordinary text form.
  virtual std::string ToString() const;

  static std::string BuildMessage(std::string_view message, std::int32_t statusCode,
                                  const std::optional<std::string>& response);

 protected:
  // Type name, message and inner exception, in the usual layout of exception texts.
  std::string BaseText() const;

 private:
  std::int32_t statusCode_;
  std::optional<std::string> response_;
  HeaderMap headers_;
  std::exception_ptr inner_;
};

template <class TResult>
class ApiException : public ApiException<void> {
 public:
  ApiException(const std::string& message, std::int32_t statusCode, std::optional<std::string> response,
               HeaderMap headers, TResult result, std::exception_ptr innerException = nullptr)
      : ApiException<void>(message, statusCode, std::move(response), std::move(headers), std::move(innerException)),
        result_(std::move(result)) {}

  // The error record decoded from the response body.
  const TResult& Result() const { return result_; }

 private:
  TResult result_;
};

// The first `units` UTF-16 code units of UTF-8 text, never splitting a character; a byte that
// is not valid UTF-8 counts as one unit and is replaced by U+FFFD.
std::string TruncateUtf16(std::string_view text, std::size_t units);

// Name and message of the exception held, as used in exception texts.
std::string ExceptionText(const std::exception_ptr& error);

}  // namespace OmbrelApi

/*
 * Builds the texts of back end errors. The constructor fixes what() once, with the response cut
 * short, while ToString later puts the whole response in front of the type name, message and inner
 * exception. ExceptionText and ToString call each other through BaseText, so a chain of inner
 * exceptions is written out until one has no inner exception.
 */
#include "backend/model/ApiException.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace OmbrelApi {
namespace {

std::string TypeNameOf(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns memory from malloc, hence std::free; on failure the raw type name is
  // used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// Length of the UTF-8 sequence at text[i], or 0 when it is not a valid sequence.
std::size_t SequenceLength(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  // min is the lowest code point that needs n bytes; it serves to reject overlong forms below.
  std::size_t n;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    // A continuation byte (0x80 to 0xBF) cannot start a sequence, nor can 0xF8 and above.
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each byte adds six bits: E2 82 AC gives 2, then 130, then 8364, which is U+20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (C0 80 gives 0, below 0x80), values past Unicode's end and lone
  // surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string TruncateUtf16(std::string_view text, std::size_t units) {
  std::string out;
  out.reserve(text.size() < units * 3 ? text.size() : units * 3);
  std::size_t used = 0, i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    const std::size_t n = SequenceLength(text, i, cp);
    // n is tested first because a rejected sequence can leave a large value in cp.
    const std::size_t width = n != 0 && cp >= 0x10000 ? 2 : 1;  // a surrogate pair takes two units
    // Stops instead of skipping, so the result stays a prefix: with 2 units, "a" and then an emoji
    // gives only "a", since 1 + 2 exceeds 2.
    if (used + width > units) break;
    used += width;
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Moves on by one byte only, so a valid character right after a bad byte is still found.
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string ExceptionText(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const ApiException<>& e) {
    // This handler must come before std::exception, a base of ApiException, or the response text
    // would be lost.
    return e.ToString();
  } catch (const std::exception& e) {
    return TypeNameOf(typeid(e)) + ": " + e.what();
  } catch (...) {
    return "unknown exception";
  }
}

// The base is initialised first, so BuildMessage reads response before it is moved into the
// member.
ApiException<void>::ApiException(const std::string& message, std::int32_t statusCode,
                                 std::optional<std::string> response, HeaderMap headers,
                                 std::exception_ptr innerException)
    : std::runtime_error(BuildMessage(message, statusCode, response)),
      statusCode_(statusCode),
      response_(std::move(response)),
      headers_(std::move(headers)),
      inner_(std::move(innerException)) {}

std::string ApiException<void>::BuildMessage(std::string_view message, std::int32_t statusCode,
                                             const std::optional<std::string>& response) {
  std::string out(message);
  out += "\n\nStatus: ";
  out += std::to_string(statusCode);
  out += "\nResponse: \n";
  // An empty response adds nothing here, while an absent one shows as "(null)".
  out += response ? TruncateUtf16(*response, 512) : std::string("(null)");
  return out;
}

std::string ApiException<void>::BaseText() const {
  // typeid of *this gives the dynamic type, so a typed exception shows its own result type.
  std::string name = TypeNameOf(typeid(*this));
  if (name == "OmbrelApi::ApiException<void>") name = "OmbrelApi::ApiException";  // the plain one
  std::string out = name + ": " + what();
  if (inner_) {
    out += " ---> " + ExceptionText(inner_);
    out += "\n   --- End of inner exception stack trace ---";
  }
  return out;
}

std::string ApiException<void>::ToString() const {
  // Here an absent response looks the same as an empty one; the message inside BaseText still
  // tells them apart.
  return "HTTP Response: \n\n" + response_.value_or(std::string()) + "\n\n" + BaseText();
}

}  // namespace OmbrelApi

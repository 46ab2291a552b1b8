#pragma once
// One argument of an endpoint call, converted to text at once by the rules every client shares
// (ConvertToString): texts as they are, booleans "true"/"false", numbers in the invariant form,
// enumerations by their wire names, byte arrays in Base64, arrays joined with ",". A value also
// carries a body record or an upload descriptor, and knows whether it was absent.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "backend/model/Enums.h"
#include "backend/model/FileParameter.h"
#include "backend/model/Wire.h"

namespace OmbrelApi {

// The culture of a conversion; every caller uses the invariant one.
struct CultureInfo {
  static const CultureInfo& InvariantCulture() {
    static const CultureInfo invariant;
    return invariant;
  }
};

namespace detail {
std::string NumberText(double value);
std::string Base64(const std::vector<std::uint8_t>& bytes);
template <class E>
std::string EnumText(E value) {
  for (const auto& e : EnumTraits<E>::entries)
    if (e.value == value) return std::string(e.wire.empty() ? e.name : e.wire);
  return std::to_string(static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value)));
}
}  // namespace detail

class Value {
 public:
  enum class Kind : std::uint8_t { Absent, Text, List, Record, File };

  Value() = default;
  Value(std::nullopt_t) {}
  Value(const char* text) : Value(text == nullptr ? Value() : Value(std::string(text))) {}
  Value(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
  Value(std::string_view text) : Value(std::string(text)) {}
  Value(bool b) : Value(std::string(b ? "true" : "false")) {}
  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
  Value(I number) : Value(std::to_string(number)) {}
  Value(double number) : Value(detail::NumberText(number)) { nonFinite_ = !std::isfinite(number); }
  Value(float number) : Value(static_cast<double>(number)) {}
  template <WireEnum E>
  Value(E e) : Value(detail::EnumText(e)) {}
  Value(const std::vector<std::uint8_t>& bytes) : Value(detail::Base64(bytes)) {}

  // Absent stays absent; a present value converts as its content.
  template <class T>
    requires std::constructible_from<Value, const T&>
  Value(const std::optional<T>& maybe) : Value(maybe ? Value(*maybe) : Value()) {}

  // An array: each element by these same rules; as one text, joined with ",".
  template <class T>
    requires(std::constructible_from<Value, const T&> && !std::same_as<T, std::uint8_t>)
  Value(const std::vector<T>& items) : kind_(Kind::List) {
    for (const auto& item : items) {
      Value v(item);
      nonFinite_ = nonFinite_ || v.nonFinite_;
      items_.push_back(v.Converted());
    }
  }

  // A body record: written as JSON when the request is built.
  template <Wire::WireRecord R>
  Value(const R& record) : kind_(Kind::Record), record_(&record), write_(&WriteRecord<R>) {}
  template <Wire::WireRecord R>
  Value(const R* record) : Value(record == nullptr ? Value() : Value(*record)) {}
  template <Wire::WireRecord R>
  Value(const std::shared_ptr<R>& record) : Value(record.get()) {}

  // An upload descriptor.
  Value(const FileParameter& file) : kind_(Kind::File), file_(&file) {}
  Value(const FileParameter* file) : Value(file == nullptr ? Value() : Value(*file)) {}
  Value(const std::shared_ptr<FileParameter>& file) : Value(file.get()) {}

  Kind GetKind() const { return kind_; }
  bool IsAbsent() const { return kind_ == Kind::Absent; }
  // A number that is infinite or not a number, here or among the array's elements.
  bool IsNonFinite() const { return nonFinite_; }
  // The converted text: absent gives the empty text, an array its elements joined with ",".
  std::string Converted() const;
  // An array's converted elements; a single value gives itself alone, absent nothing.
  std::vector<std::string> Items() const;
  // The record as JSON text (throws JsonSerializationException like Wire::Write).
  std::string RecordJson() const { return write_(record_); }
  const FileParameter* File() const { return file_; }

 private:
  template <class R>
  static std::string WriteRecord(const void* record) {
    return Wire::Write(*static_cast<const R*>(record));
  }

  Kind kind_ = Kind::Absent;
  bool nonFinite_ = false;
  std::string text_;
  std::vector<std::string> items_;
  const void* record_ = nullptr;
  std::string (*write_)(const void*) = nullptr;
  const FileParameter* file_ = nullptr;
};

// The text form of one header, path or query value, as every client writes it.
inline std::string ConvertToString(const Value& value, const CultureInfo& = CultureInfo::InvariantCulture()) {
  return value.Converted();
}

}  // namespace OmbrelApi

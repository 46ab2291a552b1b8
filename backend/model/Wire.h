#pragma once

// The JSON engine of the wire model: every record declares one table of its members (JSON name,
// member, presence rule) and this engine reads and writes all records through those tables.
// Text is read straight from the JSON library's parser events into the records and written
// straight to text; ordered JSON trees hold only the values kept as JSON (extension data and
// members of any JSON value), and serve callers that already hold a tree (FromJson, ToJson).

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "backend/model/DateTimeOffset.h"
#include "backend/model/Enums.h"

namespace OmbrelApi {

using Json = nlohmann::ordered_json;
using JsonObject = Json::object_t;  // insertion-ordered map from member name to JSON value
using Text = std::optional<std::string>;
template <class T>
using List = std::optional<std::vector<T>>;

// A body that cannot be read into the requested record, or a record that cannot be written.
// Path names the offending member, for example "$.data[3].location".
class JsonSerializationException : public std::runtime_error {
 public:
  JsonSerializationException(const std::string& reason, std::string path);
  const std::string& Reason() const { return reason_; }
  const std::string& Path() const { return path_; }

 private:
  std::string reason_;
  std::string path_;
};

namespace Wire {

enum class Rule : std::uint8_t {
  Required,  // absent, null or none: error
  Optional,  // absent keeps the creation default; null is an error; none is left out
  Nullable,  // absent or null: no value; none is left out
  NonNull,   // absent keeps the creation default; null or none is an error
};

struct RecordDesc;

// A place the streaming reader fills: a member of a record, the next item of a list, or the
// result itself. Records and lists are filled in place as the text arrives; any other value is
// first built as a tree and then read by `read`.
struct SlotOps {
  void (*read)(void* target, Json& value);
  const RecordDesc* (*beginRecord)(void* target, void*& record);  // none unless the place holds a record
  const SlotOps* (*beginList)(void* target, void*& list);         // none unless it holds a list; gives its items' slot
  bool takesText = false;  // a JSON number read into it is kept as written
  bool keepsJson = false;  // it holds any JSON value, so a number is kept as the tree keeps it
};

struct FieldDesc {
  std::string_view name;
  Rule rule;
  void (*read)(void* record, Json& value);  // value is never null
  void (*clear)(void* record);              // only for members that can hold no value
  bool (*has)(const void* record);
  void (*write)(const void* record, Json& out);
  void (*writeText)(const void* record, std::string& out);
  const RecordDesc* (*beginRecord)(void* record, void*& nested);  // as in SlotOps, for this member
  const SlotOps* (*beginList)(void* record, void*& list);
  bool takesText = false;  // as in SlotOps
  bool keepsJson = false;  // as in SlotOps
};

struct RecordDesc {
  std::string_view typeName;
  const FieldDesc* fields;
  std::size_t count;
  JsonObject& (*extra)(void* record);
  const JsonObject& (*extraConst)(const void* record);
};

// Records find their table by argument-dependent lookup of DescriptorOf(const R*).
template <class R>
concept WireRecord = requires(const R* r) {
  { DescriptorOf(r) } -> std::same_as<const RecordDesc&>;
};

namespace detail {

// Raised inside the engine; gathers the member path while it unwinds.
struct Failure {
  std::string reason;
  std::string path;
};
[[noreturn]] void Fail(std::string reason);
[[noreturn]] void WrongKind(const Json& value, std::string_view expected);
[[noreturn]] void Rethrow(Failure& failure);

void ReadRecord(const RecordDesc& desc, void* record, Json& value);
void WriteRecord(const RecordDesc& desc, const void* record, Json& out);
void WriteRecordText(const RecordDesc& desc, const void* record, std::string& out);

// Text writers; their output equals Dump() of the tree that the tree writers build.
void AppendString(std::string& out, std::string_view text);
void AppendInt(std::string& out, std::int64_t value);
void AppendDouble(std::string& out, double value);
void AppendFloat(std::string& out, float value);
void AppendDate(std::string& out, const DateTimeOffset& value);
void AppendJson(std::string& out, const Json& value);
void AppendMembers(std::string& out, const JsonObject& members, bool& first);  // name:value pairs
void PrefixIndex(Failure& failure, std::size_t index);

template <class T, class = void>
struct Codec;  // one specialisation per member type

template <>
struct Codec<std::string> {
  static void Read(std::string& t, Json& v);
  static void Write(const std::string& t, Json& out) { out = t; }
  static void Text(const std::string& t, std::string& out) { AppendString(out, t); }
};
template <>
struct Codec<std::int32_t> {
  static void Read(std::int32_t& t, Json& v);
  static void Write(std::int32_t t, Json& out) { out = t; }
  static void Text(std::int32_t t, std::string& out) { AppendInt(out, t); }
};
template <>
struct Codec<double> {
  static void Read(double& t, Json& v);
  static void Write(double t, Json& out);
  static void Text(double t, std::string& out) { AppendDouble(out, t); }
};
template <>
struct Codec<float> {
  static void Read(float& t, Json& v);
  static void Write(float t, Json& out);
  static void Text(float t, std::string& out) { AppendFloat(out, t); }
};
template <>
struct Codec<bool> {
  static void Read(bool& t, Json& v);
  static void Write(bool t, Json& out) { out = t; }
  static void Text(bool t, std::string& out) { out.append(t ? "true" : "false"); }
};
template <>
struct Codec<DateTimeOffset> {
  static void Read(DateTimeOffset& t, Json& v);
  static void Write(const DateTimeOffset& t, Json& out);
  static void Text(const DateTimeOffset& t, std::string& out) { AppendDate(out, t); }
};
template <>
struct Codec<Json> {  // any JSON value, kept as it is
  static void Read(Json& t, Json& v) { t = std::move(v); }
  static void Write(const Json& t, Json& out) { out = t; }
  static void Text(const Json& t, std::string& out) { AppendJson(out, t); }
};

std::int32_t ReadEnumNumber(Json& v, std::string_view typeName,
                            std::optional<std::int32_t> (*parse)(std::string_view));

template <WireEnum E>
struct Codec<E> {
  static std::optional<std::int32_t> Parse(std::string_view text) {
    if (auto e = ParseEnum<E>(text)) return static_cast<std::int32_t>(*e);
    return std::nullopt;
  }
  static void Read(E& t, Json& v) { t = static_cast<E>(ReadEnumNumber(v, EnumTraits<E>::typeName, &Parse)); }
  static void Write(E t, Json& out) {
    for (const auto& e : EnumTraits<E>::entries)
      if (e.value == t) {
        out = std::string(e.wire);
        return;
      }
    out = static_cast<std::int32_t>(t);  // a number read from the wire that names no member
  }
  static void Text(E t, std::string& out) {
    for (const auto& e : EnumTraits<E>::entries)
      if (e.value == t) {
        out.push_back('"');
        out.append(e.wire);  // wire strings need no escaping
        out.push_back('"');
        return;
      }
    AppendInt(out, static_cast<std::int32_t>(t));
  }
};

template <WireRecord R>
struct Codec<R> {
  static void Read(R& t, Json& v) { ReadRecord(DescriptorOf(&t), &t, v); }
  static void Write(const R& t, Json& out) { WriteRecord(DescriptorOf(&t), &t, out); }
  static void Text(const R& t, std::string& out) { WriteRecordText(DescriptorOf(&t), &t, out); }
};

template <class T>
struct Codec<std::vector<T>> {
  // Appends, so that a list created by the constructor is filled in place.
  static void Read(std::vector<T>& t, Json& v) {
    if (!v.is_array()) WrongKind(v, "array");
    auto& items = v.get_ref<Json::array_t&>();
    t.reserve(t.size() + items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      try {
        if constexpr (!std::is_same_v<T, Json>)
          if (items[i].is_null()) Fail("Unexpected null list item.");
        Codec<T>::Read(t.emplace_back(), items[i]);
      } catch (Failure& f) {
        PrefixIndex(f, i);
        throw;
      }
    }
  }
  static void Write(const std::vector<T>& t, Json& out) {
    out = Json::array();
    auto& items = out.get_ref<Json::array_t&>();
    items.resize(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
      try {
        Codec<T>::Write(t[i], items[i]);
      } catch (Failure& f) {
        PrefixIndex(f, i);
        throw;
      }
    }
  }
  static void Text(const std::vector<T>& t, std::string& out) {
    out.push_back('[');
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (i != 0) out.push_back(',');
      try {
        Codec<T>::Text(t[i], out);
      } catch (Failure& f) {
        PrefixIndex(f, i);
        throw;
      }
    }
    out.push_back(']');
  }
};

template <class T>
struct Codec<std::optional<T>> {
  static void Read(std::optional<T>& t, Json& v) {
    if (!t) t.emplace();
    Codec<T>::Read(*t, v);
  }
  // Members test Has first; an absent value reached any other way (the root) is JSON null.
  static void Write(const std::optional<T>& t, Json& out) {
    if (t)
      Codec<T>::Write(*t, out);
    else
      out = nullptr;
  }
  static void Text(const std::optional<T>& t, std::string& out) {
    if (t)
      Codec<T>::Text(*t, out);
    else
      out.append("null");
  }
  static bool Has(const std::optional<T>& t) { return t.has_value(); }
  static void Clear(std::optional<T>& t) { t.reset(); }
};

// An in-memory object of the game (an image) that has no JSON form: a JSON value cannot become
// one, so reading leaves it unset; a set one is written as an empty object.
template <class T>
struct Codec<std::shared_ptr<T>> {
  static void Read(std::shared_ptr<T>&, Json&) {}
  static void Write(const std::shared_ptr<T>&, Json& out) { out = Json::object(); }
  static void Text(const std::shared_ptr<T>&, std::string& out) { out.append("{}"); }
  static bool Has(const std::shared_ptr<T>& t) { return t != nullptr; }
  static void Clear(std::shared_ptr<T>& t) { t.reset(); }
};

template <class T>
concept CanBeEmpty = requires(T& t, const T& c) {
  { Codec<T>::Has(c) } -> std::same_as<bool>;
  Codec<T>::Clear(t);
};

// Streaming support: what a stored type holds once a possibly empty optional is filled.
template <class T>
struct Unwrap {
  using type = T;
  static T& Get(T& t) { return t; }
};
template <class T>
struct Unwrap<std::optional<T>> {
  using type = T;
  static T& Get(std::optional<T>& t) {
    if (!t) t.emplace();  // a created record or list is filled in place
    return *t;
  }
};
template <class T>
struct ListItem {
  using type = void;
};
template <class X>
struct ListItem<std::vector<X>> {
  using type = X;
};
template <class T>
concept HoldsRecord = WireRecord<typename Unwrap<T>::type>;
template <class T>
concept HoldsList = !std::is_void_v<typename ListItem<typename Unwrap<T>::type>::type>;

template <class X>
struct ItemSlot;

// The record or list starters for a place holding a T, or none.
template <class T>
constexpr auto RecordStarter() {
  using Fn = const RecordDesc* (*)(T&, void*&);
  if constexpr (HoldsRecord<T>)
    return Fn{[](T& t, void*& record) -> const RecordDesc* {
      auto& r = Unwrap<T>::Get(t);
      record = &r;
      return &DescriptorOf(&r);
    }};
  else
    return Fn{nullptr};
}
template <class T>
constexpr auto ListStarter() {
  using Fn = const SlotOps* (*)(T&, void*&);
  if constexpr (HoldsList<T>)
    return Fn{[](T& t, void*& list) -> const SlotOps* {
      auto& v = Unwrap<T>::Get(t);
      list = &v;
      return &ItemSlot<typename ListItem<typename Unwrap<T>::type>::type>::ops;
    }};
  else
    return Fn{nullptr};
}

// Items appended to a std::vector<X>.
template <class X>
struct ItemSlot {
  static void Read(void* list, Json& v) {
    if constexpr (!std::is_same_v<X, Json>)
      if (v.is_null()) Fail("Unexpected null list item.");
    Codec<X>::Read(static_cast<std::vector<X>*>(list)->emplace_back(), v);
  }
  static constexpr SlotOps MakeOps() {
    SlotOps ops{&Read, nullptr, nullptr, std::is_same_v<X, std::string>, std::is_same_v<X, Json>};
    if constexpr (HoldsRecord<X>)
      ops.beginRecord = [](void* list, void*& record) -> const RecordDesc* {
        return RecordStarter<X>()(static_cast<std::vector<X>*>(list)->emplace_back(), record);
      };
    if constexpr (HoldsList<X>)
      ops.beginList = [](void* list, void*& inner) -> const SlotOps* {
        return ListStarter<X>()(static_cast<std::vector<X>*>(list)->emplace_back(), inner);
      };
    return ops;
  }
  static constexpr SlotOps ops = MakeOps();
};

// The result of a read.
template <class T>
struct RootSlot {
  static constexpr SlotOps MakeOps() {
    SlotOps ops{[](void* t, Json& v) { Codec<T>::Read(*static_cast<T*>(t), v); }, nullptr, nullptr,
                std::is_same_v<typename Unwrap<T>::type, std::string>, std::is_same_v<typename Unwrap<T>::type, Json>};
    if constexpr (HoldsRecord<T>)
      ops.beginRecord = [](void* t, void*& record) { return RecordStarter<T>()(*static_cast<T*>(t), record); };
    if constexpr (HoldsList<T>)
      ops.beginList = [](void* t, void*& list) { return ListStarter<T>()(*static_cast<T*>(t), list); };
    return ops;
  }
  static constexpr SlotOps ops = MakeOps();
};

// Parses text and fills the target while the text arrives. False when the text is the JSON
// literal null (the target is then untouched).
bool StreamRead(std::string_view text, void* target, const SlotOps& root);
bool StreamRead(std::istream& input, void* target, const SlotOps& root);

template <auto Member>
struct MemberOps;
template <class R, class T, T R::*Member>
struct MemberOps<Member> {
  using Type = T;
  static void Read(void* r, Json& v) { Codec<T>::Read(static_cast<R*>(r)->*Member, v); }
  static void Write(const void* r, Json& out) { Codec<T>::Write(static_cast<const R*>(r)->*Member, out); }
  static void WriteText(const void* r, std::string& out) { Codec<T>::Text(static_cast<const R*>(r)->*Member, out); }
  static bool Has(const void* r) {
    if constexpr (CanBeEmpty<T>)
      return Codec<T>::Has(static_cast<const R*>(r)->*Member);
    else
      return true;
  }
  static void Clear(void* r) {
    if constexpr (CanBeEmpty<T>) Codec<T>::Clear(static_cast<R*>(r)->*Member);
  }
  static constexpr auto BeginRecord() {
    using Fn = const RecordDesc* (*)(void*, void*&);
    if constexpr (HoldsRecord<T>)
      return Fn{[](void* r, void*& nested) { return RecordStarter<T>()(static_cast<R*>(r)->*Member, nested); }};
    else
      return Fn{nullptr};
  }
  static constexpr auto BeginList() {
    using Fn = const SlotOps* (*)(void*, void*&);
    if constexpr (HoldsList<T>)
      return Fn{[](void* r, void*& list) { return ListStarter<T>()(static_cast<R*>(r)->*Member, list); }};
    else
      return Fn{nullptr};
  }
};

}  // namespace detail

// One row of a record's table.
template <auto Member>
consteval FieldDesc Field(std::string_view name, Rule rule) {
  using Ops = detail::MemberOps<Member>;
  if (rule == Rule::Nullable && !detail::CanBeEmpty<typename Ops::Type>)
    throw "a nullable member needs a type that can hold no value";
  return FieldDesc{name,        rule,        &Ops::Read,          &Ops::Clear,       &Ops::Has,
                   &Ops::Write, &Ops::WriteText, Ops::BeginRecord(), Ops::BeginList(),
                   std::is_same_v<typename detail::Unwrap<typename Ops::Type>::type, std::string>,
                   std::is_same_v<typename detail::Unwrap<typename Ops::Type>::type, Json>};
}

template <class R, std::size_t N>
constexpr RecordDesc Describe(std::string_view typeName, const FieldDesc (&fields)[N]) {
  static_assert(N <= 64, "the engine tracks at most 64 members per record");
  return RecordDesc{typeName, fields, N, [](void* r) -> JsonObject& { return static_cast<R*>(r)->AdditionalProperties; },
                    [](const void* r) -> const JsonObject& { return static_cast<const R*>(r)->AdditionalProperties; }};
}

template <class R, std::size_t N>
constexpr RecordDesc Describe(std::string_view typeName, const std::array<FieldDesc, N>& fields) {
  static_assert(N <= 64, "the engine tracks at most 64 members per record");
  return RecordDesc{typeName, fields.data(), N,
                    [](void* r) -> JsonObject& { return static_cast<R*>(r)->AdditionalProperties; },
                    [](const void* r) -> const JsonObject& { return static_cast<const R*>(r)->AdditionalProperties; }};
}

// Joins groups of rows that several records share into one table.
template <std::size_t... N>
consteval auto Rows(const std::array<FieldDesc, N>&... groups) {
  std::array<FieldDesc, (N + ...)> out{};
  std::size_t i = 0;
  ((std::copy(groups.begin(), groups.end(), out.begin() + i), i += N), ...);
  return out;
}

// A JSON number that the tree's number types cannot hold as written (an integer beyond 64 bits, a
// number beyond the range of a double, or one written in another form than this engine writes,
// such as 1.50 or 1E2) is kept in a tree as its text, so that it is read and written back
// unchanged. Such a value is a binary value of subtype RawNumberSubtype: the readers and writers
// of this engine know it; nlohmann's own dump() does not.
inline constexpr std::uint8_t RawNumberSubtype = 0x6E;
Json RawNumber(std::string_view text);
std::optional<std::string_view> RawNumberText(const Json& value);

// Nesting deeper than this is refused when parsing text (as the platform's JSON reader does).
inline constexpr std::size_t MaxDepth = 64;

// Parses JSON text (UTF-8); throws JsonSerializationException when it is not well formed (a NUL
// byte anywhere included), not valid UTF-8 or nested deeper than MaxDepth. A repeated member name
// keeps its first place and its last value.
Json Parse(std::string_view text);
Json Parse(std::istream& input);
// Compact UTF-8 text; throws JsonSerializationException on text that is not valid UTF-8.
std::string Dump(const Json& value);

// Reads a record (or a list of records) from a JSON tree; no record on any failure.
template <class T>
T FromJson(Json value) {
  T out{};
  try {
    if (value.is_null()) detail::Fail("Unexpected null value.");
    detail::Codec<T>::Read(out, value);
  } catch (detail::Failure& f) {
    detail::Rethrow(f);
  }
  return out;
}

// A float32 member becomes the double of its shortest text, which Dump prints with those digits.
template <class T>
Json ToJson(const T& value) {
  Json out;
  try {
    detail::Codec<T>::Write(value, out);
  } catch (detail::Failure& f) {
    detail::Rethrow(f);
  }
  return out;
}

// Reads a record (or a list of records) from JSON text; no record on any failure.
template <class T>
T Read(std::string_view text) {
  T out{};
  if (!detail::StreamRead(text, &out, detail::RootSlot<T>::ops))
    throw JsonSerializationException("Unexpected null value.", "$");
  return out;
}
template <class T>
T Read(std::istream& input) {
  T out{};
  if (!detail::StreamRead(input, &out, detail::RootSlot<T>::ops))
    throw JsonSerializationException("Unexpected null value.", "$");
  return out;
}

// As Read, but an empty body or the JSON literal null gives no record instead of an error.
bool IsEmptyBody(std::string_view text);
template <class T>
std::optional<T> ReadBody(std::string_view text) {
  if (IsEmptyBody(text)) return std::nullopt;
  T out{};
  if (!detail::StreamRead(text, &out, detail::RootSlot<T>::ops)) return std::nullopt;
  return out;
}
template <class T>
std::optional<T> ReadBody(std::istream& input);

// Writes compact JSON text; throws JsonSerializationException when a required member has no value.
template <class T>
std::string Write(const T& value) {
  std::string out;
  try {
    detail::Codec<T>::Text(value, out);
  } catch (detail::Failure& f) {
    detail::Rethrow(f);
  }
  return out;
}

// The record's own type name, for example "SettingsDto".
template <WireRecord R>
std::string_view TypeName() {
  return DescriptorOf(static_cast<const R*>(nullptr)).typeName;
}

namespace detail {
bool SkipToBody(std::istream& input);  // false for an empty body
}
template <class T>
std::optional<T> ReadBody(std::istream& input) {
  if (!detail::SkipToBody(input)) return std::nullopt;
  T out{};
  if (!detail::StreamRead(input, &out, detail::RootSlot<T>::ops)) return std::nullopt;
  return out;
}

}  // namespace Wire
}  // namespace OmbrelApi

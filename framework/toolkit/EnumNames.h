#pragma once
// Member names of the game's enumerations. An enumeration takes part by specialising
// EnumNames with its names in value order (its members valued 0 to n-1):
//   template <> struct Toolkit::EnumNames<EWeather> {
//     static constexpr std::array<std::string_view, 2> names{"None", "Rain"};
//   };

#include <array>
#include <string>
#include <string_view>
#include <type_traits>

namespace Toolkit {

template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

template <NamedEnum E>
constexpr std::size_t EnumCount() {
  return EnumNames<E>::names.size();
}

template <NamedEnum E>
constexpr E EnumAt(std::size_t i) {
  return static_cast<E>(i);
}

// The member's name, or its number when it has none.
template <NamedEnum E>
std::string EnumName(E e) {
  auto i = static_cast<std::make_unsigned_t<std::underlying_type_t<E>>>(e);
  if (i < EnumNames<E>::names.size()) return std::string(EnumNames<E>::names[i]);
  return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(e)));
}

// Text form of an identifier for messages: enumeration names, numbers, text.
template <class T>
std::string ToText(const T& v) {
  if constexpr (NamedEnum<T>)
    return EnumName(v);
  else if constexpr (std::is_enum_v<T>)
    return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<T>>(v)));
  else if constexpr (std::is_arithmetic_v<T>)
    return std::to_string(v);
  else
    return std::string(v);
}

}  // namespace Toolkit

#pragma once
// Reading JSON that comes from outside (files, downloads, answers). nlohmann's ordered
// object finds a member by walking its list, so its own parser takes time growing with the
// square of an object's member count; copying and printing a tree recurse once per level.
// These readers build the same tree in time linear in the text and refuse nesting deeper
// than a limit, so every later copy or print of the tree is safe.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace engine {

// Far deeper than any record the system writes; shallow enough for any stack.
inline constexpr std::size_t kJsonMaxDepth = 128;

// The tree nlohmann's parse gives (a repeated member name keeps its first place and its
// last value), or nlohmann::json::parse_error (out_of_range for a number beyond double)
// when the text is not JSON, holds a NUL byte or nests deeper than maxDepth.
template <class J = nlohmann::ordered_json>
J ReadJson(std::string_view text, std::size_t maxDepth = kJsonMaxDepth);

// As ReadJson, but a discarded value instead of the exception.
template <class J = nlohmann::ordered_json>
J ReadJsonOrDiscarded(std::string_view text, std::size_t maxDepth = kJsonMaxDepth);

extern template nlohmann::ordered_json ReadJson<nlohmann::ordered_json>(std::string_view, std::size_t);
extern template nlohmann::json ReadJson<nlohmann::json>(std::string_view, std::size_t);
extern template nlohmann::ordered_json ReadJsonOrDiscarded<nlohmann::ordered_json>(std::string_view, std::size_t);
extern template nlohmann::json ReadJsonOrDiscarded<nlohmann::json>(std::string_view, std::size_t);

// The value as an Int when it is a JSON number with a whole value inside Int's range;
// none for a fraction, a number out of range or anything else (nlohmann's get<int> would
// truncate or, for a large float, be undefined).
template <class Int, class J>
std::optional<Int> JsonInteger(const J& v) {
  static_assert(std::is_integral_v<Int> && !std::is_same_v<Int, bool>);
  using Lim = std::numeric_limits<Int>;
  if (v.is_number_unsigned()) {
    const auto u = v.template get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(Lim::max())) return std::nullopt;
    return static_cast<Int>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.template get<std::int64_t>();
    if constexpr (std::is_signed_v<Int>) {
      if (i < static_cast<std::int64_t>(Lim::min()) || i > static_cast<std::int64_t>(Lim::max())) return std::nullopt;
    } else {
      if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(Lim::max())) return std::nullopt;
    }
    return static_cast<Int>(i);
  }
  if (v.is_number_float()) {
    const double d = v.template get<double>();
    // Bounds as powers of two, exact in a double: [min, max + 1).
    const double low = static_cast<double>(Lim::min());
    const double high = std::ldexp(1.0, Lim::digits);
    if (!(d >= low && d < high) || std::trunc(d) != d) return std::nullopt;
    return static_cast<Int>(d);
  }
  return std::nullopt;
}

}  // namespace engine

/*
 * Keeps the full 32-bit value while reading it as a truth value only on demand. Comparisons with
 * integers or another IntBool look at the stored number, whereas comparisons with bool and the &
 * and | operators look at AsBool. A value such as 2 therefore survives storage unchanged but
 * counts as false.
 */
#pragma once
// A boolean stored as a 32-bit integer: exactly 1 is true, every other value false.

#include <cstdint>
#include <string>

namespace Metrofab {

struct IntBool {
    int32_t _value = 0;

    constexpr IntBool() = default;
    constexpr IntBool(bool b) : _value(b ? 1 : 0) {}
    constexpr IntBool(int32_t v) : _value(v) {}
    // Values above 2147483647 turn negative here: 4294967295 is stored as -1, and the uint32_t
    // conversion restores it.
    constexpr IntBool(uint32_t v) : _value(static_cast<int32_t>(v)) {}

    constexpr bool AsBool() const { return _value == 1; }
    constexpr explicit operator bool() const { return AsBool(); }
    constexpr explicit operator int32_t() const { return _value; }
    constexpr explicit operator uint32_t() const { return static_cast<uint32_t>(_value); }

    // Raw comparison: 2 and 0 differ here although both are false as booleans.
    constexpr bool Equals(IntBool o) const { return _value == o._value; }
    constexpr bool Equals(bool b) const { return AsBool() == b; }
    // Agrees with Equals(IntBool): equal stored values give equal hashes.
    constexpr int32_t GetHashCode() const { return _value; }
    std::string ToString() const { return AsBool() ? "true" : "false"; }
};

constexpr bool operator==(IntBool a, IntBool b) { return a._value == b._value; }
// Compares truth, not number, so IntBool(2) == false holds while IntBool(2) == IntBool(0) does
// not.
constexpr bool operator==(IntBool a, bool b) { return a.AsBool() == b; }
constexpr bool operator==(bool b, IntBool a) { return a.AsBool() == b; }
constexpr bool operator==(IntBool a, int32_t v) { return a._value == v; }
constexpr bool operator==(int32_t v, IntBool a) { return a._value == v; }
// Compared as 64-bit signed numbers: -1 never equals 4294967295.
constexpr bool operator==(IntBool a, uint32_t v) { return static_cast<int64_t>(a._value) == static_cast<int64_t>(v); }
constexpr bool operator==(uint32_t v, IntBool a) { return a == v; }

constexpr bool operator!=(IntBool a, IntBool b) { return !(a == b); }
constexpr bool operator!=(IntBool a, bool b) { return !(a == b); }
constexpr bool operator!=(bool b, IntBool a) { return !(a == b); }
constexpr bool operator!=(IntBool a, int32_t v) { return !(a == v); }
constexpr bool operator!=(int32_t v, IntBool a) { return !(a == v); }
constexpr bool operator!=(IntBool a, uint32_t v) { return !(a == v); }
constexpr bool operator!=(uint32_t v, IntBool a) { return !(a == v); }

// Logical, not bitwise: 3 & 1 is false here because 3 is not true. Both operands are evaluated, as
// an overloaded operator takes them as arguments.
constexpr bool operator&(IntBool a, IntBool b) { return a.AsBool() && b.AsBool(); }
constexpr bool operator&(IntBool a, bool b) { return a.AsBool() && b; }
constexpr bool operator&(bool b, IntBool a) { return a.AsBool() && b; }
constexpr bool operator|(IntBool a, IntBool b) { return a.AsBool() || b.AsBool(); }
constexpr bool operator|(IntBool a, bool b) { return a.AsBool() || b; }
constexpr bool operator|(bool b, IntBool a) { return a.AsBool() || b; }

}  // namespace Metrofab

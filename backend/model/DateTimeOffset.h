#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace OmbrelApi {

// A point in time together with the UTC offset it was expressed in: the local wall-clock time
// in 100-nanosecond ticks since 0001-01-01T00:00:00, and the offset in minutes.
class DateTimeOffset {
 public:
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr std::int64_t TicksPerDay = 1440 * TicksPerMinute;
  static constexpr std::int64_t MaxTicks = 3'652'059 * TicksPerDay - 1;  // 9999-12-31T23:59:59.9999999
  static constexpr int MaxOffsetMinutes = 14 * 60;

  // The minimum date: 0001-01-01T00:00:00+00:00.
  constexpr DateTimeOffset() = default;

  // Throws std::out_of_range for a date, time or offset outside the representable range.
  static DateTimeOffset FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                  std::int64_t fractionTicks = 0, int offsetMinutes = 0);
  static DateTimeOffset FromTicks(std::int64_t localTicks, int offsetMinutes);
  static DateTimeOffset FromTimePoint(std::chrono::system_clock::time_point utc, int offsetMinutes = 0);
  static constexpr DateTimeOffset MinValue() { return DateTimeOffset(); }

  // ISO 8601 text: "Z" or a numeric offset is kept; a text without offset is local device time.
  // Throws std::invalid_argument when the text is not a date.
  static DateTimeOffset Parse(std::string_view text);

  constexpr std::int64_t Ticks() const { return ticks_; }
  constexpr int OffsetMinutes() const { return offset_; }
  constexpr std::int64_t UtcTicks() const { return ticks_ - offset_ * TicksPerMinute; }
  // Throws std::out_of_range for dates the system clock cannot hold.
  std::chrono::system_clock::time_point ToTimePoint() const;

  // 2025-03-01T09:30:00.25+08:00: up to seven fraction digits, trailing zeros dropped, offset never "Z".
  std::string ToString() const;
  void AppendTo(std::string& out) const;

  // Same local time and same offset.
  constexpr bool operator==(const DateTimeOffset&) const = default;

 private:
  constexpr DateTimeOffset(std::int64_t ticks, int offset) : ticks_(ticks), offset_(offset) {}
  std::int64_t ticks_ = 0;
  int offset_ = 0;
};

}  // namespace OmbrelApi

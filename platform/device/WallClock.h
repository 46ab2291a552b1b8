#pragma once
// The device's calendar clock and its local time. Real time unless a test or tool sets
// it; the time zone is the system's (TZ) unless set here with an IANA name.

#include <chrono>
#include <optional>
#include <string>

namespace engine::WallClock {

using TimePoint = std::chrono::system_clock::time_point;

TimePoint Now();
// Freezes the clock at `t`; Advance moves a frozen clock on.
void Set(TimePoint t);
void Advance(std::chrono::system_clock::duration d);
void UseRealTime();
bool IsFrozen();

// Civil date and time in the device's time zone.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  bool operator==(const LocalDateTime&) const = default;
};

// "" restores the zone the process started with.
void SetTimeZone(const std::string& ianaName);
std::string TimeZone();

LocalDateTime ToLocal(TimePoint t);
// The instant a local date and time names; none for an impossible date (31 February).
// A time inside a daylight-saving gap moves forward as the system's rules say.
std::optional<TimePoint> FromLocal(const LocalDateTime& local);
std::string FormatLocal(TimePoint t);  // "yyyy-MM-dd HH:mm:ss" for logs and tests

}  // namespace engine::WallClock

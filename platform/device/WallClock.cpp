/*
 * Serves the current time, real or frozen, and converts between instants and local calendar fields
 * through the C library's time zone rules. One mutex guards both the frozen instant and the
 * process-wide TZ variable, so a conversion here cannot run while SetTimeZone is halfway through a
 * change. The mutex is not recursive: code that holds it must not call another function here that
 * locks it.
 */
#include "platform/device/WallClock.h"

#include <cstdlib>
#include <ctime>
#include <mutex>

#include <fmt/format.h>

namespace engine::WallClock {
namespace {

struct State {
  std::mutex mutex;
  std::optional<TimePoint> frozen;
  bool savedZone = false;
  std::optional<std::string> originalTz;
  std::string zone;
};

State& S() {
  static State state;
  return state;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

}  // namespace

TimePoint Now() {
  std::lock_guard lock(S().mutex);
  return S().frozen ? *S().frozen : std::chrono::system_clock::now();
}

void Set(TimePoint t) {
  std::lock_guard lock(S().mutex);
  S().frozen = t;
}

// On a running clock this also freezes it, at the real time plus `d`.
void Advance(std::chrono::system_clock::duration d) {
  std::lock_guard lock(S().mutex);
  S().frozen = (S().frozen ? *S().frozen : std::chrono::system_clock::now()) + d;
}

void UseRealTime() {
  std::lock_guard lock(S().mutex);
  S().frozen.reset();
}

bool IsFrozen() {
  std::lock_guard lock(S().mutex);
  return S().frozen.has_value();
}

void SetTimeZone(const std::string& ianaName) {
  std::lock_guard lock(S().mutex);
  auto& s = S();
  // The original TZ is saved once, before the first overwrite; a later call would otherwise save a
  // zone set here. An empty optional means TZ was not set at all, so restoring removes it.
  if (!s.savedZone) {
    if (const char* tz = std::getenv("TZ")) s.originalTz = tz;
    s.savedZone = true;
  }
  if (ianaName.empty()) {
    if (s.originalTz) setenv("TZ", s.originalTz->c_str(), 1);
    else unsetenv("TZ");
  } else {
    setenv("TZ", ianaName.c_str(), 1);
  }
  s.zone = ianaName;
  tzset();
}

std::string TimeZone() {
  std::lock_guard lock(S().mutex);
  return S().zone;
}

LocalDateTime ToLocal(TimePoint t) {
  using namespace std::chrono;
  std::lock_guard lock(S().mutex);
  // Rounds down, also before 1970, so the milliseconds stay in 0..999: 1 ms before the epoch gives
  // second -1 and millisecond 999.
  auto secs = floor<seconds>(t);
  std::time_t tt = system_clock::to_time_t(secs);
  std::tm tm{};
  localtime_r(&tt, &tm);
  LocalDateTime l;
  l.year = tm.tm_year + 1900;
  l.month = tm.tm_mon + 1;
  l.day = tm.tm_mday;
  l.hour = tm.tm_hour;
  l.minute = tm.tm_min;
  l.second = tm.tm_sec;
  l.millisecond = static_cast<int>(duration_cast<milliseconds>(t - secs).count());
  return l;
}

std::optional<TimePoint> FromLocal(const LocalDateTime& l) {
  // mktime would normalise an impossible date (31 February into March) instead of refusing it, so
  // ranges are checked first. The month test precedes DaysInMonth, which indexes its table with
  // it.
  if (l.month < 1 || l.month > 12 || l.day < 1 || l.day > DaysInMonth(l.year, l.month) || l.hour < 0 ||
      l.hour > 23 || l.minute < 0 || l.minute > 59 || l.second < 0 || l.second > 59 || l.millisecond < 0 ||
      l.millisecond > 999) {
    return std::nullopt;
  }
  std::lock_guard lock(S().mutex);
  std::tm tm{};
  tm.tm_year = l.year - 1900;
  tm.tm_mon = l.month - 1;
  tm.tm_mday = l.day;
  tm.tm_hour = l.hour;
  tm.tm_min = l.minute;
  tm.tm_sec = l.second;
  // Negative lets the zone rules decide whether daylight saving applies.
  tm.tm_isdst = -1;
  std::time_t tt = mktime(&tm);
  // -1 is mktime's error value but also a real instant, 1969-12-31 23:59:59 UTC, which falls in
  // local year 1969 or 1970 depending on the zone.
  if (tt == static_cast<std::time_t>(-1) && !(l.year == 1969 || l.year == 1970)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(tt) + std::chrono::milliseconds(l.millisecond);
}

std::string FormatLocal(TimePoint t) {
  auto l = ToLocal(t);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", l.year, l.month, l.day, l.hour, l.minute, l.second);
}

}  // namespace engine::WallClock

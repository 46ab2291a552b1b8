/*
 * Converts between calendar fields, 100-nanosecond ticks, system clock time points and ISO 8601
 * text. Parse reads the text with a Scanner and passes the fields to FromParts, which turns them
 * into local ticks for FromTicks; FromTimePoint ends in FromTicks too, so the limits on offset,
 * local time and UTC time are enforced there. AppendTo goes the other way, from ticks through
 * CivilFromDays to digits. Both directions count 0001-01-01 as day 0.
 */
#include "backend/model/DateTimeOffset.h"

#include <cerrno>
#include <ctime>
#include <stdexcept>

namespace OmbrelApi {
namespace {

// Days from 0001-01-01 in the proleptic Gregorian calendar (after H. Hinnant's civil algorithms).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the previous year, so a leap day falls at the very end
  // of the shifted year and needs no special case.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March is month 0 here and February month 11. The division gives the days before a month: 0 for
  // March, 31 for April, 61 for May.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 306;  // 0000-03-01 based; shifted below
}
constexpr std::int64_t kEpochDay = DaysFromCivil(1, 1, 1);
// Evaluates to 719162 days, the distance from tick zero to the Unix epoch used by both time point
// conversions.
constexpr std::int64_t kUnixEpochDay = DaysFromCivil(1970, 1, 1) - kEpochDay;

struct Civil {
  int year;
  unsigned month, day;
};

constexpr Civil CivilFromDays(std::int64_t days) {
  // Counts from 0000-03-01 again. Day 0 becomes 306, which gives mp 10 and so month 1, day 1, and
  // the year goes from 0 to 1.
  std::int64_t z = days + kEpochDay + 306;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of doe before dividing by 365; otherwise the last day of a leap year
  // would land in the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), m, d};
}
static_assert(CivilFromDays(0).year == 1 && CivilFromDays(0).month == 1 && CivilFromDays(0).day == 1);

constexpr bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
constexpr unsigned DaysInMonth(int y, unsigned m) {
  constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1 to 12, as it indexes the table.
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// v must be below 100, or the first character would not be a digit.
void Append2(std::string& out, unsigned v) {
  out.push_back(static_cast<char>('0' + v / 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

// Offset of the device's time zone at the given local wall-clock time, in minutes.
int LocalOffsetMinutes(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value makes mktime work out itself whether daylight saving applies at that time.
  local.tm_isdst = -1;
  // Copied before mktime runs, because mktime normalises the fields of its argument in place.
  std::tm asUtc = local;
  errno = 0;
  const std::time_t instant = std::mktime(&local);
  // -1 is also the valid instant one second before 1970, so errno, cleared above, tells a failure
  // from a result. A failure counts as UTC.
  if (instant == static_cast<std::time_t>(-1) && errno != 0) return 0;
  const std::time_t wall = timegm(&asUtc);
  // The same fields read as UTC minus the true instant give the offset: 09:30 in a zone eight
  // hours ahead is 01:30 UTC, so diff is 28800 and the result 480.
  const long long diff = static_cast<long long>(wall) - static_cast<long long>(instant);
  const int minutes = static_cast<int>(diff / 60);
  return minutes > DateTimeOffset::MaxOffsetMinutes || minutes < -DateTimeOffset::MaxOffsetMinutes ? 0 : minutes;
}

// A forward cursor over a view, so the text must outlive it. Accept and Digits move the position
// only when they succeed, which lets Parse try one form after another.
class Scanner {
 public:
  explicit Scanner(std::string_view t) : text_(t) {}
  bool AtEnd() const { return pos_ == text_.size(); }
  // The '\0' given at the end is neither a digit nor a character Parse asks for, so Accept and
  // IsDigit need no end check of their own.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool Accept(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  // Exactly n decimal digits.
  bool Digits(std::size_t n, int& value) {
    if (text_.size() - pos_ < n) return false;
    value = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const char c = text_[pos_ + i];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    pos_ += n;
    return true;
  }
  bool IsDigit() const { return Peek() >= '0' && Peek() <= '9'; }
  // Has no bounds check; call it only after Peek or IsDigit has shown that a character is left.
  char Next() { return text_[pos_++]; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

[[noreturn]] void NotADate(std::string_view text) {
  throw std::invalid_argument("'" + std::string(text) + "' is not a valid date and time.");
}

}  // namespace

DateTimeOffset DateTimeOffset::FromParts(int year, int month, int day, int hour, int minute, int second,
                                         std::int64_t fractionTicks, int offsetMinutes) {
  // The month is checked before DaysInMonth uses it as an index, so the order of these tests
  // matters. A leap second, 60, is refused.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      static_cast<unsigned>(day) > DaysInMonth(year, static_cast<unsigned>(month)) || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59 || fractionTicks < 0 ||
      fractionTicks >= TicksPerSecond)
    throw std::out_of_range("The date or time is outside the representable range.");
  const std::int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochDay;
  const std::int64_t ticks = days * TicksPerDay + ((hour * 60LL + minute) * 60 + second) * TicksPerSecond +
                             fractionTicks;
  return FromTicks(ticks, offsetMinutes);
}

DateTimeOffset DateTimeOffset::FromTicks(std::int64_t localTicks, int offsetMinutes) {
  if (offsetMinutes > MaxOffsetMinutes || offsetMinutes < -MaxOffsetMinutes)
    throw std::out_of_range("The offset must be within 14 hours of UTC.");
  // Both the local and the UTC time must fit: 0001-01-01T00:00 at +08:00 is refused because its
  // UTC time would be negative.
  const std::int64_t utc = localTicks - offsetMinutes * TicksPerMinute;
  if (localTicks < 0 || localTicks > MaxTicks || utc < 0 || utc > MaxTicks)
    throw std::out_of_range("The date or time is outside the representable range.");
  return DateTimeOffset(localTicks, offsetMinutes);
}

DateTimeOffset DateTimeOffset::FromTimePoint(std::chrono::system_clock::time_point utc, int offsetMinutes) {
  using Ticks100ns = std::chrono::duration<std::int64_t, std::ratio<1, TicksPerSecond>>;
  // floor rounds towards the past also before 1970, where a plain cast would round towards zero:
  // -50 ns becomes tick -1, not 0.
  const std::int64_t sinceUnix = std::chrono::floor<Ticks100ns>(utc.time_since_epoch()).count();
  return FromTicks(kUnixEpochDay * TicksPerDay + sinceUnix + offsetMinutes * TicksPerMinute, offsetMinutes);
}

std::chrono::system_clock::time_point DateTimeOffset::ToTimePoint() const {
  using Ticks100ns = std::chrono::duration<std::int64_t, std::ratio<1, TicksPerSecond>>;
  const Ticks100ns sinceUnix(UtcTicks() - kUnixEpochDay * TicksPerDay);
  // The system clock's range is narrower than ours (about 1678 to 2262 with nanoseconds).
  using Clock = std::chrono::system_clock;
  // Compared in ticks before converting, since scaling a far date to a finer clock unit could
  // overflow.
  if (sinceUnix > std::chrono::duration_cast<Ticks100ns>(Clock::duration::max()) ||
      sinceUnix < std::chrono::duration_cast<Ticks100ns>(Clock::duration::min()))
    throw std::out_of_range("The date is outside the range of the system clock.");
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(sinceUnix));
}

DateTimeOffset DateTimeOffset::Parse(std::string_view text) {
  Scanner s(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::int64_t fraction = 0;
  if (!s.Digits(4, year) || !s.Accept('-') || !s.Digits(2, month) || !s.Accept('-') || !s.Digits(2, day))
    NotADate(text);
  if (s.Accept('T') || s.Accept('t')) {
    if (!s.Digits(2, hour) || !s.Accept(':') || !s.Digits(2, minute)) NotADate(text);
    if (s.Accept(':')) {
      if (!s.Digits(2, second)) NotADate(text);
      if (s.Accept('.') || s.Accept(',')) {
        if (!s.IsDigit()) NotADate(text);
        // Ticks hold seven digits; further digits are below their resolution and dropped.
        int digits = 0;
        while (s.IsDigit()) {
          const int d = s.Next() - '0';
          if (digits < 7) fraction = fraction * 10 + d;
          ++digits;
        }
        // Pads to seven digits so the value is in ticks: ".25" gives 25, then 2500000.
        for (; digits < 7; ++digits) fraction *= 10;
      }
    }
  }
  bool hasOffset = false;
  int offset = 0;
  if (s.Accept('Z') || s.Accept('z')) {
    hasOffset = true;
  } else if (s.Peek() == '+' || s.Peek() == '-') {
    const bool negative = s.Next() == '-';
    int oh = 0, om = 0;
    if (!s.Digits(2, oh)) NotADate(text);
    if (s.Accept(':')) {
      if (!s.Digits(2, om)) NotADate(text);
    } else if (s.IsDigit() && !s.Digits(2, om)) {
      NotADate(text);
    }
    if (om > 59) NotADate(text);
    offset = (oh * 60 + om) * (negative ? -1 : 1);
    hasOffset = true;
  }
  if (!s.AtEnd()) NotADate(text);
  // The fields are not range-checked yet. mktime normalises odd ones such as month 13, and
  // FromParts then refuses them.
  if (!hasOffset) offset = LocalOffsetMinutes(year, month, day, hour, minute, second);
  // Range errors, including an offset beyond 14 hours, become the same invalid_argument as
  // malformed text.
  try {
    return FromParts(year, month, day, hour, minute, second, fraction, offset);
  } catch (const std::out_of_range&) {
    NotADate(text);
  }
}

void DateTimeOffset::AppendTo(std::string& out) const {
  const std::int64_t days = ticks_ / TicksPerDay;
  std::int64_t rest = ticks_ % TicksPerDay;
  const Civil c = CivilFromDays(days);
  const auto hour = static_cast<unsigned>(rest / (3600 * TicksPerSecond));
  rest %= 3600 * TicksPerSecond;
  const auto minute = static_cast<unsigned>(rest / TicksPerMinute);
  rest %= TicksPerMinute;
  const auto second = static_cast<unsigned>(rest / TicksPerSecond);
  std::int64_t fraction = rest % TicksPerSecond;

  Append2(out, static_cast<unsigned>(c.year) / 100);
  Append2(out, static_cast<unsigned>(c.year) % 100);
  out.push_back('-');
  Append2(out, c.month);
  out.push_back('-');
  Append2(out, c.day);
  out.push_back('T');
  Append2(out, hour);
  out.push_back(':');
  Append2(out, minute);
  out.push_back(':');
  Append2(out, second);
  if (fraction != 0) {
    char digits[7];
    // Filled from the right so leading zeros survive: 500 ticks become "0000500" and print as
    // ".00005".
    for (int i = 6; i >= 0; --i) {
      digits[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    // The loop stops by itself, because a non-zero fraction has at least one non-zero digit.
    int n = 7;
    while (digits[n - 1] == '0') --n;
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(n));
  }
  // The sign is written separately, so -330 splits into 5 and 30 and prints as "-05:30".
  const int absOffset = offset_ < 0 ? -offset_ : offset_;
  out.push_back(offset_ < 0 ? '-' : '+');
  Append2(out, static_cast<unsigned>(absOffset / 60));
  out.push_back(':');
  Append2(out, static_cast<unsigned>(absOffset % 60));
}

std::string DateTimeOffset::ToString() const {
  std::string out;
  // The longest text: 19 characters of date and time, 8 of fraction and 6 of offset.
  out.reserve(33);
  AppendTo(out);
  return out;
}

}  // namespace OmbrelApi

/*
 * Reads and writes notification dates at fixed character positions. Parsing checks the length,
 * then the separators, then the digits, and last whether the date exists, so the later steps can
 * index the text freely.
 */
#include "framework/services/NotificationDate.h"

#include <fmt/format.h>

namespace PushNotifications {
namespace {

// The caller must ensure that at + count lies within the text. On a non-digit, `out` stays
// unchanged.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    // For "2024" the value grows 2, 20, 202, 2024.
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

}  // namespace

std::optional<engine::WallClock::LocalDateTime> ParseNotificationDate(std::string_view text) {
  // dd-MM-yyyy HH:mm:ss
  // 0123456789012345678
  if (text.size() != 19) return std::nullopt;
  if (text[2] != '-' || text[5] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
  engine::WallClock::LocalDateTime l;
  if (!Digits(text, 0, 2, l.day) || !Digits(text, 3, 2, l.month) || !Digits(text, 6, 4, l.year) ||
      !Digits(text, 11, 2, l.hour) || !Digits(text, 14, 2, l.minute) || !Digits(text, 17, 2, l.second)) {
    return std::nullopt;
  }
  // Four digits also allow "0000", which is refused here.
  if (l.year < 1) return std::nullopt;
  // Calendar check: the instant must exist.
  if (!engine::WallClock::FromLocal(l)) return std::nullopt;
  return l;
}

std::string FormatNotificationDate(const engine::WallClock::LocalDateTime& l) {
  return fmt::format("{:02}-{:02}-{:04} {:02}:{:02}:{:02}", l.day, l.month, l.year, l.hour, l.minute, l.second);
}

}  // namespace PushNotifications

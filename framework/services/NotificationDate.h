#pragma once
// The fire-date text of a scheduled notification: "dd-MM-yyyy HH:mm:ss", local time.

#include <optional>
#include <string>
#include <string_view>

#include "platform/device/WallClock.h"

namespace PushNotifications {

inline constexpr const char* kDateFormat = "dd-MM-yyyy HH:mm:ss";

// Exactly that pattern: two-digit day, month, 24-hour hour, minute and second, a
// four-digit year, nothing before or after. None for any other text or a date that
// does not exist.
std::optional<engine::WallClock::LocalDateTime> ParseNotificationDate(std::string_view text);
std::string FormatNotificationDate(const engine::WallClock::LocalDateTime& local);

}  // namespace PushNotifications

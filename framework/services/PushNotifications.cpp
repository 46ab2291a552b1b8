/*
 * Registers notification channels, obtains the permission and then schedules the configured
 * notifications. InitNotifications starts the chain; a permission already held leads straight to
 * OnPermissionGranted, otherwise a coroutine waits for the player's answer. Granting cancels what
 * was scheduled and sends each record again, and SendNotification skips those whose time has
 * passed.
 */
#include "framework/services/PushNotifications.h"

#include "framework/services/NotificationDate.h"
#include "platform/Debug.h"
#include "platform/device/Permissions.h"

namespace PushNotifications {

namespace LN = engine::LocalNotifications;

engine::WallClock::TimePoint PushNotificationContent::DateTime() const {
  if (auto local = ParseNotificationDate(_dateTime))
    if (auto instant = engine::WallClock::FromLocal(*local)) return *instant;
  engine::Debug::LogError("Invalid date format. Returning default DateTime.Now.");
  return engine::WallClock::Now();
}

void NotificationsController::InitNotifications() {
  if (!_androidNotifications) {
    engine::Debug::LogError("[NotificationsController] No AndroidNotifications component set");
    return;
  }
  // Channels are registered before the permission is requested, because a permission already held
  // schedules notifications within that very call.
  for (const auto& channel : _channelsData)
    if (channel) _androidNotifications->RegisterNotificationChannel(*channel);
  _androidNotifications->RequestAuthorization();
}

void AndroidNotifications::RegisterNotificationChannel(const ChannelData& channel) {
  LN::Channel c;
  c.id = channel.ChanngelId() ? channel.ChanngelId()->name() : std::string();
  c.name = channel.name();
  c.description = channel.Description();
  c.importance = channel.Importance();
  LN::RegisterNotificationChannel(c);
}

void AndroidNotifications::RequestAuthorization() {
  if (engine::Permissions::HasUserAuthorizedPermission(engine::Permissions::kPostNotifications)) {
    OnPermissionGranted();
    return;
  }
  StartCoroutine(RequestNotificationPermission());
}

engine::Task<void> AndroidNotifications::RequestNotificationPermission() {
  auto request = LN::CreatePermissionRequest();
  while (request->Status() == LN::PermissionStatus::RequestPending) co_await engine::NextFrame();
  switch (request->Status()) {
    case LN::PermissionStatus::Allowed:
      OnPermissionGranted();
      break;
    case LN::PermissionStatus::Denied:
      OnPermissionDenied();
      break;
    // Other outcomes run neither handler, so nothing is scheduled.
    default:
      break;
  }
}

void AndroidNotifications::OnPermissionGranted() {
  // Clearing first keeps a repeated run from scheduling the same records twice.
  LN::CancelAllNotifications();
  for (const auto& content : _notificationContent)
    if (content) SendNotification(*content);
}

void AndroidNotifications::SendNotification(const PushNotificationContent& content) {
  // Read before `now` on purpose of order: an unreadable date falls back to the current time,
  // which is then not ahead of `now`, so the record is skipped below.
  auto when = content.DateTime();
  auto now = engine::WallClock::Now();
  auto ahead = std::chrono::duration<double>(when - now).count();
  // A date one hour ahead gives 3600 and is scheduled; zero or a negative number means the time
  // has come or gone.
  if (ahead <= 0) return;
  LN::Notification n;
  n.title = content.Title();
  n.text = content.Text();
  n.fireTime = now + std::chrono::duration_cast<engine::WallClock::TimePoint::duration>(std::chrono::duration<double>(ahead));
  n.smallIcon = "logo";
  n.largeIcon = "large_icon";
  // Must be the same name that RegisterNotificationChannel used as the channel's id, since that is
  // what links the two.
  std::string channel = content.ChanngelId() ? content.ChanngelId()->name() : std::string();
  try {
    LN::SendNotification(n, channel);
  } catch (const std::exception& e) {
    // One bad record must not keep the others from being scheduled.
    engine::Debug::LogError(std::string("[AndroidNotifications] ") + e.what());
  }
}

}  // namespace PushNotifications

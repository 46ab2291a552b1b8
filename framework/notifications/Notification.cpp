#include "framework/notifications/Notification.h"

#include "platform/Debug.h"
#include "platform/Task.h"

namespace internal_notifications {

const char* ToString(NotificationIcon icon) {
  switch (icon) {
    case NotificationIcon::Air: return "Air";
    case NotificationIcon::Bio: return "Bio";
    case NotificationIcon::Fire: return "Fire";
    case NotificationIcon::Heart: return "Heart";
    case NotificationIcon::Mind: return "Mind";
    case NotificationIcon::Sand: return "Sand";
    case NotificationIcon::Sap: return "Sap";
    case NotificationIcon::SapAlternative: return "SapAlternative";
    case NotificationIcon::Vita: return "Vita";
    case NotificationIcon::Water: return "Water";
  }
  return "";
}

void Notification::SetMessage(const std::string& message) {
  // Count characters, not bytes, so a cut never splits a UTF-8 sequence.
  size_t chars = 0, i = 0;
  while (i < message.size() && chars < static_cast<size_t>(MaxLength)) {
    auto c = static_cast<unsigned char>(message[i]);
    i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    ++chars;
  }
  _message = message.substr(0, std::min(i, message.size()));
}

static const engine::Action<>& SharedEmptyCallback() {
  static const engine::Action<> empty([] {});
  return empty;
}

NotificationBuilder NotificationBuilder::CreateNotification() {
  NotificationBuilder b;
  b._notification = std::make_shared<Notification>();
  b._notification->ButtonPress += SharedEmptyCallback();
  return b;
}

NotificationBuilder& NotificationBuilder::SetMessage(const std::string& message) {
  _notification->SetMessage(message);
  return *this;
}
float NotificationBuilder::CalculateSeconds(int seconds, int minutes, int hours, int days) {
  return static_cast<float>(minutes) * SecondsInMinute + static_cast<float>(seconds) + static_cast<float>(hours) * SecondsInHour +
         static_cast<float>(days) * SecondsInDay;
}
NotificationBuilder& NotificationBuilder::AddDelay(int seconds, int minutes, int hours, int days) {
  _notification->Delay += CalculateSeconds(seconds, minutes, hours, days);
  return *this;
}
NotificationBuilder& NotificationBuilder::AddSeconds(int n) { _notification->Delay += static_cast<float>(n); return *this; }
NotificationBuilder& NotificationBuilder::AddMinutes(int n) { _notification->Delay += static_cast<float>(n) * SecondsInMinute; return *this; }
NotificationBuilder& NotificationBuilder::AddHours(int n) { _notification->Delay += static_cast<float>(n) * SecondsInHour; return *this; }
NotificationBuilder& NotificationBuilder::AddDays(int n) { _notification->Delay += static_cast<float>(n) * SecondsInDay; return *this; }
NotificationBuilder& NotificationBuilder::AddCallback(engine::Action<> callback) {
  _notification->ButtonPress += std::move(callback);
  return *this;
}
NotificationBuilder& NotificationBuilder::AddImage(std::shared_ptr<engine::Sprite> sprite) {
  _notification->Icon = std::move(sprite);
  return *this;
}
std::string NotificationBuilder::GetIconResourcePath(NotificationIcon icon) { return std::string("Icons/") + ToString(icon); }
NotificationBuilder& NotificationBuilder::AddImage(NotificationIcon icon) {
  std::string path = GetIconResourcePath(icon);
  auto sprite = engine::Resources::LoadSprite(path);
  if (!sprite) engine::Debug::LogWarning("Could not load sprite at path: " + path);
  _notification->Icon = sprite;
  return *this;
}

engine::Event<NotificationPtr>& NotificationManager::OnDisplayNotification() {
  static engine::Event<NotificationPtr> e;
  return e;
}
engine::Event<ErrorNotificationPtr>& NotificationManager::OnDisplayWarning() {
  static engine::Event<ErrorNotificationPtr> e;
  return e;
}
engine::Event<ErrorNotificationPtr>& NotificationManager::OnDisplayError() {
  static engine::Event<ErrorNotificationPtr> e;
  return e;
}

void NotificationManager::AddNotification(NotificationPtr notification) { ShowNotification(std::move(notification)); }

static engine::Task<void> ShowAfterDelay(NotificationPtr notification) {
  co_await engine::WaitSeconds(notification->Delay);
  if (NotificationManager::OnDisplayNotification().IsSet()) NotificationManager::OnDisplayNotification().Invoke(notification);
}

void NotificationManager::ShowNotification(NotificationPtr notification) {
  if (!notification) return;
  ShowAfterDelay(std::move(notification)).Forget();
}
void NotificationManager::ShowWarning(ErrorNotificationPtr notification) {
  if (notification && OnDisplayWarning().IsSet()) OnDisplayWarning().Invoke(notification);
}
void NotificationManager::ShowError(ErrorNotificationPtr notification) {
  if (notification && OnDisplayError().IsSet()) OnDisplayError().Invoke(notification);
}

}  // namespace internal_notifications

#pragma once
// Toasts and panels the game shows to the player: the records, their builder and the static
// entry point every feature calls.

#include <memory>
#include <string>

#include "platform/Event.h"
#include "platform/ui/UIDocument.h"

namespace internal_notifications {

enum class NotificationIcon : std::int32_t { Air = 0, Bio = 1, Fire = 2, Heart = 3, Mind = 4, Sand = 5, Sap = 6, SapAlternative = 7, Vita = 8, Water = 9 };
const char* ToString(NotificationIcon icon);

class Notification {
 public:
  static constexpr int MaxLength = 140;
  const std::string& Message() const { return _message; }
  // Longer texts keep their first MaxLength characters.
  void SetMessage(const std::string& message);
  float Delay = 0;
  std::shared_ptr<engine::Sprite> Icon;
  engine::Event<> ButtonPress;

 private:
  std::string _message;
};
using NotificationPtr = std::shared_ptr<Notification>;

struct ErrorNotification {
  std::string Message;
  std::string DebugError;
  engine::Action<> OkButton;
};
using ErrorNotificationPtr = std::shared_ptr<ErrorNotification>;

class NotificationBuilder {
 public:
  static constexpr float SecondsInMinute = 60;
  static constexpr float SecondsInHour = 3600;
  static constexpr float SecondsInDay = 86400;

  static NotificationBuilder CreateNotification();
  NotificationBuilder& SetMessage(const std::string& message);
  NotificationBuilder& AddDelay(int seconds, int minutes, int hours, int days);
  static float CalculateSeconds(int seconds, int minutes, int hours, int days);
  NotificationBuilder& AddSeconds(int n);
  NotificationBuilder& AddMinutes(int n);
  NotificationBuilder& AddHours(int n);
  NotificationBuilder& AddDays(int n);
  NotificationBuilder& AddCallback(engine::Action<> callback);
  NotificationBuilder& AddImage(std::shared_ptr<engine::Sprite> sprite);
  // Loads "Icons/<name>" from the built-in resources; warns when it is missing.
  NotificationBuilder& AddImage(NotificationIcon icon);
  static std::string GetIconResourcePath(NotificationIcon icon);
  NotificationPtr Build() const { return _notification; }

 private:
  NotificationPtr _notification;
};

class NotificationManager {
 public:
  static engine::Event<NotificationPtr>& OnDisplayNotification();
  static engine::Event<ErrorNotificationPtr>& OnDisplayWarning();
  static engine::Event<ErrorNotificationPtr>& OnDisplayError();
  static void AddNotification(NotificationPtr notification);
  // Waits the toast's delay (game time), then offers it to whoever listens; nobody: it is lost.
  static void ShowNotification(NotificationPtr notification);
  static void ShowWarning(ErrorNotificationPtr notification);
  static void ShowError(ErrorNotificationPtr notification);
};

}  // namespace internal_notifications

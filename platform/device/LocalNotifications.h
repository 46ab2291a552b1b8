#pragma once
// Local notifications on channels, as the phone keeps them: registered channels,
// notifications scheduled for a fire time, and the permission to post them. The
// permission dialog's answer comes from a script.

#include <memory>
#include <string>
#include <vector>

#include "platform/device/WallClock.h"

namespace engine::LocalNotifications {

enum class Importance { None, Low, Default, High };

struct Channel {
  std::string id;
  std::string name;
  std::string description;
  Importance importance = Importance::Default;
};

struct Notification {
  std::string title;
  std::string text;
  WallClock::TimePoint fireTime{};
  std::string smallIcon;
  std::string largeIcon;
};

struct Scheduled {
  int id = 0;
  std::string channelId;
  Notification notification;
};

enum class PermissionStatus {
  NotRequested,
  Allowed,
  Denied,
  DeniedDontAskAgain,
  RequestPending,
  NotificationsBlockedForApp,
};

const char* ToString(PermissionStatus status);

// A dialog asking the player to allow notifications.
class PermissionRequest {
 public:
  PermissionStatus Status() const { return status_; }

 private:
  friend void AnswerPendingRequests(PermissionStatus);
  friend std::shared_ptr<PermissionRequest> CreatePermissionRequest();
  PermissionStatus status_ = PermissionStatus::RequestPending;
};

// A channel with an id already registered is replaced.
void RegisterNotificationChannel(const Channel& channel);
const std::vector<Channel>& Channels();
// Returns the notification's id. Throws std::invalid_argument for an unknown channel.
int SendNotification(const Notification& notification, const std::string& channelId);
// Cancels every scheduled notification and removes every shown one.
void CancelAllNotifications();
// Scheduled notifications whose fire time is still ahead of the wall clock, in send order.
std::vector<Scheduled> Pending();
// Those whose fire time has come (shown on the phone), in send order.
std::vector<Scheduled> Shown();

std::shared_ptr<PermissionRequest> CreatePermissionRequest();

// Script: the answer the next dialogs get at once (RequestPending leaves them open),
// and the answer for dialogs left open.
void SetPermissionAnswer(PermissionStatus status);
void AnswerPendingRequests(PermissionStatus status);
int PermissionRequestCount();
void Reset();

}  // namespace engine::LocalNotifications

#pragma once
// Local push notifications: channels and fixed-date contents from configuration records,
// scheduled when the controller's scene starts, once the player allows notifications.

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/device/LocalNotifications.h"
#include "platform/device/WallClock.h"

namespace PushNotifications {

// A record's own name identifies the channel, for registering and for sending alike.
class ChannelId {
 public:
  explicit ChannelId(std::string name = "ChannelId", std::string id = {}) : _name(std::move(name)), _id(std::move(id)) {}
  const std::string& name() const { return _name; }
  const std::string& Id() const { return _id; }

 private:
  std::string _name;
  std::string _id;
};

class ChannelData {
 public:
  ChannelData(std::string name, std::shared_ptr<const ChannelId> channelId, std::string description,
              engine::LocalNotifications::Importance importance, std::string displayName = {})
      : _recordName(std::move(name)),
        _channgelId(std::move(channelId)),
        _name(std::move(displayName)),
        _description(std::move(description)),
        _importance(importance) {}

  const std::string& name() const { return _recordName; }
  const std::shared_ptr<const ChannelId>& ChanngelId() const { return _channgelId; }
  const std::string& Name() const { return _name; }
  const std::string& Description() const { return _description; }
  engine::LocalNotifications::Importance Importance() const { return _importance; }

 private:
  std::string _recordName;
  std::shared_ptr<const ChannelId> _channgelId;
  std::string _name;
  std::string _description;
  engine::LocalNotifications::Importance _importance;
};

class PushNotificationContent {
 public:
  PushNotificationContent(std::shared_ptr<const ChannelId> channelId, std::string title, std::string text,
                          std::string dateTime)
      : _channgelId(std::move(channelId)), _title(std::move(title)), _text(std::move(text)), _dateTime(std::move(dateTime)) {}

  const std::shared_ptr<const ChannelId>& ChanngelId() const { return _channgelId; }
  const std::string& Title() const { return _title; }
  const std::string& Text() const { return _text; }
  const std::string& DateTimeText() const { return _dateTime; }
  // The fire date ("dd-MM-yyyy HH:mm:ss", local time); the current time, with an error
  // in the log, when the text is not in that form.
  engine::WallClock::TimePoint DateTime() const;

 private:
  std::shared_ptr<const ChannelId> _channgelId;
  std::string _title;
  std::string _text;
  std::string _dateTime;  // Use format: dd-MM-yyyy HH:mm:ss
};

class AndroidNotifications : public engine::MonoBehaviour {
 public:
  std::vector<std::shared_ptr<const PushNotificationContent>> _notificationContent;

  void RegisterNotificationChannel(const ChannelData& channel);
  void RequestAuthorization();
  void OnPermissionGranted();
  void OnPermissionDenied() {}
  void SendNotification(const PushNotificationContent& content);

 private:
  engine::Task<void> RequestNotificationPermission();
};

// No behaviour exists for iOS.
class IOsNotifications : public engine::MonoBehaviour {};

class NotificationsController : public engine::MonoBehaviour {
 public:
  engine::Ref<AndroidNotifications> _androidNotifications;
  engine::Ref<IOsNotifications> _iosNotifications;
  std::vector<std::shared_ptr<const ChannelData>> _channelsData;

  void InitNotifications();

 protected:
  void Start() override { InitNotifications(); }
};

}  // namespace PushNotifications

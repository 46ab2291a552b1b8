#pragma once
// Reward toasts, each with the icon of its energy or resource.

#include <optional>
#include <string>

#include "backend/model/Enums.h"
#include "backend/model/PortalRecords.h"
#include "backend/model/QuestRecords.h"
#include "framework/notifications/Notification.h"

namespace OmbrelMap {

class NotificationsUtils {
 public:
  // The toast icon of an energy; Sap for a value outside the table.
  static internal_notifications::NotificationIcon GetNotificationIconForEnergyType(OmbrelApi::EEnergyType type);
  // The icon of a resource kind; none for experience and the landmark stickers.
  static std::optional<internal_notifications::NotificationIcon> GetNotificationIconForResourceType(OmbrelApi::EResourceType type);
  static void SendNotification(const std::string& message, internal_notifications::NotificationIcon icon);
  static void ShowResourceResourceNotification(OmbrelApi::EResourceType type, int amount);
  // One toast per positive amount whose member name is a resource kind with an icon, in the
  // record's declared order.
  static void ShowRewardsNotification(const OmbrelApi::ResourcesMapDto& rewards);
  static void ShowEnergyRewardNotification(const OmbrelApi::PortalCheckInClaimDto& claim, OmbrelApi::EEnergyType energyType);
};

}  // namespace OmbrelMap

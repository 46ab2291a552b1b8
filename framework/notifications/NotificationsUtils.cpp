/*
 * Turns rewards into toasts and hands them to the notification manager, choosing an icon by energy
 * or resource kind. For a reward record, each member is converted to text, read back as a number
 * and matched by name to a resource kind; members that fail a step are skipped. A portal claim
 * takes a shorter path that sends its two toasts directly.
 */
#include "framework/notifications/NotificationsUtils.h"

#include <fmt/format.h>

#include <charconv>
#include <functional>
#include <map>

namespace OmbrelMap {

using internal_notifications::NotificationBuilder;
using internal_notifications::NotificationIcon;
using internal_notifications::NotificationManager;
using OmbrelApi::EEnergyType;
using OmbrelApi::EResourceType;

// The table is built on the first call and reused. Unlike the resource lookup, this one returns an
// icon for any input.
NotificationIcon NotificationsUtils::GetNotificationIconForEnergyType(EEnergyType type) {
  static const std::map<EEnergyType, NotificationIcon> table = {
      {EEnergyType::Fire, NotificationIcon::Fire},   {EEnergyType::Water, NotificationIcon::Water},
      {EEnergyType::Vita, NotificationIcon::Vita},   {EEnergyType::Bio, NotificationIcon::Bio},
      {EEnergyType::Air, NotificationIcon::Air},     {EEnergyType::Heart, NotificationIcon::Heart},
      {EEnergyType::Mind, NotificationIcon::Mind},   {EEnergyType::Sand, NotificationIcon::Sand}};
  auto it = table.find(type);
  return it == table.end() ? NotificationIcon::Sap : it->second;
}

std::optional<NotificationIcon> NotificationsUtils::GetNotificationIconForResourceType(EResourceType type) {
  static const std::map<EResourceType, NotificationIcon> table = {
      {EResourceType::Sap, NotificationIcon::Sap},     {EResourceType::Fire, NotificationIcon::Fire},
      {EResourceType::Water, NotificationIcon::Water}, {EResourceType::Vita, NotificationIcon::Vita},
      {EResourceType::Bio, NotificationIcon::Bio},     {EResourceType::Air, NotificationIcon::Air},
      {EResourceType::Heart, NotificationIcon::Heart}, {EResourceType::Mind, NotificationIcon::Mind},
      {EResourceType::Sand, NotificationIcon::Sand}};
  auto it = table.find(type);
  // An empty result tells callers to show no toast for this kind.
  if (it == table.end()) return std::nullopt;
  return it->second;
}

void NotificationsUtils::SendNotification(const std::string& message, NotificationIcon icon) {
  NotificationManager::AddNotification(NotificationBuilder::CreateNotification().SetMessage(message).AddImage(icon).Build());
}

void NotificationsUtils::ShowResourceResourceNotification(EResourceType type, int amount) {
  auto icon = GetNotificationIconForResourceType(type);
  // Kinds without an icon are dropped silently.
  if (!icon) return;
  SendNotification(fmt::format("You gained +{} in {}", amount, OmbrelApi::MemberName(type)), *icon);
}

namespace {
// The reward record's members in declared order, each with its text form.
struct Member {
  const char* name;
  std::function<std::string(const OmbrelApi::ResourcesMapDto&)> text;
};
// Pairs each member's name with a reader for its text, so ShowRewardsNotification can walk the
// record in a loop. A new resource needs a row here, an enum entry of the same name and an icon,
// or it gets no toast.
const std::vector<Member>& Members() {
  using R = OmbrelApi::ResourcesMapDto;
  // Both helpers capture a pointer to member, not a value, so the static table holds no reward
  // data and works for any record.
  auto amount = [](std::int32_t R::*m) { return [m](const R& r) { return std::to_string(r.*m); }; };
  auto flag = [](bool R::*m) { return [m](const R& r) { return std::string(r.*m ? "True" : "False"); }; };
  static const std::vector<Member> members = {
      {"Exp", amount(&R::Exp)},         {"Sap", amount(&R::Sap)},           {"Fire", amount(&R::Fire)},
      {"Water", amount(&R::Water)},     {"Vita", amount(&R::Vita)},         {"Bio", amount(&R::Bio)},
      {"Air", amount(&R::Air)},         {"Heart", amount(&R::Heart)},       {"Mind", amount(&R::Mind)},
      {"Sand", amount(&R::Sand)},       {"Merlion", flag(&R::Merlion)},     {"MarinaBay", flag(&R::MarinaBay)},
      {"FlyWheel", flag(&R::FlyWheel)}, {"ArtScience", flag(&R::ArtScience)}, {"FlowerDome", flag(&R::FlowerDome)},
      {"SuperTree", flag(&R::SuperTree)},
      {"AdditionalProperties", [](const R& r) { return r.AdditionalProperties.empty() ? std::string() : std::string("{...}"); }},
  };
  return members;
}
// Accepts text only if all of it is one 32-bit decimal integer: "12" gives 12, while "True",
// "12x", empty text and values out of range give nothing. This is how the flag members drop out of
// the reward toasts.
std::optional<std::int32_t> ReadInt32(const std::string& text) {
  std::int32_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}
// Links a record member to a resource kind purely by name, so renaming either side breaks the
// match and its toast disappears.
std::optional<EResourceType> ResourceNamed(const std::string& name) {
  for (const auto& e : OmbrelApi::EnumTraits<EResourceType>::entries)
    if (e.name == name) return e.value;  // letter case included
  return std::nullopt;
}
}  // namespace

void NotificationsUtils::ShowRewardsNotification(const OmbrelApi::ResourcesMapDto& rewards) {
  for (const auto& m : Members()) {
    auto value = ReadInt32(m.text(rewards));
    // Zero and negative amounts are passed over, so a record with Sap 5 and Fire 0 yields a toast
    // for Sap alone.
    if (!value || *value <= 0) continue;
    auto type = ResourceNamed(m.name);
    // Exp can pass the number test but has no entry in the icon table, so it stops here.
    if (!type || !GetNotificationIconForResourceType(*type)) continue;
    ShowResourceResourceNotification(*type, *value);
  }
}

// Sends the Sap toast first, then the energy toast with the icon of the given energy type.
void NotificationsUtils::ShowEnergyRewardNotification(const OmbrelApi::PortalCheckInClaimDto& claim, EEnergyType energyType) {
  // A claim without rewards is treated as all zeros. Amounts aren't filtered here, so both toasts
  // still go out, showing +0.
  OmbrelApi::PortalCheckInRewardsDto rewards = claim.Rewards.value_or(OmbrelApi::PortalCheckInRewardsDto{0, 0, 0, {}});
  SendNotification(fmt::format("You gained +{} in Sap", rewards.Sap), NotificationIcon::Sap);
  SendNotification(fmt::format("You gained +{} Energy", rewards.Energy), GetNotificationIconForEnergyType(energyType));
}

}  // namespace OmbrelMap

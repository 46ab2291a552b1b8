/*
 * Defines the portal data exchanged with the back end: map entries, full portals, create and
 * update bodies, and check-in status and results. The initialisers fix what a freshly built record
 * holds before anything is read into it, and they differ between records that otherwise look
 * alike. The two PageName specialisations give the shared Page template the names of the portal
 * pages, and the DescriptorOf overloads supply the JSON layout of the single records.
 */
#pragma once

#include "backend/model/Page.h"

namespace OmbrelApi {

// A geographic point.
struct LocationPointDto {
  Text Type;
  // Starts from an explicit empty vector rather than from List's own default.
  List<double> Coordinates = std::vector<double>{};
  JsonObject AdditionalProperties;
};

// A portal as placed on the map; also the game's portal model.
struct GetMapPortalDto {
  Text Name;
  EEnergyType EnergyType{};
  EPortalType PortalType{};
  // Starts engaged with a default point, so a new record has a location object even before one is
  // set.
  std::optional<LocationPointDto> Location = LocationPointDto{};
  Text Id;
  JsonObject AdditionalProperties;
};

// One gallery entry of a portal.
struct PortalItem {
  Text Url;
  Text Image;
  JsonObject AdditionalProperties;
};

// What a portal gives.
struct PortalRewardsDto {
  // The three amounts start at 20, so setting only Energy to 5 gives 5, 20 and 20.
  std::int32_t Energy = 20;
  std::int32_t Sap = 20;
  std::int32_t Exp = 20;
  JsonObject AdditionalProperties;
};

// The partner organisation shown on a portal card.
struct PortalPartnerDto {
  Text Title;
  Text Description;
  Text Url;
  JsonObject AdditionalProperties;
};

// The full portal as read back: the members of CreatePortalDto, then who created, updated and
// deleted it and when, then its id.
struct GetPortalDto {
  Text Name;
  EEnergyType EnergyType{};
  EPortalType PortalType{};
  std::optional<LocationPointDto> Location = LocationPointDto{};
  Text ZohoRecordId;  // the portal's id in the outside customer-records system
  Text CardImage;
  List<PortalItem> Items;
  // Starts empty, so the 20s of PortalRewardsDto come into play only once a rewards object is
  // created.
  std::optional<PortalRewardsDto> Rewards;
  Text Address;
  Text Website;
  Text ShippingCode;
  std::optional<PortalPartnerDto> Partner;
  Text CreatedBy;
  DateTimeOffset CreatedAt;
  Text UpdatedBy;
  DateTimeOffset UpdatedAt;
  Text DeletedBy;
  DateTimeOffset DeletedAt;
  Text Id;
  JsonObject AdditionalProperties;
};

// The body for a new portal. Keep its members in step with GetPortalDto and UpdatePortalDto, which
// repeat them.
struct CreatePortalDto {
  Text Name;
  EEnergyType EnergyType{};
  EPortalType PortalType{};
  std::optional<LocationPointDto> Location = LocationPointDto{};
  Text ZohoRecordId;
  Text CardImage;
  List<PortalItem> Items;
  std::optional<PortalRewardsDto> Rewards;
  Text Address;
  Text Website;
  Text ShippingCode;
  std::optional<PortalPartnerDto> Partner;
  JsonObject AdditionalProperties;
};

struct UpdatePortalDto {
  Text Name;
  EEnergyType EnergyType{};
  EPortalType PortalType{};
  // Starts empty, unlike in the create and read records, so an update does not begin with a
  // default point that nobody chose.
  std::optional<LocationPointDto> Location;
  Text ZohoRecordId;
  Text CardImage;
  List<PortalItem> Items;
  std::optional<PortalRewardsDto> Rewards;
  Text Address;
  Text Website;
  Text ShippingCode;
  std::optional<PortalPartnerDto> Partner;
  JsonObject AdditionalProperties;
};

// Whether a portal can be checked in now.
struct PortalCheckInStatusDto {
  std::optional<DateTimeOffset> CheckInDate;
  EPortalCheckInStatus Status{};
  JsonObject AdditionalProperties;
};

// What one check-in gives.
struct PortalCheckInRewardsDto {
  std::int32_t Energy = 10;
  std::int32_t Sap = 10;
  std::int32_t Exp = 10;
  JsonObject AdditionalProperties;
};

// The result of a check-in.
struct PortalCheckInClaimDto {
  DateTimeOffset CheckInDate;
  // Starts engaged, so a default claim already holds 10 energy, 10 sap and 10 exp.
  std::optional<PortalCheckInRewardsDto> Rewards = PortalCheckInRewardsDto{};
  JsonObject AdditionalProperties;
};

// Page's descriptor reads this value as its record name. The specialisation must be declared
// before that descriptor is first instantiated for the item type, since the primary template has
// no definition.
template <>
struct PageName<GetMapPortalDto> {
  static constexpr std::string_view value = "GetMapPortalsDto";
};
template <>
struct PageName<GetPortalDto> {
  // The page's name, not the item's: it matches the alias GetAllPortalDto below.
  static constexpr std::string_view value = "GetAllPortalDto";
};
using GetMapPortalsDto = Page<GetMapPortalDto>;
using GetAllPortalDto = Page<GetPortalDto>;

// Argument-dependent lookup can find these overloads from a pointer to the record, because they
// share its namespace.
const Wire::RecordDesc& DescriptorOf(const LocationPointDto*);
const Wire::RecordDesc& DescriptorOf(const GetMapPortalDto*);
const Wire::RecordDesc& DescriptorOf(const PortalItem*);
const Wire::RecordDesc& DescriptorOf(const PortalRewardsDto*);
const Wire::RecordDesc& DescriptorOf(const PortalPartnerDto*);
const Wire::RecordDesc& DescriptorOf(const GetPortalDto*);
const Wire::RecordDesc& DescriptorOf(const CreatePortalDto*);
const Wire::RecordDesc& DescriptorOf(const UpdatePortalDto*);
const Wire::RecordDesc& DescriptorOf(const PortalCheckInStatusDto*);
const Wire::RecordDesc& DescriptorOf(const PortalCheckInRewardsDto*);
const Wire::RecordDesc& DescriptorOf(const PortalCheckInClaimDto*);

}  // namespace OmbrelApi

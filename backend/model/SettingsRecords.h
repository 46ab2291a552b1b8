/*
 * Declares the global settings as a tree of plain structs whose leaves carry default numbers and
 * whose groups are optionals. A default value exists only once its group does: a fresh SettingsDto
 * holds no group at all, so code that reads a leaf must test each level on the way down. Each
 * struct has a DescriptorOf overload that supplies its JSON table.
 */
#pragma once

#include "backend/model/PortalRecords.h"

namespace OmbrelApi {

// Every member of the settings records is optional, and no group is created by its parent.

struct PortalsCheckInSettingsDto {
  std::optional<PortalCheckInRewardsDto> Rewards;
  // Stays 60 when the JSON has a check-in group without this member.
  std::int32_t CheckInInterval = 60;
  JsonObject AdditionalProperties;
};

struct PortalsSettingsDto {
  std::optional<PortalsCheckInSettingsDto> CheckIn;
  JsonObject AdditionalProperties;
};

struct RiftsSettingsDto {
  // The two names are shared by the three placement records, because one template builds the table
  // for all of them. Renaming a member in just one record breaks that template.
  std::int32_t AmountPerTile = 5;
  std::int32_t ExpirationTime = 60;
  JsonObject AdditionalProperties;
};

struct LootsSettingsDto {
  std::int32_t AmountPerTile = 5;
  std::int32_t ExpirationTime = 60;
  JsonObject AdditionalProperties;
};

struct WorldWildEncountersSettingsDto {
  std::int32_t AmountPerTile = 5;
  std::int32_t ExpirationTime = 60;
  JsonObject AdditionalProperties;
};

struct SkillsBaseSettingsDto {
  std::int32_t Energy = 282;
  std::int32_t Sap = 688;
  JsonObject AdditionalProperties;
};

// One cost per skill kind of ESkillType.
struct CostsBaseSettingsDto {
  // As a double this single is 0.15000000596..., but the writer prints the shortest digits of the
  // single, so it appears as 0.15.
  float Basic = 0.15f;
  float LongPress = 0.35f;
  float Ultimate = 0.5f;
  JsonObject AdditionalProperties;
};

struct SkillsGrowthRateSettingsDto {
  float Energy = 1.055f;
  float Sap = 1.055f;
  JsonObject AdditionalProperties;
};

struct SkillsSettingsDto {
  // The 282 and 688 of the base record apply only when Base is engaged; an empty Base offers no
  // numbers.
  std::optional<SkillsBaseSettingsDto> Base;
  std::optional<CostsBaseSettingsDto> Costs;
  std::optional<SkillsGrowthRateSettingsDto> GrowthRate;
  JsonObject AdditionalProperties;
};

struct ValidationsSettingsDto {
  std::int32_t MaxAllowedMovementSpeed = 100;
  JsonObject AdditionalProperties;
};

// The game's one global settings document.
struct SettingsDto {
  std::optional<PortalsSettingsDto> Portals;
  std::optional<RiftsSettingsDto> Rifts;
  std::optional<LootsSettingsDto> Loots;
  std::optional<WorldWildEncountersSettingsDto> WildEncounters;
  std::optional<SkillsSettingsDto> Skills;
  std::optional<ValidationsSettingsDto> Validations;
  JsonObject AdditionalProperties;
};

const Wire::RecordDesc& DescriptorOf(const PortalsCheckInSettingsDto*);
const Wire::RecordDesc& DescriptorOf(const PortalsSettingsDto*);
const Wire::RecordDesc& DescriptorOf(const RiftsSettingsDto*);
const Wire::RecordDesc& DescriptorOf(const LootsSettingsDto*);
const Wire::RecordDesc& DescriptorOf(const WorldWildEncountersSettingsDto*);
const Wire::RecordDesc& DescriptorOf(const SkillsBaseSettingsDto*);
const Wire::RecordDesc& DescriptorOf(const CostsBaseSettingsDto*);
const Wire::RecordDesc& DescriptorOf(const SkillsGrowthRateSettingsDto*);
const Wire::RecordDesc& DescriptorOf(const SkillsSettingsDto*);
const Wire::RecordDesc& DescriptorOf(const ValidationsSettingsDto*);
const Wire::RecordDesc& DescriptorOf(const SettingsDto*);

}  // namespace OmbrelApi

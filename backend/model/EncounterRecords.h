/*
 * Declares the plain data records for wild encounters, rifts, monsters, loot and balances, with
 * the names and aliases of their pages. The records hold values and defaults only; the
 * DescriptorOf overloads declared at the end supply their wire names and rules. A new record needs
 * its struct, a DescriptorOf declaration and a matching definition, and a PageName specialisation
 * if it is listed in pages.
 */
#pragma once

#include "backend/model/Page.h"
#include "backend/model/PortalRecords.h"

namespace OmbrelApi {

// A wild-encounter catalogue entry.
struct GetWildEncounterDto {
  // Empty braces give the enum value 0, so a fresh record reads Available, Easy and Plant, not an
  // unset state.
  EEntityStatus Status{};
  Text Name;
  EDifficultyWildEncounter Difficulty{};
  ETypeBeast Type{};
  Text Id;
  JsonObject AdditionalProperties;
};

struct UpdateWildEncounterDto {
  EEntityStatus Status{};
  Text Name;
  EDifficultyWildEncounter Difficulty{};
  ETypeBeast Type{};
  JsonObject AdditionalProperties;
};

// A wild encounter placed on the map.
struct GetWorldWildEncounterDto {
  // Starts engaged with a default point rather than as nullopt, so an absent location has to be
  // set explicitly.
  std::optional<LocationPointDto> Location = LocationPointDto{};
  Text Id;
  std::optional<GetWildEncounterDto> WildEncounter = GetWildEncounterDto{};
  JsonObject AdditionalProperties;
};

struct ClaimWorldWildEncounterDto {
  // Defaults to value 0, Rookie.
  EPerformanceType Performance{};
  JsonObject AdditionalProperties;
};

// A rift on the map.
struct GetRiftDto {
  std::optional<LocationPointDto> Location = LocationPointDto{};
  Text Id;
  // Holds text, not a nested GetMonsterDto.
  Text Monster;
  JsonObject AdditionalProperties;
};

struct InteractRiftDto {
  Text Id;
  JsonObject AdditionalProperties;
};

// A monster catalogue entry.
struct GetMonsterDto {
  EEntityStatus Status{};
  Text Name;
  std::int32_t Health = 20;
  std::int32_t Damage = 20;
  // Starts as an empty outer list, explicitly given; UpdateMonsterDto leaves the same member to
  // its type's own default.
  List<std::vector<Json>> Speed = std::vector<std::vector<Json>>{};
  double Cooldown = 1;
  Text Id;
  JsonObject AdditionalProperties;
};

struct UpdateMonsterDto {
  EEntityStatus Status{};
  Text Name;
  // A plain integer has no empty state, so a fresh update record already carries 20 for Health and
  // Damage and 1 for Cooldown.
  std::int32_t Health = 20;
  std::int32_t Damage = 20;
  List<std::vector<Json>> Speed;
  double Cooldown = 1;
  JsonObject AdditionalProperties;
};

// Battle reward claim body.
struct ClaimRewardsDTO {
  EDifficultyType Difficulty{};
  JsonObject AdditionalProperties;
};

// A loot on the map; also the result of a loot claim.
struct GetLootDto {
  std::optional<LocationPointDto> Location = LocationPointDto{};
  Text Id;
  ELootType Type{};
  // Starts as an empty JSON object, which is distinct from both nullopt and a JSON null.
  std::optional<Json> Rewards = Json::object();
  JsonObject AdditionalProperties;
};

// A user's coin balance.
struct GetBalanceDTO {
  Text UserId;
  double Balance = 0;
  JsonObject AdditionalProperties;
};

struct AddBalanceDTO {
  double Amount = 0;
  JsonObject AdditionalProperties;
};

// The string equals the alias declared below for the same page. A specialisation must come before
// the first use that would instantiate PageName for that record.
template <>
struct PageName<GetWildEncounterDto> {
  static constexpr std::string_view value = "GetAllWildEncountersDto";
};
template <>
struct PageName<GetWorldWildEncounterDto> {
  static constexpr std::string_view value = "GetAllWorldWildEncountersDto";
};
// This page name has no "All" in it, unlike the other pages here.
template <>
struct PageName<GetRiftDto> {
  static constexpr std::string_view value = "GetRiftsDto";
};
template <>
struct PageName<GetMonsterDto> {
  static constexpr std::string_view value = "GetAllMonstersDto";
};
template <>
struct PageName<GetLootDto> {
  static constexpr std::string_view value = "GetAllLootsDto";
};
using GetAllWildEncountersDto = Page<GetWildEncounterDto>;
using GetAllWorldWildEncountersDto = Page<GetWorldWildEncounterDto>;
using GetRiftsDto = Page<GetRiftDto>;
using GetAllMonstersDto = Page<GetMonsterDto>;
using GetAllLootsDto = Page<GetLootDto>;

// Declared in the records' own namespace, so argument-dependent lookup finds the overload from a
// pointer to the record.
const Wire::RecordDesc& DescriptorOf(const GetWildEncounterDto*);
const Wire::RecordDesc& DescriptorOf(const UpdateWildEncounterDto*);
const Wire::RecordDesc& DescriptorOf(const GetWorldWildEncounterDto*);
const Wire::RecordDesc& DescriptorOf(const ClaimWorldWildEncounterDto*);
const Wire::RecordDesc& DescriptorOf(const GetRiftDto*);
const Wire::RecordDesc& DescriptorOf(const InteractRiftDto*);
const Wire::RecordDesc& DescriptorOf(const GetMonsterDto*);
const Wire::RecordDesc& DescriptorOf(const UpdateMonsterDto*);
const Wire::RecordDesc& DescriptorOf(const ClaimRewardsDTO*);
const Wire::RecordDesc& DescriptorOf(const GetLootDto*);
const Wire::RecordDesc& DescriptorOf(const GetBalanceDTO*);
const Wire::RecordDesc& DescriptorOf(const AddBalanceDTO*);

}  // namespace OmbrelApi

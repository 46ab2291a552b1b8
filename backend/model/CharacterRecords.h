/*
 * Defines the plain records for characters, skills and upgrades, and declares the overloads
 * through which their wire descriptions are found. The structs hold data and starting values only;
 * the field names and rules sit in the descriptors, so a new member needs an entry there too. The
 * list types are Page instances named through PageName.
 */
#pragma once

#include "backend/model/Page.h"

namespace OmbrelApi {

// The records have no constructors and can be filled by position, so moving a member changes what
// such an initialiser sets.
struct CreateCharacterDto {
  Text NickName;
  ECharacterAvatarType AvatarType{};
  JsonObject AdditionalProperties;
};

// The same record serves as a single character and as the element type of GetAllCharacterDto.
struct GetCharacterDto {
  Text NickName;
  ECharacterAvatarType AvatarType{};
  Text CreatedBy;
  DateTimeOffset CreatedAt;
  Text UpdatedBy;
  DateTimeOffset UpdatedAt;
  Text DeletedBy;
  DateTimeOffset DeletedAt;
  Text Id;
  // Level and Exp are plain integers that start at 0, so the record cannot show whether a 0 was
  // received or never set.
  std::int32_t Level = 0;
  std::int32_t Exp = 0;
  JsonObject AdditionalProperties;
};

struct UpdateCharacterDto {
  Text NickName;
  JsonObject AdditionalProperties;
};

// Nickname check body and result.
struct UpdateNicknameDTO {
  Text NickName;
  JsonObject AdditionalProperties;
};

// A character's resource amounts; each may be missing. Sand comes before air, heart is last.
struct GetCharacterResourcesDto {
  // An empty optional means no amount was given, which differs from 0; test it before reading the
  // number.
  std::optional<std::int32_t> Exp;
  std::optional<std::int32_t> Sap;
  std::optional<std::int32_t> Fire;
  std::optional<std::int32_t> Water;
  std::optional<std::int32_t> Vita;
  std::optional<std::int32_t> Bio;
  std::optional<std::int32_t> Sand;
  std::optional<std::int32_t> Air;
  std::optional<std::int32_t> Mind;
  std::optional<std::int32_t> Heart;
  JsonObject AdditionalProperties;
};

// A reference to another record by id.
struct RefId {
  Text Id;
  JsonObject AdditionalProperties;
};

// Amounts are doubles here but 32-bit integers in GetCharacterResourcesDto, so comparing the two
// involves a conversion.
struct SkillResourcesDto {
  double Energy = 0;
  double Sap = 0;
  JsonObject AdditionalProperties;
};

struct UpgradeInfoDto {
  bool Status = false;
  // Starts with a record of zero amounts instead of empty, in line with its Required rule. It can
  // still be emptied, so readers have to check it.
  std::optional<SkillResourcesDto> Cost = SkillResourcesDto{};
  JsonObject AdditionalProperties;
};

struct GetCharacterSkillDto {
  std::optional<RefId> Skill;
  double Level = 0;
  std::optional<UpgradeInfoDto> Upgrade;
  Text Id;
  JsonObject AdditionalProperties;
};

// Differs from GetCharacterSkillDto in Upgrade alone, which starts filled here and empty there.
struct GetCharacterSkillStatusDto {
  std::optional<RefId> Skill;
  double Level = 0;
  std::optional<UpgradeInfoDto> Upgrade = UpgradeInfoDto{};
  Text Id;
  JsonObject AdditionalProperties;
};

// A skill catalogue entry.
struct GetSkillDto {
  Text Name;
  // The starting values 20, 1 and 1 are the same in UpdateSkillDto.
  std::int32_t Damage = 20;
  double Cooldown = 1;
  double CastSpeed = 1;
  EEnergyType Energy{};
  ESkillType Type{};
  Text Id;
  JsonObject AdditionalProperties;
};

// The numbers are not optionals: a new record already holds damage 20, cooldown 1 and cast speed
// 1, whatever the skill has now, and cannot show which of them the caller chose.
struct UpdateSkillDto {
  Text Name;
  std::int32_t Damage = 20;
  double Cooldown = 1;
  double CastSpeed = 1;
  JsonObject AdditionalProperties;
};

// What the character has and what the upgrade needs.
struct ResourceDetails {
  std::optional<SkillResourcesDto> CurrentResources;
  std::optional<SkillResourcesDto> RequiredResources;
  JsonObject AdditionalProperties;
};

// Error body of the skill upgrade's 403.
struct NotEnoughResources {
  Text Message;
  Text Error;
  std::optional<ResourceDetails> Details;
  JsonObject AdditionalProperties;
};

// Gives the page of each element type its record name, spelled like the alias below. A
// specialisation must be declared before anything instantiates the primary template for that type,
// so these stay next to the records.
template <>
struct PageName<GetCharacterDto> {
  static constexpr std::string_view value = "GetAllCharacterDto";
};
template <>
struct PageName<GetCharacterSkillDto> {
  static constexpr std::string_view value = "GetAllCharacterSkillDto";
};
template <>
struct PageName<GetSkillDto> {
  static constexpr std::string_view value = "GetAllSkillDto";
};
using GetAllCharacterDto = Page<GetCharacterDto>;
using GetAllCharacterSkillDto = Page<GetCharacterSkillDto>;
using GetAllSkillDto = Page<GetSkillDto>;

// One overload per record. As the argument points to a type of this namespace, an unqualified call
// from a template elsewhere finds the overload by argument-dependent lookup, and a null pointer of
// the right type is enough.
const Wire::RecordDesc& DescriptorOf(const CreateCharacterDto*);
const Wire::RecordDesc& DescriptorOf(const GetCharacterDto*);
const Wire::RecordDesc& DescriptorOf(const UpdateCharacterDto*);
const Wire::RecordDesc& DescriptorOf(const UpdateNicknameDTO*);
const Wire::RecordDesc& DescriptorOf(const GetCharacterResourcesDto*);
const Wire::RecordDesc& DescriptorOf(const RefId*);
const Wire::RecordDesc& DescriptorOf(const SkillResourcesDto*);
const Wire::RecordDesc& DescriptorOf(const UpgradeInfoDto*);
const Wire::RecordDesc& DescriptorOf(const GetCharacterSkillDto*);
const Wire::RecordDesc& DescriptorOf(const GetCharacterSkillStatusDto*);
const Wire::RecordDesc& DescriptorOf(const GetSkillDto*);
const Wire::RecordDesc& DescriptorOf(const UpdateSkillDto*);
const Wire::RecordDesc& DescriptorOf(const ResourceDetails*);
const Wire::RecordDesc& DescriptorOf(const NotEnoughResources*);

}  // namespace OmbrelApi

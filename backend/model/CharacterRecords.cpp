/*
 * Ties the members of the character and skill records to their names on the wire. Each
 * DescriptorOf overload builds a constant table of fields, wraps it with Describe under the
 * record's name and returns a reference to it. The pointer parameter is unnamed and never read;
 * its type alone selects the overload. The tables follow the member order of the structs, and a
 * member that gets no entry, such as AdditionalProperties, is known here only through the record
 * type given to Describe.
 */
#include "backend/model/CharacterRecords.h"

namespace OmbrelApi {

using Wire::Describe;
using Wire::Field;
using Wire::FieldDesc;
using Wire::RecordDesc;
using enum Wire::Rule;

// Both values a new character is made from are marked Required.
const RecordDesc& DescriptorOf(const CreateCharacterDto*) {
  using R = CreateCharacterDto;
  // The table and the descriptor are static because the function returns a reference: locals of
  // automatic storage would be gone once it returns. Being constexpr, they are built at compile
  // time and need no set-up at first use.
  static constexpr FieldDesc f[] = {
      Field<&R::NickName>("nickName", Required),
      Field<&R::AvatarType>("avatarType", Required),
  };
  static constexpr RecordDesc d = Describe<R>("CreateCharacterDto", f);
  return d;
}

// Only the nickname, the avatar type and the id are Required. The created, updated and deleted
// pairs, the level and the experience are Optional.
const RecordDesc& DescriptorOf(const GetCharacterDto*) {
  using R = GetCharacterDto;
  static constexpr FieldDesc f[] = {
      Field<&R::NickName>("nickName", Required),
      Field<&R::AvatarType>("avatarType", Required),
      Field<&R::CreatedBy>("createdBy", Optional),
      Field<&R::CreatedAt>("createdAt", Optional),
      Field<&R::UpdatedBy>("updatedBy", Optional),
      Field<&R::UpdatedAt>("updatedAt", Optional),
      Field<&R::DeletedBy>("deletedBy", Optional),
      Field<&R::DeletedAt>("deletedAt", Optional),
      Field<&R::Id>("id", Required),
      Field<&R::Level>("level", Optional),
      Field<&R::Exp>("exp", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("GetCharacterDto", f);
  return d;
}

// The nickname is the only declared field, so the avatar type cannot be changed through a member
// of this record.
const RecordDesc& DescriptorOf(const UpdateCharacterDto*) {
  using R = UpdateCharacterDto;
  static constexpr FieldDesc f[] = {Field<&R::NickName>("nickName", Required)};
  static constexpr RecordDesc d = Describe<R>("UpdateCharacterDto", f);
  return d;
}

// Has the same single field as UpdateCharacterDto but stays a type of its own, with its own
// overload and its own record name.
const RecordDesc& DescriptorOf(const UpdateNicknameDTO*) {
  using R = UpdateNicknameDTO;
  static constexpr FieldDesc f[] = {Field<&R::NickName>("nickName", Required)};
  static constexpr RecordDesc d = Describe<R>("UpdateNicknameDTO", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetCharacterResourcesDto*) {
  using R = GetCharacterResourcesDto;
  // The only table that uses Nullable; it goes with members that are all std::optional integers,
  // so a missing amount can be told from 0.
  static constexpr FieldDesc f[] = {
      Field<&R::Exp>("exp", Nullable),
      Field<&R::Sap>("sap", Nullable),
      Field<&R::Fire>("fire", Nullable),
      Field<&R::Water>("water", Nullable),
      Field<&R::Vita>("vita", Nullable),
      Field<&R::Bio>("bio", Nullable),
      Field<&R::Sand>("sand", Nullable),
      Field<&R::Air>("air", Nullable),
      Field<&R::Mind>("mind", Nullable),
      Field<&R::Heart>("heart", Nullable),
  };
  static constexpr RecordDesc d = Describe<R>("GetCharacterResourcesDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const RefId*) {
  using R = RefId;
  static constexpr FieldDesc f[] = {Field<&R::Id>("id", Required)};
  static constexpr RecordDesc d = Describe<R>("RefId", f);
  return d;
}

// The amounts are plain doubles marked Optional, unlike the nullable integers of
// GetCharacterResourcesDto.
const RecordDesc& DescriptorOf(const SkillResourcesDto*) {
  using R = SkillResourcesDto;
  static constexpr FieldDesc f[] = {
      Field<&R::Energy>("energy", Optional),
      Field<&R::Sap>("sap", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("SkillResourcesDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const UpgradeInfoDto*) {
  using R = UpgradeInfoDto;
  // Both fields are Required, and Cost is itself a record whose two amounts are Optional.
  static constexpr FieldDesc f[] = {
      Field<&R::Status>("status", Required),
      Field<&R::Cost>("cost", Required),
  };
  static constexpr RecordDesc d = Describe<R>("UpgradeInfoDto", f);
  return d;
}

// Every field is Optional here, even the id, which is Required in GetCharacterDto and GetSkillDto.
const RecordDesc& DescriptorOf(const GetCharacterSkillDto*) {
  using R = GetCharacterSkillDto;
  static constexpr FieldDesc f[] = {
      Field<&R::Skill>("skill", Optional),
      Field<&R::Level>("level", Optional),
      Field<&R::Upgrade>("upgrade", Optional),
      Field<&R::Id>("id", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("GetCharacterSkillDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetCharacterSkillStatusDto*) {
  using R = GetCharacterSkillStatusDto;
  // The same four fields as in GetCharacterSkillDto, but Upgrade is Required. The struct matches
  // this by starting with an UpgradeInfoDto in place, so a change of rule here also concerns that
  // initial value.
  static constexpr FieldDesc f[] = {
      Field<&R::Skill>("skill", Optional),
      Field<&R::Level>("level", Optional),
      Field<&R::Upgrade>("upgrade", Required),
      Field<&R::Id>("id", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("GetCharacterSkillStatusDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetSkillDto*) {
  using R = GetSkillDto;
  // The four Optional fields are the ones UpdateSkillDto can carry as well; energy, type and id
  // are Required and appear only in this record.
  static constexpr FieldDesc f[] = {
      Field<&R::Name>("name", Optional),
      Field<&R::Damage>("damage", Optional),
      Field<&R::Cooldown>("cooldown", Optional),
      Field<&R::CastSpeed>("castSpeed", Optional),
      Field<&R::Energy>("energy", Required),
      Field<&R::Type>("type", Required),
      Field<&R::Id>("id", Required),
  };
  static constexpr RecordDesc d = Describe<R>("GetSkillDto", f);
  return d;
}

// A wire name must be spelled as in GetSkillDto, since both records describe the same skill
// properties.
const RecordDesc& DescriptorOf(const UpdateSkillDto*) {
  using R = UpdateSkillDto;
  static constexpr FieldDesc f[] = {
      Field<&R::Name>("name", Optional),
      Field<&R::Damage>("damage", Optional),
      Field<&R::Cooldown>("cooldown", Optional),
      Field<&R::CastSpeed>("castSpeed", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("UpdateSkillDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const ResourceDetails*) {
  using R = ResourceDetails;
  // Both sides use SkillResourcesDto, so what is there and what is needed compare amount by
  // amount.
  static constexpr FieldDesc f[] = {
      Field<&R::CurrentResources>("currentResources", Optional),
      Field<&R::RequiredResources>("requiredResources", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("ResourceDetails", f);
  return d;
}

const RecordDesc& DescriptorOf(const NotEnoughResources*) {
  using R = NotEnoughResources;
  // Message and error are Required but the details are not, so a reader of this record has to
  // check Details before using it.
  static constexpr FieldDesc f[] = {
      Field<&R::Message>("message", Required),
      Field<&R::Error>("error", Required),
      Field<&R::Details>("details", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("NotEnoughResources", f);
  return d;
}

}  // namespace OmbrelApi

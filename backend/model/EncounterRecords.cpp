/*
 * Ties the members of the encounter, rift, monster, loot and balance records to their wire names
 * and to a Required or Optional rule. Each DescriptorOf overload builds a constant field table and
 * a record descriptor from it, and returns the descriptor by reference. The pointer parameter is
 * never read; its type alone selects the overload. AdditionalProperties has no row in these
 * tables.
 */
#include "backend/model/EncounterRecords.h"

namespace OmbrelApi {

using Wire::Describe;
using Wire::Field;
using Wire::FieldDesc;
using Wire::RecordDesc;
using enum Wire::Rule;

const RecordDesc& DescriptorOf(const GetWildEncounterDto*) {
  using R = GetWildEncounterDto;
  // A row binds a member pointer to its wire name, so renaming the C++ member leaves the wire
  // format alone, while changing the string changes it.
  static constexpr FieldDesc f[] = {
      Field<&R::Status>("status", Required),
      Field<&R::Name>("name", Required),
      Field<&R::Difficulty>("difficulty", Required),
      Field<&R::Type>("type", Required),
      Field<&R::Id>("id", Required),
  };
  // Static because a reference to it is returned. The table f is static too, so it lives as long
  // as the descriptor built from it.
  static constexpr RecordDesc d = Describe<R>("GetWildEncounterDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const UpdateWildEncounterDto*) {
  using R = UpdateWildEncounterDto;
  // The same names as in GetWildEncounterDto, but Optional throughout and without an id row, as
  // the record has no Id member.
  static constexpr FieldDesc f[] = {
      Field<&R::Status>("status", Optional),
      Field<&R::Name>("name", Optional),
      Field<&R::Difficulty>("difficulty", Optional),
      Field<&R::Type>("type", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("UpdateWildEncounterDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetWorldWildEncounterDto*) {
  using R = GetWorldWildEncounterDto;
  static constexpr FieldDesc f[] = {
      Field<&R::Location>("location", Required),
      Field<&R::Id>("id", Required),
      Field<&R::WildEncounter>("wildEncounter", Required),
  };
  static constexpr RecordDesc d = Describe<R>("GetWorldWildEncounterDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const ClaimWorldWildEncounterDto*) {
  using R = ClaimWorldWildEncounterDto;
  // A one-row table still has to be an array, since Describe takes the whole table.
  static constexpr FieldDesc f[] = {Field<&R::Performance>("performance", Required)};
  static constexpr RecordDesc d = Describe<R>("ClaimWorldWildEncounterDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetRiftDto*) {
  using R = GetRiftDto;
  static constexpr FieldDesc f[] = {
      Field<&R::Location>("location", Required),
      Field<&R::Id>("id", Required),
      Field<&R::Monster>("monster", Required),
  };
  static constexpr RecordDesc d = Describe<R>("GetRiftDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const InteractRiftDto*) {
  using R = InteractRiftDto;
  static constexpr FieldDesc f[] = {Field<&R::Id>("id", Required)};
  static constexpr RecordDesc d = Describe<R>("InteractRiftDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetMonsterDto*) {
  using R = GetMonsterDto;
  // Speed is a list of lists of raw JSON values; like the plain numbers it needs no more than a
  // row here.
  static constexpr FieldDesc f[] = {
      Field<&R::Status>("status", Required),
      Field<&R::Name>("name", Required),
      Field<&R::Health>("health", Required),
      Field<&R::Damage>("damage", Required),
      Field<&R::Speed>("speed", Required),
      Field<&R::Cooldown>("cooldown", Required),
      Field<&R::Id>("id", Required),
  };
  static constexpr RecordDesc d = Describe<R>("GetMonsterDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const UpdateMonsterDto*) {
  using R = UpdateMonsterDto;
  // Keep these rows in step with the GetMonsterDto table when a stat is added; nothing links the
  // two at compile time.
  static constexpr FieldDesc f[] = {
      Field<&R::Status>("status", Optional),
      Field<&R::Name>("name", Optional),
      Field<&R::Health>("health", Optional),
      Field<&R::Damage>("damage", Optional),
      Field<&R::Speed>("speed", Optional),
      Field<&R::Cooldown>("cooldown", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("UpdateMonsterDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const ClaimRewardsDTO*) {
  using R = ClaimRewardsDTO;
  static constexpr FieldDesc f[] = {Field<&R::Difficulty>("difficulty", Required)};
  // The record name string repeats the type's own spelling, here with DTO in capitals, unlike most
  // records in these tables.
  static constexpr RecordDesc d = Describe<R>("ClaimRewardsDTO", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetLootDto*) {
  using R = GetLootDto;
  // The id is Required here, and so are the rewards, although the Rewards member is an optional
  // that can be empty in C++.
  static constexpr FieldDesc f[] = {
      Field<&R::Location>("location", Required),
      Field<&R::Id>("id", Required),
      Field<&R::Type>("type", Required),
      Field<&R::Rewards>("rewards", Required),
  };
  static constexpr RecordDesc d = Describe<R>("GetLootDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetBalanceDTO*) {
  using R = GetBalanceDTO;
  static constexpr FieldDesc f[] = {
      Field<&R::UserId>("userId", Required),
      Field<&R::Balance>("balance", Required),
  };
  static constexpr RecordDesc d = Describe<R>("GetBalanceDTO", f);
  return d;
}

const RecordDesc& DescriptorOf(const AddBalanceDTO*) {
  using R = AddBalanceDTO;
  // Carries an amount and no user id, whereas GetBalanceDTO has both a user id and a balance.
  static constexpr FieldDesc f[] = {Field<&R::Amount>("amount", Required)};
  static constexpr RecordDesc d = Describe<R>("AddBalanceDTO", f);
  return d;
}

}  // namespace OmbrelApi

/*
 * Builds the constant tables that tie each member of the settings records to its JSON name and
 * rule. The JSON engine asks DescriptorOf for a table and walks it to read or write a record,
 * reaching nested groups through their own tables. The rows here are all Optional: a missing
 * member leaves the struct's default in place, while an explicit null is refused on reading. The
 * returned references point to statics and stay valid for the rest of the program.
 */
#include "backend/model/SettingsRecords.h"

namespace OmbrelApi {

using Wire::Describe;
using Wire::Field;
using Wire::FieldDesc;
using Wire::RecordDesc;
using enum Wire::Rule;

namespace {
// Rifts, loots and wild encounters share one form.
template <class R>
const RecordDesc& PlacementDescriptor(std::string_view typeName) {
  // Static because the descriptor goes on referring to the rows after the function returns.
  static constexpr FieldDesc f[] = {
      Field<&R::AmountPerTile>("amountPerTile", Optional),
      Field<&R::ExpirationTime>("expirationTime", Optional),
  };
  // Not constexpr, unlike the other descriptors, because typeName is a function parameter and so
  // no constant expression. Each R gets its own static, built on the first call with the name
  // passed then.
  static const RecordDesc d = Describe<R>(typeName, f);
  return d;
}
}  // namespace

const RecordDesc& DescriptorOf(const PortalsCheckInSettingsDto*) {
  using R = PortalsCheckInSettingsDto;
  // A misspelt name here would not fail: the JSON member would land in the extension data and the
  // struct would keep its default.
  static constexpr FieldDesc f[] = {
      Field<&R::Rewards>("rewards", Optional),
      Field<&R::CheckInInterval>("checkInInterval", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("PortalsCheckInSettingsDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const PortalsSettingsDto*) {
  using R = PortalsSettingsDto;
  static constexpr FieldDesc f[] = {Field<&R::CheckIn>("checkIn", Optional)};
  static constexpr RecordDesc d = Describe<R>("PortalsSettingsDto", f);
  return d;
}

// R and the name must agree, since nothing checks the text against the type.
const RecordDesc& DescriptorOf(const RiftsSettingsDto*) { return PlacementDescriptor<RiftsSettingsDto>("RiftsSettingsDto"); }
const RecordDesc& DescriptorOf(const LootsSettingsDto*) { return PlacementDescriptor<LootsSettingsDto>("LootsSettingsDto"); }
const RecordDesc& DescriptorOf(const WorldWildEncountersSettingsDto*) {
  return PlacementDescriptor<WorldWildEncountersSettingsDto>("WorldWildEncountersSettingsDto");
}

const RecordDesc& DescriptorOf(const SkillsBaseSettingsDto*) {
  using R = SkillsBaseSettingsDto;
  static constexpr FieldDesc f[] = {
      Field<&R::Energy>("energy", Optional),
      Field<&R::Sap>("sap", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("SkillsBaseSettingsDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const CostsBaseSettingsDto*) {
  using R = CostsBaseSettingsDto;
  // The rows are matched by name first and by letter case second, so "longpress" still finds the
  // longPress row.
  static constexpr FieldDesc f[] = {
      Field<&R::Basic>("basic", Optional),
      Field<&R::LongPress>("longPress", Optional),
      Field<&R::Ultimate>("ultimate", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("CostsBaseSettingsDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const SkillsGrowthRateSettingsDto*) {
  using R = SkillsGrowthRateSettingsDto;
  static constexpr FieldDesc f[] = {
      Field<&R::Energy>("energy", Optional),
      Field<&R::Sap>("sap", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("SkillsGrowthRateSettingsDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const SkillsSettingsDto*) {
  using R = SkillsSettingsDto;
  static constexpr FieldDesc f[] = {
      Field<&R::Base>("base", Optional),
      Field<&R::Costs>("costs", Optional),
      Field<&R::GrowthRate>("growthRate", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("SkillsSettingsDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const ValidationsSettingsDto*) {
  using R = ValidationsSettingsDto;
  static constexpr FieldDesc f[] = {Field<&R::MaxAllowedMovementSpeed>("maxAllowedMovementSpeed", Optional)};
  static constexpr RecordDesc d = Describe<R>("ValidationsSettingsDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const SettingsDto*) {
  using R = SettingsDto;
  // The row order is the order in which the members are written, and the order the look-up expects
  // on reading. Rows may be moved without breaking the reading of existing documents.
  static constexpr FieldDesc f[] = {
      Field<&R::Portals>("portals", Optional),
      Field<&R::Rifts>("rifts", Optional),
      Field<&R::Loots>("loots", Optional),
      Field<&R::WildEncounters>("wildEncounters", Optional),
      Field<&R::Skills>("skills", Optional),
      Field<&R::Validations>("validations", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("SettingsDto", f);
  return d;
}

}  // namespace OmbrelApi

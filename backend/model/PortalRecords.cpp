/*
 * Describes the portal records to the wire layer: each DescriptorOf overload returns one static
 * descriptor, built at compile time from a table that pairs a member with its JSON key and rule.
 * The create, read and update records share the same twelve leading keys but differ in their
 * rules, so a change to a shared key has to be made in each of their tables. Pages of portals have
 * no overload here, because the template in Page.h covers them. Nothing here changes at run time,
 * so calls can come in any order.
 */
#include "backend/model/PortalRecords.h"

namespace OmbrelApi {

using Wire::Describe;
using Wire::Field;
using Wire::FieldDesc;
using Wire::RecordDesc;
using enum Wire::Rule;

const RecordDesc& DescriptorOf(const LocationPointDto*) {
  using R = LocationPointDto;
  // Both keys are Required, so a point is described as a type together with its coordinates, never
  // as one of them alone.
  static constexpr FieldDesc f[] = {
      Field<&R::Type>("type", Required),
      Field<&R::Coordinates>("coordinates", Required),
  };
  static constexpr RecordDesc d = Describe<R>("LocationPointDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetMapPortalDto*) {
  using R = GetMapPortalDto;
  // These are the four Required keys of CreatePortalDto plus the id; the optional details such as
  // address or partner appear only in GetPortalDto.
  static constexpr FieldDesc f[] = {
      Field<&R::Name>("name", Required),
      Field<&R::EnergyType>("energyType", Required),
      Field<&R::PortalType>("portalType", Required),
      Field<&R::Location>("location", Required),
      Field<&R::Id>("id", Required),
  };
  static constexpr RecordDesc d = Describe<R>("GetMapPortalDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const PortalItem*) {
  using R = PortalItem;
  // Both rows are Optional, so an entry may have a link without an image or an image without a
  // link.
  static constexpr FieldDesc f[] = {
      Field<&R::Url>("url", Optional),
      Field<&R::Image>("image", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("PortalItem", f);
  return d;
}

const RecordDesc& DescriptorOf(const PortalRewardsDto*) {
  using R = PortalRewardsDto;
  // The same three keys as in PortalCheckInRewardsDto, but Optional here and Required there, which
  // is why the two records cannot share one table.
  static constexpr FieldDesc f[] = {
      Field<&R::Energy>("energy", Optional),
      Field<&R::Sap>("sap", Optional),
      Field<&R::Exp>("exp", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("PortalRewardsDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const PortalPartnerDto*) {
  using R = PortalPartnerDto;
  // Only the title is Required; the description and the link may be left out.
  static constexpr FieldDesc f[] = {
      Field<&R::Title>("title", Required),
      Field<&R::Description>("description", Optional),
      Field<&R::Url>("url", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("PortalPartnerDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetPortalDto*) {
  using R = GetPortalDto;
  // Nineteen rows: the twelve of CreatePortalDto with the same keys and rules, then six audit
  // keys, then the id. The audit keys are all Optional, while the id is Required.
  static constexpr FieldDesc f[] = {
      Field<&R::Name>("name", Required),
      Field<&R::EnergyType>("energyType", Required),
      Field<&R::PortalType>("portalType", Required),
      Field<&R::Location>("location", Required),
      Field<&R::ZohoRecordId>("zohoRecordId", Optional),
      Field<&R::CardImage>("cardImage", Optional),
      Field<&R::Items>("items", Optional),
      Field<&R::Rewards>("rewards", Optional),
      Field<&R::Address>("address", Optional),
      Field<&R::Website>("website", Optional),
      Field<&R::ShippingCode>("shippingCode", Optional),
      Field<&R::Partner>("partner", Optional),
      Field<&R::CreatedBy>("createdBy", Optional),
      Field<&R::CreatedAt>("createdAt", Optional),
      Field<&R::UpdatedBy>("updatedBy", Optional),
      Field<&R::UpdatedAt>("updatedAt", Optional),
      Field<&R::DeletedBy>("deletedBy", Optional),
      Field<&R::DeletedAt>("deletedAt", Optional),
      Field<&R::Id>("id", Required),
  };
  static constexpr RecordDesc d = Describe<R>("GetPortalDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const CreatePortalDto*) {
  using R = CreatePortalDto;
  // Has no id or audit rows, since CreatePortalDto has no such members. Name, the two types and
  // the location are Required; the other eight keys are Optional.
  static constexpr FieldDesc f[] = {
      Field<&R::Name>("name", Required),
      Field<&R::EnergyType>("energyType", Required),
      Field<&R::PortalType>("portalType", Required),
      Field<&R::Location>("location", Required),
      Field<&R::ZohoRecordId>("zohoRecordId", Optional),
      Field<&R::CardImage>("cardImage", Optional),
      Field<&R::Items>("items", Optional),
      Field<&R::Rewards>("rewards", Optional),
      Field<&R::Address>("address", Optional),
      Field<&R::Website>("website", Optional),
      Field<&R::ShippingCode>("shippingCode", Optional),
      Field<&R::Partner>("partner", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("CreatePortalDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const UpdatePortalDto*) {
  using R = UpdatePortalDto;
  // The same twelve keys as in CreatePortalDto, but all Optional, so that an update can name just
  // the parts it changes. Making one Required would turn it into a key that every update has to
  // carry.
  static constexpr FieldDesc f[] = {
      Field<&R::Name>("name", Optional),
      Field<&R::EnergyType>("energyType", Optional),
      Field<&R::PortalType>("portalType", Optional),
      Field<&R::Location>("location", Optional),
      Field<&R::ZohoRecordId>("zohoRecordId", Optional),
      Field<&R::CardImage>("cardImage", Optional),
      Field<&R::Items>("items", Optional),
      Field<&R::Rewards>("rewards", Optional),
      Field<&R::Address>("address", Optional),
      Field<&R::Website>("website", Optional),
      Field<&R::ShippingCode>("shippingCode", Optional),
      Field<&R::Partner>("partner", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("UpdatePortalDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const PortalCheckInStatusDto*) {
  using R = PortalCheckInStatusDto;
  // The date is the only Nullable row among the portal tables, and its member is a std::optional
  // to match; the status is Required whether or not there is a date.
  static constexpr FieldDesc f[] = {
      Field<&R::CheckInDate>("checkInDate", Nullable),
      Field<&R::Status>("status", Required),
  };
  static constexpr RecordDesc d = Describe<R>("PortalCheckInStatusDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const PortalCheckInRewardsDto*) {
  using R = PortalCheckInRewardsDto;
  static constexpr FieldDesc f[] = {
      Field<&R::Energy>("energy", Required),
      Field<&R::Sap>("sap", Required),
      Field<&R::Exp>("exp", Required),
  };
  static constexpr RecordDesc d = Describe<R>("PortalCheckInRewardsDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const PortalCheckInClaimDto*) {
  using R = PortalCheckInClaimDto;
  // Rewards nests another record, whose own three keys are described by the
  // PortalCheckInRewardsDto table above.
  static constexpr FieldDesc f[] = {
      Field<&R::CheckInDate>("checkInDate", Required),
      Field<&R::Rewards>("rewards", Required),
  };
  static constexpr RecordDesc d = Describe<R>("PortalCheckInClaimDto", f);
  return d;
}

}  // namespace OmbrelApi

/*
 * Builds the JSON tables for accounts, portal visits and leaderboard rows. The two leaderboard
 * records take their first six rows from one template and append one row of their own, so the
 * common names and rules cannot drift apart. The rules decide what reading demands: Required
 * members must be present and not null, Optional ones may be missing but not null, and Nullable
 * ones may be either.
 */
#include "backend/model/UserRecords.h"

namespace OmbrelApi {

using Wire::Describe;
using Wire::Field;
using Wire::FieldDesc;
using Wire::RecordDesc;
using Wire::Rows;
using enum Wire::Rule;

namespace {
// Members 1 to 6, common to both leaderboard rows.
template <class R>
consteval std::array<FieldDesc, 6> LeaderboardRows() {
  // Evaluated while compiling and returned by value, so Rows can copy the fields into the caller's
  // own static table. The outer braces are the std::array, the inner ones its elements.
  return {{
      Field<&R::CharacterId>("characterId", Required),
      Field<&R::CharacterName>("characterName", Required),
      Field<&R::Rank>("rank", Required),
      Field<&R::Score>("score", Required),
      Field<&R::Type>("type", Required),
      Field<&R::CreatedAt>("createdAt", Optional),
  }};
}
}  // namespace

const RecordDesc& DescriptorOf(const AuthProviderDto*) {
  using R = AuthProviderDto;
  static constexpr FieldDesc f[] = {Field<&R::Uid>("uid", Required)};
  static constexpr RecordDesc d = Describe<R>("AuthProviderDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const AuthProvidersDto*) {
  using R = AuthProvidersDto;
  // An account without a "firebase" entry is refused as a whole, with the error reported at the
  // providers record.
  static constexpr FieldDesc f[] = {Field<&R::Firebase>("firebase", Required)};
  static constexpr RecordDesc d = Describe<R>("AuthProvidersDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetUserDto*) {
  using R = GetUserDto;
  // The audit members are Optional, so an account that was never deleted can leave out deletedBy
  // and deletedAt. Sending them as null is refused.
  static constexpr FieldDesc f[] = {
      Field<&R::Email>("email", Required),
      Field<&R::Providers>("providers", Required),
      Field<&R::HasAcceptedTerms>("hasAcceptedTerms", Required),
      Field<&R::AcceptedTermsAt>("acceptedTermsAt", Optional),
      Field<&R::CreatedBy>("createdBy", Optional),
      Field<&R::CreatedAt>("createdAt", Optional),
      Field<&R::UpdatedBy>("updatedBy", Optional),
      Field<&R::UpdatedAt>("updatedAt", Optional),
      Field<&R::DeletedBy>("deletedBy", Optional),
      Field<&R::DeletedAt>("deletedAt", Optional),
      Field<&R::Id>("id", Required),
  };
  static constexpr RecordDesc d = Describe<R>("GetUserDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const SignOutDto*) {
  using R = SignOutDto;
  static constexpr FieldDesc f[] = {Field<&R::Message>("message", Required)};
  static constexpr RecordDesc d = Describe<R>("SignOutDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetPortalVisitDto*) {
  using R = GetPortalVisitDto;
  static constexpr FieldDesc f[] = {
      Field<&R::Character>("character", Required),
      Field<&R::Portal>("portal", Required),
      Field<&R::Id>("id", Required),
      Field<&R::CreatedAt>("createdAt", Optional),
      Field<&R::UpdatedAt>("updatedAt", Optional),
  };
  static constexpr RecordDesc d = Describe<R>("GetPortalVisitDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetExplorerDto*) {
  using R = GetExplorerDto;
  // Nullable lets a row carry "energyType": null, which empties the optional. When it is empty,
  // the writer leaves the member out and does not write null.
  static constexpr auto f = Rows(LeaderboardRows<R>(), std::array{Field<&R::EnergyType>("energyType", Nullable)});
  static constexpr RecordDesc d = Describe<R>("GetExplorerDto", f);
  return d;
}

const RecordDesc& DescriptorOf(const GetProtectorDto*) {
  using R = GetProtectorDto;
  // Required, so a row without enemiesDefeated is refused and does not silently count as 0.
  static constexpr auto f = Rows(LeaderboardRows<R>(), std::array{Field<&R::EnemiesDefeated>("enemiesDefeated", Required)});
  static constexpr RecordDesc d = Describe<R>("GetProtectorDto", f);
  return d;
}

}  // namespace OmbrelApi

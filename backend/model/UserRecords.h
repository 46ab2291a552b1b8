#pragma once

#include "backend/model/Page.h"

namespace OmbrelApi {

// One linked outside sign-in account.
struct AuthProviderDto {
  Text Uid;
  JsonObject AdditionalProperties;
};

// The linked sign-in accounts of a user ("firebase" names the outside authentication service).
struct AuthProvidersDto {
  std::optional<AuthProviderDto> Firebase = AuthProviderDto{};
  JsonObject AdditionalProperties;
};

// A user account.
struct GetUserDto {
  Text Email;
  std::optional<AuthProvidersDto> Providers = AuthProvidersDto{};
  bool HasAcceptedTerms = false;
  DateTimeOffset AcceptedTermsAt;
  Text CreatedBy;
  DateTimeOffset CreatedAt;
  Text UpdatedBy;
  DateTimeOffset UpdatedAt;
  Text DeletedBy;
  DateTimeOffset DeletedAt;
  Text Id;
  JsonObject AdditionalProperties;
};

struct SignOutDto {
  Text Message;
  JsonObject AdditionalProperties;
};

// One visit of a character at a portal, both given by id.
struct GetPortalVisitDto {
  Text Character;
  Text Portal;
  Text Id;
  DateTimeOffset CreatedAt;
  DateTimeOffset UpdatedAt;
  JsonObject AdditionalProperties;
};

// A row of the explorer leaderboard.
struct GetExplorerDto {
  Text CharacterId;
  Text CharacterName;
  double Rank = 0;
  double Score = 0;
  Text Type;
  DateTimeOffset CreatedAt;
  std::optional<EEnergyType> EnergyType;
  JsonObject AdditionalProperties;
};

// A row of the protector leaderboard (read as a bare list, without a page around it).
struct GetProtectorDto {
  Text CharacterId;
  Text CharacterName;
  double Rank = 0;
  double Score = 0;
  Text Type;
  DateTimeOffset CreatedAt;
  double EnemiesDefeated = 0;
  JsonObject AdditionalProperties;
};

template <>
struct PageName<GetUserDto> {
  static constexpr std::string_view value = "GetAllUserDto";
};
template <>
struct PageName<GetPortalVisitDto> {
  static constexpr std::string_view value = "GetPortalsVisitsDto";
};
template <>
struct PageName<GetExplorerDto> {
  static constexpr std::string_view value = "GetAllExplorerDto";
};
using GetAllUserDto = Page<GetUserDto>;
using GetPortalsVisitsDto = Page<GetPortalVisitDto>;
using GetAllExplorerDto = Page<GetExplorerDto>;

const Wire::RecordDesc& DescriptorOf(const AuthProviderDto*);
const Wire::RecordDesc& DescriptorOf(const AuthProvidersDto*);
const Wire::RecordDesc& DescriptorOf(const GetUserDto*);
const Wire::RecordDesc& DescriptorOf(const SignOutDto*);
const Wire::RecordDesc& DescriptorOf(const GetPortalVisitDto*);
const Wire::RecordDesc& DescriptorOf(const GetExplorerDto*);
const Wire::RecordDesc& DescriptorOf(const GetProtectorDto*);

}  // namespace OmbrelApi

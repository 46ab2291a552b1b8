#pragma once
// The character's skills: the list, the upgrade of one skill (a GET that spends resources, whose
// 403 carries NotEnoughResources) and one skill's upgrade status.

#include "backend/client/Client.h"

namespace OmbrelApi {

class CharacterSkillControllerClient : public ControllerClient<CharacterSkillControllerClient> {
 public:
  static constexpr auto kGetCharacterSkills = Operation<GetAllCharacterSkillDto>::Get("characters/skills")
                                                  .Success(200)
                                                  .Error<UnauthorizedResponseDto>(401, "Unauthorized")
                                                  .Error<ForbiddenResponseDto>(403, "Forbidden resource")
                                                  .Error<NotFoundResponseDto>(404, "Character not found")
                                                  .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
  static constexpr auto kUpgradeCharacterSkill =
      Operation<GetCharacterSkillDto>::Get("characters/skills/{id}/upgrade")
          .Path("id")
          .Session()
          .ChangesState()
          .Success(200)
          .Error<UnauthorizedResponseDto>(401, "Unauthorized")
          .Error<NotEnoughResources>(403, "A server side error occurred.")
          .Error<NotFoundResponseDto>(404, "Resource not found")
          .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
  static constexpr auto kGetCharacterSkillStatus =
      Operation<GetCharacterSkillStatusDto>::Get("characters/skills/{id}/status")
          .Path("id")
          .Success(200)
          .Error<UnauthorizedResponseDto>(401, "Unauthorized")
          .Error<NotFoundResponseDto>(404, "Resource not found")
          .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

  using ControllerClient::ControllerClient;

  virtual Pending<GetAllCharacterSkillDto> GetCharacterSkillsAsync(std::stop_token cancellationToken = {}) {
    return Send(kGetCharacterSkills, {}, cancellationToken);
  }
  virtual Pending<GetCharacterSkillDto> UpgradeCharacterSkillAsync(
      Text id, Text session_device_id = {}, Text session_device_os = {}, Text session_device_os_version = {},
      Text session_game_version = {}, Text session_screen_width = {}, Text session_screen_height = {},
      std::stop_token cancellationToken = {}) {
    return Send(kUpgradeCharacterSkill, {id},
                {session_device_id, session_device_os, session_device_os_version, session_game_version,
                 session_screen_width, session_screen_height},
                cancellationToken);
  }
  virtual Pending<GetCharacterSkillStatusDto> GetCharacterSkillStatusAsync(Text id,
                                                                           std::stop_token cancellationToken = {}) {
    return Send(kGetCharacterSkillStatus, {id}, cancellationToken);
  }
};

}  // namespace OmbrelApi

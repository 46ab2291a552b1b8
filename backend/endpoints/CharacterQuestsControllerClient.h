#pragma once
// The character's quests: start one, synchronise them, list them (optionally by status), read one
// and claim its reward. All are GETs; starting and claiming change state on the server.

#include "backend/client/Client.h"

namespace OmbrelApi {

class CharacterQuestsControllerClient : public ControllerClient<CharacterQuestsControllerClient> {
 public:
  static constexpr auto kStartQuest = Operation<GetCharacterQuestDto>::Get("character-quests/start/{id}")
                                          .Path("id")
                                          .ChangesState()
                                          .Success(200)
                                          .Error<BadRequestResponseDto>(400, "Bad Request")
                                          .Error<ForbiddenResponseDto>(403, "Forbidden resource")
                                          .Error<NotFoundResponseDto>(404, "Resource not found")
                                          .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
  static constexpr auto kSyncQuests = Operation<GetAllCharacterQuestDto>::Get("character-quests/sync-quests")
                                          .Success(200)
                                          .Error<ForbiddenResponseDto>(403, "Forbidden resource")
                                          .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
  static constexpr auto kGetQuests = Operation<GetAllCharacterQuestDto>::Get("character-quests")
                                         .OptionalQuery("status")
                                         .Success(200)
                                         .Error<ForbiddenResponseDto>(403, "Forbidden resource")
                                         .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
  // "sync-quests" as an id would reach the synchronisation, not this quest.
  static constexpr auto kGetQuest = Operation<GetCharacterQuestDto>::Get("character-quests/{id}")
                                        .Path("id")
                                        .Sibling("id", "sync-quests")
                                        .Success(200)
                                        .Error<ForbiddenResponseDto>(403, "Forbidden resource")
                                        .Error<NotFoundResponseDto>(404, "Resource not found")
                                        .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
  static constexpr auto kClaimReward = Operation<GetCharacterQuestDto>::Get("character-quests/claim/{id}")
                                           .Path("id")
                                           .ChangesState()
                                           .Success(200)
                                           .Error<BadRequestResponseDto>(400, "Bad Request")
                                           .Error<ForbiddenResponseDto>(403, "Forbidden resource")
                                           .Error<NotFoundResponseDto>(404, "Resource not found")
                                           .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

  using ControllerClient::ControllerClient;

  virtual Pending<GetCharacterQuestDto> StartQuestAsync(Text id, std::stop_token cancellationToken = {}) {
    return Send(kStartQuest, {id}, cancellationToken);
  }
  virtual Pending<GetAllCharacterQuestDto> SyncQuestsAsync(std::stop_token cancellationToken = {}) {
    return Send(kSyncQuests, {}, cancellationToken);
  }
  virtual Pending<GetAllCharacterQuestDto> GetQuestsAsync(std::optional<ECharacterQuestStatus> status = {},
                                                          std::stop_token cancellationToken = {}) {
    return Send(kGetQuests, {status}, cancellationToken);
  }
  virtual Pending<GetCharacterQuestDto> GetQuestAsync(Text id, std::stop_token cancellationToken = {}) {
    return Send(kGetQuest, {id}, cancellationToken);
  }
  virtual Pending<GetCharacterQuestDto> ClaimRewardAsync(Text id, std::stop_token cancellationToken = {}) {
    return Send(kClaimReward, {id}, cancellationToken);
  }
};

}  // namespace OmbrelApi

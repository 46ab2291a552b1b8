/*
 * Each method sends one constant operation, whose status table decides which answers are errors
 * and which record they carry. Two routes serve the lists, "quests" and "quests/mine", and each
 * also leads to a single quest: a POST to the first creates one, and an id after the second reads
 * one. Neither list takes paging values.
 */
#pragma once
// Quests: create one, list them, and the caller's own quests as a list or one by id.

#include "backend/client/Client.h"

namespace OmbrelApi {

class QuestsControllerClient : public ControllerClient<QuestsControllerClient> {
 public:
  // Success is 200 here, not the 201 that creating a character declares. This is also the one
  // quest call that lists 400, as it is the only one with a body.
  static constexpr auto kCreateQuest = Operation<GetQuestDto>::Post("quests")
                                           .Body()
                                           .Success(200)
                                           .Error<BadRequestResponseDto>(400, "Bad Request")
                                           .Error<ForbiddenResponseDto>(403, "Forbidden resource")
                                           .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
  static constexpr auto kGetQuests = Operation<GetAllQuestDto>::Get("quests")
                                         .Success(200)
                                         .Error<ForbiddenResponseDto>(403, "Forbidden resource")
                                         .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
  // The id goes in the path, so GetMyQuestAsync must pass exactly one value. The table has no 404
  // entry: 403 and 500 are the errors with a record.
  static constexpr auto kGetMyQuest = Operation<GetQuestDto>::Get("quests/mine/{id}")
                                          .Path("id")
                                          .Success(200)
                                          .Error<ForbiddenResponseDto>(403, "Forbidden resource")
                                          .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
  // It has the same route as kGetMyQuest without the id, but answers with the list record instead
  // of a single quest.
  static constexpr auto kGetMyQuests = Operation<GetAllQuestDto>::Get("quests/mine")
                                           .Success(200)
                                           .Error<ForbiddenResponseDto>(403, "Forbidden resource")
                                           .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

  using ControllerClient::ControllerClient;

  virtual Pending<GetQuestDto> CreateQuestAsync(const std::optional<QuestDto>& body,
                                                std::stop_token cancellationToken = {}) {
    return Send(kCreateQuest, {body}, cancellationToken);
  }
  virtual Pending<GetAllQuestDto> GetQuestsAsync(std::stop_token cancellationToken = {}) {
    return Send(kGetQuests, {}, cancellationToken);
  }
  virtual Pending<GetQuestDto> GetMyQuestAsync(Text id, std::stop_token cancellationToken = {}) {
    return Send(kGetMyQuest, {id}, cancellationToken);
  }
  virtual Pending<GetAllQuestDto> GetMyQuestsAsync(std::stop_token cancellationToken = {}) {
    return Send(kGetMyQuests, {}, cancellationToken);
  }
};

}  // namespace OmbrelApi

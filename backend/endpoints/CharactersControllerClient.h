/*
 * Each call pairs a constant operation, which fixes the verb, the route and the meaning of each
 * listed status, with a thin virtual method that hands it to Send along with the stop token and,
 * where there is one, the body. The methods add no checks of their own, so what counts as success
 * is settled wholly in the constants. Creating, reading and updating share one route and differ by
 * verb.
 */
#pragma once
// The caller's character: create, read, update, and the nickname check (whose 201 is an error
// without a record).

#include "backend/client/Client.h"

namespace OmbrelApi {

class CharactersControllerClient : public ControllerClient<CharactersControllerClient> {
 public:
  // 201 is the success status here, while the read and the update on the same route declare 200.
  static constexpr auto kCreate = Operation<GetCharacterDto>::Post("characters")
                                      .Body()
                                      .Success(201)
                                      .Error<BadRequestResponseDto>(400, "Bad Request")
                                      .Error<ConflictResponseDto>(409, "Conflict")
                                      .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
  static constexpr auto kFindOne = Operation<GetCharacterDto>::Get("characters")
                                       .Success(200)
                                       .Error<UnauthorizedResponseDto>(401, "Unauthorized")
                                       .Error<NotFoundResponseDto>(404, "Character not found")
                                       .Error<InternalServerErroResponseDto>(500, "Internal Server Error");
  static constexpr auto kUpdate = Operation<GetCharacterDto>::Patch("characters")
                                      .Body()
                                      .Success(200)
                                      .Error<NotFoundResponseDto>(404, "Character not found")
                                      .Error<ConflictResponseDto>(409, "Conflict");
  // The 201 that means success in kCreate is declared as a server error here, so 200 is the one
  // status that yields the nickname record. The route begins with the singular "character", unlike
  // the three above.
  static constexpr auto kCheckNickname = Operation<UpdateNicknameDTO>::Post("character/nickname/validate")
                                             .Body()
                                             .Success(200)
                                             .ServerError(201)
                                             .Error<BadRequestResponseDto>(400, "Bad Request");

  using ControllerClient::ControllerClient;

  virtual Pending<GetCharacterDto> CreateAsync(const std::optional<CreateCharacterDto>& body,
                                               std::stop_token cancellationToken = {}) {
    return Send(kCreate, {body}, cancellationToken);
  }
  virtual Pending<GetCharacterDto> FindOneAsync(std::stop_token cancellationToken = {}) {
    return Send(kFindOne, {}, cancellationToken);
  }
  virtual Pending<GetCharacterDto> UpdateAsync(const std::optional<UpdateCharacterDto>& body,
                                               std::stop_token cancellationToken = {}) {
    return Send(kUpdate, {body}, cancellationToken);
  }
  // Request and answer use the same record type: one nickname record goes out and, on 200, another
  // comes back.
  virtual Pending<UpdateNicknameDTO> CheckNicknameAsync(const std::optional<UpdateNicknameDTO>& body,
                                                        std::stop_token cancellationToken = {}) {
    return Send(kCheckNickname, {body}, cancellationToken);
  }
};

}  // namespace OmbrelApi

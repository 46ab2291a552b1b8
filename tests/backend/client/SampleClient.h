/*
 * Declares operations as constexpr descriptors and wraps them in virtual methods that hand their
 * arguments to Send. A descriptor fixes the verb, the path template, the parameters and what each
 * status means; the method supplies only the values. Values are matched to the descriptor by
 * position, so the order in a method's list must follow the order of the Path, Query and Body
 * steps. Session values travel in a second list of their own, and the stop token comes last.
 */
#pragma once
// A client written the way every endpoint client is: one descriptor per operation and a
// one-line method over it. Its operations cover every variant the shared call has.

#include "backend/client/Client.h"

namespace OmbrelApi::Sample {

// Each Error step ties a status to the record its body is decoded into and to the exception's
// message. A 404 whose body decodes ends as ApiException<NotFoundResponseDto> with "Balance not
// found"; a status not listed ends as an unexpected one.
inline constexpr auto kGetBalance = Operation<GetBalanceDTO>::Get("balance")
                                        .Session()
                                        .Success(200)
                                        .Error<BadRequestResponseDto>(400, "Bad Request")
                                        .Error<NotFoundResponseDto>(404, "Balance not found")
                                        .Error<InternalServerErroResponseDto>(500, "Internal Server Error");

// The name given to Path has to match the placeholder in the template. FindOneAsync("ok") asks for
// portals/ok/balance, which lets the tests pick an answer or a server behaviour through the id
// alone.
inline constexpr auto kFindOne = Operation<GetBalanceDTO>::Get("portals/{id}/balance")
                                     .Path("id")
                                     .Success(200)
                                     .Error<NotFoundResponseDto>(404, "Portal not found");

// The seven steps from tileId to status line up one to one with the list in SearchAsync; moving
// one means moving the other. filter takes a second name because $filter is not a portable C++
// identifier.
inline constexpr auto kSearch = Operation<GetBalanceDTO>::Get("tiles/{tileId}/items")
                                    .Path("tileId")
                                    .Query("limit")
                                    .OptionalQuery("filter", "$filter")
                                    .CollectionQuery("layers")
                                    .OptionalQuery("near")
                                    .OptionalQuery("own")
                                    .OptionalQuery("status")
                                    .Success(200);

// With nothing but optional parameters the query can be missing altogether, or start with page
// when type is absent, so the "?" can't be tied to one particular parameter.
inline constexpr auto kOptionalOnly = Operation<GetBalanceDTO>::Get("leaderboard")
                                          .OptionalQuery("type")
                                          .OptionalQuery("page")
                                          .Success(200);

// 201 is documented here as an error without a record: it ends as a plain ApiException that
// carries the body as text. Only 200 gives a value.
inline constexpr auto kValidate = Operation<UpdateNicknameDTO>::Post("character/{id}/nickname")
                                      .Path("id")
                                      .Body()
                                      .Session()
                                      .Success(200)
                                      .ServerError(201)
                                      .Error<ConflictResponseDto>(409, "Conflict");

// EmptyJsonBody takes no value, so TouchAsync passes nothing but the id. Either listed status
// completes the call, and the body is not decoded.
inline constexpr auto kTouch = Operation<void>::Patch("quests/{id}/touch").Path("id").EmptyJsonBody().Success(200, 204);

// HTTP treats GET as a read that may be repeated; ChangesState marks this one as an exception to
// that.
inline constexpr auto kClaim =
    Operation<void>::Get("portals/{id}/claim").Path("id").ChangesState().Success(200).Error<ForbiddenResponseDto>(
        403, "Forbidden resource");

// 200 is the only success, so even a 204 would end the call as an unexpected status.
inline constexpr auto kRemove = Operation<void>::Delete("resources/{id}").Path("id").Success(200);

// Here 201 is the success, while kValidate lists it as an error: a status has no meaning apart
// from its descriptor.
inline constexpr auto kUpload = Operation<void>::Post("portals/import").File().Success(201);

// The result type may be a container; the body is then a JSON array of records.
inline constexpr auto kProtectors = Operation<std::vector<GetProtectorDto>>::Get("leaderboard/protectors").Success(200);

// Passing itself to the base gives each client class a base type of its own, so static members of
// that template are not shared between client classes. The methods return a Pending at once, and a
// failed answer surfaces when Get is called on it.
class SampleControllerClient : public ControllerClient<SampleControllerClient> {
 public:
  using ControllerClient::ControllerClient;

  // The first list is empty because kGetBalance has no path, query or body step. The six session
  // texts all have defaults, so a bare GetBalanceAsync() is valid. They share one type, so
  // swapping two of them would compile without complaint.
  virtual Pending<GetBalanceDTO> GetBalanceAsync(Text session_device_id = {}, Text session_device_os = {},
                                                 Text session_device_os_version = {}, Text session_game_version = {},
                                                 Text session_screen_width = {}, Text session_screen_height = {},
                                                 std::stop_token cancellationToken = {}) {
    return Send(kGetBalance, {},
                {session_device_id, session_device_os, session_device_os_version, session_game_version,
                 session_screen_width, session_screen_height},
                cancellationToken);
  }
  virtual Pending<GetBalanceDTO> FindOneAsync(Text id, std::stop_token cancellationToken = {}) {
    return Send(kFindOne, {id}, cancellationToken);
  }
  // limit has no default, unlike the parameters after it: it is declared with Query, the others
  // with OptionalQuery or CollectionQuery.
  virtual Pending<GetBalanceDTO> SearchAsync(Text tileId, std::optional<double> limit, Text filter = {},
                                             List<EEnergyType> layers = {}, std::optional<double> near = {},
                                             std::optional<bool> own = {},
                                             std::optional<ECharacterQuestStatus> status = {},
                                             std::stop_token cancellationToken = {}) {
    return Send(kSearch, {tileId, limit, filter, layers, near, own, status}, cancellationToken);
  }
  virtual Pending<GetBalanceDTO> OptionalOnlyAsync(std::optional<EEnergyType> type = {}, std::optional<double> page = {},
                                                   std::stop_token cancellationToken = {}) {
    return Send(kOptionalOnly, {type, page}, cancellationToken);
  }
  // id and body form the first list, in the order of the Path and Body steps, even though Session
  // comes after Body in the descriptor and its values follow separately.
  virtual Pending<UpdateNicknameDTO> ValidateAsync(Text id, const std::optional<UpdateNicknameDTO>& body,
                                                   Text session_device_id = {}, Text session_device_os = {},
                                                   Text session_device_os_version = {},
                                                   Text session_game_version = {}, Text session_screen_width = {},
                                                   Text session_screen_height = {},
                                                   std::stop_token cancellationToken = {}) {
    return Send(kValidate, {id, body},
                {session_device_id, session_device_os, session_device_os_version, session_game_version,
                 session_screen_width, session_screen_height},
                cancellationToken);
  }
  virtual Pending<void> TouchAsync(Text id, std::stop_token cancellationToken = {}) {
    return Send(kTouch, {id}, cancellationToken);
  }
  virtual Pending<void> ClaimAsync(Text id, std::stop_token cancellationToken = {}) {
    return Send(kClaim, {id}, cancellationToken);
  }
  virtual Pending<void> RemoveAsync(Text id, std::stop_token cancellationToken = {}) {
    return Send(kRemove, {id}, cancellationToken);
  }
  virtual Pending<void> UploadAsync(const std::optional<FileParameter>& file, std::stop_token cancellationToken = {}) {
    return Send(kUpload, {file}, cancellationToken);
  }
  virtual Pending<std::vector<GetProtectorDto>> ProtectorsAsync(std::stop_token cancellationToken = {}) {
    return Send(kProtectors, {}, cancellationToken);
  }

  using ClientCore::JsonSerializerSettings;  // visible to the tests
};

// A second client class, for the class-wide settings.
class OtherControllerClient : public ControllerClient<OtherControllerClient> {
 public:
  using ControllerClient::ControllerClient;
  using ClientCore::JsonSerializerSettings;
};

}  // namespace OmbrelApi::Sample

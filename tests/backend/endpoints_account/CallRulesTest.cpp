// The calls these clients refuse before sending (absent bodies and ids, empty ids, an id that
// names a sibling route) and the answers that only some of them have: the not-enough-resources
// record, the protectors as a bare array, the nickname check's 201.

#include <gtest/gtest.h>

#include "tests/backend/endpoints_account/AccountClients.h"

using namespace AccountTest;
using namespace OmbrelApi;

namespace {

// A null result means that the call succeeded. It is a template because the operations return
// pending results of different types, and reducing them all to an exception_ptr lets one table
// hold them.
template <class P>
std::exception_ptr FailureOf(const P& pending) {
  return OmbrelTest::OutcomeOf(pending).error;
}

}  // namespace

TEST(AccountCallRules, RefusedCallsSendNothingAndNameTheirArgument) {
  // The order of these locals matters: they are destroyed in reverse, so the clients go first,
  // then the HTTP client with its kept connections, and the server last.
  OmbrelTest::LocalBackEnd server("/api/");
  engine::http::HttpClient http;
  const std::string base = server.BaseUrl();
  SettingsControllerClient settings(base, &http);
  CharactersControllerClient characters(base, &http);
  CharacterSkillControllerClient skills(base, &http);
  QuestsControllerClient quests(base, &http);
  CharacterQuestsControllerClient characterQuests(base, &http);
  BattleControllerClient battle(base, &http);
  OmbrelCoinControllerClient coins(base, &http);
  AnalyticsControllerClient analytics(base, &http);
  // One refused call and the error it should end with. The strings are literals, so plain pointers
  // are enough.
  struct Case {
    const char* name;
    // The call is stored, not made, while the table is built; it runs inside the loop under its
    // own trace. The lambdas capture the clients by reference, which holds because both live in
    // this test.
    std::function<std::exception_ptr()> call;
    const char* param;
    bool absent;  // an argument-null error; else an argument error
  };
  // std::nullopt stands for an argument that was not given and expects the argument-null error,
  // while "" and ".." are given but unusable and expect the plain argument error. The rows that
  // also pass session values show that a filled optional argument does not hide the missing
  // required one.
  const Case cases[] = {
      {"settings without body", [&] { return FailureOf(settings.UpdateSettingsAsync(std::nullopt)); }, "body", true},
      {"character creation without body", [&] { return FailureOf(characters.CreateAsync(std::nullopt)); }, "body", true},
      {"character update without body", [&] { return FailureOf(characters.UpdateAsync(std::nullopt)); }, "body", true},
      {"nickname check without body", [&] { return FailureOf(characters.CheckNicknameAsync(std::nullopt)); }, "body", true},
      {"quest creation without body", [&] { return FailureOf(quests.CreateQuestAsync(std::nullopt)); }, "body", true},
      {"battle claim without body but with every session value",
       [&] { return FailureOf(battle.ClaimRewardsAsync(std::nullopt, "d", "o", "v", "g", "w", "h")); }, "body", true},
      {"top-up without body", [&] { return FailureOf(coins.AddBalanceAsync(std::nullopt)); }, "body", true},
      {"upgrade without id but with session values",
       [&] { return FailureOf(skills.UpgradeCharacterSkillAsync(std::nullopt, "d", "o")); }, "id", true},
      {"skill status without id", [&] { return FailureOf(skills.GetCharacterSkillStatusAsync(std::nullopt)); }, "id", true},
      {"own quest without id", [&] { return FailureOf(quests.GetMyQuestAsync(std::nullopt)); }, "id", true},
      {"quest start without id", [&] { return FailureOf(characterQuests.StartQuestAsync(std::nullopt)); }, "id", true},
      {"character quest without id", [&] { return FailureOf(characterQuests.GetQuestAsync(std::nullopt)); }, "id", true},
      {"reward claim without id", [&] { return FailureOf(characterQuests.ClaimRewardAsync(std::nullopt)); }, "id", true},
      {"partner site without portal", [&] { return FailureOf(analytics.AddManualAsync(std::nullopt, "d")); }, "portalId",
       true},
      // An empty id would address the list or another route ("character-quests/" is the list).
      {"upgrade of an empty id", [&] { return FailureOf(skills.UpgradeCharacterSkillAsync("")); }, "id", false},
      {"status of an empty id", [&] { return FailureOf(skills.GetCharacterSkillStatusAsync("")); }, "id", false},
      {"own quest of an empty id", [&] { return FailureOf(quests.GetMyQuestAsync("")); }, "id", false},
      {"start of an empty id", [&] { return FailureOf(characterQuests.StartQuestAsync("")); }, "id", false},
      {"character quest of an empty id", [&] { return FailureOf(characterQuests.GetQuestAsync("")); }, "id", false},
      {"claim of an empty id", [&] { return FailureOf(characterQuests.ClaimRewardAsync("")); }, "id", false},
      {"partner site of an empty portal", [&] { return FailureOf(analytics.AddManualAsync("")); }, "portalId", false},
      {"own quest of \"..\"", [&] { return FailureOf(quests.GetMyQuestAsync("..")); }, "id", false},
      // "character-quests/sync-quests" is the synchronisation, whatever the case of its letters.
      {"character quest \"sync-quests\"", [&] { return FailureOf(characterQuests.GetQuestAsync("sync-quests")); }, "id",
       false},
      {"character quest \"Sync-QUESTS\"", [&] { return FailureOf(characterQuests.GetQuestAsync("Sync-QUESTS")); }, "id",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::exception_ptr error = c.call();
    // This must stop the test, since rethrowing a null exception_ptr is undefined behaviour.
    ASSERT_TRUE(error);
    try {
      // Rethrowing lets the handlers sort the error by type. The null-argument handler stands
      // first so that a more general handler cannot take its errors; for "settings without body"
      // it is entered with absent true and the parameter "body".
      std::rethrow_exception(error);
    } catch (const ArgumentNullException& e) {
      EXPECT_TRUE(c.absent);
      EXPECT_EQ(e.ParamName(), c.param);
    } catch (const ArgumentException& e) {
      // Landing here with absent true means that a missing argument was reported as merely a bad
      // one.
      EXPECT_FALSE(c.absent) << e.what();
      EXPECT_EQ(e.ParamName(), c.param);
    } catch (const std::exception& e) {
      // Any other exception, such as a failed request, is the wrong kind of refusal even though
      // the call did fail.
      ADD_FAILURE() << e.what();
    }
  }
  // Checked once after the loop, so a single request from any row is enough to fail it. This is
  // what shows that the refusals come before sending and not from the server's answer.
  EXPECT_EQ(server.RequestCount(), 0u);
}

// Only the single-quest route refuses the sync literal: on the start and claim routes it is an id
// like any other, and an id that merely begins with it reaches the single quest.
TEST(AccountCallRules, TheSyncLiteralIsAnIdOnEveryOtherRoute) {
  OmbrelTest::LocalBackEnd server("/api/");
  engine::http::HttpClient http;
  CharacterQuestsControllerClient client(server.BaseUrl(), &http);
  // Each call is awaited before the next begins, so the server records them in the order written
  // here, and the final comparison depends on that order.
  EXPECT_NO_THROW(Await(client.StartQuestAsync("sync-quests")));
  EXPECT_NO_THROW(Await(client.ClaimRewardAsync("sync-quests")));
  // This id shares only its beginning with the literal, so it passes only if the refusal compares
  // the whole id.
  EXPECT_NO_THROW(Await(client.GetQuestAsync("sync-quests-1")));
  EXPECT_NO_THROW(Await(client.SyncQuestsAsync()));
  std::vector<std::string> reached;
  for (const auto& r : server.Requests()) {
    // Route takes the path without the base, so the leading "/api/" is cut off:
    // "/api/character-quests/sync-quests" becomes "character-quests/sync-quests".
    const std::string path = r.target.substr(std::string("/api/").size());
    const OmbrelTest::Operation* op = OmbrelTest::Route(r.method, path);
    // A null operation means that no route matched. The placeholder puts that into the list, where
    // the comparison shows it next to the names that were expected.
    reached.push_back(op ? op->name : "(none)");
  }
  EXPECT_EQ(reached, (std::vector<std::string>{"StartQuestAsync", "ClaimRewardAsync", "GetQuestAsync", "SyncQuestsAsync"}));
}

TEST(AccountSpecialAnswers, TheUpgradeSaysNotEnoughResourcesWhereTheOthersSayForbiddenOrNothing) {
  OmbrelTest::LocalBackEnd server("/api/");
  engine::http::HttpClient http;
  // The address asks the server to answer 403 to whatever this client calls, so the three
  // operations meet the same status and differ only in how each one reads it.
  CharacterSkillControllerClient client(server.BaseUrl("_status/403"), &http);
  try {
    Await(client.UpgradeCharacterSkillAsync("s1"));
    // Reached only if the call returned normally. An exception of another type is not caught here
    // and fails the test by escaping.
    ADD_FAILURE();
  } catch (const ApiException<NotEnoughResources>& e) {
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // message begins with this text; the rest of the message is left open.
    EXPECT_EQ(std::string(e.what()).rfind("A server side error occurred.\n\nStatus: 403", 0), 0u);
    // The two records are compared through their written JSON, so every field that gets written
    // counts.
    EXPECT_EQ(Wire::Write(e.Result()), Wire::Write(Sample<NotEnoughResources>("NotEnoughResources")));
  }
  EXPECT_THROW(Await(client.GetCharacterSkillsAsync()), ApiException<ForbiddenResponseDto>);
  try {
    Await(client.GetCharacterSkillStatusAsync("s1"));
    ADD_FAILURE();
  } catch (const ApiException<>& e) {
    // The handler names the untyped exception, so these casts make sure that it is not one of the
    // typed ones: this operation has no record for a 403.
    EXPECT_EQ(dynamic_cast<const ApiException<NotEnoughResources>*>(&e), nullptr);
    EXPECT_EQ(dynamic_cast<const ApiException<ForbiddenResponseDto>*>(&e), nullptr);
    EXPECT_EQ(std::string(e.what()).rfind("The HTTP status code of the response was not expected (403).", 0), 0u);
  }
}

TEST(AccountSpecialAnswers, ProtectorsComeAsABareArray) {
  OmbrelTest::LocalBackEnd server("/api/");
  engine::http::HttpClient http;
  // Both reading modes are run because the wording of a decoding failure depends on the mode.
  for (bool asString : {false, true}) {
    SCOPED_TRACE(asString ? "text" : "stream");
    LeaderboardControllerClient client(server.BaseUrl(), &http);
    client.ReadResponseAsString(asString);
    const auto rows = Await(client.GetLeaderboardProtectorsAsync());
    ASSERT_EQ(rows.size(), 2u);
    // The canned text is read and written again before comparing, so its spacing plays no part.
    EXPECT_EQ(Wire::Write(rows), Wire::Write(Wire::Read<std::vector<GetProtectorDto>>(OmbrelTest::CannedJson("GetProtectorDto[]"))));

    // Only the address changes; the same client keeps its reading mode for the calls that follow.
    // An array without rows is a valid answer and gives an empty list, not an error.
    client.BaseUrl(server.BaseUrl("_body/array"));
    EXPECT_TRUE(Await(client.GetLeaderboardProtectorsAsync()).empty());

    client.BaseUrl(server.BaseUrl("_body/null"));
    try {
      Await(client.GetLeaderboardProtectorsAsync());
      ADD_FAILURE();
    } catch (const ApiException<>& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Response was null which was not expected.", 0), 0u);
      // The status is still the successful 200: it is the body that makes the call fail.
      EXPECT_EQ(e.StatusCode(), 200);
    }
    // An object where the array belongs does not fit the list.
    client.BaseUrl(server.BaseUrl("_body/object"));
    try {
      Await(client.GetLeaderboardProtectorsAsync());
      ADD_FAILURE();
    } catch (const ApiException<>& e) {
      // The word in the middle follows the mode, so with asString true the message begins "Could
      // not deserialize the response body string as".
      EXPECT_EQ(std::string(e.what()).rfind(std::string("Could not deserialize the response body ") +
                                                (asString ? "string" : "stream") +
                                                " as System.Collections.Generic.ICollection<OmbrelApi.GetProtectorDto>.",
                                            0),
                0u)
          << e.what();
    }
  }
  // The explorers are a record, so an array does not fit them.
  LeaderboardControllerClient client(server.BaseUrl("_body/array"), &http);
  EXPECT_THROW(Await(client.GetLeaderboardExplorersAsync()), ApiException<>);
}

TEST(AccountSpecialAnswers, TheNicknameCheckReads201AsTextInEitherMode) {
  OmbrelTest::LocalBackEnd server("/api/");
  engine::http::HttpClient http;
  const auto& op = OmbrelTest::FindOperation("CharactersControllerClient.CheckNicknameAsync");
  // Set before any client calls, this replaces the answer of the nickname check alone, for both
  // rounds of the loop; the creation further down still gets its own canned answer.
  server.Answer(op, OmbrelTest::Reply{201, "{\"nickName\":\"taken\"}", "application/json", {}});
  for (bool asString : {false, true}) {
    CharactersControllerClient client(server.BaseUrl(), &http);
    client.ReadResponseAsString(asString);
    try {
      Await(client.CheckNicknameAsync(UpdateNicknameDTO{"taken", {}}));
      // For this operation a 201 is no success, so a normal return is the failure.
      ADD_FAILURE();
    } catch (const ApiException<>& e) {
      EXPECT_EQ(e.StatusCode(), 201);
      EXPECT_EQ(e.Response(), "{\"nickName\":\"taken\"}") << "a JSON body is still only text here";
      // The body would fit the record, yet the exception must not carry one.
      EXPECT_EQ(dynamic_cast<const ApiException<UpdateNicknameDTO>*>(&e), nullptr);
    }
  }
  // The character creation's 201 is its success, and a 200 is unexpected with the body as text.
  CharactersControllerClient client(server.BaseUrl(), &http);
  // Without a status in the address the server gives the operation's usual answer, which here
  // completes the call.
  EXPECT_NO_THROW(Await(client.CreateAsync(Sample<CreateCharacterDto>("CreateCharacterDto"))));
  client.BaseUrl(server.BaseUrl("_status/200"));
  try {
    Await(client.CreateAsync(Sample<CreateCharacterDto>("CreateCharacterDto")));
    ADD_FAILURE();
  } catch (const ApiException<>& e) {
    EXPECT_EQ(e.StatusCode(), 200);
    // The expected text is looked up for the same operation and status, so the test holds no
    // second copy of it.
    EXPECT_EQ(e.Response(), OmbrelTest::CannedReply(OmbrelTest::FindOperation("CharactersControllerClient.CreateAsync"), 200).body);
  }
}

/*
 * Gives the account tests their operations and a ready way to run each one. The list of client
 * names picks rows out of the shared operations table, and the map is keyed by the ids of those
 * same rows. Each entry builds a fresh client over the caller's HTTP client, sets the reading
 * mode, makes the call with fixed arguments and hands back an outcome. The names and the map are
 * kept by hand, so a new operation needs a map entry, and a new client needs a name in the list as
 * well. Tests that drive a client directly use the waiting and sampling helpers instead.
 */
#pragma once
// The account and character clients as the tests drive them: one runner per operation (valid
// arguments, any base address and reading mode) and sample request records from the canned JSON.

#include <map>
#include <string>

#include "backend/endpoints/AnalyticsControllerClient.h"
#include "backend/endpoints/AuthControllerClient.h"
#include "backend/endpoints/BattleControllerClient.h"
#include "backend/endpoints/CharacterQuestsControllerClient.h"
#include "backend/endpoints/CharacterResourcesControllerClient.h"
#include "backend/endpoints/CharacterSkillControllerClient.h"
#include "backend/endpoints/CharactersControllerClient.h"
#include "backend/endpoints/LeaderboardControllerClient.h"
#include "backend/endpoints/OmbrelCoinControllerClient.h"
#include "backend/endpoints/QuestsControllerClient.h"
#include "backend/endpoints/ResourcesControllerClient.h"
#include "backend/endpoints/SettingsControllerClient.h"
#include "backend/endpoints/UserControllerClient.h"
#include "tests/backend_server/BackEnd.h"
#include "tests/backend_server/Dispatch.h"

namespace AccountTest {

// The names are compared as plain strings with the client field of the operations table, so a
// misspelt name raises no error; it only selects no rows, and the id count comes out short.
inline const std::vector<std::string>& AccountClients() {
  // A function-local static is built on the first call and lives to the end of the program, so the
  // returned reference stays valid for callers that keep it.
  static const std::vector<std::string> names{
      "SettingsControllerClient",        "AuthControllerClient",           "UserControllerClient",
      "CharactersControllerClient",      "CharacterResourcesControllerClient", "CharacterSkillControllerClient",
      "QuestsControllerClient",          "CharacterQuestsControllerClient", "BattleControllerClient",
      "OmbrelCoinControllerClient",      "ResourcesControllerClient",      "AnalyticsControllerClient",
      "LeaderboardControllerClient"};
  return names;
}

// The ids come in the order of the operations table, not of the name list, because the table is
// the outer loop. A row has one client and the names are distinct, so a row is added at most once.
// The result feeds both the parameterised dispatch suite and the coverage check of the request
// shapes.
inline std::vector<std::string> AccountOperationIds() {
  std::vector<std::string> ids;
  for (const auto& op : OmbrelTest::Operations())
    for (const auto& c : AccountClients())
      if (op.client == c) ids.push_back(op.Id());
  return ids;
}


// Waits, then gives the value or throws. Waiting first keeps the test's thread from running the
// request itself on a kept connection of its own, which would hold the server up when it stops.
template <class P>
decltype(auto) Await(const P& pending) {
  // Sixty seconds bounds this wait only. Its result is not looked at, so Get runs next whether or
  // not the answer has come.
  pending.WaitFor(std::chrono::seconds(60));
  // What Get throws passes straight to the caller, which is what the tests' try blocks and
  // EXPECT_THROW rely on. With decltype(auto) the result keeps the exact type Get returns, void or
  // a reference included.
  return pending.Get();
}

// A request record filled from its canned JSON.
template <class R>
R Sample(const char* record) {
  // The record name and R are given separately and nothing ties them at compile time, so a call
  // must name the canned text that fits its type, as in Sample<SettingsDto>("SettingsDto").
  return OmbrelApi::Wire::Read<R>(OmbrelTest::CannedJson(record));
}

// Runs one operation through an HTTP client of the test's (which goes before the server does, so
// that no kept-alive connection holds the server up when it stops).
using AccountRunner = std::function<OmbrelTest::CallOutcome(engine::http::HttpClient& http, const std::string& baseUrl,
                                                            bool readResponseAsString)>;

// Client is written out by the caller and Call is deduced from the lambda, so one template serves
// every client while the map stores a single function type.
template <class Client, class Call>
AccountRunner Runner(Call call) {
  // The call is captured by copy because the runner outlives the expression that made it: it sits
  // in a static map. The HTTP client and base address are references used only while the runner is
  // running.
  return [call](engine::http::HttpClient& http, const std::string& base, bool asString) {
    // A new client for each run means that no base address or reading mode carries over from an
    // earlier run.
    Client client(base, &http);
    client.ReadResponseAsString(asString);
    // OutcomeOf is evaluated while the local client still exists; the client goes only once the
    // outcome has been made. A failed call shows up in the outcome's error, so a table-driven test
    // can look at it without a try block.
    return OmbrelTest::OutcomeOf(call(client));
  };
}

// One runner per operation, by operation id.
inline const std::map<std::string, AccountRunner>& Runners() {
  using namespace OmbrelApi;
  // Building the map makes no call: the lambdas, and the Sample calls inside them, run only when a
  // runner is invoked. A key must equal the operation's Id(), and a repeated key would keep just
  // one of its entries, so the size check in the dispatch test would fail. An argument given as {}
  // is an absent session value: the skill upgrade passes the id "skill-1", skips the three device
  // values and sends "1.4.0" as the game version.
  static const std::map<std::string, AccountRunner> runners = {
      {"SettingsControllerClient.GetSettingsAsync",
       Runner<SettingsControllerClient>([](auto& c) { return c.GetSettingsAsync(); })},
      {"SettingsControllerClient.UpdateSettingsAsync",
       Runner<SettingsControllerClient>([](auto& c) { return c.UpdateSettingsAsync(Sample<SettingsDto>("SettingsDto")); })},
      {"AuthControllerClient.LoginAsync", Runner<AuthControllerClient>([](auto& c) { return c.LoginAsync("d1", "android"); })},
      {"AuthControllerClient.LogoutAsync", Runner<AuthControllerClient>([](auto& c) { return c.LogoutAsync(); })},
      {"UserControllerClient.AcceptTermsAsync", Runner<UserControllerClient>([](auto& c) { return c.AcceptTermsAsync(); })},
      {"CharactersControllerClient.CreateAsync",
       Runner<CharactersControllerClient>(
           [](auto& c) { return c.CreateAsync(Sample<CreateCharacterDto>("CreateCharacterDto")); })},
      {"CharactersControllerClient.FindOneAsync",
       Runner<CharactersControllerClient>([](auto& c) { return c.FindOneAsync(); })},
      {"CharactersControllerClient.UpdateAsync",
       Runner<CharactersControllerClient>(
           [](auto& c) { return c.UpdateAsync(Sample<UpdateCharacterDto>("UpdateCharacterDto")); })},
      {"CharactersControllerClient.CheckNicknameAsync",
       Runner<CharactersControllerClient>(
           [](auto& c) { return c.CheckNicknameAsync(Sample<UpdateNicknameDTO>("UpdateNicknameDTO")); })},
      {"CharacterResourcesControllerClient.GetCharacterResourcesAsync",
       Runner<CharacterResourcesControllerClient>([](auto& c) { return c.GetCharacterResourcesAsync(); })},
      {"CharacterSkillControllerClient.GetCharacterSkillsAsync",
       Runner<CharacterSkillControllerClient>([](auto& c) { return c.GetCharacterSkillsAsync(); })},
      {"CharacterSkillControllerClient.UpgradeCharacterSkillAsync",
       Runner<CharacterSkillControllerClient>(
           [](auto& c) { return c.UpgradeCharacterSkillAsync("skill-1", {}, {}, {}, "1.4.0"); })},
      {"CharacterSkillControllerClient.GetCharacterSkillStatusAsync",
       Runner<CharacterSkillControllerClient>([](auto& c) { return c.GetCharacterSkillStatusAsync("skill-1"); })},
      {"QuestsControllerClient.CreateQuestAsync",
       Runner<QuestsControllerClient>([](auto& c) { return c.CreateQuestAsync(Sample<QuestDto>("QuestDto")); })},
      {"QuestsControllerClient.GetQuestsAsync", Runner<QuestsControllerClient>([](auto& c) { return c.GetQuestsAsync(); })},
      {"QuestsControllerClient.GetMyQuestAsync",
       Runner<QuestsControllerClient>([](auto& c) { return c.GetMyQuestAsync("q1"); })},
      {"QuestsControllerClient.GetMyQuestsAsync",
       Runner<QuestsControllerClient>([](auto& c) { return c.GetMyQuestsAsync(); })},
      {"CharacterQuestsControllerClient.StartQuestAsync",
       Runner<CharacterQuestsControllerClient>([](auto& c) { return c.StartQuestAsync("q1"); })},
      {"CharacterQuestsControllerClient.SyncQuestsAsync",
       Runner<CharacterQuestsControllerClient>([](auto& c) { return c.SyncQuestsAsync(); })},
      {"CharacterQuestsControllerClient.GetQuestsAsync",
       Runner<CharacterQuestsControllerClient>([](auto& c) { return c.GetQuestsAsync(ECharacterQuestStatus::Completed); })},
      {"CharacterQuestsControllerClient.GetQuestAsync",
       Runner<CharacterQuestsControllerClient>([](auto& c) { return c.GetQuestAsync("q1"); })},
      {"CharacterQuestsControllerClient.ClaimRewardAsync",
       Runner<CharacterQuestsControllerClient>([](auto& c) { return c.ClaimRewardAsync("q1"); })},
      {"BattleControllerClient.ClaimRewardsAsync",
       Runner<BattleControllerClient>(
           [](auto& c) { return c.ClaimRewardsAsync(Sample<ClaimRewardsDTO>("ClaimRewardsDTO"), "d1"); })},
      {"OmbrelCoinControllerClient.GetBalanceAsync",
       Runner<OmbrelCoinControllerClient>([](auto& c) { return c.GetBalanceAsync(); })},
      {"OmbrelCoinControllerClient.AddBalanceAsync",
       Runner<OmbrelCoinControllerClient>([](auto& c) { return c.AddBalanceAsync(Sample<AddBalanceDTO>("AddBalanceDTO")); })},
      {"ResourcesControllerClient.AddResourcesAsync",
       Runner<ResourcesControllerClient>([](auto& c) { return c.AddResourcesAsync(); })},
      {"ResourcesControllerClient.ConsumeResourcesAsync",
       Runner<ResourcesControllerClient>([](auto& c) { return c.ConsumeResourcesAsync(); })},
      {"ResourcesControllerClient.GetResourcesAsync",
       Runner<ResourcesControllerClient>([](auto& c) { return c.GetResourcesAsync(); })},
      {"ResourcesControllerClient.GetAllEventsAsync",
       Runner<ResourcesControllerClient>([](auto& c) { return c.GetAllEventsAsync(); })},
      {"ResourcesControllerClient.DeleteAllEventsAsync",
       Runner<ResourcesControllerClient>([](auto& c) { return c.DeleteAllEventsAsync(); })},
      {"ResourcesControllerClient.GetAllSnapshotsAsync",
       Runner<ResourcesControllerClient>([](auto& c) { return c.GetAllSnapshotsAsync(); })},
      {"ResourcesControllerClient.DeleteAllSnapshotsAsync",
       Runner<ResourcesControllerClient>([](auto& c) { return c.DeleteAllSnapshotsAsync(); })},
      {"AnalyticsControllerClient.AddManualAsync",
       Runner<AnalyticsControllerClient>([](auto& c) { return c.AddManualAsync("portal-1", "d1"); })},
      {"LeaderboardControllerClient.GetLeaderboardExplorersAsync",
       Runner<LeaderboardControllerClient>([](auto& c) { return c.GetLeaderboardExplorersAsync(EEnergyType::Water); })},
      {"LeaderboardControllerClient.GetLeaderboardProtectorsAsync",
       Runner<LeaderboardControllerClient>([](auto& c) { return c.GetLeaderboardProtectorsAsync(); })},
  };
  return runners;
}

}  // namespace AccountTest

// What each operation sends, checked byte for byte by the request checker against the operations
// table: method, exact target (path values and query values encoded), header order (session
// headers before Accept, none on a no-result operation), the JSON and the empty JSON bodies.

#include <gtest/gtest.h>

#include <set>

#include "tests/backend/endpoints_account/AccountClients.h"

using namespace AccountTest;
using namespace OmbrelApi;
using OmbrelTest::CannedJson;
using OmbrelTest::RequestShape;

namespace {

using Session = std::vector<std::pair<std::string, std::string>>;

// One call together with the request it should produce. The members after the call have defaults,
// so a row can stop early, but they are filled by position: a row that expects only session
// headers still has to write {} for path and query first.
struct ShapeCase {
  // Labels the trace and becomes part of the name given to SaveAndCheckShape, so each row needs a
  // name of its own.
  std::string name;
  // Must be an id from the operations table. Besides choosing the row to check against, it marks
  // the operation as covered.
  std::string operation;
  std::function<OmbrelTest::CallOutcome(engine::http::HttpClient&, const std::string& base)> call;
  // Parameter names with their raw values, just as the call gets them. The row for "a/b c" lists
  // that text unencoded, and the encoding is left to the checker.
  std::vector<std::pair<std::string, std::string>> path = {};
  // Each name has a list of values; the rows here give one value to a name.
  std::vector<std::pair<std::string, std::vector<std::string>>> query = {};
  // The session headers expected, in sending order. A header with an empty value is listed too,
  // since it differs from a header that is absent.
  Session session = {};
  // The exact JSON text expected as the body, or nullopt for a call that passes no record.
  std::optional<std::string> json = std::nullopt;
};

// Does the same job as Runner but leaves the reading mode alone, because that setting concerns the
// answer and these tests look at the request.
template <class Client, class Call>
std::function<OmbrelTest::CallOutcome(engine::http::HttpClient&, const std::string&)> With(Call call) {
  return [call](engine::http::HttpClient& http, const std::string& base) {
    Client client(base, &http);
    return OmbrelTest::OutcomeOf(call(client));
  };
}

// The order is that of the session arguments in the calls, and the values must match the literals
// passed by the rows that use this list: the login, the skill upgrade and the partner site. The
// space in "dev 1" and the fraction in "2400.5" must arrive unchanged.
const Session kAllSix{{"session.device_id", "dev 1"},
                      {"session.device_os", "Android"},
                      {"session.device_os_version", "Android 14"},
                      {"session.game_version", "1.4.0-beta"},
                      {"session.screen_width", "1080"},
                      {"session.screen_height", "2400.5"}};

// Builds the hand-written rows first and then adds one row for each quest status and each energy
// type, twelve in all. Every account operation needs at least one row, or the coverage check at
// the end of the test fails.
std::vector<ShapeCase> Cases() {
  // In a call, {} leaves a session value out while "" sends it empty. LogoutSome fills the first
  // and fourth arguments, so just the device id and the game version are expected;
  // LoginEmptyDeviceOs expects one header with no value. A status outside the enum's members, 7
  // here, is expected as its number.
  std::vector<ShapeCase> cases = {
      {"SettingsGet", "SettingsControllerClient.GetSettingsAsync",
       With<SettingsControllerClient>([](auto& c) { return c.GetSettingsAsync(); })},
      {"SettingsUpdate",
       "SettingsControllerClient.UpdateSettingsAsync",
       With<SettingsControllerClient>(
           [](auto& c) { return c.UpdateSettingsAsync(Sample<SettingsDto>("SettingsDto")); }),
       {},
       {},
       {},
       CannedJson("SettingsDto")},
      {"LoginWithoutSession", "AuthControllerClient.LoginAsync",
       With<AuthControllerClient>([](auto& c) { return c.LoginAsync(); })},
      {"LoginEmptyDeviceOs",
       "AuthControllerClient.LoginAsync",
       With<AuthControllerClient>([](auto& c) { return c.LoginAsync({}, ""); }),
       {},
       {},
       {{"session.device_os", ""}}},
      {"LoginAllSix",
       "AuthControllerClient.LoginAsync",
       With<AuthControllerClient>(
           [](auto& c) { return c.LoginAsync("dev 1", "Android", "Android 14", "1.4.0-beta", "1080", "2400.5"); }),
       {},
       {},
       kAllSix},
      {"LogoutSome",
       "AuthControllerClient.LogoutAsync",
       With<AuthControllerClient>([](auto& c) { return c.LogoutAsync("d\xC3\xA9v", {}, {}, "2"); }),
       {},
       {},
       {{"session.device_id", "d\xC3\xA9v"}, {"session.game_version", "2"}}},
      {"AcceptTerms", "UserControllerClient.AcceptTermsAsync",
       With<UserControllerClient>([](auto& c) { return c.AcceptTermsAsync(); })},
      {"CharacterCreate",
       "CharactersControllerClient.CreateAsync",
       With<CharactersControllerClient>(
           [](auto& c) { return c.CreateAsync(Sample<CreateCharacterDto>("CreateCharacterDto")); }),
       {},
       {},
       {},
       CannedJson("CreateCharacterDto")},
      {"CharacterFindOne", "CharactersControllerClient.FindOneAsync",
       With<CharactersControllerClient>([](auto& c) { return c.FindOneAsync(); })},
      {"CharacterUpdate",
       "CharactersControllerClient.UpdateAsync",
       With<CharactersControllerClient>(
           [](auto& c) { return c.UpdateAsync(Sample<UpdateCharacterDto>("UpdateCharacterDto")); }),
       {},
       {},
       {},
       CannedJson("UpdateCharacterDto")},
      {"CharacterCheckNickname",
       "CharactersControllerClient.CheckNicknameAsync",
       With<CharactersControllerClient>([](auto& c) {
         // Shows two rules of the JSON text at once: the letter outside ASCII stays as its two
         // UTF-8 bytes, and the inner quotes get a backslash. The empty second member adds nothing
         // to the object.
         return c.CheckNicknameAsync(UpdateNicknameDTO{"Zo\xC3\xAB \"Z\"", {}});
       }),
       {},
       {},
       {},
       "{\"nickName\":\"Zo\xC3\xAB \\\"Z\\\"\"}"},
      {"CharacterResources", "CharacterResourcesControllerClient.GetCharacterResourcesAsync",
       With<CharacterResourcesControllerClient>([](auto& c) { return c.GetCharacterResourcesAsync(); })},
      {"SkillsList", "CharacterSkillControllerClient.GetCharacterSkillsAsync",
       With<CharacterSkillControllerClient>([](auto& c) { return c.GetCharacterSkillsAsync(); })},
      {"SkillUpgradeTwoSessionValues",
       "CharacterSkillControllerClient.UpgradeCharacterSkillAsync",
       With<CharacterSkillControllerClient>(
           [](auto& c) { return c.UpgradeCharacterSkillAsync("a/b c", {}, "iOS", {}, "1.4.0"); }),
       {{"id", "a/b c"}},
       {},
       {{"session.device_os", "iOS"}, {"session.game_version", "1.4.0"}}},
      {"SkillUpgradeAllSix",
       "CharacterSkillControllerClient.UpgradeCharacterSkillAsync",
       With<CharacterSkillControllerClient>([](auto& c) {
         // The id comes first and belongs to the path; the six values after it become the headers
         // of kAllSix in the same order.
         return c.UpgradeCharacterSkillAsync("s1", "dev 1", "Android", "Android 14", "1.4.0-beta", "1080", "2400.5");
       }),
       {{"id", "s1"}},
       {},
       kAllSix},
      {"SkillStatus",
       "CharacterSkillControllerClient.GetCharacterSkillStatusAsync",
       With<CharacterSkillControllerClient>([](auto& c) { return c.GetCharacterSkillStatusAsync("sk\xC3\xADll?x#y"); }),
       {{"id", "sk\xC3\xADll?x#y"}}},
      {"QuestCreate",
       "QuestsControllerClient.CreateQuestAsync",
       With<QuestsControllerClient>([](auto& c) { return c.CreateQuestAsync(Sample<QuestDto>("QuestDto")); }),
       {},
       {},
       {},
       Wire::Write(Sample<QuestDto>("QuestDto"))},  // its coordinates go out as 1.0, the canned text has 1
      {"QuestsList", "QuestsControllerClient.GetQuestsAsync",
       With<QuestsControllerClient>([](auto& c) { return c.GetQuestsAsync(); })},
      {"MyQuestWithSlash",
       "QuestsControllerClient.GetMyQuestAsync",
       With<QuestsControllerClient>([](auto& c) { return c.GetMyQuestAsync("q/1 x"); }),
       {{"id", "q/1 x"}}},
      {"MyQuests", "QuestsControllerClient.GetMyQuestsAsync",
       With<QuestsControllerClient>([](auto& c) { return c.GetMyQuestsAsync(); })},
      {"CharacterQuestStart",
       "CharacterQuestsControllerClient.StartQuestAsync",
       With<CharacterQuestsControllerClient>([](auto& c) { return c.StartQuestAsync("a/b"); }),
       {{"id", "a/b"}}},
      {"CharacterQuestStartNamedLikeTheSync",
       "CharacterQuestsControllerClient.StartQuestAsync",
       With<CharacterQuestsControllerClient>([](auto& c) { return c.StartQuestAsync("sync-quests"); }),
       {{"id", "sync-quests"}}},
      {"CharacterQuestSync", "CharacterQuestsControllerClient.SyncQuestsAsync",
       With<CharacterQuestsControllerClient>([](auto& c) { return c.SyncQuestsAsync(); })},
      {"CharacterQuestsWithoutStatus", "CharacterQuestsControllerClient.GetQuestsAsync",
       With<CharacterQuestsControllerClient>([](auto& c) { return c.GetQuestsAsync(); })},
      {"CharacterQuestsOutsideTheMembers",
       "CharacterQuestsControllerClient.GetQuestsAsync",
       With<CharacterQuestsControllerClient>(
           [](auto& c) { return c.GetQuestsAsync(static_cast<ECharacterQuestStatus>(7)); }),
       {},
       {{"status", {"7"}}}},
      {"CharacterQuestOne",
       "CharacterQuestsControllerClient.GetQuestAsync",
       With<CharacterQuestsControllerClient>([](auto& c) { return c.GetQuestAsync("sync-quests2"); }),
       {{"id", "sync-quests2"}}},
      {"CharacterQuestClaim",
       "CharacterQuestsControllerClient.ClaimRewardAsync",
       With<CharacterQuestsControllerClient>([](auto& c) { return c.ClaimRewardAsync("c%20d+e"); }),
       {{"id", "c%20d+e"}}},
      {"BattleOneSessionValue",
       "BattleControllerClient.ClaimRewardsAsync",
       With<BattleControllerClient>([](auto& c) {
         // The three {} skip the device id, the system and its version, so "1.4.0" lands on the
         // game version and is the only session header next to the JSON body.
         return c.ClaimRewardsAsync(Sample<ClaimRewardsDTO>("ClaimRewardsDTO"), {}, {}, {}, "1.4.0");
       }),
       {},
       {},
       {{"session.game_version", "1.4.0"}},
       CannedJson("ClaimRewardsDTO")},
      {"BattleWithoutSession",
       "BattleControllerClient.ClaimRewardsAsync",
       With<BattleControllerClient>(
           [](auto& c) { return c.ClaimRewardsAsync(Sample<ClaimRewardsDTO>("ClaimRewardsDTO")); }),
       {},
       {},
       {},
       CannedJson("ClaimRewardsDTO")},
      {"BalanceGet", "OmbrelCoinControllerClient.GetBalanceAsync",
       With<OmbrelCoinControllerClient>([](auto& c) { return c.GetBalanceAsync(); })},
      {"BalanceAdd",
       "OmbrelCoinControllerClient.AddBalanceAsync",
       With<OmbrelCoinControllerClient>([](auto& c) {
         // 12.5 has an exact binary form, so its text has no rounding tail and the body can be
         // compared as a fixed string. The empty second member is not written.
         return c.AddBalanceAsync(AddBalanceDTO{12.5, {}});
       }),
       {},
       {},
       {},
       R"({"amount":12.5})"},
      {"ResourcesAdd", "ResourcesControllerClient.AddResourcesAsync",
       With<ResourcesControllerClient>([](auto& c) { return c.AddResourcesAsync(); })},
      {"ResourcesConsume", "ResourcesControllerClient.ConsumeResourcesAsync",
       With<ResourcesControllerClient>([](auto& c) { return c.ConsumeResourcesAsync(); })},
      {"ResourcesGet", "ResourcesControllerClient.GetResourcesAsync",
       With<ResourcesControllerClient>([](auto& c) { return c.GetResourcesAsync(); })},
      {"ResourceEvents", "ResourcesControllerClient.GetAllEventsAsync",
       With<ResourcesControllerClient>([](auto& c) { return c.GetAllEventsAsync(); })},
      {"ResourceEventsDelete", "ResourcesControllerClient.DeleteAllEventsAsync",
       With<ResourcesControllerClient>([](auto& c) { return c.DeleteAllEventsAsync(); })},
      {"ResourceSnapshots", "ResourcesControllerClient.GetAllSnapshotsAsync",
       With<ResourcesControllerClient>([](auto& c) { return c.GetAllSnapshotsAsync(); })},
      {"ResourceSnapshotsDelete", "ResourcesControllerClient.DeleteAllSnapshotsAsync",
       With<ResourcesControllerClient>([](auto& c) { return c.DeleteAllSnapshotsAsync(); })},
      {"PartnerSiteWithoutSession",
       "AnalyticsControllerClient.AddManualAsync",
       With<AnalyticsControllerClient>([](auto& c) { return c.AddManualAsync("p/1 2"); }),
       {{"portalId", "p/1 2"}}},
      {"PartnerSiteAllSix",
       "AnalyticsControllerClient.AddManualAsync",
       With<AnalyticsControllerClient>([](auto& c) {
         // The first argument is the portal id, which goes into the path under the name
         // "portalId", and the other six are the session values.
         return c.AddManualAsync("p1", "dev 1", "Android", "Android 14", "1.4.0-beta", "1080", "2400.5");
       }),
       {{"portalId", "p1"}},
       {},
       kAllSix},
      {"ExplorersWithoutEnergy", "LeaderboardControllerClient.GetLeaderboardExplorersAsync",
       With<LeaderboardControllerClient>([](auto& c) { return c.GetLeaderboardExplorersAsync(); })},
      {"Protectors", "LeaderboardControllerClient.GetLeaderboardProtectorsAsync",
       With<LeaderboardControllerClient>([](auto& c) { return c.GetLeaderboardProtectorsAsync(); })},
  };
  // Each status of the list and each energy type goes out as its wire name.
  const std::pair<ECharacterQuestStatus, const char*> statuses[] = {{ECharacterQuestStatus::In_progress, "in_progress"},
                                                                    {ECharacterQuestStatus::Completed, "completed"},
                                                                    {ECharacterQuestStatus::Failed, "failed"},
                                                                    {ECharacterQuestStatus::Claimed, "claimed"}};
  // The lambda takes its own copy of the status, because the rows are used after this function has
  // returned and its local array is gone. The wire name serves twice: for Completed the row is
  // called "CharacterQuestsStatus_completed" and expects status with the value "completed".
  for (const auto& [status, wire] : statuses)
    cases.push_back({std::string("CharacterQuestsStatus_") + wire,
                     "CharacterQuestsControllerClient.GetQuestsAsync",
                     With<CharacterQuestsControllerClient>([s = status](auto& c) { return c.GetQuestsAsync(s); }),
                     {},
                     {{"status", {wire}}}});
  // The wire names are written out here and not derived from the enum, so a changed name on the
  // client's side makes a row fail.
  const std::pair<EEnergyType, const char*> energies[] = {{EEnergyType::Fire, "fire"}, {EEnergyType::Water, "water"},
                                                          {EEnergyType::Vita, "vita"}, {EEnergyType::Bio, "bio"},
                                                          {EEnergyType::Air, "air"},   {EEnergyType::Heart, "heart"},
                                                          {EEnergyType::Mind, "mind"}, {EEnergyType::Sand, "sand"}};
  // Works like the status loop, with a copied value in each lambda: Fire gives the row
  // "Explorers_fire" and expects energyType with the value "fire".
  for (const auto& [energy, wire] : energies)
    cases.push_back(
        {std::string("Explorers_") + wire,
         "LeaderboardControllerClient.GetLeaderboardExplorersAsync",
         With<LeaderboardControllerClient>([e = energy](auto& c) { return c.GetLeaderboardExplorersAsync(e); }),
         {},
         {{"energyType", {wire}}}});
  return cases;
}

}  // namespace

TEST(AccountRequestShape, EveryOperationSendsWhatItsRowAsks) {
  std::set<std::string> covered;
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Each row has its own recorder, so the count and the last request belong to that row alone.
    // The base has two segments, which shows that the client keeps the whole base path in front of
    // the operation's own. The recorder stands before the HTTP client so that it is destroyed
    // after it.
    OmbrelTest::RecordingBackEnd recorder("/api/v2/");
    engine::http::HttpClient http;
    // The outcome is there only once the call has ended, so the request has been recorded by the
    // time it is counted.
    const auto outcome = c.call(http, recorder.BaseUrl());
    EXPECT_FALSE(outcome.error) << "the canned answer completes the call";
    // Exactly one request is allowed, so a repeated or additional one fails the row. This check
    // stops the test because the shape check below needs a recorded request to read.
    ASSERT_EQ(recorder.Requests().size(), 1u);
    // The base must be the one the recorder was started with, since the target is checked in full.
    // No row sends a file, so that member is always nullopt.
    RequestShape shape{.operation = c.operation,
                       .base = "/api/v2/",
                       .path = c.path,
                       .query = c.query,
                       .session = c.session,
                       .json = c.json,
                       .file = std::nullopt};
    // An empty text means that the request matched; anything else is printed by the failed
    // comparison.
    EXPECT_EQ(OmbrelTest::SaveAndCheckShape("AccountRequestShape_" + c.name, shape, recorder.LastRequest()), "");
    // A set, because several rows may drive the same operation: the login has three of them.
    covered.insert(c.operation);
  }
  // Works from the operations table back to the rows, so an operation added to the table for one
  // of these clients fails here until it gets a row.
  for (const auto& id : AccountOperationIds()) EXPECT_TRUE(covered.count(id)) << id << " has no request shape";
}

// Two calls of an operation without input send the same bytes.
TEST(AccountRequestShape, AcceptTermsRepeatsItsRequestExactly) {
  OmbrelTest::RecordingBackEnd recorder("/api/");
  engine::http::HttpClient http;
  // Both calls go through the same client and the same HTTP client, so anything the first call
  // left behind in either would show up in the second request.
  UserControllerClient client(recorder.BaseUrl(), &http);
  // The first call is awaited before the second starts, so the two requests are recorded
  // separately and in order.
  Await(client.AcceptTermsAsync());
  Await(client.AcceptTermsAsync());
  const auto requests = recorder.Requests();
  // Stops the test here, since the lines below index both entries.
  ASSERT_EQ(requests.size(), 2u);
  // Compares the whole recorded text, so a difference in the order of the headers would count as
  // well.
  EXPECT_EQ(requests[0], requests[1]);
  // The operation has no input, yet it still declares a JSON body, and the length of 0 below
  // states outright that the body is empty. Since both requests are expected to be equal, looking
  // at the first is enough.
  EXPECT_NE(requests[0].find("Content-Type: application/json; charset=utf-8\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("Content-Length: 0\r\n"), std::string::npos);
}

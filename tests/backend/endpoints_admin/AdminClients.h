/*
 * Pairs each operation id, written "Client.Method", with a callable that makes that call on a
 * client with fixed arguments, and supplies the helpers that build those arguments. The list of
 * ids is looked up in the operations table, while the runners are written out by hand, so the two
 * can drift apart; the dispatch test compares them and then runs each id through its runner. The
 * CSV and sample-record helpers feed the runners and are used again by the shape and upload tests,
 * which need the same kinds of argument with other values.
 */
#pragma once
// The administration and catalogue clients as the tests drive them: the clients, and one runner
// per operation with arguments it accepts.

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "backend/endpoints/AdminCharactersControllerClient.h"
#include "backend/endpoints/AdminPortalsControllerClient.h"
#include "backend/endpoints/AdminQuestControllerClient.h"
#include "backend/endpoints/AdminUsersControllerClient.h"
#include "backend/endpoints/ImportPortalsControllerClient.h"
#include "backend/endpoints/MonstersControllerClient.h"
#include "backend/endpoints/SkillControllerClient.h"
#include "backend/endpoints/WildEncountersControllerClient.h"
#include "tests/backend_server/ClientCalls.h"

namespace AdminTest {

// Only the client names are fixed here; their operations come from the table. A new operation of a
// listed client therefore appears without an edit, and the dispatch test fails until Runners has
// an entry for it and the expected count of 27 is raised. A new client has to be added to this
// list by hand.
inline std::vector<std::string> AdminOperationIds() {
  return OmbrelTest::OperationIdsOf({"AdminPortalsControllerClient", "ImportPortalsControllerClient",
                                     "AdminUsersControllerClient", "AdminCharactersControllerClient",
                                     "AdminQuestControllerClient", "WildEncountersControllerClient",
                                     "SkillControllerClient", "MonstersControllerClient"});
}

// Name and type are optional because std::nullopt and "" are different inputs: a null name goes
// out as "file", while an empty name is refused. Each call makes a new stream, so an upload starts
// at the first byte and no read position carries over from an earlier one.
inline OmbrelApi::FileParameter Csv(std::string text = "name,lat,lng\nFountain,48.85,2.35\n",
                                    std::optional<std::string> name = "portals.csv",
                                    std::optional<std::string> type = "text/csv") {
  // The stream takes the string by its length, so zero bytes inside binary content are kept.
  return OmbrelApi::FileParameter(std::make_shared<std::istringstream>(std::move(text)), std::move(name),
                                  std::move(type));
}

// R cannot be deduced from the record name, so callers give both, as in
// Sample<CreatePortalDto>("CreatePortalDto"). The compiler cannot tell whether the string matches
// the type.
template <class R>
R Sample(const char* record) {
  return OmbrelTest::SampleRecord<R>(record);
}

// The map is built on the first call and lives until the program ends. Every call returns the same
// object, which is why the dispatch test may compare an iterator from one call with end() from
// another.
inline const std::map<std::string, OmbrelTest::ClientRunner>& Runners() {
  using namespace OmbrelApi;
  using OmbrelTest::RunnerFor;
  // Keys must be spelled exactly as the table's ids. A std::map built from a list keeps the first
  // of two equal keys and silently drops the second, so a copied entry with its old key shows up
  // only as a missing id.
  static const std::map<std::string, OmbrelTest::ClientRunner> runners = {
      {"AdminPortalsControllerClient.FindAllAsync",
       RunnerFor<AdminPortalsControllerClient>([](auto& c) { return c.FindAllAsync("48.85,2.35", 100); })},
      {"AdminPortalsControllerClient.CreateAsync", RunnerFor<AdminPortalsControllerClient>([](auto& c) {
         // The sample is made inside the lambda, so at each run and not while the map is being
         // built.
         return c.CreateAsync(Sample<CreatePortalDto>("CreatePortalDto"));
       })},
      {"AdminPortalsControllerClient.FindOneAsync",
       RunnerFor<AdminPortalsControllerClient>([](auto& c) { return c.FindOneAsync("p1"); })},
      {"AdminPortalsControllerClient.UpdateAsync", RunnerFor<AdminPortalsControllerClient>([](auto& c) {
         return c.UpdateAsync("p1", Sample<UpdatePortalDto>("UpdatePortalDto"));
       })},
      {"AdminPortalsControllerClient.DeleteAsync",
       RunnerFor<AdminPortalsControllerClient>([](auto& c) { return c.DeleteAsync("p1"); })},
      {"ImportPortalsControllerClient.UploadCSVAsync",
       RunnerFor<ImportPortalsControllerClient>([](auto& c) { return c.UploadCSVAsync(Csv()); })},
      {"AdminUsersControllerClient.FindAllAsync",
       RunnerFor<AdminUsersControllerClient>([](auto& c) { return c.FindAllAsync("role eq 'admin'"); })},
      {"AdminUsersControllerClient.DeleteAsync",
       RunnerFor<AdminUsersControllerClient>([](auto& c) { return c.DeleteAsync("u1"); })},
      {"AdminCharactersControllerClient.CreateAsync", RunnerFor<AdminCharactersControllerClient>([](auto& c) {
         return c.CreateAsync(Sample<CreateCharacterDto>("CreateCharacterDto"));
       })},
      {"AdminCharactersControllerClient.FindAllAsync",
       RunnerFor<AdminCharactersControllerClient>([](auto& c) { return c.FindAllAsync({}, "name", 0, 20); })},
      {"AdminCharactersControllerClient.FindOneAsync",
       RunnerFor<AdminCharactersControllerClient>([](auto& c) { return c.FindOneAsync("c1"); })},
      {"AdminCharactersControllerClient.UpdateAsync", RunnerFor<AdminCharactersControllerClient>([](auto& c) {
         return c.UpdateAsync("c1", Sample<UpdateCharacterDto>("UpdateCharacterDto"));
       })},
      {"AdminCharactersControllerClient.DeleteAsync",
       RunnerFor<AdminCharactersControllerClient>([](auto& c) { return c.DeleteAsync("c1"); })},
      {"AdminQuestControllerClient.CreateAsync", RunnerFor<AdminQuestControllerClient>([](auto& c) {
         return c.CreateAsync(Sample<CreateQuestDto>("CreateQuestDto"));
       })},
      {"AdminQuestControllerClient.FindAllAsync",
       RunnerFor<AdminQuestControllerClient>([](auto& c) { return c.FindAllAsync(); })},
      {"AdminQuestControllerClient.FindOneAsync",
       RunnerFor<AdminQuestControllerClient>([](auto& c) { return c.FindOneAsync("q1"); })},
      {"AdminQuestControllerClient.UpdateAsync", RunnerFor<AdminQuestControllerClient>([](auto& c) {
         return c.UpdateAsync("q1", Sample<UpdateQuestDto>("UpdateQuestDto"));
       })},
      {"AdminQuestControllerClient.DeleteAsync",
       RunnerFor<AdminQuestControllerClient>([](auto& c) { return c.DeleteAsync("q1"); })},
      {"WildEncountersControllerClient.FindOneAsync",
       RunnerFor<WildEncountersControllerClient>([](auto& c) { return c.FindOneAsync("w1"); })},
      {"WildEncountersControllerClient.UpdateAsync", RunnerFor<WildEncountersControllerClient>([](auto& c) {
         return c.UpdateAsync("w1", Sample<UpdateWildEncounterDto>("UpdateWildEncounterDto"));
       })},
      {"WildEncountersControllerClient.FindAllAsync",
       RunnerFor<WildEncountersControllerClient>([](auto& c) { return c.FindAllAsync(); })},
      {"SkillControllerClient.FindOneAsync",
       RunnerFor<SkillControllerClient>([](auto& c) { return c.FindOneAsync("s1"); })},
      {"SkillControllerClient.UpdateAsync", RunnerFor<SkillControllerClient>([](auto& c) {
         return c.UpdateAsync("s1", Sample<UpdateSkillDto>("UpdateSkillDto"));
       })},
      {"SkillControllerClient.FindAllAsync",
       RunnerFor<SkillControllerClient>([](auto& c) { return c.FindAllAsync(); })},
      {"MonstersControllerClient.FindOneAsync",
       RunnerFor<MonstersControllerClient>([](auto& c) { return c.FindOneAsync("m1"); })},
      {"MonstersControllerClient.UpdateAsync", RunnerFor<MonstersControllerClient>([](auto& c) {
         return c.UpdateAsync("m1", Sample<UpdateMonsterDto>("UpdateMonsterDto"));
       })},
      {"MonstersControllerClient.FindAllAsync",
       RunnerFor<MonstersControllerClient>([](auto& c) { return c.FindAllAsync(); })},
  };
  return runners;
}

}  // namespace AdminTest

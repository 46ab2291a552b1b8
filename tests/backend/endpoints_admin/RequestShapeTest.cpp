// What each administration and catalogue operation sends, checked byte for byte by the request
// checker against the operations table: paths with escaped ids, the portal search's seven query
// values and the lists' "$filter", "$sort", "$skip", "$limit" in their own order, the JSON
// bodies, and the CSV upload as one multipart part whose head the checker reads with Python's
// MIME parser (file names with quotes, backslashes and non-ASCII text).

#include <gtest/gtest.h>

#include "tests/backend/endpoints_admin/AdminClients.h"

using namespace AdminTest;
using namespace OmbrelApi;
using OmbrelTest::ShapeCallFor;
using OmbrelTest::ShapeCase;

namespace {

using File = OmbrelTest::RequestShape::File;

// The lists that take only the four paging values: every one of them with all four, none and
// a few, each in the order filter, sort, skip, limit.
template <class Client>
void PagedCases(std::vector<ShapeCase>& cases, const std::string& client) {
  const std::string op = client + ".FindAllAsync";
  // The values hold characters that mean something in a query string, such as '&', '=' and '+', so
  // they arrive intact only if they are escaped; the shape states them unescaped. A skip of 0 is a
  // value and must be sent, not taken for a missing one.
  cases.push_back(
      {client + "_AllFour",
       ShapeCallFor<Client>([](auto& c) { return c.FindAllAsync("name eq 'a&b=c/d'", "-createdAt,+name", 0, 2.5); }),
       {.operation = op,
        .query = {{"$filter", {"name eq 'a&b=c/d'"}},
                  {"$sort", {"-createdAt,+name"}},
                  {"$skip", {"0"}},
                  {"$limit", {"2.5"}}}}});
  // With no query in the shape, omitted values must leave no trace in the request, not even an
  // empty "$filter=".
  cases.push_back(
      {client + "_None", ShapeCallFor<Client>([](auto& c) { return c.FindAllAsync(); }), {.operation = op}});
  // An empty string counts as given and is sent with nothing after the name, while {} leaves
  // "$sort" and "$skip" out. The limit of -5 shows that the client passes a negative number on
  // without a range check.
  cases.push_back({client + "_LimitAndEmptyFilter",
                   ShapeCallFor<Client>([](auto& c) { return c.FindAllAsync("", {}, {}, -5); }),
                   {.operation = op, .query = {{"$filter", {""}}, {"$limit", {"-5"}}}}});
}

// One-item operations of a client: read, change (when it has one) and delete (when it has one).
template <class Client, class Update, bool withDelete>
void ItemCases(std::vector<ShapeCase>& cases, const std::string& client, const char* updateRecord) {
  // One record serves both as the argument and as the source of the expected JSON, so the two
  // sides cannot differ in their input. The lambda below copies it, because it runs after this
  // function has returned.
  const Update update = Sample<Update>(updateRecord);
  // Left unescaped, the slash would split the path, the question mark would start a query and the
  // hash a fragment, so the id would not come back as one value.
  cases.push_back({client + "_FindOne",
                   ShapeCallFor<Client>([](auto& c) { return c.FindOneAsync("a/b c?#"); }),
                   {.operation = client + ".FindOneAsync", .path = {{"id", "a/b c?#"}}}});
  // The two escaped bytes are the UTF-8 form of one accented letter, written as bytes so that the
  // encoding of the source file does not matter. In a path they are escaped byte by byte, as
  // %C3%A9.
  cases.push_back({client + "_Update",
                   ShapeCallFor<Client>([update](auto& c) { return c.UpdateAsync("x\xC3\xA9", update); }),
                   {.operation = client + ".UpdateAsync", .path = {{"id", "x\xC3\xA9"}}, .json = Wire::Write(update)}});
  // When withDelete is false this branch is not instantiated, so a client without DeleteAsync
  // still compiles; a plain if would not allow that. The id already looks escaped: its percent
  // sign must itself be escaped, or "id%20" would be read back as "id" and a space.
  if constexpr (withDelete)
    cases.push_back({client + "_Delete",
                     ShapeCallFor<Client>([](auto& c) { return c.DeleteAsync("id%20"); }),
                     {.operation = client + ".DeleteAsync", .path = {{"id", "id%20"}}}});
}

// Kept apart from ItemCases because some clients, such as the one for skills, can be read and
// updated but have no create operation among the runners.
template <class Client, class Create>
void CreateCase(std::vector<ShapeCase>& cases, const std::string& client, const char* createRecord) {
  const Create create = Sample<Create>(createRecord);
  cases.push_back({client + "_Create",
                   ShapeCallFor<Client>([create](auto& c) { return c.CreateAsync(create); }),
                   {.operation = client + ".CreateAsync", .json = Wire::Write(create)}});
}

// The first name and type are what the caller passes, the last two what the part must carry. They
// differ in two cases: a null name is sent as "file", and an empty type is sent as no type at all.
ShapeCase Upload(const std::string& name, std::string data, std::optional<std::string> fileName,
                 std::optional<std::string> contentType, std::string sentName, std::optional<std::string> sentType) {
  // The lambda copies data before the last initializer moves it away, since the items of a braced
  // list are evaluated from left to right. Turning this into an ordinary function call would lose
  // that order, and the upload could end up empty.
  return {"Upload_" + name,
          ShapeCallFor<ImportPortalsControllerClient>(
              [=](auto& c) { return c.UploadCSVAsync(Csv(data, fileName, contentType)); }),
          {.operation = "ImportPortalsControllerClient.UploadCSVAsync",
           .file = File{std::move(sentName), std::move(sentType), std::move(data)}}};
}

// Helper-made cases carry the client's name in front, so running PagedCases for six clients still
// gives distinct case names.
std::vector<ShapeCase> Cases() {
  std::vector<ShapeCase> cases = {
      {"PortalSearchAllSeven",
       ShapeCallFor<AdminPortalsControllerClient>([](auto& c) {
         // The arguments follow the order of the expected query: coordinates, radius, box, filter,
         // sort, skip, limit. The radius of 0 must be sent like any other number.
         return c.FindAllAsync("48.85,2.35", 0, "2.3 48.8,2.4 48.9", "status eq 'active'", "name", 10, 2.5);
       }),
       {.operation = "AdminPortalsControllerClient.FindAllAsync",
        .query = {{"coordinates", {"48.85,2.35"}},
                  {"radius", {"0"}},
                  {"box", {"2.3 48.8,2.4 48.9"}},
                  {"$filter", {"status eq 'active'"}},
                  {"$sort", {"name"}},
                  {"$skip", {"10"}},
                  {"$limit", {"2.5"}}}}},
      {"PortalSearchNone",
       ShapeCallFor<AdminPortalsControllerClient>([](auto& c) { return c.FindAllAsync(); }),
       {.operation = "AdminPortalsControllerClient.FindAllAsync"}},
      {"PortalSearchRadiusAndLimit",
       ShapeCallFor<AdminPortalsControllerClient>([](auto& c) { return c.FindAllAsync({}, -1.5, {}, {}, {}, {}, 0); }),
       {.operation = "AdminPortalsControllerClient.FindAllAsync", .query = {{"radius", {"-1.5"}}, {"$limit", {"0"}}}}},
      Upload("Csv", "name,lat,lng\nFountain,48.85,2.35\n", "portals.csv", "text/csv", "portals.csv", "text/csv"),
      Upload("NullNameIsFile", "a", std::nullopt, std::nullopt, "file", std::nullopt),
      Upload("EmptyTypeSendsNone", "a", "p.csv", "", "p.csv", std::nullopt),
      Upload("QuoteAndBackslash", "a", "my \"best\" \\ portals.csv", "text/csv; charset=utf-8",
             "my \"best\" \\ portals.csv", "text/csv; charset=utf-8"),
      Upload("NonAscii", "a", "Plaza Mayor \xC3\xB1 \xE6\x9D\xB1\xE4\xBA\xAC \"q\".csv", "text/csv",
             "Plaza Mayor \xC3\xB1 \xE6\x9D\xB1\xE4\xBA\xAC \"q\".csv", "text/csv"),
      Upload("BinaryLooksLikeABoundary", std::string("--\r\n--x\r\n\0\xFF\r\n\r\n", 16), "b.bin",
             "application/octet-stream", "b.bin", "application/octet-stream"),
      Upload("EmptyFile", "", "empty.csv", "text/csv", "empty.csv", "text/csv"),
  };
  // Portals get no PagedCases call: their search takes three more values ahead of the paging ones,
  // so its cases are spelled out above.
  CreateCase<AdminPortalsControllerClient, CreatePortalDto>(cases, "AdminPortalsControllerClient", "CreatePortalDto");
  ItemCases<AdminPortalsControllerClient, UpdatePortalDto, true>(cases, "AdminPortalsControllerClient",
                                                                 "UpdatePortalDto");
  PagedCases<AdminUsersControllerClient>(cases, "AdminUsersControllerClient");
  // Written by hand because ItemCases also calls FindOneAsync and UpdateAsync, which have no
  // runner for this client.
  cases.push_back({"AdminUsers_Delete",
                   ShapeCallFor<AdminUsersControllerClient>([](auto& c) { return c.DeleteAsync("u/1"); }),
                   {.operation = "AdminUsersControllerClient.DeleteAsync", .path = {{"id", "u/1"}}}});
  CreateCase<AdminCharactersControllerClient, CreateCharacterDto>(cases, "AdminCharactersControllerClient",
                                                                  "CreateCharacterDto");
  PagedCases<AdminCharactersControllerClient>(cases, "AdminCharactersControllerClient");
  ItemCases<AdminCharactersControllerClient, UpdateCharacterDto, true>(cases, "AdminCharactersControllerClient",
                                                                       "UpdateCharacterDto");
  CreateCase<AdminQuestControllerClient, CreateQuestDto>(cases, "AdminQuestControllerClient", "CreateQuestDto");
  PagedCases<AdminQuestControllerClient>(cases, "AdminQuestControllerClient");
  ItemCases<AdminQuestControllerClient, UpdateQuestDto, true>(cases, "AdminQuestControllerClient", "UpdateQuestDto");
  PagedCases<WildEncountersControllerClient>(cases, "WildEncountersControllerClient");
  // The last template argument is false for wild encounters, skills and monsters, which have no
  // delete among the runners.
  ItemCases<WildEncountersControllerClient, UpdateWildEncounterDto, false>(cases, "WildEncountersControllerClient",
                                                                           "UpdateWildEncounterDto");
  PagedCases<SkillControllerClient>(cases, "SkillControllerClient");
  ItemCases<SkillControllerClient, UpdateSkillDto, false>(cases, "SkillControllerClient", "UpdateSkillDto");
  PagedCases<MonstersControllerClient>(cases, "MonstersControllerClient");
  ItemCases<MonstersControllerClient, UpdateMonsterDto, false>(cases, "MonstersControllerClient", "UpdateMonsterDto");
  return cases;
}

}  // namespace

TEST(AdminRequestShape, EveryOperationSendsWhatItsRowAsks) {
  // Comparing with an empty vector, instead of asking whether the result is empty, makes a failure
  // print the strings that came back.
  EXPECT_EQ(OmbrelTest::CheckShapeCases("AdminRequestShape_", Cases(), AdminOperationIds()),
            std::vector<std::string>{});
}

// The world operations' own rules beyond the status tables: required values checked in order
// before anything is sent, session values that cannot be headers, success answers whose body is
// never read, and numbers written with a point whatever the global locale.

#include <gtest/gtest.h>

#include <locale>

#include "backend/client/Errors.h"
#include "tests/backend/endpoints_world/WorldClients.h"

using namespace WorldTest;
using namespace OmbrelApi;

namespace {

using OmbrelTest::Describe;
using OmbrelTest::Refusal;

// Each entry gives a case name, the call, and the argument that the refusal must name. The final
// false appears where a value was given but cannot be used; missing values leave it out.
std::vector<Refusal> Refusals() {
  using OmbrelTest::ShapeCallFor;
  // Stands for a missing claim body; the lambdas below copy it, since they outlive this function.
  const std::optional<ClaimWorldWildEncounterDto> noClaim;
  return {
      {"PortalsNoTile", ShapeCallFor<PortalsControllerClient>([](auto& c) { return c.GetPortalsByTileIdAsync({}); }),
       "tileId"},
      {"PortalNoId", ShapeCallFor<PortalsControllerClient>([](auto& c) { return c.FindOneAsync({}); }), "id"},
      {"CheckInStatusNoId", ShapeCallFor<PortalsCheckInControllerClient>([](auto& c) { return c.StatusAsync({}); }),
       "id"},
      {"CheckInClaimNoId",
       ShapeCallFor<PortalsCheckInControllerClient>([](auto& c) { return c.ClaimAsync({}, "dev"); }), "id"},
      {"PortalVisitsNoPortal",
       ShapeCallFor<PortalVisitsControllerClient>([](auto& c) { return c.GetPortalVisitsAsync({}, 1, 2); }),
       "portalId"},
      {"BboxNoBox",
       ShapeCallFor<PositioningSystemControllerClient>([](auto& c) { return c.GetRandomPointsByBboxAsync({}, 3); }),
       "boxQuery"},
      {"ByTileNoTile",
       ShapeCallFor<PositioningSystemControllerClient>([](auto& c) { return c.GetRandomPointsByTileIdAsync({}); }),
       "tileId"},
      {"TileNoTile", ShapeCallFor<TilesControllerClient>([](auto& c) { return c.GetTileAsync({}, Type::Rift); }),
       "tileId"},
      {"PointsNoTile",
       ShapeCallFor<TilePointsControllerClient>([](auto& c) { return c.GetPointsByTileIdAsync({}, true); }), "tileId"},
      {"RandomPointsNoTile",
       ShapeCallFor<TilePointsControllerClient>([](auto& c) { return c.GetRandomPointsFromTileAsync({}, 1); }),
       "tileId"},
      {"WildNoTile",
       ShapeCallFor<WorldWildEncounterControllerClient>([](auto& c) { return c.GetWorldWildEncountersAsync({}); }),
       "tileId"},
      {"WildClaimNeitherIdNorBody", ShapeCallFor<WorldWildEncounterControllerClient>([noClaim](auto& c) {
         // Both required values are missing, and naming the id shows that it is checked before the
         // body.
         return c.InteractWildEncounterAsync({}, noClaim);
       }),
       "id"},
      {"WildClaimNoBody", ShapeCallFor<WorldWildEncounterControllerClient>([noClaim](auto& c) {
         // With an id present the check moves on to the body. The device id is valid, so it cannot
         // be the reason for the refusal.
         return c.InteractWildEncounterAsync("w1", noClaim, "dev");
       }),
       "body"},
      {"RiftsNoTile", ShapeCallFor<RiftsControllerClient>([](auto& c) { return c.GetRiftsAsync({}); }), "tileId"},
      {"RiftNoId", ShapeCallFor<RiftsControllerClient>([](auto& c) { return c.InteractRiftAsync({}); }), "id"},
      {"LootsNoTile", ShapeCallFor<LootsControllerClient>([](auto& c) { return c.GetLootsAsync({}); }), "tileId"},
      {"LootNoId", ShapeCallFor<LootsControllerClient>([](auto& c) { return c.ClaimLootAsync({}); }), "id"},
      // Session values that cannot be header values.
      {"CheckInClaimCarriageReturn",
       ShapeCallFor<PortalsCheckInControllerClient>([](auto& c) { return c.ClaimAsync("p1", "dev\r\nX-Evil: 1"); }),
       "session_device_id", false},
      {"CheckInClaimLineFeed", ShapeCallFor<PortalsCheckInControllerClient>([](auto& c) {
         // The five optional values before the screen height are left out, so the refusal must
         // name the one that holds the line feed and not an earlier one.
         return c.ClaimAsync("p1", {}, {}, {}, {}, {}, "24\n00");
       }),
       "session_screen_height", false},
      {"WildClaimNul", ShapeCallFor<WorldWildEncounterControllerClient>([](auto& c) {
         // The explicit length keeps the zero byte and the 'x' after it. Built from the literal
         // alone, the string would stop at "14", which is a perfectly good header value.
         return c.InteractWildEncounterAsync("w1", SampleClaim(), {}, {}, std::string("14\0x", 4));
       }),
       "session_device_os_version", false},
      // An empty path value would address another route ("rifts/" for "rifts/{tileId}").
      {"RiftsEmptyTile", ShapeCallFor<RiftsControllerClient>([](auto& c) { return c.GetRiftsAsync(""); }), "tileId",
       false},
      {"WildClaimEmptyId", ShapeCallFor<WorldWildEncounterControllerClient>([](auto& c) {
         // The body is complete, so only the empty id can cause the refusal.
         return c.InteractWildEncounterAsync("", SampleClaim());
       }),
       "id", false},
  };
}

}  // namespace

TEST(WorldCallRules, RefusedArgumentsFailTheResultAndSendNothing) {
  // A failure prints the returned strings, because the whole list is compared with an empty one.
  EXPECT_EQ(OmbrelTest::CheckRefusals(Refusals()), std::vector<std::string>{});
}

// A success without result ends the transfer at the headers: a body larger than the transport's
// cap on what it reads cannot fail it.
TEST(WorldCallRules, SuccessWithoutResultNeverReadsTheBody) {
  OmbrelTest::LocalBackEnd server("/api/");
  engine::http::HttpClient http;
  // These path segments go into the base URL and ask the local back end for a body of 64 MiB,
  // 67108864 bytes.
  const std::string huge = "_mode/huge/_size/" + std::to_string(64u << 20);
  int tried = 0;
  for (const auto& id : WorldOperationIds()) {
    const auto& op = OmbrelTest::FindOperation(id);
    // Operations that return a record have to read the body, so they are left out here; one of
    // them serves as the counter-check at the end.
    if (!op.result.empty()) continue;
    for (int status : op.success) {
      // Adds the operation and status to any failure message, since the loop runs one check for
      // many pairs.
      SCOPED_TRACE(id + " at " + std::to_string(status));
      const auto outcome =
          Runners().at(id)(http, server.BaseUrl("_status/" + std::to_string(status) + "/" + huge), false);
      EXPECT_FALSE(outcome.error) << Describe(outcome.error);
      ++tried;
    }
  }
  // Counts pairs of operation and success status, not operations. Without it the test would pass
  // even if the loop skipped everything; it has to change when the table gains or loses such a
  // pair.
  EXPECT_EQ(tried, 14);
  // The same answer to an operation that reads a record does hit the cap.
  const auto read = Runners().at("RiftsControllerClient.GetRiftsAsync")(http, server.BaseUrl(huge), false);
  // This failure proves that the body really exceeds the cap, so the successes above are not owed
  // to a small answer. The assertion must come first, as rethrowing a null pointer is undefined.
  ASSERT_TRUE(read.error);
  EXPECT_THROW(std::rethrow_exception(read.error), HttpRequestException);
}

namespace {
// Under this facet a stream writes 2500.5 as "2.500,5", with both marks swapped.
struct DecimalComma : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The string holds the character with value 3, not the digit: groups of three digits.
  std::string do_grouping() const override { return "\3"; }
};
}  // namespace

TEST(WorldCallRules, RequestShapeNumbersKeepThePointUnderADecimalCommaLocale) {
  // The new locale owns the facet and deletes it, so no delete is needed. The call returns the
  // previous global locale, kept for restoring.
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
  OmbrelTest::RecordingBackEnd recorder("/api/");
  engine::http::HttpClient http;
  TilePointsControllerClient client(recorder.BaseUrl(), &http);
  // 2500.5 has a fraction and more than three digits, so either the decimal comma or the grouping
  // point would show in the query. The outcome is awaited while the comma locale is still in
  // force.
  const auto done =
      OmbrelTest::OutcomeOf(client.GetRandomPointsFromTileAsync("t1", 2500.5, std::vector{Anonymous2::Highway}));
  // Restored before the checks, so that neither the request checker nor later tests run under the
  // comma locale.
  std::locale::global(before);
  EXPECT_FALSE(done.error);
  OmbrelTest::RequestShape shape{.operation = "TilePointsControllerClient.GetRandomPointsFromTileAsync",
                                 .base = "/api/",
                                 .path = {{"tileId", "t1"}},
                                 .query = {{"amount", {"2500.5"}}, {"layers", {"highway"}}}};
  EXPECT_EQ(OmbrelTest::SaveAndCheckShape("WorldRequestShape_DecimalCommaLocale", shape, recorder.LastRequest()), "");
}

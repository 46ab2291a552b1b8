// What each world operation sends, checked byte for byte by the request checker against the
// operations table: method, exact target (path values escaped as one segment; query pairs in
// each operation's own order, zero and fractional numbers, booleans, repeated layers, absent
// values left out), the literal routes, the session headers where the claims send them, Accept
// only where a record is read, and the claim's JSON body.

#include <gtest/gtest.h>

#include "tests/backend/endpoints_world/WorldClients.h"

using namespace WorldTest;
using namespace OmbrelApi;
using OmbrelTest::ShapeCallFor;
using OmbrelTest::ShapeCase;

namespace {

// Builds the rows for the single shape test below. A row holds a name, a call that ShapeCallFor
// wraps around a generic lambda, and the request expected from that call. The lambda takes its
// client as auto&, so the client type is named once, in the template argument, and must agree with
// the class part of the operation string. The EXPECT_EQ near the end means this has to run inside
// a test body; it can stand in a function that returns a value, which an ASSERT could not.
std::vector<ShapeCase> Cases() {
  // These are the headers expected by both rows that pass all six session values. The rows write
  // those values out as literals in the call, so a change to the shared set must be repeated in
  // CheckInClaimAllSix and WildClaimAllSix.
  const auto& six = OmbrelTest::AllSixSessionHeaders();
  // Expected values are written unescaped: path id p/1 stands for one segment, not two. A query
  // entry pairs a name with a list of values, one pair on the wire for each value. An empty string
  // and an absent value differ: PortalsOfEmptyTile expects tileId with one empty value, while
  // CharacterVisitsBare expects no pairs. Expectation members left out of a row keep their
  // defaults, and those given must follow their declaration order, as designated initializers
  // require. In i\xC3\x96S the letter S ends the hex escape because it is no hex digit; a letter
  // from A to F there would be swallowed.
  std::vector<ShapeCase> cases = {
      // Portals: the tile id travels in the query, escaped so that it cannot add a pair.
      {"PortalsOfTile",
       ShapeCallFor<PortalsControllerClient>([](auto& c) { return c.GetPortalsByTileIdAsync("a b/&=?x"); }),
       {.operation = "PortalsControllerClient.GetPortalsByTileIdAsync", .query = {{"tileId", {"a b/&=?x"}}}}},
      {"PortalsOfEmptyTile",
       ShapeCallFor<PortalsControllerClient>([](auto& c) { return c.GetPortalsByTileIdAsync(""); }),
       {.operation = "PortalsControllerClient.GetPortalsByTileIdAsync", .query = {{"tileId", {""}}}}},
      {"PortalOne",
       ShapeCallFor<PortalsControllerClient>([](auto& c) { return c.FindOneAsync("p/1 ?#\xC3\xA9"); }),
       {.operation = "PortalsControllerClient.FindOneAsync", .path = {{"id", "p/1 ?#\xC3\xA9"}}}},

      // Check-in: the status read, the claim with none, some, all and empty session values.
      {"CheckInStatus",
       ShapeCallFor<PortalsCheckInControllerClient>([](auto& c) { return c.StatusAsync("p/1"); }),
       {.operation = "PortalsCheckInControllerClient.StatusAsync", .path = {{"id", "p/1"}}}},
      {"CheckInClaimWithoutSession",
       ShapeCallFor<PortalsCheckInControllerClient>([](auto& c) { return c.ClaimAsync("p1"); }),
       {.operation = "PortalsCheckInControllerClient.ClaimAsync", .path = {{"id", "p1"}}}},
      {"CheckInClaimAllSix",
       ShapeCallFor<PortalsCheckInControllerClient>([](auto& c) {
         // The session values follow the id by position, so two swapped literals would still
         // compile and only the expected headers would show it. The neighbouring rows pin single
         // positions: the first value is session.device_id, the second session.device_os and the
         // sixth session.screen_height. Passing {} sends no header for that position, while an
         // empty string sends the header with an empty value, as CheckInClaimEmptyValue expects.
         return c.ClaimAsync("p1", "dev 1", "Android", "Android 14", "1.4.0-beta", "1080", "2400.5");
       }),
       {.operation = "PortalsCheckInControllerClient.ClaimAsync", .path = {{"id", "p1"}}, .session = six}},
      {"CheckInClaimSomeInOrder",
       ShapeCallFor<PortalsCheckInControllerClient>(
           [](auto& c) { return c.ClaimAsync("p1", {}, "i\xC3\x96S", {}, {}, {}, "2400"); }),
       {.operation = "PortalsCheckInControllerClient.ClaimAsync",
        .path = {{"id", "p1"}},
        .session = {{"session.device_os", "i\xC3\x96S"}, {"session.screen_height", "2400"}}}},
      {"CheckInClaimEmptyValue",
       ShapeCallFor<PortalsCheckInControllerClient>([](auto& c) { return c.ClaimAsync("p1", ""); }),
       {.operation = "PortalsCheckInControllerClient.ClaimAsync",
        .path = {{"id", "p1"}},
        .session = {{"session.device_id", ""}}}},
      {"CheckInDeleteAll",
       ShapeCallFor<PortalsCheckInControllerClient>([](auto& c) { return c.DeleteAllCheckInAsync(); }),
       {.operation = "PortalsCheckInControllerClient.DeleteAllCheckInAsync"}},

      // Visits: the four paging values in their fixed order, whichever are present.
      {"CharacterVisitsBare",
       ShapeCallFor<PortalVisitsControllerClient>([](auto& c) { return c.GetCharacterVisitsAsync(); }),
       {.operation = "PortalVisitsControllerClient.GetCharacterVisitsAsync"}},
      {"CharacterVisitsAllFour",
       ShapeCallFor<PortalVisitsControllerClient>(
           [](auto& c) { return c.GetCharacterVisitsAsync(0, 2.5, "name eq 'a&b=c/d'", "-date,+name"); }),
       {.operation = "PortalVisitsControllerClient.GetCharacterVisitsAsync",
        .query =
            {{"$skip", {"0"}}, {"$limit", {"2.5"}}, {"$filter", {"name eq 'a&b=c/d'"}}, {"$sort", {"-date,+name"}}}}},
      {"CharacterVisitsSortAndSkip",
       ShapeCallFor<PortalVisitsControllerClient>(
           [](auto& c) { return c.GetCharacterVisitsAsync(20, {}, {}, "date"); }),
       {.operation = "PortalVisitsControllerClient.GetCharacterVisitsAsync",
        .query = {{"$skip", {"20"}}, {"$sort", {"date"}}}}},
      {"CharacterVisitsEmptyFilter",
       ShapeCallFor<PortalVisitsControllerClient>([](auto& c) { return c.GetCharacterVisitsAsync({}, {}, ""); }),
       {.operation = "PortalVisitsControllerClient.GetCharacterVisitsAsync", .query = {{"$filter", {""}}}}},
      {"PortalVisitsNegativeSkipZeroLimit",
       ShapeCallFor<PortalVisitsControllerClient>([](auto& c) { return c.GetPortalVisitsAsync("p/1", -1, 0); }),
       {.operation = "PortalVisitsControllerClient.GetPortalVisitsAsync",
        .path = {{"portalId", "p/1"}},
        .query = {{"$skip", {"-1"}}, {"$limit", {"0"}}}}},

      // Positioning: the literal last segment; the required value only in the query.
      {"BboxOnlyTheBox",
       ShapeCallFor<PositioningSystemControllerClient>(
           [](auto& c) { return c.GetRandomPointsByBboxAsync("2.35,48.85 2.36,48.86"); }),
       {.operation = "PositioningSystemControllerClient.GetRandomPointsByBboxAsync",
        .query = {{"boxQuery", {"2.35,48.85 2.36,48.86"}}}}},
      {"BboxAllThreeZeroAndFractions",
       ShapeCallFor<PositioningSystemControllerClient>(
           [](auto& c) { return c.GetRandomPointsByBboxAsync("box", 0, 2.5, 0.125); }),
       {.operation = "PositioningSystemControllerClient.GetRandomPointsByBboxAsync",
        .query = {{"boxQuery", {"box"}}, {"amount", {"0"}}, {"minDistance", {"2.5"}}, {"padDistance", {"0.125"}}}}},
      {"BboxPadOnly",
       ShapeCallFor<PositioningSystemControllerClient>(
           [](auto& c) { return c.GetRandomPointsByBboxAsync("", {}, {}, 1e21); }),
       {.operation = "PositioningSystemControllerClient.GetRandomPointsByBboxAsync",
        .query = {{"boxQuery", {""}}, {"padDistance", {"1E+21"}}}}},
      {"ByTileIdAmountAndMin",
       ShapeCallFor<PositioningSystemControllerClient>(
           [](auto& c) { return c.GetRandomPointsByTileIdAsync("t 1", 12, -3.75); }),
       {.operation = "PositioningSystemControllerClient.GetRandomPointsByTileIdAsync",
        .query = {{"tileId", {"t 1"}}, {"amount", {"12"}}, {"minDistance", {"-3.75"}}}}},

      // Tiles: type always, then amount, then one layers pair per element in order.
      {"TileTypeOnly",
       ShapeCallFor<TilesControllerClient>([](auto& c) { return c.GetTileAsync("t1", Type::WildEncounter); }),
       {.operation = "TilesControllerClient.GetTileAsync",
        .path = {{"tileId", "t1"}},
        .query = {{"type", {"wild-encounter"}}}}},
      {"TileRepeatedLayers",
       ShapeCallFor<TilesControllerClient>([](auto& c) {
         // Two things must survive here. An amount of 0 counts as present and goes out as
         // amount=0, and the repeated Building is not merged, so the expected query is type=rift,
         // amount=0, layers=building, layers=building, layers=natural. The element type of the
         // vector is deduced from the enumerators. In the next row an empty vector adds no layers
         // pair at all, and the type value 9, which has no wire name, goes out as its number.
         return c.GetTileAsync("t/1", Type::Rift, 0,
                               std::vector{Anonymous::Building, Anonymous::Building, Anonymous::Natural});
       }),
       {.operation = "TilesControllerClient.GetTileAsync",
        .path = {{"tileId", "t/1"}},
        .query = {{"type", {"rift"}}, {"amount", {"0"}}, {"layers", {"building", "building", "natural"}}}}},
      {"TileEmptyLayersOutsideMembers",
       ShapeCallFor<TilesControllerClient>(
           [](auto& c) { return c.GetTileAsync("t1", static_cast<Type>(9), 2.5, std::vector<Anonymous>{}); }),
       {.operation = "TilesControllerClient.GetTileAsync",
        .path = {{"tileId", "t1"}},
        .query = {{"type", {"9"}}, {"amount", {"2.5"}}}}},
      {"TileDeleteAll",
       ShapeCallFor<TilesControllerClient>([](auto& c) { return c.DeleteAllTilesAsync(); }),
       {.operation = "TilesControllerClient.DeleteAllTilesAsync"}},

      // Tile points: the boolean, and amount before the layers.
      {"PointsWithoutRegenerate",
       ShapeCallFor<TilePointsControllerClient>([](auto& c) { return c.GetPointsByTileIdAsync("t 1?"); }),
       {.operation = "TilePointsControllerClient.GetPointsByTileIdAsync", .path = {{"tileId", "t 1?"}}}},
      {"PointsRegenerateTrue",
       ShapeCallFor<TilePointsControllerClient>([](auto& c) { return c.GetPointsByTileIdAsync("t1", true); }),
       {.operation = "TilePointsControllerClient.GetPointsByTileIdAsync",
        .path = {{"tileId", "t1"}},
        .query = {{"forceRegenerate", {"true"}}}}},
      {"PointsRegenerateFalse",
       ShapeCallFor<TilePointsControllerClient>([](auto& c) { return c.GetPointsByTileIdAsync("t1", false); }),
       {.operation = "TilePointsControllerClient.GetPointsByTileIdAsync",
        .path = {{"tileId", "t1"}},
        .query = {{"forceRegenerate", {"false"}}}}},
      {"RandomPointsAmountAndLayers",
       ShapeCallFor<TilePointsControllerClient>(
           [](auto& c) {
             // Anonymous2 is a separate enum from Anonymous, so a layer list made for GetTileAsync
             // does not compile here even though the wire names match. The row expects amount=3
             // first, then layers=building and layers=natural in the order of the vector.
             return c.GetRandomPointsFromTileAsync("t1", 3, std::vector{Anonymous2::Building, Anonymous2::Natural});
           }),
       {.operation = "TilePointsControllerClient.GetRandomPointsFromTileAsync",
        .path = {{"tileId", "t1"}},
        .query = {{"amount", {"3"}}, {"layers", {"building", "natural"}}}}},
      {"RandomPointsBare",
       ShapeCallFor<TilePointsControllerClient>([](auto& c) { return c.GetRandomPointsFromTileAsync("t1"); }),
       {.operation = "TilePointsControllerClient.GetRandomPointsFromTileAsync", .path = {{"tileId", "t1"}}}},
      {"RandomPointsLayersOnly",
       ShapeCallFor<TilePointsControllerClient>(
           [](auto& c) {
             return c.GetRandomPointsFromTileAsync("t1", {},
                                                   std::vector{Anonymous2::Unknown, static_cast<Anonymous2>(-1)});
           }),
       {.operation = "TilePointsControllerClient.GetRandomPointsFromTileAsync",
        .path = {{"tileId", "t1"}},
        .query = {{"layers", {"unknown", "-1"}}}}},
      {"PointsDeleteAll",
       ShapeCallFor<TilePointsControllerClient>([](auto& c) { return c.DeleteAllTilesAsync(); }),
       {.operation = "TilePointsControllerClient.DeleteAllTilesAsync"}},

      // World wild encounters: the claim's JSON body and session headers.
      {"WildOfTile",
       ShapeCallFor<WorldWildEncounterControllerClient>([](auto& c) { return c.GetWorldWildEncountersAsync("t/1"); }),
       {.operation = "WorldWildEncounterControllerClient.GetWorldWildEncountersAsync", .path = {{"tileId", "t/1"}}}},
      {"WildClaimWithoutSession",
       ShapeCallFor<WorldWildEncounterControllerClient>(
           [](auto& c) {
             // The second member of the claim is left empty, and the expected body holds
             // performance alone, so a member without a value is omitted and not written as null.
             // No session values are passed and the row lists none. The space in w 1 makes the id
             // one that has to be escaped in the path.
             return c.InteractWildEncounterAsync("w 1", ClaimWorldWildEncounterDto{EPerformanceType::Excellent, {}});
           }),
       {.operation = "WorldWildEncounterControllerClient.InteractWildEncounterAsync",
        .path = {{"id", "w 1"}},
        .json = R"({"performance":"excellent"})"}},
      {"WildClaimGameVersionOnly",
       ShapeCallFor<WorldWildEncounterControllerClient>(
           [](auto& c) {
             // Three {} arguments step over the first three session values so that 1.4.0 lands in
             // the fourth, session.game_version. Exactly one header is expected, which shows that
             // a later value does not depend on the earlier ones being present. The body is
             // spelled out as a literal here too, with rookie in place of excellent.
             return c.InteractWildEncounterAsync("w1", ClaimWorldWildEncounterDto{EPerformanceType::Rookie, {}}, {}, {},
                                                 {}, "1.4.0");
           }),
       {.operation = "WorldWildEncounterControllerClient.InteractWildEncounterAsync",
        .path = {{"id", "w1"}},
        .session = {{"session.game_version", "1.4.0"}},
        .json = R"({"performance":"rookie"})"}},
      {"WildClaimAllSix",
       ShapeCallFor<WorldWildEncounterControllerClient>(
           [](auto& c) {
             // SampleClaim is called once for the argument and again for the expected body, so the
             // row relies on both calls giving equal records. The expected text comes from
             // Wire::Write, which means this row compares the client with the writer; the exact
             // spelling of a body is pinned by the two literal rows above.
             return c.InteractWildEncounterAsync("w1", SampleClaim(), "dev 1", "Android", "Android 14", "1.4.0-beta",
                                                 "1080", "2400.5");
           }),
       {.operation = "WorldWildEncounterControllerClient.InteractWildEncounterAsync",
        .path = {{"id", "w1"}},
        .session = six,
        .json = Wire::Write(SampleClaim())}},
      {"WildDeleteAll",
       ShapeCallFor<WorldWildEncounterControllerClient>([](auto& c) { return c.DeleteAllWorldWildEncountersAsync(); }),
       {.operation = "WorldWildEncounterControllerClient.DeleteAllWorldWildEncountersAsync"}},

      // Rifts and loots: the tile and the item are path segments; no query.
      {"RiftsOfTile",
       ShapeCallFor<RiftsControllerClient>([](auto& c) { return c.GetRiftsAsync("t #1"); }),
       {.operation = "RiftsControllerClient.GetRiftsAsync", .path = {{"tileId", "t #1"}}}},
      {"RiftInteract",
       ShapeCallFor<RiftsControllerClient>([](auto& c) { return c.InteractRiftAsync("r/1?x"); }),
       {.operation = "RiftsControllerClient.InteractRiftAsync", .path = {{"id", "r/1?x"}}}},
      {"RiftsDeleteAll",
       ShapeCallFor<RiftsControllerClient>([](auto& c) { return c.DeleteAllRiftsAsync(); }),
       {.operation = "RiftsControllerClient.DeleteAllRiftsAsync"}},
      {"LootsOfTile",
       ShapeCallFor<LootsControllerClient>([](auto& c) { return c.GetLootsAsync("t/1"); }),
       {.operation = "LootsControllerClient.GetLootsAsync", .path = {{"tileId", "t/1"}}}},
      {"LootClaim",
       ShapeCallFor<LootsControllerClient>([](auto& c) { return c.ClaimLootAsync("l #1"); }),
       {.operation = "LootsControllerClient.ClaimLootAsync", .path = {{"id", "l #1"}}}},
      {"LootsDeleteAll",
       ShapeCallFor<LootsControllerClient>([](auto& c) { return c.DeleteAllLootsAsync(); }),
       {.operation = "LootsControllerClient.DeleteAllLootsAsync"}},
  };
  // Every content kind and every map layer goes out as its wire name.
  const std::pair<Type, const char*> types[] = {
      {Type::Rift, "rift"}, {Type::WildEncounter, "wild-encounter"}, {Type::Loot, "loot"}};
  // This table is written by hand and not read from EnumTraits, so a new Type member is covered
  // only after it gets a line here. The init-capture copies the value into the lambda because the
  // call is stored and run after the loop has moved on. For Rift the row is named TileType_rift
  // and expects the single pair type=rift.
  for (const auto& [type, wire] : types)
    cases.push_back(
        {std::string("TileType_") + wire,
         ShapeCallFor<TilesControllerClient>([t = type](auto& c) { return c.GetTileAsync("t1", t); }),
         {.operation = "TilesControllerClient.GetTileAsync", .path = {{"tileId", "t1"}}, .query = {{"type", {wire}}}}});
  // Layer values to send to GetTileAsync, taken in table order so that they line up with wires
  // index by index.
  std::vector<Anonymous> layers;
  // The same for GetRandomPointsFromTileAsync, which takes the other enum.
  std::vector<Anonymous2> layers2;
  // Expected names for both rows below, though they are filled from the Anonymous table alone.
  std::vector<std::string> wires;
  // The comma operator keeps both pushes in the one loop statement, so each value and its name get
  // the same index. Without braces, a semicolon in its place would leave the second push outside
  // the loop.
  for (const auto& e : EnumTraits<Anonymous>::entries) layers.push_back(e.value), wires.emplace_back(e.wire);
  // Only the values are collected. Their names are checked against wires, so the tables of the two
  // enums must list the same names in the same order, or RandomPointsEveryLayer fails.
  for (const auto& e : EnumTraits<Anonymous2>::entries) layers2.push_back(e.value);
  // Pins the names to literals. The expected names were just read from the enum table, so without
  // this line a misspelled entry there could agree with itself in the rows below. The parentheses
  // around the vector stop the macro from splitting its braces at the commas. A mismatch is
  // recorded but does not stop the function, so the rows are still built.
  EXPECT_EQ(wires,
            (std::vector<std::string>{"building", "highway", "footway", "leisure", "landuse", "natural", "unknown"}));
  // The vector is captured by value because the stored call runs after this function has returned
  // and its locals are gone. With amount left out, the expected query is type=loot followed by
  // seven layers pairs, from building to unknown.
  cases.push_back(
      {"TileEveryLayer",
       ShapeCallFor<TilesControllerClient>([layers](auto& c) { return c.GetTileAsync("t1", Type::Loot, {}, layers); }),
       {.operation = "TilesControllerClient.GetTileAsync",
        .path = {{"tileId", "t1"}},
        .query = {{"type", {"loot"}}, {"layers", wires}}}});
  // Same walk through the second enum, this time with an amount: amount=1 comes first and the
  // seven layers pairs follow, eight pairs in all.
  cases.push_back({"RandomPointsEveryLayer",
                   ShapeCallFor<TilePointsControllerClient>(
                       [layers2](auto& c) { return c.GetRandomPointsFromTileAsync("t1", 1, layers2); }),
                   {.operation = "TilePointsControllerClient.GetRandomPointsFromTileAsync",
                    .path = {{"tileId", "t1"}},
                    .query = {{"amount", {"1"}}, {"layers", wires}}}});
  return cases;
}

}  // namespace

// Runs all rows in one test. The checker also receives the complete id list of the world clients,
// and not just the ids that the rows happen to name.
TEST(WorldRequestShape, EveryOperationSendsWhatItsRowAsks) {
  // The checker answers with a list of strings, and success is the empty list. Comparing with an
  // empty vector, and not just testing for emptiness, makes a failure print the entries
  // themselves.
  EXPECT_EQ(OmbrelTest::CheckShapeCases("WorldRequestShape_", Cases(), WorldOperationIds()),
            std::vector<std::string>{});
}

/*
 * Gives the world tests their operation ids and, for each id, a ready call on the right client.
 * The ids come from the operations table, selected by client name, while the calls sit in a map
 * written by hand, and the two meet only through strings of the form Client.Method. The dispatch
 * test takes an id, finds its runner and drives it, and also checks that both sides have the same
 * 23 entries. A new operation therefore needs a runner here as well as its place in the table, and
 * the expected count must be raised.
 */
#pragma once
// The world clients as the tests drive them: the clients, and one runner per operation with
// arguments it accepts.

#include <map>
#include <string>
#include <vector>

#include "backend/endpoints/LootsControllerClient.h"
#include "backend/endpoints/PortalVisitsControllerClient.h"
#include "backend/endpoints/PortalsCheckInControllerClient.h"
#include "backend/endpoints/PortalsControllerClient.h"
#include "backend/endpoints/PositioningSystemControllerClient.h"
#include "backend/endpoints/RiftsControllerClient.h"
#include "backend/endpoints/TilePointsControllerClient.h"
#include "backend/endpoints/TilesControllerClient.h"
#include "backend/endpoints/WorldWildEncounterControllerClient.h"
#include "tests/backend_server/ClientCalls.h"

namespace WorldTest {

// Collects the ids of the nine world clients. The dispatch test creates one parameterized test per
// id returned, and the shape test passes the list to its checker, so a client name added here
// widens both. It then needs its include and its runners in this header too.
inline std::vector<std::string> WorldOperationIds() {
  // Each name must be spelled exactly like the part before the dot in the runner keys, as
  // RiftsControllerClient is in RiftsControllerClient.GetRiftsAsync.
  return OmbrelTest::OperationIdsOf({"PortalsControllerClient", "PortalsCheckInControllerClient",
                                     "PortalVisitsControllerClient", "PositioningSystemControllerClient",
                                     "TilesControllerClient", "TilePointsControllerClient",
                                     "WorldWildEncounterControllerClient", "RiftsControllerClient",
                                     "LootsControllerClient"});
}

// Makes the claim body shared by the runner and the shape row with all six session values. That
// row calls it twice and compares the results as text, so it has to give the same content every
// time.
inline OmbrelApi::ClaimWorldWildEncounterDto SampleClaim() {
  // The record is named twice, as a type and as a string; both must change together.
  return OmbrelTest::SampleRecord<OmbrelApi::ClaimWorldWildEncounterDto>("ClaimWorldWildEncounterDto");
}

// Returns a reference to one map, built on the first call and kept until the program ends. The
// dispatch test depends on this: it compares an iterator from one call with end() from another,
// which is valid only while both come from the same map. Returning a copy would break that
// comparison.
inline const std::map<std::string, OmbrelTest::ClientRunner>& Runners() {
  using namespace OmbrelApi;
  using OmbrelTest::RunnerFor;
  // A std::map drops a repeated key silently and keeps the first, so a pasted row with an
  // unchanged key shows up only as a size below 23. The client name in the key matters because
  // DeleteAllTilesAsync exists on two clients. The arguments are just enough for a call to be
  // made; exact requests are checked by the shape rows. SampleClaim() sits inside its lambda, so
  // the record is made anew each time the runner is called.
  static const std::map<std::string, OmbrelTest::ClientRunner> runners = {
      {"PortalsControllerClient.GetPortalsByTileIdAsync",
       RunnerFor<PortalsControllerClient>([](auto& c) { return c.GetPortalsByTileIdAsync("t1"); })},
      {"PortalsControllerClient.FindOneAsync",
       RunnerFor<PortalsControllerClient>([](auto& c) { return c.FindOneAsync("p1"); })},
      {"PortalsCheckInControllerClient.StatusAsync",
       RunnerFor<PortalsCheckInControllerClient>([](auto& c) { return c.StatusAsync("p1"); })},
      {"PortalsCheckInControllerClient.ClaimAsync",
       RunnerFor<PortalsCheckInControllerClient>([](auto& c) { return c.ClaimAsync("p1", "d1"); })},
      {"PortalsCheckInControllerClient.DeleteAllCheckInAsync",
       RunnerFor<PortalsCheckInControllerClient>([](auto& c) { return c.DeleteAllCheckInAsync(); })},
      {"PortalVisitsControllerClient.GetCharacterVisitsAsync",
       RunnerFor<PortalVisitsControllerClient>([](auto& c) { return c.GetCharacterVisitsAsync(0, 10); })},
      {"PortalVisitsControllerClient.GetPortalVisitsAsync",
       RunnerFor<PortalVisitsControllerClient>([](auto& c) { return c.GetPortalVisitsAsync("p1"); })},
      {"PositioningSystemControllerClient.GetRandomPointsByBboxAsync",
       RunnerFor<PositioningSystemControllerClient>(
           [](auto& c) { return c.GetRandomPointsByBboxAsync("2.35,48.85,2.36,48.86", 3); })},
      {"PositioningSystemControllerClient.GetRandomPointsByTileIdAsync",
       RunnerFor<PositioningSystemControllerClient>([](auto& c) { return c.GetRandomPointsByTileIdAsync("t1"); })},
      {"TilesControllerClient.GetTileAsync",
       RunnerFor<TilesControllerClient>([](auto& c) { return c.GetTileAsync("t1", Type::Loot); })},
      {"TilesControllerClient.DeleteAllTilesAsync",
       RunnerFor<TilesControllerClient>([](auto& c) { return c.DeleteAllTilesAsync(); })},
      {"TilePointsControllerClient.GetPointsByTileIdAsync",
       RunnerFor<TilePointsControllerClient>([](auto& c) { return c.GetPointsByTileIdAsync("t1", true); })},
      {"TilePointsControllerClient.GetRandomPointsFromTileAsync",
       RunnerFor<TilePointsControllerClient>([](auto& c) { return c.GetRandomPointsFromTileAsync("t1"); })},
      {"TilePointsControllerClient.DeleteAllTilesAsync",
       RunnerFor<TilePointsControllerClient>([](auto& c) { return c.DeleteAllTilesAsync(); })},
      {"WorldWildEncounterControllerClient.GetWorldWildEncountersAsync",
       RunnerFor<WorldWildEncounterControllerClient>([](auto& c) { return c.GetWorldWildEncountersAsync("t1"); })},
      {"WorldWildEncounterControllerClient.InteractWildEncounterAsync",
       RunnerFor<WorldWildEncounterControllerClient>(
           [](auto& c) { return c.InteractWildEncounterAsync("w1", SampleClaim(), {}, {}, {}, "1.4.0"); })},
      {"WorldWildEncounterControllerClient.DeleteAllWorldWildEncountersAsync",
       RunnerFor<WorldWildEncounterControllerClient>([](auto& c) { return c.DeleteAllWorldWildEncountersAsync(); })},
      {"RiftsControllerClient.GetRiftsAsync", RunnerFor<RiftsControllerClient>([](auto& c) { return c.GetRiftsAsync("t1"); })},
      {"RiftsControllerClient.InteractRiftAsync",
       RunnerFor<RiftsControllerClient>([](auto& c) { return c.InteractRiftAsync("r1"); })},
      {"RiftsControllerClient.DeleteAllRiftsAsync",
       RunnerFor<RiftsControllerClient>([](auto& c) { return c.DeleteAllRiftsAsync(); })},
      {"LootsControllerClient.GetLootsAsync", RunnerFor<LootsControllerClient>([](auto& c) { return c.GetLootsAsync("t1"); })},
      {"LootsControllerClient.ClaimLootAsync",
       RunnerFor<LootsControllerClient>([](auto& c) { return c.ClaimLootAsync("l1"); })},
      {"LootsControllerClient.DeleteAllLootsAsync",
       RunnerFor<LootsControllerClient>([](auto& c) { return c.DeleteAllLootsAsync(); })},
  };
  return runners;
}

}  // namespace WorldTest

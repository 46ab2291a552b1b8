// Portal claims in the preferences: the claim window, the stored text read as outside input,
// saves and removals; and the registry of portal entities by id.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "tests/worldmap/PrefsSandbox.h"
#include "worldmap/PortalClaims.h"

using namespace OmbrelMap;
using engine::PlayerPrefs;

namespace {

// Tests move the sandbox clock through now, which refers into prefs and therefore has to be
// declared after it.
class ClaimsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    prefs.Open();
  }
  void TearDown() override {
    prefs.Close();
    engine::Engine::Reset();
  }
  worldtest::PrefsSandbox prefs;
  std::int64_t& now = prefs.now;
  engine::LogCapture log;
};

}  // namespace

// The current time is passed in, so no clock or preferences are needed. The duration becomes whole
// seconds and the end is exclusive: 30 minutes are 1800 s, so at +1799 one second, 1/60 of a
// minute, is left, and at +1800 nothing. Remaining time stops at 0.
TEST(PortalClaimData, ClaimWindowAndRemainingTime) {
  const std::int64_t T = 1'700'000'000;
  struct Case {
    float minutes;
    std::int64_t at;
    bool claimed;
    float remaining;
  } cases[] = {
      {30, T + 1799, true, 1.0f / 60.0f},
      {30, T + 1800, false, 0},
      {30, T + 900, true, 15},
      {30, T - 60, true, 31},      // a clock turned back
      {0.5f, T + 29, true, 1.0f / 60.0f},
      {0.5f, T + 30, false, 0},
      {0.01f, T, false, 0},        // 0.6 s truncates to nothing
      {0, T, false, 0},
  };
  for (const auto& c : cases) {
    PortalClaimData d{"p", T, c.minutes};
    EXPECT_EQ(d.IsStillClaimed(c.at), c.claimed) << c.minutes << " @" << c.at - T;
    EXPECT_NEAR(d.RemainingTimeMinutes(c.at), c.remaining, 1e-4) << c.minutes << " @" << c.at - T;
  }
}

// Durations and timestamps come from stored text, so the arithmetic must hold at the limits of the
// types.
TEST(PortalClaimData, ExtremeValuesNeverOverflow) {
  // Adding the duration to this timestamp cannot fit in 64 bits, and 3e38 minutes times 60 exceeds
  // a float as well.
  PortalClaimData d{"p", INT64_MAX, 3.0e38f};
  EXPECT_TRUE(d.IsStillClaimed(0));
  // Not claimed even at its own start: the end cannot lie beyond INT64_MAX, and the end is
  // exclusive.
  EXPECT_FALSE(d.IsStillClaimed(INT64_MAX));
  // NaN counts as no duration, and the remaining time comes out as 0, not NaN.
  PortalClaimData nan{"p", 0, std::numeric_limits<float>::quiet_NaN()};
  EXPECT_FALSE(nan.IsStillClaimed(0));
  EXPECT_EQ(nan.RemainingTimeMinutes(0), 0.0f);
  // Subtracting INT64_MIN from the current time would overflow. The claim has to read as long
  // expired.
  PortalClaimData low{"p", INT64_MIN, 30};
  EXPECT_FALSE(low.IsStillClaimed(0));
}

// Key names, their order and the ".0" on a whole duration are part of the stored format.
TEST(PortalClaimCollection, WritesTheStoredFormatInOrder) {
  PortalClaimDataCollection c;
  c.ClaimedPortals.push_back({"a", 12, 30.0f});
  EXPECT_EQ(c.ToJson(), R"({"ClaimedPortals":[{"PortalId":"a","ClaimTimestamp":12,"ClaimDurationMinutes":30.0}]})");
}

TEST(PortalClaimCollection, BadEntriesCountAsAbsentAndNeverStopTheOthers) {
  // failed reports only text that does not parse as JSON. Valid JSON of the wrong shape gives an
  // empty collection without failing, and an entry with a missing, mistyped or out-of-range field
  // is skipped: 18446744073709551615 is above INT64_MAX, 5.5 is not whole, and "5" is not
  // converted. The id "o}k" shows that entries recovered from a failed parse cannot simply be cut
  // at the next closing brace.
  struct Case {
    const char* text;
    std::vector<std::string> ids;
    bool failed;
  } cases[] = {
      {R"({"ClaimedPortals":[{"PortalId":"ok","ClaimTimestamp":5,"ClaimDurationMinutes":30}]})", {"ok"}, false},
      {R"({"ClaimedPortals":[{"PortalId":1,"ClaimTimestamp":5,"ClaimDurationMinutes":30},
                              {"PortalId":"ok","ClaimTimestamp":5,"ClaimDurationMinutes":30}]})", {"ok"}, false},
      {R"({"ClaimedPortals":[{"PortalId":"neg","ClaimTimestamp":5,"ClaimDurationMinutes":-1},
                              {"PortalId":"big","ClaimTimestamp":5,"ClaimDurationMinutes":1e30},
                              {"PortalId":"ts","ClaimTimestamp":1e300,"ClaimDurationMinutes":1},
                              {"PortalId":"frac","ClaimTimestamp":5.5,"ClaimDurationMinutes":1},
                              {"PortalId":"huge","ClaimTimestamp":18446744073709551615,"ClaimDurationMinutes":1},
                              {"PortalId":"str","ClaimTimestamp":"5","ClaimDurationMinutes":1},
                              {"PortalId":"miss","ClaimTimestamp":5},
                              {"PortalId":"ok","ClaimTimestamp":5,"ClaimDurationMinutes":30}]})", {"ok"}, false},
      // A number beyond a double fails the whole parse; the other entries are still read.
      {R"({"ClaimedPortals":[{"PortalId":"x","ClaimTimestamp":5,"ClaimDurationMinutes":1e400},
                              {"PortalId":"o}k","ClaimTimestamp":5,"ClaimDurationMinutes":30}]})", {"o}k"}, true},
      {"not json", {}, true},
      {R"({"ClaimedPortals":{}})", {}, false},
      {R"([1,2])", {}, false},
      {"", {}, true},
  };
  for (const auto& c : cases) {
    bool failed = false;
    auto col = PortalClaimDataCollection::Parse(c.text, &failed);
    std::vector<std::string> ids;
    for (const auto& d : col.ClaimedPortals) ids.push_back(d.PortalId);
    EXPECT_EQ(ids, c.ids) << c.text;
    EXPECT_EQ(failed, c.failed) << c.text;
  }
}

// The id is the key: saving p1 again replaces its time and duration, and p2 is untouched by both
// the second save and the removal.
TEST_F(ClaimsTest, SavingTwiceKeepsOneNewerEntryAndRemovalDropsIt) {
  PortalClaimManager::SaveClaimState("p1", 30);
  PortalClaimManager::SaveClaimState("p2", 10);
  // Moves the clock so the second save has a different timestamp from the first.
  now += 100;
  PortalClaimManager::SaveClaimState("p1", 5);
  auto col = PortalClaimManager::LoadClaimCollection();
  ASSERT_EQ(col.ClaimedPortals.size(), 2u);
  auto p1 = PortalClaimManager::GetSavedClaimData("p1");
  ASSERT_TRUE(p1);
  EXPECT_EQ(p1->ClaimTimestamp, now);
  EXPECT_EQ(p1->ClaimDurationMinutes, 5.0f);
  PortalClaimManager::RemoveClaimState("p1");
  EXPECT_FALSE(PortalClaimManager::GetSavedClaimData("p1"));
  EXPECT_TRUE(PortalClaimManager::GetSavedClaimData("p2"));
}

TEST_F(ClaimsTest, ClaimsSurviveARestart) {
  PortalClaimManager::SaveClaimState("p1", 30);
  // The test does not call PlayerPrefs::Save() itself, so SaveClaimState must already have put the
  // claim where Reload finds it.
  PlayerPrefs::Reload();  // what a new run reads
  auto saved = PortalClaimManager::GetSavedClaimData("p1");
  ASSERT_TRUE(saved);
  // The window still counts from the original save, not from the reload: the last claimed second
  // is +1799.
  EXPECT_TRUE(saved->IsStillClaimed(now + 1799));
  EXPECT_FALSE(saved->IsStillClaimed(now + 1800));
}

TEST_F(ClaimsTest, UnreadableValueWarnsGivesEmptyAndStaysUntilTheNextWrite) {
  PlayerPrefs::SetString("ClaimedPortals", "garbage");
  EXPECT_TRUE(PortalClaimManager::LoadClaimCollection().ClaimedPortals.empty());
  EXPECT_TRUE(log.Contains("Error parsing saved portal claim data. Creating new collection.", engine::LogType::Warning));
  // Loading only reads. The bad text stays in place until the save below replaces it with a fresh
  // collection of one entry.
  EXPECT_EQ(PlayerPrefs::GetString("ClaimedPortals"), "garbage");
  PortalClaimManager::SaveClaimState("p", 1);
  EXPECT_EQ(PortalClaimManager::LoadClaimCollection().ClaimedPortals.size(), 1u);
  EXPECT_TRUE(PortalClaimManager::LoadClaimCollection().ClaimedPortals.empty() == false);
  EXPECT_FALSE(PortalClaimManager::GetSavedClaimData("none"));
  // No key at all: empty, and quietly.
  log.Clear();
  // A missing key is the normal state before any claim, so it must not warn as unreadable text
  // does. The log was cleared to count from here.
  PlayerPrefs::DeleteKey("ClaimedPortals");
  EXPECT_TRUE(PortalClaimManager::LoadClaimCollection().ClaimedPortals.empty());
  EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
}

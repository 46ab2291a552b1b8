// The stored claims value under hostile input: random bytes, huge and non-finite numbers,
// duplicate ids, a 10 MB value. Nothing crashes and no bad entry survives.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "worldmap/PortalClaims.h"

using namespace OmbrelMap;

namespace {

// The ASSERT macros leave only this helper, so the caller goes on with its next input. The two
// discarded calls pass the extreme clock values, where careless time arithmetic would overflow.
void ExpectSane(const PortalClaimDataCollection& c) {
  for (const auto& d : c.ClaimedPortals) {
    ASSERT_TRUE(std::isfinite(d.ClaimDurationMinutes));
    ASSERT_GE(d.ClaimDurationMinutes, 0.0f);
    ASSERT_LE(std::llabs(d.ClaimTimestamp), PortalClaimData::kMaxTimestamp);
    (void)d.IsStillClaimed(INT64_MIN);
    (void)d.RemainingTimeMinutes(INT64_MAX);
  }
}

}  // namespace

TEST(ClaimsFuzz, RandomBytesAndMutatedValuesNeverCrash) {
  // The fixed seed gives the same inputs on each run, so a failure can be repeated.
  std::mt19937 rng(18);
  const std::string good =
      R"({"ClaimedPortals":[{"PortalId":"a","ClaimTimestamp":1700000000,"ClaimDurationMinutes":30.0},)"
      R"({"PortalId":"b","ClaimTimestamp":1700000001,"ClaimDurationMinutes":0.5}]})";
  const char* pieces[] = {"1e400", "-1e400", "NaN", "Infinity", "18446744073709551616", "-9223372036854775809",
                          "\"", "{", "}", "[", "]", ",", "\\u0000", "null", "true", "1e38", "3.5e38"};
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    if (i % 3 == 0) {
      // Every third input is raw bytes, 0 to 199 of them; the others are the good value with three
      // small edits.
      text.resize(rng() % 200);
      for (auto& ch : text) ch = static_cast<char>(rng());
    } else {
      text = good;
      for (int m = 0; m < 3; ++m) {
        // The modulus cannot be zero: three edits erase at most nine characters of a much longer
        // text.
        std::size_t at = rng() % text.size();
        if (rng() % 2)
          text.insert(at, pieces[rng() % std::size(pieces)]);
        else
          text.erase(at, rng() % 4);
      }
    }
    ExpectSane(PortalClaimDataCollection::Parse(text));
  }
}

TEST(ClaimsFuzz, DuplicateIdsAndHugeValuesLoadTheGoodEntries) {
  std::string text = R"({"ClaimedPortals":[)";
  // 1e400 is beyond the range of a double, so this entry is dropped and two of the three remain.
  text += R"({"PortalId":"dup","ClaimTimestamp":1,"ClaimDurationMinutes":1e400},)";
  text += R"({"PortalId":"dup","ClaimTimestamp":2,"ClaimDurationMinutes":5},)";
  text += R"({"PortalId":"dup","ClaimTimestamp":3,"ClaimDurationMinutes":6}]})";
  auto c = PortalClaimDataCollection::Parse(text);
  ASSERT_EQ(c.ClaimedPortals.size(), 2u);
  EXPECT_EQ(c.ClaimedPortals.front().ClaimTimestamp, 2);  // the first good one is the one found
}

TEST(ClaimsFuzz, TenMegabytesParseInOnePass) {
  std::string text = R"({"ClaimedPortals":[)";
  int n = 0;
  while (text.size() < 10u * 1024 * 1024) {
    text += R"({"PortalId":"p)" + std::to_string(n) + R"(","ClaimTimestamp":1700000000,"ClaimDurationMinutes":30},)";
    ++n;
  }
  text += R"({"PortalId":"last","ClaimTimestamp":1,"ClaimDurationMinutes":1e999}]})";
  auto c = PortalClaimDataCollection::Parse(text);
  // The closing entry has a duration of 1e999 and is dropped, which leaves exactly the n from the
  // loop.
  EXPECT_EQ(static_cast<int>(c.ClaimedPortals.size()), n);
  // About a million nested arrays: a parser that recurses for each level without a limit would run
  // out of stack here.
  std::string deep(1u << 20, '[');
  EXPECT_TRUE(PortalClaimDataCollection::Parse(deep).ClaimedPortals.empty());
}

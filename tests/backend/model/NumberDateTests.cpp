/*
 * Fixes the exact text of dates, floating-point numbers and enumerations in JSON, and which texts
 * are read as such. Most tests are tables that pair an input with its one accepted written form
 * and, where it matters, read that form back to show that no value is lost. Dates keep the offset
 * they came with, and numbers are compared as text because value comparison would miss differences
 * in form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <sstream>

#include "tests/backend/model/TestSupport.h"

using namespace OmbrelApi;
using OmbrelApiTest::RoundTrip;
using OmbrelApiTest::WriteBoth;

// A date is written back with its own offset, not converted to UTC or local time, and Z becomes
// +00:00.
TEST(WireDates, ReadAndWrittenInTheirOwnOffset) {
  struct Case {
    const char* read;
    const char* written;
  };
  // Fractions keep at most seven digits and lose trailing zeros: .123456789 is cut, not rounded,
  // to .1234567, .500 becomes .5, and .0000000 disappears with its point. Missing seconds are
  // written as 00, and an offset without a colon is accepted.
  const Case cases[] = {
      {"2025-01-01T00:00:00Z", "2025-01-01T00:00:00+00:00"},
      {"2025-03-01T09:30:00.25+08:00", "2025-03-01T09:30:00.25+08:00"},
      {"2025-03-01T09:30:00.1234567-05:30", "2025-03-01T09:30:00.1234567-05:30"},
      {"2025-03-01T09:30:00.123456789+00:00", "2025-03-01T09:30:00.1234567+00:00"},
      {"2025-03-01T09:30:00.500z", "2025-03-01T09:30:00.5+00:00"},
      {"2025-03-01T09:30:00.0000000+01:00", "2025-03-01T09:30:00+01:00"},
      {"2025-03-01T09:30+0100", "2025-03-01T09:30:00+01:00"},
      {"2024-02-29T23:59:59.9999999+14:00", "2024-02-29T23:59:59.9999999+14:00"},
      {"0001-01-01T00:00:00+00:00", "0001-01-01T00:00:00+00:00"},
      {"9999-12-31T23:59:59.9999999Z", "9999-12-31T23:59:59.9999999+00:00"},
  };
  for (const auto& c : cases) {
    const auto d = DateTimeOffset::Parse(c.read);
    EXPECT_EQ(d.ToString(), c.written) << c.read;
    // The written form must itself be readable and give an equal date, even where digits of the
    // input were dropped.
    EXPECT_EQ(DateTimeOffset::Parse(d.ToString()), d) << c.read;
  }
  EXPECT_EQ(DateTimeOffset().ToString(), "0001-01-01T00:00:00+00:00");
  // The same instant has the same UTC ticks whatever its offset: 09:30 at +08:00 is 01:30 in UTC.
  EXPECT_EQ(DateTimeOffset::Parse("2025-03-01T09:30:00+08:00").UtcTicks(),
            DateTimeOffset::Parse("2025-03-01T01:30:00Z").UtcTicks());
}

// Calendar, clock and offset are each checked, so February 29 is refused for 2023 but read for
// 2024 above. The offset may reach 14:00, and the instant must also stay within years 1 to 9999
// once converted to UTC.
TEST(WireDates, TextsThatAreNoDateAreRefused) {
  const char* texts[] = {
      "", "abc", "2025-1-01T00:00:00Z", "2025-02-30T00:00:00Z", "2025-13-01T00:00:00Z", "2023-02-29T00:00:00Z",
      "2025-01-01T24:00:00Z", "2025-01-01T00:60:00Z", "2025-01-01T00:00:60Z", "2025-01-01T00:00:00.Z",
      "2025-01-01T00:00:00+15:00", "2025-01-01T00:00:00+01:60", "2025-01-01T00:00:00Zjunk", "0000-12-31T00:00:00Z",
      "0001-01-01T00:00:00+01:00",  // before the minimum in UTC
      "9999-12-31T23:00:00-02:00",  // after the maximum in UTC
  };
  for (const char* t : texts) EXPECT_THROW(DateTimeOffset::Parse(t), std::invalid_argument) << t;
  // Inside a record the same failure surfaces as a JsonSerializationException, and a bare number
  // is not taken as a date.
  EXPECT_THROW(Wire::Read<QuestTimeDto>(R"({"start":"2025-02-30T00:00:00Z"})"), JsonSerializationException);
  EXPECT_THROW(Wire::Read<QuestTimeDto>(R"({"start":20250101})"), JsonSerializationException);
}

TEST(WireDates, TextWithoutOffsetIsTakenInTheDeviceTimeZone) {
  const char* old = std::getenv("TZ");
  // Copied because the text getenv points to may be changed by the setenv below. The null check on
  // the pointer is kept as well, since an unset variable must be told from an empty one when it is
  // restored.
  const std::string saved = old ? old : "";
  setenv("TZ", "XYZ-3", 1);  // three hours east of UTC, no daylight saving
  // Makes the C library take up the changed variable; the same call is needed again after
  // restoring it. The sign in a POSIX zone is reversed, so "XYZ-3" shows up below as +03:00.
  tzset();
  const auto d = DateTimeOffset::Parse("2025-06-01T12:00:00");
  const auto dateOnly = DateTimeOffset::Parse("2025-06-01");
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_EQ(d.ToString(), "2025-06-01T12:00:00+03:00");
  EXPECT_EQ(dateOnly.ToString(), "2025-06-01T00:00:00+03:00");
}

TEST(WireDates, TimePointsConvertBothWays) {
  const auto d = DateTimeOffset::FromParts(2025, 3, 1, 9, 30, 0, 2'500'000, 480);
  // A time point carries no offset, so the 480 minutes (+08:00) have to be supplied again to get
  // an equal date.
  const auto back = DateTimeOffset::FromTimePoint(d.ToTimePoint(), 480);
  EXPECT_EQ(back, d);
  EXPECT_EQ(DateTimeOffset::FromTimePoint(std::chrono::system_clock::time_point{}).ToString(),
            "1970-01-01T00:00:00+00:00");
  // Parts that form no date throw out_of_range, whereas Parse reports bad text as
  // invalid_argument.
  EXPECT_THROW(DateTimeOffset::FromParts(2025, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTimeOffset::MinValue().ToTimePoint(), std::out_of_range);
  // Both ends of the system clock's range (about 1678 to 2262) are guarded, not only the lower one.
  EXPECT_THROW(DateTimeOffset::FromParts(9999, 12, 31).ToTimePoint(), std::out_of_range);
  EXPECT_THROW(DateTimeOffset::FromParts(2263, 1, 1).ToTimePoint(), std::out_of_range);
  EXPECT_THROW(DateTimeOffset::FromParts(1677, 1, 1).ToTimePoint(), std::out_of_range);
  // One year well inside each end must convert and come back equal, so the guards cannot pass by
  // refusing too much.
  for (int year : {1700, 2200}) {
    const auto inside = DateTimeOffset::FromParts(year, 6, 1);
    EXPECT_EQ(DateTimeOffset::FromTimePoint(inside.ToTimePoint()), inside) << year;
  }
  EXPECT_THROW(DateTimeOffset::FromParts(2025, 1, 1, 0, 0, 0, 0, 15 * 60), std::out_of_range);
}

// Whole numbers keep a ".0" so that they still read as fractional. NaN and the infinities have no
// JSON number form and are written as quoted strings.
TEST(WireNumbers, DoublesFloatsAndNonFiniteValuesHaveTheirWrittenForms) {
  struct Case {
    double value;
    const char* written;
  };
  const Case doubles[] = {
      {3, "3.0"}, {42, "42.0"}, {0, "0.0"}, {-0.0, "-0.0"}, {0.1, "0.1"}, {1.5e300, "1.5e+300"}, {1e20, "1e+20"},
      {-2.25, "-2.25"}, {std::numeric_limits<double>::quiet_NaN(), "\"NaN\""},
      {HUGE_VAL, "\"Infinity\""}, {-HUGE_VAL, "\"-Infinity\""},
  };
  for (const auto& c : doubles) {
    AddBalanceDTO body;
    body.Amount = c.value;
    EXPECT_EQ(WriteBoth(body), std::string(R"({"amount":)") + c.written + "}") << c.written;
  }

  struct FloatCase {
    float value;
    const char* written;
  };
  // The digits are the shortest that give back the same float. Widened to double first, 0.15f
  // would print as 0.15000000596046448. The table also brackets the change to exponent form:
  // 0.0001 and -3863514000000.0 are plain, 1e-05 and 1e+16 are not.
  const FloatCase floats[] = {
      {0.15f, "0.15"}, {0.35f, "0.35"}, {0.5f, "0.5"}, {1.055f, "1.055"}, {2.0f, "2.0"}, {16777216.0f, "16777216.0"},
      {3.4028235e38f, "3.4028235e+38"}, {1e-45f, "1e-45"}, {std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
      {-std::numeric_limits<float>::infinity(), "\"-Infinity\""}, {-0.0f, "-0.0"}, {0.0f, "0.0"},
      {1e-5f, "1e-05"}, {0.0001f, "0.0001"}, {-3.863514e12f, "-3863514000000.0"}, {1e16f, "1e+16"},
      {-1.1872045e20f, "-1.1872045e+20"},  // its nearest double prints with seventeen digits
  };
  for (const auto& c : floats) {
    SkillsGrowthRateSettingsDto g;
    g.Energy = c.value;
    // Only the text writer is held to the shortest digits; a tree carries the single as a double.
    const std::string text = Wire::Write(g);
    // "sap" is not set by the test, so its default 1.055 appears in each row.
    EXPECT_EQ(text, std::string(R"({"energy":)") + c.written + R"(,"sap":1.055})") << c.written;
    const float back = Wire::Read<SkillsGrowthRateSettingsDto>(text).Energy;
    // NaN compares unequal to itself and needs its own check. Negative zero equals zero, so its
    // sign is checked only by the text comparison above.
    if (std::isnan(c.value))
      EXPECT_TRUE(std::isnan(back));
    else
      EXPECT_EQ(back, c.value) << c.written;
  }
}

TEST(WireNumbers, ACountReadAsIntegerIsWrittenBackWithAFraction) {
  EXPECT_EQ(RoundTrip<GetMapPortalsDto>(R"({"data":[],"count":42})"), R"({"data":[],"count":42.0})");
  EXPECT_EQ(RoundTrip<GetAllLootsDto>(R"({"data":[],"count":1.25e2})"), R"({"data":[],"count":125.0})");
  // A double read back from its written form is the same value.
  for (double v : {0.1, 1.0 / 3, 123456789.123456789, 5e-324, 1.7976931348623157e308}) {
    AddBalanceDTO body;
    body.Amount = v;
    EXPECT_EQ(Wire::Read<AddBalanceDTO>(Wire::Write(body)).Amount, v);
  }
}

// A name in any case, a number or a number in quotes is read, and a known member is written as its
// wire string: "2" becomes "great". Numbers without a member, such as 9 and -1, are written back
// as numbers, while an unknown name or null is refused.
TEST(WireEnumerations, InJsonAsWireStringsOrNumbers) {
  EXPECT_EQ(RoundTrip<ClaimWorldWildEncounterDto>(R"({"performance":"GREAT"})"), R"({"performance":"great"})");
  EXPECT_EQ(RoundTrip<ClaimWorldWildEncounterDto>(R"({"performance":9})"), R"({"performance":9})");
  EXPECT_EQ(RoundTrip<ClaimWorldWildEncounterDto>(R"({"performance":"2"})"), R"({"performance":"great"})");
  EXPECT_EQ(RoundTrip<ClaimWorldWildEncounterDto>(R"({"performance":-1})"), R"({"performance":-1})");
  EXPECT_THROW(Wire::Read<ClaimWorldWildEncounterDto>(R"({"performance":"legendary"})"), JsonSerializationException);
  EXPECT_THROW(Wire::Read<ClaimWorldWildEncounterDto>(R"({"performance":null})"), JsonSerializationException);
}

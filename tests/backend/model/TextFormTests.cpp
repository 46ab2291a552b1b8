// What the two readers (text and tree) and the two writers (text and tree) do with the forms
// that a plain JSON library loses: NUL bytes, numbers beyond its types, numbers written in
// another form, repeated member names, an absent root, many member names.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstring>
#include <random>
#include <sstream>

#include "tests/backend/model/TestSupport.h"

using namespace OmbrelApi;
using OmbrelApiTest::RoundTrip;
using OmbrelApiTest::WriteBoth;

namespace {

// Every way the engine reads text refuses it.
template <class T>
void ExpectRefusedEverywhere(const std::string& body) {
  SCOPED_TRACE(testing::PrintToString(body));
  EXPECT_THROW(Wire::Read<T>(body), JsonSerializationException);
  EXPECT_THROW(Wire::ReadBody<T>(body), JsonSerializationException);
  EXPECT_THROW(Wire::Parse(body), JsonSerializationException);
  std::istringstream a(body), b(body), c(body);
  EXPECT_THROW(Wire::Read<T>(a), JsonSerializationException);
  EXPECT_THROW(Wire::ReadBody<T>(b), JsonSerializationException);
  EXPECT_THROW(Wire::Parse(c), JsonSerializationException);
}

std::string WithNul(std::string before, std::string after) { return before + std::string(1, '\0') + after; }

}  // namespace

TEST(WireFaults, ANulByteAnywhereMakesTheBodyMalformed) {
  const std::string bodies[] = {
      WithNul("{}", "garbage"),
      WithNul("{}", "\xff\xfe"),  // and what follows is not even UTF-8
      WithNul("{}", ""),
      WithNul("", "{}"),
      WithNul(R"({"rifts":{})", "}"),
      WithNul(R"({"rifts":{"amountPerTile":5)", "}}"),
      WithNul(R"({"rifts":"a)", "b\"}"),
      WithNul(R"({"rifts":{}} )", " "),
  };
  for (const auto& b : bodies) ExpectRefusedEverywhere<SettingsDto>(b);
  try {
    Wire::Read<SettingsDto>(bodies[0]);
  } catch (const JsonSerializationException& e) {
    EXPECT_EQ(e.Reason(), "Unexpected NUL byte at position 2.");
  }
  std::istringstream stream(bodies[0]);
  try {
    Wire::Read<SettingsDto>(stream);
    ADD_FAILURE() << "read";
  } catch (const JsonSerializationException& e) {
    EXPECT_EQ(e.Reason(), "Unexpected NUL byte at position 2.");
  }
  // Garbage without a NUL in front of it is refused as before, and an escaped NUL is plain text.
  ExpectRefusedEverywhere<SettingsDto>("{}\xff");
  EXPECT_EQ(Wire::Read<ConflictResponseDto>(R"({"message":"a\u0000b","items":[],"error":"e"})").Message,
            std::string("a\0b", 3));
}

TEST(WireNumbers, NumbersBeyondTheJsonLibraryTypesAreKeptAsWritten) {
  // Extension data and kept JSON values write such numbers back unchanged; text members take them
  // as written; typed members refuse what they cannot hold.
  const char* kept[] = {
      "1e400", "-1e400", "123456789012345678901234567890", "-98765432109876543210", "18446744073709551616",
      "1.0e-400", "2.50", "1E2", "1e-7", "0.10",
  };
  for (const char* n : kept) {
    SCOPED_TRACE(n);
    const std::string extension = std::string(R"({"message":"m","items":[],"error":"Conflict","x":)") + n + "}";
    EXPECT_EQ(RoundTrip<ConflictResponseDto>(extension), extension);
    std::istringstream stream(extension);
    EXPECT_EQ(Wire::Write(Wire::Read<ConflictResponseDto>(stream)), extension);
    const std::string text = std::string(R"({"message":)") + n + R"(,"items":[],"error":"e"})";
    EXPECT_EQ(Wire::Read<ConflictResponseDto>(text).Message, n);
    EXPECT_EQ(Wire::FromJson<ConflictResponseDto>(Wire::Parse(text)).Message, n);
    const std::string details = std::string(R"({"message":"m","error":"e","details":[)") + n + "]}";
    EXPECT_EQ(RoundTrip<ForbiddenResponseDto>(details), details);
    EXPECT_EQ(Wire::Dump(Wire::Parse(details)), details);
  }
  // Beside them, typed members still read what they can hold.
  EXPECT_EQ(Wire::Read<AddBalanceDTO>(R"({"amount":1e-400})").Amount, 0.0);
  EXPECT_EQ(Wire::Read<AddBalanceDTO>(R"({"amount":1E2})").Amount, 100.0);
  EXPECT_EQ(Wire::FromJson<AddBalanceDTO>(Wire::Parse(R"({"amount":2.50})")).Amount, 2.5);

  struct Refused {
    const char* body;
    const char* reason;
  };
  const Refused refused[] = {
      {R"({"amount":1e400})", "JSON number 1e400 is outside the range of a double."},
      {R"({"amount":-1e400})", "JSON number -1e400 is outside the range of a double."},
      {R"({"amountPerTile":123456789012345678901})", "JSON integer 123456789012345678901 is too large or small for an Int32."},
      {R"({"amountPerTile":1e400})", "Input string '1e400' is not a valid integer."},
      {R"({"amountPerTile":1E2})", nullptr},  // the text reader names the value, the tree its text
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.body);
    const bool balance = std::strstr(r.body, "amount\"") != nullptr;
    for (int path = 0; path < 2; ++path) {
      try {
        if (balance)
          path == 0 ? (void)Wire::Read<AddBalanceDTO>(r.body) : (void)Wire::FromJson<AddBalanceDTO>(Wire::Parse(r.body));
        else
          path == 0 ? (void)Wire::Read<RiftsSettingsDto>(r.body) : (void)Wire::FromJson<RiftsSettingsDto>(Wire::Parse(r.body));
        ADD_FAILURE() << "read";
      } catch (const JsonSerializationException& e) {
        if (r.reason) {
          EXPECT_EQ(e.Reason(), r.reason);
        }
        EXPECT_EQ(e.Path(), balance ? "$.amount" : "$.amountPerTile");
      }
    }
  }
  EXPECT_THROW(Wire::Read<ClaimWorldWildEncounterDto>(R"({"performance":99999999999999999999999})"), JsonSerializationException);
  EXPECT_THROW(Wire::Read<ClaimWorldWildEncounterDto>(R"({"performance":1e400})"), JsonSerializationException);
  // A float32 member takes a number beyond its range as infinity, and the largest single exactly.
  EXPECT_EQ(Wire::Read<SkillsGrowthRateSettingsDto>(R"({"energy":1e39})").Energy, HUGE_VALF);
  EXPECT_EQ(Wire::Read<SkillsGrowthRateSettingsDto>(R"({"energy":-1e300})").Energy, -HUGE_VALF);
  EXPECT_EQ(Wire::Read<SkillsGrowthRateSettingsDto>(R"({"energy":3.4028235e38})").Energy, 3.4028235e38f);
}

TEST(WireNumbers, ATextNumberHasOneSignAtMost) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {{"+-5", false}, {"-+5", false}, {"++5", false}, {"--5", false}, {"+5", true}, {"-5", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string integer = std::string(R"({"amountPerTile":")") + c.text + "\"}";
    const std::string real = std::string(R"({"amount":")") + c.text + "\"}";
    const std::string enumeration = std::string(R"({"performance":")") + c.text + "\"}";
    if (c.ok) {
      EXPECT_EQ(std::abs(Wire::Read<RiftsSettingsDto>(integer).AmountPerTile), 5);
      EXPECT_EQ(std::abs(Wire::Read<AddBalanceDTO>(real).Amount), 5.0);
      EXPECT_EQ(std::abs(static_cast<int>(Wire::Read<ClaimWorldWildEncounterDto>(enumeration).Performance)), 5);
    } else {
      EXPECT_THROW(Wire::Read<RiftsSettingsDto>(integer), JsonSerializationException);
      EXPECT_THROW(Wire::Read<AddBalanceDTO>(real), JsonSerializationException);
      EXPECT_THROW(Wire::Read<ClaimWorldWildEncounterDto>(enumeration), JsonSerializationException);
      EXPECT_FALSE(ParseEnum<EEnergyType>(c.text));
    }
  }
  EXPECT_THROW(Wire::Read<AddBalanceDTO>(R"({"amount":"+-Infinity"})"), JsonSerializationException);
}

// A member named twice takes its last value in both readers: a list or a record is not filled a
// second time, and extension data keeps the first place of the name.
TEST(WireReading, ARepeatedMemberTakesItsLastValueInBothReaders) {
  struct Case {
    const char* body;
    const char* written;
  };
  const Case locations[] = {
      {R"({"type":"a","type":"b","coordinates":[]})", R"({"type":"b","coordinates":[]})"},
      {R"({"Type":"a","type":"b","coordinates":[]})", R"({"type":"b","coordinates":[]})"},
      {R"({"type":"P","coordinates":[1],"coordinates":[2,3]})", R"({"type":"P","coordinates":[2.0,3.0]})"},
      {R"({"type":"P","coordinates":[1],"Coordinates":[2,3]})", R"({"type":"P","coordinates":[2.0,3.0]})"},
      {R"({"x":1,"y":0,"type":"P","coordinates":[],"x":{"z":2}})", R"({"type":"P","coordinates":[],"x":{"z":2},"y":0})"},
  };
  for (const auto& c : locations) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Wire::Write(Wire::Read<LocationPointDto>(c.body)), c.written);
    EXPECT_EQ(Wire::Write(Wire::FromJson<LocationPointDto>(Wire::Parse(c.body))), c.written);
    std::istringstream stream(c.body);
    EXPECT_EQ(Wire::Write(Wire::Read<LocationPointDto>(stream)), c.written);
  }
  // A nested record given twice is the second one alone, with its own creation defaults.
  for (const char* body : {R"({"rifts":{"amountPerTile":1,"expirationTime":2},"rifts":{"amountPerTile":3}})",
                           R"({"rifts":{"amountPerTile":1,"expirationTime":2},"RIFTS":{"amountPerTile":3}})"}) {
    SCOPED_TRACE(body);
    const auto text = Wire::Read<SettingsDto>(body);
    const auto tree = Wire::FromJson<SettingsDto>(Wire::Parse(body));
    ASSERT_TRUE(text.Rifts && tree.Rifts);
    EXPECT_EQ(Wire::Write(*text.Rifts), R"({"amountPerTile":3,"expirationTime":60})");
    EXPECT_EQ(Wire::Write(*tree.Rifts), R"({"amountPerTile":3,"expirationTime":60})");
  }
  // Kept JSON values follow the same rule at any depth.
  EXPECT_EQ(RoundTrip<ForbiddenResponseDto>(R"({"message":"m","error":"e","details":{"a":[1],"b":2,"a":[3]}})"),
            R"({"message":"m","error":"e","details":{"a":[3],"b":2}})");
  EXPECT_EQ(RoundTrip<ConflictResponseDto>(R"({"message":"m","items":["a"],"error":"e","items":["b"]})"),
            R"({"message":"m","items":["b"],"error":"e"})");
}

TEST(WireWriting, TheTreeWriterPrintsFloat32ValuesInAtMostNineDigits) {
  // These singles widen to doubles that nlohmann's printer writes with up to seventeen digits.
  const float tricky[] = {-1.1872045e20f, 1.055f, 0.15f, 3.4028235e38f, 1e-45f, 7.038531e-26f, 2.4e-44f};
  for (float f : tricky) {
    SkillsGrowthRateSettingsDto g;
    g.Energy = f;
    WriteBoth(g);
  }
  // A spread of bit patterns: both writers print the same, and it reads back to the same single.
  std::mt19937 random(17);
  std::size_t checked = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t bits = random();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) continue;
    SkillsGrowthRateSettingsDto g;
    g.Energy = f;
    const std::string text = Wire::Write(g);
    ASSERT_EQ(Wire::Dump(Wire::ToJson(g)), text) << f;
    const auto digits = text.substr(10, text.find(',') - 10);
    std::size_t significant = 0;
    bool leading = true;
    for (char c : digits.substr(0, digits.find('e'))) {
      if (c >= '1' && c <= '9') leading = false;
      if (!leading && c >= '0' && c <= '9') ++significant;
    }
    if (digits.find('e') == std::string::npos && digits.size() > 2 && digits.substr(digits.size() - 2) == ".0")
      significant = std::min<std::size_t>(significant, 9);  // whole numbers carry their zeros
    EXPECT_LE(significant, 9u) << text;
    ASSERT_EQ(Wire::Read<SkillsGrowthRateSettingsDto>(text).Energy, f) << text;
    ++checked;
  }
  EXPECT_GT(checked, 19000u);
}

TEST(WireWriting, AnAbsentRootIsWrittenAsNull) {
  const std::optional<SettingsDto> none;
  EXPECT_EQ(Wire::Write(none), "null");
  EXPECT_TRUE(Wire::ToJson(none).is_null());
  const std::optional<std::vector<GetMapPortalDto>> noList;
  EXPECT_EQ(Wire::Write(noList), "null");
  std::optional<SettingsDto> some = SettingsDto{};
  EXPECT_EQ(Wire::Write(some), Wire::Write(*some));
}

// Reading an object of n member names costs time in proportion to n. Timed by ratio, so that a
// slow machine does not matter: a search per name makes eight times the names cost 64 times.
TEST(WireScale, ManyMemberNamesAreReadInLinearTime) {
  auto body = [](int n) {
    std::string text = R"({"message":"m","error":"x","details":{)";
    for (int i = 0; i < n; ++i) text += (i ? ",\"d" : "\"d") + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    for (int i = 0; i < n; ++i) text += ",\"e" + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
  };
  auto seconds = [](const std::string& text) {
    double best = 1e9;
    // The best of several rounds, so that a busy machine does not decide.
    // Thread CPU time: time spent waiting for a processor does not count.
    auto cpu = [] {
      timespec t{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
      return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    for (int round = 0; round < 5; ++round) {
      const double start = cpu();
      const auto a = Wire::Read<ForbiddenResponseDto>(text);
      best = std::min(best, cpu() - start);
    }
    return best;
  };
  // Linear reading takes about 32 times as long for 32 times the names, quadratic about 1000.
  const int small = 2000, large = 64000;
  const std::string bigText = body(large);
  const auto big = Wire::Read<ForbiddenResponseDto>(bigText);
  ASSERT_EQ(big.AdditionalProperties.size(), static_cast<std::size_t>(large));
  ASSERT_EQ(big.Details->size(), static_cast<std::size_t>(large));
  EXPECT_EQ(big.AdditionalProperties.at("e63999"), Json(63999));
  const auto tree = Wire::FromJson<ForbiddenResponseDto>(Wire::Parse(bigText));
  EXPECT_EQ(tree.AdditionalProperties.size(), static_cast<std::size_t>(large));
  EXPECT_EQ(Wire::Write(tree), bigText);
  EXPECT_EQ(Wire::Write(big), bigText) << "members keep their order";
  const double ratio = seconds(bigText) / seconds(body(small));
  EXPECT_LT(ratio, 160.0) << "thirty-two times the names took " << ratio << " times as long";
}

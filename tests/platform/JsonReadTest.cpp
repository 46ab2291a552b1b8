/*
 * Holds the JSON reader to the results of nlohmann's own parser, then checks what it adds: a limit
 * on nesting, a form that returns a discarded value instead of throwing, and linear time on large
 * objects. Small builders make the long and deep inputs. The last test covers the conversion of a
 * parsed value to a fixed-width integer, which gives no value rather than a cut or rounded one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iterator>
#include <string>

#include "platform/JsonRead.h"

using namespace engine;
using OJson = nlohmann::ordered_json;

namespace {

// Builds {"k0":0,"k1":1,...} with n members. The extra text goes in just before the closing brace,
// so it must bring its own leading comma: Members(2, ",\"k0\":9") gives {"k0":0,"k1":1,"k0":9}.
std::string Members(int n, const std::string& extra = "") {
  std::string text = "{";
  for (int i = 0; i < n; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  return text + extra + "}";
}

std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

TEST(JsonRead, GivesTheTreeNlohmannsParseGivesWithOrderAndRepeatedNames) {
  const std::string texts[] = {
      R"({"b":1,"a":[true,null,"x",-3,18446744073709551615,2.5e-3],"c":{"z":{},"y":[]}})",
      R"({"a":1,"b":2,"a":{"deep":[1]},"c":3,"b":null})",  // repeated: first place, last value
      Members(40, R"(,"k3":"again","k39":[1,2],"k0":{"x":1})"),  // past the small-object scan
      R"([{"a":1,"a":2},{"a":3}])",
      R"("text")", "42", " [ ] ", R"({"esc\"aped{[":"[{\\"})",
  };
  for (const auto& t : texts) {
    // Comparing the dumped text makes member order count; the sorted tree below compares names and
    // values only.
    EXPECT_EQ(ReadJson(t).dump(), OJson::parse(t).dump()) << t.substr(0, 60);
    EXPECT_EQ(ReadJson<nlohmann::json>(t), nlohmann::json::parse(t)) << t.substr(0, 60);
  }
}

TEST(JsonRead, RefusesWhatIsNotJsonTextAndNestingBeyondTheLimit) {
  struct Case {
    const char* what;
    std::string text;
  } parseErrors[] = {
      {"syntax", "{\"a\":"},
      {"empty", ""},
      {"garbage after a NUL byte", std::string("{}") + '\0' + "garbage"},
      {"NUL inside a text", std::string("{\"a\":\"x") + '\0' + "\"}"},
      {"too deep by one", Nested(kJsonMaxDepth + 1)},
      {"far too deep", "{\"a\":" + Nested(100000) + "}"},
      {"deep objects", std::string(300, '{')},
  };
  for (const auto& c : parseErrors) {
    // Each bad text goes through both forms, so they must agree on what is refused.
    EXPECT_THROW(ReadJson(c.text), nlohmann::json::parse_error) << c.what;
    EXPECT_TRUE(ReadJsonOrDiscarded<nlohmann::json>(c.text).is_discarded()) << c.what;
  }
  // The syntax is valid but the number is too large for a double, hence a different exception type
  // than above.
  EXPECT_THROW(ReadJson("[1e400]"), nlohmann::json::out_of_range);
  EXPECT_TRUE(ReadJsonOrDiscarded("[1e400]").is_discarded());
  // Brackets inside texts are not nesting; the limit itself is allowed.
  EXPECT_NO_THROW(ReadJson("[\"" + std::string(1000, '[') + "\"]"));
  EXPECT_EQ(ReadJson(Nested(kJsonMaxDepth)).dump(), Nested(kJsonMaxDepth));
  // The second argument replaces the default limit: nine levels against eight.
  EXPECT_THROW(ReadJson(Nested(9), 8), nlohmann::json::parse_error);
  try {
    ReadJson("[" + Nested(kJsonMaxDepth) + "]");
    ADD_FAILURE();
  } catch (const nlohmann::json::parse_error& e) {
    // The position counts from 1 and names the first bracket too many: with a limit of 128 that is
    // byte 129.
    EXPECT_EQ(e.byte, kJsonMaxDepth + 1);
    EXPECT_NE(std::string(e.what()).find("nesting deeper than 128 levels"), std::string::npos) << e.what();
  }
}

// nlohmann's own parse of this object takes minutes in the sanitizer build.
TEST(JsonRead, AnObjectOfManyMembersReadsInLinearTime) {
  const int n = 160000;
  const std::string text = Members(n, R"(,"k5":"last")");
  // Against nlohmann's parse into its sorted tree, so that a slow or busy machine cannot decide it.
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(nlohmann::json::parse(text).is_object());
  const auto sorted = std::chrono::steady_clock::now() - start;
  start = std::chrono::steady_clock::now();
  OJson j = ReadJson(text);
  // The fixed half second keeps a very short reference time from making the limit too tight.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10 * sorted + std::chrono::milliseconds(500));
  // The repeated k5 adds no member: it replaces the value in sixth place, and the last name is
  // still k159999.
  ASSERT_EQ(j.size(), std::size_t(n));
  auto it = j.begin();
  EXPECT_EQ(it.key(), "k0");
  EXPECT_EQ(std::next(it, 5).value(), "last");
  EXPECT_EQ(std::prev(j.end()).key(), "k" + std::to_string(n - 1));
}

TEST(JsonInteger, ReadsOnlyWholeValuesInsideTheTargetRange) {
  auto i32 = [](const char* t) { return JsonInteger<std::int32_t>(OJson::parse(t)); };
  EXPECT_EQ(i32("2147483647"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
  // applied.
  EXPECT_EQ(i32("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(i32("3.0"), 3);
  EXPECT_EQ(i32("-0.0"), 0);
  // The first values lie just outside the range. 4294967297 is 2^32 + 1 and would turn into 1 if
  // it were simply cut to 32 bits.
  for (const char* t : {"2147483648", "-2147483649", "4294967297", "18446744073709551615", "1e30", "-1e30", "2147483648.0",
                        "1.5", "\"1\"", "true", "null", "[1]"})
    EXPECT_FALSE(i32(t).has_value()) << t;
  EXPECT_EQ(JsonInteger<std::uint64_t>(OJson::parse("18446744073709551615")), UINT64_MAX);
  EXPECT_FALSE(JsonInteger<std::uint64_t>(OJson::parse("-1")).has_value());
  EXPECT_FALSE(JsonInteger<std::uint64_t>(OJson::parse("18446744073709551616")).has_value());  // a float past 2^64
  EXPECT_EQ(JsonInteger<std::int64_t>(OJson::parse("-9223372036854775808")), INT64_MIN);
  // This is 2^63, one more than the largest signed value; a plain cast would make it negative.
  EXPECT_FALSE(JsonInteger<std::int64_t>(OJson::parse("9223372036854775808")).has_value());
  EXPECT_EQ(JsonInteger<std::uint8_t>(OJson::parse("255")), 255);
  EXPECT_FALSE(JsonInteger<std::uint8_t>(OJson::parse("256")).has_value());
}

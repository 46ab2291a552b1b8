// Analytics records, start body and build settings: everything that needs no server.
#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <locale>

#include "framework/analytics/AnalyticsModels.h"
#include "framework/analytics/AnalyticsProtocol.h"
#include "framework/services/BuildSettings.h"

using namespace Ombrel::Analytics;
using Ombrel::BuildSettings;

namespace {

// The values are picked to exercise the conversions in the start body: the build id begins with
// 000003e9, which is 1001 and gives build 1, the dpi has a fraction to drop, and 7800 of memory
// with 8 cores falls in the middle tier.
engine::DeviceFacts Phone() {
  engine::DeviceFacts f;
  f.deviceUniqueIdentifier = "device-1";
  f.deviceModel = "Pixel 7";
  f.operatingSystem = "Android OS 14";
  f.processorType = "ARM64";
  f.processorCount = 8;
  f.processorFrequency = 2850;
  f.systemMemorySize = 7800;
  f.graphicsDeviceName = "Mali-G710";
  f.screenWidth = 1080;
  f.screenHeight = 2400;
  f.screenDpi = 416.9f;
  f.appVersion = "1.2.3";
  f.buildGUID = "000003e9abcdef0123456789abcdef01";
  f.platform = engine::RuntimePlatform::Android;
  return f;
}

}  // namespace

TEST(AnalyticsProtocol, PositionToStringUsesTwoDecimalsAndAPointInAnyLocale) {
  // A decimal-comma locale must not leak into the text, where the machine has one.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // The name is copied because a later setlocale call may overwrite the text behind the pointer.
  std::string saved = previous ? previous : "C";
  bool haveComma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "es_ES.UTF-8") != nullptr;
  // The C++ global locale is switched as well, since streams follow it and not the C setting.
  // Without either locale installed the test still checks rounding, but not the comma.
  if (haveComma) std::locale::global(std::locale(std::setlocale(LC_ALL, nullptr)));
  EXPECT_EQ(PositionToString(1.5f, -2.0f, 3.254f), "(1.50, -2.00, 3.25)");
  EXPECT_EQ(PositionToString(1234.567f, 0.0f, -0.126f), "(1234.57, 0.00, -0.13)");
  std::setlocale(LC_ALL, saved.c_str());
  // Locales belong to the whole process, so a comma locale left in place would change number
  // formatting in the tests that follow.
  std::locale::global(std::locale::classic());
}

// The first eight digits are read as a signed 32-bit number and the rest is ignored, even if it is
// not hex. The remainder by 1000 keeps the sign, as in C++: 80000000 is -2147483648 and gives
// -648. Fewer than eight digits, or a plus sign, give no value.
TEST(AnalyticsProtocol, BuildNumberFromTheBuildIdsFirstEightHexDigits) {
  struct Case {
    const char* id;
    std::optional<int> build;
  } cases[] = {
      {"000003e9", 1},
      {"000003e9ffff", 1},
      {"0001e23fzzzz", 123455 % 1000},
      {"ffffffff00", -1},           // -1 % 1000
      {"80000000", -648},           // INT32_MIN % 1000
      {"fffffc17", -1},             // -1001 % 1000
      {"0000003", std::nullopt},    // too short
      {"", std::nullopt},
      {"0000zz03", std::nullopt},   // not hex
      {"+0000001", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildNumber(c.id), c.build) << c.id;
}

// Memory and cores must both be enough, and the weaker one decides: 16000 with 3 cores is low, and
// so is 3000 with 16. The lower limits are inclusive, so 4096 with 4 cores is mid while 4095 with
// 8 is low.
TEST(AnalyticsProtocol, DeviceTiers) {
  struct Case {
    int ram, cores;
    const char* tier;
  } cases[] = {{8192, 8, "high"}, {6000, 8, "mid"}, {3000, 16, "low"}, {4096, 4, "mid"}, {16000, 3, "low"}, {4095, 8, "low"}};
  for (const auto& c : cases) EXPECT_EQ(DetermineDeviceTier(c.ram, c.cores), c.tier) << c.ram << "/" << c.cores;
}

TEST(AnalyticsProtocol, PlatformStrings) {
  using P = engine::RuntimePlatform;
  EXPECT_EQ(GetPlatformString(P::Android), "android");
  EXPECT_EQ(GetPlatformString(P::IPhonePlayer), "ios");
  EXPECT_EQ(GetPlatformString(P::OSXPlayer), "mac");
  EXPECT_EQ(GetPlatformString(P::WindowsPlayer), "pc");
  EXPECT_EQ(GetPlatformString(P::WebGLPlayer), "web");
  // A platform without a name of its own is reported as "unknown" and is not an error.
  EXPECT_EQ(GetPlatformString(P::LinuxPlayer), "unknown");
}

TEST(AnalyticsProtocol, HashDeviceIdIsLowerHexSha256) {
  // printf 'abc' | sha256sum
  EXPECT_EQ(HashDeviceId("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Codes without a known name come back as their digits, so a log line always has something to
// show.
TEST(AnalyticsProtocol, StatusNamesAndNumbers) {
  EXPECT_EQ(StatusName(404), "NotFound");
  EXPECT_EQ(StatusName(500), "InternalServerError");
  EXPECT_EQ(StatusName(418), "418");
  EXPECT_EQ(StatusName(599), "599");
}

// Letters, digits and - _ . ~ stay; other bytes are encoded one by one, so a two-byte UTF-8
// character becomes two groups. A segment that is just ".." has its dots encoded too, because URL
// handling would take it as a step up. In the longer text the encoded slashes already prevent
// that.
TEST(AnalyticsProtocol, SessionIdsAreEncodedAsOnePathSegment) {
  EXPECT_EQ(EncodePathSegment("abc-123_x.y~"), "abc-123_x.y~");
  EXPECT_EQ(EncodePathSegment("../../admin?x=1#f"), "..%2F..%2Fadmin%3Fx%3D1%23f");
  EXPECT_EQ(EncodePathSegment(".."), "%2E%2E");
  EXPECT_EQ(EncodePathSegment("a b/\xc3\xa9"), "a%20b%2F%C3%A9");
}

// The whole text is compared, so a renamed, missing or moved member fails. The dpi of 416.9 is cut
// to 416, not rounded, and the empty options send the device id unhashed.
TEST(AnalyticsProtocol, StartBodyHasEveryMemberInOrder) {
  std::string warning;
  auto dto = BuildStartSessionDto(Phone(), "SG", {}, &warning);
  EXPECT_TRUE(warning.empty());
  auto json = Models::ToJson(dto);
  EXPECT_EQ(Models::Serialize(json),
            R"({"app":{"version":"1.2.3","build":1,"platform":"android"},)"
            R"("device":{"id":"device-1","model":"Pixel 7","os":"Android OS 14","cpu":"ARM64","cpuCores":8,)"
            R"("cpuFreqMhz":2850,"gpu":"Mali-G710","ram":7800,"screen":{"w":1080,"h":2400,"dpi":416}},)"
            R"("geo":{"country":"SG"},"props":{"deviceTier":"mid"}})");
}

// Switching sending off wins over hashing: the id is then "anonymous" whichever way the hash flag
// is set.
TEST(AnalyticsProtocol, DeviceIdOptions) {
  struct Case {
    bool hash, send;
    std::string id;
  } cases[] = {
      {false, true, "device-1"},
      {true, true, HashDeviceId("device-1")},
      {true, false, "anonymous"},
      {false, false, "anonymous"},
  };
  for (const auto& c : cases) {
    // A caller that does not want the warning may pass null.
    auto dto = BuildStartSessionDto(Phone(), "x", {c.hash, c.send}, nullptr);
    EXPECT_EQ(dto.device.id, c.id);
  }
}

// An unusable build id does not stop the session from starting. The build falls back to 0 and the
// warning quotes the id, and a negative processor frequency is likewise sent as 0.
TEST(AnalyticsProtocol, ShortBuildIdGivesBuildZeroWithAWarning) {
  auto facts = Phone();
  facts.buildGUID = "abc";
  facts.processorFrequency = -1;
  std::string warning;
  auto dto = BuildStartSessionDto(facts, "x", {}, &warning);
  EXPECT_EQ(dto.app.build, 0);
  EXPECT_NE(warning.find("'abc'"), std::string::npos);
  EXPECT_EQ(dto.device.cpuFreqMhz, 0);
}

TEST(AnalyticsModels, EventDataKeepsOrderAndTypesAndNullWithoutData) {
  // "Name" comes before "Id" on purpose: a container sorted by key would turn them round.
  Models::Event withData{"portal_check_in", Models::EventData{{"Name", std::string("Merlion")}, {"Id", 7}}};
  EXPECT_EQ(Models::Serialize(Models::ToJson(withData)), R"({"type":"portal_check_in","data":{"Name":"Merlion","Id":7}})");
  // An event without data still writes the member, as null, and does not leave it out.
  Models::Event without{"boot", std::nullopt};
  EXPECT_EQ(Models::Serialize(Models::ToJson(without)), R"({"type":"boot","data":null})");
  // The bytes ff and fe never occur in valid UTF-8. The JSON library throws when it writes such
  // text, so code that serializes events has to expect an exception.
  Models::Event badText{"x", Models::EventData{{"bad", std::string("\xff\xfe")}}};
  EXPECT_THROW(Models::Serialize(Models::ToJson(badText)), nlohmann::json::exception);
}

// "ID" and "StartedAt" fill id and startedAt, and unknown members are skipped. A missing id leaves
// the optional empty and a missing country gives empty text, but an id of the wrong type, such as
// 5, throws just like broken JSON.
TEST(AnalyticsModels, ReadersIgnoreCaseAndUnknownMembers) {
  auto start = Models::ParseStartSessionResponse(R"({"ID":"s-1","StartedAt":"2030-01-01","extra":[1,2]})");
  EXPECT_EQ(start.id, "s-1");
  EXPECT_EQ(start.startedAt, "2030-01-01");
  EXPECT_FALSE(Models::ParseStartSessionResponse(R"({"startedAt":"t"})").id.has_value());
  EXPECT_EQ(Models::ParseIpInfoResponse(R"({"ip":"1.2.3.4","Country":"SG"})").Country, "SG");
  EXPECT_EQ(Models::ParseIpInfoResponse(R"({"ip":"1.2.3.4"})").Country, "");
  for (const char* bad : {"", "not json", "[1]", R"({"id":5})"})
    EXPECT_THROW(Models::ParseStartSessionResponse(bad), std::runtime_error) << bad;
}

TEST(BuildSettings, FileValuesAndEnvironmentOverrides) {
  const std::string text = R"({"analyticsUrl":"https://file.example","analyticsKey":"abcde-fghij",
    "ipInfoUrl":"https://ip.example/json","webSiteUrl":"https://site.example","links":{"partner":"https://p.example"}})";
  // Stands in for an environment with no variables set. Passing the look-up as a function keeps
  // the result free of what is set on the machine running the test.
  auto none = [](const char*) -> std::optional<std::string> { return std::nullopt; };
  auto s = BuildSettings::Parse(text, "test", none);
  EXPECT_EQ(s.analyticsUrl, "https://file.example");
  EXPECT_EQ(s.analyticsKey, "abcde-fghij");
  EXPECT_EQ(s.Link("partner"), "https://p.example");
  EXPECT_EQ(s.Link("missing"), "");

  std::map<std::string, std::string> env{{"OMBREL_ANALYTICS_URL", "http://127.0.0.1:9"},
                                         {"OMBREL_ANALYTICS_KEY", "zzzzz-zzzzz"},
                                         {"OMBREL_IPINFO_URL", ""}};
  // The look-up tells a variable that is not set (no value) from one that is set to empty text.
  // Only the first leaves the value from the file in force.
  auto lookup = [&](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  auto o = BuildSettings::Parse(text, "test", lookup);
  EXPECT_EQ(o.analyticsUrl, "http://127.0.0.1:9");
  EXPECT_EQ(o.analyticsKey, "zzzzz-zzzzz");
  EXPECT_EQ(o.ipInfoUrl, "");  // set but empty: the look-up is switched off
  // The map has no entry for this setting, so the file's value remains.
  EXPECT_EQ(o.webSiteUrl, "https://site.example");
}

// The second argument to Parse is only a name for the messages. Each error must hold both that
// name and the exact problem, so that a reader knows which file and which member to mend.
TEST(BuildSettings, BadFilesNameTheProblem) {
  auto none = [](const char*) -> std::optional<std::string> { return std::nullopt; };
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{", "not valid JSON"},
      {"[]", "expected a JSON object"},
      {R"({"analyticsUrl":5})", "\"analyticsUrl\" must be a text"},
      {R"({"links":{"a":1}})", "link \"a\" must be a text"},
  };
  for (const auto& c : cases) {
    try {
      BuildSettings::Parse(c.text, "settings.json", none);
      // Reached only if Parse accepted the bad text; without it a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("settings.json"), std::string::npos);
    }
  }
  // A file that cannot be opened throws the same type as one with bad content, so one handler
  // covers both.
  EXPECT_THROW(BuildSettings::Load("/nonexistent/build_settings.json", none), std::runtime_error);
}

TEST(BuildSettings, ShippedFileCarriesNoAnalyticsAddressOrKey) {
  auto none = [](const char*) -> std::optional<std::string> { return std::nullopt; };
  // Reads the real file from the source tree with the environment shut out. A developer's own
  // variables could otherwise fill in an address or key and fail the test for no reason.
  auto s = BuildSettings::Load(std::string(OMBREL_SOURCE_DIR) + "/assets/" + Ombrel::kBuildSettingsFile, none);
  EXPECT_TRUE(s.analyticsUrl.empty());
  EXPECT_TRUE(s.analyticsKey.empty());
  EXPECT_FALSE(s.webSiteUrl.empty());
}

/*
 * Checks how the environment configuration and JSON data records behave when their files are
 * missing, valid or damaged. Every test works in its own temporary directory and writes file
 * contents directly, then loads them and compares both the returned values and what is left on
 * disk. The configuration falls back to defaults and keeps damaged files aside, whereas the data
 * handler passes the error to its caller. The configuration has a shared instance, so it is reset
 * before and after each test.
 */
#include "framework/config/EnvironmentConfig.h"
#include "framework/data/DataHandler.h"

#include "platform/Debug.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using OmbrelEnvironment::EnvironmentConfig;

namespace {

// Returns an empty string if the file cannot be opened, so a missing file shows up as a failed
// comparison or parse.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs each test in a fresh working directory.
class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    _old = fs::current_path();
    _dir = fs::temp_directory_path() / ("ombrel_cfg_" + std::to_string(std::random_device{}()));
    fs::create_directories(_dir);
    fs::current_path(_dir);
    // Drops an instance loaded earlier, so that the next Instance call reads from the new
    // directory.
    EnvironmentConfig::ResetInstance();
  }
  void TearDown() override {
    EnvironmentConfig::ResetInstance();
    // The old directory is restored before the removal, because some platforms refuse to delete
    // the current working directory.
    fs::current_path(_old);
    fs::remove_all(_dir);
  }
  fs::path _old, _dir;
  const fs::path _file = EnvironmentConfig::CONFIG_FILE_PATH;
};

}  // namespace

TEST_F(InTempDir, MissingFileIsCreatedWithDefaults) {
  engine::LogCapture log;
  auto& c = EnvironmentConfig::Instance();
  EXPECT_EQ(c.ApiUrl, OmbrelEnvironment::kDefaultApiUrl);
  EXPECT_EQ(c.CustomLocalUrl, "http://localhost:3000");
  ASSERT_TRUE(fs::exists(_file));
  auto j = nlohmann::json::parse(Slurp(_file));
  EXPECT_EQ(j["ApiUrl"], OmbrelEnvironment::kDefaultApiUrl);
  // Exactly the two URL settings are written, so adding a setting to the saved file means updating
  // this count.
  EXPECT_EQ(j.size(), 2u);
  EXPECT_NE(Slurp(_file).find("\n"), std::string::npos);  // indented
  EXPECT_EQ(&EnvironmentConfig::Instance(), &c);
  EXPECT_EQ(log.Count(), 0);
}

TEST_F(InTempDir, ParsedFileIsReturnedUnchanged) {
  fs::create_directories(_file.parent_path());
  // Both texts parse, so neither may be rewritten. Keys absent from the file take their defaults
  // in memory only: "{}" stays "{}" on disk.
  for (const std::string text : {"{}", R"({"ApiUrl":"https://api.test/v1"})"}) {
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(_file) << text;
    EnvironmentConfig c = EnvironmentConfig::Load();
    EXPECT_EQ(Slurp(_file), text);
    EXPECT_EQ(c.CustomLocalUrl, OmbrelEnvironment::kDefaultCustomLocalUrl);
    if (text != "{}") {
      EXPECT_EQ(c.ApiUrl, "https://api.test/v1");
    }
  }
}

TEST_F(InTempDir, UnparsableFileIsKeptAsideBeforeDefaultsAreWritten) {
  fs::create_directories(_file.parent_path());
  // Three different failures: broken syntax, valid JSON that is not an object, and a key with the
  // wrong type.
  const std::string texts[] = {"{ApiUrl: my hand edit", "[1,2]", R"({"ApiUrl": 5})"};
  for (const auto& text : texts) {
    std::ofstream(_file) << text;
    engine::LogCapture log;
    EnvironmentConfig c = EnvironmentConfig::Load();
    EXPECT_TRUE(log.Contains("Failed to parse environment config file. Using default.", engine::LogType::Warning)) << text;
    EXPECT_EQ(c.ApiUrl, OmbrelEnvironment::kDefaultApiUrl);
    EXPECT_EQ(nlohmann::json::parse(Slurp(_file))["ApiUrl"], OmbrelEnvironment::kDefaultApiUrl);
  }
  // Every bad version survives beside the new file.
  EXPECT_EQ(Slurp(_file.string() + ".invalid"), texts[0]);
  // The first free name is taken, so an earlier copy is not overwritten: ".invalid", then
  // ".invalid.1", then ".invalid.2".
  EXPECT_EQ(Slurp(_file.string() + ".invalid.1"), texts[1]);
  EXPECT_EQ(Slurp(_file.string() + ".invalid.2"), texts[2]);
}

namespace {

struct Progress {
  int level = 0;
  std::string name;
};
void to_json(nlohmann::ordered_json& j, const Progress& p) { j = {{"level", p.level}, {"name", p.name}}; }
// Refuses a value its members can hold but the record cannot, as the map serialisation does.
void from_json(const nlohmann::ordered_json& j, Progress& p) {
  j.at("level").get_to(p.level);
  j.at("name").get_to(p.name);
  // The check comes after both fields are read, so a wrong type raises the library's error and
  // only a well-formed negative level raises this one.
  if (p.level < 0) throw std::invalid_argument("Progress - \"level\" must not be negative");
}

}  // namespace

TEST_F(InTempDir, DataHandlerSavesAndReadsBackThroughARename) {
  JsonHandler::DataHandler<Progress> h("progress", (_dir / "progress.json").string());
  {
    engine::LogCapture log;
    // A missing file is an ordinary case: an empty optional and a warning, not an exception.
    EXPECT_FALSE(h.GetLoadData().has_value());
    EXPECT_TRUE(log.Contains("FilePath is not Found progress", engine::LogType::Warning));
  }
  h.SaveData({3, "Ana"});
  auto back = h.GetLoadData();
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->level, 3);
  EXPECT_EQ(back->name, "Ana");
  EXPECT_NE(Slurp(_dir / "progress.json").find("\n    \"level\""), std::string::npos);
  // No temporary file may be left beside the record once the save has returned.
  for (const auto& e : fs::directory_iterator(_dir)) EXPECT_EQ(e.path().filename(), "progress.json");
}

TEST_F(InTempDir, UnreadableRecordReachesTheCallerWhateverTheFaultAndSavingStillWorks) {
  auto path = _dir / "progress.json";
  JsonHandler::DataHandler<Progress> h("progress", path.string());
  // Level and name are valid here, so only the 5000 nested arrays under "more" can cause the
  // refusal.
  const std::string deep = R"({"level":1,"name":"x","more":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
  for (const std::string& bad : {std::string("{not json"), std::string(R"({"level":"x","name":"a"})"), std::string(""),
                                 std::string(R"({"level":-1,"name":"a"})"), deep}) {
    std::ofstream(path) << bad;
    engine::LogCapture log;
    EXPECT_THROW(h.GetLoadData(), std::exception) << bad.substr(0, 40);
    EXPECT_EQ(log.Count(), 0) << bad.substr(0, 40);  // the caller decides what to say
    // Saving must replace the damaged file without needing to read it, and the next load then
    // succeeds.
    h.SaveData({1, "B"});
    ASSERT_TRUE(h.GetLoadData().has_value());
  }
  std::ofstream(path) << R"({"level":-1,"name":"a"})";
  // The original exception type reaches the caller, so a refused value can be told apart from
  // broken syntax.
  EXPECT_THROW(h.GetLoadData(), std::invalid_argument);
  std::ofstream(path) << "{not json";
  EXPECT_THROW(h.GetLoadData(), nlohmann::json::parse_error);
}

/*
 * Stores preferences through PlayerPrefs, reloads them and checks what comes back, then checks
 * that seeded random draws repeat. The preference cases run in a temporary directory of their own,
 * which the fixture sets as the persistent data path, so a case can also write PlayerPrefs.json by
 * hand and have Reload read it. A set call changes memory; Save or Application::Quit brings it to
 * disk, and Reload replaces the memory with what the file holds. The random test uses no fixture
 * and sets its own seed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "platform/Random.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public EngineTest {
 protected:
  void SetUp() override {
    // The test name in the path keeps the cases of this fixture apart when they run at the same
    // time in separate processes.
    dir = fs::temp_directory_path() / ("ombrel-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left; a missing directory is no error here.
    fs::remove_all(dir);
    // Set before the base fixture starts, so that anything it reads from the persistent path comes
    // from this directory.
    Paths::SetPersistentDataPath(dir);
    EngineTest::SetUp();
  }
  void TearDown() override {
    // The path still points at dir during the base teardown, so a file written then is removed
    // with the rest below.
    EngineTest::TearDown();
    Paths::SetPersistentDataPath({});
    fs::remove_all(dir);
  }
  fs::path dir;
};

}  // namespace

TEST_F(PrefsTest, ValuesSurviveSaveAndReload) {
  PlayerPrefs::SetInt("VibrationEnable", 1);
  PlayerPrefs::SetFloat("Master", 1.0f);
  PlayerPrefs::SetString("ClaimedPortals", "a,b");
  PlayerPrefs::Save();
  EXPECT_TRUE(fs::exists(dir / "PlayerPrefs.json"));
  // Memory is thrown away here, so the reads that follow prove what the file held.
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("VibrationEnable"), 1);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Master", 0.5f), 1.0f);
  EXPECT_EQ(PlayerPrefs::GetString("ClaimedPortals"), "a,b");
  // Read as another kind: the default.
  EXPECT_EQ(PlayerPrefs::GetInt("Master", -1), -1);
  // Kinds are not converted either way: the stored int 1 is not handed out as 1.0f, nor as the
  // string "1".
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("VibrationEnable", -1.0f), -1.0f);
  EXPECT_EQ(PlayerPrefs::GetString("VibrationEnable", "none"), "none");
  PlayerPrefs::DeleteKey("VibrationEnable");
  EXPECT_FALSE(PlayerPrefs::HasKey("VibrationEnable"));
}

TEST_F(PrefsTest, UnsavedChangesAreDroppedByReload) {
  PlayerPrefs::SetInt("saved", 7);
  PlayerPrefs::Save();
  PlayerPrefs::SetInt("saved", 8);
  PlayerPrefs::SetInt("tutorial", 1);
  ASSERT_TRUE(PlayerPrefs::HasKey("tutorial"));
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("tutorial"));
  EXPECT_EQ(PlayerPrefs::GetInt("saved"), 7);  // the saved value comes back, not the later change
}

TEST_F(PrefsTest, CorruptFileIsSetAsideNotLost) {
  // An ofstream does not create directories; without this the file would not open and the text
  // would be lost without an error.
  fs::create_directories(dir);
  {
    // The unnamed stream closes at the end of the statement, so the whole text is on disk before
    // Reload reads it.
    std::ofstream(dir / "PlayerPrefs.json") << "{ not json";
  }
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("x"));
  EXPECT_TRUE(log.Contains("not a valid preferences file", LogType::Warning));
  EXPECT_TRUE(fs::exists(dir / "PlayerPrefs.json.corrupt"));
  PlayerPrefs::SetInt("x", 2);
  PlayerPrefs::Save();
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 2);
  // No temporary files are left behind.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  // The two files are the newly saved PlayerPrefs.json and the PlayerPrefs.json.corrupt set aside
  // earlier.
  EXPECT_EQ(files, 2);
}

TEST_F(PrefsTest, StoredIntegersOutsideTheIntRangeGiveTheDefault) {
  fs::create_directories(dir);
  {
    // "max" and "min" are the ends of a 32-bit int, and "over" and "under" lie one step outside
    // them, so a value that was cut down to int would show up as a wrong number instead of the
    // default.
    std::ofstream(dir / "PlayerPrefs.json")
        << R"({"max": 2147483647, "min": -2147483648, "over": 2147483648, "under": -2147483649,
               "u64max": 18446744073709551615, "i64max": 9223372036854775807, "whole": 3.0, "flag": true})";
  }
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("max", 5), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, and the minus sign is applied
  // after the literal gets its type.
  EXPECT_EQ(PlayerPrefs::GetInt("min", 5), -2147483647 - 1);
  // "whole" is refused although 3.0 has no fraction: the decimal point makes it a float, which the
  // last check reads back.
  for (const char* key : {"over", "under", "u64max", "i64max", "whole", "flag"}) EXPECT_EQ(PlayerPrefs::GetInt(key, 5), 5) << key;
  EXPECT_FALSE(PlayerPrefs::HasKey("flag"));  // not a kind preferences hold
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("whole", 0.0f), 3.0f);
}

TEST_F(PrefsTest, ManyStoredKeysLoadInOrderAndTheLastOfARepeatedKeyWins) {
  fs::create_directories(dir);
  const int n = 60000;  // a look-up per key on loading would take minutes here
  {
    std::ofstream out(dir / "PlayerPrefs.json");
    out << "{\"k0\": 0";
    for (int i = 1; i < n; ++i) out << ", \"k" << i << "\": " << i;
    // k7 was already written as the number 7, so the repeat changes its kind as well as its value.
    out << ", \"k7\": \"again\"}";
  }
  // Against nlohmann's parse of the file into its sorted tree, so that a busy machine cannot decide it.
  std::string text;
  {
    std::ifstream in(dir / "PlayerPrefs.json");
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(nlohmann::json::parse(text).is_object());
  const auto sorted = std::chrono::steady_clock::now() - start;
  start = std::chrono::steady_clock::now();
  PlayerPrefs::Reload();
  // This read is inside the timed span, so loading work put off until the first access would count
  // too.
  EXPECT_EQ(PlayerPrefs::GetInt("k1"), 1);
  // The limit scales with the machine: a 40 ms parse allows 10 * 40 + 500 = 900 ms.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10 * sorted + std::chrono::milliseconds(500));
  EXPECT_EQ(PlayerPrefs::GetInt(("k" + std::to_string(n - 1))), n - 1);
  EXPECT_EQ(PlayerPrefs::GetString("k7"), "again");
  PlayerPrefs::SetInt("k1", -1);
  // Saving rewrites the file from memory, so the text read next shows the order the keys were kept
  // in.
  PlayerPrefs::Save();
  std::ifstream in(dir / "PlayerPrefs.json");
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The quotes belong to the search text, otherwise k7 would also match k70.
  EXPECT_LT(text.find("\"k6\""), text.find("\"k7\""));  // a repeated key keeps its first place
  EXPECT_LT(text.find("\"k7\""), text.find("\"k8\""));
}

TEST_F(PrefsTest, QuitSavesPreferences) {
  PlayerPrefs::SetString("k", "v");
  Application::Quit();
  // Without the reload the value would still be in memory, and the check would pass even if
  // quitting saved nothing.
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
}

TEST(RandomTest, SameSeedSameSequence) {
  Random::InitState(42);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 100));
  Random::InitState(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 100), a[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 1000; ++i) {
    int v = Random::Range(3, 5);
    // The upper bound of an int range is left out, so (3, 5) gives 3 or 4; the float range below
    // may reach both ends.
    EXPECT_TRUE(v == 3 || v == 4);
    float f = Random::Range(-1.0f, 1.0f);
    EXPECT_TRUE(f >= -1.0f && f <= 1.0f);
  }
  // An empty int range gives its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

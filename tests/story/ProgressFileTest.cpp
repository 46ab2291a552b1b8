// The progress file: its fields and key order, every load fallback, the backup rule, the
// normalisation of loaded records, failing disks and a save killed half-way.

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "StoryFixture.h"
#include "platform/Time.h"
#include "story/save/VelmoraSave.h"

namespace fs = std::filesystem;
using engine::LogType;

namespace {

// The introCompleted flag follows the step: 0 or more counts as past the intro, so Sample(-1, 0)
// would give false. The coordinates are exact binary fractions and the four halves make a
// quaternion of length 1 (4 * 0.25), so neither the trip through JSON text nor the normalisation
// on load shifts them, and whole records can be compared with ==.
VelmoraSaveData Sample(int step, int paws) {
  VelmoraSaveData d;
  d.currentStep = step;
  d.pawPoints = paws;
  d.introCompleted = step >= 0;
  d.questsCompleted = {true, true, false, false, false};
  d.questsClaimed = {true, false, false, false, false};
  d.playerPosition = SerializableVector3({1.5f, -2.25f, 300.125f});
  d.playerRotation = SerializableQuaternion(glm::quat(0.5f, 0.5f, 0.5f, 0.5f));
  return d;
}

// Equal but for the save date, which every save rewrites.
void ExpectSameProgress(VelmoraSaveData a, VelmoraSaveData b) {
  // Both parameters are copies, so blanking the date leaves the caller's records as they were.
  a.lastSaveDate = b.lastSaveDate = "";
  EXPECT_EQ(a, b);
}

// Builds the text straight from a record without going through SaveProgress, so a test can place
// it as main or backup file without setting off the backup rule. The step is fixed at 2, which
// tells such a record from a fresh one at -1.
std::string Good(int paws) { return Sample(2, paws).ToJson().dump(4); }

}  // namespace

using ProgressFile = StoryTest;

// A fresh record is not all zeroes: the step is -1, meaning the intro is not done, and the
// rotation is the identity with w = 1.
TEST_F(ProgressFile, WithoutFilesLoadingGivesAFreshRecord) {
  VelmoraSaveData d = VelmoraSaveManager::LoadProgress();
  EXPECT_EQ(d.currentStep, -1);
  EXPECT_EQ(d.pawPoints, 0);
  EXPECT_FALSE(d.introCompleted);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(d.questsCompleted[i]);
    EXPECT_FALSE(d.questsClaimed[i]);
  }
  EXPECT_EQ(d.playerRotation.w, 1);
  EXPECT_EQ(d.saveVersion, 1);
  EXPECT_TRUE(log.Contains("[VelmoraSaveManager] No save file found, returning new save data"));
  EXPECT_EQ(VelmoraSaveManager::SavePath(), dataDir / "velmora_progress.json");
  EXPECT_EQ(VelmoraSaveManager::BackupPath(), dataDir / "velmora_progress_backup.json");
}

// Checks the file as raw text first and through LoadProgress last, so an error made the same way
// in writing and reading would still show up.
TEST_F(ProgressFile, SaveWritesEveryKeyInOrderAndLoadsBack) {
  VelmoraSaveData d = Sample(3, 42);
  // SaveProgress takes the record by reference and stamps the save date into it. The log line, the
  // JSON value and the loaded record are compared with that stamp further down.
  ASSERT_TRUE(VelmoraSaveManager::SaveProgress(d));
  EXPECT_TRUE(log.Contains("[VelmoraSaveManager] Progress saved successfully at " + d.lastSaveDate));
  // "yyyy-MM-dd HH:mm:ss"
  ASSERT_EQ(d.lastSaveDate.size(), 19u);
  EXPECT_EQ(d.lastSaveDate[4], '-');
  EXPECT_EQ(d.lastSaveDate[10], ' ');
  EXPECT_EQ(d.lastSaveDate[13], ':');

  const std::string text = ReadText(VelmoraSaveManager::SavePath());
  EXPECT_NE(text.find('\n'), std::string::npos) << "indented";
  // The ordered variant keeps the keys as they stand in the file. Plain nlohmann::json sorts
  // object keys by name, so the order check would see the sorted list instead of the written one.
  auto j = nlohmann::ordered_json::parse(text);
  std::vector<std::string> keys;
  for (auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"currentStep", "pawPoints", "introCompleted", "questsCompleted",
                                            "questsClaimed", "playerPosition", "playerRotation", "lastSaveDate",
                                            "saveVersion"}));
  // The kind of the JSON value matters as well as its content: Parse refuses a 1 where a boolean
  // belongs.
  EXPECT_TRUE(j["currentStep"].is_number_integer());
  EXPECT_TRUE(j["introCompleted"].is_boolean());
  EXPECT_EQ(j["questsCompleted"], nlohmann::ordered_json::parse("[true,true,false,false,false]"));
  std::vector<std::string> rot;
  for (auto& [k, v] : j["playerRotation"].items()) rot.push_back(k);
  EXPECT_EQ(rot, (std::vector<std::string>{"x", "y", "z", "w"}));
  // 300.125 is 300 + 1/8, exact in a float, so an equality check is fair here.
  EXPECT_EQ(j["playerPosition"]["z"].get<float>(), 300.125f);
  EXPECT_EQ(j["lastSaveDate"], d.lastSaveDate);
  EXPECT_EQ(j["saveVersion"], 1);

  // Plain equality, date included, because the save wrote its stamp back into d.
  EXPECT_EQ(VelmoraSaveManager::LoadProgress(), d);
  EXPECT_TRUE(log.Contains("[VelmoraSaveManager] Progress loaded successfully. Last save: " + d.lastSaveDate));
}

// Follows the backup through three saves: none after the first, the first record after the second,
// the second record after the third. The backup is thus one save behind as long as the main file
// reads well.
TEST_F(ProgressFile, FirstSaveWritesOnlyTheMainFileLaterSavesKeepThePreviousAsBackup) {
  VelmoraSaveData first = Sample(0, 1);
  ASSERT_TRUE(VelmoraSaveManager::SaveProgress(first));
  EXPECT_FALSE(fs::exists(VelmoraSaveManager::BackupPath()));
  const std::string firstBytes = ReadText(VelmoraSaveManager::SavePath());
  VelmoraSaveData second = Sample(1, 2);
  ASSERT_TRUE(VelmoraSaveManager::SaveProgress(second));
  // Compared byte for byte: the backup is the old main file itself, not the record written anew
  // with a later date.
  EXPECT_EQ(ReadText(VelmoraSaveManager::BackupPath()), firstBytes);
  VelmoraSaveData third = Sample(2, 3);
  ASSERT_TRUE(VelmoraSaveManager::SaveProgress(third));
  ExpectSameProgress(VelmoraSaveData::Parse(ReadText(VelmoraSaveManager::BackupPath())), second);
  ExpectSameProgress(VelmoraSaveManager::LoadProgress(), third);
  // Nothing but the two files is left behind.
  int files = 0;
  // is_regular_file() adds 1 or 0, so subdirectories would not be counted.
  for (auto& e : fs::directory_iterator(dataDir)) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

// A main file that does not read as a record never replaces a good backup.
TEST_F(ProgressFile, ACorruptMainFileLeavesTheBackupAloneOnTheNextSave) {
  // The text breaks off inside a key, as a half-written file would, so the JSON parser itself
  // fails.
  WriteText(VelmoraSaveManager::SavePath(), "{\"currentStep\": 2, \"pawPo");
  // The record carries its save date, so the expected text is made once.
  const std::string backup = Good(7);
  WriteText(VelmoraSaveManager::BackupPath(), backup);
  VelmoraSaveData loaded = VelmoraSaveManager::LoadProgress();
  EXPECT_EQ(loaded.pawPoints, 7);
  loaded.pawPoints = 8;
  // This save finds a main file that does not parse and has to skip the copy to the backup. If it
  // copied blindly, the torn text would replace the record with 7 points, the last good one on
  // disk.
  ASSERT_TRUE(VelmoraSaveManager::SaveProgress(loaded));
  EXPECT_EQ(ReadText(VelmoraSaveManager::BackupPath()), backup);
  EXPECT_EQ(VelmoraSaveManager::LoadProgress().pawPoints, 8);
}

// One pair of file states with the outcome and log lines it must give. The backup is tried only
// when the main file exists, cannot be read and a backup file is there too, and backupFails is set
// only together with triesBackup.
struct FallbackCase {
  const char* main;    // "missing", "empty", "corrupt", "wrongtype" or "good"
  // Takes the same words as main. With a missing main file its content makes no difference: even a
  // good backup is not looked at, and the record is fresh.
  const char* backup;
  int expectedPaws;    // -1: a fresh record
  bool triesBackup;
  bool backupFails;
};

// GoogleTest puts slashes into the suite and test names of such value-parameterised tests; the
// fixture turns them into underscores before using them as a directory name.
class ProgressFallback : public StoryTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(ProgressFallback, LoadsMainThenBackupThenFresh) {
  const FallbackCase& c = GetParam();
  // The kind "missing" matches no branch, so nothing is written and the fresh data directory
  // simply lacks the file.
  auto place = [&](const fs::path& p, const std::string& kind, int paws) {
    if (kind == "empty") WriteText(p, "");
    // Malformed JSON: the doubled comma makes the parser fail.
    if (kind == "corrupt") WriteText(p, "{\"currentStep\": 1,,}");
    // Well-formed JSON whose value has the wrong type, so parsing succeeds and the failure comes
    // from turning it into a record. Both kinds of failure must lead to the backup.
    if (kind == "wrongtype") WriteText(p, "{\"currentStep\": \"two\"}");
    if (kind == "good") WriteText(p, Good(paws));
  };
  // Different points for the two files show which of them the record came from: 11 is the main
  // file, 22 the backup.
  place(VelmoraSaveManager::SavePath(), c.main, 11);
  place(VelmoraSaveManager::BackupPath(), c.backup, 22);
  VelmoraSaveData d = VelmoraSaveManager::LoadProgress();
  if (c.expectedPaws < 0) {
    EXPECT_EQ(d.currentStep, -1);
    EXPECT_EQ(d.pawPoints, 0);
  } else {
    EXPECT_EQ(d.pawPoints, c.expectedPaws);
    EXPECT_EQ(d.currentStep, 2);
  }
  const std::string mainKind = c.main;
  // This message depends on the main file alone. It is expected for a missing main file even when
  // a good backup lies beside it.
  EXPECT_EQ(log.Contains("[VelmoraSaveManager] No save file found, returning new save data"), mainKind == "missing");
  // A main file that exists but cannot be read is logged as an error, whether or not the backup
  // then saves the day.
  EXPECT_EQ(log.Contains("[VelmoraSaveManager] Failed to load progress: ", LogType::Error),
            mainKind != "missing" && mainKind != "good");
  EXPECT_EQ(log.Contains("[VelmoraSaveManager] Attempting to load backup file..."), c.triesBackup);
  // Success is expected exactly when the backup was tried and did not fail. With corrupt and
  // missing, for instance, neither this line nor the attempt may appear.
  EXPECT_EQ(log.Contains("[VelmoraSaveManager] Backup loaded successfully"), c.triesBackup && !c.backupFails);
  EXPECT_EQ(log.Contains("[VelmoraSaveManager] Backup file also corrupted", LogType::Error), c.backupFails);
}

// Each row reads main, backup, expected points, backup tried, backup failed. For example empty
// with good gives 22 points with an attempt that succeeds, while empty with missing gives a fresh
// record and no attempt at all.
INSTANTIATE_TEST_SUITE_P(
    EveryCombination, ProgressFallback,
    ::testing::Values(
        FallbackCase{"missing", "missing", -1, false, false}, FallbackCase{"missing", "empty", -1, false, false},
        FallbackCase{"missing", "corrupt", -1, false, false}, FallbackCase{"missing", "good", -1, false, false},
        FallbackCase{"empty", "missing", -1, false, false}, FallbackCase{"empty", "empty", -1, true, true},
        FallbackCase{"empty", "corrupt", -1, true, true}, FallbackCase{"empty", "good", 22, true, false},
        FallbackCase{"corrupt", "missing", -1, false, false}, FallbackCase{"corrupt", "empty", -1, true, true},
        FallbackCase{"corrupt", "corrupt", -1, true, true}, FallbackCase{"corrupt", "good", 22, true, false},
        FallbackCase{"wrongtype", "good", 22, true, false}, FallbackCase{"good", "missing", 11, false, false},
        FallbackCase{"good", "empty", 11, false, false}, FallbackCase{"good", "corrupt", 11, false, false},
        FallbackCase{"good", "good", 11, false, false}));

// A JSON text and the record it must become. Keys left out of the text are expected at their fresh
// values, and an empty completed list stands for five times false.
struct NormaliseCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  const char* json;
  int step, paws;
  std::array<bool, 5> completed;
  glm::vec3 position;
  glm::vec4 rotation;  // x y z w
};

class ProgressNormalise : public StoryTest, public ::testing::WithParamInterface<NormaliseCase> {};

// Works on Parse alone, with no file involved, so a failure points at the record's own rules and
// not at the save manager.
TEST_P(ProgressNormalise, LoadedRecordsAreBroughtIntoRange) {
  const NormaliseCase& c = GetParam();
  VelmoraSaveData d = VelmoraSaveData::Parse(c.json);
  EXPECT_EQ(d.currentStep, c.step);
  EXPECT_EQ(d.pawPoints, c.paws);
  EXPECT_EQ(d.questsCompleted, c.completed);
  // Exact comparison works because the expected coordinates are small whole numbers; the rotation
  // below needs a tolerance, as scaling it to length 1 rounds.
  EXPECT_EQ(d.playerPosition.ToVector3(), c.position);
  EXPECT_NEAR(d.playerRotation.x, c.rotation.x, 1e-6);
  EXPECT_NEAR(d.playerRotation.y, c.rotation.y, 1e-6);
  EXPECT_NEAR(d.playerRotation.z, c.rotation.z, 1e-6);
  EXPECT_NEAR(d.playerRotation.w, c.rotation.w, 1e-6);
}

// Steps are held to -1..5, so 9 becomes 5 and -30 becomes -1. Points are held to 0..2147483647, so
// -4 becomes 0 and 1e12 the maximum. 1e39 is beyond the largest float (about 3.4e38), so that
// coordinate becomes 0 while its neighbour 2 stays. The rotation (0, 0, 3, 4) has length 5 and
// scales to (0, 0, 0.6, 0.8); one of zero length or with a component too big for a float becomes
// the identity.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressNormalise,
    ::testing::Values(
        NormaliseCase{"empty_object", "{}", -1, 0, {}, {0, 0, 0}, {0, 0, 0, 1}},
        NormaliseCase{"short_array", R"({"questsCompleted":[true,true]})", -1, 0, {true, true, false, false, false},
                      {0, 0, 0}, {0, 0, 0, 1}},
        NormaliseCase{"long_array", R"({"questsCompleted":[true,false,true,false,true,true,true]})", -1, 0,
                      {true, false, true, false, true}, {0, 0, 0}, {0, 0, 0, 1}},
        NormaliseCase{"step_too_high", R"({"currentStep":9,"pawPoints":-4})", 5, 0, {}, {0, 0, 0}, {0, 0, 0, 1}},
        NormaliseCase{"step_too_low", R"({"currentStep":-30,"pawPoints":1e12})", -1, 2147483647, {}, {0, 0, 0},
                      {0, 0, 0, 1}},
        NormaliseCase{"overflowing_position", R"({"playerPosition":{"x":1e39,"y":2,"z":-1e39}})", -1, 0, {},
                      {0, 2, 0}, {0, 0, 0, 1}},
        NormaliseCase{"zero_rotation", R"({"playerRotation":{"x":0,"y":0,"z":0,"w":0}})", -1, 0, {}, {0, 0, 0},
                      {0, 0, 0, 1}},
        NormaliseCase{"long_rotation", R"({"playerRotation":{"x":0,"y":0,"z":3,"w":4}})", -1, 0, {}, {0, 0, 0},
                      {0, 0, 0.6f, 0.8f}},
        NormaliseCase{"infinite_rotation", R"({"playerRotation":{"x":1e300,"y":0,"z":0,"w":1}})", -1, 0, {},
                      {0, 0, 0}, {0, 0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Out-of-range numbers are repaired, but wrong types are refused, even a 1 for true. The exception
// must be a std::runtime_error: nlohmann's own exceptions do not derive from that class, so Parse
// may not simply let them through.
TEST_F(ProgressFile, ValuesOfTheWrongTypeAreRefused) {
  for (const char* text : {"[]", "42", R"({"introCompleted":1})", R"({"questsClaimed":[1,0]})",
                           R"({"playerPosition":[1,2,3]})", R"({"lastSaveDate":5})", R"({"pawPoints":"many"})"})
    EXPECT_THROW(VelmoraSaveData::Parse(text), std::runtime_error) << text;
}

// Root ignores permissions, so the data directory is put under a regular file instead.
TEST_F(ProgressFile, AnUnwritableDataDirectoryFailsTheSaveAndKeepsTheRecord) {
  WriteText(dataDir / "not-a-directory", "x");
  // No directory can be created below a regular file, whatever rights the process has, so the save
  // fails for root too.
  engine::Paths::SetPersistentDataPath(dataDir / "not-a-directory" / "data");
  VelmoraSaveHandler handler(30, true, false);
  handler.UpdateSaveData(2, 17, true, glm::vec3(4, 5, 6));
  // Taken after the update, which changes only memory. The failed save must leave these values in
  // place so that a later attempt can still write them.
  VelmoraSaveData before = handler.CurrentSaveData();
  EXPECT_FALSE(handler.SaveProgress());
  EXPECT_TRUE(log.Contains("[VelmoraSaveManager] Failed to save progress: ", LogType::Error));
  ExpectSameProgress(handler.CurrentSaveData(), before);
  EXPECT_FALSE(VelmoraSaveManager::SaveExists());
}

// A size-limited file stands in for a full disk: past the limit every write fails (EFBIG).
TEST_F(ProgressFile, AFullDiskFailsTheSaveAndKeepsBothTheFileAndTheRecord) {
  // Puts a good file on disk before the limit exists, so there is something that the failing save
  // could damage.
  VelmoraSaveData old = Sample(1, 5);
  ASSERT_TRUE(VelmoraSaveManager::SaveProgress(old));
  const std::string oldBytes = ReadText(VelmoraSaveManager::SavePath());
  // The size limit holds for a whole process, so it is set in a child; the parent can go on
  // writing files. GoogleTest failures recorded in the child would not reach the parent, which is
  // why the result travels as an exit code.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::Debug::SetSink([](const engine::LogEntry&) {});
    // By default this signal ends the process at the first write past the limit. Ignored, it lets
    // the write return an error that the save can handle.
    signal(SIGXFSZ, SIG_IGN);
    // 64 bytes is less than the key names of a record take up, so the new file cannot be written
    // completely.
    rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    VelmoraSaveHandler handler(30, true, false);
    handler.UpdateSaveData(4, 99, true);
    VelmoraSaveData before = handler.CurrentSaveData();
    bool saved = handler.SaveProgress();
    VelmoraSaveData after = handler.CurrentSaveData();
    // Takes the date out of the comparison, so a stamp set by the failed attempt does not count as
    // a changed record.
    after.lastSaveDate = before.lastSaveDate;
    // _exit leaves without unwinding the test or running exit handlers. If the child returned from
    // the test body instead, its TearDown would delete the data directory that the parent still
    // checks.
    _exit(!saved && after == before ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code means something only if the child ended by itself, so this is asserted before
  // the code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success or changed the record";
  EXPECT_EQ(ReadText(VelmoraSaveManager::SavePath()), oldBytes);
  // The failed save must also clear away its temporary file.
  for (auto& e : fs::directory_iterator(dataDir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A real full disk: a 64 KiB tmpfs in the child's own mount namespace, filled to the brim
// after a first good save.
TEST_F(ProgressFile, ASaveOnAFullTmpfsFailsAndKeepsTheLastGoodFile) {
  const fs::path mountPoint = dataDir / "small-disk";
  // The mount point has to exist before the fork; the child then covers it with the small file
  // system.
  fs::create_directories(mountPoint);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::Debug::SetSink([](const engine::LogEntry&) {});
    // Making the mounts private keeps the new tmpfs from spreading to the parent's namespace, and
    // it vanishes when the child exits, so the parent can delete the directory. All three calls
    // need privileges; code 77 reports that they were refused and is turned into a skip below.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
      _exit(77);
    engine::Paths::SetPersistentDataPath(mountPoint);
    VelmoraSaveData good = Sample(1, 5);
    if (!VelmoraSaveManager::SaveProgress(good)) _exit(2);
    const std::string goodBytes = ReadText(VelmoraSaveManager::SavePath());
    {
      // The inner scope closes the filler before the save is tried, so what it still had buffered
      // is written or given up by then.
      std::ofstream filler(mountPoint / "filler", std::ios::binary);
      const std::string block(4096, 'x');
      // The stream turns false at the first write that does not fit. A 64 KiB disk holds at most
      // sixteen of these 4096-byte blocks, so the loop ends quickly.
      while (filler.write(block.data(), block.size())) {
      }
    }
    VelmoraSaveData next = Sample(3, 6);
    VelmoraSaveData before = next;
    bool saved = VelmoraSaveManager::SaveProgress(next);
    next.lastSaveDate = before.lastSaveDate;
    if (saved) _exit(3);
    if (!(next == before)) _exit(4);
    if (ReadText(VelmoraSaveManager::SavePath()) != goodBytes) _exit(5);
    // The good record has 5 points and the failed one 6, so this tells which of them a load finds
    // after the failure.
    if (VelmoraSaveManager::LoadProgress().pawPoints != 5) _exit(6);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace here; the size-limited file test stands in";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: first save failed, 3: the full disk reported success, 4: record changed, "
                                       "5: main file changed, 6: the good record did not load";
}

// A child saves over and over and is killed at random moments; the next load always finds
// the last save that returned, or the one in flight, never a fresh record.
TEST_F(ProgressFile, ASaveKilledAtAnyPointLeavesTheLastOrPreviousGoodRecord) {
  // The fixed seed repeats the same delays on each run. Where in a save the kill lands still
  // varies with the scheduling, hence the many rounds.
  std::mt19937 rng(20261229);
  int onDisk = 0;  // paw points of the record on disk; 0: nothing saved yet
  for (int round = 0; round < 150; ++round) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      engine::Debug::SetSink([](const engine::LogEntry&) {});
      // Carries on from what the previous round left, so the points keep growing across rounds and
      // each save can be told by its number.
      VelmoraSaveData d = VelmoraSaveManager::LoadProgress();
      // A step other than -1 makes a real record distinguishable from a fresh one.
      d.currentStep = 2;
      for (;;) {
        ++d.pawPoints;
        if (!VelmoraSaveManager::SaveProgress(d)) _exit(3);
        std::int32_t done = d.pawPoints;
        // Reports the number only after the save has returned. Four bytes go into a pipe in one
        // piece, so the parent never reads half a number even if the kill comes at this point.
        if (write(pipeFds[1], &done, sizeof done) != sizeof done) _exit(4);
      }
    }
    // The parent must give up its own writing end. Otherwise the reading loop after the kill would
    // never see the end of the pipe and would wait forever.
    close(pipeFds[1]);
    // Once the child's first save of the round has returned, kill it a random moment later.
    std::int32_t value = 0, lastReturned = onDisk;
    // Blocks until the first number arrives. If the child dies before that, the read returns 0
    // bytes and the value from the previous round stands.
    if (read(pipeFds[0], &value, sizeof value) == sizeof value) lastReturned = value;
    usleep(std::uniform_int_distribution<int>(0, 4000)(rng));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child loops endlessly, so an exit of its own is a failure: 3 means a save was refused, 4
    // that the pipe could not be written.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) lastReturned = value;
    close(pipeFds[0]);

    engine::LogCapture quiet;
    VelmoraSaveData loaded = VelmoraSaveManager::LoadProgress();
    // Zero means that no save has been reported yet, in this round or an earlier one; the file may
    // then be absent or hold the very first save.
    if (lastReturned == 0) {
      EXPECT_TRUE(loaded.pawPoints == 0 || loaded.pawPoints == 1) << "round " << round;
    } else {
      EXPECT_EQ(loaded.currentStep, 2) << "a fresh record although a good file exists, round " << round;
      // Two values are right because the kill can fall between the finished file and the report.
      // If 12 was the last number received, the disk may hold 12 or already 13; 11 would mean that
      // a finished save was lost.
      EXPECT_TRUE(loaded.pawPoints == lastReturned || loaded.pawPoints == lastReturned + 1)
          << "round " << round << ": loaded " << loaded.pawPoints << ", last save returned " << lastReturned;
    }
    // Falling back to the backup is not good enough here: a kill must not leave a main file that
    // fails to read.
    EXPECT_FALSE(quiet.Contains("Failed to load progress")) << "round " << round;
    // Takes the loaded value rather than the reported one, since the save in flight may have
    // reached the disk.
    onDisk = loaded.pawPoints;
  }
  EXPECT_GE(onDisk, 150) << "every round saves at least once";
  // Loading cleared what the killed saves left half-written.
  for (auto& e : fs::directory_iterator(dataDir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A directory where the main file should be: it cannot be read, loaded past, or deleted.
TEST_F(ProgressFile, AMainPathThatIsADirectoryFallsBackAndStopsTheDeletion) {
  // The subdirectory keeps the path from being empty, so a plain remove, which would delete an
  // empty directory, fails as well.
  fs::create_directories(VelmoraSaveManager::SavePath() / "inside");
  const std::string backup = Good(4);
  WriteText(VelmoraSaveManager::BackupPath(), backup);
  EXPECT_EQ(VelmoraSaveManager::LoadProgress().pawPoints, 4);
  EXPECT_TRUE(log.Contains("[VelmoraSaveManager] Failed to load progress: ", LogType::Error));
  VelmoraSaveManager::DeleteSaveData();
  EXPECT_TRUE(log.Contains("[VelmoraSaveManager] Failed to delete save data: ", LogType::Error));
  // The main file is deleted first, and its failure ends the deletion before the backup's turn.
  EXPECT_TRUE(fs::exists(VelmoraSaveManager::BackupPath())) << "the deletion stops at the failure";
  VelmoraSaveData d = Sample(1, 1);
  EXPECT_FALSE(VelmoraSaveManager::SaveProgress(d));
  EXPECT_EQ(ReadText(VelmoraSaveManager::BackupPath()), backup);
}

// ---- the handler ----

TEST_F(ProgressFile, HandlerUpdatesStepsAndQuestFlags) {
  VelmoraSaveHandler handler(30, true, true);
  EXPECT_TRUE(log.Contains("[VelmoraSaveHandler] Initialized with autosave interval: 30s, AutoSave: True"));
  // Marks a quest ahead of the current step, to show that later updates add flags and do not clear
  // this one.
  handler.MarkQuestCompleted(4);
  // Reaching step 3 completes the quests below it, 0 to 2. With quest 4 from before, only quest 3
  // is still open.
  handler.UpdateSaveData(3, 12, true);
  EXPECT_EQ(handler.CurrentSaveData().questsCompleted, (std::array<bool, 5>{true, true, true, false, true}));
  EXPECT_TRUE(log.Contains("[VelmoraSaveHandler] Save data updated - Step: 3, Points: 12"));
  EXPECT_EQ(handler.CurrentSaveData().playerRotation.w, 1) << "an absent rotation keeps the stored one";
  // Step 7 is past the last quest and must fill the five flags without running over the array.
  // glm's quaternion constructor takes w first, so these arguments mean x = 1.
  handler.UpdateSaveData(7, 12, true, glm::vec3(1, 2, 3), glm::quat(0, 1, 0, 0));
  EXPECT_EQ(handler.CurrentSaveData().questsCompleted, (std::array<bool, 5>{true, true, true, true, true}));
  EXPECT_EQ(handler.CurrentSaveData().playerPosition.ToVector3(), glm::vec3(1, 2, 3));
  EXPECT_EQ(handler.CurrentSaveData().playerRotation.x, 1);
  EXPECT_FALSE(VelmoraSaveManager::SaveExists()) << "updates do not write";

  // Indices outside 0..4 are ignored and do not cause a write either, which the missing file
  // proves.
  handler.MarkQuestClaimed(-1);
  handler.MarkQuestClaimed(5);
  EXPECT_FALSE(VelmoraSaveManager::SaveExists());
  handler.MarkQuestClaimed(2);
  EXPECT_TRUE(log.Contains("[VelmoraSaveHandler] Quest 2 marked as claimed"));
  EXPECT_TRUE(VelmoraSaveManager::LoadProgress().questsClaimed[2]) << "a claim saves at once";

  // Has to clear both places, the file and the record in memory; with only the file gone, the next
  // save would bring the old progress back.
  handler.ResetProgress();
  EXPECT_FALSE(VelmoraSaveManager::SaveExists());
  EXPECT_EQ(handler.CurrentSaveData().currentStep, -1);
  EXPECT_TRUE(log.Contains("[VelmoraSaveManager] Save file deleted"));
  EXPECT_TRUE(log.Contains("[VelmoraSaveHandler] Progress reset"));
}

TEST_F(ProgressFile, AutoSaveWaitsStrictlyLongerThanItsIntervalAndNeverDuringTheIntro) {
  VelmoraSaveHandler handler(30, true, false);
  // 31 seconds are more than the interval, so the step of -1 is the only thing that holds the save
  // back.
  for (int i = 0; i < 31; ++i) engine::Engine::Tick(1.0);
  handler.CheckAutoSave();
  EXPECT_FALSE(VelmoraSaveManager::SaveExists()) << "step -1 is never saved automatically";

  handler.UpdateSaveData(0, 0, true);
  // The explicit save restarts the interval. The file is then deleted so that its return can only
  // come from the autosave.
  ASSERT_TRUE(handler.SaveProgress());
  VelmoraSaveManager::DeleteSaveData();
  // The second argument is the frame rate. 29.9 s stays just under the interval, and the further
  // 0.2 s makes 30.1 s.
  engine::Engine::RunFor(29.9, 10);
  handler.CheckAutoSave();
  EXPECT_FALSE(VelmoraSaveManager::SaveExists()) << "29.9 s after the save";
  engine::Engine::RunFor(0.2, 10);
  handler.CheckAutoSave();
  EXPECT_TRUE(VelmoraSaveManager::SaveExists()) << "30.1 s after the save";
}

TEST_F(ProgressFile, SaveInfoDescribesTheFile) {
  EXPECT_EQ(VelmoraSaveManager::GetSaveInfo(), "No save file exists");
  VelmoraSaveData d = Sample(2, 9);
  ASSERT_TRUE(VelmoraSaveManager::SaveProgress(d));
  const std::string info = VelmoraSaveManager::GetSaveInfo();
  const auto size = fs::file_size(VelmoraSaveManager::SavePath());
  // rfind with position 0 matches only at the very start, so this is a prefix test. It stops
  // before the modification time, which differs on each run.
  EXPECT_EQ(info.rfind("Save Info:\nFile Size: " + std::to_string(size) + " bytes\nLast Modified: ", 0), 0u) << info;
  EXPECT_NE(info.find("\nCurrent Step: 2\nPaw Points: 9\nIntro Completed: True\nSave Version: 1"), std::string::npos)
      << info;
}

// The headless run as ./scripts/play plays it: the quest and cats screens open and close
// again under the player's taps.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string RunGame(const std::string& arguments, int& exitCode) {
  std::string command = std::string("'") + OMBREL_APP + "' " + arguments + " 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  int status = pclose(pipe);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

}  // namespace

// The first two minutes of ./scripts/play's game: the player reads the intro's talks, and
// after the first landmark step opens the quest screen from the HUD, claims and closes it,
// then opens and closes the cats screen, every tap a finger through the input layer while
// the stick's finger may be down. The run stops at its time limit, before the play's end.
TEST(StoryScreensRun, EachTapReachesItsScreenAndEveryScreenClosesAgain) {
  fs::path dir = fs::temp_directory_path() / ("ombrel-story-run-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  int exitCode = -1;
  std::string out = RunGame("--assets '" + std::string(OMBREL_SOURCE_DIR) + "/assets' --data-dir '" + (dir / "data").string() +
                                "' --seconds 125 --screenshot '" + (dir / "F.png").string() + "'",
                            exitCode);
  EXPECT_EQ(exitCode, 1) << out;
  EXPECT_NE(out.find("The time is up after 125 s, before the end of the play"), std::string::npos) << out;
  EXPECT_EQ(out.find("did not come within"), std::string::npos) << out;
  // In the order the player goes; each beat is what the screen showed after the taps.
  std::size_t at = 0;
  for (const char* line : {"beat \"intro: the talk is read to its end\"", "beat \"intro: the closing talk is read to its end\"",
                           "beat \"step 1 (portalWheel): the quest screen opens\"",
                           "beat \"step 1 (portalWheel): the quest is claimed\"",
                           "beat \"step 1 (portalWheel): the quest screen closes\"",
                           "beat \"step 1 (portalWheel): the cats screen opens\"",
                           "beat \"step 1 (portalWheel): the cats screen closes\""}) {
    std::size_t found = out.find(line, at);
    EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << out;
    if (found != std::string::npos) at = found;
  }
  for (const char* shot : {"F-quests.png", "F-cats.png", "F-dialogue.png"})
    EXPECT_TRUE(fs::is_regular_file(dir / shot)) << shot;
  fs::remove_all(dir);
}

// The headless run as ./scripts/play plays it: the HUD opens the quest screen, the player
// claims and closes it, opens and closes the cats screen, then reads a conversation to its
// end, every tap a finger through the input layer while the run's other fingers hold the
// stick and the controls showcase drags its slider.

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

TEST(StoryScreensRun, EachTapReachesItsScreenAndEveryScreenClosesAgain) {
  fs::path dir = fs::temp_directory_path() / ("ombrel-story-run-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  int exitCode = -1;
  std::string out = RunGame("--assets '" + std::string(OMBREL_SOURCE_DIR) + "/assets' --data-dir '" + (dir / "data").string() +
                            "' --seconds 50 --screenshot '" + (dir / "F.png").string() + "'",
                        exitCode);
  EXPECT_EQ(exitCode, 0) << out;
  // In the order the player goes; each verdict is read from the screen's own state.
  std::size_t at = 0;
  for (const char* line : {"[Story] the quest screen is up", "[Story] tap on claim-button reaches claim-button/Button",
                           "[Story] the quest screen is closed",
                           "[Story] tap on Leaderboard-button reaches Leaderboard-button/Button",
                           "[Story] the cats screen is up", "[Story] the cats screen is closed",
                           "[Story] the conversation ended"}) {
    std::size_t found = out.find(line, at);
    EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << out;
    if (found != std::string::npos) at = found;
  }
  EXPECT_EQ(out.find("[Story] the quest screen is still up"), std::string::npos);
  for (const char* shot : {"F-quests.png", "F-cats.png", "F-conversation.png"})
    EXPECT_TRUE(fs::is_regular_file(dir / shot)) << shot;
  fs::remove_all(dir);
}

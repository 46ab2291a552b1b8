#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

Outcome RunOmbrel(const std::string& arguments) {
  std::string command = std::string("'") + OMBREL_APP + "' " + arguments + " 2>&1";
  Outcome out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.output.append(buffer, n);
  int status = pclose(pipe);
  out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ombrel-cli-" + std::to_string(getpid()));
    fs::create_directories(dir / "empty");
    std::ofstream(dir / "plain-file") << "not a folder";
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Assets() const { return std::string("'") + OMBREL_SOURCE_DIR + "/assets'"; }
  fs::path dir;
};

}  // namespace

// A run that cannot work stops at once, says why and exits non-zero, before anything runs.
TEST_F(CommandLineTest, RunThatCannotWorkExitsWithTheReason) {
  struct Case { std::string name, arguments, reason; };
  const std::string data = " --data-dir '" + (dir / "data").string() + "'";
  const Case cases[] = {
      {"missing assets folder", "--assets '" + (dir / "nowhere").string() + "'" + data,
       "the assets folder '" + (dir / "nowhere").string() + "' does not exist"},
      {"assets folder without content", "--assets '" + (dir / "empty").string() + "'" + data, "has no catalogue.json"},
      {"data directory under a file", "--assets " + Assets() + " --data-dir '" + (dir / "plain-file" / "data").string() + "'",
       "cannot create the data directory"},
      {"screenshot into a missing folder",
       "--assets " + Assets() + data + " --screenshot '" + (dir / "missing" / "shot.png").string() + "'",
       "the folder '" + (dir / "missing").string() + "' does not exist"},
  };
  for (const Case& c : cases) {
    Outcome out = RunOmbrel(c.arguments + " --seconds 0.1");
    EXPECT_EQ(out.exitCode, 1) << c.name << "\n" << out.output;
    EXPECT_NE(out.output.find("ombrel: "), std::string::npos) << c.name;
    EXPECT_NE(out.output.find(c.reason), std::string::npos) << c.name << "\n" << out.output;
    EXPECT_EQ(out.output.find("Ombrel headless run"), std::string::npos) << c.name << ": nothing may run";
  }
}

TEST_F(CommandLineTest, HelpShowsTheAssetsDefault) {
  Outcome out = RunOmbrel("--help");
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_NE(out.output.find("--assets DIR     the demo content folder (default: ./assets)"), std::string::npos) << out.output;
  EXPECT_EQ(RunOmbrel("--no-such-option").exitCode, 2);
}

// The game as a program: killed (SIGKILL, no clean shutdown) at a random beat of its play and
// started again on the same data directory, it restores the saved step.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// The program running with its log on a pipe.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
  }
  ~Child() {
    Kill();
    if (out_) fclose(out_);
  }
  // The next log line; false at the end.
  bool Line(std::string& line) {
    line.clear();
    if (!out_) return false;
    char buffer[4096];
    if (!fgets(buffer, sizeof buffer, out_)) return false;
    line = buffer;
    log_ += line;
    return true;
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Reads the rest and waits; the exit status.
  int Wait() {
    std::string line;
    while (Line(line)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Log() const { return log_; }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  std::string log_;
};

std::vector<std::string> Args(const fs::path& data, double seconds) {
  return {OMBREL_APP, "--assets", std::string(OMBREL_SOURCE_DIR) + "/assets", "--data-dir", data.string(), "--seconds",
          std::to_string(seconds)};
}

// The beats of a whole play, by name, from one run of the program.
std::vector<std::string> BeatsOf(const std::string& log) {
  std::vector<std::string> beats;
  std::istringstream in(log);
  const std::string mark = "[Player] beat \"";
  for (std::string line; std::getline(in, line);) {
    auto at = line.find(mark);
    if (at == std::string::npos) continue;
    auto end = line.find('"', at + mark.size());
    beats.push_back(line.substr(at + mark.size(), end - at - mark.size()));
  }
  return beats;
}

class Restart : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ombrel-restart-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

}  // namespace

// A first whole play names the beats; then, for several seeds, a fresh game is killed right
// after a random beat and started again on its data: the second start plays on to its end.
TEST_F(Restart, KilledAtARandomBeatTheGameStartsAgainAndPlaysOn) {
  std::vector<std::string> beats;
  {
    Child whole(Args(dir / "whole", 3600));
    ASSERT_EQ(whole.Wait(), 0) << whole.Log();
    beats = BeatsOf(whole.Log());
  }
  ASSERT_GT(beats.size(), 5u);
  for (unsigned seed : {3u, 11u, 29u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::string beat = beats[std::uniform_int_distribution<std::size_t>(0, beats.size() - 2)(random)];
    fs::path data = dir / ("seed-" + std::to_string(seed));
    {
      Child first(Args(data, 3600));
      std::string line;
      bool reached = false;
      while (!reached && first.Line(line)) reached = line.find("[Player] beat \"" + beat + "\"") != std::string::npos;
      ASSERT_TRUE(reached) << beat << "\n" << first.Log();
      first.Kill();
    }
    Child again(Args(data, 3600));
    EXPECT_EQ(again.Wait(), 0) << "killed after \"" << beat << "\"\n" << again.Log();
  }
}

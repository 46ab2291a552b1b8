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

// For several seeds, a fresh game is killed right after its k-th beat (k at random) and
// started again on its data: the second start plays on to its end.
TEST_F(Restart, KilledAtARandomBeatTheGameStartsAgainAndPlaysOn) {
  for (unsigned seed : {3u, 11u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int k = std::uniform_int_distribution<int>(1, 9)(random);
    fs::path data = dir / ("seed-" + std::to_string(seed));
    std::string beat;
    {
      Child first(Args(data, 3600));
      std::string line;
      int seen = 0;
      while (seen < k && first.Line(line))
        if (line.find("[Player] beat \"") != std::string::npos) ++seen;
      ASSERT_EQ(seen, k) << first.Log();
      beat = line;
      first.Kill();
    }
    Child again(Args(data, 3600));
    EXPECT_EQ(again.Wait(), 0) << "killed after " << beat << "\n" << again.Log();
    EXPECT_NE(again.Log().find("[Player] the play is over"), std::string::npos);
  }
}

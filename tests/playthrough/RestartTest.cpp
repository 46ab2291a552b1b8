// The game as a program: killed (SIGKILL, no clean shutdown) at a random beat of its play and
// started again on the same data directory, it restores the saved step.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/playthrough/LocalAnalytics.h"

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

nlohmann::json ReadProgress(const fs::path& data) {
  std::ifstream in(data / "velmora_progress.json");
  if (!in) return nullptr;
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, false);
}

// For several seeds, a fresh game is killed (SIGKILL) right after its k-th beat, k at random
// past the onboarding, and started again on its data. The saved step is what the second start
// plays: the portal of that step is the first one claimed (the quest events name it) and no
// quest is started before it; a game killed in its intro plays the intro again; a game killed
// after the end shows the end screen.
TEST_F(Restart, KilledAtARandomBeatTheGameRestoresTheSavedStep) {
  playtest::LocalAnalytics server;
  setenv("OMBREL_ANALYTICS_URL", server.Url().c_str(), 1);
  setenv("OMBREL_ANALYTICS_KEY", "restart-key", 1);
  for (unsigned seed : {3u, 11u, 29u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int k = std::uniform_int_distribution<int>(12, 70)(random);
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
    nlohmann::json saved = ReadProgress(data);
    const int step = saved.is_object() ? saved.value("currentStep", -1) : -1;
    SCOPED_TRACE("killed after " + beat + " with the saved step " + std::to_string(step));
    const std::size_t before = server.Events().size();
    Child again(Args(data, 3600));
    std::string line;
    // On to the first portal claim (or the end screen, or the intro's end).
    const std::string until = step >= 5 ? "beat \"the end screen shows\"" : step < 0 ? "beat \"intro: the closing talk is read" : ": collect at the portal\"";
    bool reached = false;
    while (!reached && again.Line(line)) reached = line.find(until) != std::string::npos;
    ASSERT_TRUE(reached) << until << "\n" << again.Log();
    // What the restarted game reported, once it has arrived.
    std::vector<nlohmann::json> events;
    for (int i = 0; i < 400; ++i) {
      auto all = server.Events();
      events.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      bool done = step >= 5 || std::any_of(events.begin(), events.end(), [](const nlohmann::json& e) {
                    return e.value("type", "") == "quest_step_reached" || e.value("type", "") == "quest_started";
                  });
      if (done) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    again.Kill();
    auto first = std::find_if(events.begin(), events.end(), [](const nlohmann::json& e) {
      auto t = e.value("type", "");
      return t == "quest_step_reached" || t == "quest_started";
    });
    if (step >= 5) {
      EXPECT_EQ(first, events.end()) << "a finished story starts no quest";
    } else if (step < 0) {
      ASSERT_NE(first, events.end());
      EXPECT_EQ((*first)["type"], "quest_started") << "the intro is played again";
      EXPECT_EQ((*first)["data"]["quest_index"], 0);
    } else {
      ASSERT_NE(first, events.end()) << again.Log();
      EXPECT_EQ((*first)["type"], "quest_step_reached") << "no quest is started during a restore";
      EXPECT_EQ((*first)["data"]["quest_index"], step);
      EXPECT_EQ((*first)["data"]["step_index"], 1);
    }
  }
  unsetenv("OMBREL_ANALYTICS_URL");
  unsetenv("OMBREL_ANALYTICS_KEY");
}

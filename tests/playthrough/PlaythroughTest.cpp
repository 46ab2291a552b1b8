// The whole game, played in this process by its scripted player on the virtual clock, with
// the analytics client talking to a real analytics server on 127.0.0.1.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/ombrel/App.h"
#include "apps/ombrel/player/Player.h"
#include "framework/notifications/Notification.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Paths.h"
#include "platform/Scene.h"
#include "platform/ui/DeviceLinks.h"
#include "tests/playthrough/LocalAnalytics.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What the test sees of the run, gathered as it goes.
struct Watch {
  std::vector<std::string> log;
  std::vector<json> saves;  // the progress file each time its content changed
  std::vector<std::string> toasts;
  std::vector<std::string> scenes;  // scenes loaded, in order
  std::string lastProgress;
};

Watch& W() {
  static Watch watch;
  return watch;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Joins the run last of all start steps: the progress file is read at the end of every frame.
const bool watching = ombrel::app::AddStartStep(1000, "test watch", [](ombrel::app::Context&) {
  engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, [] {
    fs::path file = engine::Paths::PersistentDataPath() / "velmora_progress.json";
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    std::string text = ReadFile(file);
    if (text == W().lastProgress) return;
    W().lastProgress = text;
    W().saves.push_back(json::parse(text, nullptr, false));
  });
  static bool once = false;
  if (once) return;
  once = true;
  internal_notifications::NotificationManager::OnDisplayNotification() +=
      [](internal_notifications::NotificationPtr n) { W().toasts.push_back(n ? n->Message() : ""); };
  engine::SceneManager::sceneLoaded() += [](engine::Scene s, engine::LoadSceneMode) { W().scenes.push_back(s.name()); };
});

bool Logged(const std::string& part) {
  return std::any_of(W().log.begin(), W().log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

class Playthrough : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ombrel-play-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("OMBREL_ANALYTICS_URL", server.Url().c_str(), 1);
    setenv("OMBREL_ANALYTICS_KEY", "play-key", 1);
    engine::Debug::SetSink([](const engine::LogEntry& e) { W().log.push_back(engine::Debug::Format(e)); });
  }
  void TearDown() override {
    engine::Debug::SetSink(nullptr);
    unsetenv("OMBREL_ANALYTICS_URL");
    unsetenv("OMBREL_ANALYTICS_KEY");
    fs::remove_all(dir);
  }
  int Play(double seconds = 3600) {
    ombrel::app::Options options;
    options.seconds = seconds;
    options.dataDir = dir;
    options.assets = fs::path(OMBREL_SOURCE_DIR) / "assets";
    return ombrel::app::Run(options);
  }
  std::string Log() const {
    std::string all;
    for (auto& l : W().log) all += l + "\n";
    return all;
  }
  // Positions of the types in the event list, first match of each after the previous one.
  ::testing::AssertionResult InOrder(const std::vector<std::string>& types) const {
    auto seen = server.Types();
    std::size_t at = 0;
    for (const auto& t : types) {
      auto it = std::find(seen.begin() + static_cast<std::ptrdiff_t>(at), seen.end(), t);
      if (it == seen.end()) {
        std::string all;
        for (auto& s : seen) all += s + " ";
        return ::testing::AssertionFailure() << "no \"" << t << "\" after event " << at << " in: " << all;
      }
      at = static_cast<std::size_t>(it - seen.begin()) + 1;
    }
    return ::testing::AssertionSuccess();
  }

  playtest::LocalAnalytics server;
  fs::path dir;
};

}  // namespace

TEST_F(Playthrough, TheWholeGameIsPlayedThrough) {
  engine::Device::ClearOpenedUrls();
  ASSERT_EQ(Play(), 0) << Log();
  EXPECT_EQ(ombrel::player::ScriptedPlayer::Result(), ombrel::player::Outcome::Done);
  EXPECT_GE(server.Sessions(), 1);

  // The boot, the terms and the tutorial.
  EXPECT_EQ(W().scenes.front(), "Boot");
  EXPECT_TRUE(InOrder({"terms_accepted", "tutorial_completed", "world_opened"}));
  auto urls = engine::Device::OpenedUrls();
  ASSERT_FALSE(urls.empty());
  EXPECT_EQ(urls.front(), "https://www.ombrel.example/TermsConditions/");
  EXPECT_TRUE(Logged("[Player] beat \"terms: accept while the policy is off\""));
  EXPECT_TRUE(Logged("[Player] the play is over"));
}

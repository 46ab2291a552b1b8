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
  // The event types arrive group after group. Events the game logs in one frame travel in
  // requests of their own, side by side, so within a group any order is right.
  ::testing::AssertionResult InOrder(const std::vector<std::vector<std::string>>& groups) const {
    auto seen = server.Types();
    std::size_t at = 0;
    for (const auto& group : groups) {
      std::vector<bool> used(seen.size(), false);
      std::size_t end = at;
      for (const auto& t : group) {
        std::size_t i = at;
        while (i < seen.size() && (used[i] || seen[i] != t)) ++i;
        if (i == seen.size()) {
          std::string all;
          for (auto& e : seen) all += e + " ";
          return ::testing::AssertionFailure() << "no \"" << t << "\" after event " << at << " in: " << all;
        }
        used[i] = true;
        end = std::max(end, i + 1);
      }
      at = end;
    }
    return ::testing::AssertionSuccess();
  }

  playtest::LocalAnalytics server;
  fs::path dir;
};

}  // namespace

// The story's steps as the content names them.
struct StepFacts {
  const char* quest;
  const char* portalId;
  const char* portalName;
};
constexpr StepFacts kSteps[] = {
    {"Wheel", "4f1c2a9e-6b7d-4e38-9a51-0c2d7e8f3b14", "Flyer Wheel"},
    {"Dome", "a83e5d07-2c94-4b6f-8e1a-5f7c3d9b2e60", "Flower Dome"},
    {"Art", "c5b9e2f1-7a36-4d08-b4c2-9e1f6a3d8c75", "ArtScience Museum"},
    {"Merlion", "e2d7a4c8-9f15-4b3e-a6d0-3c8b1f5e7a92", "Merlion"},
    {"MarinaBay", "17f6c3b5-d8e2-4a9c-8b47-6e0a2d5c9f31", "Marina Bay"},
};

TEST_F(Playthrough, TheWholeGameIsPlayedThrough) {
  engine::Device::ClearOpenedUrls();
  ASSERT_EQ(Play(), 0) << Log();
  EXPECT_EQ(ombrel::player::ScriptedPlayer::Result(), ombrel::player::Outcome::Done);
  EXPECT_GE(server.Sessions(), 1);

  // The boot, the terms and the tutorial, then the world map.
  ASSERT_FALSE(W().scenes.empty());
  EXPECT_EQ(W().scenes.front(), "Boot");
  EXPECT_TRUE(InOrder({{"terms_accepted"}, {"tutorial_completed"}, {"world_opened"}}));
  EXPECT_TRUE(Logged("[Player] beat \"terms: accept while the policy is off\""));

  // The intro's encounter, then each landmark step's beats in the story's order.
  std::vector<std::vector<std::string>> story{{"world_opened"}, {"WE_End"}, {"WE_End"}, {"quest_started"}};
  for (int s = 0; s < 5; ++s) {
    story.insert(story.end(), {{"quest_step_reached"}, {"portal_check_in"}, {"WE_End"}, {"WE_End"}});
    // The closing talk's end: the step reached, the quest completed and the next one started.
    std::vector<std::string> closing{"quest_step_reached", "quest_completed"};
    if (s < 4) closing.push_back("quest_started");
    story.push_back(closing);
    if (s == 0) story.insert(story.end(), {{"Paw_Friends_Screen_Opened"}, {"Cat_Card_Clicked"}});
  }
  EXPECT_TRUE(InOrder(story));

  // The events' fields, step by step.
  auto started = server.Events("quest_started");
  auto reached = server.Events("quest_step_reached");
  auto completed = server.Events("quest_completed");
  auto checkIns = server.Events("portal_check_in");
  auto encounters = server.Events("WE_End");
  // The first play's five steps (the second play adds its own after them).
  ASSERT_GE(started.size(), 5u);
  ASSERT_GE(reached.size(), 10u);
  ASSERT_GE(completed.size(), 5u);
  ASSERT_GE(checkIns.size(), 5u);
  // The first event of a type whose data has these whole-number fields.
  auto find = [](const std::vector<json>& events, const std::vector<std::pair<const char*, int>>& fields) -> json {
    for (const auto& e : events) {
      bool all = true;
      for (auto& [k, v] : fields) all = all && e["data"].value(k, -1) == v;
      if (all) return e["data"];
    }
    return nullptr;
  };
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE(kSteps[s].quest);
    const json q = find(started, {{"quest_index", s}});
    ASSERT_TRUE(q.is_object());
    EXPECT_EQ(q["quest_name"], kSteps[s].quest);
    EXPECT_EQ(q["quest_id"].get<std::string>().rfind("velmora-step-" + std::to_string(s) + "-", 0), 0u) << q.dump();
    for (int i = 1; i <= 2; ++i) {
      const json r = find(reached, {{"quest_index", s}, {"step_index", i}});
      ASSERT_TRUE(r.is_object()) << "step index " << i;
      EXPECT_EQ(r["quest_id"], q["quest_id"]);
      EXPECT_EQ(r["quest_name"], kSteps[s].quest);
    }
    const json c = find(completed, {{"quest_index", s}});
    ASSERT_TRUE(c.is_object());
    EXPECT_EQ(c["quest_id"], q["quest_id"]);
    EXPECT_EQ(c["quest_name"], kSteps[s].quest);
    // Portals are claimed in the steps' order.
    const json& p = checkIns[static_cast<std::size_t>(s)]["data"];
    EXPECT_EQ(p["Id"], kSteps[s].portalId);
    EXPECT_EQ(p["Name"], kSteps[s].portalName);
  }
  // Encounters: the start with two fields, the reward with five.
  ASSERT_GE(encounters.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    const json& d = encounters[i]["data"];
    if (i % 2 == 0) {
      EXPECT_EQ(d.size(), 2u) << d.dump();
      EXPECT_TRUE(d.contains("difficulty") && d.contains("position")) << d.dump();
    } else {
      EXPECT_EQ(d.size(), 5u) << d.dump();
      for (const char* f : {"performance", "paw_gain", "score_tier", "difficulty", "position"})
        EXPECT_TRUE(d.contains(f)) << f << " in " << d.dump();
      EXPECT_TRUE(d["paw_gain"].is_number_integer()) << d.dump();
    }
    EXPECT_EQ(d["position"].get<std::string>().front(), '(') << d.dump();
  }
  EXPECT_EQ(encounters[0]["data"]["difficulty"], "Easy");
  // The cats screen.
  auto opened = server.Events("Paw_Friends_Screen_Opened");
  auto clicked = server.Events("Cat_Card_Clicked");
  ASSERT_FALSE(opened.empty());
  ASSERT_FALSE(clicked.empty());
  EXPECT_TRUE(opened[0]["data"]["Cat_Index"].is_number_integer());
  EXPECT_TRUE(opened[0]["data"]["Cat_Name"].is_string());
  // The cards unlocked by then: the intro's cat and the first step's.
  const std::string cat = clicked[0]["data"].value("Cat_Name", "");
  EXPECT_TRUE(cat == "Mochi" || cat == "Kaya") << cat;

  // The toasts: one "Mission Completed!" per finished step, the second play's included.
  EXPECT_EQ(std::count(W().toasts.begin(), W().toasts.end(), "Mission Completed!"), 6) << W().toasts.size();

  // The progress file after each save: the intro's end, then every step, claims included.
  std::vector<int> steps;
  for (auto& save : W().saves)
    if (save.is_object() && (steps.empty() || steps.back() != save.value("currentStep", -9))) steps.push_back(save.value("currentStep", -9));
  auto five = std::find(steps.begin(), steps.end(), 5);
  ASSERT_NE(five, steps.end()) << "step 5 was never saved";
  EXPECT_EQ(std::vector<int>(steps.begin(), five + 1), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // The second play saves from a fresh story.
  EXPECT_EQ(std::vector<int>(five + 1, steps.end()), (std::vector<int>{0, 1}));
  const json* last = nullptr;
  for (auto& save : W().saves)
    if (save.is_object() && save.value("currentStep", -9) == 5) last = &save;
  ASSERT_NE(last, nullptr) << "step 5 was never saved";
  EXPECT_TRUE((*last)["introCompleted"].get<bool>());
  for (int s = 0; s < 5; ++s) {
    EXPECT_TRUE((*last)["questsCompleted"][s].get<bool>()) << s;
  }
  EXPECT_GT((*last)["pawPoints"].get<int>(), 0);
  bool allClaimed = false;
  for (auto& save : W().saves)
    if (save.is_object() && save["questsClaimed"].is_array() && save["questsClaimed"][4].get<bool>()) allClaimed = true;
  EXPECT_TRUE(allClaimed) << "the last quest's claim was never written";

  // The links: the terms page, a cat card, the end screen's three pages.
  auto urls = engine::Device::OpenedUrls();
  std::vector<std::string> expected{"https://www.ombrel.example/TermsConditions/", "https://www.velmora.example",
                                    "https://community.ombrel.example", "https://www.velmora.example",
                                    "https://www.ombrel.example/feedback/"};
  std::size_t at = 0;
  for (const auto& url : urls)
    if (at < expected.size() && url == expected[at]) ++at;
  EXPECT_EQ(at, expected.size()) << "links opened: " << urls.size();

  // PlayAgain loads the first scene again, and the second play gets through its first step
  // on the new scene's avatar, cameras and radar, from a fresh story.
  EXPECT_GE(std::count(W().scenes.begin(), W().scenes.end(), "Boot"), 2);
  EXPECT_TRUE(Logged("[Player] beat \"play again: the first scene loads again\""));
  EXPECT_TRUE(Logged("[Player] beat \"second play, intro: walk where the radar points until the cat is near\""));
  EXPECT_TRUE(Logged("[Player] beat \"second play, step 1 (portalWheel): the quest is claimed\""));
  EXPECT_GE(started.size(), 6u);
  if (started.size() >= 6) {
    EXPECT_EQ(started[5]["data"]["quest_index"], 0) << "the second play starts with the first quest";
  }
  EXPECT_TRUE(Logged("[Player] the play is over"));
}

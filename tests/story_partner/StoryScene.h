/*
 * Builds the partner story's world out of engine objects and plays it from the outside. Content
 * loads the dialogues and quests, Build turns them into characters, cats, portals and markers,
 * hands each step to the story component as one StepSettings, and returns a Scene with plain
 * pointers to the pieces. Player then advances that Scene frame by frame, answering questions and
 * winning encounters, while the radar, the path counters and the combo list record what happens. A
 * test runs SetUp, Content, Build, then Player::Count before the first Talk, since only those
 * counters show a talk's end.
 */
#pragma once
// A small world-map scene for the partner story: the real bubble encounter with six cats
// (intro and five steps), six talking characters playing the shipped dialogue graphs, five
// portals, the markers, landmark cameras, the quest manager with the shipped step quests, an
// avatar on a floor, and a radar that records what the story asks of it. The scripted
// player taps cats and answers dialogues; nothing calls the story's own handlers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../story_encounter/EncounterRig.h"
#include "../worldmap/AvatarWorld.h"
#include "framework/notifications/Notification.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "platform/physics/PhysicsWorld.h"
#include "story/conversations/CharacterConversation.h"
#include "story/dialog/DialogBehaviour.h"
#include "story/partner/MOCK_VelmoraObserver.h"
#include "story/quests/QuestsManager.h"
#include "worldmap/MapPortal.h"

namespace storytest {

using Character_Conversations::CharacterConversation;
using OmbrelMap::MapPortal;

// A file that cannot be opened gives an empty string, not an error, so callers meet the problem
// when they parse.
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
inline std::filesystem::path StoryAsset(const std::string& rel) {
  return std::filesystem::path(OMBREL_SOURCE_DIR) / "assets/remote/story" / rel;
}
inline Tellweave::DialogNodeGraphPtr Graph(const std::string& id) {
  auto load = Tellweave::LoadDialogGraph(ReadFile(StoryAsset("dialogs/" + id + ".json")));
  EXPECT_TRUE(load.graph) << id;
  return load.graph;
}
// json::parse throws on empty or malformed text, so a missing quest file ends in an exception
// here, while Graph records a failure and passes the null graph on.
inline LocalQuestPtr Quest(const std::string& file, const std::string& name) {
  auto q = LocalQuestSO::FromJson(nlohmann::json::parse(ReadFile(StoryAsset("quests/" + file + ".json"))));
  q->name = name;
  return q;
}

// What the story asks of the radar view.
class RecordingRadar : public IStoryRadar {
 public:
  void AddTarget(engine::Transform* target, const std::string& id) override {
    targets[id] = target;
    calls.push_back("add " + id);
  }
  void RemoveTarget(const std::string& id) override {
    targets.erase(id);
    calls.push_back("remove " + id);
  }
  void ShowUI() override {
    shown = true;
    calls.push_back("show");
  }
  void HideUI() override {
    shown = false;
    calls.push_back("hide");
  }
  std::map<std::string, engine::Transform*> targets;
  std::vector<std::string> calls;
  bool shown = false;
};

struct StepNames {
  const char* step;   // "Intro", "Wheel", ...
  const char* graph;  // dialogue file stem
  const char* quest;  // quest file stem, empty for the intro
};
// The index into this table is used all through the file: 0 is the intro, 1 to 5 are the steps.
// The arrays of five (quests, portals, landmark cameras) leave the intro out and so sit one lower:
// Art is kSteps[3], but its quest is quests[2].
inline constexpr std::array<StepNames, 6> kSteps{{{"Intro", "velmora_intro", ""},
                                                  {"Wheel", "velmora_wheel", "wheel"},
                                                  {"Dome", "velmora_dome", "dome"},
                                                  {"Art", "velmora_art", "art"},
                                                  {"Merlion", "velmora_merlion", "merlion"},
                                                  {"MarinaBay", "velmora_marinabay", "marinabay"}}};

// Quest definitions live for the run, as authored assets do: one set per test.
struct Content {
  std::array<LocalQuestPtr, 5> quests;
  std::array<std::vector<Tellweave::DialogNodeGraphPtr>, 6> first, after;
  Content() {
    for (int i = 0; i < 6; ++i) {
      const auto& n = kSteps[static_cast<std::size_t>(i)];
      // The intro's first graph has no suffix while the others end in _first: i = 0 loads
      // velmora_intro.json, i = 1 loads velmora_wheel_first.json. The after graphs end in _after
      // for all six.
      first[i] = {Graph(std::string(n.graph) + (i == 0 ? "" : "_first"))};
      after[i] = {Graph(std::string(n.graph) + "_after")};
      if (i > 0) quests[static_cast<std::size_t>(i - 1)] = Quest(n.quest, n.step);
    }
  }
};

struct Scene {
  EncounterRig::Scene rig;
  OmbrelMap::MapPlayerMovement* avatar = nullptr;
  QuestsManager* quests = nullptr;
  std::shared_ptr<RecordingRadar> radar = std::make_shared<RecordingRadar>();
  std::array<CharacterConversation*, 6> npcs{};        // 0 intro, 1..5 steps
  std::array<Tellweave::DialogBehaviour*, 6> runners{};
  std::array<engine::GameObject*, 6> cats{};
  std::array<WildEncounters::WildEncounterActivator*, 6> activators{};
  std::array<MapPortal*, 5> portals{};
  std::array<engine::GameObject*, 5> cams{};
  std::array<engine::Transform*, 6> newPos{}, stepEnd{}, afterTalk{};
  std::array<int, 6> paths{};
  MOCK_VelmoraObserver* story = nullptr;
  std::vector<int> comboLevels;
};

// Marker positions: the avatar's places are on the floor far from the encounter's field.
inline glm::vec3 StepEndPos(int i) { return {100.0f + 10.0f * i, 0.0f, 100.0f}; }
inline glm::vec3 AfterTalkPos(int i) { return {100.0f + 10.0f * i, 0.0f, 120.0f}; }

inline engine::Transform* Marker(const std::string& name, glm::vec3 at, float yaw = 0) {
  auto* go = engine::GameObject::Create(name);
  go->transform()->SetPosition(at);
  go->transform()->SetRotation(engine::Euler({0, yaw, 0}));
  return go->transform();
}

// Puts the dialogue runner on an object of its own and stores it in the Scene, so Player can
// answer its questions. The graph list is taken by value and moved into the component, which
// leaves the list in Content intact.
inline CharacterConversation* MakeCharacter(Scene& s, int i, std::vector<Tellweave::DialogNodeGraphPtr> graphs) {
  const std::string name = std::string("Npc") + kSteps[static_cast<std::size_t>(i)].step;
  auto* runnerObject = engine::GameObject::Create(name + "-Dialog");
  auto* runner = runnerObject->AddComponent<Tellweave::DialogBehaviour>();
  // Continues at once instead of waiting for a tap, so sentences play through unattended and only
  // questions need Player.
  runner->WaitForContinueInput = [](std::function<void()> go) { go(); };
  s.runners[static_cast<std::size_t>(i)] = runner;
  auto* go = engine::GameObject::Create(name);
  go->transform()->SetPosition({-50.0f - 5.0f * i, 0, 0});
  auto* cam = engine::GameObject::Create(name + "-VCam", go->transform());
  cam->SetActive(false);
  auto* body = engine::GameObject::Create(name + "-Body", go->transform());
  auto* animator = body->AddComponent<engine::Animator>();
  engine::AnimatorControllerDefinition controller;
  engine::AnimatorLayerDefinition layer;
  layer.name = "Base";
  for (const char* state : {"Idle", "Greeting", "Talking", "Goodbye"}) {
    engine::AnimatorStateDefinition d;
    d.name = state;
    layer.states.push_back(d);
  }
  controller.layers.push_back(layer);
  animator->SetController(controller);
  auto* collider = go->AddComponent<engine::BoxCollider>();
  return go->AddConfiguredComponent<CharacterConversation>([&](CharacterConversation& n) {
    n._behaviour = runner;
    n._npcAnimator = animator;
    n._dialogs = std::move(graphs);
    n.VCam = cam;
    n._collider = collider;
  });
}

inline engine::GameObject* MakeCat(Scene& s, int i) {
  using namespace WildEncounters;
  auto* cat = engine::GameObject::Create(std::string("Cat") + kSteps[static_cast<std::size_t>(i)].step);
  // The cats stand in a row from x = -1.5 to 1.5. Neighbours are 0.6 apart and each sphere is 0.5
  // wide, which leaves a gap of 0.1; a radius above 0.3 would make the colliders overlap and a tap
  // ambiguous.
  cat->transform()->SetPosition({-1.5f + 0.6f * i, 2.0f, 0});
  cat->AddConfiguredComponent<engine::SphereCollider>([](engine::SphereCollider& c) { c.radius = 0.25f; });
  auto* model = engine::GameObject::Create("CatModel", cat->transform());
  auto* anim = model->AddComponent<engine::Animator>();
  anim->SetController(EncounterRig::CatController());
  auto* mover = model->AddConfiguredComponent<MoveEncounterOnPerspective>([](MoveEncounterOnPerspective& m) {
    m.endPosition = {0, -4, -3};
  });
  s.activators[static_cast<std::size_t>(i)] = cat->AddConfiguredComponent<WildEncounterActivator>([&](WildEncounterActivator& a) {
    a.difficulty = EWildEncounterDifficultyLevel::Easy;
    // All six activators point at the rig's single encounter, so WinEncounter can read the reward
    // panel from the rig whichever cat was tapped.
    a._bubbleWildEncounter = s.rig.encounter;
    a._moveEncounterOnPerspective = mover;
  });
  return cat;
}

struct Options {
  int timeToWaitAfterClaimPortal = 300;
  bool skipSaveOnStart = false;
  bool destroySaveOnStart = false;
  bool saveDebugMode = true;
};

// Builds the scene around a story controller; the first frames run (the story's first
// frame included) before it returns.
inline Scene Build(Content& content, Options o = {}) {
  Scene s;
  engine::UIElements::UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
  engine::Physics::SetSimulationMode(engine::SimulationMode::FixedUpdate);
  EncounterRig::Options ro;
  ro.stats = {EncounterRig::LoadStats("easy"), EncounterRig::LoadStats("normal"), EncounterRig::LoadStats("hard")};
  ro.catPosition = {0, -30, 0};  // the rig's own cat stays out of the way
  s.rig = EncounterRig::Build(ro);
  s.rig.cat->SetActive(false);

  worldtest::Floor(50, 50, 200, 200);
  s.avatar = worldtest::MakeAvatar({60, 0, 60});
  s.avatar->OnBlockComboChanged.Add([&s](int n) { s.comboLevels.push_back(n); });

  s.quests = engine::GameObject::Create("QuestsManager")->AddComponent<QuestsManager>();
  for (int i = 0; i < 6; ++i) {
    auto idx = static_cast<std::size_t>(i);
    s.npcs[idx] = MakeCharacter(s, i, content.first[idx]);
    s.cats[idx] = MakeCat(s, i);
    const std::string n = kSteps[idx].step;
    s.newPos[idx] = Marker("NewPos" + n, {-40.0f - 5.0f * i, 0, 10}, 90);
    s.stepEnd[idx] = Marker("NewPlayerPos" + n, StepEndPos(i), 45);
    s.afterTalk[idx] = Marker("NewPlayerPortalPos" + n, AfterTalkPos(i), 180);
  }
  for (int i = 0; i < 5; ++i) {
    auto idx = static_cast<std::size_t>(i);
    auto data = std::make_shared<PortalDataSO>();
    data->portalName = std::string("Portal ") + kSteps[idx + 1].step;
    auto* go = engine::GameObject::Create(std::string("Portal") + kSteps[idx + 1].step);
    go->transform()->SetPosition({150.0f + 10 * i, 0, 150});
    s.portals[idx] = go->AddConfiguredComponent<MapPortal>([&](MapPortal& p) { p.portalDataSO = data; });
    s.cams[idx] = engine::GameObject::Create(std::string("LandmarkCam") + kSteps[idx + 1].step);
    s.cams[idx]->SetActive(false);
  }
  auto* go = engine::GameObject::Create("VelmoraObserver");
  s.story = go->AddConfiguredComponent<MOCK_VelmoraObserver>([&](MOCK_VelmoraObserver& v) {
    for (int i = 0; i < 6; ++i) {
      auto idx = static_cast<std::size_t>(i);
      MOCK_VelmoraObserver::StepSettings st;
      if (i > 0) {
        st.quest = content.quests[idx - 1];
        st.portal = s.portals[idx - 1];
        st.landmarkCam = s.cams[idx - 1];
      }
      st.after = content.after[idx];
      st.npc = s.npcs[idx];
      st.newPos = s.newPos[idx];
      st.newPlayerPos = s.stepEnd[idx];
      st.newPlayerPortalPos = s.afterTalk[idx];
      st.cat = s.cats[idx];
      // The story counts its steps from -1 for the intro, so MarinaBay, table index 5, is
      // configured as step 4. The counters below keep the table index: PathEvent(4) counts into
      // paths[5].
      v.ConfigureStep(i - 1, st);
      int* counter = &s.paths[idx];
      v.PathEvent(i - 1)->Add([counter] { ++*counter; });
    }
    v.TimeToWaitAfterClaimPortal = o.timeToWaitAfterClaimPortal;
    v.playerOffsetDistance = 3;
    v.encounter = s.rig.encounter;
    v.questsManager = s.quests;
    v.Radar = s.radar;
    v.saveDebugMode = o.saveDebugMode;
    v.skipSaveOnStart = o.skipSaveOnStart;
    v.destroySaveOnStart = o.destroySaveOnStart;
  });
  // Whatever the story reports in these frames comes before a Player exists, so Player's counters
  // and flags miss it.
  engine::Engine::RunFrames(3, 1.0 / 60.0);
  return s;
}

// The scripted player of these tests.
struct Player {
  Scene& s;
  double dt = 1.0 / 60.0;

  // Subscribes on the first call, then answers pending questions and ticks the engine once. The
  // subscriptions keep pointers into asked, so a Player must stay at one address and outlive the
  // runners' events; Count sets the same rule for finished.
  void Frame() {
    // Answers every question with its first answer, as a tap on the first button would.
    if (!listening) {
      listening = true;
      for (std::size_t i = 0; i < s.runners.size(); ++i) {
        bool* flag = &asked[i];
        s.runners[i]->AnswerNodeActivated.Add([flag] { *flag = true; });
      }
    }
    for (std::size_t i = 0; i < s.runners.size(); ++i) {
      auto* r = s.runners[i];
      auto* a = r->CurrentAnswerNode();
      // When the runner has no answer node, or the node has no children, the flag stays set and
      // the question is tried again on the next frame.
      if (!asked[i] || !a || a->ChildSentenceNodes.empty()) continue;
      // Cleared before the graph moves on, since that call may reach another question and raise
      // the flag again; clearing it afterwards would lose that question.
      asked[i] = false;
      if (auto child = a->ChildSentenceNodes[0].lock()) r->SetCurrentNodeAndHandleDialogGraph(child.get());
    }
    engine::Engine::Tick(dt);
  }
  // Checks before each frame and once more at the end, so a condition that already holds costs no
  // frame and one met by the last frame still counts. The limit is simulated time: 60 seconds at
  // the default dt is about 3600 frames.
  bool RunUntil(const std::function<bool()>& done, double limit = 60) {
    for (double t = 0; t < limit; t += dt) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void RunFor(double seconds) {
    for (double t = 0; t < seconds; t += dt) Frame();
  }
  // Taps the character (as a finger would) and plays its talk to the end.
  bool Talk(int i) {
    // Read before StartDialog, so a talk that ends inside the call still counts as a new end.
    // StartDialog is called directly, without a touch passing through the input layer.
    int before = finished[static_cast<std::size_t>(i)];
    s.npcs[static_cast<std::size_t>(i)]->StartDialog();
    return WaitTalkEnd(i, before);
  }
  // The caller takes the count beforehand, so this also serves for a talk it did not start itself.
  // Without Count the number never grows, and the wait returns false after 60 simulated seconds.
  bool WaitTalkEnd(int i, int before) {
    return RunUntil([&] { return finished[static_cast<std::size_t>(i)] > before; }, 60);
  }
  // Taps the cat, waits for the reward panel and claims it.
  bool WinEncounter(int i) {
    EncounterRig::Player p{s.rig, dt};
    auto* cat = s.cats[static_cast<std::size_t>(i)];
    if (!cat->activeInHierarchy()) {
      ADD_FAILURE() << "cat " << i << " is not shown";
      return false;
    }
    p.TapWorld(cat->transform()->position());
    if (!s.activators[static_cast<std::size_t>(i)]->IsActive()) {
      ADD_FAILURE() << "the tap did not start cat " << i << "'s encounter";
      return false;
    }
    // Pops what floats by, as a finger would.
    auto done = [&] { return s.rig.Shown("Reward"); };
    // Bounded, so an encounter that does not finish ends in a failure and not in an endless loop.
    // Each pass either spends a swipe on the first visible bubble or lets one frame go by.
    for (int n = 0; n < 4000 && !done(); ++n) {
      auto bubbles = p.Visible(false);
      if (!bubbles.empty() && swipes > 0) {
        --swipes;
        p.SwipeOnto(bubbles.front());
      } else {
        Frame();
      }
    }
    if (!done()) {
      ADD_FAILURE() << "no reward for cat " << i;
      return false;
    }
    p.TapElement("ReturnToWorld");
    Frame();
    return true;
  }
  // The portal card's "Collect": a 30-minute claim, then the claimed event.
  void ClaimPortal(int step) {
    // Here step counts from 0 at Wheel, unlike the table index that Talk and WinEncounter take:
    // Dome's portal is ClaimPortal(1), its cat WinEncounter(2).
    auto* portal = s.portals[static_cast<std::size_t>(step)];
    portal->SetPortalClaimed(30, true);
    portal->OnPortalClaimed.Invoke();
  }
  // Call it once, before the first talk to be counted; a second call subscribes again and each end
  // would count twice.
  void Count() {
    for (int i = 0; i < 6; ++i) {
      int* c = &finished[static_cast<std::size_t>(i)];
      s.npcs[static_cast<std::size_t>(i)]->OnDialogFinished.Add([c] { ++*c; });
    }
  }
  std::array<int, 6> finished{};
  std::array<bool, 6> asked{};  // a question waits for its answer
  bool listening = false;
  // Shared by all encounters of one player and never refilled; 0 gives a player who only watches.
  int swipes = 1000;  // bubbles the player goes for
};

// Fresh engine, persistent data directory and preferences for every test.
class StoryPartnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = "ombrel-partner-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
    // Parameterised tests have slashes in their names, such as Test/0, which would make nested
    // directories and leave TearDown removing only the innermost.
    for (char& c : leaf)
      if (c == '/') c = '_';
    dataDir = std::filesystem::temp_directory_path() / leaf;
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine::Paths::SetPersistentDataPath(dataDir);
    engine::PlayerPrefs::DeleteAll();
    toasts.clear();
    internal_notifications::NotificationManager::OnDisplayNotification().Clear();
    internal_notifications::NotificationManager::OnDisplayNotification().Add(
        [this](internal_notifications::NotificationPtr n) { toasts.push_back(n->Message()); });
  }
  void TearDown() override {
    // The listener holds this fixture's address and the event is static, so it has to be dropped
    // before the fixture goes.
    internal_notifications::NotificationManager::OnDisplayNotification().Clear();
    engine::Engine::Reset();
    MOCK_VelmoraObserver::SetDebugBuildOverride(std::nullopt);
    engine::PlayerPrefs::DeleteAll();
    engine::Paths::SetPersistentDataPath({});
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  // With no save file this parses an empty string; SaveExists tells the two cases apart.
  VelmoraSaveData Saved() const { return VelmoraSaveData::Parse(ReadFile(dataDir / "velmora_progress.json")); }
  bool SaveExists() const { return std::filesystem::exists(dataDir / "velmora_progress.json"); }

  std::filesystem::path dataDir;
  std::vector<std::string> toasts;
  engine::LogCapture log;
};

}  // namespace storytest

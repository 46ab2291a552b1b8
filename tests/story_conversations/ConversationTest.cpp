// Characters talk: the camera shows for 2 s before the runner starts, the conversation view
// types, completes on a tap and moves on at the next, answers lead on, graphs play in list
// order, and the manager plays the encounter tutorial once, across a restart.

#include "DialogFixture.h"
#include "platform/Prefs.h"
#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIDocument.h"
#include "story/conversations/CharacterConversation.h"
#include "tests/worldmap/CameraRigWorld.h"
#include "worldmap/FocusEvents.h"

using namespace Character_Conversations;
using namespace engine::UIElements;
using Tellweave::DialogNodeGraphPtr;

namespace {

// Parses the fixture text afresh on each call, so graphs made here share no nodes and one test can
// hold several that differ in id. The three fields are overwritten before loading because the
// loader reads them from the JSON.
DialogNodeGraphPtr Graph(const std::string& id, bool spawn = true, int npc = 0) {
  nlohmann::json j = nlohmann::json::parse(kFixtureGraph);
  j["id"] = id;
  j["SpawnNPC"] = spawn;
  j["CharacterNpcIndex"] = npc;
  return Tellweave::LoadDialogGraph(j).graph;
}

// Plain pointers to engine objects that this struct never frees. The two counters stay at 0 until
// Count() is called on it.
struct Character {
  CharacterConversation* npc = nullptr;
  engine::GameObject* cam = nullptr;
  engine::VirtualCamera* vcam = nullptr;  // on `cam`, at the rig's default priority of 10
  engine::Animator* animator = nullptr;
  engine::BoxCollider* collider = nullptr;
  Tellweave::DialogBehaviour* runner = nullptr;
  int started = 0, finished = 0;
};

// Fixture for the talks. Make() builds a character, Count() hooks its counters up, and
// PlayThrough() drives the runner to the end and relies on those counters. Text() and Tap() work
// only after a Make() with `view`, which fills `document`.
class Conversation : public StoryTest {
 protected:
  // A character with its own runner, camera, body and tap target; with `view` the runner
  // drives the conversation view on the shipped document.
  Character Make(const std::string& name, std::vector<DialogNodeGraphPtr> graphs, CharacterNpc type = CharacterNpc::Sky,
                 bool view = false) {
    Character c;
    auto* runnerObject = engine::GameObject::Create(name + "-Dialog");
    c.runner = runnerObject->AddComponent<Tellweave::DialogBehaviour>();
    if (view) {
      UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
      auto asset = VisualTreeAsset::LoadFromFile(std::string(OMBREL_SOURCE_DIR) + "/assets/ui/Dialog/Dialog.uxml");
      document = runnerObject->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) { d.visualTreeAsset = asset; });
      displayer = runnerObject->AddComponent<DialogDisplayerUI>();
    }
    auto* go = engine::GameObject::Create(name);
    c.cam = engine::GameObject::Create(name + "-VCam", go->transform());
    // The object is off before it gets its virtual camera, so a new character does not take the
    // view; StartDialog switches it on.
    c.cam->SetActive(false);
    c.vcam = c.cam->AddComponent<engine::VirtualCamera>();
    c.animator = engine::GameObject::Create(name + "-Body", go->transform())->AddComponent<engine::Animator>();
    engine::AnimatorControllerDefinition controller;
    engine::AnimatorLayerDefinition layer;
    layer.name = "Base";
    // The controller has states but no transitions, so a body that nothing animates keeps
    // reporting "Idle".
    for (const char* state : {"Idle", "Greeting", "Talking", "Goodbye"}) {
      engine::AnimatorStateDefinition d;
      d.name = state;
      layer.states.push_back(d);
    }
    controller.layers.push_back(layer);
    c.animator->SetController(controller);
    c.collider = go->AddComponent<engine::BoxCollider>();
    c.npc = go->AddConfiguredComponent<CharacterConversation>([&](CharacterConversation& n) {
      n._npcType = type;
      n._behaviour = c.runner;
      n._npcAnimator = c.animator;
      n._dialogs = std::move(graphs);
      n.VCam = c.cam;
      n._collider = c.collider;
    });
    // One frame runs before the character is handed out. Tests that measure time must take their
    // start after Make().
    engine::Engine::Tick(0.01);
    return c;
  }
  // The listeners capture the caller's struct by reference, so it must stay where it is for as
  // long as the events can fire; counts on a copy would not move.
  static void Count(Character& c) {
    c.npc->OnDialogStarted.Add([&c] { ++c.started; });
    c.npc->OnDialogFinished.Add([&c] { ++c.finished; });
  }
  // Plays on to the end, answering "No" once: the continue hook goes on at once.
  static bool PlayThrough(Character& c, int finishedBefore) {
    c.runner->WaitForContinueInput = [](std::function<void()> go) { go(); };
    Tellweave::AnswerNode* answered = nullptr;
    // Ends on the count of finished talks, so Count() must have been called. With finishedBefore =
    // 2 it waits for the third finish, and a talk that never ends makes it return false at the
    // time limit.
    return RunUntil([&] {
      // The predicate runs again and again while the runner may still stand on the same answer
      // node; remembering the node keeps it from being answered twice.
      if (auto* a = c.runner->CurrentAnswerNode(); a && a != answered) {
        answered = a;
        // Entry 1 is the second answer. The link is weak and the locked pointer is dropped after
        // the call, so the node stays valid only because the graph owns it.
        c.runner->SetCurrentNodeAndHandleDialogGraph(a->ChildSentenceNodes[1].lock().get());
      }
      return c.finished > finishedBefore;
    });
  }
  Label* Text() { return document->rootVisualElement()->Q<Label>("DialogLabel"); }
  void Tap() {
    // The panel is brought up to date before the click, so the tap meets the elements as they are
    // now.
    UIRuntime::MainPanel().Update();
    UIRuntime::MainPanel().Click(*document->rootVisualElement()->Q("DialogPanel"));
  }
  engine::UIDocument* document = nullptr;
  DialogDisplayerUI* displayer = nullptr;
};

// The state the body is in or fading into.
std::string State(engine::Animator* a) {
  // A zero hash means no transition is running, and the current state is the answer. During a fade
  // the target counts, so tests need not wait for the fade to end.
  auto next = a->GetNextAnimatorStateInfo(0);
  return next.shortNameHash ? next.name : a->GetCurrentAnimatorStateInfo(0).name;
}

// Stands in for the encounter and records each CanInteract value in order, so a test can tell a
// gate that was closed and reopened from one that was never touched.
class FakeEncounter : public EncounterHooks {
 public:
  int DifficultyWildEncounter() const override { return difficulty; }
  void CanInteract(bool value) override { gate.push_back(value); }
  int difficulty = 1;
  std::vector<bool> gate;
};

}  // namespace

TEST_F(Conversation, TheCameraShowsTwoSecondsBeforeTheRunnerAndASecondStartIsIgnored) {
  auto c = Make("Sky", {Graph("first"), Graph("second")});
  Count(c);
  double t0 = engine::Time::timeAsDouble();
  c.npc->StartDialog();
  EXPECT_TRUE(c.cam->activeSelf());
  EXPECT_TRUE(c.npc->InCameraPhase());
  // Used as a wait: the runner is not due for 2 s, so this runs out after 0.5 s and its result is
  // ignored.
  RunUntil([&] { return c.runner->IsDialogStarted(); }, 0.5);
  c.npc->StartDialog();  // during the camera phase
  EXPECT_TRUE(c.collider->enabled());
  ASSERT_TRUE(RunUntil([&] { return c.runner->IsDialogStarted(); }));
  // Had the second start at 0.5 s restarted the wait, the runner would have come at about 2.5 s.
  EXPECT_NEAR(Since(t0), 2.0, 0.02);
  EXPECT_EQ(c.started, 1);
  EXPECT_EQ(c.npc->CurrentDialogId(), "first");
  // The index has already moved on to the next graph, so it is 1 while "first", entry 0, is
  // playing.
  EXPECT_EQ(c.npc->CurrentDialogIndex(), 1);
  // The tap target goes off with the runner's start, not with the camera phase, where it was still
  // on.
  EXPECT_FALSE(c.collider->enabled());
  // The sentence's animation plays on the character.
  engine::Engine::Tick(0.01);
  EXPECT_EQ(State(c.animator), "Greeting");

  c.runner->WaitForContinueInput = [](std::function<void()> go) { go(); };
  ASSERT_TRUE(PlayThrough(c, 0));
  EXPECT_EQ(c.finished, 1);
  EXPECT_FALSE(c.cam->activeSelf());
}

TEST_F(Conversation, TheViewTypesCompletesOnATapAndMovesOnAtTheNext) {
  auto c = Make("Sky", {Graph("talk")}, CharacterNpc::Sky, true);
  Count(c);
  auto* root = document->rootVisualElement()->Q("Root");
  EXPECT_EQ(root->style().display, DisplayStyle::None);
  c.npc->StartDialog();
  ASSERT_TRUE(RunUntil([&] { return c.runner->IsDialogStarted(); }));
  EXPECT_EQ(root->style().display, DisplayStyle::Flex);  // shown when the dialogue starts
  // The first letter is already there when the runner starts. Only changes are recorded, so 12
  // frames, 0.12 s, leave just three entries.
  std::vector<std::string> seen{Text()->text()};
  for (int frame = 0; frame < 12; ++frame) {
    engine::Engine::Tick(0.01);
    if (Text()->text() != seen.back()) seen.push_back(Text()->text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"H", "Hi", "Hi "}));
  // The text stands at "Hi " here, so this tap lands in the middle of typing and fills in the
  // rest.
  Tap();
  engine::Engine::RunFrames(5, 0.01);
  EXPECT_EQ(Text()->text(), "Hi Ren");
  engine::Engine::RunFrames(20, 0.01);
  EXPECT_EQ(c.runner->CurrentAnswerNode(), nullptr) << "the completing tap does not move on";
  Tap();
  // The move to the answer node shows only after a frame.
  engine::Engine::Tick(0.01);
  ASSERT_NE(c.runner->CurrentAnswerNode(), nullptr);
  auto* yes = document->rootVisualElement()->Q<Button>("Button1");
  EXPECT_EQ(yes->text(), "Yes, Ren");
  UIRuntime::MainPanel().Update();
  UIRuntime::MainPanel().Click(*yes);
  // The braces belong to the expected text: this sentence is shown as written, while the answer
  // button above carries the name.
  ASSERT_TRUE(RunUntil([&] { return Text()->text() == "To {player}'s wheel"; })) << Text()->text();
  EXPECT_TRUE(log.Contains("Quest Accepted!"));
  // Taps on every pass, so it does not matter how many sentences remain or whether a tap completes
  // one or moves on.
  ASSERT_TRUE(RunUntil([&] {
    Tap();
    return c.finished > 0;
  }));
  EXPECT_EQ(root->style().display, DisplayStyle::None);
  EXPECT_FALSE(c.cam->activeSelf());
}

TEST_F(Conversation, GraphsPlayInListOrderAndAnEmptyListEndsAtOnce) {
  auto c = Make("Viki", {Graph("g0", false), Graph("g1", false), Graph("g2", false)}, CharacterNpc::Viki);
  Count(c);
  c.runner->WaitForContinueInput = [](std::function<void()> go) { go(); };
  std::vector<std::string> played;
  // Five starts on three graphs: entries 0, 1 and 2 in turn, after which the last one repeats.
  for (int i = 0; i < 5; ++i) {
    c.npc->StartDialog();
    played.push_back(c.npc->CurrentDialogId());
    // Without the character's spawn the runner starts on the same frame, the body is hidden,
    // the tap target stays and nothing is animated.
    EXPECT_TRUE(c.runner->IsDialogStarted());
    EXPECT_FALSE(c.animator->gameObject()->activeSelf());
    EXPECT_TRUE(c.collider->enabled());
    EXPECT_FALSE(c.cam->activeSelf());
    int before = c.finished;
    ASSERT_TRUE(PlayThrough(c, before));
  }
  EXPECT_EQ(played, (std::vector<std::string>{"g0", "g1", "g2", "g2", "g2"}));
  EXPECT_EQ(State(c.animator), "Idle");
  // A replaced list takes effect at the next start, even after the old one has been played to its
  // end.
  c.npc->SetDialogData(std::vector<DialogNodeGraphPtr>{Graph("h0", false)});
  c.npc->StartDialog();
  EXPECT_EQ(c.npc->CurrentDialogId(), "h0");

  auto empty = Make("Kai", {}, CharacterNpc::Kai);
  Count(empty);
  empty.npc->StartDialog();
  // The finish is raised inside StartDialog, with no frame in between and no start before it. Code
  // that waits for the finish is therefore not left hanging.
  EXPECT_EQ(empty.finished, 1);
  EXPECT_EQ(empty.started, 0);
}

TEST_F(Conversation, TheEncounterTutorialPlaysOnceAcrossARestart) {
  for (int run = 0; run < 2; ++run) {
    // The manager keeps a pointer to this object, which must outlive it; the engine reset at the
    // end of the loop body runs while it is still in scope.
    FakeEncounter encounter;
    auto sky = Make("Sky", {Graph("intro")});
    auto viki = Make("Viki", {Graph("viki-talk")}, CharacterNpc::Viki);
    Count(viki);
    bool tutorialEnded = false;
    auto* manager = engine::GameObject::Create("NpcManager")->AddConfiguredComponent<NpcManager>([&](NpcManager& m) {
      m._energyCollection = Graph("energy", true, 0);
      m._skillPanel = Graph("skills");
      m._VelmoraReward = Graph("reward");
      // Index 1 sends the tutorial to Viki, whose own list holds only "viki-talk".
      m._wildEncounterTuto = Graph("tutorial", true, 1);
      m._npcs = {sky.npc, viki.npc};
      m._bubbleWildEncounter = &encounter;
    });
    manager->OnWildEncounterTutorialEnd.Add([&] { tutorialEnded = true; });
    engine::Engine::Tick(0.01);
    viki.runner->WaitForContinueInput = [](std::function<void()> go) { go(); };
    encounter.OnEncounterStart.Invoke();
    // The repeated start must change nothing: the gate below still holds a single false.
    encounter.OnEncounterStart.Invoke();
    if (run == 0) {
      EXPECT_EQ(viki.npc->CurrentDialogId(), "tutorial");
      EXPECT_EQ(encounter.gate, std::vector<bool>{false});
      ASSERT_TRUE(PlayThrough(viki, 0));
      EXPECT_FALSE(tutorialEnded);  // one main-loop pass later
      engine::Engine::Tick(0.01);
      EXPECT_TRUE(tutorialEnded);
      EXPECT_EQ(encounter.gate, (std::vector<bool>{false, true}));
      EXPECT_TRUE(NpcManager::WasShown("tutorial"));
    } else {
      // 3 s is longer than the 2 s camera phase, so a tutorial started by mistake would have
      // reached its runner.
      engine::Engine::RunFrames(300, 0.01);
      EXPECT_EQ(viki.finished, 0);
      EXPECT_EQ(viki.npc->CurrentDialogId(), "");
      EXPECT_TRUE(encounter.gate.empty());
      EXPECT_FALSE(tutorialEnded);
    }
    // A restart: a fresh engine that reads the saved preferences again.
    engine::Engine::Reset();
    // The second run passes only if the mark from the first is still found after this reload.
    engine::PlayerPrefs::Reload();
  }
}

TEST_F(Conversation, TheShownMarkIsTheFinishedCharactersOwnGraph) {
  auto sky = Make("Sky", {Graph("sky-talk", false)});
  auto viki = Make("Viki", {Graph("viki-talk", false)}, CharacterNpc::Viki);
  Count(sky);
  sky.runner->WaitForContinueInput = [](std::function<void()> go) { go(); };
  engine::GameObject::Create("NpcManager")->AddConfiguredComponent<NpcManager>([&](NpcManager& m) {
    m._energyCollection = Graph("energy");
    m._skillPanel = Graph("skills");
    m._npcs = {sky.npc, viki.npc};
    // Sky talks while Viki is selected, so a mark taken from the selection would land on
    // "viki-talk" and fail both checks.
    m._selectedNpc = viki.npc;  // another character
  });
  // The manager gets a frame to connect to its characters before the talk starts.
  engine::Engine::Tick(0.01);
  sky.npc->StartDialog();
  ASSERT_TRUE(PlayThrough(sky, 0));
  EXPECT_TRUE(NpcManager::WasShown("sky-talk"));
  EXPECT_FALSE(NpcManager::WasShown("viki-talk"));
}

TEST_F(Conversation, TheManagerWiresNothingWithoutItsGraphsAndTheRewardNeedsASelection) {
  auto sky = Make("Sky", {Graph("sky-talk", false)});
  auto* manager = engine::GameObject::Create("NpcManager")->AddConfiguredComponent<NpcManager>([&](NpcManager& m) {
    m._npcs = {sky.npc};
  });
  engine::Engine::Tick(0.01);
  EXPECT_TRUE(log.Contains("No DialogData assigned to NpcManager!", engine::LogType::Error));
  // No character is selected and no reward graph is set; the call must report an error and return.
  manager->StartVelmoraReward();
  EXPECT_TRUE(log.Contains("[NpcManager] Failed to start dialog: ", engine::LogType::Error));
  // An unknown type gives null and a warning, so callers have to check the result.
  EXPECT_EQ(manager->GetNpcByType(2), nullptr);
  EXPECT_TRUE(log.Contains("[NpcManager] No NPC found for type 2", engine::LogType::Warning));
}

TEST_F(Conversation, AFingerOnTheCharacterStartsItsTalkAndTheSpentTargetTakesNoMore) {
  UIRuntime::ResetMainPanel(1000, 2000, 1.0f);
  auto* camera = engine::GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<engine::Camera>()->fieldOfView = 90.0f;
  camera->transform()->SetPosition({0, 10, -10});
  // From (0, 10, -10), pitched down by 45 degrees, the view's centre line meets the ground at the
  // origin, where the character stands. The touch at (500, 1000) is the middle of the 1000 by 2000
  // panel.
  camera->transform()->SetRotation(engine::Euler({45, 0, 0}));
  auto c = Make("Sky", {Graph("first"), Graph("second")});
  c.collider->size = {2, 2, 2};
  c.collider->SetEnabled(false);
  c.collider->SetEnabled(true);
  Count(c);
  // Press and release each get a frame of their own, so both are seen by the input.
  auto tap = [] {
    engine::Input::FeedTouchDown(0, {500, 1000});
    engine::Engine::Tick(0.01);
    engine::Input::FeedTouchUp(0, {500, 1000});
    engine::Engine::Tick(0.01);
  };
  tap();
  // Two frames after the tap the runner is still almost 2 s away: OnDialogStarted marks the start
  // of the camera phase, not of the runner.
  EXPECT_EQ(c.started, 1);
  EXPECT_TRUE(c.cam->activeSelf());
  ASSERT_TRUE(PlayThrough(c, 0));
  tap();  // the tap target is spent after the first shown talk
  // "second" is still unplayed, yet the tap does nothing, because the collider went off when the
  // first talk's runner started.
  EXPECT_EQ(c.started, 1);
}

// The character's camera joins the world map's rig: live for the camera phase and the talk,
// above the orbit camera even once a released focus has lifted that to 20, and the map's
// camera is back when the talk ends or when a camera phase is cut short.
TEST_F(Conversation, TheCharactersCameraIsLiveThroughTheTalkAndTheMapCameraComesBack) {
  auto* avatar = engine::GameObject::Create("Avatar")->transform();
  auto rig = worldtest::MakeCameraRig(worldtest::MakeCamera(), avatar);
  engine::Engine::Tick(0.01);
  auto* fountain = worldtest::MakeSizedObject("Fountain", {0, 1, 10}, {2, 2, 2});
  OmbrelMap::FocusSettings focus;
  focus.SetTarget(fountain);
  OmbrelMap::FocusEvents::SetFocus(focus);
  // A predicate that is never true makes this a fixed wait.
  RunUntil([] { return false; }, 0.1);
  OmbrelMap::FocusEvents::ClearFocus();
  RunUntil([] { return false; }, 2);
  // At its default priority of 10 the character's camera would lose to this 20, so the checks
  // below hold only if the talk raises it.
  ASSERT_EQ(rig.orbitCam->priority, 20);
  auto* brain = engine::CameraBrain::Main();
  ASSERT_EQ(brain, rig.brain);
  ASSERT_EQ(brain->ActiveVirtualCamera(), rig.orbitCam);

  auto c = Make("Sky", {Graph("first"), Graph("second")});
  Count(c);
  auto* vcam = c.vcam;
  EXPECT_EQ(brain->ActiveVirtualCamera(), rig.orbitCam);
  c.npc->StartDialog();
  // The brain chooses the live camera during a frame, so each check on it follows a tick.
  engine::Engine::Tick(0.01);
  EXPECT_EQ(brain->ActiveVirtualCamera(), vcam);
  // Together with the tick above, 1.91 s have passed, just short of the 2 s at which the runner
  // starts.
  RunUntil([&] { return c.runner->IsDialogStarted(); }, 1.9);
  EXPECT_TRUE(c.npc->InCameraPhase());
  EXPECT_EQ(brain->ActiveVirtualCamera(), vcam);
  ASSERT_TRUE(RunUntil([&] { return c.runner->IsDialogStarted(); }));
  engine::Engine::Tick(0.01);
  EXPECT_EQ(brain->ActiveVirtualCamera(), vcam) << "the camera stays while the character speaks";
  ASSERT_TRUE(PlayThrough(c, 0));
  engine::Engine::Tick(0.01);
  EXPECT_EQ(brain->ActiveVirtualCamera(), rig.orbitCam);
  // The raise is undone at the end; a leftover high priority would carry over into later camera
  // choices.
  EXPECT_EQ(vcam->priority, 10);
  EXPECT_FALSE(c.cam->activeSelf());

  // Switched off during the camera phase: the map's view comes back, and the next start plays.
  c.npc->StartDialog();
  engine::Engine::Tick(0.01);
  EXPECT_EQ(brain->ActiveVirtualCamera(), vcam);
  // Cutting the phase short has to do the same clean-up as a finished talk: camera released and
  // priority back at 10.
  c.npc->SetEnabled(false);
  engine::Engine::Tick(0.01);
  EXPECT_EQ(brain->ActiveVirtualCamera(), rig.orbitCam);
  EXPECT_EQ(vcam->priority, 10);
  c.npc->SetEnabled(true);
  // A start during a camera phase is ignored, so this one works only if disabling also ended the
  // phase.
  c.npc->StartDialog();
  EXPECT_TRUE(c.npc->InCameraPhase());
  engine::Engine::Tick(0.01);
  EXPECT_EQ(brain->ActiveVirtualCamera(), vcam);
}

TEST_F(Conversation, ACameraObjectWithoutAVirtualCameraIsReported) {
  auto* go = engine::GameObject::Create("Kai");
  auto* cam = engine::GameObject::Create("Kai-VCam", go->transform());
  // Only the camera is set: no runner, animator, collider or graphs. The warning names both the
  // character and the camera object.
  go->AddConfiguredComponent<CharacterConversation>([&](CharacterConversation& n) { n.VCam = cam; });
  engine::Engine::Tick(0.01);
  EXPECT_TRUE(log.Contains("Kai's camera object 'Kai-VCam' has no virtual camera", engine::LogType::Warning));
}

// The encounter's view over its document and its sounds.

#include <gtest/gtest.h>

#include "platform/Debug.h"
#include "tests/story_encounter/EncounterRig.h"

using namespace WildEncounters;
using namespace engine::UIElements;

namespace {

// Runs BubbleEncounterUI against the real Encounter.uxml without a game around it: tests call the
// view's methods directly and read the result back from the document's elements. Only the sound
// test builds a full scene on top.
class EncounterView : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine is global, so leftovers of an earlier test are cleared before anything is
    // created. The view comes last because its constructor takes the finished document.
    engine::Engine::Reset();
    engine::Random::InitState(5);
    UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
    OmbrelUI::SafeArea::RegisterFactory();
    auto asset = VisualTreeAsset::LoadFromFile(EncounterRig::AssetPath("ui/Encounter/Encounter.uxml"));
    document = engine::GameObject::Create("View")->AddConfiguredComponent<engine::UIDocument>(
        [&](engine::UIDocument& d) { d.visualTreeAsset = asset; });
    ui = std::make_unique<BubbleEncounterUI>(document);
  }
  void TearDown() override {
    // The view holds a pointer to the document, so it goes first, while the engine's objects still
    // exist.
    ui.reset();
    engine::Engine::Reset();
  }
  // Expects the label to exist; a wrong name dereferences null rather than failing the test
  // neatly.
  std::string Text(const std::string& name) { return document->rootVisualElement()->Q<Label>(name)->text(); }
  // Looks at the element's own display only, not at its parents. After SafeArea is hidden, a
  // button inside it can still report false here, unlike with Scene::Shown.
  bool Hidden(const std::string& name) {
    return document->rootVisualElement()->Q(name)->style().display == DisplayStyle::None;
  }

  // A member, so it is already capturing when SetUp builds the view, and it is destroyed after ui.
  engine::LogCapture log;
  engine::UIDocument* document = nullptr;
  std::unique_ptr<BubbleEncounterUI> ui;
};

TEST_F(EncounterView, ScoreAndComboFollowThePops) {
  struct Step {
    char pop;  // 'b' bubble, 'x' bomb
    const char* score;
    const char* combo;
  };
  // The score is bubbles minus bombs and may go below zero: three bubbles and four bombs give -1.
  // The combo counts bubbles in a row and is shown from the second on; a bomb clears it, so the
  // first bubble after the bombs brings the score to 0 with an empty combo.
  const std::vector<Step> steps{{'b', "Score: 1", ""},  {'b', "Score: 2", "x2"}, {'b', "Score: 3", "x3"},
                                {'x', "Score: 2", ""},  {'x', "Score: 1", ""},   {'x', "Score: 0", ""},
                                {'x', "Score: -1", ""}, {'b', "Score: 0", ""},   {'b', "Score: 1", "x2"}};
  for (const auto& s : steps) {
    if (s.pop == 'b') ui->BubblePop();
    else ui->BombPop();
    EXPECT_EQ(Text("Score"), s.score);
    EXPECT_EQ(Text("Combo"), s.combo);
  }
  EXPECT_TRUE(log.Contains("[BubbleEncounterUI] BubblePop called."));
  EXPECT_TRUE(log.Contains("[BubbleEncounterUI] BombPop called."));
  // Restart empties the label instead of writing "Score: 0". The next pop giving 1 shows that the
  // bomb count was cleared as well, not just the bubbles.
  ui->Restart();
  EXPECT_EQ(Text("Score"), "");
  EXPECT_EQ(ui->bubblesPopped(), 0);
  ui->BubblePop();
  EXPECT_EQ(Text("Score"), "Score: 1");
}

TEST_F(EncounterView, PanelsThroughAnEncounter) {
  // Reset: game panel shown, reward and quit hidden, labels empty.
  EXPECT_FALSE(Hidden("GameUI"));
  EXPECT_TRUE(Hidden("Reward"));
  EXPECT_TRUE(Hidden("QuitButton"));
  ui->ShowGameUI();
  EXPECT_FALSE(Hidden("SafeArea"));
  EXPECT_FALSE(Hidden("QuitButton"));
  ui->HideQuitButton();
  EXPECT_TRUE(Hidden("QuitButton"));
  // One tier reaches three places: its name becomes the label's text, its colour the label's
  // style, and its performance a class on the result background.
  ui->ChangeTierUI(ScoreTier{"Genial", OmbrelApi::EPerformanceType::Great, engine::Color(0.2f, 0.5f, 0.9f, 1), 10, 15, 0, 35});
  EXPECT_EQ(Text("Tier"), "Genial");
  EXPECT_EQ(document->rootVisualElement()->Q<Label>("Tier")->style().color, engine::Color(0.2f, 0.5f, 0.9f, 1));
  auto* bg = document->rootVisualElement()->Q("Background-Result");
  // Compares the whole class list, so a second class left beside "Great" would fail too.
  EXPECT_EQ(bg->GetClasses(), std::vector<std::string>{"Great"});
  // A reward of nothing still opens the panel and reads "+0". The second request, made while the
  // panel is open, replaces the text and does not add to it.
  ui->RequestReward(0);
  EXPECT_TRUE(Hidden("GameUI"));
  EXPECT_FALSE(Hidden("Reward"));
  EXPECT_EQ(Text("SapQuantity"), "+0");
  ui->RequestReward(35);
  EXPECT_EQ(Text("SapQuantity"), "+35");

  int confirmed = 0, quit = 0;
  ui->OnRewardConfirmed = [&] {
    ++confirmed;
    // Checked inside the callback, because after the click it could no longer be told whether
    // hiding or confirming came first.
    EXPECT_TRUE(Hidden("Reward")) << "the panel goes before the confirmation";
  };
  ui->ForceQuit = [&] { ++quit; };
  // Lays the panel out again before the click, since the reward panel has only just been made
  // visible. The same goes for the quit button below.
  UIRuntime::MainPanel().Update();
  UIRuntime::MainPanel().Click(*document->rootVisualElement()->Q("ReturnToWorld"));
  EXPECT_EQ(confirmed, 1);
  EXPECT_TRUE(Hidden("SafeArea"));
  // The confirmation hid everything, so the view is opened once more to reach the quit button.
  // This also shows that it can be used again after a reward.
  ui->ShowGameUI();
  UIRuntime::MainPanel().Update();
  UIRuntime::MainPanel().Click(*document->rootVisualElement()->Q("QuitButton"));
  EXPECT_EQ(quit, 1);
  EXPECT_TRUE(Hidden("SafeArea"));
  EXPECT_TRUE(Hidden("GameUI"));
}

TEST_F(EncounterView, WithoutSafeAreaNothingIsShownButCountersCount) {
  // Has the game panel and the score label but no SafeArea, so what the checks see comes from that
  // one missing element.
  auto asset = VisualTreeAsset::FromString("<UXML><VisualElement name=\"GameUI\"/><Label name=\"Score\"/></UXML>");
  auto* bare = engine::GameObject::Create("Bare")->AddConfiguredComponent<engine::UIDocument>(
      [&](engine::UIDocument& d) { d.visualTreeAsset = asset; });
  BubbleEncounterUI view(bare);
  EXPECT_TRUE(log.Contains("\"SafeArea\" element was not found", engine::LogType::Error));
  view.ShowGameUI();
  view.BubblePop();
  view.BubblePop();
  view.RequestReward(5);
  // Both pops are counted although the label stays empty: counting does not depend on the view
  // being usable.
  EXPECT_EQ(view.bubblesPopped(), 2);
  EXPECT_EQ(bare->rootVisualElement()->Q<Label>("Score")->text(), "");
  // No value at all, as opposed to a value that means shown: ShowGameUI did not touch the panel's
  // style.
  EXPECT_FALSE(bare->rootVisualElement()->Q("GameUI")->style().display.has_value());
  // A null document is accepted as well, and the bomb is still counted.
  BubbleEncounterUI none(nullptr);
  none.BombPop();
  EXPECT_EQ(none.bombsPopped(), 1);
}

// Sounds of one encounter: its music at the start, a pop effect per pop, the world's music
// back at the end, and the cat's calls from one routine only, even across a quick restart.
TEST_F(EncounterView, SoundsOfAnEncounter) {
  auto stats = EncounterRig::LoadStats("normal");
  // Build resets the panel for its own document. The spike is left out, as no sound checked here
  // depends on it.
  auto scene = EncounterRig::Build({.stats = {stats}, .withSpike = false});
  EncounterRig::Player player{scene};
  // Counts over the entries the effects source holds, not just the newest, which is why the last
  // check below works with a difference. An entry without a clip is passed over.
  auto oneShots = [&](const std::string& clip) {
    int n = 0;
    for (const auto& o : scene.sfx->oneShots())
      if (o.clip && o.clip->name == clip) ++n;
    return n;
  };
  auto catCalls = [&] { return oneShots("cat_meow_1") + oneShots("cat_meow_2"); };
  // During a change of music both sources may be playing. The volume limit of 0.5 skips one that
  // is nearly faded out, and an empty name means that neither is loud enough.
  auto playingMusic = [&] {
    for (auto& src : {scene.musicA, scene.musicB})
      if (src->isPlaying() && src->clip() && src->volume() > 0.5f) return src->clip()->name;
    return std::string();
  };
  scene.encounter->BeginEncounterFrom(scene.cat, EWildEncounterDifficultyLevel::Normal);
  EXPECT_EQ(catCalls(), 1) << "the first call comes at once";
  player.RunFor(2.5);
  EXPECT_EQ(playingMusic(), "music_encounter");
  // Raises the events directly, with no bubble or bomb involved, so the effect counts depend only
  // on who listens to them.
  scene.encounter->bubblePop.Invoke();
  scene.encounter->bombPop.Invoke();
  scene.encounter->bubblePop.Invoke();
  EXPECT_EQ(oneShots("sfx_bubble_pop"), 2);
  EXPECT_EQ(oneShots("sfx_bomb_pop"), 1);
  player.RunFor(0.5);
  scene.encounter->ForceQuit();
  EXPECT_FALSE(scene.audio->OnEncounter());
  player.RunFor(2.5);
  EXPECT_EQ(playingMusic(), "music_world");
  // Restarted while the old routine is still waiting: only one routine calls.
  scene.encounter->BeginEncounterFrom(scene.cat, EWildEncounterDifficultyLevel::Normal);
  // Checked right after the restart, before a frame runs, so the old routine has to be gone by
  // then and not merely at its next wake-up.
  EXPECT_EQ(scene.audio->RunningCatRoutines(), 1);
  // Read after the restart, so the call made at once on starting is not part of the count below.
  const int before = catCalls();
  player.RunFor(12.0);
  const int calls = catCalls() - before;
  // With gaps of 3 to 6 s, 12 s hold at least 12 / 6 = 2 calls and at most 12 / 3 = 4; the limit
  // of 5 leaves one to spare. Two routines would make between 4 and 8, so this alone might miss a
  // second one, which is why the routines are counted above.
  EXPECT_GE(calls, 2);
  EXPECT_LE(calls, 5) << "one call every 3 to 6 s";
}

}  // namespace

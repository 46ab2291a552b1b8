// The demo content's story records, read through the asset catalogue: five step quests and
// the intro, first and closing talks, every graph passing its check.

#include <set>

#include "DialogFixture.h"
#include "platform/assets/Addressables.h"
#include "story/StoryContent.h"

using namespace Tellweave;

namespace {

// The base SetUp resets the engine, so it runs first and the catalogue is loaded into the fresh
// engine. The tests then read the real content from the source tree, and an edit to a story asset
// can make them fail.
class StoryContentTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    engine::AddressablesSettings s;
    s.catalogueFile = std::filesystem::path(OMBREL_SOURCE_DIR) / "assets" / "catalogue.json";
    engine::Addressables::Initialize(s);
  }
  // Runs the engine until the task is done, since loading advances with its frames. It checks with
  // EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a value.
  template <class T>
  T Await(engine::Task<T> task) {
    auto done = [&] { return task.IsDone(); };
    EXPECT_TRUE(RunUntil(done, 5));
    return task.Result();
  }
  // Keeps the order in which the catalogue resolves the label. The tests compare whole lists, so
  // an extra, missing or moved entry fails them.
  std::vector<std::string> Keys(const std::string& label) {
    std::vector<std::string> keys;
    for (const auto* e : engine::Addressables::GetCatalogue().Resolve(label)) keys.push_back(e->key);
    return keys;
  }
};

}  // namespace

TEST_F(StoryContentTest, FiveStepQuestsWithTheirObjectivesAndStickers) {
  const std::vector<std::string> steps{"Wheel", "Dome", "Art", "Merlion", "MarinaBay"};
  std::vector<std::string> expected;
  for (const auto& s : steps) expected.push_back("Story/Quests/" + s);
  EXPECT_EQ(Keys("story-quests"), expected);
  std::set<std::string> ids;
  for (const auto& key : expected) {
    LocalQuestPtr q = Await(StoryContent::LoadLocalQuestAsync(key));
    ASSERT_NE(q, nullptr) << key;
    ids.insert(q->questId);
    // Asserted, not just expected, because the next lines index the three objectives.
    ASSERT_EQ(q->objectives.size(), 3u) << key;
    EXPECT_FALSE(q->objectives[0].hidden);
    EXPECT_TRUE(q->objectives[1].hidden) << "shown at the check-in";
    EXPECT_TRUE(q->objectives[2].hidden);
    EXPECT_EQ(q->status, OmbrelApi::ECharacterQuestStatus::In_progress);
    EXPECT_GT(q->exp, 0);
    // Adds up the six sticker counts; a sum of 1 means that a quest gives a single sticker.
    const int stickers = q->merlion + q->marinaBay + q->flyWheel + q->artScience + q->flowerDome + q->superTree;
    EXPECT_EQ(stickers, 1) << key;
    EXPECT_EQ(q->ToDto().Target, 3);
  }
  // The set drops duplicates, so a size of five shows that no two quests share an id.
  EXPECT_EQ(ids.size(), 5u);
}

TEST_F(StoryContentTest, EveryTalkLoadsCleanAndTheIntroPlays) {
  std::vector<std::string> expected{"Story/Dialogs/velmora_intro", "Story/Dialogs/velmora_intro_after"};
  for (const char* s : {"wheel", "dome", "art", "merlion", "marinabay"}) {
    expected.push_back(std::string("Story/Dialogs/velmora_") + s + "_first");
    expected.push_back(std::string("Story/Dialogs/velmora_") + s + "_after");
  }
  EXPECT_EQ(Keys("story-dialogs"), expected);
  // Gathered over all talks: not each of them needs answers, variables or non-ASCII text, but the
  // content as a whole must exercise all three.
  bool answers = false, variables = false, multiByte = false;
  for (const auto& key : expected) {
    DialogGraphLoad load = Await(StoryContent::LoadDialogGraphAsync(key));
    EXPECT_TRUE(load.problems.empty()) << key;
    ASSERT_TRUE(load.graph && load.graph->NodesList && !load.graph->NodesList->empty()) << key;
    // The id inside the graph has to match the last part of its catalogue key.
    EXPECT_EQ("Story/Dialogs/" + load.graph->id, key);
    EXPECT_GE(load.graph->CharacterNpcIndex, 0);
    EXPECT_LE(load.graph->CharacterNpcIndex, 2);
    variables |= !load.graph->Variables.empty();
    for (const auto& n : *load.graph->NodesList) {
      if (auto* a = dynamic_cast<AnswerNode*>(n.get())) {
        answers = true;
        // Answers and follow-up sentences are paired by index, so there may not be more follow-ups
        // than answers.
        EXPECT_GE(a->Answers.size(), a->ChildSentenceNodes.size());
      }
      // A text with fewer code points than bytes contains at least one multi-byte character.
      if (auto* s = dynamic_cast<SentenceNode*>(n.get()))
        multiByte |= Utf8::CodePointCount(s->GetText()) != s->GetText().size();
    }
  }
  EXPECT_TRUE(answers);
  EXPECT_TRUE(variables);
  EXPECT_TRUE(multiByte);

  RunnerRig rig;
  std::vector<std::string> calls;
  // Bound before the dialog starts, so that the graph finds the function when it reaches the call.
  rig.runner->BindExternalFunction("AcceptedQuest", [&] { calls.push_back("accepted"); });
  std::vector<std::string> lines;
  rig.runner->SentenceNodeActivatedWithParameter.Add([&](std::string n, std::string t) { lines.push_back(n + ": " + t); });
  rig.runner->StartDialog(Await(StoryContent::LoadDialogGraphAsync("Story/Dialogs/velmora_intro")).graph);
  bool choosing = false;
  rig.runner->AnswerNodeActivatedWithParameter.Add([&](int) { choosing = true; });
  // The bound of ten steps ends the test if the graph runs in a circle; the check on rig.finished
  // after the loop then fails.
  for (int step = 0; step < 10 && rig.finished == 0; ++step) {
    auto waiting = [&] { return rig.proceed != nullptr || choosing || rig.finished > 0; };
    ASSERT_TRUE(RunUntil(waiting));
    if (choosing) {
      // Cleared before moving on, because the next node may raise it again during the call below.
      choosing = false;
      rig.runner->SetCurrentNodeAndHandleDialogGraph(rig.runner->CurrentAnswerNode()->ChildSentenceNodes[0].lock().get());
      continue;
    }
    rig.Continue();
    engine::Engine::Tick(0.01);
  }
  EXPECT_EQ(rig.finished, 1);
  // Exactly one entry: the quest must be accepted once, neither skipped nor repeated.
  EXPECT_EQ(calls, (std::vector<std::string>{"accepted"}));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Sky: Hi explorer! I am Sky, and this city is full of lost cats.");
}

// Looks at the task's state instead of using Await, since a faulted task has no graph to return.
TEST_F(StoryContentTest, AMissingKeyFailsTheLoad) {
  auto task = StoryContent::LoadDialogGraphAsync("Story/Dialogs/nobody");
  auto done = [&] { return task.IsDone(); };
  ASSERT_TRUE(RunUntil(done, 2));
  EXPECT_TRUE(task.IsFaulted());
}

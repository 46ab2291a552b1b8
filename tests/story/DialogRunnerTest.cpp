// The dialogue graph asset and its runner on the virtual clock.

#include "DialogFixture.h"
#include "platform/ui/UIDocument.h"

using namespace Tellweave;
using engine::LogType;

namespace {

// Parses the asset anew on each call, so a test may change variables in its graph without touching
// another's. Load problems are dropped here; GraphAssetsAreChecked asserts that this graph has
// none.
DialogNodeGraphPtr Fixture() { return LoadDialogGraph(std::string(kFixtureGraph)).graph; }

// Every runner event in order, with its game time since the start.
struct Recorder {
  // The handlers hold a pointer to this recorder and nothing removes them, so it must stay at one
  // address, and its runner must raise no more events once it is gone.
  std::vector<std::string> events;
  // Taken when the recorder is built. Build it right before StartDialog to have the first events
  // read 0.00, or in the middle of a dialogue to leave out what came before.
  double start = engine::Time::timeAsDouble();
  explicit Recorder(DialogBehaviour& r) {
    auto at = [this](const std::string& what) { events.push_back(what + "@" + Format(Since(start))); };
    r.SentenceNodeActivated.Add([at] { at("sentence"); });
    r.SentenceNodeActivatedWithParameter.Add([at](std::string n, std::string t) { at("say " + n + ": " + t); });
    r.SentenceStarted.Add([at] { at("started"); });
    r.DialogTextCharWrote.Add([at] { at("char"); });
    r.DialogTextSkipped.Add([at](std::string t) { at("skipped " + t); });
    r.SentenceEnded.Add([at] { at("ended"); });
    r.AnswerNodeActivated.Add([at] { at("answers"); });
    r.AnswerNodeSetUp.Add([at](int i, std::string t) { at("answer " + std::to_string(i) + " " + t); });
    r.AnswerButtonSetUp.Add([at](int i, AnswerNode*) { at("button " + std::to_string(i)); });
    r.AnswerNodeActivatedWithParameter.Add([at](int n) { at("offered " + std::to_string(n)); });
    r.MaxAmountOfAnswerButtonsCalculated.Add([at](int n) { at("max " + std::to_string(n)); });
    r._onDialogStarted.Add([at] { at("dialog started"); });
    r.AddListenerToDialogFinishedEvent([at] { at("finished"); });
  }
  // Always two decimals, so 0.3 becomes "0.30" and the tests can compare whole strings.
  static std::string Format(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", t);
    return buf;
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : events) n += e.rfind(prefix, 0) == 0;
    return n;
  }
};

class DialogRunner : public StoryTest {};

}  // namespace

// Walks hello, ask, yes and bye. After each Continue() the test runs frames before it looks, since
// the runner moves on during a later frame and not inside the callback.
TEST_F(DialogRunner, PlaysTheFixtureSentenceBySentence) {
  RunnerRig rig;
  std::vector<std::string> calls;
  // Both answers get a function so that a wrong branch would show up in `calls`, not just a
  // missing entry.
  rig.runner->BindExternalFunction("AcceptedQuest", [&] { calls.push_back("accepted"); });
  rig.runner->BindExternalFunction("DeclinedQuest", [&] { calls.push_back("declined"); });
  auto graph = Fixture();
  // Must come before StartDialog, which raises the first events inside the call itself.
  Recorder rec(*rig.runner);
  rig.runner->StartDialog(graph);
  // A filled `proceed` means the runner has called its continue hook, which it does after the
  // sentence has ended.
  ASSERT_TRUE(RunUntil([&] { return rig.proceed != nullptr; }));
  // "Hi Ren": a character every 0.05 s from the first frame, ended six delays after the start.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"dialog started@0.00", "max 2@0.00", "sentence@0.00",
                                                  "say Sky: Hi Ren@0.00", "started@0.00", "char@0.00", "char@0.05",
                                                  "char@0.10", "char@0.15", "char@0.20", "char@0.25", "ended@0.30"}));
  EXPECT_EQ(rig.runner->CurrentSentenceNode()->id, "hello");
  EXPECT_EQ(rig.runner->CurrentSentenceNode()->animation, ECharacterConversationState::Greeting);
  EXPECT_FLOAT_EQ(rig.runner->CurrentSentenceNode()->crossFadeTime, 0.25f);
  // 0.3 s of frames without calling the callback: time alone must not move the dialogue on.
  engine::Engine::RunFrames(30, 0.01);
  EXPECT_EQ(rec.Count("answers"), 0) << "the runner waits for its continue callback";

  rec.events.clear();
  rig.Continue();
  engine::Engine::Tick(0.01);
  EXPECT_EQ(rec.Count("answers"), 1);
  EXPECT_EQ(rec.Count("answer 0 Yes, {player}"), 1) << "answer texts go out as authored";
  EXPECT_EQ(rec.Count("answer 1 No"), 1);
  EXPECT_EQ(rec.Count("button 1"), 1);
  EXPECT_EQ(rec.Count("offered 2"), 1);
  ASSERT_NE(rig.runner->CurrentAnswerNode(), nullptr);
  // The same answer has two forms: the set-up event carries the raw text, while GetAnswerText
  // fills in the variables.
  EXPECT_EQ(rig.runner->CurrentAnswerNode()->GetAnswerText(0), "Yes, Ren");
  engine::Engine::RunFrames(50, 0.01);
  EXPECT_EQ(rec.Count("sentence"), 0) << "an answer node waits for a choice";

  // Children are weak links, so lock() gives a pointer that lasts only because `graph` still owns
  // the node. Child 0 is "yes", and its external function has already run when this call returns.
  rig.runner->SetCurrentNodeAndHandleDialogGraph(rig.runner->CurrentAnswerNode()->ChildSentenceNodes[0].lock().get());
  EXPECT_EQ(calls, (std::vector<std::string>{"accepted"}));
  EXPECT_EQ(rec.Count("say Sky: To {player}'s wheel"), 1) << "a value is not expanded again";
  ASSERT_TRUE(RunUntil([&] { return rig.proceed != nullptr; }));
  rec.events.clear();
  rig.Continue();
  // Continue() empties `proceed` before it calls it, so a filled one here belongs to the next
  // sentence and is not left over from the last.
  ASSERT_TRUE(RunUntil([&] { return rig.proceed != nullptr; }));
  EXPECT_EQ(rec.Count("say Ren: ¡Adiós, niño!"), 1);
  // The text has 13 code points in 16 bytes, as ¡, ó and ñ take two bytes each.
  EXPECT_EQ(rec.Count("char"), 13) << "one step per code point, not per byte";
  // The last line is still waiting to be continued; the dialogue ends only after that.
  EXPECT_EQ(rig.finished, 0);
  rig.Continue();
  engine::Engine::Tick(0.01);
  EXPECT_EQ(rig.finished, 1);
  EXPECT_FALSE(rig.runner->IsDialogStarted());
  EXPECT_EQ(rig.runner->CurrentNode()->id, "bye") << "the last node stays current";
}

TEST_F(DialogRunner, ASkipShowsTheWholeSentenceAtTheEndOfTheRunningDelay) {
  for (bool allowed : {true, false}) {
    RunnerRig rig;
    rig.runner->SetIsCanSkippingText(allowed);
    Recorder rec(*rig.runner);
    // The graph passed here is a temporary, so the play depends on the runner keeping it alive.
    rig.runner->StartDialog(Fixture());
    // Characters come at 0.00, 0.05, 0.10 and 0.15, so four are out at 0.17 and the next is due at
    // 0.20. That is when the skip takes effect, not at the moment of the call.
    engine::Engine::RunFor(0.17, 100);  // the fourth character's delay runs
    rig.runner->ForceSkipCurrentSentence();
    // A second request within the same delay must not give a second skip event.
    rig.runner->ForceSkipCurrentSentence();
    ASSERT_TRUE(RunUntil([&] { return rig.proceed != nullptr; }));
    if (allowed) {
      EXPECT_EQ(rec.Count("char"), 4);
      EXPECT_EQ(rec.Count("skipped Hi Ren@0.20"), 1);
      EXPECT_EQ(rec.Count("ended@0.20"), 1);
    } else {
      // With skipping switched off both requests are ignored and all six characters of "Hi Ren"
      // are typed.
      EXPECT_EQ(rec.Count("char"), 6);
      EXPECT_EQ(rec.Count("skipped"), 0);
    }
    EXPECT_FALSE(rig.runner->IsCurrentSentenceTyping());
  }
}

TEST_F(DialogRunner, EmptyTextsAndSingleSentences) {
  auto g = std::make_shared<DialogNodeGraph>();
  // A new sentence node has an empty text, so there is no character to wait for.
  auto empty = g->AddNode<SentenceNode>("only");
  RunnerRig rig;
  Recorder rec(*rig.runner);
  rig.runner->StartDialog(g);
  // No frame has run yet: start, end and continue hook all happen inside StartDialog.
  EXPECT_EQ(rec.Count("started@0.00"), 1);
  EXPECT_EQ(rec.Count("ended@0.00"), 1) << "an empty text ends at once";
  EXPECT_NE(rig.proceed, nullptr);
  rig.Continue();
  engine::Engine::Tick(0.01);
  EXPECT_EQ(rig.finished, 1) << "a single sentence starts at index 0 and ends the dialogue";
}

TEST_F(DialogRunner, AGraphWithoutNodesEndsAtOnce) {
  RunnerRig rig;
  // Leaves a typewriter running in the middle of "Hi Ren", so that the empty graphs below have
  // something to stop.
  rig.runner->StartDialog(Fixture());
  engine::Engine::RunFor(0.1, 100);
  Recorder rec(*rig.runner);
  auto missing = std::make_shared<DialogNodeGraph>();
  // The list is optional: here there is none at all, while the next graph has one with no entries.
  // Each case has its own warning, and both end the dialogue inside the call.
  missing->NodesList.reset();
  rig.runner->StartDialog(missing);
  // Only the empty graph reports an end; the interrupted fixture dialogue adds none.
  EXPECT_EQ(rig.finished, 1);
  EXPECT_TRUE(log.Contains("Dialog Graph's node list is empty", LogType::Warning));
  rig.runner->StartDialog(std::make_shared<DialogNodeGraph>());
  EXPECT_EQ(rig.finished, 2);
  EXPECT_TRUE(log.Contains("The list of nodes in the DialogNodeGraph is empty", LogType::Warning));
  EXPECT_FALSE(rig.runner->IsDialogStarted());
  // Long enough for the rest of the first sentence, which would have been typed out by 0.30 s, to
  // show up if its typewriter were still running.
  engine::Engine::RunFor(1, 100);
  EXPECT_EQ(rec.Count("sentence"), 0) << "nothing of the earlier dialogue plays again";
  EXPECT_EQ(rec.Count("char"), 0) << "the earlier typewriter stopped";
  EXPECT_EQ(rec.Count("finished"), 2);
}

TEST_F(DialogRunner, StartingAnotherDialogueStopsTheFirstWithoutItsEnd) {
  RunnerRig rig;
  rig.runner->StartDialog(Fixture());
  engine::Engine::RunFor(0.1, 100);
  auto other = LoadDialogGraph(std::string(R"({"NodesList":[{"id":"a","kind":"sentence","Text":"Bye"}]})")).graph;
  // Built after the first dialogue has begun, so the three characters counted below can only be
  // those of "Bye". Any more would come from the old typewriter.
  Recorder rec(*rig.runner);
  rig.runner->StartDialog(other);
  ASSERT_TRUE(RunUntil([&] { return rig.proceed != nullptr; }));
  EXPECT_EQ(rec.Count("char"), 3);
  rig.Continue();
  engine::Engine::Tick(0.01);
  EXPECT_EQ(rig.finished, 1);
}

TEST_F(DialogRunner, AnswerRunsEndAtTheFirstMissingChild) {
  const char* text = R"({"NodesList":[
    {"id":"q","kind":"sentence","Text":"?","ChildNode":"a"},
    {"id":"a","kind":"answer","Answers":["A","B","C"],"ChildSentenceNodes":["x","gone","z"]},
    {"id":"x","kind":"sentence","Text":"x"}, {"id":"z","kind":"sentence","Text":"z"},
    {"id":"q2","kind":"sentence","Text":"?"}, {"id":"none","kind":"answer","Answers":[]}]})";
  DialogGraphLoad load = LoadDialogGraph(std::string(text));
  // A child that does not exist is reported and logged, but the graph still loads. The logged name
  // is empty because this asset has no id.
  ASSERT_EQ(load.problems.size(), 1u);
  EXPECT_EQ(load.problems[0], "node 'a': child 'gone' does not exist");
  EXPECT_TRUE(log.Contains("Dialog graph '': node 'a': child 'gone' does not exist", LogType::Warning));
  RunnerRig rig;
  Recorder rec(*rig.runner);
  rig.runner->StartDialog(load.graph);
  ASSERT_TRUE(RunUntil([&] { return rig.proceed != nullptr; }));
  rig.Continue();
  engine::Engine::Tick(0.01);
  // The children are x, a gap and z. The run stops at the gap, so only x is offered, although z
  // exists and there are three answer texts.
  EXPECT_EQ(rec.Count("offered 1"), 1);
  EXPECT_EQ(rec.Count("button"), 1);

  // An answer node without children ends the dialogue right after it is activated.
  auto* none = dynamic_cast<AnswerNode*>((*load.graph->NodesList)[5].get());
  rec.events.clear();
  rig.runner->SetCurrentNodeAndHandleDialogGraph(none);
  // Activation and end are all that is raised: no answer is set up and no count is offered.
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[0].rfind("answers@", 0), 0u);
  EXPECT_EQ(rec.events[1].rfind("finished@", 0), 0u);
  // The first question never ended, so this single end belongs to the empty answer node.
  EXPECT_EQ(rig.finished, 1);
}

TEST_F(DialogRunner, TheAnswerMaximumCoversEveryGraphStarted) {
  auto graph = [](int answers) {
    auto g = std::make_shared<DialogNodeGraph>();
    auto s = g->AddNode<SentenceNode>("s");
    auto a = g->AddNode<AnswerNode>("a");
    // The maximum is taken from the number of texts, so identical ones will do.
    a->Answers.assign(static_cast<std::size_t>(answers), "x");
    DialogNodeGraph::Link(s, a, {});
    return g;
  };
  RunnerRig rig;
  std::vector<int> reported;
  rig.runner->MaxAmountOfAnswerButtonsCalculated.Add([&](int n) { reported.push_back(n); });
  rig.runner->StartDialog(graph(3));
  rig.runner->StartDialog(graph(2));
  // The second graph has only two answers, yet 3 is reported again: the runner keeps the highest
  // count over all its starts, and a view never has to drop buttons.
  EXPECT_EQ(reported, (std::vector<int>{3, 3}));
}

TEST_F(DialogRunner, ExternalFunctionsBindOnceAndMissingOnesOnlyWarn) {
  RunnerRig rig;
  int first = 0, second = 0;
  // The first binding of a name stays; the second is refused with a warning, which is why only
  // `first` counts up.
  rig.runner->BindExternalFunction("AcceptedQuest", [&] { ++first; });
  rig.runner->BindExternalFunction("AcceptedQuest", [&] { ++second; });
  EXPECT_TRUE(log.Contains("This function (AcceptedQuest) is already binded", LogType::Warning));
  auto* table = rig.runner->ExternalFunctionsHandler();
  EXPECT_FALSE(table->CallExternalFunction("AcceptedQuest").has_value()) << "a bound action returns none";
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  table->BindExternalFunctionBase("Answer", [] { return std::any(42); });
  // any_cast needs the exact stored type and throws on any other, so this also checks that the
  // result comes through as an int.
  EXPECT_EQ(std::any_cast<int>(table->CallExternalFunction("Answer")), 42);
  // An unknown name gives the same empty result as a bound action; only the warning tells them
  // apart.
  EXPECT_FALSE(table->CallExternalFunction("Nobody").has_value());
  EXPECT_TRUE(log.Contains("There is no function with name 'Nobody'", LogType::Warning));

  // A sentence naming an unbound function still plays.
  rig.runner->StartDialog(Fixture());
  ASSERT_TRUE(RunUntil([&] { return rig.proceed != nullptr; }));
  rig.Continue();
  engine::Engine::Tick(0.01);
  // Child 1 is "no", whose DeclinedQuest was never bound here. The warning must not keep its text
  // from being typed.
  rig.runner->SetCurrentNodeAndHandleDialogGraph(rig.runner->CurrentAnswerNode()->ChildSentenceNodes[1].lock().get());
  EXPECT_TRUE(log.Contains("There is no function with name 'DeclinedQuest'", LogType::Warning));
  EXPECT_TRUE(rig.runner->IsCurrentSentenceTyping());
}

// ---- texts ----

TEST_F(DialogRunner, VariablesAreReplacedInOnePass) {
  auto g = Fixture();
  struct Case {
    const char* in;
    const char* out;
  };
  // Only a closed, known key is replaced. In "{{player}}" the inner part matches and the outer
  // braces stay, giving "{Ren}". Unknown keys, keys in another case and unclosed braces pass
  // through unchanged.
  for (Case c : {Case{"", ""}, Case{"plain", "plain"}, Case{"{player}", "Ren"}, Case{"{player}{player}", "RenRen"},
                 Case{"{place}", "{player}'s wheel"}, Case{"{{player}}", "{Ren}"}, Case{"{nobody} {Player}", "{nobody} {Player}"},
                 Case{"{player", "{player"}, Case{"ñ{player}ñ", "ñRenñ"}})
    EXPECT_EQ(g->ApplyVariables(c.in), c.out) << c.in;
  EXPECT_EQ(g->GetVariableValue("place"), "{player}'s wheel");
  // An unknown key comes back in its braces, so a gap stays visible in the text.
  EXPECT_EQ(g->GetVariableValue("missing"), "{missing}");
  EXPECT_FALSE(g->SetVariableValue("missing", "x"));
  // The failed set above must not have added a variable.
  EXPECT_EQ(g->Variables.size(), 2u);
  EXPECT_TRUE(g->SetVariableValue("player", "Mei"));
  EXPECT_EQ(g->ApplyVariables("Hi {player}"), "Hi Mei");

  // Whichever way round the variables are listed, a value that names one stays as it is.
  DialogNodeGraph forward;
  forward.Variables = {{"a", "{b}"}, {"b", "x"}, {"a", "second"}};
  // {a} gives "{b}" and {b} gives "x". Replacing again over the result would turn it into "xx".
  EXPECT_EQ(forward.ApplyVariables("{a}{b}"), "{b}x");
  EXPECT_EQ(forward.GetVariableValue("a"), "{b}") << "the first of a key wins";
}

TEST_F(DialogRunner, AnswerTextsAreReadWithinBounds) {
  DialogGraphLoad load = LoadDialogGraph(std::string(R"({"NodesList":[
    {"id":"q","kind":"sentence","Text":"?","ChildNode":"a"},
    {"id":"a","kind":"answer","Answers":["Only one"],"ChildSentenceNodes":["x","y"]},
    {"id":"x","kind":"sentence","Text":"x"},{"id":"y","kind":"sentence","Text":"y"}]})"));
  ASSERT_EQ(load.problems.size(), 1u);
  // The mismatch is reported at load but does not stop it, so reading a text by index has to cope
  // with the gap.
  EXPECT_EQ(load.problems[0], "node 'a': 1 answer texts for 2 children");
  auto* a = dynamic_cast<AnswerNode*>((*load.graph->NodesList)[1].get());
  EXPECT_EQ(a->GetAnswerText(0), "Only one");
  EXPECT_EQ(a->GetAnswerText(1), "");
  EXPECT_EQ(a->GetAnswerText(-1), "");
  RunnerRig rig;
  std::vector<std::string> authored;
  rig.runner->AnswerNodeSetUp.Add([&](int, std::string t) { authored.push_back(t); });
  rig.runner->StartDialog(load.graph);
  ASSERT_TRUE(RunUntil([&] { return rig.proceed != nullptr; }));
  rig.Continue();
  engine::Engine::Tick(0.01);
  // The number of answers offered follows the two children, not the single text, so the second
  // goes out empty.
  EXPECT_EQ(authored, (std::vector<std::string>{"Only one", ""}));
}

TEST_F(DialogRunner, GraphAssetsAreChecked) {
  DialogGraphLoad load = LoadDialogGraph(std::string(kFixtureGraph));
  EXPECT_TRUE(load.problems.empty());
  const auto& g = *load.graph;
  EXPECT_EQ(g.id, "fixture");
  EXPECT_EQ(g.CharacterNpcIndex, 1);
  ASSERT_EQ(g.NodesList->size(), 5u);
  // The list keeps the order of the file: ask, hello, yes, no, bye. Hence hello is at 1 and bye at
  // 4.
  auto* hello = dynamic_cast<SentenceNode*>((*g.NodesList)[1].get());
  auto* bye = dynamic_cast<SentenceNode*>((*g.NodesList)[4].get());
  EXPECT_TRUE(hello->ParentNode.expired());
  EXPECT_EQ(bye->ParentNode.lock()->id, "yes") << "a parent follows from the link";
  EXPECT_EQ(hello->GetCharacterName(), "Sky");
  // The name is written as {player} in the asset: speaker names go through the variables too.
  EXPECT_EQ(bye->GetCharacterName(), "Ren");
  EXPECT_EQ(bye->NodeGraph, load.graph.get());

  auto missingChild = LoadDialogGraph(std::string(R"({"NodesList":[{"id":"a","kind":"sentence","Text":"a","ChildNode":"b"}]})"));
  EXPECT_EQ(missingChild.problems, (std::vector<std::string>{"node 'a': child 'b' does not exist"}));
  EXPECT_TRUE(dynamic_cast<SentenceNode*>((*missingChild.graph->NodesList)[0].get())->ChildNode.expired())
      << "the branch ends there";
  EXPECT_FALSE(LoadDialogGraph(std::string(R"({"id":"x"})")).graph->NodesList.has_value());

  // Unlike a missing child, these stop the load: broken JSON, a wrong root or list type, a node
  // without an id, an unknown kind, a repeated id, a text that is no string and an unknown
  // animation. The JSON library's own exceptions are not runtime_errors, so none may slip out as
  // they are.
  for (const char* bad : {"not json", "[]", R"({"NodesList":{}})", R"({"NodesList":[{"kind":"sentence"}]})",
                          R"({"NodesList":[{"id":"a","kind":"speech"}]})",
                          R"({"NodesList":[{"id":"a","kind":"sentence"},{"id":"a","kind":"answer"}]})",
                          R"({"NodesList":[{"id":"a","kind":"sentence","Text":3}]})",
                          R"({"NodesList":[{"id":"a","kind":"sentence","animation":"Dancing"}]})"})
    EXPECT_THROW(LoadDialogGraph(std::string(bad)), std::runtime_error) << bad;
}

TEST_F(DialogRunner, HighlightingAndCodePoints) {
  EXPECT_EQ(DialogUtils::HighlightVariables(""), "");
  EXPECT_EQ(DialogUtils::HighlightVariables("Hi {player}, {x}!"), "Hi <color=#00CFFF>{player}</color>, <color=#00CFFF>{x}</color>!");
  // The match runs from the first opening brace to the next closing one, so an inner opening brace
  // is part of it. A line break inside, as in the next case, prevents the match.
  EXPECT_EQ(DialogUtils::HighlightVariables("{a{b}"), "<color=#00CFFF>{a{b}</color>");
  EXPECT_EQ(DialogUtils::HighlightVariables("{a\n}{b}"), "{a\n}<color=#00CFFF>{b}</color>");
  EXPECT_EQ(Utf8::CodePointCount("¡Adiós, niño!"), 13u);
  EXPECT_EQ(Utf8::CodePointCount("猫🐈"), 2u);
  EXPECT_EQ(Utf8::Prefix("猫🐈x", 2), "猫🐈");
  // The literal is split because a hex escape takes every hex digit that follows, and "b" is one:
  // "\xC3b" would be read as a single escape. The four bytes a, C3, b and FF count as four.
  EXPECT_EQ(Utf8::CodePointCount(std::string("a\xC3") + "b\xFF"), 4u) << "a broken sequence counts byte by byte";
  EXPECT_EQ(std::string(ToString(ECharacterConversationState::TalkingAlt)), "TalkingAlt");
}

// A hook that continues at once moves on one frame later, however long the run of lines.
TEST_F(DialogRunner, AHookThatContinuesAtOnceStillStepsFrameByFrame) {
  auto g = std::make_shared<DialogNodeGraph>();
  std::shared_ptr<SentenceNode> previous;
  // A run this long would nest thousands of calls deep if continuing played the next sentence
  // inside the callback.
  for (int i = 0; i < 5000; ++i) {
    auto s = g->AddNode<SentenceNode>("s" + std::to_string(i));
    if (previous) DialogNodeGraph::Link(previous, s);
    previous = s;
  }
  RunnerRig rig;
  rig.runner->WaitForContinueInput = [](std::function<void()> proceed) { proceed(); };
  int sentences = 0;
  rig.runner->SentenceNodeActivated.Add([&] { ++sentences; });
  rig.runner->StartDialog(g);
  EXPECT_EQ(sentences, 1);
  engine::Engine::RunFrames(10, 0.01);
  // One sentence comes from the start and one from each of the ten frames; their empty texts take
  // no time.
  EXPECT_EQ(sentences, 11);
  // The 5000th sentence is reached after 4999 frames and the end one frame later, so 5010 frames
  // in all are enough.
  engine::Engine::RunFrames(5000, 0.01);
  EXPECT_EQ(rig.finished, 1);
}

// A node handed over from another graph keeps that graph alive while it plays.
TEST_F(DialogRunner, ANodeOfAnotherGraphBringsItsGraphAlong) {
  RunnerRig rig;
  rig.runner->StartDialog(Fixture());
  SentenceNode* foreign = nullptr;
  {
    auto other = LoadDialogGraph(std::string(R"({"Variables":[{"Key":"x","Value":"kept"}],
      "NodesList":[{"id":"o","kind":"sentence","Text":"{x}"}]})")).graph;
    foreign = dynamic_cast<SentenceNode*>((*other->NodesList)[0].get());
    // When this block closes, the runner is the only one left holding the other graph, and the
    // checks below read `foreign` through it.
    rig.runner->SetCurrentNodeAndHandleDialogGraph(foreign);
  }
  EXPECT_EQ(rig.runner->CurrentSentenceNode(), foreign);
  // "{x}" is looked up in the node's own graph; the fixture's variables have no such key.
  EXPECT_EQ(rig.runner->CurrentSentenceNode()->GetText(), "kept");
  ASSERT_TRUE(RunUntil([&] { return rig.proceed != nullptr; }));
  rig.Continue();
  engine::Engine::Tick(0.01);
  EXPECT_EQ(rig.finished, 1);

  // A node made by hand has no graph to play in; the runner only warns.
  SentenceNode loose;
  rig.runner->SetCurrentNodeAndHandleDialogGraph(&loose);
  EXPECT_TRUE(log.Contains("belongs to no graph", LogType::Warning));
}

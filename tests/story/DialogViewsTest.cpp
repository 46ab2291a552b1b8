// Both dialogue views play the fixture graph: the conversation view on the shipped UI
// document (tapped through the panel), and the stock panel view on canvas panels.

#include "DialogFixture.h"
#include "framework/ui/UIElementsUtilities.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/ui/UIDocument.h"
#include "story/dialog/DialogDisplayer.h"
#include "story/dialog/DialogSystemUI.h"

using namespace Tellweave;
using namespace engine::UIElements;
using engine::LogType;

namespace {

// Whether the element shows once styles are resolved again.
bool Shown(VisualElement* e) {
  // Styles are resolved first because classes or inline styles may have changed since the last
  // frame.
  UIRuntime::MainPanel().UpdateStylesAndLayout();
  // Goes up through the parents, as one hidden ancestor hides everything below it. For a null
  // element the loop does not run and the result is true.
  for (; e; e = e->parent())
    if (e->style().display == DisplayStyle::None || e->resolvedStyle().display == DisplayStyle::None) return false;
  return true;
}

// The conversation binding as the scene wires it: runner events into the view, a tap into
// a skip, and the continue hook as a one-shot tap listener added once typing has ended.
struct DocumentBinding {
  DialogSystemUI ui;
  DialogBehaviour* runner;
  // Gives each continue listener a key of its own, so that removing one cannot take out another.
  std::uint64_t nextTag = 1;

  DocumentBinding(DialogBehaviour* r, engine::UIDocument* document) : runner(r) {
    ui.OnAnswerSelected.Add([this](int i) {
      AnswerNode* a = runner->CurrentAnswerNode();
      // The view passes on a bare slot number. It is checked against the current node, which may
      // be no answer node or have fewer children than there are slots.
      if (a && i >= 0 && static_cast<std::size_t>(i) < a->ChildSentenceNodes.size())
        runner->SetCurrentNodeAndHandleDialogGraph(a->ChildSentenceNodes[static_cast<std::size_t>(i)].lock().get());
    });
    // Stays for the whole life of the binding. A tap after typing has ended calls it too, but then
    // there is nothing left to skip.
    ui.OnDialogClick.Add([this] { runner->ForceSkipCurrentSentence(); });
    // The runner calls this hook once a sentence is fully shown, so no continue listener exists
    // during typing and the tap that skips cannot also move on.
    runner->WaitForContinueInput = [this](std::function<void()> proceed) {
      const std::uint64_t tag = nextTag++;
      ui.OnDialogClick.Add(engine::Action<>::Keyed(&ui, tag, [this, tag, proceed] {
        // Removal goes by owner and tag alone, so an empty body will do. It comes before proceed()
        // so that a second tap cannot continue the same sentence twice.
        ui.OnDialogClick.Remove(engine::Action<>::Keyed(&ui, tag, [] {}));
        proceed();
      }));
    };
    ui.Initialize(document);
    runner->SentenceNodeActivatedWithParameter.Add([this](std::string name, std::string text) {
      ui.SetSentence(name, text);
      // The runner has already made the node current when it raises this event, so the sprite
      // belongs to the sentence just set.
      ui.SetSprite(runner->CurrentSentenceNode()->GetCharacterSprite());
    });
    // The event carries no text: the view counts its own way through the sentence, and runner and
    // view stay level only if every event gets here.
    runner->DialogTextCharWrote.Add([this] { ui.ShowNextChar(); });
    runner->DialogTextSkipped.Add([this](std::string text) { ui.ShowFullText(text); });
    runner->SentenceEnded.Add([this] { ui.ShowContinueIndicator(); });
    runner->SentenceStarted.Add([this] { ui.HideContinueIndicator(); });
    runner->AnswerNodeActivated.Add([this] { ui.HideContinueIndicator(); });
    runner->AnswerNodeActivatedWithParameter.Add([this](int count) {
      std::vector<std::string> texts;
      // Reads the texts from the node, with variables filled in; the runner's AnswerNodeSetUp
      // event would give them as authored.
      for (int i = 0; i < count; ++i) texts.push_back(runner->CurrentAnswerNode()->GetAnswerText(i));
      ui.SetAnswers(texts);
    });
    runner->AddListenerToDialogFinishedEvent([this] { ui.HideAll(); });
  }
};

class DocumentView : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    // Starts each test on a fresh panel of fixed size at scale 1, so that layout and taps do not
    // depend on the test before.
    UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
    auto asset = VisualTreeAsset::LoadFromFile(std::string(OMBREL_SOURCE_DIR) + "/assets/ui/Dialog/Dialog.uxml");
    auto* go = engine::GameObject::Create("DialogUI");
    document = go->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) { d.visualTreeAsset = asset; });
    rig = std::make_unique<RunnerRig>();
    binding = std::make_unique<DocumentBinding>(rig->runner, document);
    engine::Engine::Tick(0.01);
  }
  void TearDown() override {
    // The binding holds the rig's runner, so it goes first, and the scene is taken down last.
    binding.reset();
    rig.reset();
    StoryTest::TearDown();
  }
  Label* Text() { return document->rootVisualElement()->Q<Label>("DialogLabel"); }
  VisualElement* E(const std::string& name) { return document->rootVisualElement()->Q(name); }
  // A tap on the sentence panel, through the screen.
  void Tap() {
    // Brings the layout up to date, since the click needs the panel where it is now, not where it
    // was before the last change.
    UIRuntime::MainPanel().Update();
    UIRuntime::MainPanel().Click(*E("DialogPanel"));
  }
  engine::UIDocument* document = nullptr;
  std::unique_ptr<RunnerRig> rig;
  std::unique_ptr<DocumentBinding> binding;
};

}  // namespace

TEST_F(DocumentView, PlaysTheFixtureWithTaps) {
  ASSERT_TRUE(binding->ui.IsReady());
  // The shipped document has exactly three answer slots, named from 1, while the runner counts
  // answers from 0.
  for (int i = 1; i <= 3; ++i) {
    auto* b = E("Button" + std::to_string(i));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent(), E("ButtonContainer"));
    EXPECT_EQ(b->style().backgroundColor, engine::Color(1, 1, 1, 1));
  }
  EXPECT_FALSE(Shown(E("DialogPanel")));
  std::vector<std::string> calls;
  rig->runner->BindExternalFunction("AcceptedQuest", [&] { calls.push_back("AcceptedQuest"); });
  auto graph = LoadDialogGraph(std::string(kFixtureGraph)).graph;
  binding->ui.ShowUI();
  rig->runner->StartDialog(graph);

  // One more character every 0.05 s, the first on the frame the sentence begins.
  EXPECT_EQ(E("DialogName")->typeName(), "Label");
  EXPECT_EQ(document->rootVisualElement()->Q<Label>("DialogName")->text(), "Sky");
  // Already "H" without a frame having run, because the first character is raised inside
  // StartDialog.
  std::vector<std::string> seen{Text()->text()};
  // Twelve frames reach 0.12 s. With characters at 0.00, 0.05 and 0.10 that makes three different
  // texts, and only changes are kept.
  for (int frame = 0; frame < 12; ++frame) {
    engine::Engine::Tick(0.01);
    if (Text()->text() != seen.back()) seen.push_back(Text()->text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"H", "Hi", "Hi "}));
  EXPECT_TRUE(Shown(E("DialogPanel")));
  EXPECT_FALSE(Shown(E("NextArrow")));

  Tap();  // completes the sentence at the end of the running delay...
  // The tap came at 0.12 s and the running delay ends at 0.15 s, so five frames to 0.17 s are
  // enough to see the full text.
  engine::Engine::RunFrames(5, 0.01);
  EXPECT_EQ(Text()->text(), "Hi Ren");
  EXPECT_TRUE(Shown(E("NextArrow")));
  engine::Engine::RunFrames(20, 0.01);
  EXPECT_FALSE(Shown(E("ButtonsScroll"))) << "...and does not move on";

  Tap();  // continues: the question
  engine::Engine::Tick(0.01);
  auto* scroll = E("ButtonsScroll");
  EXPECT_TRUE(scroll->ClassListContains("show-buttons"));
  EXPECT_FALSE(scroll->ClassListContains("hide-buttons"));
  EXPECT_FALSE(Shown(E("NextArrow")));
  auto* b1 = document->rootVisualElement()->Q<Button>("Button1");
  EXPECT_EQ(b1->text(), "Yes, Ren");
  EXPECT_EQ(document->rootVisualElement()->Q<Button>("Button2")->text(), "No");
  EXPECT_TRUE(Shown(b1));
  // The question has two answers, so the third slot stays hidden.
  EXPECT_FALSE(Shown(E("Button3")));

  UIRuntime::MainPanel().Update();
  UIRuntime::MainPanel().Click(*b1);
  // No frame is needed: the click selects answer 0, the binding hands over "yes", and its function
  // runs within the same call.
  EXPECT_EQ(calls, (std::vector<std::string>{"AcceptedQuest"}));
  EXPECT_TRUE(scroll->ClassListContains("hide-buttons"));
  EXPECT_FALSE(scroll->ClassListContains("show-buttons"));
  // The arrow stands for the end of typing here: it is hidden when a sentence starts and shown
  // when it ends.
  ASSERT_TRUE(RunUntil([&] { return Shown(E("NextArrow")); }));
  EXPECT_EQ(Text()->text(), "To {player}'s wheel");

  Tap();
  // The first frame moves on to the last sentence. Two frames are less than one 0.05 s delay, so
  // only its first character is out.
  engine::Engine::RunFrames(2, 0.01);
  EXPECT_EQ(document->rootVisualElement()->Q<Label>("DialogName")->text(), "Ren");
  // Multi-byte characters appear whole.
  std::vector<std::string> bye{Text()->text()};
  while (!Shown(E("NextArrow"))) {
    engine::Engine::Tick(0.01);
    if (Text()->text() != bye.back()) bye.push_back(Text()->text());
  }
  // Stops the test here if too little was recorded, before the entries are read by index.
  ASSERT_GE(bye.size(), 4u);
  EXPECT_EQ(bye[0], "¡");
  EXPECT_EQ(bye[1], "¡A");
  EXPECT_EQ(bye.back(), "¡Adiós, niño!");
  // One text for each code point. A step that split ¡, ó or ñ would add entries with half a
  // character.
  EXPECT_EQ(bye.size(), 13u);
  EXPECT_EQ(binding->ui.VisibleCharCount(), 13);

  Tap();
  engine::Engine::Tick(0.01);
  EXPECT_EQ(rig->finished, 1);
  EXPECT_FALSE(Shown(E("DialogPanel")));
  EXPECT_TRUE(scroll->ClassListContains("hide-buttons"));
  // The end of the dialogue has hidden only the panel and the buttons; this takes away the root
  // and the overlay as well.
  binding->ui.HideUI();
  EXPECT_FALSE(Shown(E("Root")));
  EXPECT_FALSE(Shown(E("Overlay")));
}

TEST_F(DocumentView, RevealsAndAnswerSlotsStayWithinTheirBounds) {
  DialogSystemUI& ui = binding->ui;
  ui.SetSentence("Kai", "ñu");
  // Five reveals for two code points: the count stops at the end of the text.
  for (int i = 0; i < 5; ++i) ui.ShowNextChar();
  EXPECT_EQ(Text()->text(), "ñu");
  EXPECT_EQ(ui.VisibleCharCount(), 2);
  ui.SetSentence("Kai", "abc");
  ui.ShowFullText("abc");
  // After the full text has been shown, a late reveal must neither cut nor extend it.
  ui.ShowNextChar();
  EXPECT_EQ(Text()->text(), "abc");

  // Four answers for three slots: the last one is dropped, and no button is added for it.
  ui.SetAnswers({"a", "b", "c", "d"});
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Shown(E("Button" + std::to_string(i)))) << i;
  EXPECT_EQ(document->rootVisualElement()->Query<Button>().size(), 3u) << "no fourth answer slot";
  // Fewer answers than before must also hide the slots still showing the earlier ones.
  ui.SetAnswers({"only"});
  EXPECT_TRUE(Shown(E("Button1")));
  EXPECT_FALSE(Shown(E("Button2")));
  EXPECT_FALSE(Shown(E("Button3")));
  auto* scroll = E("ButtonsScroll");
  // Whatever the order of calls, the scroll area carries exactly one of the two classes. Comparing
  // the two flags for inequality fails both when neither is set and when both are.
  for (auto step : std::vector<std::function<void()>>{[&] { ui.SetSentence("a", "b"); }, [&] { ui.SetAnswers({}); },
                                                       [&] { ui.HideAll(); }, [&] { ui.SetAnswers({"x"}); }})
  {
    step();
    EXPECT_NE(scroll->ClassListContains("show-buttons"), scroll->ClassListContains("hide-buttons"));
  }

  auto sprite = std::make_shared<engine::Sprite>();
  sprite->texture = std::make_shared<Texture2D>(4, 4);
  // Without a sprite the icon is hidden, so that a speaker without a picture does not keep the
  // last one's.
  ui.SetSprite(nullptr);
  EXPECT_FALSE(Shown(E("DialogIcon")));
  ui.SetSprite(sprite);
  EXPECT_TRUE(Shown(E("DialogIcon")));
  EXPECT_EQ(E("DialogImage")->style().backgroundImage, sprite->texture);
}

TEST_F(DocumentView, AMissingDocumentOrElementLeavesTheViewUnusable) {
  DialogSystemUI none;
  none.Initialize(nullptr);
  EXPECT_FALSE(none.IsReady());
  EXPECT_TRUE(log.Contains("[DialogSystemUI] The UIDocument component is missing", LogType::Error));
  // A view that is not ready ignores calls, so callers need no check of their own.
  none.SetSentence("a", "b");  // harmless

  auto* go = engine::GameObject::Create("Partial");
  auto* partial = go->AddConfiguredComponent<engine::UIDocument>([](engine::UIDocument& d) {
    // Has the outer elements but no sentence panel, which gets past the missing document check and
    // fails at the element named in the error below.
    d.visualTreeAsset = VisualTreeAsset::FromString(R"(<UXML><VisualElement name="Root"/><VisualElement name="Overlay"/><VisualElement name="Container"/></UXML>)");
  });
  DialogSystemUI ui;
  ui.Initialize(partial);
  EXPECT_FALSE(ui.IsReady());
  EXPECT_TRUE(log.Contains("[DialogSystemUI] The dialog document has no element \"DialogPanel\"", LogType::Error));
  ui.SetAnswers({"a"});
  ui.ShowNextChar();
}

// ---- the stock panel view ----

namespace {

class CanvasView : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    // The registry outlives the test, so TearDown has to take this name out again.
    engine::TemplateRegistry::Register("StoryAnswerButton", [](engine::GameObject& go, const nlohmann::ordered_json&) {
      go.AddComponent<engine::UI::Button>();
      // The label is a child object of the button; the panel finds it there when it is asked for a
      // button's text.
      auto* label = engine::GameObject::Create("Text", go.transform());
      label->AddComponent<engine::UI::Text>();
    });
    auto tmpl = std::make_shared<engine::ObjectTemplate>();
    tmpl->name = "AnswerButton";
    // Must be the name registered above, as this is how the template finds its builder.
    tmpl->builder = "StoryAnswerButton";
    rig = std::make_unique<RunnerRig>();

    auto* sentenceGo = engine::GameObject::Create("SentencePanel");
    auto* nameText = engine::GameObject::Create("Name", sentenceGo->transform())->AddComponent<RevealText>();
    auto* bodyText = engine::GameObject::Create("Text", sentenceGo->transform())->AddComponent<RevealText>();
    sentence = sentenceGo->AddConfiguredComponent<SentencePanel>([&](SentencePanel& p) {
      p._dialogNameText = nameText;
      p._dialogText = bodyText;
    });
    auto* answerGo = engine::GameObject::Create("AnswerPanel");
    answers = answerGo->AddConfiguredComponent<AnswerPanel>([&](AnswerPanel& p) {
      p._answerButtonTemplate = tmpl;
      // New buttons are created under the answer panel itself, so they appear and disappear with
      // it.
      p._parentTransform = answerGo->transform();
    });
    displayer = engine::GameObject::Create("Displayer")->AddConfiguredComponent<DialogDisplayer>([&](DialogDisplayer& d) {
      d._dialogBehaviour = rig->runner;
      d._dialogSentencePanel = sentence;
      d._dialogAnswerPanel = answers;
    });
    engine::Engine::Tick(0.01);
  }
  void TearDown() override {
    rig.reset();
    engine::TemplateRegistry::Unregister("StoryAnswerButton");
    StoryTest::TearDown();
  }
  // The pairing a scene gives the stock view: a tap skips while typing, else continues.
  void Tap() {
    // Typing decides between the two, so a single tap never does both. Continue() does nothing
    // when no callback is waiting.
    if (rig->runner->IsCurrentSentenceTyping())
      rig->runner->ForceSkipCurrentSentence();
    else
      rig->Continue();
  }
  std::string Visible() { return sentence->_dialogText->VisibleText(); }
  std::unique_ptr<RunnerRig> rig;
  SentencePanel* sentence = nullptr;
  AnswerPanel* answers = nullptr;
  DialogDisplayer* displayer = nullptr;
};

}  // namespace

TEST_F(CanvasView, PlaysTheFixtureOnItsPanels) {
  auto graph = LoadDialogGraph(std::string(kFixtureGraph)).graph;
  rig->runner->StartDialog(graph);
  // The maximum is announced before the first sentence, so the buttons exist before any question
  // is reached.
  EXPECT_EQ(answers->GetButtonCount(), 2) << "buttons for the largest answer count";
  EXPECT_TRUE(sentence->gameObject()->activeSelf());
  EXPECT_FALSE(answers->gameObject()->activeSelf());
  EXPECT_EQ(sentence->_dialogNameText->text, "Sky");
  std::vector<std::string> seen{Visible()};
  for (int frame = 0; frame < 12; ++frame) {
    engine::Engine::Tick(0.01);
    if (Visible() != seen.back()) seen.push_back(Visible());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"H", "Hi", "Hi "}));
  Tap();
  engine::Engine::RunFrames(5, 0.01);
  EXPECT_EQ(Visible(), "Hi Ren");
  EXPECT_EQ(sentence->CurrentFullText(), "Hi Ren");

  Tap();
  engine::Engine::Tick(0.01);
  EXPECT_TRUE(answers->gameObject()->activeSelf());
  EXPECT_FALSE(sentence->gameObject()->activeSelf());
  ASSERT_NE(answers->GetButtonTextByIndex(0), nullptr);
  EXPECT_EQ(answers->GetButtonTextByIndex(0)->text, "Yes, Ren");
  EXPECT_EQ(answers->GetButtonTextByIndex(1)->text, "No");
  EXPECT_TRUE(answers->GetButtonByIndex(1)->gameObject()->activeSelf());
  // Only two buttons were made; an index past them gives null.
  EXPECT_EQ(answers->GetButtonByIndex(2), nullptr);
  // A language change reads the shown answers again.
  graph->SetVariableValue("player", "Mei");
  // The buttons keep the text they were given when the question appeared, so a changed variable
  // shows only after this call.
  displayer->RefreshAnswerTexts();
  EXPECT_EQ(answers->GetButtonTextByIndex(0)->text, "Yes, Mei");
  // Put back because the last sentence takes its speaker's name from the same variable and is
  // expected to show "Ren".
  graph->SetVariableValue("player", "Ren");

  ASSERT_TRUE(answers->GetButtonByIndex(0)->Press());
  EXPECT_TRUE(sentence->gameObject()->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return rig->proceed != nullptr; }));
  EXPECT_EQ(Visible(), "To {player}'s wheel");
  Tap();
  // One frame to move on to the sentence and five more for 0.05 s, when the second character is
  // due.
  engine::Engine::RunFrames(6, 0.01);
  EXPECT_EQ(sentence->_dialogNameText->text, "Ren");
  EXPECT_EQ(Visible(), "¡A") << "two whole code points after 0.05 s";
  ASSERT_TRUE(RunUntil([&] { return rig->proceed != nullptr; }));
  EXPECT_EQ(Visible(), "¡Adiós, niño!");
  // The limit counts code points like the runner does, so it ends at 13 and not at the 16 bytes of
  // the text.
  EXPECT_EQ(sentence->_dialogText->maxVisibleCharacters, 13);
  Tap();
  engine::Engine::Tick(0.01);
  EXPECT_EQ(rig->finished, 1);
  EXPECT_FALSE(sentence->gameObject()->activeSelf());
  EXPECT_FALSE(answers->gameObject()->activeSelf());
}

TEST_F(CanvasView, DisablingUnhooksTheViewAndMissingPartsOnlyWarn) {
  displayer->SetEnabled(false);
  // These events had the view as their only listener, so zero shows that disabling took its
  // handlers off.
  EXPECT_EQ(rig->runner->DialogTextCharWrote.Count(), 0u);
  EXPECT_EQ(rig->runner->AnswerNodeSetUp.Count(), 0u);
  rig->runner->StartDialog(LoadDialogGraph(std::string(kFixtureGraph)).graph);
  // The view did not hear the announced maximum, so no button was made.
  EXPECT_EQ(answers->GetButtonCount(), 0);
  displayer->SetEnabled(true);
  // Exactly one: enabling again must not hook the view up twice, or each event would reveal two
  // characters.
  EXPECT_EQ(rig->runner->DialogTextCharWrote.Count(), 1u);

  // The dialogue started while the view was off, so there are still no buttons to switch on.
  answers->EnableCertainAmountOfButtons(2);
  EXPECT_TRUE(log.Contains("Please assign button list!", LogType::Warning));
  displayer->_dialogSentencePanel = nullptr;
  rig->runner->StartDialog(LoadDialogGraph(std::string(kFixtureGraph)).graph);
  EXPECT_TRUE(log.Contains("Game object is null", LogType::Warning));

  // A destroyed view is never called again by its runner.
  engine::Object::DestroyImmediate(displayer->gameObject());
  // An empty graph raises the end event at once, which would reach the destroyed view if its
  // handlers were still hooked up.
  rig->runner->StartDialog(std::make_shared<DialogNodeGraph>());
  // The two fixture dialogues were each cut off by the next start and reported no end.
  EXPECT_EQ(rig->finished, 1);
}

// Both views on one runner show the same text at every frame.
TEST_F(DocumentView, BothViewsShowTheSameSentences) {
  auto* sentenceGo = engine::GameObject::Create("SentencePanel");
  auto* bodyText = engine::GameObject::Create("Text", sentenceGo->transform())->AddComponent<RevealText>();
  // Neither a name text nor an answer panel is set up here; plain sentences play without them.
  auto* panel = sentenceGo->AddConfiguredComponent<SentencePanel>([&](SentencePanel& p) { p._dialogText = bodyText; });
  engine::GameObject::Create("Displayer")->AddConfiguredComponent<DialogDisplayer>([&](DialogDisplayer& d) {
    d._dialogBehaviour = rig->runner;
    d._dialogSentencePanel = panel;
  });
  // Characters of two, three and four bytes, one of them from a variable, would set the views
  // apart if either counted bytes.
  auto graph = LoadDialogGraph(std::string(R"({"NodesList":[
    {"id":"a","kind":"sentence","Text":"Añejo 猫","ChildNode":"b"},{"id":"b","kind":"sentence","Text":"{x}🐈!"}],
    "Variables":[{"Key":"x","Value":"ü"}]})")).graph;
  rig->runner->StartDialog(graph);
  int frames = 0;
  // The limit of 400 frames, or 4 s, ends the loop even if the dialogue never finishes.
  while (rig->finished == 0 && frames++ < 400) {
    // Compared before each frame, which includes the text shown by StartDialog before any frame
    // has run.
    EXPECT_EQ(Text()->text(), bodyText->VisibleText()) << "frame " << frames;
    // The seven characters of the first sentence are done by 0.35 s, and the first tap comes at
    // 0.39 s, so it continues instead of skipping. The second tap, at frame 80, ends the dialogue.
    if (frames % 40 == 0) Tap();
    engine::Engine::Tick(0.01);
  }
  EXPECT_EQ(rig->finished, 1);
}

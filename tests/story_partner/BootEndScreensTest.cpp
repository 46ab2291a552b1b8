// The boot screen downloads the demo content label with its bar, loads the next scene behind
// the loading screen and takes it away on time; a failed download stops on the error panel.
// The end screen opens only web links from the build settings and starts a new game. The
// story content the controller plays is read through the catalogue.

#include "StoryScene.h"
#include "framework/assets/LabelDownloader.h"
#include "framework/services/BuildSettings.h"
#include "framework/ui/CustomControls.h"
#include "framework/ui/LoadingScreen.h"
#include "platform/SceneBuildList.h"
#include "platform/assets/Addressables.h"
#include "platform/ui/DeviceLinks.h"
#include "story/StoryContent.h"
#include "story/screens/MOCK_EndScreen.h"
#include "story/screens/MOCK_SceneLoader.h"
#include "worldmap/PortalClaims.h"

using namespace storytest;
using engine::UIElements::UIRuntime;
using engine::UIElements::VisualTreeAsset;

namespace {

// Points into the source tree, so the tests load the project's own UXML files.
std::string Ui(const std::string& rel) { return std::string(OMBREL_SOURCE_DIR) + "/assets/ui/" + rel; }

// Climbs from the element to the root, because a display of None on an ancestor hides the element
// even when its own style is visible. A null start skips the loop and yields true.
bool Displayed(engine::UIElements::VisualElement* e) {
  for (; e; e = e->parent())
    if (e->style().display == engine::UIElements::DisplayStyle::None) return false;
  return true;
}

// Holds the set-up shared by the boot and end screen tests: a fixed portrait panel, the content
// catalogue and a boot object wired by hand.
class Screens : public StoryPartnerTest {
 protected:
  void SetUp() override {
    StoryPartnerTest::SetUp();
    UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
    OmbrelUI::RegisterCustomControls();
  }
  // Opened links, build settings and the scene list are reached through static calls rather than
  // through the fixture, so they are emptied here to keep one test's values out of the next. The
  // base class is torn down last, in the reverse order of SetUp.
  void TearDown() override {
    engine::Device::ClearOpenedUrls();
    Ombrel::BuildSettings::SetCurrent({});
    engine::SceneBuildList::Set({});
    StoryPartnerTest::TearDown();
  }
  // The cache sits under the test's data directory, away from the source tree the catalogue is
  // read from. The failure test passes a path as the remote override; the others leave it empty.
  void Catalogue(const std::string& remoteOverride = {}) {
    engine::AddressablesSettings s;
    s.catalogueFile = std::filesystem::path(OMBREL_SOURCE_DIR) / "assets" / "catalogue.json";
    s.cacheDirectory = dataDir / "cache";
    s.remoteOverride = remoteOverride;
    engine::Addressables::Initialize(s);
  }
  // `loadFrames` at 20 frames a second: 40 frames are two seconds of loading.
  MOCK_SceneLoader* Boot(int loadFrames = 40) {
    Loading_Screen::LoadingScreen::RegisterTemplate(Ui("LoadingScreen/LoadingScreen.uxml"));
    // The scene name must match the one given to the boot component below. WorldRoot is created by
    // the scene's own set-up, so finding that object is how the tests tell that the scene has
    // activated.
    engine::SceneRegistry::Register("World", [](engine::Scene) { engine::GameObject::Create("WorldRoot"); }, {.loadFrames = loadFrames});
    auto asset = VisualTreeAsset::LoadFromFile(Ui("Boot/Boot.uxml"));
    auto* go = engine::GameObject::Create("Boot");
    // The document goes on the same object as the boot component, which lets the failure test
    // reach it again through GetComponent.
    auto* doc = go->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) { d.visualTreeAsset = asset; });
    return go->AddConfiguredComponent<MOCK_SceneLoader>([&](MOCK_SceneLoader& b) {
      b.labelToDownload = {"demo-content"};
      b._sceneToLoad.sceneName = "World";
      b.loadingScreenDocument = doc;
    });
  }
  // Seconds per frame. Scene loading is counted in frames, so the expected times depend on this
  // value: 40 frames x 0.05 s = 2 s. Changing it shifts the timing checks below.
  static constexpr double kDt = 0.05;
};

}  // namespace

TEST_F(Screens, TheBootDownloadsThenLoadsTheWorldBehindTheLoadingScreen) {
  Catalogue();
  // Held as a Ref because the boot object goes away with the scene change in the middle of the
  // loop. The Ref then tests false, which the loop and a later check rely on; a raw pointer would
  // dangle.
  engine::Ref<MOCK_SceneLoader> boot(Boot());
  double downloadedAt = -1;
  std::vector<float> bar;
  double shownAt = -1, activeAt = -1, hiddenAt = -1;
  // The cap is 800 frames, or 40 s of engine time, which leaves room for the 26 s the loading
  // screen stays up plus the download before it. The loop ends early once the screen has gone.
  for (int frame = 0; frame < 40 * 20 && hiddenAt < 0; ++frame) {
    engine::Engine::Tick(kDt);
    double now = engine::Time::realtimeSinceStartupAsDouble();
    // Stores a value only when it differs from the last one, so the list holds the bar's
    // successive changes and not one entry per frame.
    if (boot && boot->ProgressBar() && (bar.empty() || bar.back() != boot->ProgressBar()->value()))
      bar.push_back(boot->ProgressBar()->value());
    if (downloadedAt < 0 && !bar.empty() && bar.back() == 1.0f) downloadedAt = now;
    if (shownAt < 0 && Loading_Screen::LoadingScreen::View()) shownAt = now;
    if (activeAt < 0 && engine::GameObject::Find("WorldRoot")) activeAt = now;
    // A missing view counts as hidden only after it has been seen once, since there is no view
    // during the download either.
    if (shownAt >= 0 && hiddenAt < 0 && !Loading_Screen::LoadingScreen::View()) hiddenAt = now;
  }
  ASSERT_GE(shownAt, 0);
  ASSERT_GE(activeAt, 0) << "the world activates";
  ASSERT_GE(hiddenAt, 0) << "the loading screen goes";
  // The load takes 2 s and waits 100 ms at 0.9; the view ends at 20 s and goes 6 s later.
  EXPECT_NEAR(activeAt - shownAt, 2.1, 0.2);
  EXPECT_NEAR(hiddenAt - shownAt, 26.0, 0.3);
  EXPECT_FALSE(boot) << "the boot scene went with the change";
  ASSERT_FALSE(bar.empty());
  for (float v : bar) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
  EXPECT_EQ(bar.back(), 1.0f);
  EXPECT_TRUE(log.Contains("Carga 1"));
  EXPECT_TRUE(engine::Addressables::Cache().Contains(*engine::Addressables::GetCatalogue().Find("Story/Quests/Wheel")));
  // The check that the bar ended at 1 also guarantees that downloadedAt was set; left at -1 it
  // would pass here without proving anything. Equal times are allowed because both are sampled
  // once per frame.
  EXPECT_LE(downloadedAt, shownAt) << "the scene part starts once the download is over";
}

TEST_F(Screens, ASlowSceneKeepsTheLoadingScreenUntilItActivatesAndSixSecondsMore) {
  Catalogue();
  Boot(600);  // 30 s of loading
  double shownAt = -1, activeAt = -1, hiddenAt = -1;
  // 1000 frames give 50 s, enough for about 30.1 s of loading and the 6 s after it.
  for (int frame = 0; frame < 50 * 20 && hiddenAt < 0; ++frame) {
    engine::Engine::Tick(kDt);
    double now = engine::Time::realtimeSinceStartupAsDouble();
    if (shownAt < 0 && Loading_Screen::LoadingScreen::View()) shownAt = now;
    if (activeAt < 0 && engine::GameObject::Find("WorldRoot")) activeAt = now;
    if (shownAt >= 0 && hiddenAt < 0 && !Loading_Screen::LoadingScreen::View()) hiddenAt = now;
  }
  ASSERT_GE(activeAt, 0);
  ASSERT_GE(hiddenAt, 0);
  EXPECT_NEAR(activeAt - shownAt, 30.1, 0.2);
  // With the quick load the view's 20 s decided when the screen went. Here activation comes at
  // about 30.1 s, after those 20 s have passed, so the six seconds count from activation and the
  // screen goes at about 36.1 s.
  EXPECT_NEAR(hiddenAt - activeAt, 6.0, 0.3);
}

TEST_F(Screens, AFailedDownloadShowsTheReasonAndNeverOpensTheWorld) {
  // A directory that does not exist makes the download fail locally, without a network.
  Catalogue((dataDir / "no-such-remote").string());
  auto* boot = Boot();
  // Runs 30 s at 20 frames a second. The world needs about 2 s to load, so its absence afterwards
  // means that loading never began, not that it was still under way.
  engine::Engine::RunFor(30, 1 / kDt);
  EXPECT_TRUE(boot->HasFailed());
  EXPECT_NE(boot->FailureReason().find("demo-content"), std::string::npos) << boot->FailureReason();
  auto* root = boot->GetComponent<engine::UIDocument>()->rootVisualElement();
  EXPECT_TRUE(Displayed(root->Q("ErrorPanel")));
  EXPECT_EQ(root->Q<engine::UIElements::Label>("ErrorReason")->text(), boot->FailureReason());
  EXPECT_EQ(engine::GameObject::Find("WorldRoot"), nullptr);
  EXPECT_FALSE(Loading_Screen::LoadingScreen::View());
  EXPECT_TRUE(log.Contains("[MOCK_SceneLoader] No se pudo descargar el contenido 'demo-content'", engine::LogType::Error));
  // The failed label is not taken for downloaded: a later boot tries it again.
  EXPECT_FALSE(AdressableHandling::AddressablesLabelDownloader::Instance()->IsLabelDownloaded("demo-content"));
}

TEST_F(Screens, TheEndScreenOpensWebLinksFromTheSettingsAndPlayAgainStartsANewGame) {
  Ombrel::BuildSettings settings;
  // Two links have web schemes and one has a script scheme. All three buttons are clicked below,
  // and the third must leave a warning in the log instead of an opened address.
  settings.links = {{"community", "https://community.example/invite"},
                    {"partner", "http://velmora.example"},
                    {"feedback", "javascript:alert(1)"}};
  Ombrel::BuildSettings::SetCurrent(settings);
  // Play Again loads the first entry of this list, so that is the scene registered on the next
  // line.
  engine::SceneBuildList::Set({"First", "Map"});
  engine::SceneRegistry::Register("First", [](engine::Scene) { engine::GameObject::Create("FirstRoot"); });

  // A story with progress and a claimed portal.
  auto data = std::make_shared<PortalDataSO>();
  auto* portal = engine::GameObject::Create("PortalWheel")->AddConfiguredComponent<OmbrelMap::MapPortal>(
      [&](OmbrelMap::MapPortal& p) { p.portalDataSO = data; });
  OmbrelMap::PortalClaimManager::SaveClaimState(portal->PortalId(), 30);
  VelmoraSaveData d;
  d.currentStep = 5;
  d.introCompleted = true;
  ASSERT_TRUE(VelmoraSaveManager::SaveProgress(d));
  ASSERT_TRUE(VelmoraSaveManager::SaveProgress(d));  // and its backup
  auto quest = Quest("wheel", "Wheel");
  quest->MarkObjectiveCompleted(0, true);
  auto* story = engine::GameObject::Create("VelmoraObserver")->AddConfiguredComponent<MOCK_VelmoraObserver>(
      [&](MOCK_VelmoraObserver& v) {
        v.portalWheel = portal;
        v.questWheel = quest;
      });
  // No frame has run since the component was added, so the saved step is already restored while it
  // is being added.
  EXPECT_EQ(story->CurrentStep(), 5);

  auto asset = VisualTreeAsset::LoadFromFile(Ui("EndScreen/EndScreen.uxml"));
  auto* go = engine::GameObject::Create("EndScreen");
  auto* doc = go->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) { d.visualTreeAsset = asset; });
  doc->SetEnabled(false);
  auto* end = go->AddConfiguredComponent<MOCK_EndScreen>([&](MOCK_EndScreen& e) { e._observer = story; });
  int playAgain = 0;
  end->OnPlayAgain.Add([&] { ++playAgain; });
  engine::Engine::RunFrames(3);
  EXPECT_FALSE(doc->enabled()) << "off until the story ends";
  end->EnableEndScreen();
  EXPECT_TRUE(doc->enabled());
  engine::Engine::RunFrames(2);
  ASSERT_TRUE(end->Wired());

  // Finds the button by name at each click and dereferences the result, so the names used here
  // must exist in EndScreen.uxml.
  auto click = [&](const char* name) {
    UIRuntime::MainPanel().Update();
    UIRuntime::MainPanel().Click(*doc->rootVisualElement()->Q(name));
  };
  click("Discord-Button");
  click("Velmora-Button");
  click("Feedback-Button");
  EXPECT_EQ(engine::Device::OpenedUrls(),
            (std::vector<std::string>{"https://community.example/invite", "http://velmora.example"}));
  EXPECT_TRUE(log.Contains("Refusing to open a link that is not a web address", engine::LogType::Warning));

  click("PlayAgain-Button");
  EXPECT_EQ(playAgain, 1);
  // From here to the step check no frame runs: the save, its backup, the portal claim, the quest
  // objective and the controller's step are all cleared within the click. The scene change needs
  // the frames that follow.
  EXPECT_FALSE(SaveExists());
  EXPECT_FALSE(std::filesystem::exists(dataDir / "velmora_progress_backup.json"));
  EXPECT_FALSE(OmbrelMap::PortalClaimManager::GetSavedClaimData(data->Id).has_value());
  EXPECT_FALSE(quest->objectives[0].completed);
  EXPECT_EQ(story->CurrentStep(), -1);
  engine::Engine::RunFrames(10);
  EXPECT_NE(engine::GameObject::Find("FirstRoot"), nullptr) << "the first scene of the build is loaded again";
  EXPECT_EQ(engine::GameObject::Find("EndScreen"), nullptr);
}

TEST_F(Screens, AnEndScreenWithoutOneOfItsButtonsStopsWiringThere) {
  auto file = dataDir / "broken.uxml";
  // Feedback-Button is left out. PlayAgain-Button is present but is wired after it, so it shows
  // whether wiring stopped. The temporary stream closes at the end of the statement, so the file
  // is complete before it is loaded.
  std::ofstream(file) << R"(<UXML><OmbrelUI.SafeArea name="SafeArea">
    <Button name="Discord-Button"/><Button name="Velmora-Button"/><Button name="PlayAgain-Button"/>
  </OmbrelUI.SafeArea></UXML>)";
  engine::SceneBuildList::Set({"First"});
  // Registered so that a working Play Again would create FirstRoot; without the scene, its absence
  // at the end would prove nothing.
  engine::SceneRegistry::Register("First", [](engine::Scene) { engine::GameObject::Create("FirstRoot"); });
  auto asset = VisualTreeAsset::LoadFromFile(file.string());
  auto* go = engine::GameObject::Create("EndScreen");
  auto* doc = go->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) { d.visualTreeAsset = asset; });
  doc->SetEnabled(false);
  auto* end = go->AddComponent<MOCK_EndScreen>();
  end->EnableEndScreen();
  engine::Engine::RunFrames(3);
  EXPECT_FALSE(end->Wired());
  EXPECT_TRUE(log.Contains("[MOCK_EndScreen] button 'Feedback-Button' not found", engine::LogType::Error));
  UIRuntime::MainPanel().Update();
  UIRuntime::MainPanel().Click(*doc->rootVisualElement()->Q("PlayAgain-Button"));
  engine::Engine::RunFrames(5);
  EXPECT_EQ(engine::GameObject::Find("FirstRoot"), nullptr) << "a button after the missing one stays without action";
}

TEST_F(Screens, TheStoryContentComesFromTheCatalogueWithNamesAndAnswers) {
  Catalogue();
  for (const auto& n : kSteps) {
    SCOPED_TRACE(n.step);
    std::string graph = n.graph;
    // An empty quest string marks a step without a quest. Such a step uses its graph name as it
    // stands, while the others have separate talks and take the "_first" one.
    if (*n.quest) {
      auto task = StoryContent::LoadLocalQuestAsync(std::string("Story/Quests/") + n.step);
      // Loading advances with engine ticks. The cap of 500 ticks at 0.01 s is 5 s, so a load that
      // never ends fails the assertion below instead of hanging the test.
      for (int i = 0; i < 500 && !task.IsDone(); ++i) engine::Engine::Tick(0.01);
      ASSERT_TRUE(task.IsCompletedSuccessfully());
      EXPECT_EQ(task.Result()->name, n.step) << "analytics names the quest by its asset";
      graph += "_first";
    }
    auto talk = StoryContent::LoadDialogGraphAsync("Story/Dialogs/" + graph);
    auto done = [&] { return talk.IsDone(); };
    for (int i = 0; i < 500 && !done(); ++i) engine::Engine::Tick(0.01);
    ASSERT_TRUE(talk.IsCompletedSuccessfully());
    bool answers = false;
    for (const auto& node : *talk.Result().graph->NodesList)
      answers |= dynamic_cast<Tellweave::AnswerNode*>(node.get()) != nullptr;
    EXPECT_TRUE(answers) << "the first talk of every step asks the player";
  }
}

// The partner story on the world map: the boot screen first of all, then, on the world map,
// the radar view, the story controller wired to what the scene has placed, the cats' cards
// unlocked by the story's path events, and the end screen switched on once the last quest is
// claimed.

#include <filesystem>
#include <memory>
#include <string>

#include "apps/ombrel/App.h"
#include "apps/ombrel/scenes/GameFlow.h"
#include "apps/ombrel/scenes/WorldMapScene.h"
#include "framework/services/BuildSettings.h"
#include "framework/ui/LoadingScreen.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Markup.h"
#include "platform/ui/UIDocument.h"
#include "story/partner/MOCK_VelmoraObserver.h"
#include "story/partner/StoryRadar.h"
#include "story/screens/MOCK_EndScreen.h"
#include "story/screens/MOCK_SceneLoader.h"
#include "worldmap/RadarUI.h"

namespace ombrel::app {

namespace {

using engine::Debug;
using engine::GameObject;

std::filesystem::path& UiFolder() {
  static std::filesystem::path ui;
  return ui;
}

constexpr const char* kLabel = "demo-content";
constexpr int kWaitAfterClaimMs = 1500;  // the landmark shot before the character talks

// The boot scene of the game: the content label downloaded with its bar, then the terms.
void BuildBoot(engine::Scene) {
  auto* go = GameObject::Create("Boot");
  try {
    Loading_Screen::LoadingScreen::RegisterTemplate((UiFolder() / "LoadingScreen" / "LoadingScreen.uxml").string());
    auto markup = engine::UIElements::VisualTreeAsset::LoadFromFile((UiFolder() / "Boot" / "Boot.uxml").string());
    auto* doc = go->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) { d.visualTreeAsset = markup; });
    go->AddConfiguredComponent<MOCK_SceneLoader>([&](MOCK_SceneLoader& b) {
      b.labelToDownload = {kLabel};
      b._sceneToLoad.sceneName = "Terms";
      b.loadingScreenDocument = doc;
    });
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[Boot] the boot screen cannot be built: ") + e.what());
  }
}

// Switches the end screen on once the story is through and its last quest claimed.
class EndOfStory : public engine::MonoBehaviour {
 public:
  engine::Ref<MOCK_VelmoraObserver> story;
  engine::Ref<MOCK_EndScreen> endScreen;

 protected:
  void Update() override {
    auto* s = story.Get();
    auto* end = endScreen.Get();
    if (done_ || !s || !end || s->CurrentStep() < MOCK_VelmoraObserver::kStepCount) return;
    // The last quest's claim is in the progress record (the quest screen claims a copy).
    const auto* save = s->SaveHandler();
    if (!save || !save->CurrentSaveData().questsClaimed.back()) return;
    done_ = true;
    Debug::Log("[Game] the story is over: the end screen shows");
    end->EnableEndScreen();
  }

 private:
  bool done_ = false;
};

}  // namespace

void WireStory(WorldMapScene::WorldMapBuilder& builder) {
  const auto& o = builder.Objects();
  auto* avatar = o.avatar.Get();
  if (!avatar || o.steps.size() < 6) {
    Debug::LogError("[Game] the world map has no avatar or not all story steps: no story");
    return;
  }
  // The scene's radar, centred on the avatar and read against the camera's view (up is ahead
  // on screen); the story shows it when a cat is out.
  OmbrelMap::RadarUI* radar = o.radar.Get();
  if (radar) radar->HideUI();
  // The intro's cat waits until the intro's talk puts it on the radar.
  if (auto* cat = o.steps[0].cat.Get()) cat->SetActive(false);

  auto* storyObject = GameObject::Create("Story");
  auto* story = storyObject->AddConfiguredComponent<MOCK_VelmoraObserver>([&](MOCK_VelmoraObserver& v) {
    const auto& in = o.steps[0];
    v.afterIntro = in.closingDialogs;
    v.npcIntro = in.character;
    v.newPosIntro = in.characterMarker;
    v.newPlayerPosIntro = in.stepEndMarker;
    v.newPlayerPortalPosIntro = in.afterTalkMarker;
    v.catIntro = in.cat;
    struct Fields {
      LocalQuestPtr* quest;
      MOCK_VelmoraObserver::Portal* portal;
      MOCK_VelmoraObserver::SceneObject* camera;
      MOCK_VelmoraObserver::Dialogs* after;
      MOCK_VelmoraObserver::Character* npc;
      MOCK_VelmoraObserver::Marker *newPos, *newPlayerPos, *newPlayerPortalPos;
      MOCK_VelmoraObserver::SceneObject* cat;
    };
    const Fields fields[] = {
        {&v.questWheel, &v.portalWheel, &v.landmarkCamWheel, &v.afterWheel, &v.npcWheel, &v.newPosWheel, &v.newPlayerPosWheel,
         &v.newPlayerPortalPosWheel, &v.catWheel},
        {&v.questDome, &v.portalDome, &v.landmarkCamDome, &v.afterDome, &v.npcDome, &v.newPosDome, &v.newPlayerPosDome,
         &v.newPlayerPortalPosDome, &v.catDome},
        {&v.questArt, &v.portalArt, &v.landmarkCamArt, &v.afterArt, &v.npcArt, &v.newPosArt, &v.newPlayerPosArt,
         &v.newPlayerPortalPosArt, &v.catArt},
        {&v.questMerlion, &v.portalMerlion, &v.landmarkCamMerlion, &v.afterMerlion, &v.npcMerlion, &v.newPosMerlion,
         &v.newPlayerPosMerlion, &v.newPlayerPortalPosMerlion, &v.catMerlion},
        {&v.questMarinaBay, &v.portalMarinaBay, &v.landmarkCamMarinaBay, &v.afterMarinaBay, &v.npcMarinaBay,
         &v.newPosMarinaBay, &v.newPlayerPosMarinaBay, &v.newPlayerPortalPosMarinaBay, &v.catMarinaBay},
    };
    for (std::size_t i = 0; i < 5; ++i) {
      const auto& s = o.steps[i + 1];
      *fields[i].quest = s.quest;
      *fields[i].portal = s.portal;
      *fields[i].camera = s.landmarkCamera;
      *fields[i].after = s.closingDialogs;
      *fields[i].npc = s.character;
      *fields[i].newPos = s.characterMarker;
      *fields[i].newPlayerPos = s.stepEndMarker;
      *fields[i].newPlayerPortalPos = s.afterTalkMarker;
      *fields[i].cat = s.cat;
    }
    v.TimeToWaitAfterClaimPortal = kWaitAfterClaimMs;
    v.playerOffsetDistance = 2.0f;
    v.encounter = o.encounter;
    v.questsManager = o.questsManager;
    if (radar) v.Radar = std::make_shared<RadarView<OmbrelMap::RadarUI>>(radar);
    v.saveDebugMode = true;
  });
  // Each cat's card links to the partner's page; each finished path unlocks the card of its step.
  const std::string partner = Ombrel::BuildSettings::Current().Link("partner");
  for (const auto& step : o.steps)
    if (step.catFriend && step.catFriend->Url.empty()) step.catFriend->Url = partner;
  engine::Event<>* paths[] = {&story->onIntroPath, &story->onWheelPath, &story->onDomePath,
                              &story->onArtPath,   &story->onMerlionPath, &story->onMarinaBayPath};
  for (std::size_t i = 0; i < 6; ++i)
    if (auto cat = o.steps[i].catFriend) *paths[i] += [cat] { cat->ChangeLockState(false); };
  // The paw points on the cats screen (and through it on the HUD).
  engine::Ref<PawFriendsUI> cats = o.catsScreen;
  story->OnPawPointsChanged += [cats](int points) {
    if (auto* c = cats.Get()) c->SetPawAmount(points);
  };

  // The end screen, off until the story is over.
  auto* endObject = GameObject::Create("EndScreen");
  try {
    auto markup = engine::UIElements::VisualTreeAsset::LoadFromFile((UiFolder() / "EndScreen" / "EndScreen.uxml").string());
    auto* doc = endObject->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
      d.visualTreeAsset = markup;
      d.sortingOrder = 80;
    });
    doc->SetEnabled(false);
    auto* end = endObject->AddConfiguredComponent<MOCK_EndScreen>(
        [&](MOCK_EndScreen& e) { e._observer = engine::Ref<MOCK_VelmoraObserver>(story); });
    storyObject->AddConfiguredComponent<EndOfStory>([&](EndOfStory& w) {
      w.story = engine::Ref<MOCK_VelmoraObserver>(story);
      w.endScreen = engine::Ref<MOCK_EndScreen>(end);
    });
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[Game] no end screen: ") + e.what());
  }
  Debug::Log("[Game] the story is wired to the world map");
}

namespace {

// Before the game flow (97) sets the build order: the boot scene of the story.
const bool registered = AddStartStep(96, "story boot", [](Context& c) {
  UiFolder() = c.options.assets / "ui";
  if (!engine::SceneRegistry::Contains(WorldMapScene::kScene)) return;
  engine::SceneRegistry::Register("Boot", BuildBoot);
  c.startScene = "Boot";
});

}  // namespace

}  // namespace ombrel::app

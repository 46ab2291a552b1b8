// The story's screens over the world: once the fly-over has landed, the HUD comes up with a
// quest manager, the quest screen and the cats screen. A scripted player taps the HUD's quest
// button, claims the finished quest, closes the screen, opens the cats screen and closes it;
// then a character's talk starts and the player taps through it. With --screenshot F the
// screens are written to F-quests.png, F-cats.png and F-conversation.png.

#include <fmt/format.h>

#include <filesystem>

#include "apps/ombrel/App.h"
#include "framework/services/BuildSettings.h"
#include "framework/ui/CustomControls.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Task.h"
#include "platform/camera/CameraRig.h"
#include "platform/input/Input.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/UIDocument.h"
#include "story/conversations/CharacterConversation.h"
#include "worldmap/MapPlayerMovement.h"
#include "worldmap/hud/HUD.h"

#include <fstream>
#include <sstream>

namespace {

using engine::Debug;
using namespace engine::UIElements;

constexpr const char* kScene = "StoryScreens";

std::filesystem::path Beside(const std::filesystem::path& file, const std::string& suffix) {
  std::filesystem::path out = file;
  out.replace_filename(file.stem().string() + "-" + suffix + (file.has_extension() ? file.extension().string() : ".png"));
  return out;
}

void Write(const std::string& suffix, const char* what) {
  const auto& file = ScreenshotPath();
  if (file.empty()) return;
  try {
    UIRuntime::MainPanel().Update();
    RenderPanelToPng(UIRuntime::MainPanel(), Beside(file, suffix).string());
    Debug::Log(fmt::format("[Story] screenshot of {} written to {}", what, Beside(file, suffix).string()));
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[Story] ") + e.what());
  }
}

LocalQuestPtr Quest(const std::string& id, const std::string& title, OmbrelApi::ECharacterQuestStatus status) {
  auto q = std::make_shared<LocalQuestSO>();
  q->questId = id;
  q->title = title;
  q->description = "Find the cat near the portal";
  q->status = status;
  for (int i = 0; i < 2; ++i) {
    LocalQuestSO::ObjectiveData o;
    o.title = i == 0 ? "Check in at the portal" : "Pop the bubbles";
    o.target = i == 0 ? 1 : 3;
    o.progress = status == OmbrelApi::ECharacterQuestStatus::Completed ? o.target : 1;
    o.completed = status == OmbrelApi::ECharacterQuestStatus::Completed;
    q->objectives.push_back(o);
  }
  q->sap = 25;
  q->fire = 3;
  q->merlion = status == OmbrelApi::ECharacterQuestStatus::Completed;
  return q;
}

// The story player's own finger. The stick is held with finger 0 and the landmark tapped with
// finger 1, and the controls showcase drags its slider with the primary pointer meanwhile: a
// tap sent as pointer 0 went to whichever element held that pointer, so it was lost (the
// quest screen's close) or let go of the stick.
constexpr int kFinger = 2;

// Presses and lifts the finger on the centre of an element, through the input layer as a
// phone delivers touches; done when the lift has reached the panel.
engine::Task<void> TapOn(VisualElement* e) {
  if (!e) co_return;
  auto& panel = UIRuntime::MainPanel();
  panel.Update();
  Rect r = e->worldBound();
  glm::vec2 at{r.x + r.width / 2, r.y + r.height / 2};
  VisualElement* top = panel.Pick(at);
  Debug::Log(fmt::format("[Story] tap on {} reaches {}", e->name, top ? top->name + "/" + top->typeName() : "nothing"));
  // Screen pixels have their origin at the bottom left.
  glm::vec2 screen{at.x * panel.scale(), static_cast<float>(panel.screenHeight()) - at.y * panel.scale()};
  engine::Input::FeedTouchDown(kFinger, screen);
  co_await engine::NextFrame();
  engine::Input::FeedTouchUp(kFinger, screen);
  co_await engine::NextFrame();
}

bool Shown(engine::UIDocument* document) {
  auto* view = document ? document->rootVisualElement()->Q("screen-view") : nullptr;
  return view && view->ClassListContains("visible");
}

// Says in the log whether a screen is up as the player expects.
void Check(engine::UIDocument* document, const char* what, bool up) {
  if (Shown(document) == up)
    Debug::Log(fmt::format("[Story] the {} is {}", what, up ? "up" : "closed"));
  else
    Debug::LogError(fmt::format("[Story] the {} is {}", what, up ? "not up" : "still up"));
}

void LogLiveCamera(const char* when) {
  auto* brain = engine::CameraBrain::Main();
  auto* live = brain ? brain->ActiveVirtualCamera() : nullptr;
  Debug::Log(fmt::format("[Story] {}: {} shows", when, live ? "'" + live->gameObject()->name() + "'" : "no virtual camera"));
}

class StoryScreensPlayer : public engine::MonoBehaviour {
 public:
  engine::UIDocument* hud = nullptr;
  engine::UIDocument* quests = nullptr;
  engine::UIDocument* cats = nullptr;
  engine::UIDocument* dialog = nullptr;
  engine::Ref<Character_Conversations::CharacterConversation> character;
  void Start() override { StartCoroutine(Play()); }

 private:
  engine::Task<void> Play() {
    co_await engine::WaitSeconds(1);
    co_await TapOn(hud->rootVisualElement()->Q("quests-button"));
    Check(quests, "quest screen", true);
    co_await engine::WaitSeconds(1);
    co_await TapOn(quests->rootVisualElement()->Q("claim-button"));
    co_await engine::WaitSeconds(0.5);
    Write("quests", "the quest screen");
    co_await TapOn(quests->rootVisualElement()->Q("ButtonRounded"));
    Check(quests, "quest screen", false);
    co_await engine::WaitSeconds(0.5);
    co_await TapOn(hud->rootVisualElement()->Q("Leaderboard-button"));
    Check(cats, "cats screen", true);
    co_await engine::WaitSeconds(1);
    Write("cats", "the cats screen");
    co_await TapOn(cats->rootVisualElement()->Q("ButtonRounded"));
    Check(cats, "cats screen", false);
    co_await engine::WaitSeconds(0.5);
    // The story starts the character's talk; the player reads it with taps on the panel.
    if (!character) co_return;
    auto over = std::make_shared<bool>(false);
    character->OnDialogFinished.Add([over] { *over = true; });
    // The character steps in a few metres ahead of the avatar; its camera looks down on it
    // from high behind, facing the way the avatar runs, so that farther ahead stays higher on
    // the screen for the player who steers by it.
    if (auto* avatar = OmbrelMap::MapPlayerMovement::Instance()) {
      glm::vec3 ahead = avatar->transform()->forward();
      ahead.y = 0;
      ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
      character->transform()->SetPosition(avatar->transform()->position() + ahead * 4.0f);
      if (auto* cam = character->ConversationCamera())
        if (auto* body = cam->GetComponent<engine::Transposer>()) body->followOffset = ahead * -5.0f + glm::vec3(0, 24, 0);
    }
    character->StartDialog();
    co_await engine::WaitSeconds(0.5);
    LogLiveCamera("in the camera phase");
    co_await engine::WaitSeconds(2.1);
    // The picture is taken when the first answers show, the toasts gone by then.
    bool pictured = false;
    for (int i = 0; i < 40 && !*over; ++i) {
      co_await TapOn(dialog->rootVisualElement()->Q("DialogPanel"));
      co_await engine::WaitSeconds(0.4);
      if (auto* button = dialog->rootVisualElement()->Q("Button1"); button && button->parent() &&
          dialog->rootVisualElement()->Q("ButtonsScroll")->ClassListContains("show-buttons")) {
        if (!pictured) Write("conversation", "a conversation");
        pictured = true;
        co_await TapOn(button);
      }
    }
    if (!pictured) Write("conversation", "a conversation");
    Debug::Log(*over ? "[Story] the conversation ended" : "[Story] the conversation did not end");
    co_await engine::NextFrame();
    LogLiveCamera("after the conversation");
  }
};

void BuildScene(const std::filesystem::path& ui, engine::Scene) {
  auto load = [&](const std::string& rel) { return VisualTreeAsset::LoadFromFile((ui / rel).string()); };
  auto* managerObject = engine::GameObject::Create("QuestsManager");
  auto* manager = managerObject->AddConfiguredComponent<QuestsManager>([](QuestsManager& m) {
    m._localQuests = {Quest("story-merlion", "Meet Mochi at the Merlion", OmbrelApi::ECharacterQuestStatus::Completed),
                      Quest("story-wheel", "Ride to the great wheel", OmbrelApi::ECharacterQuestStatus::In_progress)};
  });
  auto* questObject = engine::GameObject::Create("QuestUI");
  auto* questDoc = questObject->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = load("QuestScreen/QuestScreen.uxml");
    d.sortingOrder = 40;
  });
  auto* questUi = questObject->AddConfiguredComponent<QuestUI>([&](QuestUI& q) {
    q.templates = QuestUITemplates::LoadFrom((ui / "QuestScreen").string());
    q._questsManager = manager;
  });
  std::string partner = Ombrel::BuildSettings::Current().Link("partner");
  std::vector<PawFriendsInfoPtr> catRecords;
  for (const char* name : {"Mochi", "Kaya", "Pepper", "Tofu"}) {
    auto cat = std::make_shared<PawFriendsInfoSo>();
    cat->Name = name;
    cat->Description = std::string(name) + " naps by the bay and loves a chase.";
    cat->Chips = {"Playful", "Curious", "Bay", "Night owl"};
    cat->Url = partner;
    catRecords.push_back(cat);
  }
  catRecords[0]->IsLocked = false;
  auto* catsObject = engine::GameObject::Create("PawFriendsUI");
  auto* catsDoc = catsObject->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = load("PawFriends/PawFriends.uxml");
    d.sortingOrder = 41;
  });
  auto* catsUi = catsObject->AddConfiguredComponent<PawFriendsUI>([&](PawFriendsUI& p) {
    p.catCardTemplate = load("PawFriends/CatCard.uxml");
    p.pawFriendsInfoSos = catRecords;
  });
  auto* hudObject = engine::GameObject::Create("HUD");
  auto* hudDoc = hudObject->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = load("HUD/HUD.uxml");
    d.sortingOrder = 30;
  });
  hudObject->AddConfiguredComponent<HUD>([&](HUD& h) {
    h._questUI = questUi;
    h._pawFriendsUI = catsUi;
  });
  // A character with its talk on the conversation view.
  engine::Ref<Character_Conversations::CharacterConversation> character;
  std::ifstream graphFile(ui.parent_path() / "remote" / "story" / "dialogs" / "velmora_intro.json");
  std::stringstream text;
  text << graphFile.rdbuf();
  Tellweave::DialogGraphLoad loaded;
  try {
    loaded = Tellweave::LoadDialogGraph(text.str());
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("[Story] the intro dialogue cannot be read: ") + e.what());
  }
  engine::UIDocument* dialogDoc = nullptr;
  if (loaded.graph) {
    auto* dialogObject = engine::GameObject::Create("DialogUI");
    auto* runner = dialogObject->AddComponent<Tellweave::DialogBehaviour>();
    dialogDoc = dialogObject->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
      d.visualTreeAsset = load("Dialog/Dialog.uxml");
      d.sortingOrder = 50;
    });
    dialogObject->AddComponent<Character_Conversations::DialogDisplayerUI>();
    auto* npcObject = engine::GameObject::Create("Sky");
    // The character's conversation camera, a virtual camera of the map's rig; on for the talk.
    auto* cam = engine::GameObject::Create("Sky-VCam", npcObject->transform());
    cam->SetActive(false);
    auto* vcam = cam->AddConfiguredComponent<engine::VirtualCamera>([](engine::VirtualCamera& v) { v.lens.fieldOfView = 50; });
    vcam->SetFollow(npcObject->transform());
    vcam->SetLookAt(npcObject->transform());
    cam->AddConfiguredComponent<engine::Transposer>([](engine::Transposer& t) { t.followOffset = {0, 24, -5}; });
    cam->AddComponent<engine::Composer>();
    character = npcObject->AddConfiguredComponent<Character_Conversations::CharacterConversation>(
        [&](Character_Conversations::CharacterConversation& c) {
          c._behaviour = runner;
          c._dialogs = {loaded.graph};
          c.VCam = cam;
        });
  } else {
    Debug::LogWarning("[Story] no dialogue graph to play; the run shows no conversation");
  }
  engine::GameObject::Create("StoryScreensPlayer")->AddConfiguredComponent<StoryScreensPlayer>([&](StoryScreensPlayer& p) {
    p.hud = hudDoc;
    p.quests = questDoc;
    p.cats = catsDoc;
    p.dialog = dialogDoc;
    p.character = character;
  });
}

const bool registered = ombrel::app::AddStartStep(75, "story screens", [](ombrel::app::Context& c) {
  std::filesystem::path ui = c.options.assets / "ui";
  if (!std::filesystem::is_directory(ui / "QuestScreen")) return;
  OmbrelUI::RegisterCustomControls();
  engine::SceneRegistry::Register(kScene, [ui](engine::Scene s) { BuildScene(ui, s); });
  ombrel::app::OnCue(ombrel::app::kFlyoverDone, [] { engine::SceneManager::LoadScene(kScene, engine::LoadSceneMode::Additive); });
});

}  // namespace

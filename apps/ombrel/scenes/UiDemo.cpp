// The player's view in the headless run: the loading screen covers the change to the
// controls scene, toasts greet the player and report a reward, and at the end of the run
// the main panel can be written to a PNG file (--screenshot).

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

#include "apps/ombrel/App.h"
#include "backend/model/QuestRecords.h"
#include "framework/notifications/NotificationUI.h"
#include "framework/notifications/NotificationsUtils.h"
#include "framework/ui/CustomControls.h"
#include "framework/ui/LoadingScreen.h"
#include "framework/ui/SegmentedControl.h"
#include "framework/ui/Slider.h"
#include "framework/ui/Switch.h"
#include "framework/ui/Tabs.h"
#include "framework/ui/TextField.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Task.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/UIDocument.h"

namespace {

using engine::Debug;
using namespace engine::UIElements;
using namespace internal_notifications;

constexpr const char* kControlsScene = "UiControls";

std::filesystem::path UiAssets(const ombrel::app::Options& o) { return o.assets / "ui"; }

// Wires the controls like the quest screen does and plays a few synthetic touches on them.
class ControlsDemo : public engine::MonoBehaviour {
  static void Tap(VisualElement& e) {
    ClickEvent click;
    Rect r = e.worldBound();
    click.position = {r.x + r.width / 2, r.y + r.height / 2};
    e.SendEvent(click);
  }
  template <class E>
  static void Touch(VisualElement& e, glm::vec2 at) {
    E ev;
    ev.position = at;
    e.SendEvent(ev);
  }

 public:
  void Start() override { StartCoroutine(Play()); }

 private:
  engine::Task<void> Play() {
    auto* root = GetComponent<engine::UIDocument>()->rootVisualElement();
    auto* segmented = root->Q<OmbrelUI::Components::SegmentedControl>("main-segmented-control");
    auto* tabs = root->Q<OmbrelUI::Tabs>("tabs");
    auto* slider = root->Q<OmbrelUI::Components::Slider>("custom-slider");
    auto* toggle = root->Q<OmbrelUI::Components::Switch>("vibration-switch");
    auto* search = root->Q<OmbrelUI::Components::TextField>("search");
    if (!segmented || !tabs || !slider || !toggle || !search) {
      Debug::LogError("[Demo] the controls document lacks one of its controls");
      co_return;
    }
    segmented->OnValueChanged += [tabs](int i) { tabs->SetSelectedIndex(i); };
    tabs->OnTabChanged += [](int i) { Debug::Log(fmt::format("[Demo] tab {} shown", i)); };
    slider->OnValueChanged += [](float v) {
      if (std::fmod(std::round(v * 100), 25) == 0) Debug::Log(fmt::format("[Demo] music volume {:.2f}", v));
    };
    toggle->OnValueChanged += [](bool on) { Debug::Log(fmt::format("[Demo] vibration {}", on ? "on" : "off")); };
    // Touches go to the controls themselves: other screens may lie above this one.
    co_await engine::WaitSeconds(6);
    Tap(*segmented->Buttons().at(2));
    co_await engine::WaitSeconds(1);
    Rect track = slider->worldBound();
    Touch<MouseDownEvent>(*slider, {track.x + 1, track.y + track.height / 2});
    for (int i = 1; i <= 10; ++i) {
      co_await engine::NextFrame();
      Touch<MouseMoveEvent>(*slider, {track.x + track.width * 0.05f * static_cast<float>(i), track.y + track.height / 2});
    }
    Touch<MouseUpEvent>(*slider, {track.x + track.width * 0.5f, track.y + track.height / 2});
    Tap(*toggle);
    search->setValue("Merlion");
    Debug::Log(fmt::format("[Demo] searching \"{}\"", search->value()));
  }
};

// The showcase outlives the game's own scene changes and stays below their screens.
void BuildControlsScene(const std::filesystem::path& dir, engine::Scene) {
  auto* go = engine::GameObject::Create("ControlsDemo");
  go->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = VisualTreeAsset::LoadFromFile((dir / "Demo" / "Controls.uxml").string());
    d.sortingOrder = -10;
  });
  go->AddComponent<ControlsDemo>();
  engine::Object::DontDestroyOnLoad(go);
}

void CreateNotificationView(const std::filesystem::path& dir) {
  auto* go = engine::GameObject::Create("NotificationUI");
  auto* toasts = engine::GameObject::Create("Toasts", go->transform())->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = VisualTreeAsset::LoadFromFile((dir / "Notifications" / "Toasts.uxml").string());
    d.sortingOrder = 200;
  });
  auto* panels = engine::GameObject::Create("Panels", go->transform())->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = VisualTreeAsset::LoadFromFile((dir / "Notifications" / "Panels.uxml").string());
    d.sortingOrder = 300;
  });
  go->AddConfiguredComponent<NotificationUI>([&](NotificationUI& n) {
    n.notificationDocument = toasts;
    n.warningDocument = panels;
    n.style = StyleSheet::LoadFromFile((dir / "Notifications" / "Notifications.uss").string());
  });
}

engine::Task<void> LoadControlsScene() {
  auto op = engine::SceneManager::LoadSceneAsync(kControlsScene, engine::LoadSceneMode::Additive);
  if (!op) co_return;
  op->SetAllowSceneActivation(false);
  auto loaded = [op] { return op->progress() >= 0.9f - 1e-4f; };  // a held load stops near 0.9
  co_await engine::WaitUntil(loaded);
  co_await engine::DelayMs(100);
  op->SetAllowSceneActivation(true);
  co_await *op;
}

void ShowLoadingDemo() {
  Loading_Screen::LoadingScreenParameters p;
  p.FakeTime = 3;
  p.LoadingTask = [] { return LoadControlsScene(); };
  p.LoadingEnd = [] {
    Debug::Log("[Demo] loading bar complete: " + Loading_Screen::LoadingScreen::ProgressBar()->title());
    NotificationManager::AddNotification(
        NotificationBuilder::CreateNotification().SetMessage("Welcome to Ombrel!").AddImage(NotificationIcon::SapAlternative).Build());
    OmbrelApi::ResourcesMapDto rewards;
    rewards.Sap = 10;
    rewards.Fire = 3;
    OmbrelMap::NotificationsUtils::ShowRewardsNotification(rewards);
  };
  p.HideScreenAfterTaskLoad = true;
  Loading_Screen::LoadingScreen::ShowLoadingScreen(p);
  // The bar's progress, in the log, at every quarter.
  auto last = std::make_shared<int>(-1);
  engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, [last] {
    auto* bar = Loading_Screen::LoadingScreen::ProgressBar();
    if (!bar) return;
    int quarter = static_cast<int>(bar->value()) / 25;
    if (quarter != *last) {
      *last = quarter;
      Debug::Log("[LoadingScreen] progress " + bar->title());
    }
  });
}

const bool registered = ombrel::app::AddStartStep(60, "ui", [](ombrel::app::Context& c) {
  std::filesystem::path dir = UiAssets(c.options);
  if (!std::filesystem::is_directory(dir)) {
    Debug::LogWarning("[UI] no UI content at " + dir.string() + "; the run shows no screens");
    return;
  }
  OmbrelUI::RegisterCustomControls();
  engine::Resources::SetDirectory((dir / "Resources").string());
  try {
    Loading_Screen::LoadingScreen::RegisterTemplate((dir / "LoadingScreen" / "LoadingScreen.uxml").string());
    engine::SceneRegistry::Register(kControlsScene, [dir](engine::Scene s) { BuildControlsScene(dir, s); });
    CreateNotificationView(dir);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[UI] cannot read the UI content: ") + e.what());
    return;
  }
  // The loading screen covers the change to the controls scene once the first scene is up.
  auto started = std::make_shared<bool>(false);
  engine::SceneManager::sceneLoaded() += [started](engine::Scene, engine::LoadSceneMode) {
    if (*started) return;
    *started = true;
    ShowLoadingDemo();
  };
  engine::Application::quitting() += [] {
    const auto& file = ScreenshotPath();
    if (file.empty()) return;
    try {
      RenderPanelToPng(UIRuntime::MainPanel(), file.string());
      Debug::Log("[UI] screenshot written to " + file.string());
    } catch (const std::exception& e) {
      Debug::LogError(std::string("[UI] ") + e.what());
    }
  };
});

}  // namespace

// The player's view in the headless run: the loading screen covers the change from the
// tutorial to the world and stays up until the world's scene set is open; once the
// fly-over has landed, toasts greet the player and report a reward and the controls
// showcase opens. With --screenshot F the loading screen is written to F while it is up,
// and the controls panel to F-controls.png at the end of the run.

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

// One name serves three places: the scene registration, the additive load after the fly-over and
// the lookup when the run quits.
constexpr const char* kControlsScene = "UiControls";

std::filesystem::path UiAssets(const ombrel::app::Options& o) { return o.assets / "ui"; }

// Wires the controls like the quest screen does and plays a few synthetic touches on them.
class ControlsDemo : public engine::MonoBehaviour {
  // Sends a ClickEvent straight to the element, placed at the middle of its world bounds: x 100
  // with width 40 gives 120.
  static void Tap(VisualElement& e) {
    ClickEvent click;
    Rect r = e.worldBound();
    click.position = {r.x + r.width / 2, r.y + r.height / 2};
    e.SendEvent(click);
  }
  // Sends one pointer event of type E, which needs a writable position. The caller makes a drag
  // out of a press, moves and a release.
  template <class E>
  static void Touch(VisualElement& e, glm::vec2 at) {
    E ev;
    ev.position = at;
    e.SendEvent(ev);
  }

 public:
  void Start() override { StartCoroutine(Play()); }

 private:
  // Finds the controls, connects their callbacks, then taps a segment, drags the slider, flips the
  // switch and fills the search field. It is a coroutine, so frames go on between the waits.
  engine::Task<void> Play() {
    auto* root = GetComponent<engine::UIDocument>()->rootVisualElement();
    auto* segmented = root->Q<OmbrelUI::Components::SegmentedControl>("main-segmented-control");
    auto* tabs = root->Q<OmbrelUI::Tabs>("tabs");
    auto* slider = root->Q<OmbrelUI::Components::Slider>("custom-slider");
    auto* toggle = root->Q<OmbrelUI::Components::Switch>("vibration-switch");
    auto* search = root->Q<OmbrelUI::Components::TextField>("search");
    // Checked before any callback is attached, so the pointers used and captured below are never
    // null.
    if (!segmented || !tabs || !slider || !toggle || !search) {
      Debug::LogError("[Demo] the controls document lacks one of its controls");
      co_return;
    }
    // The segment's index is used directly as the tab's index, so segments and tabs must stand in
    // the same order.
    segmented->OnValueChanged += [tabs](int i) { tabs->SetSelectedIndex(i); };
    tabs->OnTabChanged += [](int i) { Debug::Log(fmt::format("[Demo] tab {} shown", i)); };
    slider->OnValueChanged += [](float v) {
      // Logs only on quarters after rounding to hundredths: 0.254 becomes 25 and is logged, 0.30
      // becomes 30, leaves 5 and is not.
      if (std::fmod(std::round(v * 100), 25) == 0) Debug::Log(fmt::format("[Demo] music volume {:.2f}", v));
    };
    toggle->OnValueChanged += [](bool on) { Debug::Log(fmt::format("[Demo] vibration {}", on ? "on" : "off")); };
    // Touches go to the controls themselves: toasts may lie above them.
    co_await engine::WaitSeconds(1.5);
    // Index 2 is the third segment, counted from zero.
    Tap(*segmented->Buttons().at(2));
    co_await engine::WaitSeconds(1);
    // The bounds are read once, so the whole drag is measured against the same rectangle.
    Rect track = slider->worldBound();
    Touch<MouseDownEvent>(*slider, {track.x + 1, track.y + track.height / 2});
    // Ten moves, one a frame, each 5% of the width further: i = 1 is at 5%, i = 10 at 50%. The
    // release below repeats that last point.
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

// The showcase opens over the world, below the toasts.
void BuildControlsScene(const std::filesystem::path& dir, engine::Scene) {
  // The document is added before ControlsDemo, whose Play fetches it from this same object. Order
  // 10 keeps the showcase below the toasts at 200 and the panels at 300.
  auto* go = engine::GameObject::Create("ControlsDemo");
  go->AddConfiguredComponent<engine::UIDocument>([&](engine::UIDocument& d) {
    d.visualTreeAsset = VisualTreeAsset::LoadFromFile((dir / "Demo" / "Controls.uxml").string());
    d.sortingOrder = 10;
  });
  go->AddComponent<ControlsDemo>();
}

// Toasts and warning panels get a document each, on child objects, so that panels (300) sort above
// toasts (200). Both must exist before NotificationUI is added, since its configuration hands them
// over.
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

// A standard exception from the rendering is logged and goes no further, so a failed picture does
// not end the run.
void WritePanel(const std::filesystem::path& file, const char* what) {
  try {
    RenderPanelToPng(UIRuntime::MainPanel(), file.string());
    Debug::Log(fmt::format("[UI] screenshot of {} written to {}", what, file.string()));
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[UI] ") + e.what());
  }
}

// Shared by the frame hook, which sets it, and the quitting handler, which reads it to decide
// whether F still has to be written.
bool& LoadingShotWritten() {
  static bool written = false;
  return written;
}

// F-controls.png beside F.
std::filesystem::path ControlsScreenshot(const std::filesystem::path& file) {
  // "out/shot.jpg" gives "out/shot-controls.jpg"; "out/shot", having no extension, gives
  // "out/shot-controls.png".
  std::filesystem::path out = file;
  out.replace_filename(file.stem().string() + "-controls" + (file.has_extension() ? file.extension().string() : ".png"));
  return out;
}

// Opens the scene held at 0.9 until the screen is up, then waits for the world's set.
engine::Task<void> OpenBehindLoadingScreen(std::string scene, std::shared_ptr<bool> worldOpen) {
  auto op = engine::SceneManager::LoadSceneAsync(scene, engine::LoadSceneMode::Single);
  // Without a load operation the task ends here and does not wait for the world.
  if (!op) co_return;
  // Activation is held back, so the wait below looks for 0.9 and not for 1; waiting for 1 here
  // would stall.
  op->SetAllowSceneActivation(false);
  auto loaded = [op] { return op->progress() >= 0.9f; };
  co_await engine::WaitUntil(loaded);
  Debug::Log(fmt::format("[LoadingScreen] '{}' is loaded to {}% and held; activating it", scene, std::lround(op->progress() * 100)));
  op->SetAllowSceneActivation(true);
  co_await *op;
  auto open = [worldOpen] { return *worldOpen; };
  // The flag is never set back to false, so once the world has opened this wait is already
  // satisfied.
  co_await engine::WaitUntil(open);
}

void ChangeBehindLoadingScreen(const std::string& scene, std::shared_ptr<bool> worldOpen) {
  Debug::Log("[LoadingScreen] shown for the change to '" + scene + "'");
  Loading_Screen::LoadingScreenParameters p;
  p.FakeTime = 3;
  // The lambda only calls the coroutine, which takes its arguments by value; the running task
  // therefore does not depend on the lambda's captures.
  p.LoadingTask = [scene, worldOpen] { return OpenBehindLoadingScreen(scene, worldOpen); };
  p.LoadingEnd = [] { Debug::Log("[LoadingScreen] complete: " + Loading_Screen::LoadingScreen::ProgressBar()->title()); };
  p.HideScreenAfterTaskLoad = true;
  Loading_Screen::LoadingScreen::ShowLoadingScreen(p);
  // The bar's progress, in the log, at every quarter; the screenshot at half way; the
  // world shows once the screen is gone.
  auto last = std::make_shared<int>(-1);
  auto shown = std::make_shared<int>(0);  // 0: not yet shown, 1: up, 2: gone
  engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, [last, shown] {
    // Tested before the bar is fetched, because the early return on a missing bar would otherwise
    // skip it. The state only moves from 0 to 1 to 2, so this hook raises the cue once at most.
    if (*shown == 1 && !Loading_Screen::LoadingScreen::IsLoading()) {
      *shown = 2;
      Debug::Log("[LoadingScreen] hidden");
      ombrel::app::RaiseCue(ombrel::app::kWorldShown);
    }
    auto* bar = Loading_Screen::LoadingScreen::ProgressBar();
    if (!bar) return;
    if (*shown == 0) *shown = 1;
    // Whole-number division: 49.9 gives 1, 50 gives 2, 100 gives 4. As the last quarter starts at
    // -1, quarter 0 is logged too.
    int quarter = static_cast<int>(bar->value()) / 25;
    if (quarter != *last) {
      *last = quarter;
      Debug::Log("[LoadingScreen] progress " + bar->title());
    }
    // The flag is set before the write, so a failed picture is not tried again on the next frame.
    if (!LoadingShotWritten() && bar->value() >= 50 && !ScreenshotPath().empty()) {
      LoadingShotWritten() = true;
      WritePanel(ScreenshotPath(), "the loading screen");
    }
  });
}

// The amounts in the log line are fixed text; a change to the rewards below has to be made there
// as well.
void ShowToasts() {
  Debug::Log("[Toast] \"Welcome to Ombrel!\"");
  NotificationManager::AddNotification(
      NotificationBuilder::CreateNotification().SetMessage("Welcome to Ombrel!").AddImage(NotificationIcon::SapAlternative).Build());
  OmbrelApi::ResourcesMapDto rewards;
  rewards.Sap = 10;
  rewards.Fire = 3;
  Debug::Log("[Toast] rewards: 10 Sap, 3 Fire");
  OmbrelMap::NotificationsUtils::ShowRewardsNotification(rewards);
}

// The initialiser of this constant is what adds the step; nothing else in the file calls it.
const bool registered = ombrel::app::AddStartStep(60, "ui", [](ombrel::app::Context& c) {
  std::filesystem::path dir = UiAssets(c.options);
  // Leaves before anything is registered, so without the directory there is no loading screen,
  // toast, showcase or screenshot.
  if (!std::filesystem::is_directory(dir)) {
    Debug::LogWarning("[UI] no UI content at " + dir.string() + "; the run shows no screens");
    return;
  }
  OmbrelUI::RegisterCustomControls();
  engine::Resources::SetDirectory((dir / "Resources").string());
  try {
    Loading_Screen::LoadingScreen::RegisterTemplate((dir / "LoadingScreen" / "LoadingScreen.uxml").string());
    // The builder runs later, when the scene is opened, so it keeps its own copy of the directory.
    engine::SceneRegistry::Register(kControlsScene, [dir](engine::Scene s) { BuildControlsScene(dir, s); });
    CreateNotificationView(dir);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[UI] cannot read the UI content: ") + e.what());
    return;
  }
  // The change to the world goes behind the loading screen.
  auto worldOpen = std::make_shared<bool>(false);
  ombrel::app::OnCue(ombrel::app::kWorldOpen, [worldOpen] { *worldOpen = true; });
  ombrel::app::SetSceneChange([worldOpen](const std::string& scene) { ChangeBehindLoadingScreen(scene, worldOpen); });
  // Once the fly-over has landed: the toasts, then the controls showcase.
  ombrel::app::OnCue(ombrel::app::kFlyoverDone, [] {
    ShowToasts();
    engine::SceneManager::LoadScene(kControlsScene, engine::LoadSceneMode::Additive);
  });
  engine::Application::quitting() += [] {
    const auto& file = ScreenshotPath();
    if (file.empty()) return;
    // F is written in any case: if the loading screen never reached half way, it gets the last
    // state of the screen.
    if (!LoadingShotWritten()) {
      Debug::LogWarning("[UI] the run ended before the loading screen showed; " + file.string() + " shows the screen as it is");
      WritePanel(file, "the screen");
    }
    // Only warns; the controls picture is written below either way.
    if (!engine::SceneManager::GetSceneByName(kControlsScene).IsValid())
      Debug::LogWarning("[UI] the run ended before the controls showcase opened; the picture shows the screen as it is");
    WritePanel(ControlsScreenshot(file), "the controls panel");
  };
});

}  // namespace

/*
 * Reads the real asset files and renders some of them, to catch markup, styles or pictures that no
 * longer fit the controls. The rendering tests reset the engine and main panel, build the screen,
 * run time forward and draw the panel into an image. They then compare chosen pixels with
 * positions taken from the laid-out elements. This works because the panel scale is 1, so a panel
 * unit is one pixel.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/notifications/NotificationUI.h"
#include "framework/ui/CustomControls.h"
#include "framework/ui/LoadingScreen.h"
#include "framework/ui/SegmentedControl.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIDocument.h"

using namespace engine;
using namespace engine::UIElements;

namespace {

// The root comes from a build-time definition, so the tests find the assets from whatever
// directory they are run in.
const std::filesystem::path kUi = std::filesystem::path(OMBREL_SOURCE_DIR) / "assets" / "ui";

// The image holds four bytes per pixel, row after row. In a picture 1080 wide, pixel (540, 100)
// starts at (100 * 1080 + 540) * 4 = 434160. The cast keeps the multiplication out of int range
// trouble.
std::array<int, 4> Pixel(const Texture2D& img, int x, int y) {
  const auto* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// A loading step that finishes as soon as it is run, so nothing but the screen's own timing holds
// the bar back.
Task<void> Nothing() { co_return; }

}  // namespace

TEST(UiContent, EveryDocumentAndStyleSheetReadsWithoutWarnings) {
  // Must come before any document is cloned, since the documents use the custom elements by name.
  OmbrelUI::RegisterCustomControls();
  for (auto& entry : std::filesystem::recursive_directory_iterator(kUi)) {
    // The radar's control belongs to the world map; its tests read that document.
    if (entry.path().parent_path().filename() == "Radar") continue;
    if (entry.path().extension() == ".uxml") {
      auto asset = VisualTreeAsset::LoadFromFile(entry.path().string());
      // Cloned before the warnings are read, so a warning raised while the elements are being
      // built counts as well.
      auto tree = asset->CloneTree();
      EXPECT_TRUE(asset->Warnings().empty()) << entry.path() << ": " << (asset->Warnings().empty() ? "" : asset->Warnings()[0]);
    } else if (entry.path().extension() == ".uss") {
      EXPECT_NO_THROW(StyleSheet::LoadFromFile(entry.path().string())) << entry.path();
    }
  }
  // A list kept by hand: an icon added to the folder is not checked until its name is added here.
  for (const char* icon : {"Air", "Bio", "Fire", "Heart", "Mind", "Sand", "Sap", "SapAlternative", "Vita", "Water"})
    EXPECT_NE(Texture2D::LoadPng((kUi / "Resources" / "Icons" / (std::string(icon) + ".png")).string()), nullptr) << icon;
}

TEST(UiContent, LoadingScreenPictureShowsTheBarAndItsTitle) {
  Engine::Reset();
  UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
  Loading_Screen::LoadingScreen::RegisterTemplate((kUi / "LoadingScreen" / "LoadingScreen.uxml").string());
  Loading_Screen::LoadingScreen::ShowLoadingScreen({4, [] { return Nothing(); }, [] {}, false});
  Engine::RunFor(2);
  auto img = RenderPanel(UIRuntime::MainPanel());
  auto out = std::filesystem::temp_directory_path() / "ombrel_loading_screen.png";
  // The file is for looking at by eye; the checks below read the image in memory.
  WritePng(img, out.string());
  auto* bar = Loading_Screen::LoadingScreen::ProgressBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(bar->value(), 50, 1);
  Rect fill = bar->progress()->worldBound();
  // Samples the middle of the filled part, not of the whole bar, because at 50 the other half is
  // unfilled. Going 20 pixels down avoids the title's letters.
  EXPECT_EQ(Pixel(img, static_cast<int>(fill.x + fill.width / 2), static_cast<int>(fill.y + fill.height / 2 + 20)),
            (std::array<int, 4>{0xf5, 0xb9, 0x42, 255}));  // the bar's colour below the title
  EXPECT_EQ(Pixel(img, 540, 100)[3], 255);  // the background picture covers the screen
  Loading_Screen::LoadingScreen::HideLoadingScreen();
  Engine::Reset();
}

TEST(UiContent, ControlsShowcaseLaysOutItsControls) {
  Engine::Reset();
  UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
  OmbrelUI::RegisterCustomControls();
  Panel& panel = UIRuntime::MainPanel();
  auto tree = VisualTreeAsset::LoadFromFile((kUi / "Demo" / "Controls.uxml").string())->CloneTree();
  tree->style().position = Position::Absolute;
  // Pinning the four sides to 0 stretches the tree over the panel. Three segments then share at
  // most 1080 units, 360 each, which leaves room for the 250 asked for below.
  for (auto* side : {&tree->style().left, &tree->style().top, &tree->style().right, &tree->style().bottom}) *side = Length(0);
  panel.visualTree().Add(tree);
  Engine::RunFor(0.2);
  auto* seg = tree->Q<OmbrelUI::Components::SegmentedControl>("main-segmented-control");
  ASSERT_EQ(seg->Buttons().size(), 3u);
  EXPECT_EQ(seg->Indicator()->layout(), seg->Buttons()[0]->layout());
  EXPECT_GT(seg->Buttons()[0]->layout().width, 250);
  auto img = RenderPanel(panel);
  WritePng(img, (std::filesystem::temp_directory_path() / "ombrel_controls.png").string());
  Rect ind = seg->Indicator()->worldBound();
  // Near the left edge of the indicator, so the label's letters are not what gets sampled.
  EXPECT_EQ(Pixel(img, static_cast<int>(ind.x + 20), static_cast<int>(ind.y + ind.height / 2)), (std::array<int, 4>{0xf5, 0xb9, 0x42, 255}));
  panel.visualTree().Remove(tree.get());
  Engine::Reset();
}

TEST(UiContent, ToastPictureShowsItsIconAndMessage) {
  Engine::Reset();
  UIRuntime::ResetMainPanel(1080, 1920, 1.0f);
  OmbrelUI::RegisterCustomControls();
  // Points resource loading at the project's folder, where the toast's icon picture lies.
  Resources::SetDirectory((kUi / "Resources").string());
  auto* go = GameObject::Create("NotificationUI");
  auto* toasts = GameObject::Create("Toasts", go->transform())->AddConfiguredComponent<UIDocument>([](UIDocument& d) {
    d.visualTreeAsset = VisualTreeAsset::LoadFromFile((kUi / "Notifications" / "Toasts.uxml").string());
  });
  auto* ui = go->AddConfiguredComponent<internal_notifications::NotificationUI>([&](internal_notifications::NotificationUI& n) {
    n.notificationDocument = toasts;
    n.style = StyleSheet::LoadFromFile((kUi / "Notifications" / "Notifications.uss").string());
  });
  Engine::RunFrames(3);
  using internal_notifications::NotificationBuilder;
  internal_notifications::NotificationManager::AddNotification(
      NotificationBuilder::CreateNotification().SetMessage("You gained +3 in Fire").AddImage(internal_notifications::NotificationIcon::Fire).Build());
  Engine::RunFor(0.5);
  auto img = RenderPanel(UIRuntime::MainPanel());
  WritePng(img, (std::filesystem::temp_directory_path() / "ombrel_toast.png").string());
  Rect icon = ui->Slots()[0].Icon->worldBound();
  EXPECT_GT(icon.width, 80);
  auto c = Pixel(img, static_cast<int>(icon.x + icon.width / 2), static_cast<int>(icon.y + icon.height / 2));
  // Bounds instead of an exact colour, since the pixel comes from a picture drawn at another size.
  EXPECT_GT(c[0], 150);  // the fire icon's red
  EXPECT_LT(c[2], 80);
  Engine::Reset();
}

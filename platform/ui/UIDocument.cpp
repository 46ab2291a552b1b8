/*
 * Ties scene components to one screen panel created on demand, and keeps a process-wide store of
 * sprites and object templates. A document builds its element tree once, hangs it in the panel's
 * tree while enabled, and is found by other documents through the userData pointer on its root.
 * The first request for the panel also installs the paint-phase hook that updates it. The resource
 * calls share one store behind a single non-recursive mutex.
 */
#include "platform/ui/UIDocument.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/device/DeviceInfo.h"

namespace engine {

namespace UIElements {

namespace {
std::unique_ptr<Panel>& PanelSlot() {
  static std::unique_ptr<Panel> p;
  return p;
}
void InstallHook() {
  // The hook looks the slot up on each run instead of keeping a Panel reference, because
  // ResetMainPanel replaces the object in it.
  Engine::AddFrameHook(FramePhase::Paint, [] {
    if (PanelSlot()) PanelSlot()->Update();
  });
}
void Configure(Panel& p) {
  // Nanoseconds to whole milliseconds, cut down: 2,500,000 ns reads as 2.
  p.SetTimeSource([] { return static_cast<std::int64_t>(Time::RealNanos() / 1000000); });
}
}  // namespace

Panel& UIRuntime::MainPanel() {
  if (!PanelSlot()) {
    auto& facts = Device::Facts();
    int w = facts.screenWidth > 0 ? facts.screenWidth : 1080, h = facts.screenHeight > 0 ? facts.screenHeight : 1920;
    PanelSlot() = std::make_unique<Panel>(w, h, 1.0f);
    Configure(*PanelSlot());
    InstallHook();
    Engine::AddResetListener([] { InstallHook(); });
  }
  return *PanelSlot();
}

void UIRuntime::ResetMainPanel(int screenWidth, int screenHeight, float scale) {
  // Makes sure the frame hook and the reset listener exist even when nothing has asked for the
  // panel yet.
  MainPanel();
  // The copied pointers keep the roots alive while the old tree is cleared. Clearing first lets
  // them receive their detach events before the old panel is destroyed; they are then added to the
  // new one in the same order.
  std::vector<ElementPtr> roots = PanelSlot()->visualTree().hierarchyChildren();
  PanelSlot()->visualTree().hierarchyClear();
  PanelSlot() = std::make_unique<Panel>(screenWidth, screenHeight, scale);
  Configure(*PanelSlot());
  for (auto& r : roots) PanelSlot()->visualTree().hierarchyAdd(r);
}

}  // namespace UIElements

UIElements::VisualElement* UIDocument::rootVisualElement() {
  if (!_root) Build();
  return _root.get();
}

void UIDocument::Build() {
  _root = std::make_shared<UIElements::TemplateContainer>();
  _root->name = gameObject() ? gameObject()->name() + "-container" : "document";
  _root->style().position = UIElements::Position::Absolute;
  // Absolute with all four offsets at zero makes the root fill the panel. Since it ignores
  // picking, a press on an empty area can reach a document below.
  for (auto* side : {&_root->style().left, &_root->style().top, &_root->style().right, &_root->style().bottom}) *side = UIElements::Length(0);
  _root->pickingMode = UIElements::PickingMode::Ignore;
  if (visualTreeAsset) visualTreeAsset->CloneTree(*_root);
}

void UIDocument::OnEnable() {
  if (!_root) Build();
  auto& tree = UIElements::UIRuntime::MainPanel().visualTree();
  // Documents sort by their order; equal orders keep the order they were enabled in.
  size_t index = 0;
  // With orders 0, 1, 1, 2 in the tree, a new document of order 1 gets index 3.
  for (auto& c : tree.hierarchyChildren()) {
    auto* other = static_cast<UIDocument*>(c->userData);
    if (c == _root || (other && other->sortingOrder > sortingOrder)) break;
    ++index;
  }
  _root->userData = this;
  tree.hierarchyInsert(index, _root);
}

void UIDocument::OnDisable() {
  if (_root) _root->RemoveFromHierarchy();
}

void UIDocument::OnDestroy() {
  if (_root) {
    _root->RemoveFromHierarchy();
    // The root is shared and may outlive this component, and OnEnable of another document reads
    // this pointer.
    _root->userData = nullptr;
  }
}

// ---- resources ----

namespace {
struct ResourceStore {
  std::mutex m;
  std::string directory;
  std::map<std::string, std::shared_ptr<Sprite>> sprites;  // registered in code
  std::map<std::string, std::shared_ptr<Sprite>> loaded;   // read from the directory
  std::map<std::string, Resources::Template> templates;
};
ResourceStore& Store() {
  static ResourceStore s;
  return s;
}
}  // namespace

void Resources::SetDirectory(const std::string& directory) {
  std::lock_guard l(Store().m);
  Store().directory = directory;
  // Sprites cached from the former directory would otherwise answer for the new one; those
  // registered in code stay.
  Store().loaded.clear();
}
std::string Resources::Directory() {
  std::lock_guard l(Store().m);
  return Store().directory;
}
void Resources::RegisterSprite(const std::string& path, std::shared_ptr<Sprite> sprite) {
  std::lock_guard l(Store().m);
  Store().sprites[path] = std::move(sprite);
}
void Resources::UnregisterSprite(const std::string& path) {
  std::lock_guard l(Store().m);
  Store().sprites.erase(path);
}
std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path) {
  std::lock_guard l(Store().m);
  auto it = Store().sprites.find(path);
  if (it != Store().sprites.end()) return it->second;
  auto cached = Store().loaded.find(path);
  if (cached != Store().loaded.end()) return cached->second;
  // Paths come from code, but keep them inside the resource directory all the same.
  if (Store().directory.empty() || path.empty() || path.find("..") != std::string::npos || path.front() == '/') return nullptr;
  // "Icons/Fire" reads Icons/Fire.png under the directory and names the sprite "Fire". A failed
  // read is not cached, so a later call tries the file again.
  auto file = std::filesystem::path(Store().directory) / (path + ".png");
  auto tex = UIElements::Texture2D::LoadPng(file.string());
  if (!tex) return nullptr;
  auto sprite = std::make_shared<Sprite>(Sprite{std::filesystem::path(path).filename().string(), tex});
  Store().loaded[path] = sprite;
  return sprite;
}
void Resources::RegisterTemplate(const std::string& path, Template build) {
  std::lock_guard l(Store().m);
  Store().templates[path] = std::move(build);
}
void Resources::UnregisterTemplate(const std::string& path) {
  std::lock_guard l(Store().m);
  Store().templates.erase(path);
}
bool Resources::HasTemplate(const std::string& path) {
  std::lock_guard l(Store().m);
  return Store().templates.count(path) > 0;
}
GameObject* Resources::Instantiate(const std::string& path) {
  Template t;
  {
    std::lock_guard l(Store().m);
    auto it = Store().templates.find(path);
    if (it == Store().templates.end()) return nullptr;
    // Copied under the lock but run after its release, so a builder may itself call Resources
    // without deadlocking.
    t = it->second;
  }
  return t();
}

}  // namespace engine

/*
 * Keeps a list of pages beside the container's real children and places them side by side, offset
 * so that the selected one fills the view. Pages come in through Add, or are collected from the
 * container when the control joins a panel or its child count changes. SetSelectedIndex slides by
 * a repeating job that moves each page's left style, while SetValueWithoutNotify stops that job
 * and places the pages directly. In the authoring tool's preview the list is not maintained, and
 * children are shown or hidden instead.
 */
#include "framework/ui/Tabs.h"

#include <algorithm>
#include <set>

#include "platform/ui/Markup.h"

using namespace engine::UIElements;

namespace OmbrelUI {

// Maps 0 to 0 and 1 to 1 for each curve. At t = 0.25, EaseIn gives 0.0625, EaseOut 0.4375 and
// EaseInOut 0.125; the two halves of EaseInOut meet at 0.5.
float ApplyEasing(Easing easing, float t) {
  switch (easing) {
    case Easing::Linear: return t;
    case Easing::EaseIn: return t * t;
    case Easing::EaseOut: return t * (2 - t);
    case Easing::EaseInOut: return t < 0.5f ? 2 * t * t : (4 - 2 * t) * t - 1;
  }
  return t;
}

Tabs::Tabs() : _tabsContainer(std::make_shared<VisualElement>()) {
  AddToClassList("ombrel-tabs");
  _tabsContainer->name = "tabs-container";
  _tabsContainer->AddToClassList("ombrel-tabs__container");
  _tabsContainer->pickingMode = PickingMode::Ignore;
  _tabsContainer->style().flexGrow = 1;
  _tabsContainer->style().flexDirection = FlexDirection::Row;
  _tabsContainer->style().overflow = Overflow::Hidden;
  hierarchyAdd(_tabsContainer);
  RegisterCallback<AttachToPanelEvent>([this](AttachToPanelEvent&) {
    // Dropping an earlier handler first keeps a second attach from leaving two; 0 means none is
    // registered.
    if (_geometryHandler) UnregisterCallback(_geometryHandler);
    _geometryHandler = RegisterCallback<GeometryChangedEvent>([this](GeometryChangedEvent&) { OnGeometryChanged(); });
    // Children that reached the container by the generic add, such as those from markup, become
    // pages here.
    RebuildPageList();
    _lastChildCount = static_cast<int>(ContentChildren().size());
  });
  RegisterCallback<DetachFromPanelEvent>([this](DetachFromPanelEvent&) {
    if (_geometryHandler) UnregisterCallback(_geometryHandler);
    _geometryHandler = 0;
  });
}

bool Tabs::InPreview() const { return panel() && panel()->contextType == ContextType::Editor; }

std::vector<VisualElement*> Tabs::ContentChildren() {
  std::vector<VisualElement*> r;
  for (auto& c : _tabsContainer->hierarchyChildren())
    if (c != _tabsContainer) r.push_back(c.get());
  return r;
}

void Tabs::Add(ElementPtr element) {
  // The authoring tool's preview keeps no page list.
  if (!element || element == _tabsContainer || InPreview()) return;
  if (std::find(_tabContents.begin(), _tabContents.end(), element) != _tabContents.end()) return;
  try {
    // Taking an existing child out and adding it again makes it the last child, in step with its
    // place at the end of the page list.
    if (element->parent() == _tabsContainer.get()) _tabsContainer->hierarchyRemove(element.get());
    _tabContents.push_back(element);
    _tabsContainer->hierarchyAdd(element);
    LayoutPages();
  } catch (const std::exception&) {
  }
}

void Tabs::LayoutPages() {
  if (InPreview()) {
    // The preview shows only the child at the selected index.
    auto kids = ContentChildren();
    for (size_t i = 0; i < kids.size(); ++i)
      kids[i]->style().display = static_cast<int>(i) == _selectedIndex ? DisplayStyle::Flex : DisplayStyle::None;
    return;
  }
  if (_tabContents.empty()) return;
  Rect box = _tabsContainer->layout();
  float W = box.width;
  // Before the first layout there is no width to place pages by; the geometry callback calls again
  // later.
  if (!(W > 0)) return;
  for (size_t i = 0; i < _tabContents.size(); ++i) {
    auto& s = _tabContents[i]->style();
    s.display = DisplayStyle::Flex;
    s.position = Position::Absolute;
    // With a width of 300 and page 1 selected, pages 0, 1 and 2 stand at -300, 0 and 300.
    s.left = Length(W * static_cast<float>(static_cast<int>(i) - _selectedIndex));
    s.top = Length(0);
    s.bottom = Length(0);
    s.width = Length(W);
    s.height = Length(box.height);
  }
}

void Tabs::SetValueWithoutNotify(int index) {
  if (index < 0 || index >= static_cast<int>(_tabContents.size())) return;
  _selectedIndex = index;
  // A slide still running would pull the pages back towards its own target.
  if (_animationSchedule) _animationSchedule->Pause();
  LayoutPages();
}

void Tabs::SetSelectedIndex(int index) {
  if (index < 0 || index == _selectedIndex || index >= static_cast<int>(_tabContents.size())) return;
  _selectedIndex = index;
  // Without a panel there is no clock to slide by, so only the index changes and the event is
  // raised; the pages are placed by a later layout.
  if (!_tabContents.empty() && panel()) {
    if (_animationSchedule) _animationSchedule->Pause();
    float W = _tabsContainer->layout().width;
    std::int64_t start = panel()->TimeMs();
    // The slide starts from where each page stands now, so one that interrupts another continues
    // without a jump. A left style that is unset or auto counts as 0.
    std::vector<float> starts;
    for (auto& page : _tabContents) {
      auto& left = page->style().left;
      starts.push_back(left && !left->IsAuto() ? left->value : 0.0f);
    }
    int target = index;
    _animationSchedule = schedule().Execute([this, W, start, starts, target] {
      if (!panel()) return;
      float elapsed = static_cast<float>(panel()->TimeMs() - start) / 1000.0f;
      // A duration of 0 or less finishes on the first tick. With 0.3 s and EaseInOut, 150 ms gives
      // t = 0.5, and a page going from 300 to 0 is at 150.
      float t = AnimationDuration > 0 ? std::clamp(elapsed / AnimationDuration, 0.0f, 1.0f) : 1.0f;
      float e = std::clamp(ApplyEasing(AnimationEasing, t), 0.0f, 1.0f);
      // Pages can come or go during the slide. Those without a recorded start are left where the
      // layout put them.
      for (size_t i = 0; i < _tabContents.size() && i < starts.size(); ++i) {
        float goal = W * static_cast<float>(static_cast<int>(i) - target);
        _tabContents[i]->style().left = Length(starts[i] + e * (goal - starts[i]));
      }
      // The job repeats until paused, so it has to stop itself at the end.
      if (t >= 1 && _animationSchedule) _animationSchedule->Pause();
    });
    _animationSchedule->Every(16);
  }
  // Raised as the slide begins, not when it ends.
  OnTabChanged.Invoke(index);
}

void Tabs::RebuildPageList() {
  if (InPreview()) return;
  _tabContents.clear();
  for (auto* child : ContentChildren())
    if (auto shared = child->SharedFromThisOrNull()) _tabContents.push_back(shared);
  LayoutPages();
  // If five pages shrink to three while index 4 is selected, the selection becomes 2, without an
  // event. The empty check keeps the clamp's upper bound from being -1.
  if (!_tabContents.empty()) SetValueWithoutNotify(std::clamp(_selectedIndex, 0, static_cast<int>(_tabContents.size()) - 1));
}

void Tabs::HierarchyCheck() {
  if (InPreview()) return;
  std::set<VisualElement*> children;
  for (auto* c : ContentChildren()) children.insert(c);
  // Children that are not yet pages are added one by one. If the counts still differ, for example
  // because a page was removed from the container, the whole list is rebuilt from the children.
  for (auto* c : children) {
    bool isPage = std::any_of(_tabContents.begin(), _tabContents.end(), [&](auto& p) { return p.get() == c; });
    if (!isPage)
      if (auto shared = c->SharedFromThisOrNull()) Add(shared);
  }
  if (children.size() != _tabContents.size()) RebuildPageList();
}

void Tabs::OnGeometryChanged() {
  try {
    LayoutPages();
    int count = static_cast<int>(ContentChildren().size());
    if (count != _lastChildCount) {
      HierarchyCheck();
      // Stored only after the check has finished, so if it throws, the next geometry change tries
      // again.
      _lastChildCount = count;
    }
  } catch (const std::exception&) {
  }
}

namespace {
class TabsTraits : public UxmlTraits {
 public:
  void Init(VisualElement& ve, const UxmlAttributeBag& bag, const CreationContext& cc) override {
    UxmlTraits::Init(ve, bag, cc);
    auto& t = static_cast<Tabs&>(ve);
    int selected = UxmlIntAttributeDescription{"selected-index", 0}.GetValueFromBag(bag, cc);
    t.AnimationDuration = UxmlFloatAttributeDescription{"animation-duration", 0.3f}.GetValueFromBag(bag, cc);
    t.AnimationEasing = UxmlEnumAttributeDescription<Easing>{
        "animation-easing", Easing::EaseInOut,
        {{"Linear", Easing::Linear}, {"EaseIn", Easing::EaseIn}, {"EaseOut", Easing::EaseOut}, {"EaseInOut", Easing::EaseInOut}}}
                            .GetValueFromBag(bag, cc);
    // Pages join once the control is in a panel; the index waits for them.
    Tabs* tabs = &t;
    // An index that matches no page by then is ignored and the selection stays as it was.
    t.schedule().Execute([tabs, selected] { tabs->SetValueWithoutNotify(selected); })->StartingIn(10);
  }
};
}  // namespace

void Tabs::RegisterFactory() { UxmlFactoryRegistry::Instance().Register<Tabs, TabsTraits>("OmbrelUI.Tabs"); }

}  // namespace OmbrelUI

/*
 * Runs the retained element tree: hierarchy edits, event dispatch, timed callbacks, style
 * resolution, flex layout, hit testing and mesh rebuilding. Panel::Update fires due callbacks,
 * resolves styles from the root down, lays out boxes from the result and sends change events,
 * repeating while handlers cause more changes. Repaint is a separate call that rebuilds the meshes
 * of dirty elements. Parents own their children through shared pointers, while parent, panel and
 * capture links are raw and must be cleared on detach. Handlers may edit the tree while it is
 * being walked, hence the copied lists and extra references around event sends.
 */
#include "platform/ui/VisualElement.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

namespace engine::UIElements {

std::vector<std::string> ApplyDeclaration(InlineStyle& style, const std::string& name, std::string_view value, const std::string& base);

// The sink is a function-local static, so it is ready on first use, whatever the order of static
// initialisation. Setting an empty function silences the warnings, since UiLogWarning tests it
// before the call.
static std::function<void(const std::string&)>& LogSink() {
  static std::function<void(const std::string&)> sink = [](const std::string& m) { std::cerr << "[UI] " << m << "\n"; };
  return sink;
}
void SetUiLogSink(std::function<void(const std::string&)> sink) { LogSink() = std::move(sink); }
void UiLogWarning(const std::string& message) {
  if (LogSink()) LogSink()(message);
}

glm::vec2 WorldToLocal(const VisualElement* e, glm::vec2 p) {
  Rect wb = e->worldBound();
  return {p.x - wb.x, p.y - wb.y};
}

// ---- scheduler ----

void ScheduledItem::Resume() {
  _active = true;
  _ranOnce = false;
  _lastRunMs.reset();
  _startMs.reset();
  if (_element && _element->panel()) _startMs = _element->panel()->TimeMs();
  if (_element) {
    auto& items = _element->_items;
    auto self = shared_from_this();
    if (std::find(items.begin(), items.end(), self) == items.end()) items.push_back(self);
  }
}

void ScheduledItem::ExecuteLater(std::int64_t delayMs) {
  _delayMs = delayMs;
  Resume();
}

ScheduledItemPtr Scheduler::Execute(std::function<void()> fn) {
  return Execute(std::function<void(TimerState)>([fn = std::move(fn)](TimerState) { fn(); }));
}

ScheduledItemPtr Scheduler::Execute(std::function<void(TimerState)> fn) {
  auto item = std::make_shared<ScheduledItem>();
  item->_element = &_owner;
  item->_fn = std::move(fn);
  // An owner that is not on a panel has no clock yet; the delay then starts counting when it is
  // attached.
  if (_owner.panel()) item->_startMs = _owner.panel()->TimeMs();
  _owner._items.push_back(item);
  return item;
}

MeshWriteData& MeshGenerationContext::Allocate(size_t vertexCount, size_t indexCount) {
  // Indices are 16 bits: a larger mesh would wrap them onto the wrong vertices.
  if (vertexCount > Painter2D::kMaxMeshVertices)
    throw std::length_error("MeshGenerationContext.Allocate: " + std::to_string(vertexCount) +
                            " vertices is more than one mesh can index (65535 at most)");
  _meshes.emplace_back();
  _meshes.back().vertices.resize(vertexCount);
  _meshes.back().indices.resize(indexCount);
  return _meshes.back();
}

bool CustomStyle::TryGetValue(const std::string& name, std::string& out) const {
  auto it = _values.find(name);
  if (it == _values.end()) return false;
  std::string_view v = Trim(it->second);
  // Strips one pair of matching quotes, so a value written as 'Fire' in quotes reads as Fire. The
  // size test keeps a lone quote character from being taken for both ends of a pair.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  out = std::string(v);
  return true;
}
bool CustomStyle::TryGetValue(const std::string& name, float& out) const {
  std::string s;
  return TryGetValue(name, s) && ParseStyleValue(s, out);
}
bool CustomStyle::TryGetValue(const std::string& name, int& out) const {
  float f;
  if (!TryGetValue(name, f)) return false;
  // The fraction is cut off, not rounded: 2.9 gives 2.
  out = static_cast<int>(f);
  return true;
}
bool CustomStyle::TryGetValue(const std::string& name, Color& out) const {
  std::string s;
  return TryGetValue(name, s) && TryParseHtmlColor(s, out);
}

void Manipulator::SetTarget(VisualElement* t) {
  // The old target must still be set while its callbacks are unregistered, so the pointer changes
  // between the two calls. Passing null just detaches.
  if (_target) UnregisterCallbacksFromTarget();
  _target = t;
  if (_target) RegisterCallbacksOnTarget();
}

// ---- element ----

VisualElement::VisualElement() : _scheduler(*this) {}

// Children, scheduled items and the panel can all outlive this element, and they point back to it
// with raw pointers. These are cleared here so that none is left dangling.
VisualElement::~VisualElement() {
  for (auto& c : _children) c->_parent = nullptr;
  for (auto& item : _items) item->_element = nullptr;
  if (_panel) _panel->ReleaseCapturesOf(this);
}

void VisualElement::AddToClassList(const std::string& c) {
  // The list holds a class at most once, so one removal is enough however often the class was
  // added.
  if (!ClassListContains(c)) _classes.push_back(c);
}
void VisualElement::RemoveFromClassList(const std::string& c) {
  _classes.erase(std::remove(_classes.begin(), _classes.end(), c), _classes.end());
}
bool VisualElement::ClassListContains(const std::string& c) const {
  return std::find(_classes.begin(), _classes.end(), c) != _classes.end();
}
void VisualElement::EnableInClassList(const std::string& c, bool enable) {
  if (enable) AddToClassList(c);
  else RemoveFromClassList(c);
}
void VisualElement::AddStyleSheet(StyleSheetPtr sheet) {
  if (sheet && std::find(_sheets.begin(), _sheets.end(), sheet) == _sheets.end()) _sheets.push_back(std::move(sheet));
}

// Add and the other child methods below work on contentContainer(), which may be an inner element.
// The call is repeated on that element rather than made on its hierarchy, so a container that
// redirects in turn is followed as well. The hierarchy methods act on this element directly.
void VisualElement::Add(ElementPtr child) {
  auto* cc = contentContainer();
  if (cc == this) hierarchyAdd(std::move(child));
  else cc->Add(std::move(child));
}
void VisualElement::Insert(size_t index, ElementPtr child) {
  auto* cc = contentContainer();
  if (cc == this) hierarchyInsert(index, std::move(child));
  else cc->Insert(index, std::move(child));
}
void VisualElement::Remove(VisualElement* child) {
  auto* cc = contentContainer();
  if (cc == this) hierarchyRemove(child);
  else cc->Remove(child);
}
void VisualElement::Clear() {
  auto* cc = contentContainer();
  if (cc == this) hierarchyClear();
  else cc->Clear();
}
size_t VisualElement::childCount() {
  auto* cc = contentContainer();
  return cc == this ? _children.size() : cc->childCount();
}
VisualElement* VisualElement::ElementAt(size_t i) {
  auto* cc = contentContainer();
  return cc == this ? _children.at(i).get() : cc->ElementAt(i);
}
std::vector<VisualElement*> VisualElement::Children() {
  auto* cc = contentContainer();
  if (cc != this) return cc->Children();
  std::vector<VisualElement*> r;
  for (auto& c : _children) r.push_back(c.get());
  return r;
}
int VisualElement::IndexOf(const VisualElement* child) {
  auto* cc = contentContainer();
  if (cc != this) return cc->IndexOf(child);
  for (size_t i = 0; i < _children.size(); ++i)
    if (_children[i].get() == child) return static_cast<int>(i);
  return -1;
}
void VisualElement::RemoveFromHierarchy() {
  // If the parent held the last reference, this element is destroyed by the call, so nothing here
  // may touch members afterwards.
  if (_parent) _parent->hierarchyRemove(this);
}
bool VisualElement::Contains(const VisualElement* e) const {
  for (; e; e = e->_parent)
    if (e == this) return true;
  return false;
}

void VisualElement::hierarchyInsert(size_t index, ElementPtr child) {
  if (!child) throw std::invalid_argument("cannot add a missing element");
  // Refuses the element itself and any of its ancestors; either would close a loop in the parent
  // chain and ownership would become circular.
  if (child.get() == this || child->Contains(this)) throw std::invalid_argument("cannot add an element into itself");
  Panel* old = child->_panel;
  if (auto* p = child->_parent) {
    auto& v = p->_children;
    auto it = std::find(v.begin(), v.end(), child);
    // Taking the child out shifts later siblings down by one. In A, B, C, inserting A at index 2
    // becomes index 1 after removal and gives B, A, C, so A still lands before C.
    if (p == this && it != v.end() && static_cast<size_t>(it - v.begin()) < index) --index;
    if (it != v.end()) v.erase(it);
  }
  index = std::min(index, _children.size());
  _children.insert(_children.begin() + static_cast<long>(index), child);
  child->_parent = this;
  // A move inside one panel sends no detach or attach events; a change of panel sends the detach
  // for the old one first.
  if (old != _panel) {
    if (old) child->SetPanelRecursive(nullptr);
    if (_panel) child->SetPanelRecursive(_panel);
  }
}

void VisualElement::hierarchyRemove(VisualElement* child) {
  auto it = std::find_if(_children.begin(), _children.end(), [&](auto& c) { return c.get() == child; });
  if (it == _children.end()) return;
  // Holds the child through its detach event, because the list may have owned the last reference.
  // The parent link is cleared before that event, so its path no longer includes the former
  // ancestors.
  ElementPtr keep = *it;
  _children.erase(it);
  keep->_parent = nullptr;
  if (keep->_panel) keep->SetPanelRecursive(nullptr);
}

void VisualElement::hierarchyClear() {
  while (!_children.empty()) hierarchyRemove(_children.back().get());
}

void VisualElement::SetPanelRecursive(Panel* p) {
  // Handlers called below may drop the last outside reference to this element.
  ElementPtr keep = SharedFromThisOrNull();
  if (p) {
    _panel = p;
    // Items created or resumed while off a panel start their clock now. Those that already have a
    // start time keep it, so detaching and re-attaching does not restart a delay.
    for (auto& item : _items)
      if (!item->_startMs) item->_startMs = p->TimeMs();
    _repaintDirty = true;
    AttachToPanelEvent e;
    e.destinationPanel = p;
    SendEvent(e);
  } else if (_panel) {
    DetachFromPanelEvent e;
    e.originPanel = _panel;
    // Sent while the panel pointer is still set, so handlers can reach the panel they are leaving.
    // Captures are released after the handlers have run, which also covers one taken during the
    // event.
    SendEvent(e);
    _panel->ReleaseCapturesOf(this);
    _panel = nullptr;
    // Makes the next SetLayout report a geometry change even if the element returns to the same
    // rectangle.
    _hasLayout = false;
  }
  // Handlers can add, remove or move children, so a copy is walked and any child that has since
  // left this parent is skipped.
  auto kids = _children;
  for (auto& c : kids)
    if (c->_parent == this) c->SetPanelRecursive(p);
}

// Walks depth first in document order, testing a child before its descendants; the starting
// element itself is not tested. Empty name or class matches anything. With firstOnly the walk ends
// as soon as one result is in the list, so the list must be empty on entry.
void VisualElement::CollectQuery(const std::string& n, const std::string& c, std::vector<VisualElement*>& out,
                                 const std::function<bool(VisualElement*)>& typeOk, bool firstOnly) {
  for (auto& child : _children) {
    if (firstOnly && !out.empty()) return;
    auto* e = child.get();
    if ((n.empty() || e->name == n) && (c.empty() || e->ClassListContains(c)) && typeOk(e)) out.push_back(e);
    if (firstOnly && !out.empty()) return;
    e->CollectQuery(n, c, out, typeOk, firstOnly);
  }
}

Rect VisualElement::worldBound() const {
  // Layout rectangles are relative to the parent's box, so adding up the ancestors' origins gives
  // panel coordinates. Scroll offsets are already part of them, as LayoutChildren subtracts these
  // when it places children.
  Rect r = _layout;
  for (auto* p = _parent; p; p = p->_parent) {
    r.x += p->_layout.x;
    r.y += p->_layout.y;
  }
  return r;
}

// The result is relative to the element's own corner. Percentage padding refers to the width on
// all four sides: at width 200, border 2 and padding 10%, each padding is 20, so the content
// starts at 22, 22 and is 200 - 4 - 40 = 156 wide. A box smaller than its border and padding gives
// zero, not a negative size.
Rect VisualElement::contentRect() const {
  const auto& s = _resolved;
  float bw = s.borderWidth;
  float l = s.paddingLeft.Resolve(_layout.width), r = s.paddingRight.Resolve(_layout.width);
  float t = s.paddingTop.Resolve(_layout.width), b = s.paddingBottom.Resolve(_layout.width);
  return {bw + l, bw + t, std::max(0.0f, _layout.width - 2 * bw - l - r), std::max(0.0f, _layout.height - 2 * bw - t - b)};
}

bool VisualElement::enabledInHierarchy() const {
  for (auto* e = this; e; e = e->_parent)
    if (!e->_enabledSelf) return false;
  return true;
}

bool VisualElement::UnregisterCallback(int handle) {
  auto it = std::find_if(_callbacks.begin(), _callbacks.end(), [&](auto& c) { return c.id == handle; });
  if (it == _callbacks.end()) return false;
  _callbacks.erase(it);
  return true;
}

void VisualElement::InvokeCallbacks(EventBase& e, bool trickle, bool bubble) {
  e.currentTarget = this;
  e.OnCurrentTargetChanged();
  // Handlers may register or remove callbacks while this runs. The copy keeps the walk valid, and
  // a handler registered during the pass waits for the next one.
  auto copy = _callbacks;
  for (auto& c : copy) {
    if (c.type != e.TypeId()) continue;
    // At the target both flags are set, so both kinds of handler run there in the order they were
    // registered; on ancestors just one kind runs per phase.
    if ((c.trickle && !trickle) || (!c.trickle && !bubble)) continue;
    // A handler removed by an earlier one in this pass does not run.
    if (std::none_of(_callbacks.begin(), _callbacks.end(), [&](auto& k) { return k.id == c.id; })) continue;
    c.fn(e);
    if (e.isImmediatePropagationStopped()) return;
  }
}

// Dispatches in order: root down to the parent for trickle handlers, then the target, then back up
// for bubble handlers, then the default action. The path is fixed at the start, so a handler that
// moves elements does not change who receives this event.
void VisualElement::SendEvent(EventBase& e) {
  std::vector<ElementPtr> keep;
  std::vector<VisualElement*> path;
  for (auto* p = _parent; p; p = p->_parent) path.push_back(p);
  std::reverse(path.begin(), path.end());
  // The path holds raw pointers; these references keep its elements alive until dispatch ends,
  // even if a handler removes them from the tree.
  for (auto* p : path)
    if (auto s = p->SharedFromThisOrNull()) keep.push_back(s);
  if (auto s = SharedFromThisOrNull()) keep.push_back(s);
  e.target = this;
  if (e.tricklesDown) {
    e.propagationPhase = PropagationPhase::TrickleDown;
    for (auto* p : path) {
      if (e.isPropagationStopped()) break;
      p->InvokeCallbacks(e, true, false);
    }
  }
  // An event stopped by an ancestor on the way down does not reach the target's handlers.
  if (!e.isPropagationStopped()) {
    e.propagationPhase = PropagationPhase::AtTarget;
    InvokeCallbacks(e, true, true);
  }
  if (e.bubbles) {
    e.propagationPhase = PropagationPhase::BubbleUp;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      if (e.isPropagationStopped()) break;
      (*it)->InvokeCallbacks(e, false, true);
    }
  }
  e.propagationPhase = PropagationPhase::None;
  e.currentTarget = this;
  e.OnCurrentTargetChanged();
  // Stopping propagation does not cancel the default action; preventing the default does. It runs
  // on the target alone, after the handlers.
  if (!e.isDefaultPrevented()) ExecuteDefaultAction(e);
}

void VisualElement::AddManipulator(std::shared_ptr<Manipulator> m) {
  if (!m) return;
  _manipulators.push_back(m);
  m->SetTarget(this);
}
void VisualElement::RemoveManipulator(const std::shared_ptr<Manipulator>& m) {
  auto it = std::find(_manipulators.begin(), _manipulators.end(), m);
  if (it == _manipulators.end()) return;
  // The list may hold the last reference, and the manipulator still has to unregister its
  // callbacks from this element.
  auto keep = *it;
  _manipulators.erase(it);
  keep->SetTarget(nullptr);
}

void VisualElement::CapturePointer(int pointerId) {
  // A pointer has one capturing element; a later capture replaces the earlier one.
  if (_panel) _panel->_captures[pointerId] = this;
}
void VisualElement::ReleasePointer(int pointerId) {
  if (!_panel) return;
  auto it = _panel->_captures.find(pointerId);
  // An element can give up its own capture but not one that another element has taken since.
  if (it != _panel->_captures.end() && it->second == this) _panel->_captures.erase(it);
}
bool VisualElement::HasPointerCapture(int pointerId) const {
  if (!_panel) return false;
  auto it = _panel->_captures.find(pointerId);
  return it != _panel->_captures.end() && it->second == this;
}

// Natural size including border and padding, worked out bottom up from the resolved styles. Sizes
// add up along the flex direction and the largest counts across it. In a column with padding 5,
// children of 100x20 and 60x30 give 100 + 10 wide and 50 + 10 high. Hidden and absolute children
// take no room, and minimum and maximum sizes are applied later, in LayoutChildren.
glm::vec2 VisualElement::MeasureContent(float availableWidth) {
  const auto& s = _resolved;
  bool row = s.flexDirection == FlexDirection::Row;
  float main = 0, cross = 0;
  for (auto& c : _children) {
    const auto& cs = c->_resolved;
    if (cs.display == DisplayStyle::None || cs.position == Position::Absolute) continue;
    glm::vec2 m{0, 0};
    bool autoW = cs.width.IsAuto(), autoH = cs.height.IsAuto();
    if (autoW || autoH) m = c->MeasureContent(availableWidth);
    float w = autoW ? m.x : cs.width.Resolve(availableWidth);
    // The containing height is not known while measuring, so a percentage height counts as zero
    // here.
    float h = autoH ? m.y : cs.height.Resolve(0);
    w += cs.marginLeft.Resolve(availableWidth) + cs.marginRight.Resolve(availableWidth);
    h += cs.marginTop.Resolve(availableWidth) + cs.marginBottom.Resolve(availableWidth);
    if (row) { main += w; cross = std::max(cross, h); }
    else { main += h; cross = std::max(cross, w); }
  }
  float padW = 2 * s.borderWidth + s.paddingLeft.Resolve(availableWidth) + s.paddingRight.Resolve(availableWidth);
  float padH = 2 * s.borderWidth + s.paddingTop.Resolve(availableWidth) + s.paddingBottom.Resolve(availableWidth);
  return row ? glm::vec2{main + padW, cross + padH} : glm::vec2{cross + padW, main + padH};
}

// ---- panel ----

Panel::Panel(int screenWidth, int screenHeight, float scale)
    : _root(std::make_shared<VisualElement>()), _screenW(screenWidth), _screenH(screenHeight), _scale(scale > 0 ? scale : 1.0f) {
  _safeArea = {0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  _root->name = "root";
  // Set directly: the root is on its panel from the start and gets no attach event.
  _root->_panel = this;
}

// Drops the panel links without sending detach events, as the panel is in its destructor. Elements
// held elsewhere may outlive it and would otherwise keep a dangling pointer.
void Panel::ClearPanelSilently(VisualElement& e) {
  e._panel = nullptr;
  for (auto& c : e._children) ClearPanelSilently(*c);
}

Panel::~Panel() {
  _captures.clear();
  ClearPanelSilently(*_root);
}

void Panel::SetScreen(int width, int height, float scale) {
  _screenW = width;
  _screenH = height;
  // A scale of zero or less becomes 1, so ScreenToPanel has a valid divisor. At scale 2 the screen
  // point 300, 100 maps to 150, 50.
  _scale = scale > 0 ? scale : 1.0f;
}

glm::vec2 Panel::ScreenToPanel(glm::vec2 screen) const {
  if (contextType == ContextType::Editor) throw std::logic_error("an editor panel does not map screen positions");
  return screen / _scale;
}

VisualElement* Panel::GetCapturingElement(int pointerId) const {
  auto it = _captures.find(pointerId);
  return it == _captures.end() ? nullptr : it->second;
}

// Both maps hold raw element pointers, so this has to run before an element leaves the panel or
// dies. Dropping the press target also means that an element detached between press and release
// gets no click.
void Panel::ReleaseCapturesOf(VisualElement* e) {
  for (auto it = _captures.begin(); it != _captures.end();)
    it = it->second == e ? _captures.erase(it) : std::next(it);
  for (auto it = _downTargets.begin(); it != _downTargets.end();)
    it = it->second == e ? _downTargets.erase(it) : std::next(it);
}

static void CollectTree(VisualElement& e, std::vector<ElementPtr>& out) {
  for (auto& c : e.hierarchyChildren()) {
    out.push_back(c);
    CollectTree(*c, out);
  }
}

void Panel::RunScheduler() {
  std::int64_t now = TimeMs();
  // Callbacks may change the tree, so the elements are gathered first and kept alive. One that has
  // left the panel by its turn is skipped.
  std::vector<ElementPtr> all{_root};
  CollectTree(*_root, all);
  for (auto& e : all) {
    if (e->_panel != this) continue;
    auto items = e->_items;
    for (auto& item : items) {
      // Checked again for each item, because an earlier callback may have paused it, destroyed its
      // owner or detached the element.
      if (!item->_active || item->_element != e.get() || e->_panel != this) continue;
      if (!item->_startMs) item->_startMs = now;
      // The first run waits for the delay, later ones for the interval since the last actual run.
      // With start 1000, delay 500 and interval 100, a frame at 1510 runs it and the next is due
      // at 1610. A long frame causes one run, not several to catch up. Reading the last run time
      // relies on it being set together with the ran-once flag.
      bool due = !item->_ranOnce ? now >= *item->_startMs + item->_delayMs
                                 : (item->_intervalMs && now >= *item->_lastRunMs + *item->_intervalMs);
      if (!due) continue;
      TimerState ts{*item->_startMs + item->_delayMs, now, now - item->_lastRunMs.value_or(*item->_startMs)};
      // The state is updated before the callback, so that a callback which resumes or reschedules
      // its own item is not overruled afterwards.
      item->_lastRunMs = now;
      item->_ranOnce = true;
      if (!item->_intervalMs) item->_active = false;
      item->_fn(ts);
      // The stop condition is tested after a run, so an item runs at least once even if the
      // condition already holds.
      if (item->_until && item->_until()) item->_active = false;
    }
    // Items that ran their one time are done; paused ones leave too (Resume puts them back).
    auto& v = e->_items;
    v.erase(std::remove_if(v.begin(), v.end(), [](auto& i) { return !i->_active; }), v.end());
  }
}

static bool MatchPart(const StyleSelectorPart& p, const VisualElement& e) {
  if (p.unsupported) return false;
  if (!p.type.empty() && p.type != e.typeName()) return false;
  if (!p.id.empty() && p.id != e.name) return false;
  for (auto& c : p.classes)
    if (!e.ClassListContains(c)) return false;
  return true;
}

// The last part must match the element itself; the others are searched for among the ancestors,
// from right to left, taking the nearest match each time. Taking the nearest is enough for
// descendant selectors, as it leaves the most ancestors for the remaining parts. Moving up after a
// match keeps one ancestor from standing for two parts.
static bool Matches(const StyleRule& r, const VisualElement& e) {
  if (r.selector.empty() || !MatchPart(r.selector.back(), e)) return false;
  const VisualElement* cur = e.parent();
  for (int i = static_cast<int>(r.selector.size()) - 2; i >= 0; --i) {
    while (cur && !MatchPart(r.selector[static_cast<size_t>(i)], *cur)) cur = cur->parent();
    if (!cur) return false;
    cur = cur->parent();
  }
  return true;
}

// Compares through the property table, so a property added there takes part without a change here.
static bool SameResolved(const ResolvedStyle& a, const ResolvedStyle& b) {
#define OMBREL_X(T, m, css, def, inh) if (!(a.m == b.m)) return false;
  OMBREL_UI_STYLE_PROPERTIES(OMBREL_X)
#undef OMBREL_X
  return true;
}

namespace {

// Values that animate between two states; every other kind (keywords, images, lists)
// changes at once.
bool Blend(float a, float b, float t, float& out) {
  out = a + (b - a) * t;
  return true;
}
bool Blend(const Color& a, const Color& b, float t, Color& out) {
  out = Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
  return true;
}
bool Blend(const Length& a, const Length& b, float t, Length& out) {
  // Pixels and percentages cannot be mixed without the containing size, and auto has no number to
  // start from; Transition then shows the target at once.
  if (a.unit != b.unit || a.IsAuto()) return false;
  out = Length(a.value + (b.value - a.value) * t, a.unit);
  return true;
}
template <class T>
bool Blend(const T&, const T&, float, T&) {
  return false;
}
// Has to name the same types as the Blend overloads above: a type missing here gets no running
// transition.
template <class T>
constexpr bool kAnimatable = std::is_same_v<T, float> || std::is_same_v<T, Color> || std::is_same_v<T, Length>;

// Duration, delay (ms) and curve that the style gives the property `css`: the last entry
// of transition-property naming it (or "all") picks the entries of the other lists,
// which repeat when shorter.
struct TransitionTiming {
  std::int64_t durationMs = 0, delayMs = 0;
  TimingFunction timing = TimingFunction::Ease;
};
TransitionTiming TimingFor(const ResolvedStyle& s, std::string_view css) {
  TransitionTiming out;
  int index = -1;
  // The walk goes on after a match so that the last one wins. "none" ends it with a zero duration,
  // whatever was matched before.
  for (std::size_t i = 0; i < s.transitionProperty.size(); ++i) {
    const std::string& p = s.transitionProperty[i];
    if (p == "none") return out;
    if (p == "all" || p == css) index = static_cast<int>(i);
  }
  if (index < 0 || s.transitionDuration.empty()) return out;
  // For "opacity, height" with the single duration 0.3s, height has index 1, and 1 % 1 picks entry
  // 0, so it also takes 300 ms. The list must not be empty, hence the checks before each use.
  auto pick = [index](const auto& list) { return list[static_cast<std::size_t>(index) % list.size()]; };
  // Times come from style sheets: anything beyond a day (or not a number) is cut to it.
  auto ms = [](float seconds) {
    if (!std::isfinite(seconds)) return std::int64_t{0};
    return static_cast<std::int64_t>(std::llround(std::clamp(static_cast<double>(seconds), -86400.0, 86400.0) * 1000.0));
  };
  out.durationMs = std::max<std::int64_t>(0, ms(pick(s.transitionDuration)));
  // A negative duration was raised to zero, but a negative delay is kept: -100 ms with a duration
  // of 300 ms starts the transition a third of the way through in time.
  if (!s.transitionDelay.empty()) out.delayMs = ms(pick(s.transitionDelay));
  if (!s.transitionTimingFunction.empty()) out.timing = pick(s.transitionTimingFunction);
  return out;
}

}  // namespace

// Turns the style an element should have into the one it shows now. A transition starts when the
// target differs from the previous target, not from the shown value; otherwise each update would
// restart it. The caller must store the returned style in e._resolved after this call, since the
// old value there is the starting point.
ResolvedStyle Panel::Transition(VisualElement& e, const ResolvedStyle& target) {
  const std::int64_t now = TimeMs();
  if (!e._styleResolvedOnce) {
    // An element's first style shows as it is.
    e._styleResolvedOnce = true;
    e._target = target;
    return target;
  }
  // Numbers the properties in table order. The second expansion below counts the same way, which
  // is how a running transition finds its member again.
  int index = 0;
#define OMBREL_X(T, m, css, def, inh)                                                                   \
  {                                                                                                     \
    const int property = index++;                                                                       \
    if (!(target.m == e._target.m)) {                                                                   \
      std::erase_if(e._transitions, [&](const auto& t) { return t.property == property; });            \
      if constexpr (kAnimatable<T>) {                                                                   \
        TransitionTiming timing = TimingFor(target, css);                                               \
        if (timing.durationMs > 0) {                                                                    \
          VisualElement::RunningTransition t;                                                           \
          t.property = property;                                                                        \
          t.from.m = e._resolved.m; /* from the value shown now, also halfway through a transition */ \
          t.to.m = target.m;                                                                            \
          t.startMs = now + timing.delayMs;                                                             \
          t.durationMs = timing.durationMs;                                                             \
          t.timing = timing.timing;                                                                     \
          e._transitions.push_back(std::move(t));                                                       \
        }                                                                                               \
      }                                                                                                 \
    }                                                                                                   \
  }
  OMBREL_UI_STYLE_PROPERTIES(OMBREL_X)
#undef OMBREL_X
  e._target = target;
  ResolvedStyle shown = target;
  std::erase_if(e._transitions, [&](const VisualElement::RunningTransition& t) {
    if (now >= t.startMs + t.durationMs) return true;  // arrived: the target shows
    // While a delay lasts, the fraction is zero and the old value stays on screen. With start 1000
    // and duration 200, time 1050 gives 0.25. The duration is above zero here, as no other
    // transition is stored.
    const float linear = now <= t.startMs ? 0.0f : static_cast<float>(now - t.startMs) / static_cast<float>(t.durationMs);
    const float eased = Ease(t.timing, linear);
    int at = 0;
#define OMBREL_X(T, m, css, def, inh) \
    if (at++ == t.property && !Blend(t.from.m, t.to.m, eased, shown.m)) shown.m = t.to.m;
    OMBREL_UI_STYLE_PROPERTIES(OMBREL_X)
#undef OMBREL_X
    return false;
  });
  return shown;
}

// Resolves an element and then its subtree. The sheets vector acts as a stack: it holds the sheets
// of the ancestors, outermost first, then this element's own, and is cut back to its former size
// before returning.
void Panel::ResolveStyles(VisualElement& e, const ResolvedStyle* parent, std::vector<const StyleSheet*>& sheets) {
  size_t pushed = 0;
  for (auto& s : e._sheets) { sheets.push_back(s.get()); ++pushed; }
  struct Hit { int specificity; size_t sheet; int order; const StyleRule* rule; const StyleSheet* owner; };
  std::vector<Hit> hits;
  for (size_t si = 0; si < sheets.size(); ++si)
    for (auto& r : sheets[si]->Rules())
      if (Matches(r, e)) hits.push_back({r.specificity, si, r.order, &r, sheets[si]});
  // Sorted from weakest to strongest, since later hits overwrite earlier ones below. At equal
  // specificity the sheet attached nearer to the element wins, then the later rule.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.specificity != b.specificity) return a.specificity < b.specificity;
    if (a.sheet != b.sheet) return a.sheet < b.sheet;
    return a.order < b.order;
  });
  InlineStyle fromSheets;
  std::map<std::string, std::string> custom;
  for (auto& h : hits) {
    // The parsed form is kept on the rule and shared by all elements it matches. It includes
    // values resolved against the owning sheet's base directory.
    if (!h.rule->parsed) {
      auto parsed = std::make_shared<StyleRule::Parsed>();
      for (auto& [name, value] : h.rule->declarations) {
        if (name.rfind("--", 0) == 0) {
          parsed->custom.emplace_back(name, value);
          continue;
        }
        auto errors = ApplyDeclaration(parsed->style, name, value, h.owner->BaseDirectory());
        parsed->errors.insert(parsed->errors.end(), errors.begin(), errors.end());
      }
      h.rule->parsed = std::move(parsed);
    }
    const auto& parsed = *h.rule->parsed;
    // Custom properties come from the rules that match this very element; the parent's are not
    // carried over.
    for (auto& [name, value] : parsed.custom) custom[name] = value;
    for (auto& msg : parsed.errors) UiLogWarning(msg);
    // Later rules win property by property, as applying their declarations in turn would.
#define OMBREL_X(T, m, css, def, inh) \
    if (parsed.style.m) fromSheets.m = parsed.style.m;
    OMBREL_UI_STYLE_PROPERTIES(OMBREL_X)
#undef OMBREL_X
  }
  ResolvedStyle r;
// Weakest source first: the default, then the parent's value for inherited properties, then the
// sheets, then the inline style. The parent's value is the one shown now, so children follow an
// inherited colour through its transition.
#define OMBREL_X(T, m, css, def, inh)              \
  if (inh && parent) r.m = parent->m;              \
  if (fromSheets.m) r.m = *fromSheets.m;           \
  if (e._inline.m) r.m = *e._inline.m;
  OMBREL_UI_STYLE_PROPERTIES(OMBREL_X)
#undef OMBREL_X
  r = Transition(e, r);
  // Compared with the shown style, so an element in transition is repainted as long as its values
  // move.
  if (!SameResolved(r, e._resolved)) e._repaintDirty = true;
  e._resolved = r;
  // Losing all custom properties counts as a change too. The event is queued, not sent here,
  // because a handler could alter the children and sheets being walked.
  bool customChanged = custom != e._custom._values || (!e._customResolvedOnce && !custom.empty());
  e._custom._values = std::move(custom);
  if (customChanged) {
    e._customResolvedOnce = true;
    if (auto s = e.SharedFromThisOrNull()) _customStyleChanges.push_back(s);
  }
  // Runs after e._resolved is stored, since the children inherit from it.
  for (auto& c : e._children) ResolveStyles(*c, &e._resolved, sheets);
  sheets.resize(sheets.size() - pushed);
}

// Stores a new rectangle and queues the geometry event. A pure move leaves the mesh as it is; a
// first layout or a new size marks it for repainting.
void Panel::SetLayout(VisualElement& e, Rect r) {
  if (!e._hasLayout || !(r == e._layout)) {
    Rect old = e._layout;
    if (old.width != r.width || old.height != r.height || !e._hasLayout) e._repaintDirty = true;
    e._layout = r;
    e._hasLayout = true;
    if (auto s = e.SharedFromThisOrNull()) _geometryChanges.push_back({s, {old, r}});
  }
}

static float Clamp(float v, const Length& mn, const Length& mx, float containing) {
  // The minimum is applied last and so wins a conflict: 50 with maximum 40 and minimum 60 gives
  // 60.
  if (!mx.IsAuto()) v = std::min(v, mx.Resolve(containing));
  if (!mn.IsAuto()) v = std::max(v, mn.Resolve(containing));
  return std::max(0.0f, v);
}

// Places the children of an element whose own rectangle and style are already set. In-flow
// children are measured, grown or shrunk, clamped and put in a line; absolute ones follow, and
// then each shown child lays out its own. Main is the axis of the flex direction and cross the
// other one.
void Panel::LayoutChildren(VisualElement& e) {
  const auto& s = e._resolved;
  Rect cr = e.contentRect();
  bool row = s.flexDirection == FlexDirection::Row;
  float contentMain = row ? cr.width : cr.height, contentCross = row ? cr.height : cr.width;
  struct Item { VisualElement* c; float main, cross, m0, m1, c0, c1; bool explicitMain; };
  std::vector<Item> items;
  float used = 0, grow = 0, shrink = 0;
  for (auto& cp : e._children) {
    auto* c = cp.get();
    const auto& cs = c->_resolved;
    if (cs.display == DisplayStyle::None || cs.position == Position::Absolute) continue;
    // Percentage margins refer to the content width on all four sides, top and bottom included.
    float mL = cs.marginLeft.Resolve(cr.width), mR = cs.marginRight.Resolve(cr.width);
    float mT = cs.marginTop.Resolve(cr.width), mB = cs.marginBottom.Resolve(cr.width);
    const Length& mainLen = row ? cs.width : cs.height;
    const Length& crossLen = row ? cs.height : cs.width;
    float m0 = row ? mL : mT, m1 = row ? mR : mB, c0 = row ? mT : mL, c1 = row ? mB : mR;
    glm::vec2 measured{0, 0};
    // Measuring walks the child's whole subtree, so it is skipped when both sizes are given. In a
    // column the child's side margins are taken off the width it may use.
    if (mainLen.IsAuto() || crossLen.IsAuto()) measured = c->MeasureContent(row ? cr.width : cr.width - c0 - c1);
    float main = mainLen.IsAuto() ? (row ? measured.x : measured.y) : mainLen.Resolve(contentMain);
    float cross;
    Align al = s.alignItems;
    if (!crossLen.IsAuto()) cross = crossLen.Resolve(contentCross);
    else if (al == Align::Stretch || al == Align::Auto) cross = contentCross - c0 - c1;
    else cross = row ? measured.y : measured.x;
    items.push_back({c, main, cross, m0, m1, c0, c1, !mainLen.IsAuto()});
    used += main + m0 + m1;
    grow += cs.flexGrow;
    // Shrinking is weighted by size as well as by factor, so large items give up more than small
    // ones.
    shrink += cs.flexShrink * main;
  }
  float free = contentMain - used;
  for (auto& it : items) {
    const auto& cs = it.c->_resolved;
    // With 300 to fill, items of 50 and 100 with grow factors 1 and 3 share the free 150 as 37.5
    // and 112.5, giving 87.5 and 212.5. With 100 to fill and sizes 100 and 50, both shrinking by
    // factor 1, the missing 50 is split 33.3 to 16.7.
    if (free > 0 && grow > 0) it.main += free * cs.flexGrow / grow;
    else if (free < 0 && shrink > 0) it.main = std::max(0.0f, it.main + free * cs.flexShrink * it.main / shrink);
    it.main = Clamp(it.main, row ? cs.minWidth : cs.minHeight, row ? cs.maxWidth : cs.maxHeight, contentMain);
    it.cross = Clamp(it.cross, row ? cs.minHeight : cs.minWidth, row ? cs.maxHeight : cs.maxWidth, contentCross);
  }
  // Summed again because limits may have changed the sizes after the space was shared out. What
  // they leave over goes to justification, not back to the siblings. If the items overflow, it
  // counts as zero and they begin at the start edge.
  float total = 0;
  for (auto& it : items) total += it.main + it.m0 + it.m1;
  float left = std::max(0.0f, contentMain - total), cursor = 0, gap = 0;
  switch (s.justifyContent) {
    case Justify::Center: cursor = left / 2; break;
    case Justify::FlexEnd: cursor = left; break;
    // Three items with 60 left get gaps of 30. A single item has no gap to widen and stays at the
    // start, which also avoids dividing by zero.
    case Justify::SpaceBetween: gap = items.size() > 1 ? left / static_cast<float>(items.size() - 1) : 0; break;
    default: break;
  }
  glm::vec2 extent{0, 0};
  {
    float along = 0, across = 0;
    for (auto& it : items) {
      along += it.m0 + it.main + it.m1;
      across = std::max(across, it.c0 + it.cross + it.c1);
    }
    extent = row ? glm::vec2{along, across} : glm::vec2{across, along};
  }
  // The extent covers the in-flow children with their margins, so the element can limit its scroll
  // offset by it. Absolute children neither count in it nor move with the offset.
  glm::vec2 scroll = e.LayoutScrollOffset(extent, {cr.width, cr.height});
  for (auto& it : items) {
    const auto& cs = it.c->_resolved;
    float mainPos = cursor + it.m0;
    float crossPos = it.c0;
    // The box is centred together with its margins: in 100, a size of 40 with a leading margin of
    // 10 starts at (100 - 40 - 10) / 2 + 10 = 35.
    if (s.alignItems == Align::Center) crossPos = (contentCross - it.cross - it.c0 - it.c1) / 2 + it.c0;
    else if (s.alignItems == Align::FlexEnd) crossPos = contentCross - it.cross - it.c1;
    Rect r = row ? Rect{cr.x + mainPos, cr.y + crossPos, it.main, it.cross} : Rect{cr.x + crossPos, cr.y + mainPos, it.cross, it.main};
    // Offsets on a relative child shift it after placement and leave its siblings alone, as the
    // cursor does not include them. Left wins over right, and top over bottom.
    if (!cs.left.IsAuto()) r.x += cs.left.Resolve(cr.width);
    else if (!cs.right.IsAuto()) r.x -= cs.right.Resolve(cr.width);
    if (!cs.top.IsAuto()) r.y += cs.top.Resolve(cr.height);
    else if (!cs.bottom.IsAuto()) r.y -= cs.bottom.Resolve(cr.height);
    r.x -= scroll.x;
    r.y -= scroll.y;
    SetLayout(*it.c, r);
    cursor += it.m0 + it.main + it.m1 + gap;
  }
  // Absolute children, against the padding box.
  float bw = s.borderWidth;
  float pw = std::max(0.0f, e._layout.width - 2 * bw), ph = std::max(0.0f, e._layout.height - 2 * bw);
  for (auto& cp : e._children) {
    auto* c = cp.get();
    const auto& cs = c->_resolved;
    if (cs.display == DisplayStyle::None || cs.position != Position::Absolute) continue;
    float mL = cs.marginLeft.Resolve(pw), mR = cs.marginRight.Resolve(pw), mT = cs.marginTop.Resolve(pw), mB = cs.marginBottom.Resolve(pw);
    glm::vec2 measured{0, 0};
    if (cs.width.IsAuto() || cs.height.IsAuto()) measured = c->MeasureContent(pw);
    // A given width comes first. Otherwise left and right together stretch the child: in 200,
    // offsets of 10 and 20 leave 170 without margins. Failing that, the measured width is used.
    // Height follows the same order.
    float w = !cs.width.IsAuto() ? cs.width.Resolve(pw)
              : (!cs.left.IsAuto() && !cs.right.IsAuto()) ? pw - cs.left.Resolve(pw) - cs.right.Resolve(pw) - mL - mR : measured.x;
    float h = !cs.height.IsAuto() ? cs.height.Resolve(ph)
              : (!cs.top.IsAuto() && !cs.bottom.IsAuto()) ? ph - cs.top.Resolve(ph) - cs.bottom.Resolve(ph) - mT - mB : measured.y;
    w = Clamp(w, cs.minWidth, cs.maxWidth, pw);
    h = Clamp(h, cs.minHeight, cs.maxHeight, ph);
    // Needs the clamped width, because a child held by its right edge is placed back from it. With
    // neither side set it sits at the content origin; cr.x includes the border, which is taken off
    // here and added again in SetLayout's argument.
    float x = !cs.left.IsAuto() ? cs.left.Resolve(pw) + mL : !cs.right.IsAuto() ? pw - cs.right.Resolve(pw) - w - mR : cr.x - bw + mL;
    float y = !cs.top.IsAuto() ? cs.top.Resolve(ph) + mT : !cs.bottom.IsAuto() ? ph - cs.bottom.Resolve(ph) - h - mB : cr.y - bw + mT;
    SetLayout(*c, {bw + x, bw + y, w, h});
  }
  // The recursion reads the rectangles just set, so it comes last. Children that are not displayed
  // keep their previous layout.
  for (auto& cp : e._children)
    if (cp->_resolved.display != DisplayStyle::None) LayoutChildren(*cp);
}

void Panel::Layout(VisualElement& root) {
  glm::vec2 sz = size();
  SetLayout(root, {0, 0, sz.x, sz.y});
  LayoutChildren(root);
}

void Panel::FireGeometry() {
  // The queues are emptied before any handler runs, so changes that handlers cause collect for the
  // next pass. Entries are weak references, and elements that have died or left the panel
  // meanwhile are passed over.
  auto styled = std::move(_customStyleChanges);
  _customStyleChanges.clear();
  for (auto& weak : styled) {
    auto e = weak.lock();
    if (!e || e->_panel != this) continue;
    CustomStyleResolvedEvent ev;
    e->SendEvent(ev);
  }
  auto changes = std::move(_geometryChanges);
  _geometryChanges.clear();
  for (auto& [weak, rects] : changes) {
    auto e = weak.lock();
    if (!e || e->_panel != this) continue;
    GeometryChangedEvent ev;
    ev.oldRect = rects.first;
    ev.newRect = rects.second;
    e->SendEvent(ev);
  }
}

void Panel::UpdateStylesAndLayout() {
  // Handlers may change styles or the tree, so everything is resolved again until a pass queues no
  // change. The limit of six ends the loop when handlers keep causing changes; what the last ones
  // did is then taken up by the next update.
  for (int pass = 0; pass < 6; ++pass) {
    std::vector<const StyleSheet*> sheets;
    ResolveStyles(*_root, nullptr, sheets);
    Layout(*_root);
    if (_geometryChanges.empty() && _customStyleChanges.empty()) break;
    FireGeometry();
  }
}

void Panel::Update() {
  // Timed callbacks go first, so what they change is already in this update's styles and layout.
  RunScheduler();
  UpdateStylesAndLayout();
}

void Panel::RepaintTree(VisualElement& e) {
  // A subtree that is not displayed keeps its dirty marks and is rebuilt once it shows again.
  if (e.resolvedStyle().display == DisplayStyle::None) return;
  if (e.isRepaintDirty()) {
    MeshGenerationContext ctx(e);
    if (!e.generateVisualContent.Empty()) e.generateVisualContent.Invoke(ctx);
    // Replaces the old meshes even when nothing was generated, so an element that stops drawing
    // ends up with none.
    e._meshes = std::move(ctx.Meshes());
    e._repaintDirty = false;
  }
  auto kids = e.hierarchyChildren();
  for (auto& c : kids) RepaintTree(*c);
}

void Panel::Repaint() { RepaintTree(*_root); }

// Finds the topmost element at a point: children before their parent, and later siblings before
// earlier ones.
static VisualElement* PickIn(VisualElement& e, glm::vec2 p) {
  const auto& s = e.resolvedStyle();
  if (s.display == DisplayStyle::None) return nullptr;
  Rect wb = e.worldBound();
  bool inside = wb.Contains(p.x, p.y);
  // Children may stick out of their parent, so they are tried even when the point is outside it,
  // unless overflow is hidden. Hidden visibility does not end the search, as a child may set
  // itself visible again.
  if (s.overflow != Overflow::Hidden || inside) {
    auto& kids = e.hierarchyChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (auto* hit = PickIn(**it, p)) return hit;
  }
  if (inside && s.visibility == Visibility::Visible && e.pickingMode == PickingMode::Position) return &e;
  return nullptr;
}

VisualElement* Panel::Pick(glm::vec2 p) { return PickIn(*_root, p); }

// Compares the chain of elements under the pointer with the chain from the last call. Moving from
// B to its sibling C inside A sends a leave to B and an enter to C, while A gets neither. It uses
// the true position even when the pointer is captured.
void Panel::UpdateHover(glm::vec2 p, int pointerId) {
  std::vector<ElementPtr> now;
  for (VisualElement* e = Pick(p); e; e = e->parent())
    if (auto s = e->SharedFromThisOrNull()) now.push_back(s);
  std::vector<ElementPtr> before;
  for (auto& w : _hovered[pointerId])
    if (auto s = w.lock(); s && s->panel() == this) before.push_back(s);
  auto in = [](const std::vector<ElementPtr>& v, const ElementPtr& e) { return std::find(v.begin(), v.end(), e) != v.end(); };
  // Stored before the events go out, so a handler that sends pointer input itself is compared with
  // the new chain.
  _hovered[pointerId].assign(now.begin(), now.end());
  for (auto& e : before)  // innermost first
    if (!in(now, e) && e->panel() == this) {
      PointerLeaveEvent ev;
      ev.position = p;
      ev.pointerId = pointerId;
      e->SendEvent(ev);
    }
  for (auto it = now.rbegin(); it != now.rend(); ++it)  // outermost first
    if (!in(before, *it) && (*it)->panel() == this) {
      PointerEnterEvent ev;
      ev.position = p;
      ev.pointerId = pointerId;
      (*it)->SendEvent(ev);
    }
}

void Panel::DispatchPointer(EventBase& pe, EventBase& me, glm::vec2 p, int pointerId) {
  UpdateHover(p, pointerId);
  // The capturing element gets the event wherever the pointer is, then the element under it, and
  // the root if nothing was hit.
  VisualElement* t = GetCapturingElement(pointerId);
  if (!t) t = Pick(p);
  if (!t) t = _root.get();
  ElementPtr keep = t->SharedFromThisOrNull();
  t->SendEvent(pe);
  // The mouse event goes where the capture is now (a pointer-down handler may have captured).
  VisualElement* mt = GetCapturingElement(pointerId);
  // The pointer handlers may have taken the first target off the panel; the mouse event then goes
  // to the root.
  if (!mt || mt->panel() != this) mt = t->panel() == this ? t : _root.get();
  ElementPtr keep2 = mt->SharedFromThisOrNull();
  mt->SendEvent(me);
}

template <class P, class M>
static void FillPointer(P& pe, M& me, glm::vec2 p, int button, int id) {
  pe.position = me.position = p;
  pe.button = me.button = button;
  pe.pointerId = me.pointerId = id;
}

void Panel::SendPointerDown(glm::vec2 p, int button, int pointerId) {
  PointerDownEvent pe;
  MouseDownEvent me;
  FillPointer(pe, me, p, button, pointerId);
  VisualElement* t = GetCapturingElement(pointerId);
  // Recorded before dispatch, so a capture made by a press handler does not change which element
  // counts as pressed. It may be null when nothing was hit, in which case no click follows.
  _downTargets[pointerId] = t ? t : Pick(p);
  DispatchPointer(pe, me, p, pointerId);
}

void Panel::SendPointerMove(glm::vec2 p, int pointerId) {
  PointerMoveEvent pe;
  MouseMoveEvent me;
  FillPointer(pe, me, p, 0, pointerId);
  DispatchPointer(pe, me, p, pointerId);
}

void Panel::SendPointerUp(glm::vec2 p, int button, int pointerId) {
  PointerUpEvent pe;
  MouseUpEvent me;
  FillPointer(pe, me, p, button, pointerId);
  // Picked before dispatch, since a release handler can move or remove elements and the click
  // belongs to what was under the pointer at release.
  VisualElement* picked = Pick(p);
  ElementPtr keepPicked = picked ? picked->SharedFromThisOrNull() : nullptr;
  DispatchPointer(pe, me, p, pointerId);
  // Read after dispatch: if a handler detached the pressed element, ReleaseCapturesOf has already
  // removed its entry. The entry is erased before the click is sent, so one press gives at most
  // one click.
  auto it = _downTargets.find(pointerId);
  VisualElement* down = it == _downTargets.end() ? nullptr : it->second;
  _downTargets.erase(pointerId);
  if (down && down == picked && picked->panel() == this) {
    ClickEvent ce;
    ce.position = p;
    ce.button = button;
    ce.pointerId = pointerId;
    picked->SendEvent(ce);
  }
}

void Panel::Click(VisualElement& e) {
  Rect wb = e.worldBound();
  // Aims at the centre of the bounds: x 10 and width 100 give 60.
  Click(glm::vec2{wb.x + wb.width / 2, wb.y + wb.height / 2});
}

}  // namespace engine::UIElements

#pragma once
// The retained UI tree: elements with names, style classes, inline and resolved style, layout
// rectangles, events, a per-element scheduler and custom painting, and the panel that owns a
// tree, maps the screen onto it and runs its frame (scheduler, styles, layout, geometry events).

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/ui/Events.h"
#include "platform/ui/Painter2D.h"
#include "platform/ui/Style.h"

namespace engine::UIElements {

// A list of callbacks: Add appends and returns a handle, Remove takes one out by handle,
// Invoke calls them in order on a copy (so a callback may change the list).
template <class... Args>
class CallbackList {
 public:
  using Fn = std::function<void(Args...)>;
  int Add(Fn fn) {
    _items.emplace_back(++_next, std::move(fn));
    return _next;
  }
  int operator+=(Fn fn) { return Add(std::move(fn)); }
  bool Remove(int id) {
    for (auto it = _items.end(); it != _items.begin();) {
      --it;
      if (it->first == id) { _items.erase(it); return true; }
    }
    return false;
  }
  void Clear() { _items.clear(); }
  bool Empty() const { return _items.empty(); }
  size_t Count() const { return _items.size(); }
  void Invoke(Args... args) const {
    auto copy = _items;
    for (auto& [id, fn] : copy) fn(args...);
  }

 private:
  std::vector<std::pair<int, Fn>> _items;
  int _next = 0;
};

class VisualElement;
class Panel;
using ElementPtr = std::shared_ptr<VisualElement>;

struct TimerState {
  std::int64_t start = 0;  // ms when the item became due the first time
  std::int64_t now = 0;
  std::int64_t deltaTime = 0;  // ms since the item's previous run
};

// A callback scheduled on an element, run by its panel's scheduler while the element is in a
// panel: once after a delay, or repeating every interval (0: at every tick).
class ScheduledItem : public std::enable_shared_from_this<ScheduledItem> {
 public:
  ScheduledItem& StartingIn(std::int64_t delayMs) { _delayMs = delayMs; return *this; }
  ScheduledItem& Every(std::int64_t intervalMs) { _intervalMs = intervalMs; return *this; }
  ScheduledItem& Until(std::function<bool()> stop) { _until = std::move(stop); return *this; }
  void ExecuteLater(std::int64_t delayMs);
  void Pause() { _active = false; }
  void Resume();
  bool isActive() const { return _active; }
  VisualElement* element() const { return _element; }
  std::int64_t delayMs() const { return _delayMs; }
  std::optional<std::int64_t> intervalMs() const { return _intervalMs; }

 private:
  friend class VisualElement;
  friend class Panel;
  friend class Scheduler;
  VisualElement* _element = nullptr;
  std::function<void(TimerState)> _fn;
  std::function<bool()> _until;
  std::int64_t _delayMs = 0;
  std::optional<std::int64_t> _intervalMs;
  std::optional<std::int64_t> _startMs;  // set once the element's panel knows the item
  std::optional<std::int64_t> _lastRunMs;
  bool _active = true;
  bool _ranOnce = false;
};
using ScheduledItemPtr = std::shared_ptr<ScheduledItem>;

class Scheduler {
 public:
  explicit Scheduler(VisualElement& owner) : _owner(owner) {}
  ScheduledItemPtr Execute(std::function<void()> fn);
  ScheduledItemPtr Execute(std::function<void(TimerState)> fn);

 private:
  VisualElement& _owner;
};

struct Vertex {
  glm::vec3 position{0, 0, 0};  // local, y downwards
  Color32 tint;
  glm::vec2 uv{0, 0};
};

struct MeshWriteData {
  std::vector<Vertex> vertices;
  std::vector<std::uint16_t> indices;
  void SetAllVertices(const std::vector<Vertex>& v) { vertices = v; }
  void SetAllIndices(const std::vector<std::uint16_t>& i) { indices = i; }
  size_t vertexCount() const { return vertices.size(); }
  size_t indexCount() const { return indices.size(); }
};

class MeshGenerationContext {
 public:
  explicit MeshGenerationContext(VisualElement& e) : _element(e) {}
  VisualElement& visualElement() const { return _element; }
  // Reserves a mesh; throws std::length_error past the 16-bit index range.
  MeshWriteData& Allocate(size_t vertexCount, size_t indexCount);
  std::vector<MeshWriteData>& Meshes() { return _meshes; }
  // The 2-D painter of this repaint: line width 1, butt caps, miter joins, white colours.
  Painter2D& painter2D() {
    if (!_painter) _painter = std::make_unique<Painter2D>(*this);
    return *_painter;
  }

 private:
  VisualElement& _element;
  std::vector<MeshWriteData> _meshes;
  std::unique_ptr<Painter2D> _painter;
};

// Custom ("--name") properties an element received from its style sheets.
class CustomStyle {
 public:
  bool TryGetValue(const std::string& name, std::string& out) const;
  bool TryGetValue(const std::string& name, float& out) const;
  bool TryGetValue(const std::string& name, int& out) const;
  bool TryGetValue(const std::string& name, Color& out) const;
  const std::map<std::string, std::string>& Values() const { return _values; }

 private:
  friend class Panel;
  std::map<std::string, std::string> _values;
};

// Something that listens on one element: Attach registers its callbacks, Detach removes them.
class Manipulator {
 public:
  virtual ~Manipulator() = default;
  VisualElement* target() const { return _target; }
  void SetTarget(VisualElement* t);

 protected:
  virtual void RegisterCallbacksOnTarget() = 0;
  virtual void UnregisterCallbacksFromTarget() = 0;

 private:
  VisualElement* _target = nullptr;
};

enum class PickingMode { Position, Ignore };
enum class UsageHints { None = 0, DynamicTransform = 1 };

class VisualElement : public std::enable_shared_from_this<VisualElement> {
 public:
  VisualElement();
  virtual ~VisualElement();
  VisualElement(const VisualElement&) = delete;
  VisualElement& operator=(const VisualElement&) = delete;

  virtual std::string typeName() const { return "VisualElement"; }

  std::string name;
  PickingMode pickingMode = PickingMode::Position;
  UsageHints usageHints = UsageHints::None;
  std::string tooltip;
  void* userData = nullptr;

  // Style classes.
  void AddToClassList(const std::string& c);
  void RemoveFromClassList(const std::string& c);
  bool ClassListContains(const std::string& c) const;
  void EnableInClassList(const std::string& c, bool enable);
  void ClearClassList() { _classes.clear(); }
  const std::vector<std::string>& GetClasses() const { return _classes; }

  InlineStyle& style() { return _inline; }
  const InlineStyle& style() const { return _inline; }
  const ResolvedStyle& resolvedStyle() const { return _resolved; }
  const CustomStyle& customStyle() const { return _custom; }
  void AddStyleSheet(StyleSheetPtr sheet);
  const std::vector<StyleSheetPtr>& styleSheets() const { return _sheets; }

  // Hierarchy. Add/Insert/Clear go to the content container; hierarchy* act on this element.
  virtual VisualElement* contentContainer() { return this; }
  void Add(ElementPtr child);
  void Insert(size_t index, ElementPtr child);
  void Remove(VisualElement* child);
  void Clear();
  size_t childCount();
  VisualElement* ElementAt(size_t i);
  std::vector<VisualElement*> Children();
  int IndexOf(const VisualElement* child);
  void RemoveFromHierarchy();
  void hierarchyAdd(ElementPtr child) { hierarchyInsert(_children.size(), std::move(child)); }
  void hierarchyInsert(size_t index, ElementPtr child);
  void hierarchyRemove(VisualElement* child);
  void hierarchyClear();
  size_t hierarchyChildCount() const { return _children.size(); }
  VisualElement* hierarchyElementAt(size_t i) const { return _children.at(i).get(); }
  const std::vector<ElementPtr>& hierarchyChildren() const { return _children; }
  VisualElement* parent() const { return _parent; }
  // Shared handle of a child (or of this element when it has been made shared).
  ElementPtr SharedFromThisOrNull() { return weak_from_this().lock(); }
  bool Contains(const VisualElement* e) const;

  // First descendant (self excluded) of type T with the given name and class (empty: any).
  template <class T = VisualElement>
  T* Q(const std::string& name = "", const std::string& className = "");
  template <class T = VisualElement>
  std::vector<T*> Query(const std::string& name = "", const std::string& className = "");

  Panel* panel() const { return _panel; }

  // Layout, in panel units: rectangle relative to the parent, bounds in panel coordinates,
  // content rectangle (local, without borders and padding).
  Rect layout() const { return _layout; }
  Rect worldBound() const;
  Rect contentRect() const;
  bool hasLayout() const { return _hasLayout; }
  // Intrinsic size when width or height is auto; default: from the children.
  virtual glm::vec2 MeasureContent(float availableWidth);

  void SetEnabled(bool enabled) { _enabledSelf = enabled; }
  bool enabledSelf() const { return _enabledSelf; }
  bool enabledInHierarchy() const;

  Scheduler& schedule() { return _scheduler; }

  // Custom painting.
  CallbackList<MeshGenerationContext&> generateVisualContent;
  void MarkDirtyRepaint() { _repaintDirty = true; }
  bool isRepaintDirty() const { return _repaintDirty; }
  // Meshes recorded at the last repaint of this element.
  const std::vector<MeshWriteData>& RecordedMeshes() const { return _meshes; }

  // Events.
  template <class TEvent>
  int RegisterCallback(std::function<void(TEvent&)> fn, TrickleDown phase = TrickleDown::NoTrickleDown) {
    _callbacks.push_back({TEvent::TypeIdStatic(), phase == TrickleDown::TrickleDown, ++_nextCallbackId,
                          [fn = std::move(fn)](EventBase& e) { fn(static_cast<TEvent&>(e)); }});
    return _nextCallbackId;
  }
  bool UnregisterCallback(int handle);
  template <class TEvent>
  size_t CallbackCount() const {
    size_t n = 0;
    for (auto& c : _callbacks) n += c.type == TEvent::TypeIdStatic();
    return n;
  }
  // Dispatches the event with this element as target, at once.
  void SendEvent(EventBase& e);

  void AddManipulator(std::shared_ptr<Manipulator> m);
  void RemoveManipulator(const std::shared_ptr<Manipulator>& m);

  void CapturePointer(int pointerId);
  void ReleasePointer(int pointerId);
  bool HasPointerCapture(int pointerId) const;
  void CaptureMouse() { CapturePointer(0); }
  void ReleaseMouse() { ReleasePointer(0); }
  bool HasMouseCapture() const { return HasPointerCapture(0); }

 protected:
  // Runs after the dispatch unless a handler prevented the default.
  virtual void ExecuteDefaultAction(EventBase&) {}
  // Shift of the in-flow children, given their extent and the room in this element, asked at
  // each layout; scrolling elements answer their scroll offset.
  virtual glm::vec2 LayoutScrollOffset(glm::vec2 /*contentSize*/, glm::vec2 /*viewportSize*/) { return {0, 0}; }

 private:
  friend class Panel;
  friend class ScheduledItem;
  friend class Scheduler;
  struct Callback {
    EventTypeId type;
    bool trickle;
    int id;
    std::function<void(EventBase&)> fn;
  };
  void SetPanelRecursive(Panel* p);
  void CollectQuery(const std::string& name, const std::string& cls, std::vector<VisualElement*>& out,
                    const std::function<bool(VisualElement*)>& typeOk, bool firstOnly);
  void InvokeCallbacks(EventBase& e, bool trickle, bool bubble);

  // A style property on its way from one value to another (style transitions).
  struct RunningTransition {
    int property = 0;  // position in the property list
    ResolvedStyle from, to;  // only that property's member counts
    std::int64_t startMs = 0, durationMs = 0;
    TimingFunction timing = TimingFunction::Ease;
  };

  std::vector<std::string> _classes;
  InlineStyle _inline;
  ResolvedStyle _resolved;  // as shown: transitions applied
  ResolvedStyle _target;    // as the rules and the inline style give it
  bool _styleResolvedOnce = false;
  std::vector<RunningTransition> _transitions;
  CustomStyle _custom;
  bool _customResolvedOnce = false;
  std::vector<StyleSheetPtr> _sheets;
  std::vector<ElementPtr> _children;
  VisualElement* _parent = nullptr;
  Panel* _panel = nullptr;
  Rect _layout;
  bool _hasLayout = false;
  bool _enabledSelf = true;
  Scheduler _scheduler;
  std::vector<ScheduledItemPtr> _items;
  std::vector<ScheduledItemPtr>& scheduledItems() { return _items; }
  std::vector<Callback> _callbacks;
  int _nextCallbackId = 0;
  std::vector<std::shared_ptr<Manipulator>> _manipulators;
  bool _repaintDirty = true;
  std::vector<MeshWriteData> _meshes;
};

template <class T>
T* VisualElement::Q(const std::string& n, const std::string& c) {
  std::vector<VisualElement*> out;
  CollectQuery(n, c, out, [](VisualElement* e) { return dynamic_cast<T*>(e) != nullptr; }, true);
  return out.empty() ? nullptr : dynamic_cast<T*>(out.front());
}
template <class T>
std::vector<T*> VisualElement::Query(const std::string& n, const std::string& c) {
  std::vector<VisualElement*> out;
  CollectQuery(n, c, out, [](VisualElement* e) { return dynamic_cast<T*>(e) != nullptr; }, false);
  std::vector<T*> r;
  for (auto* e : out) r.push_back(dynamic_cast<T*>(e));
  return r;
}

// Creates an element and gives it the style classes, in order.
template <class T, class... Args>
std::shared_ptr<T> Make(std::initializer_list<const char*> classes = {}, Args&&... args) {
  auto e = std::make_shared<T>(std::forward<Args>(args)...);
  for (auto* c : classes) e->AddToClassList(c);
  return e;
}

enum class ContextType { Player, Editor };

// One screen's worth of UI. Screen size and safe area are in screen pixels (safe area origin at
// the bottom left, like the phone reports it); panel units are screen pixels divided by scale.
class Panel {
 public:
  Panel(int screenWidth, int screenHeight, float scale = 1.0f);
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  VisualElement& visualTree() { return *_root; }
  ContextType contextType = ContextType::Player;

  int screenWidth() const { return _screenW; }
  int screenHeight() const { return _screenH; }
  float scale() const { return _scale; }
  void SetScreen(int width, int height, float scale);
  Rect safeArea() const { return _safeArea; }
  void SetSafeArea(Rect r) { _safeArea = r; }
  // Screen pixels (y from the top) to panel units; throws std::logic_error for an editor panel.
  glm::vec2 ScreenToPanel(glm::vec2 screen) const;
  glm::vec2 size() const { return {_screenW / _scale, _screenH / _scale}; }

  // The clock the scheduler reads, in milliseconds; by default a manual one (AdvanceTime).
  void SetTimeSource(std::function<std::int64_t()> source) { _timeSource = std::move(source); }
  std::int64_t TimeMs() const { return _timeSource ? _timeSource() : _manualMs; }
  void AdvanceTime(std::int64_t ms) { _manualMs += ms; }

  // One frame: scheduler, styles (custom-style events), layout (geometry events). Repeats the
  // style and layout passes while handlers keep changing things, a few times at most.
  void Update();
  void RunScheduler();
  void UpdateStylesAndLayout();
  // Re-records the custom meshes of every element marked for repaint.
  void Repaint();

  // Synthetic input in panel coordinates.
  VisualElement* Pick(glm::vec2 p);
  void SendPointerDown(glm::vec2 p, int button = 0, int pointerId = 0);
  void SendPointerMove(glm::vec2 p, int pointerId = 0);
  void SendPointerUp(glm::vec2 p, int button = 0, int pointerId = 0);
  void Click(glm::vec2 p) { SendPointerDown(p); SendPointerUp(p); }
  // Clicks the centre of the element as laid out.
  void Click(VisualElement& e);

  VisualElement* GetCapturingElement(int pointerId) const;

 private:
  friend class VisualElement;
  void ResolveStyles(VisualElement& e, const ResolvedStyle* parent, std::vector<const StyleSheet*>& sheets);
  // Starts, follows and ends the transitions of e's properties; returns the style to show.
  ResolvedStyle Transition(VisualElement& e, const ResolvedStyle& target);
  void Layout(VisualElement& e);
  void LayoutChildren(VisualElement& e);
  void SetLayout(VisualElement& e, Rect r);
  void FireGeometry();
  void DispatchPointer(EventBase& pe, EventBase& me, glm::vec2 p, int pointerId);
  // Leave events for the elements the pointer left, enter events for the ones it came over.
  void UpdateHover(glm::vec2 p, int pointerId);
  void ReleaseCapturesOf(VisualElement* e);
  static void ClearPanelSilently(VisualElement& e);
  static void RepaintTree(VisualElement& e);

  ElementPtr _root;
  int _screenW, _screenH;
  float _scale;
  Rect _safeArea;
  std::function<std::int64_t()> _timeSource;
  std::int64_t _manualMs = 0;
  std::map<int, VisualElement*> _captures;
  std::map<int, VisualElement*> _downTargets;
  std::map<int, std::vector<std::weak_ptr<VisualElement>>> _hovered;  // innermost first
  std::vector<std::pair<std::weak_ptr<VisualElement>, std::pair<Rect, Rect>>> _geometryChanges;
  std::vector<std::weak_ptr<VisualElement>> _customStyleChanges;
};

// Where toolkit warnings go (bad markup attributes, unreadable style values).
void SetUiLogSink(std::function<void(const std::string&)> sink);
void UiLogWarning(const std::string& message);

}  // namespace engine::UIElements

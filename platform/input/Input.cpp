/*
 * Turns raw device events into per-frame input state that the game can poll. The Feed functions
 * check an event against the fingers the device has down and queue it; once per frame InputPhase
 * clears the last frame's edges, drains the queue through Apply and forwards touches to the main
 * UI panel. All of this lives in one shared InputState, which an engine reset empties. Named
 * actions sit on top: they read control values by path, either written by UI elements or worked
 * out from the held keys.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "platform/Engine.h"
#include "platform/ui/UIDocument.h"
#include "platform/ui/VisualElement.h"

namespace engine {

namespace {

enum class RawKind { Down, Move, Up, Cancel, KeyDown, KeyUp };
// Fields a kind does not use keep their defaults: a cancel has no position, and key events have no
// meaningful finger.
struct RawEvent {
  RawKind kind;
  int finger = 0;
  glm::vec2 position{0.0f};
  KeyCode key = KeyCode::None;
};

struct InputState {
  std::vector<RawEvent> queue;
  std::vector<Touch> touches;
  std::set<int> fingersFed;  // fingers down as the device sees them (for refusing bad feeds)
  // held lasts across frames, while down and up are edges that live for one frame.
  std::set<KeyCode> held, down, up;
  bool mouseDown = false, mouseUp = false;
  bool hooked = false;
  std::map<std::string, glm::vec2> controls;
};

InputState& State() {
  static InputState s;
  return s;
}

bool Finite(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

UIElements::Panel& MainPanel() { return UIElements::UIRuntime::MainPanel(); }

// Flips y before the panel converts the point: on a screen 1080 high, y = 100 from the bottom
// becomes 980 from the top.
glm::vec2 ToPanel(glm::vec2 screen) {
  auto& panel = MainPanel();
  return panel.ScreenToPanel({screen.x, float(panel.screenHeight()) - screen.y});
}

// The pointer goes into the touches vector, so it is good only until a touch is added or erased.
Touch* FindTouch(int finger) {
  for (auto& t : State().touches)
    if (t.fingerId == finger) return &t;
  return nullptr;
}

void Apply(const RawEvent& e) {
  auto& s = State();
  switch (e.kind) {
    case RawKind::Down: {
      Touch t;
      t.fingerId = e.finger;
      t.position = t.rawPosition = e.position;
      t.phase = TouchPhase::Began;
      s.touches.push_back(t);
      if (e.finger == 0) s.mouseDown = true;
      // Sent after the touch is listed, so a UI handler that polls Input already finds it.
      MainPanel().SendPointerDown(ToPanel(e.position), 0, e.finger);
      break;
    }
    case RawKind::Move: {
      Touch* t = FindTouch(e.finger);
      if (!t) return;
      // Deltas add up over a frame: moves from x = 10 to 14 and then to 20 give 4 + 6 = 10.
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      // A finger that lands and moves in the same frame stays Began, so the press is not hidden
      // from the game.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      MainPanel().SendPointerMove(ToPanel(e.position), e.finger);
      break;
    }
    case RawKind::Up:
    case RawKind::Cancel: {
      Touch* t = FindTouch(e.finger);
      if (!t) return;
      // A cancel carries no position, so the touch ends where it last was.
      if (e.kind == RawKind::Up) {
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
      }
      // The touch stays listed for the rest of the frame so that its end can be read; the next
      // InputPhase removes it.
      t->phase = e.kind == RawKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      if (e.finger == 0) s.mouseUp = true;
      MainPanel().SendPointerUp(ToPanel(t->position), 0, e.finger);
      break;
    }
    case RawKind::KeyDown:
      // insert reports false for a key already held, so a repeated key-down makes no second edge.
      if (s.held.insert(e.key).second) s.down.insert(e.key);
      break;
    case RawKind::KeyUp:
      // Releasing a key that was not held makes no edge. A key pressed and released within one
      // frame shows in both down and up, but not in held.
      if (s.held.erase(e.key)) s.up.insert(e.key);
      break;
  }
}

void InputPhase() {
  auto& s = State();
  // Last frame's ended touches leave; the rest stand still until moved.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
  s.down.clear();
  s.up.clear();
  s.mouseDown = s.mouseUp = false;
  std::vector<RawEvent> events;
  // The queue is emptied before anything is applied, so events fed by a UI handler during this
  // loop wait for the next frame.
  events.swap(s.queue);
  // A finger pressed and lifted between two frames still shows Began for one frame: its
  // release (and whatever follows for that finger) waits for the next frame.
  std::set<int> deferred;
  std::vector<RawEvent> later;
  for (const auto& e : events) {
    bool touchEvent = e.kind == RawKind::Down || e.kind == RawKind::Move || e.kind == RawKind::Up || e.kind == RawKind::Cancel;
    if (touchEvent && deferred.count(e.finger)) {
      later.push_back(e);
      continue;
    }
    if (e.kind == RawKind::Up || e.kind == RawKind::Cancel) {
      Touch* t = FindTouch(e.finger);
      // Only a touch that began in this pass can still be Began here, since older ones were set to
      // Stationary above. With Down, Move and Up queued together, Down and Move apply now and Up
      // waits. Key events and other fingers are not held up.
      if (t && t->phase == TouchPhase::Began) {
        deferred.insert(e.finger);
        later.push_back(e);
        continue;
      }
    }
    Apply(e);
  }
  // Held-back events go in front of anything fed meanwhile, which keeps each finger's events in
  // order.
  s.queue.insert(s.queue.begin(), later.begin(), later.end());
}

void Install() {
  Engine::AddFrameHook(FramePhase::Input, [] { InputPhase(); }, -100);
}

void Queue(RawEvent e) {
  // The first event fed installs the phase that will drain the queue.
  Input::EnsureHooks();
  State().queue.push_back(e);
}

}  // namespace

int Screen::width() { return MainPanel().screenWidth(); }
int Screen::height() { return MainPanel().screenHeight(); }

void Input::EnsureHooks() {
  auto& s = State();
  if (s.hooked) return;
  // Stays true across a reset, which is why the listener calls Install itself instead of coming
  // back through here.
  s.hooked = true;
  Install();
  Engine::AddResetListener([] {
    auto& st = State();
    st.queue.clear();
    st.touches.clear();
    st.fingersFed.clear();
    st.held.clear();
    st.down.clear();
    st.up.clear();
    st.mouseDown = st.mouseUp = false;
    st.controls.clear();
    Install();
  });
}

// Includes touches that ended or were cancelled this frame.
int Input::touchCount() { return int(State().touches.size()); }

Touch Input::GetTouch(int index) {
  const auto& t = State().touches;
  if (index < 0 || index >= int(t.size())) throw std::out_of_range("Input.GetTouch - no touch at index " + std::to_string(index));
  return t[std::size_t(index)];
}

const std::vector<Touch>& Input::touches() { return State().touches; }

bool Input::GetMouseButton(int button) {
  if (button != 0) return false;
  // Goes by finger id 0. It is still true in the frame the touch ends, because the ended touch
  // remains listed.
  return FindTouch(0) != nullptr;
}
bool Input::GetMouseButtonDown(int button) { return button == 0 && State().mouseDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && State().mouseUp; }
// Reads as the origin while finger 0 has no touch.
glm::vec3 Input::mousePosition() {
  Touch* t = FindTouch(0);
  return t ? glm::vec3(t->position, 0.0f) : glm::vec3(0.0f);
}

bool Input::GetKey(KeyCode key) { return State().held.count(key) != 0; }
bool Input::GetKeyDown(KeyCode key) { return State().down.count(key) != 0; }
bool Input::GetKeyUp(KeyCode key) { return State().up.count(key) != 0; }
bool Input::anyKey() { return !State().held.empty() || !State().touches.empty(); }

bool Input::IsPointerOverUI(glm::vec2 screen) {
  if (!Finite(screen)) return false;
  auto& panel = MainPanel();
  auto* hit = panel.Pick(ToPanel(screen));
  // The root element does not count as UI, so a point that hits nothing else is left to the game.
  return hit && hit != &panel.visualTree();
}

bool Input::IsPointerOverUI(int fingerId) {
  for (const auto& t : State().touches)
    if ((fingerId < 0 || t.fingerId == fingerId) && IsPointerOverUI(t.position)) return true;
  return false;
}

void Input::FeedTouchDown(int fingerId, glm::vec2 screen) {
  // fingersFed follows the device at feed time, ahead of the touches list, so a press and its
  // release are both accepted within one frame. The finite check comes first, so a bad position
  // does not mark the finger as down.
  if (!Finite(screen) || !State().fingersFed.insert(fingerId).second) return;
  Queue({RawKind::Down, fingerId, screen});
}
void Input::FeedTouchMove(int fingerId, glm::vec2 screen) {
  if (!Finite(screen) || !State().fingersFed.count(fingerId)) return;
  Queue({RawKind::Move, fingerId, screen});
}
void Input::FeedTouchUp(int fingerId, glm::vec2 screen) {
  if (!Finite(screen) || !State().fingersFed.erase(fingerId)) return;
  Queue({RawKind::Up, fingerId, screen});
}
void Input::FeedTouchCancel(int fingerId) {
  if (!State().fingersFed.erase(fingerId)) return;
  Queue({RawKind::Cancel, fingerId, {}});
}
void Input::FeedKeyDown(KeyCode key) { Queue({RawKind::KeyDown, 0, {}, key}); }
void Input::FeedKeyUp(KeyCode key) { Queue({RawKind::KeyUp, 0, {}, key}); }

// ---- controls and actions ----

void InputControls::Write(const std::string& path, glm::vec2 value) {
  Input::EnsureHooks();
  // A non-finite value is dropped and the control keeps its last one.
  if (!Finite(value)) return;
  State().controls[path] = value;
}

// The arrows path is worked out from the held keys at each read; any other path returns the last
// value written, which stays until it is overwritten or cleared.
glm::vec2 InputControls::Read(const std::string& path) {
  if (path == kKeyboardArrowsPath) {
    glm::vec2 v(0.0f);
    if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D)) v.x += 1;
    if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A)) v.x -= 1;
    if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W)) v.y += 1;
    if (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S)) v.y -= 1;
    float len = glm::length(v);
    // Right and up give (1, 1), scaled to about (0.71, 0.71) so that diagonals are no faster.
    // Opposite keys cancel to zero, which is returned without dividing.
    return len > 1.0f ? v / len : v;
  }
  auto it = State().controls.find(path);
  return it == State().controls.end() ? glm::vec2(0.0f) : it->second;
}

void InputControls::Clear() { State().controls.clear(); }

InputAction::InputAction(std::string name, std::vector<std::string> bindings)
    : name_(std::move(name)), bindings_(std::move(bindings)) {}

template <>
glm::vec2 InputAction::ReadValue<glm::vec2>() const {
  glm::vec2 best(0.0f);
  if (!enabled_) return best;
  for (const auto& path : bindings_) {
    glm::vec2 v = InputControls::Read(path);
    // Compares squared lengths: a stick at (0.5, 0) scores 0.25 and loses to an arrow key's 1. On
    // a tie the earlier binding stays.
    if (glm::dot(v, v) > glm::dot(best, best)) best = v;
  }
  return best;
}

InputAction& InputActionAsset::Add(std::string name, std::vector<std::string> bindings) {
  // Must come before name is moved from below.
  if (FindAction(name)) throw std::invalid_argument("InputActionAsset - action \"" + name + "\" exists already");
  // Each action has its own allocation, so references handed out stay valid as the vector grows.
  actions_.push_back(std::make_unique<InputAction>(std::move(name), std::move(bindings)));
  return *actions_.back();
}

InputAction* InputActionAsset::FindAction(const std::string& name) {
  for (auto& a : actions_)
    if (a->name() == name) return a.get();
  return nullptr;
}

InputAction& InputActionAsset::operator[](const std::string& name) {
  if (auto* a = FindAction(name)) return *a;
  throw std::out_of_range("InputActionAsset - no action \"" + name + "\"");
}

// Each call builds a new asset, so changing one holder's bindings does not affect another's.
std::shared_ptr<InputActionAsset> InputActionAsset::CreateDefault() {
  auto asset = std::make_shared<InputActionAsset>();
  asset->Add("Move", {kLeftStickPath, kKeyboardArrowsPath});
  return asset;
}

}  // namespace engine

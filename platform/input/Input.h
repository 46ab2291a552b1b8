#pragma once
// The player's input as the game reads it: touches (count, id, phase, position, delta),
// keys, the pointer-over-UI test, and named input actions ("Move") whose values come from
// controls such as the on-screen stick.
//
// A device (or the scripted player) feeds raw events through the Feed* entry points at any
// time; they take effect in the next frame's input phase, where touches get their phase,
// keys their down/up edges, and every touch is also handed to the main UI panel as a
// pointer event (so UI elements such as the stick see the same finger). Screen positions are
// pixels with the origin at the bottom left; the panel's y runs from the top.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/Event.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 rawPosition{0.0f};  // where the touch began
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

enum class KeyCode {
  None, Space, Return, Escape, Backspace, Tab, UpArrow, DownArrow, LeftArrow, RightArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// The screen the game shows: the main UI panel's size in pixels.
class Screen {
 public:
  static int width();
  static int height();
};

class Input {
 public:
  // Touches of this frame.
  static int touchCount();
  // Throws std::out_of_range for a bad index.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  // The first finger stands in for the mouse: button 0 is held while it touches.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec3 mousePosition();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();

  // Whether the screen point lies on a pickable element of the main panel.
  static bool IsPointerOverUI(glm::vec2 screen);
  // Whether the finger (any current finger for -1) is over the UI.
  static bool IsPointerOverUI(int fingerId = -1);

  // Device side. A press of a finger already down, or a move or release of one that is
  // not, is ignored; non-finite positions are ignored too.
  static void FeedTouchDown(int fingerId, glm::vec2 screen);
  static void FeedTouchMove(int fingerId, glm::vec2 screen);
  static void FeedTouchUp(int fingerId, glm::vec2 screen);
  static void FeedTouchCancel(int fingerId);
  static void FeedKeyDown(KeyCode key);
  static void FeedKeyUp(KeyCode key);

  // Installs the input phase; done on first use and again after an engine reset.
  static void EnsureHooks();
};

// A value one control writes and actions read, addressed by path ("<Gamepad>/leftStick").
class InputControls {
 public:
  static void Write(const std::string& path, glm::vec2 value);
  static glm::vec2 Read(const std::string& path);
  static void Clear();
};

// A named action with a 2-D value read from its bound controls (the longest wins).
class InputAction {
 public:
  InputAction(std::string name, std::vector<std::string> bindings);
  const std::string& name() const { return name_; }
  const std::vector<std::string>& bindings() const { return bindings_; }
  void AddBinding(std::string path) { bindings_.push_back(std::move(path)); }
  bool enabled() const { return enabled_; }
  void Enable() { enabled_ = true; }
  void Disable() { enabled_ = false; }
  // (0, 0) while disabled.
  template <class T>
  T ReadValue() const;

 private:
  std::string name_;
  std::vector<std::string> bindings_;
  bool enabled_ = true;
};

template <>
glm::vec2 InputAction::ReadValue<glm::vec2>() const;

// The actions of one player, by name.
class InputActionAsset {
 public:
  InputAction& Add(std::string name, std::vector<std::string> bindings);
  // nullptr when absent.
  InputAction* FindAction(const std::string& name);
  // Throws std::out_of_range when absent.
  InputAction& operator[](const std::string& name);

  // The game's default map: "Move" bound to the on-screen stick and the keyboard arrows.
  static std::shared_ptr<InputActionAsset> CreateDefault();

 private:
  std::vector<std::unique_ptr<InputAction>> actions_;
};

inline constexpr const char* kLeftStickPath = "<Gamepad>/leftStick";
inline constexpr const char* kKeyboardArrowsPath = "<Keyboard>/arrows";

}  // namespace engine

#pragma once
// The scripted player of the headless game. It plays as a person with a phone would: its
// fingers only press, move and lift touches through the input layer (the on-screen stick is
// one more place to touch), and its eyes only read what the game shows: the elements of the
// main UI panel that are on screen and on top, their texts, where the main camera shows world
// objects, and which way the radar points. It never calls the game to move the story on.
//
// The play is a list of beats. Each beat has a name, a time-out, what the player does while
// waiting for it (`act`, called every frame) and what it waits to see (`seen`). A beat that
// is not seen within its time-out ends the play as failed, naming the beat.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
namespace UIElements {
class VisualElement;
}
}  // namespace engine

namespace ombrel::player {

// ---- Eyes: what the game shows --------------------------------------------------------

// Displayed and visible up to the root, not fully transparent.
bool Displayed(const engine::UIElements::VisualElement* e);
// The element of that name on the main panel when it is shown: displayed and visible up to
// the root, not fully transparent, of some size, and on top at its centre (a tap there
// reaches it or something inside it). nullptr otherwise.
engine::UIElements::VisualElement* Shown(const std::string& name);
bool Showing(const std::string& name);
// Its text when it is shown and is a text element; empty otherwise.
std::string TextOf(const std::string& name);
// Where the screen shows the element's centre (pixels, origin bottom left).
glm::vec2 ScreenCentre(engine::UIElements::VisualElement& e);
// The camera whose view the screen shows: the main camera, or the encounter's while its
// play field is up.
engine::Camera* ViewCamera();
// Where that camera shows a world point: pixels from the bottom left, when it lies in
// front of the camera and inside the screen.
std::optional<glm::vec2> OnScreen(glm::vec3 world);
// Whether an object is seen: active, and shown by the main camera.
bool Seen(const engine::GameObject* go);
// The radar shows on screen; the screen direction (x right, y up) its cone points to.
bool RadarShows();
std::optional<glm::vec2> RadarPointsOnScreen();
// The links the phone was asked to open so far.
std::size_t LinksOpened();
std::string LastLink();

// ---- Fingers: touches through the input layer -----------------------------------------

class Fingers {
 public:
  static constexpr int kStick = 0;
  static constexpr int kTap = 1;
  static constexpr int kSwipe = 2;

  // A press where the screen shows `p`, lifted on the next frame.
  void Tap(glm::vec2 p);
  bool Tap(const std::string& element);
  // A press at `from`, moves through `to` over `frames` frames, a lift at the end.
  void Swipe(glm::vec2 from, glm::vec2 to, int frames = 6);
  // A slide that starts beside a moving target, passes the slide threshold and then follows
  // where `target` says the target is (nullopt: gone) for at most `frames` frames.
  void SwipeAlong(std::function<std::optional<glm::vec2>()> target, int frames = 40);
  // The thumb on the on-screen stick: pushed toward `direction` (screen pixels, any length;
  // zero lifts the thumb).
  void Stick(glm::vec2 centre, float range, glm::vec2 direction);
  void LiftAll();
  // A gesture is under way (the next waits for it).
  bool Busy() const { return !pending_.empty(); }
  // Runs the gesture steps due this frame; called once a frame by the player.
  void Frame();

 private:
  struct Step {
    int frame;
    std::function<void()> run;
  };
  std::vector<Step> pending_;
  int frame_ = 0;
  bool stickDown_ = false;
  glm::vec2 stickCentre_{0.0f};
};

// ---- Beats -----------------------------------------------------------------------------

struct Beat {
  std::string name;
  double limitSeconds = 60.0;
  std::function<void()> act;   // each frame while waiting; may be empty
  std::function<bool()> seen;  // the beat has come
  std::function<void()> then;  // once, when it has come; may be empty
};

enum class Outcome { Playing, Done, Failed };

// Plays its beats in order, one a frame at most. Lives across scene loads.
class ScriptedPlayer : public engine::MonoBehaviour {
 public:
  Fingers fingers;

  void Add(Beat beat) { beats_.push_back(std::move(beat)); }
  // Beats inserted right after the current one (used by beats that find out more to do).
  void AddNext(std::vector<Beat> beats);

  static Outcome Result();
  static const std::string& FailedBeat();
  static void ResetResult();
  // The beats played so far, by name, in order.
  static const std::vector<std::string>& Played();

 protected:
  void Update() override;

 private:
  std::vector<Beat> beats_;
  std::size_t current_ = 0;
  double beatStart_ = -1.0;
};

// A throttle for reactions: true at most once per `seconds` of real time.
class Every {
 public:
  explicit Every(double seconds) : seconds_(seconds) {}
  bool operator()();

 private:
  double seconds_;
  double last_ = -1e9;
};

}  // namespace ombrel::player

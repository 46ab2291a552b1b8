/*
 * Tells what is on screen from the UI panel and cameras, queues touches as steps keyed to a frame
 * number, and plays a list of beats with the two. Update first sends the touches due, then checks
 * the current beat, and lets it act only when no gesture is queued. The outcome, the failed beat's
 * name and the played names are file-level state shared by all players, so they outlast a player
 * until ResetResult.
 */
#include "apps/ombrel/player/Player.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/camera/Projection.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DeviceLinks.h"
#include "platform/ui/UIDocument.h"

namespace ombrel::player {

using engine::Debug;
using namespace engine::UIElements;

namespace {

Panel& MainPanel() { return UIRuntime::MainPanel(); }

bool Within(const VisualElement* inner, const VisualElement* outer) {
  for (; inner; inner = inner->parent())
    if (inner == outer) return true;
  return false;
}

// Only the centre is picked: an element covered there does not count, even if its edges show.
bool OnTop(VisualElement& e) {
  Rect r = e.worldBound();
  if (r.width < 1.0f || r.height < 1.0f) return false;
  VisualElement* top = MainPanel().Pick({r.x + r.width / 2, r.y + r.height / 2});
  if (!top) return false;
  if (Within(top, &e)) return true;
  // A text that picking passes through (a button's label) counts when what is picked holds it.
  return dynamic_cast<Label*>(&e) && !dynamic_cast<Button*>(&e) && Within(&e, top);
}

}  // namespace

bool Displayed(const VisualElement* e) {
  for (; e; e = e->parent()) {
    const auto& s = e->resolvedStyle();
    if (s.display == DisplayStyle::None || s.visibility == Visibility::Hidden || s.opacity <= 0.01f) return false;
  }
  return true;
}

VisualElement* Shown(const std::string& name) {
  auto& tree = MainPanel().visualTree();
  // Names may repeat in the tree, so a hidden or covered match is passed over for a later one.
  for (auto* e : tree.Query<VisualElement>(name))
    if (Displayed(e) && OnTop(*e)) return e;
  return nullptr;
}

bool Showing(const std::string& name) { return Shown(name) != nullptr; }

std::string TextOf(const std::string& name) {
  auto* e = Shown(name);
  auto* t = dynamic_cast<TextElement*>(e);
  return t ? t->text() : std::string();
}

glm::vec2 ScreenCentre(VisualElement& e) {
  Rect r = e.worldBound();
  float scale = MainPanel().scale();
  // Panel y runs down and touch y runs up, hence the flip. At scale 2 on a 1000 pixel high screen,
  // a box with y 100 and height 50 is centred at 1000 - 125 * 2 = 750.
  return {(r.x + r.width / 2) * scale, float(MainPanel().screenHeight()) - (r.y + r.height / 2) * scale};
}

engine::Camera* ViewCamera() {
  // While the encounter's play field fills the screen, its own camera shows it.
  if (Showing("GameUI") || Showing("ReturnToWorld"))
    for (auto* c : engine::Camera::allCameras())
      if (c && c->enabled() && c->gameObject()->activeInHierarchy() && c != engine::Camera::main()) return c;
  return engine::Camera::main();
}

std::optional<glm::vec2> OnScreen(glm::vec3 world) {
  auto* cam = ViewCamera();
  if (!cam) return std::nullopt;
  glm::vec3 p = engine::WorldToScreenPoint(*cam, world);
  // Written as !(z > 0) so that NaN is refused along with points behind the camera.
  if (!(p.z > 0) || !std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
  if (p.x < 0 || p.y < 0 || p.x > float(engine::Screen::width()) || p.y > float(engine::Screen::height())) return std::nullopt;
  return glm::vec2(p.x, p.y);
}

bool Seen(const engine::GameObject* go) {
  // Only the object's position is tested, not its extent or what stands in front of it.
  return go && go->activeInHierarchy() && OnScreen(go->transform()->position()).has_value();
}

std::size_t LinksOpened() { return engine::Device::OpenedUrls().size(); }

std::string LastLink() {
  auto urls = engine::Device::OpenedUrls();
  return urls.empty() ? std::string() : urls.back();
}

// ---- Fingers ----------------------------------------------------------------------------

void Fingers::Tap(glm::vec2 p) {
  // Frame advances frame_ after running its steps, so frame_ names the next call. At 10, the press
  // goes out in that call and the lift in the one after, 11.
  int at = frame_;
  pending_.push_back({at, [p] { engine::Input::FeedTouchDown(kTap, p); }});
  pending_.push_back({at + 1, [p] { engine::Input::FeedTouchUp(kTap, p); }});
}

bool Fingers::Tap(const std::string& element) {
  auto* e = Shown(element);
  if (!e) return false;
  Debug::Log("[Player] taps \"" + element + "\"");
  Tap(ScreenCentre(*e));
  return true;
}

void Fingers::Swipe(glm::vec2 from, glm::vec2 to, int frames) {
  frames = std::max(frames, 2);
  int at = frame_;
  pending_.push_back({at, [from] { engine::Input::FeedTouchDown(kSwipe, from); }});
  for (int i = 1; i <= frames; ++i) {
    // Over 900 pixels in 12 frames each move adds 75, and the last one lands on `to`, where the
    // lift follows.
    glm::vec2 p = from + (to - from) * (float(i) / float(frames));
    pending_.push_back({at + i, [p] { engine::Input::FeedTouchMove(kSwipe, p); }});
  }
  pending_.push_back({at + frames + 1, [to] { engine::Input::FeedTouchUp(kSwipe, to); }});
}

void Fingers::SwipeAlong(std::function<std::optional<glm::vec2>()> target, int frames) {
  auto first = target();
  // Nothing is queued for a target already gone, so Busy stays false and the beat may act again
  // next frame.
  if (!first) return;
  int at = frame_;
  glm::vec2 start = *first + glm::vec2(-40, 0);
  auto last = std::make_shared<glm::vec2>(start);
  auto over = std::make_shared<bool>(false);
  pending_.push_back({at, [start] { engine::Input::FeedTouchDown(kSwipe, start); }});
  pending_.push_back({at + 1, [start] { engine::Input::FeedTouchMove(kSwipe, start + glm::vec2(15, 0)); }});
  for (int i = 0; i < frames; ++i)
    pending_.push_back({at + 2 + i, [target, last, over, i] {
                          // Once the target is gone the finger rests where it was; the lift stays
                          // queued and uses the shared `last`.
                          if (*over) return;
                          auto p = target();
                          if (!p) {
                            *over = true;
                            return;
                          }
                          *last = *p + glm::vec2(i % 2 ? 1.0f : -1.0f, 0.0f);
                          // The one-pixel shift changes side each step, so the finger keeps moving
                          // even when the target stands still.
                          engine::Input::FeedTouchMove(kSwipe, *last);
                        }});
  pending_.push_back({at + 2 + frames, [last] { engine::Input::FeedTouchUp(kSwipe, *last); }});
}

// Sends its touches at once instead of queueing them, so walking never makes the fingers Busy.
void Fingers::Stick(glm::vec2 centre, float range, glm::vec2 direction) {
  if (glm::length(direction) < 1e-4f) {
    if (stickDown_) engine::Input::FeedTouchUp(kStick, stickCentre_);
    stickDown_ = false;
    return;
  }
  // A stick that has moved on screen needs a lift and a new press at its new centre.
  if (!stickDown_ || centre != stickCentre_) {
    if (stickDown_) engine::Input::FeedTouchUp(kStick, stickCentre_);
    engine::Input::FeedTouchDown(kStick, centre);
    stickDown_ = true;
    stickCentre_ = centre;
    return;  // the push follows next frame, as a thumb lands before it slides
  }
  // Only the direction's angle counts: (3, 4) with range 30 pushes the thumb by (18, 24).
  engine::Input::FeedTouchMove(kStick, centre + glm::normalize(direction) * range);
}

void Fingers::LiftAll() {
  Stick({}, 0, {});
  pending_.clear();
  // Clearing the queue drops pending lifts too, so a finger already down has to be cancelled here.
  engine::Input::FeedTouchCancel(kTap);
  engine::Input::FeedTouchCancel(kSwipe);
}

void Fingers::Frame() {
  std::vector<Step> due;
  // Later steps stay in front and due ones go to the back, both in queued order, so touches keep
  // their sequence.
  auto it = std::stable_partition(pending_.begin(), pending_.end(), [this](const Step& s) { return s.frame > frame_; });
  due.assign(std::make_move_iterator(it), std::make_move_iterator(pending_.end()));
  pending_.erase(it, pending_.end());
  for (auto& s : due) s.run();
  ++frame_;
}

// ---- The player ---------------------------------------------------------------------------

namespace {
Outcome gOutcome = Outcome::Playing;
std::string gFailed;
std::vector<std::string> gPlayed;
}  // namespace

Outcome ScriptedPlayer::Result() { return gOutcome; }
const std::string& ScriptedPlayer::FailedBeat() { return gFailed; }
const std::vector<std::string>& ScriptedPlayer::Played() { return gPlayed; }
void ScriptedPlayer::ResetResult() {
  gOutcome = Outcome::Playing;
  gFailed.clear();
  gPlayed.clear();
}

void ScriptedPlayer::AddNext(std::vector<Beat> beats) {
  // Repeated calls during one beat put the newest beats first. The min covers a play already at
  // its end.
  auto at = beats_.begin() + static_cast<std::ptrdiff_t>(std::min(current_ + 1, beats_.size()));
  beats_.insert(at, std::make_move_iterator(beats.begin()), std::make_move_iterator(beats.end()));
}

void ScriptedPlayer::Update() {
  fingers.Frame();
  if (gOutcome != Outcome::Playing) return;
  // An empty list is Done on the first Update, so beats must be added before it.
  if (current_ >= beats_.size()) {
    gOutcome = Outcome::Done;
    fingers.LiftAll();
    Debug::Log(fmt::format("[Player] the play is over: {} beats played", gPlayed.size()));
    return;
  }
  double now = engine::Time::realtimeSinceStartupAsDouble();
  Beat& beat = beats_[current_];
  // The limit runs from the first frame a beat is watched, not from when it was added.
  if (beatStart_ < 0) beatStart_ = now;
  bool seen = false;
  try {
    // A beat without `seen` can only time out; one that throws counts as not seen, and its limit
    // keeps running.
    seen = beat.seen && beat.seen();
  } catch (const std::exception& e) {
    Debug::LogError("[Player] the beat \"" + beat.name + "\" cannot be watched: " + e.what());
  }
  if (seen) {
    Debug::Log(fmt::format("[Player] beat \"{}\" ({:.1f} s)", beat.name, now - beatStart_));
    gPlayed.push_back(beat.name);
    // What comes of the beat may add beats right after it.
    auto then = beat.then;
    // Runs from a copy because AddNext may move the storage of beats_, after which `beat` must not
    // be used. current_ still names this beat, so the step below lands on the first one inserted.
    if (then) then();
    ++current_;
    beatStart_ = -1.0;
    return;
  }
  if (now - beatStart_ > beat.limitSeconds) {
    gOutcome = Outcome::Failed;
    gFailed = beat.name;
    fingers.LiftAll();
    Debug::LogError(fmt::format("[Player] the beat \"{}\" did not come within {:g} s", beat.name, beat.limitSeconds));
    return;
  }
  if (beat.act && !fingers.Busy()) beat.act();
}

bool Every::operator()() {
  double now = engine::Time::realtimeSinceStartupAsDouble();
  // The first call passes, as last_ starts far in the past. With 0.5 s, calls at 10.0, 10.3 and
  // 10.6 give true, false, true.
  if (now - last_ < seconds_) return false;
  last_ = now;
  return true;
}

}  // namespace ombrel::player

// The story's beats of the play: the intro, the five landmark steps, the end screen and
// "PlayAgain". The player looks for what the world shows (the avatar, the open portal, the
// character to talk to, the cat the radar points at, the bubbles), walks there with the stick,
// taps it where the screen shows it, reads dialogues to their end, swipes bubbles, claims
// rewards and quests, and writes a screenshot of each kind of screen the first time it sees
// one (with --screenshot F: F-card.png, F-radar.png, F-dialogue.png, F-reward.png,
// F-quests.png, F-end.png).

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include <fmt/format.h>

#include "apps/ombrel/player/GamePlay.h"
#include "apps/ombrel/player/Player.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/camera/ColliderTaps.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/UIDocument.h"
#include "platform/ui/VisualElement.h"
#include "story/conversations/CharacterConversation.h"
#include "story/encounter/Bubble.h"
#include "story/encounter/Creature.h"
#include "worldmap/MapPlayerMovement.h"
#include "worldmap/MapPortal.h"

namespace ombrel::player {

namespace {

using engine::Debug;
using engine::GameObject;
using namespace engine::UIElements;

float Flat(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// ---- What the player sees of the world ---------------------------------------------------

engine::Transform* Avatar() {
  auto* m = OmbrelMap::MapPlayerMovement::Instance();
  return m && m->gameObject()->activeInHierarchy() ? m->transform() : nullptr;
}

// A claimed portal is drawn switched off (its renderers' "_isOff" near 1) until its claim runs out.
bool LooksOff(OmbrelMap::MapPortal& portal) {
  auto* look = portal.VisualController();
  if (!look) return false;
  for (auto* r : portal.GetComponentsInChildren<engine::Renderer>(true))
    if (look->IsOff(r) > 0.5f) return true;
  return false;
}

// The portal the world shows as open: the nearest active portal not drawn switched off.
GameObject* OpenPortal() {
  auto* me = Avatar();
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (auto* portal : engine::Object::FindObjectsOfType<OmbrelMap::MapPortal>()) {
    auto* go = portal->gameObject();
    if (!go->activeInHierarchy() || LooksOff(*portal)) continue;
    float d = me ? Flat(me->position(), go->transform()->position()) : 0.0f;
    if (d < bestDistance) bestDistance = d, best = go;
  }
  return best;
}

// A character standing in the world near the avatar: on screen, or close enough that a look
// around would show it.
GameObject* CharacterInSight() {
  auto* me = Avatar();
  for (auto* c : engine::Object::FindObjectsOfType<Character_Conversations::CharacterConversation>()) {
    auto* go = c->gameObject();
    if (!go->activeInHierarchy()) continue;
    if (Seen(go) || (me && Flat(me->position(), go->transform()->position()) < 30.0f)) return go;
  }
  return nullptr;
}

// The player's memory of the cats it has already caught (by object identity).
struct Memory {
  std::set<int> caught;
  int screenshots = 0;
};
Memory& Remember() {
  static Memory memory;
  return memory;
}

// A cat out in the world that the player has not caught yet: the nearest active one.
GameObject* CatOut() {
  auto* me = Avatar();
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (auto* cat : engine::Object::FindObjectsOfType<WildEncounters::WildEncounterActivator>()) {
    auto* go = cat->gameObject();
    if (!go->activeInHierarchy() || Remember().caught.count(go->GetInstanceID())) continue;
    float d = me ? Flat(me->position(), go->transform()->position()) : 0.0f;
    if (d < bestDistance) bestDistance = d, best = go;
  }
  return best;
}

bool DialogueShows() { return Showing("DialogPanel") || Showing("DialogLabel"); }

// Any shown label with this text (toasts are built as they come).
bool ShowsText(const std::string& text) {
  for (auto* l : UIRuntime::MainPanel().visualTree().Query<TextElement>())
    if (l->text() == text && Displayed(l)) return true;
  return false;
}

// ---- Screenshots -----------------------------------------------------------------------------

std::set<std::string>& Written() {
  static std::set<std::string> written;
  return written;
}

// F-<kind>.png beside the run's screenshot file F, the first time the player sees that kind.
void Screenshot(const std::string& kind) {
  const auto& file = ScreenshotPath();
  if (file.empty() || !Written().insert(kind).second) return;
  std::filesystem::path out = file;
  out.replace_filename(file.stem().string() + "-" + kind + (file.has_extension() ? file.extension().string() : ".png"));
  try {
    UIRuntime::MainPanel().Update();
    RenderPanelToPng(UIRuntime::MainPanel(), out.string());
    Debug::Log("[Player] screenshot of the " + kind + " written to " + out.string());
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[Player] ") + e.what());
  }
}

// ---- Walking ------------------------------------------------------------------------------

// A thumb on the stick that walks the avatar toward a point, as the screen shows both; when
// the avatar makes no headway for a while it steps aside for a moment, then tries again.
class Walk {
 public:
  explicit Walk(ScriptedPlayer* p) : p_(p) {}

  // One frame toward `target`, or along the world direction `heading` when given.
  void Toward(glm::vec3 target) { Push(target - Here()); }
  // One frame with the stick pushed along a screen direction (the avatar walks as the
  // screen shows it: up is ahead).
  void AlongScreen(glm::vec2 d) { PushScreen(d, Here()); }
  void Stop() { p_->fingers.Stick({}, 0, {}); }

 private:
  glm::vec3 Here() const {
    auto* me = Avatar();
    return me ? me->position() : glm::vec3(0.0f);
  }
  void Push(glm::vec3 heading) {
    auto* me = Avatar();
    auto* stick = Shown("Joystick");
    heading.y = 0;
    if (!me || !stick || glm::length(heading) < 1e-3f) return Stop();
    // Where the screen shows the avatar, and a point a few metres along the heading.
    glm::vec3 from = me->position();
    auto a = OnScreen(from);
    auto b = OnScreen(from + glm::normalize(heading) * 3.0f);
    glm::vec2 d = a && b ? *b - *a : glm::vec2(heading.x, heading.z);
    PushScreen(d, from);
  }
  void PushScreen(glm::vec2 d, glm::vec3 from) {
    auto* stick = Shown("Joystick");
    if (!stick || glm::length(d) < 1e-3f) return Stop();
    double now = engine::Time::realtimeSinceStartupAsDouble();
    float progress = glm::length(from - lastPlace_);
    if (progress > 1.0f) {
      lastPlace_ = from;
      lastProgress_ = now;
    } else if (now - lastProgress_ > 1.5 && now >= asideUntil_) {
      asideUntil_ = now + 0.8;
      asideSign_ = -asideSign_;
      lastProgress_ = now;
    }
    if (now < asideUntil_) d = glm::vec2(-d.y, d.x) * asideSign_;
    Rect r = stick->worldBound();
    float range = std::max(30.0f, r.width * UIRuntime::MainPanel().scale() * 0.3f);
    p_->fingers.Stick(ScreenCentre(*stick), range, d);
  }

  ScriptedPlayer* p_;
  glm::vec3 lastPlace_{1e9f};
  double lastProgress_ = 0.0;
  double asideUntil_ = -1.0;
  float asideSign_ = 1.0f;
};

// ---- Reactions ------------------------------------------------------------------------------

// Reads a dialogue: an answer when answers show, else a tap on the panel.
std::function<void()> ReadDialogue(ScriptedPlayer* p) {
  auto every = std::make_shared<Every>(0.5);
  return [p, every] {
    if (!(*every)()) return;
    if (auto* buttons = Shown("ButtonContainer")) {
      for (auto* b : buttons->Query<Button>())
        if (Displayed(b) && b->enabledInHierarchy()) {
          Screenshot("dialogue");  // the question typed out whole, with its answers
          Debug::Log("[Player] answers \"" + b->text() + "\"");
          p->fingers.Tap(ScreenCentre(*b));
          return;
        }
    }
    p->fingers.Tap("DialogPanel");
  };
}

// Taps the first shown, enabled button of that name.
bool TapEnabled(ScriptedPlayer* p, const std::string& name) {
  for (auto* b : UIRuntime::MainPanel().visualTree().Query<VisualElement>(name))
    if (Displayed(b) && b->enabledInHierarchy() && Shown(name)) {
      Debug::Log("[Player] taps \"" + name + "\"");
      p->fingers.Tap(ScreenCentre(*b));
      return true;
    }
  return false;
}

bool EnabledShown(const std::string& name) {
  for (auto* b : UIRuntime::MainPanel().visualTree().Query<VisualElement>(name))
    if (Displayed(b) && b->enabledInHierarchy()) return true;
  return false;
}

// The beats of one find-the-cat-and-win round: walk where the radar points, tap the cat,
// swipe the bubbles, claim the reward.
void AddCatHunt(ScriptedPlayer* p, const std::string& part, std::vector<Beat>& beats) {
  auto walk = std::make_shared<Walk>(p);
  auto target = std::make_shared<engine::Ref<GameObject>>();
  beats.push_back({part + ": the radar shows", 30.0, nullptr, [] { return RadarShows(); },
                   [] { Screenshot("radar"); }});
  beats.push_back({part + ": walk where the radar points until the cat is near", 240.0,
                   [walk, every = std::make_shared<Every>(5.0)] {
                     if ((*every)())
                       if (auto* me = Avatar()) {
                         auto d = RadarPointsOnScreen();
                         Debug::Log(fmt::format("[Player] walks at ({:.0f}, {:.0f}, {:.0f}); the radar points ({:.2f}, {:.2f})",
                                                me->position().x, me->position().y, me->position().z, d ? d->x : 0.f, d ? d->y : 0.f));
                       }
                     if (auto d = RadarPointsOnScreen()) return walk->AlongScreen(*d);
                     if (auto* cat = CatOut(); cat && Seen(cat)) return walk->Toward(cat->transform()->position());
                     walk->Stop();
                   },
                   [target] {
                     auto* cat = CatOut();
                     auto* me = Avatar();
                     if (!cat || !me || !Seen(cat) || Flat(cat->transform()->position(), me->position()) > 6.0f) return false;
                     *target = engine::Ref<GameObject>(cat);
                     return true;
                   },
                   [walk] { walk->Stop(); }});
  beats.push_back({part + ": tap the cat; the encounter starts", 30.0,
                   [p, target, every = std::make_shared<Every>(1.0)] {
                     auto* cat = target->Get();
                     auto at = cat ? OnScreen(cat->transform()->position() + glm::vec3(0, 0.4f, 0)) : std::nullopt;
                     if (at && (*every)()) {
                       Debug::Log(fmt::format("[Player] taps the cat on screen at ({:.0f}, {:.0f})", at->x, at->y));
                       p->fingers.Tap(*at);
                     }
                   },
                   [] { return Showing("GameUI"); },
                   [target] {
                     if (auto* cat = target->Get()) Remember().caught.insert(cat->GetInstanceID());
                   }});
  beats.push_back({part + ": swipe the bubbles until the reward shows", 180.0,
                   [p] {
                     // The nearest bubble to the screen's middle that is not a bomb.
                     GameObject* best = nullptr;
                     for (auto* b : engine::Object::FindObjectsOfType<WildEncounters::Bubble>()) {
                       auto* go = b->gameObject();
                       if (go->name().find("Bomb") != std::string::npos || !Seen(go)) continue;
                       best = go;
                       break;
                     }
                     if (!best) return;
                     engine::Ref<GameObject> bubble(best);
                     p->fingers.SwipeAlong([bubble]() -> std::optional<glm::vec2> {
                       auto* go = bubble.Get();
                       if (!go || !go->activeInHierarchy()) return std::nullopt;
                       return OnScreen(go->transform()->position());
                     });
                   },
                   [] { return Showing("ReturnToWorld"); }, [] { Screenshot("reward"); }});
  beats.push_back({part + ": claim the reward", 30.0,
                   [p, every = std::make_shared<Every>(0.5)] {
                     if ((*every)()) p->fingers.Tap("ReturnToWorld");
                   },
                   [] { return !Showing("ReturnToWorld") && !Showing("GameUI"); }, nullptr});
}

// Dialogue gone for a second: the talk is over (a next sentence may take a moment to show).
std::function<bool()> TalkOver() {
  auto since = std::make_shared<double>(-1.0);
  return [since] {
    double now = engine::Time::realtimeSinceStartupAsDouble();
    if (DialogueShows()) {
      *since = -1.0;
      return false;
    }
    if (*since < 0) *since = now;
    return now - *since >= 1.0;
  };
}

void AddTalk(ScriptedPlayer* p, const std::string& part, const std::string& what, std::vector<Beat>& beats,
             std::function<bool()> after) {
  beats.push_back({part + ": " + what + " shows", 60.0, nullptr, [] { return DialogueShows(); }, nullptr});
  beats.push_back({part + ": " + what + " is read to its end", 120.0, ReadDialogue(p),
                   [after, over = TalkOver()] { return over() && (!after || after()); }, nullptr});
}

// Opens the quest screen from the HUD, claims the finished quest and closes it.
void AddQuestClaim(ScriptedPlayer* p, const std::string& part, std::vector<Beat>& beats) {
  beats.push_back({part + ": the quest screen opens", 30.0,
                   [p, every = std::make_shared<Every>(1.0)] {
                     if ((*every)()) p->fingers.Tap("quests-button");
                   },
                   [] { return Showing("screen-view") && Showing("main-segmented-control"); }, nullptr});
  beats.push_back({part + ": the quest is claimed", 30.0,
                   [p, every = std::make_shared<Every>(1.0)] {
                     if ((*every)()) TapEnabled(p, "claim-button");
                   },
                   [tapped = std::make_shared<int>(0)] { return !EnabledShown("claim-button") && ++*tapped > 1; },
                   [] { Screenshot("quests"); }});
  beats.push_back({part + ": the quest screen closes", 30.0,
                   [p, every = std::make_shared<Every>(1.0)] {
                     if ((*every)()) p->fingers.Tap("ButtonRounded");
                   },
                   [] { return !Showing("main-segmented-control"); }, nullptr});
}

}  // namespace

// The intro: the player talks to the character waiting in the world. When the talk puts a cat
// on the radar, it was the story's intro: the hunt and the closing talk follow. Otherwise
// (a game that was already past its intro) the player goes on to the portal.
std::vector<Beat> IntroBeats(ScriptedPlayer* p, const std::string& play) {
  std::vector<Beat> beats;
  const std::string part = play + "intro";
  auto who = std::make_shared<engine::Ref<GameObject>>();
  beats.push_back({part + ": a character waits in the world", 60.0, nullptr,
                   [who] {
                     auto* c = CharacterInSight();
                     if (c) *who = engine::Ref<GameObject>(c);
                     return c != nullptr;
                   },
                   nullptr});
  auto walk = std::make_shared<Walk>(p);
  beats.push_back({part + ": walk up to the character", 120.0,
                   [walk, who] {
                     if (auto* c = who->Get()) return walk->Toward(c->transform()->position());
                     walk->Stop();
                   },
                   [who] {
                     auto* c = who->Get();
                     auto* me = Avatar();
                     return c && me && Seen(c) && Flat(c->transform()->position(), me->position()) < 8.0f;
                   },
                   [walk] { walk->Stop(); }});
  beats.push_back({part + ": tap the character; the talk begins", 30.0,
                   [p, who, every = std::make_shared<Every>(1.5)] {
                     auto* c = who->Get();
                     auto at = c ? OnScreen(c->transform()->position() + glm::vec3(0, 0.9f, 0)) : std::nullopt;
                     if (at && (*every)()) {
                       Debug::Log(fmt::format("[Player] taps the character on screen at ({:.0f}, {:.0f})", at->x, at->y));
                       p->fingers.Tap(*at);
                     }
                   },
                   [] { return DialogueShows(); }, nullptr});
  beats.push_back({part + ": the talk is read to its end", 120.0, ReadDialogue(p), TalkOver(), nullptr});
  auto since = std::make_shared<double>(-1.0);
  beats.push_back({part + ": a cat is put on the radar, or the intro is long past", 10.0, nullptr,
                   [since] {
                     double now = engine::Time::realtimeSinceStartupAsDouble();
                     if (*since < 0) *since = now;
                     return RadarShows() || CatOut() != nullptr || now - *since > 3.0;
                   },
                   [p, part] {
                     if (!RadarShows() && !CatOut()) {
                       Debug::Log("[Player] no cat to find: the intro is over already");
                       return;
                     }
                     std::vector<Beat> more;
                     AddCatHunt(p, part, more);
                     AddTalk(p, part, "the closing talk", more, [] { return OpenPortal() != nullptr; });
                     p->AddNext(std::move(more));
                   }});
  return beats;
}

// Opens the cats screen from the HUD, follows the link of the cat card it shows and closes it.
void AddCatsScreen(ScriptedPlayer* p, const std::string& part, std::vector<Beat>& beats) {
  beats.push_back({part + ": the cats screen opens", 30.0,
                   [p, every = std::make_shared<Every>(1.0)] {
                     if ((*every)()) p->fingers.Tap("Leaderboard-button");
                   },
                   [] { return Showing("Icon-tab"); }, [] { Screenshot("cats"); }});
  auto before = std::make_shared<std::size_t>(0);
  beats.push_back({part + ": a cat card's link opens its page", 30.0,
                   [p, before, every = std::make_shared<Every>(1.0)] {
                     if (!(*every)()) return;
                     *before = LinksOpened();
                     TapEnabled(p, "Link");
                   },
                   [before] { return *before > 0 && LinksOpened() > *before; },
                   [] { Debug::Log("[Player] the phone opens " + LastLink()); }});
  beats.push_back({part + ": the cats screen closes", 30.0,
                   [p, every = std::make_shared<Every>(1.0)] {
                     if ((*every)()) p->fingers.Tap("ButtonRounded");
                   },
                   [] { return !Showing("Icon-tab"); }, nullptr});
}

std::vector<Beat> StepBeats(ScriptedPlayer* p, const std::string& play, int step, const std::string& portalName,
                             bool visitCats) {
  std::vector<Beat> beats;
  const std::string part = fmt::format("{}step {} ({})", play, step, portalName);
  auto walk = std::make_shared<Walk>(p);
  auto portal = std::make_shared<engine::Ref<GameObject>>();
  beats.push_back({part + ": walk to the open portal", 240.0,
                   [walk] {
                     if (auto* open = OpenPortal()) return walk->Toward(open->transform()->position());
                     walk->Stop();
                   },
                   [portal] {
                     auto* open = OpenPortal();
                     auto* me = Avatar();
                     if (!open || !me || Flat(open->transform()->position(), me->position()) > 5.0f) return false;
                     *portal = engine::Ref<GameObject>(open);
                     return true;
                   },
                   [walk] { walk->Stop(); }});
  beats.push_back({part + ": tap the portal; its card shows", 30.0,
                   [p, portal, every = std::make_shared<Every>(1.0)] {
                     auto* go = portal->Get();
                     auto at = go ? OnScreen(go->transform()->position() + glm::vec3(0, 1.5f, 0)) : std::nullopt;
                     if (at && (*every)()) {
                       auto* hit = engine::ColliderTaps::Pick(*at);
                       Debug::Log(fmt::format("[Player] taps the portal on screen at ({:.0f}, {:.0f}); under it: {}", at->x, at->y,
                                              hit ? hit->gameObject()->name() : "nothing"));
                       p->fingers.Tap(*at);
                     }
                   },
                   [] { return Showing("action-button") || Showing("handle"); }, nullptr});
  // The card peeks from the bottom; the player pulls it up by its handle until "Collect" shows.
  beats.push_back({part + ": collect at the portal", 30.0,
                   [p, every = std::make_shared<Every>(1.0)] {
                     if (!(*every)()) return;
                     if (Showing("action-button")) {
                       Screenshot("card");
                       p->fingers.Tap("action-button");
                       return;
                     }
                     if (auto* handle = Shown("handle")) {
                       glm::vec2 from = ScreenCentre(*handle);
                       Debug::Log("[Player] pulls the card up by its handle");
                       p->fingers.Swipe(from, from + glm::vec2(0, 900), 12);
                     }
                   },
                   [tapped = std::make_shared<bool>(false)] {
                     *tapped = *tapped || Showing("action-button");
                     return *tapped && !Showing("action-button") && !Showing("handle");
                   },
                   nullptr});
  AddTalk(p, part, "the character's talk", beats, [] { return RadarShows(); });
  AddCatHunt(p, part, beats);
  AddTalk(p, part, "the closing talk", beats, nullptr);
  beats.push_back({part + ": \"Mission Completed!\" shows", 30.0, nullptr, [] { return ShowsText("Mission Completed!"); },
                   nullptr});
  AddQuestClaim(p, part, beats);
  if (visitCats) AddCatsScreen(p, part, beats);
  return beats;
}

std::vector<Beat> EndBeats(ScriptedPlayer* p) {
  std::vector<Beat> beats;
  beats.push_back({"the end screen shows", 120.0, nullptr, [] { return Showing("PlayAgain-Button"); }, [] { Screenshot("end"); }});
  for (const char* link : {"Discord-Button", "Velmora-Button", "Feedback-Button"}) {
    auto before = std::make_shared<std::size_t>(0);
    beats.push_back({std::string("the end screen: ") + link + " opens its page", 30.0,
            [p, link, before, every = std::make_shared<Every>(1.0)] {
              if (!(*every)()) return;
              *before = LinksOpened();
              p->fingers.Tap(link);
            },
            [before] { return *before > 0 && LinksOpened() > *before; },
            [] { Debug::Log("[Player] the phone opens " + LastLink()); }});
  }
  beats.push_back({"play again: the first scene loads again", 60.0,
                   [p, every = std::make_shared<Every>(1.0)] {
                     if ((*every)()) p->fingers.Tap("PlayAgain-Button");
                   },
                   [] { return !Showing("PlayAgain-Button") && !WorldShows(); }, nullptr});
  return beats;
}

// Where the play stands, as the player remembers it.
struct PlayState {
  int play = 1;            // 2 after "PlayAgain"
  int stepsDone = 0;       // landmark steps finished in this play
  bool introTried = false;  // the player has talked to the waiting character
};

// Looks at the world and plays what it shows next: the end screen, an open portal (a
// landmark step), or a character waiting to talk (the intro). In the second play the
// player stops after its first landmark step.
Beat LookAtTheWorld(ScriptedPlayer* p, std::shared_ptr<PlayState> state) {
  const std::string play = state->play > 1 ? "second play, " : "";
  return Beat{play + "the world shows what comes next", 120.0, nullptr,
              [state, shown = std::make_shared<double>(-1.0)] {
                if (Showing("PlayAgain-Button")) return true;
                // A moment's look at the world first, as it settles on screen.
                double now = engine::Time::realtimeSinceStartupAsDouble();
                if (!WorldShows()) {
                  *shown = -1.0;
                  return false;
                }
                if (*shown < 0) *shown = now;
                return now - *shown > 1.0 && (OpenPortal() || (!state->introTried && CharacterInSight()));
              },
              [p, state, play] {
                std::vector<Beat> next;
                if (Showing("PlayAgain-Button")) {
                  next = EndBeats(p);
                  auto again = std::make_shared<PlayState>();
                  again->play = state->play + 1;
                  AddOnboardingTo(p, next, "second play, ");
                  next.push_back(LookAtTheWorld(p, again));
                } else if (!state->introTried && CharacterInSight()) {
                  state->introTried = true;
                  next = IntroBeats(p, play);
                  next.push_back(LookAtTheWorld(p, state));
                } else if (auto* portal = OpenPortal()) {
                  // The cats screen once, after the first landmark step of the first play.
                  next = StepBeats(p, play, state->stepsDone + 1, portal->name(), state->play == 1 && state->stepsDone == 0);
                  next.push_back({play + "the step is over", 5.0, nullptr, [state] { return ++state->stepsDone > 0; }, nullptr});
                  if (state->play == 1) next.push_back(LookAtTheWorld(p, state));
                } else {
                  next.push_back(LookAtTheWorld(p, state));
                }
                p->AddNext(std::move(next));
              }};
}

void AddStory(ScriptedPlayer* p) { p->Add(LookAtTheWorld(p, std::make_shared<PlayState>())); }

}  // namespace ombrel::player

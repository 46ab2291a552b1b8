// The play of the headless game: the scripted player's beats from the boot screen to the
// end screen and a second play. Every beat reacts to what the screen shows, so a screen the
// game skips (the tutorial once read) is simply not seen.

#include <memory>
#include <string>

#include <fmt/format.h>

#include "apps/ombrel/App.h"
#include "apps/ombrel/player/GamePlay.h"
#include "apps/ombrel/player/Player.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/VisualElement.h"

namespace ombrel::player {

namespace {

using engine::Debug;

// Taps the element once, when it shows; the beat comes with the tap.
Beat TapOnce(ScriptedPlayer* p, const std::string& beatName, const std::string& element, double limit = 30.0) {
  auto tapped = std::make_shared<bool>(false);
  return Beat{beatName, limit, [p, element, tapped] { *tapped = *tapped || p->fingers.Tap(element); },
              [tapped] { return *tapped; }, nullptr};
}

bool LoadingScreenShows() { return Showing("statusLabel"); }

}  // namespace

void AddOnboarding(ScriptedPlayer* p) {
  auto terms = [] { return Showing("AcceptBTN"); };
  auto tutorial = [] { return Showing("NextButton") || Showing("GeoButton"); };
  p->Add({"boot: the content is downloaded and the first screen shows", 120.0, nullptr,
          [terms, tutorial] { return terms() || tutorial() || LoadingScreenShows(); }, nullptr});

  // The terms: the player reads the terms page, turns one toggle on, tries to accept (the
  // button is off until both are on), turns the other on and accepts.
  auto links = std::make_shared<std::size_t>(0);
  auto every = std::make_shared<Every>(1.0);
  p->Add({"terms: the terms page opens", 30.0,
          [p, links, terms, every] {
            if (!terms()) return;
            if (*links == 0) *links = LinksOpened() + 1;
            if ((*every)()) p->fingers.Tap("TermsUrl");
          },
          [links, terms] { return !terms() || (*links > 0 && LinksOpened() >= *links); },
          [] { Debug::Log("[Player] the phone opens " + LastLink()); }});
  p->Add(TapOnce(p, "terms: the terms toggle", "AcceptTermsToggle"));
  p->Add(TapOnce(p, "terms: accept while the policy is off", "AcceptBTN"));
  p->Add(TapOnce(p, "terms: the policy toggle", "AcceptPolicyToggle"));
  p->Add({"terms: accepted", 30.0,
          [p, every = std::make_shared<Every>(0.5)] {
            if (auto* accept = Shown("AcceptBTN"); accept && accept->enabledInHierarchy() && (*every)()) p->fingers.Tap("AcceptBTN");
          },
          [terms] { return !terms(); }, nullptr});

  // The tutorial (skipped once read): the slides, then the location step.
  p->Add({"tutorial: read, and the location allowed", 90.0,
          [p, every = std::make_shared<Every>(1.0)] {
            if (!(*every)()) return;
            if (!p->fingers.Tap("GeoButton")) p->fingers.Tap("NextButton");
          },
          [tutorial] { return LoadingScreenShows() || (!tutorial() && WorldShows()); }, nullptr});
  p->Add({"the world opens behind the loading screen", 120.0, nullptr, [] { return !LoadingScreenShows() && WorldShows(); },
          nullptr});
}

// The demo world of the run until the story's world map stands in it: the fly-over, the
// avatar's run and the story screens play by themselves; the player watches the talk come and
// go.
void AddDemoWorld(ScriptedPlayer* p) {
  auto talked = std::make_shared<bool>(false);
  p->Add({"the demo world: a talk shows and ends", 120.0, [talked] { *talked = *talked || Showing("DialogLabel"); },
          [talked] { return *talked && !Showing("DialogLabel"); }, nullptr});
}

bool WorldShows() { return Showing("quests-button") || Showing("Joystick"); }

namespace {

const bool registered = app::AddStartStep(99, "scripted player", [](app::Context&) {
  auto* go = engine::GameObject::Create("Scripted player");
  engine::Object::DontDestroyOnLoad(go);
  auto* p = go->AddComponent<ScriptedPlayer>();
  AddOnboarding(p);
  AddDemoWorld(p);
});

}  // namespace

}  // namespace ombrel::player

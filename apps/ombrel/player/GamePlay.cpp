// The play of the headless game: the scripted player's beats from the boot screen to the
// end screen and a second play. Every beat reacts to what the screen shows, so a screen the
// game skips (the tutorial once read) is simply not seen.

#include <functional>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "apps/ombrel/App.h"
#include "apps/ombrel/scenes/GameFlow.h"
#include "apps/ombrel/player/GamePlay.h"
#include "apps/ombrel/player/Player.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/VisualElement.h"

namespace ombrel::player {

namespace {

using engine::Debug;

// Taps the element once, when it shows; the beat comes with the tap.
// Taps the element once, when it shows; the beat comes with the tap, or when the game has
// gone past that screen (`past`).
Beat TapOnce(ScriptedPlayer* p, const std::string& beatName, const std::string& element, std::function<bool()> past) {
  auto tapped = std::make_shared<bool>(false);
  return Beat{beatName, 30.0, [p, element, tapped] { *tapped = *tapped || p->fingers.Tap(element); },
              [tapped, past] { return *tapped || past(); }, nullptr};
}

bool LoadingScreenShows() { return Showing("statusLabel"); }

}  // namespace

void AddOnboardingTo(ScriptedPlayer* p, std::vector<Beat>& beats, const std::string& play) {
  auto terms = [] { return Showing("AcceptBTN"); };
  auto tutorial = [] { return Showing("NextButton") || Showing("GeoButton"); };
  // The terms are behind once the tutorial or the world shows (a loading screen may cover
  // the terms for a while as they come).
  auto pastTerms = [terms, tutorial] { return !terms() && (tutorial() || WorldShows()); };
  beats.push_back({play + "boot: the content is downloaded and the first screen shows", 120.0, nullptr,
          [terms, tutorial] { return terms() || tutorial() || WorldShows(); }, nullptr});

  // The terms: the player reads the terms page, turns one toggle on, tries to accept (the
  // button is off until both are on), turns the other on and accepts.
  auto links = std::make_shared<std::size_t>(0);
  auto every = std::make_shared<Every>(1.0);
  beats.push_back({play + "terms: the terms page opens", 30.0,
          [p, links, terms, every] {
            if (!terms()) return;
            if (*links == 0) *links = LinksOpened() + 1;
            if ((*every)()) p->fingers.Tap("TermsUrl");
          },
          [links, pastTerms] { return pastTerms() || (*links > 0 && LinksOpened() >= *links); },
          [] { Debug::Log("[Player] the phone opens " + LastLink()); }});
  beats.push_back(TapOnce(p, play + "terms: the terms toggle", "AcceptTermsToggle", pastTerms));
  beats.push_back(TapOnce(p, play + "terms: accept while the policy is off", "AcceptBTN", pastTerms));
  beats.push_back(TapOnce(p, play + "terms: the policy toggle", "AcceptPolicyToggle", pastTerms));
  beats.push_back({play + "terms: accepted", 30.0,
          [p, every = std::make_shared<Every>(0.5)] {
            if (auto* accept = Shown("AcceptBTN"); accept && accept->enabledInHierarchy() && (*every)()) p->fingers.Tap("AcceptBTN");
          },
          [terms, pastTerms] {
            // Accepted: the terms go (the tutorial, or the loading screen, takes their place).
            return pastTerms() || (!terms() && (LoadingScreenShows() || Showing("NextButton")));
          },
          nullptr});

  // The tutorial (skipped once read): the slides, then the location step.
  beats.push_back({play + "tutorial: read, and the location allowed", 90.0,
          [p, every = std::make_shared<Every>(1.0)] {
            if (!(*every)()) return;
            if (!p->fingers.Tap("GeoButton")) p->fingers.Tap("NextButton");
          },
          [tutorial, terms] { return !tutorial() && !terms() && (LoadingScreenShows() || WorldShows()); }, nullptr});
  beats.push_back({play + "the world opens behind the loading screen", 120.0, nullptr, [] { return !LoadingScreenShows() && WorldShows(); },
          nullptr});
}

void AddOnboarding(ScriptedPlayer* p) {
  std::vector<Beat> beats;
  AddOnboardingTo(p, beats, "");
  for (auto& b : beats) p->Add(std::move(b));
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
  // The story's world map, once the game has one; the demo world until then.
  if (app::StoryWorld())
    AddStory(p);
  else
    AddDemoWorld(p);
});

}  // namespace

}  // namespace ombrel::player

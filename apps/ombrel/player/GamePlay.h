#pragma once
// The beats of the headless game's play, by part.

#include <string>
#include <vector>

#include "apps/ombrel/player/Player.h"

namespace ombrel::player {

// The world is on screen: its HUD or its stick shows.
bool WorldShows();

// Boot, terms, tutorial, and the world opening behind the loading screen.
void AddOnboarding(ScriptedPlayer* player);
void AddDemoWorld(ScriptedPlayer* player);
// The onboarding's beats appended to a list (after "PlayAgain").
void AddOnboardingTo(ScriptedPlayer* player, std::vector<Beat>& beats, const std::string& play);
// The story, as the world shows it: the intro, the landmark steps, the end screen,
// "PlayAgain" and a second play up to the end of its first landmark step.
void AddStory(ScriptedPlayer* player);

}  // namespace ombrel::player

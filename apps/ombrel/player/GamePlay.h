#pragma once
// The beats of the headless game's play, by part.

namespace ombrel::player {

class ScriptedPlayer;

// The world is on screen: its HUD or its stick shows.
bool WorldShows();

// Boot, terms, tutorial, and the world opening behind the loading screen.
void AddOnboarding(ScriptedPlayer* player);
void AddDemoWorld(ScriptedPlayer* player);

}  // namespace ombrel::player

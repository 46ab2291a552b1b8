#pragma once
// The game's flow on the story's world map (see GameFlow.cpp).

namespace WorldMapScene {
class WorldMapBuilder;
}

namespace ombrel::app {

// The story's world map is in the build (else the run shows the demo world).
bool StoryWorld();

// Adds the story to a world map that has placed everything: the story controller wired to
// the scene's portals, characters, cats, markers, radar, encounter and quests, and the end
// screen switched on at the story's end.
void WireStory(WorldMapScene::WorldMapBuilder& builder);

}  // namespace ombrel::app

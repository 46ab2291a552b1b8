// The partner story on the world map: the controller and the end screen, wired to what the
// world-map scene has placed.

#include "apps/ombrel/scenes/GameFlow.h"
#include "apps/ombrel/scenes/WorldMapScene.h"
#include "platform/Debug.h"

namespace ombrel::app {

bool StoryInBuild() { return false; }

void WireStory(WorldMapScene::WorldMapBuilder&) {
  engine::Debug::LogWarning("[Game] the story controller is not in the build yet: the world map has no story");
}

}  // namespace ombrel::app

// The game's flow once the story's world map is in the build: the boot scene (build index 0)
// downloads the content, the terms and the tutorial follow, and the tutorial leads to the
// world map behind the loading screen. When the world map has placed everything, the flow
// adds what the scene leaves to the game: the on-screen stick and the story's wiring. The
// demo world (start-up machinery, fly-over, avatar run, story screens) is not part of it.

#include <memory>
#include <string>

#include "apps/ombrel/App.h"
#include "apps/ombrel/scenes/GameFlow.h"
#include "apps/ombrel/scenes/WorldMapScene.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneBuildList.h"
#include "platform/input/PlayerInput.h"
#include "platform/ui/UIDocument.h"

namespace ombrel::app {

bool StoryWorld() { return engine::SceneRegistry::Contains(WorldMapScene::kScene); }

namespace {

using engine::Debug;
using engine::GameObject;

// The stick on screen, bottom left, above every document; it goes with the world's scene.
class StickOnScreen : public engine::MonoBehaviour {
 protected:
  void Awake() override {
    using namespace engine::UIElements;
    auto& panel = UIRuntime::MainPanel();
    stick_ = std::make_shared<engine::OnScreenStick>();
    stick_->name = "Joystick";
    stick_->movementRange = 90.0f;
    stick_->style().position = Position::Absolute;
    stick_->style().left = Length(50);
    stick_->style().top = Length(float(panel.screenHeight()) / panel.scale() - 410);
    stick_->style().width = Length(300);
    stick_->style().height = Length(300);
    panel.visualTree().Add(stick_);
  }
  void OnDestroy() override {
    if (stick_) stick_->RemoveFromHierarchy();
  }

 private:
  std::shared_ptr<engine::OnScreenStick> stick_;
};

void WorldBuilt(WorldMapScene::WorldMapBuilder* builder) {
  if (!builder) return;
  GameObject::Create("Joystick")->AddComponent<StickOnScreen>();
  WireStory(*builder);
  RaiseCue(kWorldOpen);
}

const bool registered = AddStartStep(97, "game flow", [](Context&) {
  if (!StoryWorld()) return;
  engine::SceneBuildList::Set({"Boot", "Terms", "Tutorial", WorldMapScene::kScene});
  static bool subscribed = false;  // the event outlives the engine's resets
  if (!subscribed) {
    subscribed = true;
    WorldMapScene::WorldMapBuilder::OnBuilt() += [](WorldMapScene::WorldMapBuilder* b) {
      try {
        WorldBuilt(b);
      } catch (const std::exception& e) {
        Debug::LogError(std::string("[Game] the world map cannot be played: ") + e.what());
      }
    };
  }
});

}  // namespace

}  // namespace ombrel::app

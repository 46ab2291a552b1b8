// Loading scenes by their index in the build.

#include "platform/SceneBuildList.h"

#include <gtest/gtest.h>

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace engine;

namespace {

TEST(SceneBuildList, LoadsByIndexAndRefusesOthers) {
  Engine::Reset();
  LogCapture log;
  SceneRegistry::Register("Boot", [](Scene) { GameObject::Create("BootRoot"); });
  SceneRegistry::Register("World", [](Scene) { GameObject::Create("WorldRoot"); });
  // The position in the list is the build index: Boot is 0 and World is 1.
  SceneBuildList::Set({"Boot", "World"});
  EXPECT_EQ(SceneBuildList::sceneCountInBuildSettings(), 2);
  EXPECT_EQ(SceneBuildList::BuildIndexOf("World"), 1);
  EXPECT_EQ(SceneBuildList::BuildIndexOf("Nowhere"), -1);
  // The load is only queued here; the tick carries it out.
  SceneBuildList::LoadScene(1);
  Engine::Tick();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "World");
  EXPECT_NE(GameObject::Find("WorldRoot"), nullptr);
  auto op = SceneBuildList::LoadSceneAsync(0);
  ASSERT_NE(op, nullptr);
  // The limit of ten frames turns a load that never finishes into a failed check below instead of
  // an endless loop.
  for (int i = 0; i < 10 && SceneManager::GetActiveScene().name() != "Boot"; ++i) Engine::Tick();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
  // With two scenes the valid indices are 0 and 1, so these are the nearest values outside on both
  // sides.
  for (int bad : {-1, 2}) {
    SceneBuildList::LoadScene(bad);
    EXPECT_EQ(SceneBuildList::LoadSceneAsync(bad), nullptr);
  }
  Engine::Tick();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Boot");
  EXPECT_TRUE(log.Contains("Invalid scene build index 2", LogType::Error));
  // The list and the registry are emptied by hand so that later tests in the same process do not
  // find these scenes.
  SceneBuildList::Set({});
  SceneRegistry::Unregister("Boot");
  SceneRegistry::Unregister("World");
  Engine::Reset();
}

}  // namespace

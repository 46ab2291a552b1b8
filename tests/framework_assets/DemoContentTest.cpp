// The demo content shipped in assets/: its catalogue matches its files, and the scene-set
// records it carries open the world in dependency order.

#include "framework/scenes/SceneData.h"

#include "platform/assets/Catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// Reads the real files under the source tree, so editing any demo asset without updating its
// catalogue entry fails here.
TEST(DemoContent, CatalogueMatchesItsFilesAndTheSetsResolve) {
  const fs::path root = fs::path(OMBREL_SOURCE_DIR) / "assets";
  engine::Catalogue catalogue = engine::Catalogue::LoadFile(root / "catalogue.json");
  ASSERT_FALSE(catalogue.Resolve("demo-content").empty());
  nlohmann::ordered_json merged = nlohmann::ordered_json::object();
  for (const auto& e : catalogue.Entries()) {
    // A remote location is opened as a file path too, so this test needs the demo catalogue's
    // remote entries to resolve to files on disk.
    fs::path file = e.remote ? fs::path(catalogue.RemoteLocation(e)) : catalogue.LocalPath(e);
    std::string bytes = engine::ReadWholeFile(file);
    EXPECT_NO_THROW(engine::VerifyContent(e, bytes)) << e.key << ": update the catalogue's size and sha256";
    if (e.HasLabel("scene-sets")) {
      auto records = nlohmann::ordered_json::parse(bytes);
      // Records from all labelled files are gathered into one object before the library is built.
      // If two files use the same name, the later entry replaces the earlier one.
      for (const auto& [name, record] : records.items()) merged[name] = record;
    }
  }
  auto sets = ScenesLoaderSystem::SceneDataLibrary::FromJson(merged);
  std::vector<std::string> order;
  for (auto* d : sets.Get("World")->GetSceneData().GetAllScenesToOpen()) order.push_back(d->nameScene);
  // Order matters in this comparison: the same four scenes in another sequence would fail.
  EXPECT_EQ(order, (std::vector<std::string>{"Sky", "Environment", "Hud", "Start"}));
  EXPECT_TRUE(sets.Get("World")->GetSceneData().isPrincipal);
  EXPECT_TRUE(sets.Contains("Loading"));
  EXPECT_TRUE(sets.Get("Initial")->GetSceneData().hasToKeepOpen);
}

/*
 * Runs the demo tile script, registers its tiles through the Addressables catalogue and lets
 * AddressableLandscapeManager stream those around a camera; then it checks the loaded scene, the
 * ground queries and the instanced draws. The set-up has an order: engine reset, shader, map root
 * and Addressables come before RegisterTileScenes, and the streamer follows with the names that
 * call returned. Frames advance only through Engine::Tick.
 */
#include "citymodel/landscape/TileScenes.h"

#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "TileWorld.h"
#include "citymodel/landscape/AddressableLandscapeManager.h"
#include "citymodel/landscape/DetailInstancer.h"
#include "platform/render/Graphics.h"
#include "citymodel/landscape/MapAccess.h"
#include "platform/Debug.h"
#include "platform/assets/Addressables.h"
#include "platform/render/Material.h"

using namespace Metrofab;

// The generator's tiles, registered from its catalogue, streamed by the game's streamer.
TEST(TileScenes, GeneratedTilesStreamThroughTheCatalogue) {
    namespace fs = std::filesystem;
    fs::path out = fs::temp_directory_path() / ("ombrel-tilescenes-" + std::to_string(::getpid()));
    fs::remove_all(out);
    std::string cmd = std::string("python3 ") + OMBREL_SOURCE_DIR + "/scripts/make-demo-tiles --out " + out.string() +
                      " --radius 2 --tile-size 128 --start-scene Demo > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    engine::Engine::Reset();
    engine::Shader::Register(DetailInstancer::ShaderName);
    tileworld::CreateMapRoot(128);
    engine::AddressablesSettings settings;
    settings.catalogueFile = out / "landscape.catalogue.json";
    settings.cacheDirectory = out / "cache";
    engine::Addressables::Initialize(settings);
    auto names = RegisterTileScenes(engine::Addressables::GetCatalogue(), "landscape-tiles", &engine::Addressables::Cache());
    // Radius 2 gives 5 x 5 tiles, more than the streamer will want at range 1.
    ASSERT_EQ(names.size(), 25u);

    auto* cam = engine::GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->SetPosition({10, 100, 10});
    // The fields are filled in the callback, before the new component begins its work.
    auto* m = engine::GameObject::Create("Streamer")->AddConfiguredComponent<AddressableLandscapeManager>(
        [&](AddressableLandscapeManager& s) {
            s.sceneStreaming = true;
            s.startScene = "Demo";
            s.terrainSize = 128;
            s.range = 1;
            s.refreshRate = 0.1f;
            s.availableScenes = names;
        });
    engine::LogCapture log;
    int loaded = 0;
    m->OnLoaded().Add([&](std::string) { ++loaded; });
    // The number of frames a load takes is not fixed, so this ticks until the 3 x 3 tiles round
    // the camera have reported and gives up after 600 frames.
    for (int i = 0; i < 600 && loaded < 9; ++i) engine::Engine::Tick();
    EXPECT_EQ(loaded, 9);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    auto s = engine::SceneManager::GetSceneByName("Demo (0, 0)");
    ASSERT_TRUE(s.isLoaded());
    auto roots = s.GetRootGameObjects();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->name(), "Landscape");
    EXPECT_EQ(roots[0]->layer(), 15);
    EXPECT_EQ(roots[0]->transform()->childCount(), 3);
    // Tiles are centred on their grid point: tile (0, 0) of 128 metres spans -64 to 64, which puts
    // the camera at (10, 10) above it.
    EXPECT_EQ(roots[0]->transform()->position(), glm::vec3(-64, 0, -64));
    // The ground under the camera is the tile's terrain, found by the ray.
    float h = TerrainQueries::GetAltitudeAtWorldPosition({10, 0, 10});
    auto* terrain = roots[0]->GetComponent<engine::Terrain>();
    EXPECT_NEAR(h, terrain->SampleHeight({10, 0, 10}), 1e-2);
    EXPECT_GE(TerrainQueries::GetTextureIndexAtWorldPosition({10, 0, 10}), 0);
    // The tile's trees and details are drawn with instanced draws.
    engine::Engine::Tick();
    // At least one instanced draw for each of the nine loaded tiles.
    EXPECT_GE(engine::Graphics::InstancedDraws().size(), 9u);

    // The engine with its scenes goes down first, then the shader registration and the files they
    // were using.
    engine::Engine::Reset();
    engine::Shader::Unregister(DetailInstancer::ShaderName);
    fs::remove_all(out);
}

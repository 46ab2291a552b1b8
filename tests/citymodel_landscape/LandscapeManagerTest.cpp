/*
 * Steps LandscapeManager frame by frame over a grid of registered tile scenes and checks which
 * tiles are loaded, placed, stripped and unloaded as the camera moves. The camera's position
 * selects the current tile, the manager loads that tile and its neighbours within range, and tiles
 * left behind lose their contents piece by piece before their scene goes. This work is spread over
 * many frames, so tests tick the engine until loading is quiet or for a fixed number of frames
 * before they look. Scene names tie everything together: the fixture registers them, hands them to
 * the manager and builds the expected sets from them.
 */
#include "citymodel/landscape/LandscapeStreamer.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "TileWorld.h"
#include "platform/Debug.h"

using namespace Metrofab;
using namespace tileworld;

namespace {

// Sets up the map, the registered tile names, a tagged camera and an empty object for the manager.
// The manager itself is added by each test, so that the camera and the settings can be prepared
// first.
class LandscapeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        CreateMapRoot(kSize);
        names = RegisterGrid(4);
        camObject = engine::GameObject::Create("Camera");
        camObject->SetTag("MainCamera");
        camera = camObject->AddComponent<engine::Camera>();
        streamerObject = engine::GameObject::Create("Streamer");
    }
    void TearDown() override {
        engine::Engine::Reset();
    }

    // The callback runs after the common settings and can override them. The range is not set
    // here; tests that leave it alone expect two tiles in each direction.
    LandscapeManager* AddManager(std::function<void(LandscapeManager&)> configure = {}) {
        manager = streamerObject->AddConfiguredComponent<LandscapeManager>([&](LandscapeManager& m) {
            m.sceneStreaming = true;
            m.startScene = "City";
            m.refreshRate = 0.1f;
            m.availableScenes = names;
            if (configure) configure(m);
        });
        return manager;
    }

    // Tile n is centred on n x 512, so x = 512 is the middle of tile 1, which reaches from 256 to
    // 768.
    void MoveCamera(float x, float z) { camObject->transform()->SetPosition({x, 50, z}); }

    // Frames until the manager has nothing loading (at most `limit`).
    int Settle(int limit = 600) {
        // Nothing is loading before the first refresh either, so an empty list counts only after
        // more than ten frames; otherwise the loop would end at once. Reaching the limit ends the
        // wait without a failure, and the caller's own checks have to notice. Teardown is not
        // waited for.
        int n = 0;
        do {
            engine::Engine::Tick();
            ++n;
        } while (n < limit && !(manager->ScenesLoading().empty() && n > 10));
        return n;
    }

    // Leaves out scenes that are not tiles, such as the active "Untitled" scene, and sorts by name
    // so that the order of loading does not matter.
    std::vector<std::string> LoadedTiles() const {
        std::vector<std::string> out;
        for (auto& n : manager->scenesLoaded)
            if (n.rfind("City", 0) == 0) out.push_back(n);
        std::sort(out.begin(), out.end());
        return out;
    }

    // Builds the names expected around a centre tile, dropping those outside the registered grid
    // of -4 to 4. Around (0, 0) a radius of 2 gives 25 names, while around (4, 4) a radius of 1
    // gives just 4. The sorting matches that of LoadedTiles, so the two can be compared directly.
    std::vector<std::string> Square(int cx, int cy, int r) const {
        std::vector<std::string> out;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (std::abs(x) <= 4 && std::abs(y) <= 4) out.push_back(TileNames::SceneName("City", {x, y}));
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<std::string> names;
    engine::GameObject* camObject = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* streamerObject = nullptr;
    LandscapeManager* manager = nullptr;
};

}  // namespace

TEST_F(LandscapeManagerTest, FirstRefreshLoadsTheTileUnderTheCameraAndItsNeighbourhood) {
    AddManager();
    std::vector<std::string> loadingOrder;
    // Has to be added before the first tick, or the earliest loads would be missed.
    manager->OnLoading().Add([&](std::string n, engine::AsyncOperation*) { loadingOrder.push_back(n); });
    Settle();
    EXPECT_EQ(LoadedTiles(), Square(0, 0, 2));
    // A range of 2 gives 5 x 5 tiles. The centre comes first and is not repeated when the rows
    // follow.
    ASSERT_EQ(loadingOrder.size(), 25u);
    EXPECT_EQ(loadingOrder[0], "City (0, 0)");
    EXPECT_EQ(loadingOrder[1], "City (-2, -2)");  // row by row from the south-west
    EXPECT_EQ(loadingOrder[2], "City (-1, -2)");
    EXPECT_TRUE(manager->scenesLoaded.Contains("Untitled"));
    // Roots sit at their tile's corner (origin at the tile centre).
    auto scene = engine::SceneManager::GetSceneByName("City (1, -2)");
    ASSERT_TRUE(scene.isLoaded());
    // The corner is half a tile before the centre: 1 x 512 - 256 = 256 and -2 x 512 - 256 = -1280.
    EXPECT_EQ(scene.GetRootGameObjects()[0]->transform()->position(), glm::vec3(256, 0, -1280));
    EXPECT_EQ(manager->Tile(), (TileIndex{0, 0}));
}

TEST_F(LandscapeManagerTest, FlyingAcrossTheGridTearsFarTilesDownStepByStep) {
    AddManager();
    Settle();
    int before = engine::Physics::World().StepCount() > 0 ? 1 : 0;
    (void)before;
    // One tile east: the western column x = -2 falls out of range.
    MoveCamera(512, 0);
    std::string far = "City (-2, 0)";
    // Looks the root up by scene name on each call and gives null once the scene is not loaded or
    // has no roots left. It therefore cannot follow a root that is moved to another scene, which
    // is why the pointer is kept below.
    auto root = [&]() -> engine::GameObject* {
        auto s = engine::SceneManager::GetSceneByName(far);
        if (!s.isLoaded()) return nullptr;
        auto roots = s.GetRootGameObjects();
        return roots.empty() ? nullptr : roots[0];
    };
    // Wait for the tile change.
    for (int i = 0; i < 60 && manager->Tile().x != 1; ++i) engine::Engine::Tick();
    ASSERT_EQ(manager->Tile(), (TileIndex{1, 0}));
    ASSERT_NE(root(), nullptr);
    engine::GameObject* r = root();
    // Turns false when the object is destroyed, so it can be tested after Clean, when the plain
    // pointer must no longer be used.
    engine::Ref<engine::GameObject> rootRef(r);
    // Frame by frame: 2 children, the collider, the terrain data, the Landscape, the marker.
    struct Step {
        // What is left on the root after each frame. One thing changes per row, so removing two
        // parts in one frame, or in another order, fails the test.
        int children;
        bool collider, data, landscape, marker;
    } steps[] = {{1, true, true, true, false},   {0, true, true, true, false},   {0, false, true, true, false},
                 {0, false, false, true, false}, {0, false, false, false, false}, {0, false, false, false, true}};
    // The teardown began in the frame of the tile change or the one after; find the first step.
    while (r->transform()->childCount() == 2) engine::Engine::Tick();
    // Checks first and ticks afterwards. The wait above stops in the frame where the first child
    // is gone, which is the first row.
    for (auto& s : steps) {
        EXPECT_EQ(r->transform()->childCount(), s.children);
        EXPECT_EQ(r->GetComponent<engine::TerrainCollider>() != nullptr, s.collider);
        auto* t = r->GetComponent<engine::Terrain>();
        // Passes for the stripped rows whether the terrain component has lost its data or is gone
        // itself.
        EXPECT_EQ(t && t->terrainData, s.data);
        EXPECT_EQ(r->GetComponent<Landscape>() != nullptr, s.landscape);
        EXPECT_EQ(r->GetComponent<UnloadedLandscape>() != nullptr, s.marker);
        engine::Engine::Tick();
    }
    // The marked root lives in the active scene; its own scene is then unloaded.
    EXPECT_EQ(r->scene(), engine::SceneManager::GetActiveScene());
    // The scene is unloaded some frames after its root has been marked and moved out.
    for (int i = 0; i < 10; ++i) engine::Engine::Tick();
    EXPECT_FALSE(engine::SceneManager::GetSceneByName(far).isLoaded());
    EXPECT_FALSE(manager->scenesLoaded.Contains(far));
    EXPECT_EQ(LoadedTiles(), Square(1, 0, 2));
    // Clean destroys the marked roots.
    EXPECT_TRUE(rootRef);
    manager->Clean();
    // The reference is read one tick after Clean, so the object need not vanish within the call
    // itself.
    engine::Engine::Tick();
    EXPECT_FALSE(rootRef);
}

TEST_F(LandscapeManagerTest, ACameraStayingInsideOneTileLoadsNothingMore) {
    AddManager();
    Settle();
    // Counting starts after the first neighbourhood has settled, so its 25 loads are not included.
    int loads = 0;
    manager->OnLoading().Add([&](std::string, engine::AsyncOperation*) { ++loads; });
    for (int i = 0; i < 120; ++i) {
        // The camera moves from (-60, 200) to (59, 81), which stays within the 256 units around
        // the centre of tile (0, 0).
        MoveCamera(float(i) - 60.0f, 200.0f - float(i));
        engine::Engine::Tick();
    }
    EXPECT_EQ(loads, 0);
    // The counter does hear loads: crossing into new tiles raises them.
    MoveCamera(3 * 512, 2 * 512);
    Settle();
    EXPECT_GT(loads, 0);
}

TEST_F(LandscapeManagerTest, RangeZeroKeepsOnlyTheCurrentTile) {
    AddManager([](LandscapeManager& m) { m.range = 0; });
    Settle();
    EXPECT_EQ(LoadedTiles(), std::vector<std::string>{"City (0, 0)"});
    MoveCamera(-512, 512);
    // A fixed number of frames is used because Settle watches loading alone, and the old tile must
    // also have been torn down.
    for (int i = 0; i < 120; ++i) engine::Engine::Tick();
    EXPECT_EQ(LoadedTiles(), std::vector<std::string>{"City (-1, 1)"});
}

TEST_F(LandscapeManagerTest, ATileComingBackDuringItsTeardownIsLoadedWholeAgain) {
    AddManager([](LandscapeManager& m) { m.range = 1; });
    Settle();
    MoveCamera(512, 0);  // x = -1 column goes far
    for (int i = 0; i < 60 && manager->Tile().x != 1; ++i) engine::Engine::Tick();
    engine::Engine::Tick();
    engine::Engine::Tick();  // part-way through stripping "City (-1, 0)"
    {
        auto roots = engine::SceneManager::GetSceneByName("City (-1, 0)").GetRootGameObjects();
        ASSERT_EQ(roots.size(), 1u);
        // Proves that the teardown has begun. Without this, a tile that was never touched would
        // pass the checks below.
        ASSERT_LT(roots[0]->transform()->childCount(), 2);
    }
    // Returning now brings the half-stripped tile back into range. It must end up with its two
    // children, collider, terrain data and Landscape, so keeping the remains would not be enough.
    MoveCamera(0, 0);
    for (int i = 0; i < 200; ++i) engine::Engine::Tick();
    ASSERT_TRUE(manager->scenesLoaded.Contains("City (-1, 0)"));
    auto s = engine::SceneManager::GetSceneByName("City (-1, 0)");
    ASSERT_TRUE(s.isLoaded());
    auto roots = s.GetRootGameObjects();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->transform()->childCount(), 2);
    EXPECT_NE(roots[0]->GetComponent<engine::TerrainCollider>(), nullptr);
    EXPECT_NE(roots[0]->GetComponent<Landscape>(), nullptr);
    EXPECT_TRUE(roots[0]->GetComponent<engine::Terrain>()->terrainData);
    EXPECT_EQ(LoadedTiles(), Square(0, 0, 1));
}

TEST_F(LandscapeManagerTest, LegacyNamesLoadAndArePlacedAtTheirTile) {
    // Starts again from an empty engine, because the fixture has already registered the grid under
    // the other naming. The map, camera and streamer objects have to be created anew after the
    // reset.
    engine::Engine::Reset();
    CreateMapRoot(kSize);
    names = RegisterGrid(4, 1, 100);
    camObject = engine::GameObject::Create("Camera");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<engine::Camera>();
    streamerObject = engine::GameObject::Create("Streamer");
    // Done before the manager is added, so that the first tile it loads is (3, 2).
    MoveCamera(3 * 512, 2 * 512);
    AddManager([](LandscapeManager& m) { m.range = 1; });
    Settle();
    // The number joins both indices: tile (3, 2) is 2 x 100 + 3 = 203, and its neighbour (4, 3) is
    // 304.
    EXPECT_TRUE(manager->scenesLoaded.Contains("City 203"));
    auto s = engine::SceneManager::GetSceneByName("City 203");
    ASSERT_TRUE(s.isLoaded());
    EXPECT_EQ(s.GetRootGameObjects()[0]->transform()->position(), glm::vec3(2.5f * 512, 0, 1.5f * 512));
    EXPECT_TRUE(manager->ScenesNear().Contains("City 304"));
    // Tiles west of x = 0 have no legacy name: never found.
    MoveCamera(-512, 2 * 512);
    for (int i = 0; i < 120; ++i) engine::Engine::Tick();
    // Tile (0, 2) lies within range 1 of the camera's tile (-1, 2) and still has a name, so it is
    // loaded although the tile under the camera is not.
    EXPECT_TRUE(manager->scenesLoaded.Contains("City 200"));
    for (auto& n : manager->scenesLoaded) EXPECT_EQ(n.find("-"), std::string::npos) << n;
}

TEST_F(LandscapeManagerTest, StreamingOffDoesNothingButTheCleanTimer) {
    AddManager([](LandscapeManager& m) {
        m.sceneStreaming = false;
        m.autoClean = 1.0f;
    });
    // The counter is static and may already have been raised by earlier tests, so the difference
    // is what counts.
    int unloads = StreamingServices::unusedAssetUnloads;
    auto* marked = engine::GameObject::Create("Old");
    // The marker component is enough for an object to be cleaned up; this one was never loaded or
    // stripped by the manager.
    marked->AddComponent<UnloadedLandscape>();
    engine::Ref<engine::GameObject> ref(marked);
    // The frames have to outlast the one-second clean timer.
    for (int i = 0; i < 70; ++i) engine::Engine::Tick();
    EXPECT_TRUE(LoadedTiles().empty());
    EXPECT_EQ(StreamingServices::unusedAssetUnloads, unloads);
    EXPECT_FALSE(ref);
}

TEST_F(LandscapeManagerTest, PhysicsIsHeldUntilTheFirstTilesAreIn) {
    // Sets a known mode first, so the change to Script and the later return to FixedUpdate can
    // both be seen.
    engine::Physics::SetSimulationMode(engine::SimulationMode::FixedUpdate);
    AddManager();
    engine::Engine::Tick();
    EXPECT_EQ(engine::Physics::GetSimulationMode(), engine::SimulationMode::Script);
    Settle();
    for (int i = 0; i < 10; ++i) engine::Engine::Tick();
    EXPECT_EQ(engine::Physics::GetSimulationMode(), engine::SimulationMode::FixedUpdate);
}

TEST_F(LandscapeManagerTest, UnusedAssetsAreUnloadedOncePerInterval) {
    AddManager([](LandscapeManager& m) { m.unloadAssetsInterval = 1.0f; });
    int start = StreamingServices::unusedAssetUnloads;
    engine::Engine::RunFor(2.5);
    // Three within 2.5 seconds means that the first unload comes at the start and not after a full
    // interval, followed by those near 1 and 2 seconds.
    EXPECT_EQ(StreamingServices::unusedAssetUnloads - start, 3);
}

TEST_F(LandscapeManagerTest, SettingsThatCannotWorkAreRefused) {
    struct Case {
        std::function<void(LandscapeManager&)> set;
        const char* message;
    } cases[] = {{[](LandscapeManager& m) { m.axis = 0; }, "axis must be at least 1"},
                 {[](LandscapeManager& m) { m.terrainSize = 0; }, "terrainSize must be positive"}};
    for (auto& c : cases) {
        engine::LogCapture log;
        auto* m = AddManager(c.set);
        // Thirty frames give a manager that ignored the bad setting time to start loading, which
        // the empty tile list would then reveal.
        engine::Engine::RunFrames(30);
        EXPECT_TRUE(log.Contains(c.message, engine::LogType::Error)) << c.message;
        EXPECT_FALSE(m->enabled());
        // LoadedTiles reads through the manager pointer, so it must run before the component is
        // destroyed.
        EXPECT_TRUE(LoadedTiles().empty());
        engine::Object::DestroyImmediate(m);
    }
}

TEST_F(LandscapeManagerTest, DebugOverlayShowsTheTile) {
    AddManager([](LandscapeManager& m) { m.debug = true; });
    engine::DebugOverlay::SetScreenSize(1080, 2000);
    MoveCamera(3 * 512, -2 * 512);
    Settle();
    engine::Engine::Tick();
    bool found = false;
    // Other labels may be on the overlay, so the one for the tile is found by its text: 1536 / 512
    // = 3 and -1024 / 512 = -2.
    for (auto& l : engine::DebugOverlay::Labels())
        if (l.text == "Landscape (3, -2)") {
            found = true;
            EXPECT_EQ(l.style.fontSize, 40);
            // The label covers the full screen width of 1080 and is as high as its font size.
            EXPECT_EQ(l.rect, (engine::OverlayRect{0, 0, 1080, 40}));
        }
    EXPECT_TRUE(found);
}

TEST_F(LandscapeManagerTest, StartUpWarnsAboutMissingNameOrOddTileSize) {
    // A name made of blanks counts as missing. The first case expects silence, so a warning that
    // is always given fails too.
    struct Case {
        std::string start;
        int size;
        bool warns;
    } cases[] = {{"City", 512, false}, {"  ", 512, true}, {"City", 100, true}, {"City", 2048, true}};
    for (auto& c : cases) {
        engine::LogCapture log;
        auto* m = AddManager([&](LandscapeManager& lm) {
            lm.startScene = c.start;
            lm.terrainSize = c.size;
        });
        engine::Engine::Tick();
        EXPECT_EQ(log.Contains("LandscapeManager - Please set Start Scene to your location name and Terrain Size to "
                               "match database settings.",
                               engine::LogType::Warning),
                  c.warns)
            << c.start << " " << c.size;
        // Each round adds its manager to the same object, so the old one is removed before the
        // next log capture begins.
        engine::Object::DestroyImmediate(m);
    }
}

TEST_F(LandscapeManagerTest, ASlowLoadTimesOutWithAWarningAndTheNeighboursStillCome) {
    engine::SceneOptions slow;
    // The load takes far longer than the one-second wait set below, but it does finish within the
    // 400 frames that the test runs.
    slow.loadFrames = 200;
    engine::SceneRegistry::Register("City (0, 0)", [](engine::Scene) { BuildTileRoot({0, 0}, 0); }, slow);
    AddManager([](LandscapeManager& m) {
        m.range = 1;
        m.maxLoadWaitTime = 1.0f;
    });
    engine::LogCapture log;
    for (int i = 0; i < 400; ++i) engine::Engine::Tick();
    EXPECT_TRUE(log.Contains("LandscapeManager: Timed out waiting to load City (0, 0).", engine::LogType::Warning));
    // The second wait includes the same slow tile, so it runs out as well. Neither timeout cancels
    // the load.
    EXPECT_TRUE(log.Contains("LandscapeManager: Timed out waiting to load neighbors of City (0, 0).",
                             engine::LogType::Warning));
    EXPECT_EQ(LoadedTiles(), Square(0, 0, 1));  // the slow tile was placed when it finally came
    // Registers the ordinary tiles again, which replaces the slow entry for this name.
    RegisterGrid(4);
}

TEST_F(LandscapeManagerTest, ExtraRootsKeepATileSceneLoadedWhileItsLandscapeRootIsStrippedAndMovedOut) {
    // This scene has three roots. The manager strips and moves out the landscape root and leaves
    // the other two alone.
    engine::SceneRegistry::Register("City (-1, 0)", [](engine::Scene) {
        BuildTileRoot({-1, 0}, 1);
        engine::GameObject::Create("Lamp");
        engine::GameObject::Create("Bench");
    });
    AddManager([](LandscapeManager& m) { m.range = 1; });
    Settle();
    // Moves to tile (2, 0), which puts tile (-1, 0) three tiles away, well outside the range of 1.
    MoveCamera(1024, 0);
    for (int i = 0; i < 200; ++i) engine::Engine::Tick();
    auto s = engine::SceneManager::GetSceneByName("City (-1, 0)");
    // An ordinary tile scene is unloaded after its root has moved out; here the two remaining
    // objects keep it loaded, and the manager goes on listing it.
    ASSERT_TRUE(s.isLoaded());
    ASSERT_EQ(s.GetRootGameObjects().size(), 2u);
    for (auto* r : s.GetRootGameObjects()) EXPECT_NE(r->name(), "Landscape");
    EXPECT_TRUE(manager->scenesLoaded.Contains("City (-1, 0)"));
    RegisterGrid(4);
}

TEST_F(LandscapeManagerTest, ATileWithExtraRootsComingBackDuringItsTeardownIsLoadedWholeAgain) {
    engine::SceneRegistry::Register("City (-1, 0)", [](engine::Scene) {
        BuildTileRoot({-1, 0}, 2);
        // The extra root means that the scene would not be empty even after the landscape root had
        // left it, so a reload has to deal with a scene that still has contents.
        engine::GameObject::Create("Lamp");
    });
    AddManager([](LandscapeManager& m) { m.range = 1; });
    Settle();
    MoveCamera(512, 0);  // x = -1 column goes far
    for (int i = 0; i < 60 && manager->Tile().x != 1; ++i) engine::Engine::Tick();
    engine::Engine::Tick();
    engine::Engine::Tick();
    MoveCamera(0, 0);
    for (int i = 0; i < 300; ++i) engine::Engine::Tick();
    ASSERT_TRUE(manager->scenesLoaded.Contains("City (-1, 0)"));
    auto s = engine::SceneManager::GetSceneByName("City (-1, 0)");
    ASSERT_TRUE(s.isLoaded());
    engine::GameObject* root = nullptr;
    // Counted to catch a second copy: loading the scene on top of its remains would leave two
    // lamps.
    int lamps = 0;
    for (auto* r : s.GetRootGameObjects()) {
        if (r->name() == "Landscape") root = r;
        lamps += r->name() == "Lamp";
    }
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(lamps, 1);
    EXPECT_EQ(root->transform()->childCount(), 2);
    EXPECT_NE(root->GetComponent<engine::TerrainCollider>(), nullptr);
    EXPECT_NE(root->GetComponent<Landscape>(), nullptr);
    EXPECT_TRUE(root->GetComponent<engine::Terrain>()->terrainData);
    // A leftover marker would let the next clean-up destroy the tile that has just come back.
    EXPECT_EQ(root->GetComponent<UnloadedLandscape>(), nullptr);
    EXPECT_EQ(LoadedTiles(), Square(0, 0, 1));
    RegisterGrid(4);
}

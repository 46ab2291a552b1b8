/*
 * Runs the landscape manager frame by frame in a simulated engine and checks which tiles it loads,
 * activates and releases as the camera moves. A test normally writes a catalogue, adds a
 * configured manager, ticks the engine and then compares the manager's lists with the scene
 * manager. Loading is spread over many frames, so results are read after a generous number of
 * ticks. Engine state is global, which is why the fixture resets it before and after each test.
 */
#include "citymodel/landscape/AddressableLandscapeManager.h"

#include <unistd.h>

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "TileWorld.h"
#include "platform/Debug.h"

using namespace Metrofab;
using namespace tileworld;

namespace {

// The helpers depend on order: names must be filled before Catalogue and AddManager use it, and
// AddManager must run before TilesLoaded, which reads through manager.
class AddressableStreamerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        CreateMapRoot(kSize);
        names = RegisterGrid(3);
        camObject = engine::GameObject::Create("Camera");
        camObject->SetTag("MainCamera");
        camObject->AddComponent<engine::Camera>();
        streamerObject = engine::GameObject::Create("Streamer");
    }
    void TearDown() override {
        // The engine is reset before the files are deleted, so that nothing loaded still relies on
        // them. The process id in the name keeps one test process from deleting another's
        // directory.
        engine::Engine::Reset();
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                    ("ombrel-land-cat-" + std::to_string(::getpid())));
    }

    // Scenes named in broken are written so that loading them fails, which the retry test relies
    // on.
    void Catalogue(const std::vector<std::string>& broken = {}) {
        engine::AddressablesSettings s;
        s.catalogueFile = WriteCatalogue(names, broken);
        s.cacheDirectory = s.catalogueFile.parent_path() / "cache";
        engine::Addressables::Initialize(s);
    }

    AddressableLandscapeManager* AddManager(std::function<void(AddressableLandscapeManager&)> configure = {}) {
        manager = streamerObject->AddConfiguredComponent<AddressableLandscapeManager>([&](AddressableLandscapeManager& m) {
            m.sceneStreaming = true;
            m.startScene = "City";
            m.refreshRate = 0.1f;
            m.availableScenes = names;
            // Runs last so that a test can override any of the defaults above.
            if (configure) configure(m);
        });
        return manager;
    }

    int TilesLoaded() const {
        int n = 0;
        // Counts by prefix because the list also holds the initial scene, "Untitled"; with nine
        // tiles its size would be ten.
        for (auto& s : manager->scenesLoaded) n += s.rfind("City", 0) == 0;
        return n;
    }

    std::vector<std::string> names;
    // These point to objects the engine owns. A test that resets the engine again must assign them
    // anew.
    engine::GameObject* camObject = nullptr;
    engine::GameObject* streamerObject = nullptr;
    AddressableLandscapeManager* manager = nullptr;
};

}  // namespace

// A range of 1 means the 3 by 3 block around the current tile, so nine tiles are expected. The
// order is the start tile first, then its neighbours from (-1, -1) to (1, 1).
TEST_F(AddressableStreamerTest, OneLoadAndOneActivationAtATimeInQueueOrder) {
    Catalogue();
    AddManager([](AddressableLandscapeManager& m) { m.range = 1; });
    std::vector<std::string> loaded;
    manager->OnLoaded().Add([&](std::string n) { loaded.push_back(n); });
    // Starting at -10 lets an activation in the very first frame pass the gap check, since 1 + 10
    // is at least 2.
    int frames = 0, lastActivationFrame = -10;
    int unloadsBefore = StreamingServices::unusedAssetUnloads;
    bool unloadDuringLoads = false;
    // The frame cap turns a stalled queue into a failed size check below instead of an endless
    // loop.
    while (frames < 2000 && (TilesLoaded() < 9 || !manager->ScenesLoading().empty())) {
        int before = int(loaded.size());
        int assetUnloads = StreamingServices::unusedAssetUnloads;
        engine::Engine::Tick();
        ++frames;
        EXPECT_LE(manager->ScenesLoading().size(), 1u);
        int activated = int(loaded.size()) - before;
        EXPECT_LE(activated, 1);
        if (activated) {
            // Activations in frames 12 and 14 pass; 12 and 13 would not.
            EXPECT_GE(frames - lastActivationFrame, 2) << "an activation is followed by a free frame";
            lastActivationFrame = frames;
        }
        // Freeing unused assets is accepted before the first tile and once the ninth is in, but
        // not while only one to eight are loaded.
        if (StreamingServices::unusedAssetUnloads != assetUnloads && TilesLoaded() > 0 && TilesLoaded() < 9)
            unloadDuringLoads = true;
    }
    EXPECT_FALSE(unloadDuringLoads);
    EXPECT_GE(StreamingServices::unusedAssetUnloads, unloadsBefore + 1);
    ASSERT_EQ(loaded.size(), 9u);
    EXPECT_EQ(loaded[0], "City (0, 0)");
    EXPECT_EQ(loaded[1], "City (-1, -1)");
    EXPECT_EQ(loaded[8], "City (1, 1)");
    EXPECT_EQ(manager->_addrLoaded.size(), 9u);
    auto s = engine::SceneManager::GetSceneByName("City (1, 1)");
    // Tiles are 512 wide with tile (0, 0) centred on the origin, so the corner of (1, 1) lies at
    // 512 - 256 = 256 on both axes.
    EXPECT_EQ(s.GetRootGameObjects()[0]->transform()->position(), glm::vec3(256, 0, 256));
}

TEST_F(AddressableStreamerTest, ThreeLoadsSideBySideStillActivateOneByOne) {
    Catalogue();
    AddManager([](AddressableLandscapeManager& m) {
        m.range = 1;
        m.maxConcurrentLoads = 3;
    });
    std::size_t most = 0;
    for (int i = 0; i < 600; ++i) {
        engine::Engine::Tick();
        most = std::max(most, manager->ScenesLoading().size());
        EXPECT_LE(manager->ScenesLoading().size(), 3u);
    }
    // Equality matters here: the loop only shows that the limit is kept, this shows that it is
    // also reached.
    EXPECT_EQ(most, 3u);
    EXPECT_EQ(TilesLoaded(), 9);
}

TEST_F(AddressableStreamerTest, FarTilesAreReleasedToTheCatalogue) {
    Catalogue();
    AddManager([](AddressableLandscapeManager& m) { m.range = 1; });
    for (int i = 0; i < 600 && TilesLoaded() < 9; ++i) engine::Engine::Tick();
    ASSERT_EQ(TilesLoaded(), 9);
    // Taken once all nine tiles are in, so that it can be compared with the equally full state
    // after the move.
    int liveOps = engine::Addressables::LiveOperationCount();
    std::map<std::string, int> unloads;
    engine::SceneManager::sceneUnloaded() += [&](engine::Scene s) { ++unloads[s.name()]; };
    engine::LogCapture log;
    // One tile width east: columns -1 to 1 become 0 to 2, so three tiles leave and three arrive.
    camObject->transform()->SetPosition({512, 0, 0});
    for (int i = 0; i < 900; ++i) engine::Engine::Tick();
    EXPECT_EQ(unloads.size(), 3u);
    for (auto& [name, count] : unloads) EXPECT_EQ(count, 1) << name;  // each far tile unloaded once
    EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Warning), 0);
    EXPECT_EQ(TilesLoaded(), 9);
    for (int y = -1; y <= 1; ++y) {
        std::string gone = TileNames::SceneName("City", {-1, y});
        // The name list, the handle map and the scene manager must agree that a tile is gone; a
        // leftover in one of them would block a reload or keep its handle alive.
        EXPECT_FALSE(manager->scenesLoaded.Contains(gone));
        EXPECT_FALSE(manager->_addrLoaded.count(gone));
        EXPECT_FALSE(engine::SceneManager::GetSceneByName(gone).isLoaded());
    }
    // Three scene handles released, three taken for the new column.
    EXPECT_EQ(engine::Addressables::LiveOperationCount(), liveOps);
    EXPECT_TRUE(manager->scenesLoaded.Contains("Untitled"));
}

TEST_F(AddressableStreamerTest, AFailedLoadIsLoggedAndRetriedOnTheNextTileChange) {
    Catalogue({"City (0, 1)"});
    AddManager([](AddressableLandscapeManager& m) { m.range = 1; });
    engine::LogCapture log;
    for (int i = 0; i < 600; ++i) engine::Engine::Tick();
    // One error over 600 frames shows that the failed tile is not retried every frame, and the
    // eight others show that it doesn't hold up the queue.
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
    EXPECT_TRUE(log.Contains("Failed to load addressable scene: City (0, 1)", engine::LogType::Error));
    EXPECT_EQ(TilesLoaded(), 8);
    EXPECT_FALSE(manager->scenesLoaded.Contains("City (0, 1)"));
    // Another tile change asks for it again (and it fails again).
    camObject->transform()->SetPosition({0, 0, 512});
    for (int i = 0; i < 900; ++i) engine::Engine::Tick();
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
}

TEST_F(AddressableStreamerTest, ANameWaitingInTheQueueIsNotQueuedTwice) {
    Catalogue();
    AddManager([](AddressableLandscapeManager& m) { m.range = 1; });
    std::map<std::string, int> starts;
    manager->OnLoading().Add([&](std::string n, engine::AsyncOperation*) { ++starts[n]; });
    for (int i = 0; i < 300 && manager->_pendingLoads.size() < 5; ++i) engine::Engine::Tick();
    ASSERT_GE(manager->_pendingLoads.size(), 5u);  // the neighbourhood is queued
    // The blocks around (0, 0) and (1, 1) share four names, (0, 0), (1, 0), (0, 1) and (1, 1),
    // which could be queued again.
    AddressableLandscapeManager::SetCurrentScene("City (1, 1)");  // asks for overlapping names again
    for (int i = 0; i < 300 && manager->_pendingLoads.size() < 9; ++i) {
        engine::Engine::Tick();
        // A set drops repeats, so equal sizes mean that no name is waiting twice. This is checked
        // after every tick while the queue grows.
        std::set<std::string> unique(manager->_pendingLoads.begin(), manager->_pendingLoads.end());
        ASSERT_EQ(unique.size(), manager->_pendingLoads.size());
    }
    for (int i = 0; i < 900; ++i) engine::Engine::Tick();
    for (auto& [n, count] : starts) EXPECT_EQ(count, 1) << n;
}

// Catalogue is not called, so the tiles can only come from the scenes registered in SetUp. The
// limit of one load at a time must hold on this path too.
TEST_F(AddressableStreamerTest, WithoutTheCatalogueBuiltInScenesStillGoThroughTheQueue) {
    AddManager([](AddressableLandscapeManager& m) {
        m.range = 1;
        m.useAddressables = false;
    });
    std::size_t most = 0;
    for (int i = 0; i < 600; ++i) {
        engine::Engine::Tick();
        most = std::max(most, manager->ScenesLoading().size());
    }
    EXPECT_EQ(most, 1u);
    EXPECT_EQ(TilesLoaded(), 9);
}

TEST_F(AddressableStreamerTest, LoadLimitsBelowOneAreRefused) {
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and the list could not be deduced.
    for (auto set : {+[](AddressableLandscapeManager& m) { m.maxConcurrentLoads = 0; },
                     +[](AddressableLandscapeManager& m) { m.maxActivationsPerBatch = 0; }}) {
        engine::LogCapture log;
        auto* m = AddManager(set);
        engine::Engine::RunFrames(20);
        EXPECT_TRUE(log.Contains("must be at least 1", engine::LogType::Error));
        EXPECT_FALSE(m->enabled());
        // Removed at once so that the next round's manager doesn't share the object with this one.
        engine::Object::DestroyImmediate(m);
    }
}

TEST_F(AddressableStreamerTest, TerrainInfoProbesTheGroundTexture) {
    Catalogue();
    AddManager([](AddressableLandscapeManager& m) { m.range = 0; });
    for (int i = 0; i < 200; ++i) engine::Engine::Tick();
    auto* probeObject = engine::GameObject::Create("Probe");
    probeObject->transform()->SetPosition({0, 0, 0});
    auto* probe = probeObject->AddComponent<TerrainInfo>();
    // Preset to a value that is no layer, so the 0 below must come from a probe.
    probe->textureIndex = -1;
    engine::Engine::Tick();
    EXPECT_EQ(probe->textureIndex, 0);  // tile (0, 0) carries layer 0
    // Local (100.7, 0.2) of tile (0, 0) is splat cell (201, 0): rock.
    probeObject->transform()->SetPosition({-256 + 100.7f, 0, -256 + 0.2f});
    // The probe runs at intervals: after 0.5 s the old layer still stands, and after 1.1 s in
    // total the new one has been read.
    engine::Engine::RunFor(0.5);
    EXPECT_EQ(probe->textureIndex, 0);  // not probed again yet
    engine::Engine::RunFor(0.6);
    EXPECT_EQ(probe->textureIndex, 2);
}

TEST_F(AddressableStreamerTest, FlyingPastTheShiftThresholdPlacesCatalogueTilesAtMapPositionMinusOffset) {
    // Starts over because SetUp registered a grid too small for this flight. Everything built on
    // the old engine state is created again, including names before it is used.
    engine::Engine::Reset();
    CreateMapRoot(kSize);
    names = RegisterGrid(6, 1);
    camObject = engine::GameObject::Create("Camera");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<engine::Camera>();
    streamerObject = engine::GameObject::Create("Streamer");
    auto* origin = streamerObject->AddComponent<OriginManager>();
    Catalogue();
    AddManager([](AddressableLandscapeManager& m) { m.range = 1; });
    std::map<std::string, int> unloads;
    engine::SceneManager::sceneUnloaded() += [&](engine::Scene s) { ++unloads[s.name()]; };
    // Fly north-east at about 150 m/s for 20 s, then hover.
    for (int f = 0; f < 1200; ++f) {
        // Each frame covers 2.5 m, so 1200 frames give 2400 m east and 1800 m north, 3000 m in
        // all. That ends in tile (5, 4), since (2400 + 256) / 512 is 5.19 and (1800 + 256) / 512
        // is 4.02.
        camObject->transform()->Translate({2, 0, 1.5f});
        engine::Engine::Tick();
    }
    // Hovering gives the queue time to finish and far tiles time to unload before anything is
    // compared.
    for (int f = 0; f < 900; ++f) engine::Engine::Tick();
    EXPECT_GT(glm::length(origin->GetOffset()), 2000);
    // After a shift, scene positions are relative to the offset. Adding it back gives the map
    // position, which tile indices are based on.
    glm::vec3 map = camObject->transform()->position() + origin->GetOffset();
    TileIndex under = manager->GetLandscapeTileAtWorldPosition({map.x, 0, map.z});
    EXPECT_EQ(manager->Tile(), under);
    EXPECT_EQ(TilesLoaded(), 9);
    for (auto& name : manager->scenesLoaded) {
        // The initial scene has no tile indices in its name to parse.
        if (name.rfind("City", 0) != 0) continue;
        TileIndex t = TileNames::GetTileFromSceneName(name, "City", 100);
        EXPECT_LE(std::abs(t.x - under.x), 1) << name;
        EXPECT_LE(std::abs(t.y - under.y), 1) << name;
        auto s = engine::SceneManager::GetSceneByName(name);
        ASSERT_FALSE(s.GetRootGameObjects().empty()) << name;
        glm::vec3 expected = manager->GetWorldPositionForTile(t) - origin->GetOffset();
        EXPECT_NEAR(glm::distance(s.GetRootGameObjects()[0]->transform()->position(), expected), 0, 1e-2) << name;
    }
    for (auto& [name, count] : unloads) EXPECT_EQ(count, 1) << name;
    // Without this the loop above would pass even if nothing had been unloaded.
    EXPECT_FALSE(unloads.empty());
    // The query takes the shifted scene position and TileHeight the map index, so they agree only
    // if terrain and camera moved by the same offset.
    EXPECT_NEAR(TerrainQueries::GetAltitudeAtWorldPosition(camObject->transform()->position()),
                TileHeight(under.x, under.y), 1e-2);
}

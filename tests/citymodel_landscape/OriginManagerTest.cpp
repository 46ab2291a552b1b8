/*
 * Places a camera and other objects in the engine, runs frames and checks how an OriginManager
 * moves the scene back once the camera is more than 2000 units from the origin on the ground
 * plane. The fixture uses up one fixed step so that the manager has its camera. A test then moves
 * the camera, calls Step and reads positions, body states or particles back, with GetOffset giving
 * the sum of the shifts so far. The last test does without the fixture and flies a camera over
 * streamed tiles, so that both components must agree on the offset.
 */
#include "citymodel/landscape/OriginManager.h"

#include <cfloat>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TileWorld.h"
#include "citymodel/landscape/LandscapeStreamer.h"

using namespace Metrofab;
using namespace tileworld;

namespace {

class OriginManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        camObject = engine::GameObject::Create("Camera");
        camObject->SetTag("MainCamera");
        camObject->AddComponent<engine::Camera>();
        holder = engine::GameObject::Create("Origin");
        origin = holder->AddComponent<OriginManager>();
        Step();  // the first step only finds the camera
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // manager that has no camera.
        ASSERT_TRUE(origin->activeCamera);
    }
    void TearDown() override {
        engine::Engine::Reset();
    }
    // Frames until one more fixed step has run.
    void Step() {
        // The hook is added once per test; a second one would raise fixedSteps twice per step and
        // overshoot the target.
        if (!hooked) {
            hooked = true;
            engine::Engine::AddFrameHook(engine::FramePhase::FixedStep, [this] { ++fixedSteps; });
        }
        int target = fixedSteps + 1;
        // One tick of 0.01 s need not contain a fixed step, so ticks repeat until the counter
        // moves. The limit of ten keeps the loop finite, and the check below reports a step that
        // never came.
        for (int i = 0; i < 10 && fixedSteps < target; ++i) engine::Engine::Tick(0.01);
        ASSERT_EQ(fixedSteps, target);
    }
    bool hooked = false;
    int fixedSteps = 0;

    engine::GameObject* camObject = nullptr;
    engine::GameObject* holder = nullptr;
    OriginManager* origin = nullptr;
};

}  // namespace

TEST_F(OriginManagerTest, ShiftsOnlyBeyondTheThresholdOnTheGround) {
    // The threshold itself does not shift: 2000 stays and 2000.5 moves. Distance is taken over x
    // and z together, so (1200, 1600) is exactly 2000 and (1200, 1601) about 2000.8. Height alone,
    // even 5000, counts for nothing.
    struct Case {
        glm::vec3 camera;
        bool shifts;
    } cases[] = {{{2000, 0, 0}, false}, {{2000.5f, 0, 0}, true}, {{0, 5000, 0}, false},
                 {{1200, 0, 1600}, false}, {{1200, 0, 1601}, true}};
    for (auto& c : cases) {
        origin->offset = glm::vec3(0);
        camObject->transform()->SetPosition(c.camera);
        Step();
        EXPECT_EQ(origin->GetOffset() != glm::vec3(0), c.shifts) << c.camera.x << "," << c.camera.y << "," << c.camera.z;
        // Bodies get their state back one step after a shift, so a whole step passes before the
        // next case moves the camera.
        Step();
    }
}

TEST_F(OriginManagerTest, EveryRootOfEveryLoadedSceneMovesBack) {
    auto* prop = engine::GameObject::Create("Prop");
    prop->transform()->SetPosition({2100, 3, 50});
    // Only roots may be moved. The child follows its parent, and shifting it as well would
    // subtract the offset from it twice.
    auto* child = engine::GameObject::Create("Child", prop->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    engine::SceneRegistry::Register("Other", [](engine::Scene) {
        engine::GameObject::Create("OtherRoot")->transform()->SetPosition({3000, 0, 0});
    });
    engine::SceneManager::LoadScene("Other", engine::LoadSceneMode::Additive);
    Step();
    camObject->transform()->SetPosition({2500, 40, -100});
    Step();
    // The offset takes the camera's x and z but not its height, so the camera ends at (0, 40, 0).
    glm::vec3 c(2500, 0, -100);
    EXPECT_EQ(origin->GetOffset(), c);
    EXPECT_EQ(prop->transform()->position(), glm::vec3(2100, 3, 50) - c);
    EXPECT_EQ(child->transform()->position(), glm::vec3(2101, 3, 50) - c);
    EXPECT_EQ(engine::GameObject::Find("OtherRoot")->transform()->position(), glm::vec3(500, 0, 100));
    EXPECT_EQ(camObject->transform()->position(), glm::vec3(0, 40, 0));
    // The camera was sampled again after the shift: its map position counts the shift once.
    EXPECT_EQ(origin->GetWorldPosition(), c);
    // The camera now stands over the origin, so another step must add nothing to the offset.
    Step();
    EXPECT_EQ(origin->GetOffset(), c);
}

TEST_F(OriginManagerTest, ObjectsKeptAcrossLoadsMoveBackWithTheScenery) {
    auto* kept = engine::GameObject::Create("Kept avatar");
    kept->transform()->SetPosition({2100, 3, 50});
    // A kept object outlives its scene, so going through the roots of the loaded scenes alone
    // could miss it. It would then stay behind while the prop moves by the whole offset.
    engine::Object::DontDestroyOnLoad(kept);
    auto* prop = engine::GameObject::Create("Prop");
    prop->transform()->SetPosition({2101, 3, 50});
    camObject->transform()->SetPosition({2500, 40, -100});
    Step();
    glm::vec3 c(2500, 0, -100);
    ASSERT_EQ(origin->GetOffset(), c);
    EXPECT_EQ(kept->transform()->position(), glm::vec3(2100, 3, 50) - c);
    // Both stay where they stood to each other.
    EXPECT_EQ(prop->transform()->position() - kept->transform()->position(), glm::vec3(1, 0, 0));
}

TEST_F(OriginManagerTest, ListedBodiesKeepTheirMotionAndKinematicFlag) {
    auto body = [](const char* name, glm::vec3 p, bool kinematic) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(p);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        if (kinematic) rb->SetIsKinematic(true);
        return rb;
    };
    // Without gravity the velocities set below are the only motion, and they can be compared after
    // the shift.
    engine::Physics::World().gravity = glm::vec3(0);
    auto* a = body("A", {10, 0, 0}, false);
    auto* k = body("K", {20, 0, 0}, true);
    auto* b = body("B", {30, 0, 0}, false);
    a->SetVelocity({1, 0, 0});
    b->SetVelocity({0, 0, 2});
    b->SetAngularVelocity({0, 3, 0});
    // The list order differs from the order of creation, so saved motion has to be matched to the
    // listed body.
    origin->rigidbodies = {engine::Ref<engine::Rigidbody>(b), engine::Ref<engine::Rigidbody>(k),
                           engine::Ref<engine::Rigidbody>(a)};
    camObject->transform()->SetPosition({2200, 0, 0});
    Step();
    // During the shift step the moving bodies are held kinematic; their own flag and velocities
    // come back one step later.
    EXPECT_TRUE(a->isKinematic());
    EXPECT_TRUE(b->isKinematic());
    // A root with a rigid body is moved through the body.
    EXPECT_NEAR(b->position().x, 30 - 2200, 1e-2);
    // Between the shift and the next step a body leaves the list; the others still pair up.
    origin->rigidbodies.erase(origin->rigidbodies.begin() + 1);
    // K was in the middle, so A slides from index 2 to index 1. Pairing saved states by index
    // would now hand A the state of K and leave it kinematic and at rest.
    Step();
    EXPECT_FALSE(a->isKinematic());
    EXPECT_FALSE(b->isKinematic());
    EXPECT_TRUE(k->isKinematic());
    EXPECT_NEAR(a->velocity().x, 1, 1e-4);
    EXPECT_NEAR(b->velocity().z, 2, 1e-4);
    EXPECT_NEAR(b->angularVelocity().y, 3, 1e-4);
    EXPECT_NEAR(b->transform()->position().x, 30 - 2200, 0.1);
}

TEST_F(OriginManagerTest, FarBodiesGoToSleepAndNearOnesGetTheDefaultThreshold) {
    auto* near = engine::GameObject::Create("Near")->AddComponent<engine::Rigidbody>();
    auto* farObj = engine::GameObject::Create("Far");
    farObj->transform()->SetPosition({6000, 0, 0});
    auto* far = farObj->AddComponent<engine::Rigidbody>();
    camObject->transform()->SetPosition({2100, 0, 0});
    // Seen from the camera the bodies are 2100 and 3900 units away, before the shift as well as
    // after it. A sleep threshold of FLT_MAX is above any ordinary motion, which lets the far body
    // sleep.
    Step();
    EXPECT_FLOAT_EQ(near->sleepThreshold(), 0.14f);
    EXPECT_EQ(far->sleepThreshold(), FLT_MAX);

    // Zero turns the distance rule off. Read as a plain distance it would put every body out of
    // range, so the hand-set 0.5 must survive a second shift.
    origin->physicsThreshold = 0;
    near->SetSleepThreshold(0.5f);
    camObject->transform()->SetPosition({2100, 0, 0});
    Step();
    Step();
    EXPECT_FLOAT_EQ(near->sleepThreshold(), 0.5f);
}

TEST_F(OriginManagerTest, WorldSpaceParticlesStayWithTheScenery) {
    auto make = [](const char* name, engine::ParticleSystemSimulationSpace space) {
        auto* ps = engine::GameObject::Create(name)->AddComponent<engine::ParticleSystem>();
        ps->main.simulationSpace = space;
        ps->main.maxParticles = 4;
        ps->Emit({{2100, 1, 0}, {2110, 1, 0}});
        return ps;
    };
    auto* world = make("World", engine::ParticleSystemSimulationSpace::World);
    auto* local = make("Local", engine::ParticleSystemSimulationSpace::Local);
    auto* paused = make("Paused", engine::ParticleSystemSimulationSpace::World);
    paused->Pause();
    camObject->transform()->SetPosition({2100, 0, 0});
    Step();
    std::vector<engine::Particle> out(4);
    ASSERT_EQ(world->GetParticles(out), 2);
    EXPECT_EQ(out[1].position, glm::vec3(10, 1, 0));
    // Local particles are stored relative to their system, whose transform has already moved.
    // Their numbers must stay the same, or they would be shifted twice.
    local->GetParticles(out);
    EXPECT_EQ(out[1].position, glm::vec3(2110, 1, 0));
    // Rewriting the particles must leave each system playing or paused as it was found.
    EXPECT_TRUE(world->isPlaying());
    EXPECT_TRUE(paused->isPaused());
    EXPECT_FALSE(paused->isPlaying());
}

TEST_F(OriginManagerTest, DebugTextShowsCameraAndMapPosition) {
    origin->debug = true;
    // The camera stays under the threshold, so this offset is kept and the map x is 1234.5 + 2000
    // = 3234.5. Height is printed as 0 although the camera is at 7.
    origin->offset = glm::vec3(2000, 0, 0);
    camObject->transform()->SetPosition({1234.5f, 7, -20.25f});
    Step();
    EXPECT_EQ(origin->DebugText(), "(1234.50, 0.00, -20.25); (3234.50, 0.00, -20.25)");
    engine::Engine::Tick();
    bool found = false;
    for (auto& l : engine::DebugOverlay::Labels()) found |= l.text == origin->DebugText();
    EXPECT_TRUE(found);
}

// The streamer and the floating origin together: new tiles go to their map position minus
// the offset, and the tile under the camera is taken from its map position.
TEST(FloatingOriginStreaming, TilesArePlacedAtTheirMapPositionMinusTheOffset) {
    engine::Engine::Reset();
    CreateMapRoot(kSize);
    auto names = RegisterGrid(6, 0);
    auto* cam = engine::GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    auto* holder = engine::GameObject::Create("Streamer");
    auto* origin = holder->AddComponent<OriginManager>();
    auto* m = holder->AddConfiguredComponent<LandscapeManager>([&](LandscapeManager& lm) {
        lm.sceneStreaming = true;
        lm.startScene = "City";
        lm.refreshRate = 0.1f;
        lm.range = 1;
        lm.availableScenes = names;
    });
    int shifts = 0;
    glm::vec3 lastOffset(0);
    // Fly east at 300 m/s for 10 s.
    for (int f = 0; f < 600; ++f) {
        // 600 frames of 5 units make 3000, so the threshold is passed once on the way, and scene x
        // plus offset must still give 3000.
        cam->transform()->Translate({5, 0, 0});
        engine::Engine::Tick();
        if (origin->GetOffset() != lastOffset) {
            ++shifts;
            lastOffset = origin->GetOffset();
        }
    }
    EXPECT_GE(shifts, 1);
    float mapX = cam->transform()->position().x + origin->GetOffset().x;
    EXPECT_NEAR(mapX, 3000, 1);
    // The streamer works at intervals, so it gets extra frames to settle on the camera's last tile
    // before its scenes are compared.
    for (int f = 0; f < 120; ++f) engine::Engine::Tick();
    EXPECT_EQ(m->Tile(), m->GetLandscapeTileAtWorldPosition({mapX, 0, 0}));
    for (auto& name : m->scenesLoaded) {
        if (name.rfind("City", 0) != 0) continue;
        auto s = engine::SceneManager::GetSceneByName(name);
        TileIndex t = TileNames::GetTileFromSceneName(name, "City", 100);
        glm::vec3 expected = m->GetWorldPositionForTile(t) - origin->GetOffset();
        ASSERT_FALSE(s.GetRootGameObjects().empty()) << name;
        EXPECT_NEAR(glm::distance(s.GetRootGameObjects()[0]->transform()->position(), expected), 0, 1e-2) << name;
    }
    // The ground under the camera is found at its world position.
    EXPECT_NEAR(TerrainQueries::GetAltitudeAtWorldPosition(cam->transform()->position()),
                TileHeight(m->Tile().x, m->Tile().y), 1e-2);
    engine::Engine::Reset();
}

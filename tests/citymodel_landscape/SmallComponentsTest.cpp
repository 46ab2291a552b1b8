/*
 * Checks several small components one by one: a frame rate label, a profiler clock, a transform
 * restrictor, per-layer culling distances and the queries of a single landscape tile. The fixture
 * only resets the engine, so each test builds what it needs and then drives it with ticks of a
 * chosen length or with direct calls. Expected texts and positions are exact where the code cuts
 * or snaps values, and have a tolerance where it computes them.
 */
#include <unistd.h>

#include <cfloat>

#include <gtest/gtest.h>

#include "TileWorld.h"
#include "citymodel/landscape/FPSDisplay.h"
#include "citymodel/landscape/LayerCulling.h"
#include "citymodel/landscape/Profiler.h"
#include "citymodel/landscape/RestrictTransform.h"
#include "platform/Debug.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugOverlay.h"

using namespace Metrofab;
using namespace tileworld;

namespace {
class ComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override {
        engine::Engine::Reset();
    }
};
}  // namespace

TEST_F(ComponentsTest, FrameRateSettlesAndIsLabelledTopRight) {
    engine::DebugOverlay::SetScreenSize(720, 1080);
    auto* fps = engine::GameObject::Create("FPS")->AddComponent<FPSDisplay>();
    engine::Engine::Tick(0.02);
    // The average starts from 0: the first frame shows about ten times the real rate.
    EXPECT_EQ(fps->Text(), "500 fps (2.0 ms)");
    engine::Time::SetTimeScale(0.0f);  // game time frozen: the display follows real time
    // The average takes in a tenth of each new frame time: 0.1 * 20 ms gave the 2.0 ms above.
    // After 200 more frames what is left of the zero start is far too small to show in the text.
    engine::Engine::RunFrames(200, 0.02);
    EXPECT_EQ(fps->Text(), "50 fps (20.0 ms)");
    const auto& labels = engine::DebugOverlay::Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "50 fps (20.0 ms)");
    // The size follows the screen height: 2 % of 1080 is 21.6, cut to 21, which is also the height
    // of the label's rectangle.
    EXPECT_EQ(labels[0].style.fontSize, 21);
    EXPECT_EQ(labels[0].style.alignment, engine::TextAnchor::UpperRight);
    EXPECT_EQ(labels[0].rect, (engine::OverlayRect{0, 0, 720, 21}));
    fps->SetEnabled(false);
    // Labels last for one frame, so a disabled display leaves none behind after the next tick.
    engine::Engine::Tick(0.02);
    EXPECT_TRUE(engine::DebugOverlay::Labels().empty());
}

TEST_F(ComponentsTest, ProfilerSamplesElapsedRealTime) {
    engine::LogCapture log;
    Profiler::Start();
    // 3723.456 s is 1 h, 2 min and 3.456 s. Hundredths are cut, not rounded, hence .45.
    engine::Engine::Tick(3723.456);
    Profiler::Sample("load");
    EXPECT_EQ(log.Messages().back(), "Profiler: load = 01:02:03.45");
    engine::Engine::Tick(86400.0);
    Profiler::Stop();
    EXPECT_EQ(log.Messages().back(), "Profiler: end = 01:02:03.45");  // hours wrap at 24
    // Stop freezes the clock: these ten seconds do not appear in a later sample.
    engine::Engine::Tick(10.0);
    Profiler::Sample("after stop");
    EXPECT_EQ(log.Messages().back(), "Profiler: after stop = 01:02:03.45");
    // The argument is in nanoseconds. Rounding 59.999 s would show 60 in the seconds field, while
    // cutting keeps it at 59.99.
    EXPECT_EQ(Profiler::FormatElapsed(59'999'000'000LL), "00:00:59.99");
}

TEST_F(ComponentsTest, RestrictTransformSwitchesOffInPlayAndSnapsInEditFrames) {
    auto* icon = engine::GameObject::Create("Icon");
    auto* r = icon->AddConfiguredComponent<RestrictTransform>([](RestrictTransform& rt) {
        rt.isIcon = true;
        rt.yAxis = 300;
    });
    // The component switches itself off in play, so the snapping below comes from the direct calls
    // to EditFrame.
    EXPECT_FALSE(r->enabled());
    icon->transform()->SetLocalPosition({5, 50, 7});
    icon->transform()->SetRotation(engine::Euler({10, 20, 30}));
    // An icon keeps its x and z, takes yAxis as its height, is turned to face straight down and is
    // scaled to 10. The result says whether anything had changed since the last call.
    EXPECT_TRUE(r->EditFrame());
    EXPECT_EQ(icon->transform()->localPosition(), glm::vec3(5, 300, 7));
    EXPECT_LT(glm::distance(icon->transform()->rotation() * glm::vec3(0, 0, 1), glm::vec3(0, -1, 0)), 1e-4);
    EXPECT_EQ(icon->transform()->localScale(), glm::vec3(10));
    EXPECT_FALSE(r->EditFrame());  // its own writes are not a change

    auto* block = engine::GameObject::Create("Block");
    auto* rb = block->AddComponent<RestrictTransform>();
    block->transform()->SetRotation(engine::Euler({15, 40, 25}));
    block->transform()->SetLocalScale({2, 3, 4});
    // Anything that is not an icon keeps only its turn about the vertical axis: 40 degrees stay,
    // while the pitch of 15 and the roll of 25 go. Its height scale becomes 1.
    rb->EditFrame();
    glm::vec3 f = block->transform()->rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.y, 0, 1e-5);
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 40, 1e-3);
    EXPECT_EQ(block->transform()->localScale(), glm::vec3(2, 1, 4));
    rb->noScaling = true;
    // The scale is set again because the previous call left it snapped; with noScaling all three
    // axes return to 1.
    block->transform()->SetLocalScale({2, 3, 4});
    rb->EditFrame();
    EXPECT_EQ(block->transform()->localScale(), glm::vec3(1));
}

TEST_F(ComponentsTest, LayerCullingSetsItsOwnAndTheRenderingCamera) {
    auto* a = engine::GameObject::Create("A");
    auto* camA = a->AddComponent<engine::Camera>();
    auto* culling = a->AddComponent<LayerCulling>();
    culling->distances[17] = 300;
    auto* camB = engine::GameObject::Create("B")->AddComponent<engine::Camera>();
    engine::Engine::Tick();
    EXPECT_EQ(camA->layerCullDistances()[17], 300);
    EXPECT_EQ(camB->layerCullDistances()[17], 0);  // no camera rendering
    // The culling distance itself is still drawn, and only what lies beyond it is dropped.
    EXPECT_TRUE(camA->Draws(17, 300));
    EXPECT_FALSE(camA->Draws(17, 301));
    EXPECT_TRUE(camA->Draws(3, 999));  // 0: up to the far plane
    EXPECT_FALSE(camA->Draws(3, 1001));
    // The component also writes to the camera that is rendering at the time, so B gets the
    // distances although they belong to A's object.
    engine::Camera::SetCurrent(camB);
    engine::Engine::Tick();
    EXPECT_EQ(camB->layerCullDistances()[17], 300);
}

TEST_F(ComponentsTest, LandscapeAnswersForItsOwnSquare) {
    CreateMapRoot(kSize);
    auto* root = BuildTileRoot({2, 3}, 0);
    root->transform()->SetPosition({1000, 0, 2000});
    auto* l = root->GetComponent<Landscape>();
    l->locationMin = GeoCoord(1.0, 103.0);
    l->locationMax = GeoCoord(1.5, 104.0);
    // Height is ignored and the far corner at 1000 + 512, 2000 + 512 still counts as over the
    // tile.
    EXPECT_TRUE(l->IsPositionOverLandscape({1512, -50, 2512}));
    EXPECT_FALSE(l->IsPositionOverLandscape({1512.01f, 0, 2512}));
    EXPECT_EQ(l->GetPosition(), glm::vec2(1000, 2000));
    EXPECT_EQ(l->GetMaxPosition(), glm::vec2(1512, 2512));
    EXPECT_DOUBLE_EQ(l->GetCentre().latitude, 1.25);
    EXPECT_DOUBLE_EQ(l->GetCentre().longitude, 103.5);
    // z = 1000 lies 1000 m south of the corner, which gives -1000 / 512; with the clamp it becomes
    // 0.
    EXPECT_EQ(l->GetNormalizedPosition({1256, 0, 1000}, false), glm::vec2(0.5f, -1000.0f / 512));
    EXPECT_EQ(l->GetNormalizedPosition({1256, 0, 1000}, true), glm::vec2(0.5f, 0));
    EXPECT_EQ(l->GetLocalPosAtWorldPos({1001, 2, 2003}), glm::vec3(1, 2, 3));
    EXPECT_EQ(l->GetTerrain(), root->GetComponent<engine::Terrain>());
    EXPECT_NEAR(l->GetGradientAtLocation(1100, 2100), 0, 1e-5);
    // Splat cell (201, 0) carries rock.
    EXPECT_EQ(l->GetMainTexture({100.7f, 0, 0.2f}), 2);
    // Points here are relative to the tile's corner, and negative ones are clamped to cell 0,
    // which holds the tile's base layer: (2 + 3) & 1 = 1.
    EXPECT_EQ(l->GetMainTexture({-3, 0, -3}), (2 + 3) & 1);
    float peak = -FLT_MAX, nadir = FLT_MAX;
    // Peak and nadir are read as well as written, so they start at the opposite extremes. On flat
    // ground the middle equals the tile's height.
    float mid = l->GetTerrainHeightInArea({{1010, 0, 2010}, {1050, 0, 2010}, {1050, 0, 2050}}, peak, nadir, 1.0f);
    EXPECT_NEAR(mid, TileHeight(2, 3), 1e-3);
    EXPECT_THROW(l->GetTerrainHeightInArea({{1010, 0, 2010}}, peak, nadir, 0.0f), std::invalid_argument);
    // Segment clipping moves transforms.
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    a->transform()->SetPosition({900, 7, 2300});
    b->transform()->SetPosition({1200, 9, 2600});
    // The segment rises one unit in z per unit in x, so it enters at (1000, 2400) and leaves at
    // (1112, 2512). Each end keeps its own height.
    l->Clip(*a->transform(), *b->transform());
    EXPECT_NEAR(glm::distance(a->transform()->position(), glm::vec3(1000, 7, 2400)), 0, 1e-2);
    EXPECT_NEAR(glm::distance(b->transform()->position(), glm::vec3(1112, 9, 2512)), 0, 1e-2);
    // A parent shifts the clip rectangle into its frame.
    ClipperLib::Clipper c;
    l->ClipWithTerrain(c, root->transform(), 0);
    // With the tile's root as parent the tile's corner is at (0, 0), so only the north-east
    // quarter of the 20 m square remains, 10 * 10 = 100 square metres.
    auto clipped = l->ClipPolysWithTerrain({{ToIntPoint(-10, -10), ToIntPoint(10, -10), ToIntPoint(10, 10), ToIntPoint(-10, 10)}},
                                           root->transform(), 0);
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_NEAR(std::abs(ClipperLib::Area(clipped[0])) / 1e12, 100, 1e-3);
    // No corner of this path lies on the tile; the path encloses it, and that counts as being over
    // it.
    EXPECT_TRUE(l->IsOverLandscape(ClipperLib::Path{ToIntPoint(0, 0), ToIntPoint(5000, 0), ToIntPoint(5000, 5000),
                                                    ToIntPoint(0, 5000)},
                                   0));
}

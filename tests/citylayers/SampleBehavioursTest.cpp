/*
 * Steps the engine by hand to check screenshots on a key press, shader globals pushed on a timer,
 * and a road lookup repeated on a timer. The tests add a component and set its fields before the
 * first Tick, so those values are in place when it starts; later edits show what is read again and
 * when. Results are read from files, the captured log, global shader values and component fields.
 * Since engine state is global, the fixture resets it before and after each test.
 */
#include "citylayers/SampleBehaviours.h"

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/ui/UIDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Metrofab::Layers;
namespace fs = std::filesystem;

namespace {

class SampleBehavioursTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        // Process id and test name keep parallel runs apart. The folder is removed but not created
        // again here, so the screenshot test also shows that the component makes its own folder.
        dir = fs::temp_directory_path() / ("ombrel-shots-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        engine::UIElements::UIRuntime::ResetMainPanel(64, 48, 1.0f);
    }
    void TearDown() override {
        engine::Engine::Reset();
        fs::remove_all(dir);
    }
    // The second tick runs with the key released, so the next call counts as a new press and not
    // as a key still held.
    static void PressF1() {
        engine::Input::FeedKeyDown(engine::KeyCode::F1);
        engine::Engine::Tick();
        engine::Input::FeedKeyUp(engine::KeyCode::F1);
        engine::Engine::Tick();
    }
    fs::path dir;
    engine::LogCapture log;
};

TEST_F(SampleBehavioursTest, F1WritesNumberedScreenshotsWithoutOverwriting) {
    auto* shot = engine::GameObject::Create("camera")->AddComponent<Screenshot>();
    shot->folder = dir;
    engine::Engine::Tick();
    for (int i = 0; i < 3; ++i) PressF1();
    for (const char* f : {"screenshot0.png", "screenshot1.png", "screenshot2.png"}) {
        EXPECT_TRUE(fs::exists(dir / f)) << f;
        // A PNG signature alone takes 8 bytes, so the file must hold something after it.
        EXPECT_GT(fs::file_size(dir / f), 8u);
    }
    EXPECT_EQ(shot->index, 3);
    EXPECT_TRUE(log.Contains("Metrofab: screenshot taken (screenshot1.png)"));
    engine::Engine::RunFrames(5);  // no key, no picture
    EXPECT_FALSE(fs::exists(dir / "screenshot3.png"));

    // A new run starts at 0 again, but moves past the earlier pictures.
    std::ofstream(dir / "screenshot3.png") << "earlier";
    auto* again = engine::GameObject::Create("camera 2")->AddComponent<Screenshot>();
    again->folder = dir;
    // The first component must go before the next press, or it would answer the same F1 and write
    // a picture too.
    engine::Object::DestroyImmediate(shot->gameObject());
    engine::Engine::Tick();
    // The new component counts from 0, finds 0 to 3 taken and writes number 4.
    PressF1();
    EXPECT_TRUE(fs::exists(dir / "screenshot4.png"));
    std::ifstream kept(dir / "screenshot3.png");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "earlier");
}

TEST_F(SampleBehavioursTest, ScreenshotNamesStayInTheFolder) {
    auto* shot = engine::GameObject::Create("camera")->AddComponent<Screenshot>();
    shot->folder = dir;
    // Only the last path component counts, and of it letters, digits, '-' and '_' stay: "/abs/city
    // shot!" becomes "cityshot". When nothing is left, as with "..", the name falls back to
    // "screenshot". The index follows without a separator, so "map-01_v2" ends in "v20".
    const std::pair<const char*, const char*> cases[] = {
        {"../../etc/pass wd", "passwd0.png"},
        {"/abs/city shot!", "cityshot0.png"},
        {"..", "screenshot0.png"},
        {"", "screenshot0.png"},
        {"map-01_v2", "map-01_v20.png"},
    };
    for (const auto& [given, expected] : cases) {
        shot->filename = given;
        // Reset for each case, so that every expected name ends in 0 whatever the previous call
        // did to the index.
        shot->index = 0;
        EXPECT_EQ(shot->NextFile(), dir / expected) << given;
    }
}

TEST_F(SampleBehavioursTest, BuildingLightsPushValuesOnTheirStartPeriod) {
    auto* lights = engine::GameObject::Create("lights")->AddComponent<BuildingLights>();
    lights->solarTime = 0.2f;
    engine::Engine::Tick(0.01);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("solarTime"), 0.2f);  // at once
    // The test sets only solarTime, so these two values are the component's defaults.
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("lightsOn"), 0.5f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("lightDistribution"), 0.5f);
    lights->solarTime = 0.9f;
    lights->checkFrequency = 100.0f;  // after start: the period stays 2 s
    // The clock stands at about 1.81 s here, short of the 2 s period; the next 0.3 s take it to
    // 2.11 s, past the second push.
    engine::Engine::RunFor(1.8);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("solarTime"), 0.2f);
    engine::Engine::RunFor(0.3);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("solarTime"), 0.9f);
    lights->lightsOn = 0.1f;
    lights->OnValidate();  // an edit pushes at once
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("lightsOn"), 0.1f);
}

TEST_F(SampleBehavioursTest, ZeroOrNegativeCheckFrequencyDoesNotSpin) {
    for (float period : {0.0f, -1.0f}) {
        auto* lights = engine::GameObject::Create("lights")->AddComponent<BuildingLights>();
        lights->checkFrequency = period;
        lights->solarTime = 0.3f;
        engine::Engine::Tick();
        EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("solarTime"), 0.3f);
        lights->solarTime = 0.7f;
        // Five seconds would cover two default periods, so any repeat would have pushed 0.7. A
        // repeat with a period of 0 would never let this call return.
        engine::Engine::RunFor(5.0);
        EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("solarTime"), 0.3f);  // set once only
        // Removed so that the next pass has a single component writing the shared global.
        engine::Object::DestroyImmediate(lights->gameObject());
    }
    EXPECT_TRUE(log.Contains("BuildingLights - check frequency must be above 0"));
}

TEST_F(SampleBehavioursTest, RoadInfoFollowsTheRoadUnderTheObject) {
    // A made-up address that the test only compares and never dereferences, so no real road has to
    // be built.
    static const Metrofab::MapRoad* const kRoad = reinterpret_cast<const Metrofab::MapRoad*>(0x20);
    RoadQueries roads;
    int lookups = 0;
    float radius = 0;
    // The stub puts the road at x below 10: the walker starts on it at 0 and leaves it at 20.
    roads.GetMapRoadAtWorldPosition = [&](float x, float, float r) {
        ++lookups;
        radius = r;
        return x < 10 ? kRoad : nullptr;
    };
    auto* go = engine::GameObject::Create("walker");
    auto* info = go->AddComponent<RoadInfo>();
    info->roads = &roads;
    info->checkRadius = 2.5f;
    engine::Engine::Tick(0.01);
    EXPECT_EQ(info->road, kRoad);
    EXPECT_EQ(radius, 2.5f);
    go->transform()->SetPosition({20, 0, 0});
    // The lookup at the first tick is followed by none up to 0.51 s and by exactly one up to 1.11
    // s, which the count of 2 confirms.
    engine::Engine::RunFor(0.5);
    EXPECT_EQ(info->road, kRoad);  // not yet looked up again
    engine::Engine::RunFor(0.6);
    EXPECT_EQ(info->road, nullptr);
    EXPECT_EQ(lookups, 2);
}

}  // namespace

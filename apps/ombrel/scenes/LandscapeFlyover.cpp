// The landscape fly-over: the demo world's terrain tiles, written from a real elevation
// grid by scripts/make-demo-tiles, stream in and out around a camera that circles over
// them, through the game's catalogue tile streamer under a floating origin, once the
// start-up has finished. The log shows tiles loading and unloading, the origin shifting
// and, now and then, the frame-rate label; after a while the camera stops and hovers.

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "apps/ombrel/App.h"
#include "citymodel/landscape/AddressableLandscapeManager.h"
#include "citymodel/landscape/DetailInstancer.h"
#include "citymodel/landscape/FPSDisplay.h"
#include "citymodel/Data.h"
#include "citymodel/LayerManager.h"
#include "citymodel/Map.h"
#include "citymodel/landscape/OriginManager.h"
#include "citymodel/landscape/TileScenes.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Paths.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/assets/Addressables.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/Material.h"

extern char** environ;

namespace {

using engine::Debug;

constexpr const char* kScene = "LandscapeFlyover";
constexpr const char* kStart = "Demo";
constexpr const char* kLabel = "landscape-tiles";
constexpr int kTileSize = 128;
constexpr int kLandscapeLayer = 15;

// Runs the tile generator with an argument vector (no shell), waiting for it.
bool RunGenerator(const std::filesystem::path& script, const std::filesystem::path& out) {
    std::vector<std::string> args = {"python3", script.string(), "--out", out.string(), "--start-scene", kStart,
                                     "--tile-size", std::to_string(kTileSize)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The tiles are written once per version of the generator and kept in the data directory.
std::filesystem::path DemoTiles(const ombrel::app::Options& options) {
    namespace fs = std::filesystem;
    fs::path root = options.assets;
    fs::path script = root.parent_path() / "scripts" / "make-demo-tiles";
    if (root.filename().empty()) script = root.parent_path().parent_path() / "scripts" / "make-demo-tiles";
    fs::path out = engine::Paths::PersistentDataPath() / "DemoTiles";
    fs::path catalogue = out / "landscape.catalogue.json";
    std::error_code ec;
    if (!fs::exists(script, ec)) {
        if (fs::exists(catalogue, ec)) return catalogue;
        throw std::runtime_error("no tile generator at " + script.string());
    }
    std::string stamp = fmt::format("{} {}", fs::file_size(script, ec),
                                    fs::last_write_time(script, ec).time_since_epoch().count());
    std::string have;
    std::ifstream stampFile(out / "generator.stamp");
    std::getline(stampFile, have);
    if (fs::exists(catalogue, ec) && have == stamp) return catalogue;
    Debug::Log("[Landscape] writing the demo tiles to " + out.string());
    fs::create_directories(out);
    if (!RunGenerator(script, out)) throw std::runtime_error("the tile generator failed");
    std::ofstream(out / "generator.stamp") << stamp;
    return catalogue;
}

// Circles the camera over the tile grid for a while, then hovers where it is.
class FlyoverPath : public engine::MonoBehaviour {
public:
    float radius = 260.0f;
    float speed = 140.0f;  // metres per second
    float height = 160.0f;
    float duration = 14.0f;  // seconds of flight
    std::shared_ptr<bool> landed = std::make_shared<bool>(false);

protected:
    void Start() override { start_ = engine::Time::time(); }
    void Update() override {
        if (*landed) return;
        float flown = engine::Time::time() - start_;
        if (flown >= duration) {
            *landed = true;
            Debug::Log(fmt::format("[Landscape] the camera hovers after {:.0f} s of flight", flown));
            ombrel::app::RaiseCue(ombrel::app::kFlyoverDone);
            return;
        }
        float angle = flown * speed / radius;
        // Round a centre east of the origin, so that the camera goes beyond the shift threshold.
        glm::vec3 map(120.0f + radius * std::sin(angle), height, -radius * std::cos(angle));
        glm::vec3 offset = origin_ ? origin_->GetOffset() : glm::vec3(0);
        transform()->SetPosition(map - offset);
        if (!origin_) origin_ = engine::Ref<Metrofab::OriginManager>(engine::Object::FindObjectOfType<Metrofab::OriginManager>());
    }

private:
    engine::Ref<Metrofab::OriginManager> origin_;
    float start_ = 0.0f;
};

void BuildFlyover(std::vector<std::string> names) {
    auto* mapRoot = engine::GameObject::Create("Map");
    mapRoot->AddConfiguredComponent<Metrofab::Data>(
        [](Metrofab::Data& d) { d.terrainSize = static_cast<Metrofab::TERRAIN_SIZE>(kTileSize); });
    mapRoot->AddComponent<Metrofab::Map>();
    mapRoot->AddConfiguredComponent<Metrofab::LayerManager>(
        [](Metrofab::LayerManager& l) { l.layerLandscape = kLandscapeLayer; });
    if (!engine::Shader::Find(Metrofab::DetailInstancer::ShaderName))
        engine::Shader::Register(Metrofab::DetailInstancer::ShaderName);

    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>()->farClipPlane = 2000.0f;
    auto landed = cam->AddComponent<FlyoverPath>()->landed;

    auto* streamer = engine::GameObject::Create("Landscape Streamer");
    auto* origin = streamer->AddConfiguredComponent<Metrofab::OriginManager>([](Metrofab::OriginManager& o) {
        o.threshold = 300.0f;  // the demo world is under a kilometre across
    });
    auto* manager = streamer->AddConfiguredComponent<Metrofab::AddressableLandscapeManager>(
        [&](Metrofab::AddressableLandscapeManager& m) {
            m.sceneStreaming = true;
            m.startScene = kStart;
            m.terrainSize = kTileSize;
            m.range = 2;
            m.refreshRate = 0.5f;
            m.autoClean = 4.0f;
            m.availableScenes = names;
        });
    manager->OnLoaded().Add([](std::string name) { Debug::Log("[Landscape] tile loaded: " + name); });
    engine::GameObject::Create("FPS")->AddComponent<Metrofab::FPSDisplay>();

    // Log what the run shows on screen: unloads, origin shifts and the frame-rate label.
    engine::Ref<Metrofab::OriginManager> originRef(origin);
    auto lastOffset = std::make_shared<glm::vec3>(0.0f);
    engine::Engine::AddFrameHook(engine::FramePhase::LateUpdate, [originRef, lastOffset] {
        auto* o = originRef.Get();
        if (!o || o->GetOffset() == *lastOffset) return;
        glm::vec3 shift = o->GetOffset() - *lastOffset;
        *lastOffset = o->GetOffset();
        Debug::Log(fmt::format("[Landscape] floating origin shifted by ({:.1f}, {:.1f}); offset now ({:.1f}, {:.1f})",
                               shift.x, shift.z, o->GetOffset().x, o->GetOffset().z));
    });
    auto nextLabel = std::make_shared<double>(engine::Time::realtimeSinceStartupAsDouble() + 1.0);
    engine::DebugOverlay::SetSink([nextLabel, landed](const engine::OverlayLabel& label) {
        if (*landed || label.text.find(" fps (") == std::string::npos) return;
        if (engine::Time::realtimeSinceStartupAsDouble() < *nextLabel) return;
        *nextLabel = engine::Time::realtimeSinceStartupAsDouble() + 3.0;
        Debug::Log("[Landscape] frame-rate label: " + label.text);
    });
}

const bool registered = ombrel::app::AddStartStep(50, "landscape", [](ombrel::app::Context& c) {
    std::vector<std::string> names;
    try {
        std::filesystem::path file = DemoTiles(c.options);
        engine::Addressables::AddCatalogue(file);
        engine::Catalogue tiles = engine::Catalogue::LoadFile(file);
        names = Metrofab::RegisterTileScenes(tiles, kLabel, &engine::Addressables::Cache());
    } catch (const std::exception& e) {
        Debug::LogWarning(std::string("[Landscape] no demo tiles: ") + e.what());
        return;
    }
    Debug::Log(fmt::format("[Landscape] {} demo tiles of {} m in the catalogue", names.size(), kTileSize));
    engine::SceneRegistry::Register(kScene, [names](engine::Scene) { BuildFlyover(names); });
    engine::SceneManager::sceneUnloaded() += [](engine::Scene s) {
        if (s.name().rfind(kStart, 0) == 0) Debug::Log("[Landscape] tile unloaded: " + s.name());
    };
    // The fly-over joins the world once the start-up has finished.
    ombrel::app::OnCue(ombrel::app::kStartupComplete,
                       [] { engine::SceneManager::LoadScene(kScene, engine::LoadSceneMode::Additive); });
});

}  // namespace

/*
 * Tracks tiles by scene name in sets shared by its coroutines: Load adds a name to scenesLoading,
 * FinishLoad moves it to scenesLoaded, and UnloadFarScenes takes it through teardown and unload
 * until FinishUnload drops it. Update drives this. Refresh finds the tile under the camera, and
 * LoadCurrentScene loads it, then rebuilds scenesNear and loads the neighbours. Loaded names
 * outside scenesNear are torn down, so the sets must agree on the spelling of a name. Derived
 * managers override the virtual load and unload steps.
 */
#pragma once
// The tile streamer shared by LandscapeManager (built-in tile scenes) and the game's
// AddressableLandscapeManager (tile scenes from the asset catalogue): it works out the tile
// under the camera once per refresh, loads that tile and its neighbourhood additively,
// tears far tiles down one step per tile per frame before unloading their scenes, cleans
// stripped roots, unloads unused assets at an interval, holds physics until the first
// tiles are in and answers the terrain queries.

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "citymodel/MapSingleton.h"
#include "citymodel/landscape/Landscape.h"
#include "citymodel/landscape/LayerCulling.h"
#include "citymodel/landscape/NameSet.h"
#include "citymodel/landscape/OriginManager.h"
#include "citymodel/landscape/Streaming.h"
#include "citymodel/landscape/TerrainQueries.h"
#include "citymodel/landscape/TileNames.h"
#include "platform/Debug.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Task.h"
#include "platform/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/FrameRecord.h"
#include "platform/terrain/Terrain.h"

namespace Metrofab {

// Self is the concrete manager, so Instance() yields a Self pointer and each manager type has its
// own static asset flags. The using lines and the this->template calls are needed because plain
// lookup does not search a base class that depends on Self.
template <class Self>
class LandscapeStreamer : public MapSingleton<Self> {
    using Base = MapSingleton<Self>;

public:
    using Base::GetComponent;
    using Base::Instance;
    using Base::isActiveAndEnabled;
    using Base::SetEnabled;
    using Base::StartCoroutine;
    using StringEvent = engine::Event<std::string>;
    using StringAsyncEvent = engine::Event<std::string, engine::AsyncOperation*>;

    // Settings.
    bool sceneStreaming = false;
    std::string startScene;
    int terrainSize = 512;
    int axis = 100;
    bool originAtTileCentre = true;
    int range = 2;
    float refreshRate = 1.0f;
    // Seconds, applied twice by LoadCurrentScene: once for the centre tile and once for its
    // neighbours, so 10 allows about 20 in total.
    float maxLoadWaitTime = 10.0f;
    float unloadAssetsInterval = 20.0f;
    // Seconds between calls of Clean; zero or less never starts the timer.
    float autoClean = 60.0f;
    ThreadPriority priority = ThreadPriority::Low;
    // Start falls back to the main camera when this is unset. With no camera at all, Update does
    // nothing.
    engine::Ref<engine::Camera> locationCamera;
    bool delayedPhysics = true;
    engine::SimulationMode simulationMode = engine::SimulationMode::FixedUpdate;
    bool compatibilityCheck = true;
    bool debug = false;
    std::vector<std::string> availableScenes;

    NameSet scenesLoaded;

    // A name equal to the current one is ignored, so repeated calls for the same tile start no
    // second load.
    void SetCurrent(const std::string& name) {
        if (!name.empty() && name != currentSceneName) StartCoroutine(LoadCurrentScene(name));
    }
    static void SetCurrentScene(const std::string& name) {
        if (Self* s = Instance()) s->SetCurrent(name);
    }

    TileIndex GetLandscapeTileAtWorldPosition(glm::vec3 pos) const {
        return TileNames::TileAtWorldPosition(pos, terrainSize, originAtTileCentre);
    }
    glm::vec3 GetWorldPositionForTile(TileIndex t) const {
        return TileNames::WorldPositionForTile(t, terrainSize, originAtTileCentre);
    }
    bool IsLoadedOrLoading(const std::string& name) const {
        return scenesLoaded.Contains(name) || scenesLoading.Contains(name);
    }
    // Takes the name by reference because the check can rewrite it to the form that is available.
    // Callers that need the original must pass a copy.
    bool isSceneAvailable(std::string& name) const {
        return TileNames::IsSceneAvailable(name, availableScenes, compatibilityCheck, startScene, axis);
    }

    // Destroys the stripped tile roots that StripStep marked and moved to the active scene.
    void Clean() {
        for (auto* marker : engine::Object::FindObjectsOfType<UnloadedLandscape>())
            engine::Object::Destroy(marker->gameObject());
    }

    // Requests made while a cycle is running are merged into one flag. Update may call this every
    // frame, yet at the default interval the assets are unloaded once in 20 seconds.
    void UnloadUnusedAssets() {
        if (canUnloadAssets) {
            canUnloadAssets = false;
            StartCoroutine(UnloadAssetsWait());
        } else {
            unloadAssetsNext = true;
        }
    }

    engine::Task<void> UnloadAssetsWait() {
        // Whatever ends the cycle (also a stopped routine) lets the next one start.
        struct Release {
            ~Release() { canUnloadAssets = true; }
        } release;
        do {
            // Reset before the wait, so a request arriving during it is noticed by the loop
            // condition and earns one more pass.
            unloadAssetsNext = false;
            StreamingServices::UnloadUnusedAssets();
            co_await engine::WaitSeconds(unloadAssetsInterval);
        } while (unloadAssetsNext);
    }

    // Terrain queries.
    static float GetAltitudeAtWorldPosition(glm::vec3 pos) { return TerrainQueries::GetAltitudeAtWorldPosition(pos); }
    static engine::Terrain* GetNearestTerrain(glm::vec3 pos) { return TerrainQueries::GetNearestTerrain(pos); }
    static float SampleTerrainHeightAtWorldPosition(const engine::Terrain& t, glm::vec3 p, float buffer) {
        return TerrainQueries::SampleTerrainHeightAtWorldPosition(t, p, buffer);
    }
    int GetTextureIndexAtWorldPosition(glm::vec3 pos) const { return TerrainQueries::GetTextureIndexAtWorldPosition(pos); }

    // Read-only views for tools and tests.
    TileIndex Tile() const { return tile; }
    const NameSet& ScenesLoading() const { return scenesLoading; }
    const NameSet& ScenesNear() const { return scenesNear; }
    const std::string& CurrentSceneName() const { return currentSceneName; }
    StringAsyncEvent& OnLoading() { return onLoading; }
    StringEvent& OnLoaded() { return onLoaded; }
    std::string OverlayText() const { return fmt::format("Landscape ({}, {})", tile.x, tile.y); }
    std::string TileSceneName(TileIndex t) const { return TileNames::SceneName(startScene, t); }

    // Settings that would divide by zero or never end a loop; throws std::invalid_argument.
    virtual void ValidateSettings() const {
        if (axis < 1) throw std::invalid_argument(ClassName() + " - axis must be at least 1, got " + std::to_string(axis));
        if (terrainSize < 1)
            throw std::invalid_argument(ClassName() + " - terrainSize must be positive, got " + std::to_string(terrainSize));
    }

protected:
    NameSet scenesLoading;
    NameSet scenesNear;
    StringAsyncEvent onLoading;
    StringEvent onLoaded;
    TileIndex tile, prevTile;
    bool firstTime = true;
    float timer = 0.0f;
    std::string currentSceneName;
    // Far tiles whose stripping has begun, and scenes whose unload is under way.
    NameSet scenesTearingDown;
    NameSet scenesUnloading;
    bool settingsValid_ = true;
    engine::Engine::HookId overlay_ = 0;

    static inline bool canUnloadAssets = true;
    static inline bool unloadAssetsNext = false;

    virtual std::string ClassName() const = 0;

    void Start() override {
        try {
            ValidateSettings();
        } catch (const std::invalid_argument& e) {
            // Update tests this flag too, so streaming stays off even if the component is enabled
            // again later.
            settingsValid_ = false;
            engine::Debug::LogError(e.what());
            SetEnabled(false);
            return;
        }
        // In Script mode physics does not step by itself, so bodies do not fall while there is no
        // ground yet. Refresh restores simulationMode.
        if (delayedPhysics && sceneStreaming) engine::Physics::SetSimulationMode(engine::SimulationMode::Script);
        if (!locationCamera) locationCamera = engine::Ref<engine::Camera>(engine::Camera::main());
        // Only a warning: streaming goes on with sizes outside 128 to 1024.
        if (sceneStreaming && (IsBlank(startScene) || terrainSize < 128 || terrainSize > 1024))
            engine::Debug::LogWarning(
                "LandscapeManager - Please set Start Scene to your location name and Terrain Size to match database settings.");
        RegisterPreLoadedScenes();
        if (autoClean > 0.0f) StartCoroutine(CleanTimer());
    }

    void Update() override {
        if (!settingsValid_ || !sceneStreaming || !locationCamera) return;
        // Runs every frame, not once per refresh, because each call advances a teardown by a
        // single step.
        UnloadFarScenes();
        if (MayUnloadAssets()) UnloadUnusedAssets();
        timer += engine::Time::deltaTime();
        if (timer >= refreshRate) {
            timer = 0.0f;
            // The timer is reset even when loads are pending, so a skipped refresh is tried again
            // only after another full interval.
            if (scenesLoading.empty()) Refresh();
        }
    }

    void OnEnable() override { overlay_ = engine::AddOverlayPass(this, &LandscapeStreamer::OnGUI); }
    void OnDisable() override { engine::RemoveOverlayPass(overlay_); }

    void OnGUI() {
        if (!debug) return;
        int size = engine::DebugOverlay::ScreenHeight() / 50;
        engine::GUIStyle style;
        style.alignment = engine::TextAnchor::UpperRight;
        style.fontSize = size;
        style.textColor = engine::Color::white();
        engine::DebugOverlay::Label({0, 0, float(engine::DebugOverlay::ScreenWidth()), float(size)}, OverlayText(),
                                    style);
    }

    virtual bool MayUnloadAssets() const { return true; }

    std::string GetActualNameOfScene(std::string name) const {
        if (compatibilityCheck) isSceneAvailable(name);
        return name;
    }

    void Refresh() {
        if (locationCamera) {
            glm::vec3 pos = locationCamera->transform()->position();
            // With an OriginManager on this object its world position replaces the camera's own,
            // so the tile index stays right after the origin has been shifted.
            if (auto* origin = this->template GetComponent<OriginManager>()) pos = origin->GetWorldPosition();
            tile = GetLandscapeTileAtWorldPosition(pos);
            // Both indices start with the same default value, so without firstTime a camera
            // starting on that tile would load nothing.
            if (!(tile == prevTile) || firstTime) {
                SetCurrent(TileSceneName(tile));
                firstTime = false;
            }
            prevTile = tile;
        }
        // Physics resumes only at a refresh with no load pending, and the comparison avoids
        // setting the mode again each time.
        if (delayedPhysics && sceneStreaming && engine::Physics::GetSimulationMode() != simulationMode &&
            scenesLoading.empty())
            engine::Physics::SetSimulationMode(simulationMode);
    }

    engine::Task<void> LoadCurrentScene(std::string name) {
        // Set before anything is loaded, so SetCurrent ignores further requests for this tile
        // while the routine is still waiting.
        currentSceneName = name;
        Load(name);
        // Measured in real time, so a paused or slowed game still reaches the limit. Running out
        // of time does not cancel the load, it only lets the routine go on.
        double deadline = engine::Time::realtimeSinceStartupAsDouble() + maxLoadWaitTime;
        while (!scenesLoading.empty() && engine::Time::realtimeSinceStartupAsDouble() < deadline)
            co_await engine::NextFrame();
        if (engine::Time::realtimeSinceStartupAsDouble() >= deadline && StreamingServices::developmentBuild)
            engine::Debug::LogWarning("LandscapeManager: Timed out waiting to load " + name + ".");
        // The old neighbourhood stays protected until the centre tile is in or has timed out. No
        // co_await may come between this and LoadNeighbours, or UnloadFarScenes could see an empty
        // set and start stripping tiles that are still wanted.
        scenesNear.Clear();
        LoadNeighbours(name);
        deadline = engine::Time::realtimeSinceStartupAsDouble() + maxLoadWaitTime;
        while (!scenesLoading.empty() && engine::Time::realtimeSinceStartupAsDouble() < deadline)
            co_await engine::NextFrame();
        if (engine::Time::realtimeSinceStartupAsDouble() >= deadline && StreamingServices::developmentBuild)
            engine::Debug::LogWarning("LandscapeManager: Timed out waiting to load neighbors of " + name + ".");
    }

    void LoadNeighbours(std::string name) {
        if (compatibilityCheck) isSceneAvailable(name);
        // The centre tile is added even when range is 0, otherwise it would count as far and be
        // torn down.
        scenesNear.Add(name);
        if (range == 0) return;
        // Covers a square around the member tile: range 2 visits 5 x 5 cells and skips the centre,
        // leaving 24 neighbours.
        for (int dy = -range; dy <= range; ++dy)
            for (int dx = -range; dx <= range; ++dx) {
                if (dx == 0 && dy == 0) continue;
                std::string n = TileSceneName({tile.x + dx, tile.y + dy});
                std::string settled = n;
                if (compatibilityCheck) isSceneAvailable(settled);
                // The settled name is stored because scenesLoaded holds names in that form. A
                // different spelling here would make a loaded neighbour look far.
                scenesNear.Add(settled);
                Load(n);
            }
    }

    // Starts loading a tile when it is available and neither loaded nor loading.
    virtual void Load(std::string name) {
        if (!isSceneAvailable(name) || IsLoadedOrLoading(name)) return;
        // Recorded before the coroutine starts, so a second request for the same tile is turned
        // away by the check above.
        scenesLoading.Add(name);
        StreamingServices::backgroundLoadingPriority = priority;
        StartCoroutine(LoadAdditiveAsync(name));
    }

    virtual engine::Task<void> LoadAdditiveAsync(std::string name) {
        auto op = engine::SceneManager::LoadSceneAsync(name, engine::LoadSceneMode::Additive);
        // The name has to leave scenesLoading here, since Refresh does not run until that set is
        // empty.
        if (!op) {
            // The engine reported why; the tile stays out until a later tile change asks again.
            scenesLoading.Remove(name);
            co_return;
        }
        onLoading.Invoke(name, op.get());
        co_await *op;
        FinishLoad(op->scene(), name);
    }

    virtual void FinishLoad(engine::Scene scene, const std::string& name) {
        // The tile is put in place before it is listed as loaded and before listeners hear of it,
        // so they find it at its final position.
        PositionScene(scene);
        scenesLoading.Remove(name);
        scenesLoaded.Add(name);
        onLoaded.Invoke(name);
    }

    void PositionScene(engine::Scene scene) {
        // The tile index is read back from the scene's name, so a scene must be named after
        // startScene and its tile to land in the right place.
        TileIndex t = TileNames::GetTileFromSceneName(scene.name(), startScene, axis);
        glm::vec3 corner = GetWorldPositionForTile(t);
        auto* origin = this->template GetComponent<OriginManager>();
        for (engine::GameObject* root : scene.GetRootGameObjects()) {
            root->transform()->SetPosition(corner);
            // The origin offset is taken off after the unshifted corner is set, which lines the
            // tile up with a world that has been moved.
            if (origin) root->transform()->SetPosition(root->transform()->position() - origin->GetOffset());
        }
    }

    virtual engine::Task<void> UnloadAdditiveAsync(engine::Scene scene, std::string name) {
        auto op = engine::SceneManager::UnloadSceneAsync(scene);
        // FinishUnload runs even when no operation was returned, so the name does not stay in
        // scenesUnloading and block later attempts.
        if (op) co_await *op;
        FinishUnload(name);
    }

    virtual void FinishUnload(const std::string& name) {
        // The name must be out of scenesLoaded before Load is called, because Load ignores a tile
        // it believes to be loaded.
        scenesLoaded.Remove(name);
        scenesUnloading.Remove(name);
        scenesTearingDown.Remove(name);
        // A tile that came back into range during its teardown is loaded anew.
        if (scenesNear.Contains(name)) Load(name);
    }

    void UnloadFarScenes() {
        // A separate set, so the loop is not disturbed when an unload changes scenesLoaded.
        NameSet far = scenesLoaded.Except(scenesNear);
        // A tile whose stripping has begun is kept in the work list even if it is near again. It
        // is already incomplete, so it is taken down fully and then reloaded by FinishUnload.
        for (const auto& n : scenesTearingDown)
            if (scenesLoaded.Contains(n)) far.Add(n);
        for (const std::string& name : far) {
            // An unload takes several frames, and this stops a second one from being started for
            // the same scene.
            if (scenesUnloading.Contains(name)) continue;
            engine::Scene scene = engine::SceneManager::GetSceneByName(name);
            if (!scene.IsValid() || !scene.isLoaded()) continue;
            auto roots = scene.GetRootGameObjects();
            // The last strip step moves the root out, so an empty scene is one ready to unload.
            if (roots.empty()) {
                scenesUnloading.Add(name);
                StartCoroutine(UnloadAdditiveAsync(scene, name));
                continue;
            }
            engine::GameObject* root = nullptr;
            for (auto* r : roots)
                if (r->name() == "Landscape") {
                    root = r;
                    break;
                }
            // Scenes without a "Landscape" root, such as a main scene present at the start, are
            // not stripped even though they leave scenesNear later.
            if (!root || root->GetComponent<UnloadedLandscape>()) {
                // Stripped, but other roots keep the scene: when the tile is near again it
                // must go so that it can be loaded whole.
                if (scenesTearingDown.Contains(name) && scenesNear.Contains(name)) {
                    scenesUnloading.Add(name);
                    StartCoroutine(UnloadAdditiveAsync(scene, name));
                }
                continue;
            }
            scenesTearingDown.Add(name);
            StripStep(*root);
        }
    }

    // Does one piece of work per call to spread the cost over frames: children one by one, then
    // the collider, the terrain data, the Landscape component and finally the marker. A root with
    // three children and all of these parts takes seven calls.
    void StripStep(engine::GameObject& root) {
        engine::Transform* t = root.transform();
        if (t->childCount() > 0) {
            engine::Object::Destroy(t->GetChild(0)->gameObject());
            return;
        }
        if (auto* c = root.GetComponent<engine::TerrainCollider>()) {
            engine::Object::Destroy(c);
            return;
        }
        if (auto* terrain = root.GetComponent<engine::Terrain>(); terrain && terrain->terrainData) {
            terrain->terrainData = nullptr;
            return;
        }
        if (auto* l = root.GetComponent<Landscape>()) {
            engine::Object::Destroy(l);
            return;
        }
        if (!root.GetComponent<UnloadedLandscape>()) {
            root.AddComponent<UnloadedLandscape>();
            // Moving the marked root away lets the tile's scene become empty, which
            // UnloadFarScenes looks for. The root itself then waits in the active scene for Clean.
            engine::SceneManager::MoveGameObjectToScene(&root, engine::SceneManager::GetActiveScene());
        }
    }

    void RegisterPreLoadedScenes() {
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
            std::string n = engine::SceneManager::GetSceneAt(i).name();
            scenesLoaded.Add(n);
            // Also listed as near, so scenes open at the start are not treated as far before the
            // first neighbourhood has been worked out.
            scenesNear.Add(n);
        }
    }

    engine::Task<void> CleanTimer() {
        for (;;) {
            // Waits first, so nothing is cleaned until one full interval has passed.
            co_await engine::WaitSeconds(autoClean);
            Clean();
        }
    }

    static bool IsBlank(const std::string& s) {
        // An empty string counts as blank too. The unsigned char parameter matters because isspace
        // is undefined for negative values.
        return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
    }
};

// Uses the shared loading steps unchanged and supplies only the name shown in error messages.
class LandscapeManager : public LandscapeStreamer<LandscapeManager> {
protected:
    std::string ClassName() const override { return "LandscapeManager"; }
};

}  // namespace Metrofab

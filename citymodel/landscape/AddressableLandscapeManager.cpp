/*
 * Streams landscape scenes in and out through a queue that limits how many load at once. Load
 * queues a name and PumpLoads starts a coroutine for it when a slot is free. Plain scenes finish
 * in that coroutine; addressable ones load inactive and then wait in a second queue, which a
 * single coroutine activates in batches. Both paths end in FinishLoad, which pumps the load queue
 * again, as do failed loads and unloads. TerrainInfo separately polls the manager for the texture
 * index under its own position.
 */
#include "citymodel/landscape/AddressableLandscapeManager.h"

#include <algorithm>

namespace Metrofab {

// PumpLoads would never start a load with a limit below 1, and ActivateOne would keep handing over
// to a new coroutine without activating a scene.
void AddressableLandscapeManager::ValidateSettings() const {
    LandscapeStreamer::ValidateSettings();
    if (maxConcurrentLoads < 1)
        throw std::invalid_argument("AddressableLandscapeManager - maxConcurrentLoads must be at least 1, got " +
                                    std::to_string(maxConcurrentLoads));
    if (maxActivationsPerBatch < 1)
        throw std::invalid_argument("AddressableLandscapeManager - maxActivationsPerBatch must be at least 1, got " +
                                    std::to_string(maxActivationsPerBatch));
}

bool AddressableLandscapeManager::MayUnloadAssets() const {
    return scenesLoading.empty() && !_isActivating && _pendingActivations.empty();
}

// Asking again for a name that is loaded, loading or queued does nothing, so callers may repeat
// requests freely.
void AddressableLandscapeManager::Load(std::string name) {
    if (!isSceneAvailable(name) || IsLoadedOrLoading(name)) return;
    if (std::find(_pendingLoads.begin(), _pendingLoads.end(), name) != _pendingLoads.end()) return;
    _pendingLoads.push_back(name);
    PumpLoads();
}

void AddressableLandscapeManager::PumpLoads() {
    while (int(scenesLoading.size()) < maxConcurrentLoads && !_pendingLoads.empty()) {
        std::string name = _pendingLoads.front();
        _pendingLoads.pop_front();
        // The state is checked again because it may have changed while the name waited in the
        // queue.
        if (IsLoadedOrLoading(name)) continue;
        // Entered before the coroutine starts, because the loop condition counts this set: with a
        // limit of 2 and five queued names, two start and three wait.
        scenesLoading.Add(name);
        StreamingServices::backgroundLoadingPriority = priority;
        StartCoroutine(LoadAdditiveAsync(name));
    }
}

engine::Task<void> AddressableLandscapeManager::LoadAdditiveAsync(std::string name) {
    if (!useAddressables) {
        auto op = engine::SceneManager::LoadSceneAsync(name, engine::LoadSceneMode::Additive);
        // No operation means nothing will finish later, so the slot is freed here and the queue
        // moves on.
        if (!op) {
            scenesLoading.Remove(name);
            PumpLoads();
            co_return;
        }
        onLoading.Invoke(name, op.get());
        co_await *op;
        FinishLoad(op->scene(), name);
        co_return;
    }
    onLoading.Invoke(name, nullptr);
    // The false argument loads the scene without activating it; ActivateOne does that later.
    auto handle = engine::Addressables::LoadSceneAsync(name, engine::LoadSceneMode::Additive, false, 100);
    while (!handle.IsDone()) co_await engine::NextFrame();
    if (handle.Status() != engine::AsyncOperationStatus::Succeeded) {
        engine::Debug::LogError("Failed to load addressable scene: " + name);
        engine::Addressables::Release(handle);
        scenesLoading.Remove(name);
        PumpLoads();
        co_return;
    }
    // Kept by name because UnloadAdditiveAsync has to unload the scene through this same handle.
    _addrLoaded[name] = handle;
    _pendingActivations.push_back(handle);
    TryActivateNext();
}

void AddressableLandscapeManager::TryActivateNext() {
    if (_isActivating || _pendingActivations.empty()) return;
    // Set before the coroutine starts, so that a further call cannot start a second one beside it.
    _isActivating = true;
    StartCoroutine(ActivateOne());
}

engine::Task<void> AddressableLandscapeManager::ActivateOne() {
    int count = 0;
    for (;;) {
        if (count >= maxActivationsPerBatch || _pendingActivations.empty()) {
            // The flag must be cleared before TryActivateNext, which would otherwise return at
            // once and leave the rest waiting. Five pending scenes with a batch size of 2 are
            // handled as 2, 2 and 1.
            _isActivating = false;
            if (!_pendingActivations.empty()) TryActivateNext();
            co_return;
        }
        auto handle = _pendingActivations.front();
        _pendingActivations.pop_front();
        engine::SceneInstance instance = handle.Result();
        auto op = instance.ActivateAsync();
        while (op && !op->isDone()) co_await engine::NextFrame();
        engine::Scene scene = instance.GetScene();
        FinishLoad(scene, scene.IsValid() ? scene.name() : instance.sceneName);
        ++count;
        // Waiting a frame after each scene keeps two activations from landing in the same frame.
        co_await engine::NextFrame();
    }
}

// The base runs first so that PumpLoads sees the state it leaves behind.
void AddressableLandscapeManager::FinishLoad(engine::Scene scene, const std::string& name) {
    LandscapeStreamer::FinishLoad(scene, name);
    PumpLoads();
}

engine::Task<void> AddressableLandscapeManager::UnloadAdditiveAsync(engine::Scene scene, std::string name) {
    auto it = _addrLoaded.find(name);
    if (!useAddressables || it == _addrLoaded.end()) {
        auto op = engine::SceneManager::UnloadSceneAsync(scene);
        if (op) co_await *op;
    } else {
        auto unload = engine::Addressables::UnloadSceneAsync(it->second);
        while (unload.IsValid() && !unload.IsDone()) co_await engine::NextFrame();
        if (unload.IsValid()) engine::Addressables::Release(unload);
        // Erased by name rather than through the iterator, as the map may have changed while this
        // coroutine was waiting.
        _addrLoaded.erase(name);
    }
    FinishUnload(name);
}

void AddressableLandscapeManager::FinishUnload(const std::string& name) {
    LandscapeStreamer::FinishUnload(name);
    PumpLoads();
}

void TerrainInfo::Start() { StartCoroutine(Probe()); }

engine::Task<void> TerrainInfo::Probe() {
    if (!(checkFrequency > 0.0f))
        engine::Debug::LogError("TerrainInfo - checkFrequency must be greater than zero; probing once");
    for (;;) {
        // The manager is looked up on each round, so it may appear or vanish between probes;
        // without one, textureIndex keeps its last value.
        if (auto* m = AddressableLandscapeManager::Instance())
            textureIndex = m->GetTextureIndexAtWorldPosition(transform()->position());
        if (!(checkFrequency > 0.0f)) co_return;
        co_await engine::WaitSeconds(checkFrequency);
    }
}

}  // namespace Metrofab

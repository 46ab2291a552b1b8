#pragma once
// The game's tile streamer: the landscape manager with tile scenes taken from the asset
// catalogue by key. Loads go through a queue with a limit on loads in flight, loaded tiles
// are activated one after another, and unloaded tiles are released back to the catalogue.

#include <deque>
#include <map>

#include "citymodel/landscape/LandscapeStreamer.h"
#include "platform/assets/Addressables.h"

namespace Metrofab {

class AddressableLandscapeManager : public LandscapeStreamer<AddressableLandscapeManager> {
public:
    int maxActivationsPerBatch = 1;
    std::deque<engine::AsyncOperationHandleT<engine::SceneInstance>> _pendingActivations;
    bool _isActivating = false;
    bool useAddressables = true;
    std::map<std::string, engine::AsyncOperationHandleT<engine::SceneInstance>> _addrLoaded;
    int maxConcurrentLoads = 1;
    std::deque<std::string> _pendingLoads;
    bool softUnload = true;
    int maxDestroysPerFrame = 10;

    void ValidateSettings() const override;

protected:
    std::string ClassName() const override { return "AddressableLandscapeManager"; }
    bool MayUnloadAssets() const override;
    void Load(std::string name) override;
    engine::Task<void> LoadAdditiveAsync(std::string name) override;
    void FinishLoad(engine::Scene scene, const std::string& name) override;
    engine::Task<void> UnloadAdditiveAsync(engine::Scene scene, std::string name) override;
    void FinishUnload(const std::string& name) override;

private:
    void PumpLoads();
    void TryActivateNext();
    engine::Task<void> ActivateOne();
};

// Polls the dominant ground texture under its object every checkFrequency seconds.
class TerrainInfo : public engine::MonoBehaviour {
public:
    int textureIndex = 0;
    float checkFrequency = 1.0f;

protected:
    void Start() override;

private:
    engine::Task<void> Probe();
};

}  // namespace Metrofab

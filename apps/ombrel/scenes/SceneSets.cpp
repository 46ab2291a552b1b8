// The world opens through scene sets. The boot scene, first of the run, downloads the
// demo content label from the asset catalogue with a progress bar on the terminal, reads
// the scene-set records it holds and opens the next scene (the onboarding screens). The
// world they lead to is the initial scene, which carries the scene-set loader; it opens
// the world's set, its dependencies first, behind the loading scene.

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "apps/ombrel/App.h"
#include "framework/assets/LabelDownloader.h"
#include "framework/scenes/SceneLoader.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/assets/Addressables.h"

namespace {

using engine::Debug;
using engine::GameObject;
using ScenesLoaderSystem::SceneDataLibrary;

constexpr const char* kLabel = "demo-content";
constexpr const char* kRecordsLabel = "scene-sets";

SceneDataLibrary& Records() {
  static SceneDataLibrary records;
  return records;
}

std::string& NextAfterBoot() {
  static std::string next;
  return next;
}

std::string Bar(float fraction) {
  int filled = static_cast<int>(fraction * 20.0f + 0.5f);
  return std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(20 - filled), '.');
}

// Downloads the label, reads the scene-set records and opens the initial scene.
class Boot : public engine::MonoBehaviour {
 protected:
  void Start() override { StartCoroutine(Run()); }

 private:
  engine::Task<void> Run() {
    if (!engine::Addressables::IsInitialized() || engine::Addressables::CatalogueOf("SceneSets/World") == nullptr) {
      Debug::LogError("[Boot] the demo content catalogue is not loaded; the world cannot open");
      co_return;
    }
    int shown = -1;
    auto progress = [&shown](float p) {
      int percent = static_cast<int>(p * 100.0f + 0.5f);
      if (percent == shown) return;
      shown = percent;
      Debug::Log(fmt::format("[Boot] Descargando '{}' [{}] {:3d}%", kLabel, Bar(p), percent));
    };
    co_await AdressableHandling::AddressablesLabelDownloader::Instance()->DownloadLabelAsync(std::string(kLabel), progress);

    nlohmann::ordered_json merged = nlohmann::ordered_json::object();
    // Merged by an index of names: the ordered object would walk its whole list per name.
    auto& mergedList = static_cast<nlohmann::ordered_json::object_t::Container&>(merged.get_ref<nlohmann::ordered_json::object_t&>());
    std::unordered_map<std::string, std::size_t> mergedAt;
    const auto* catalogue = engine::Addressables::CatalogueOf("SceneSets/World");
    for (const auto* entry : catalogue->Resolve(kRecordsLabel)) {
      auto h = engine::Addressables::LoadAssetAsync<nlohmann::ordered_json>(entry->key);
      co_await h;
      if (h.Status() != engine::AsyncOperationStatus::Succeeded) {
        Debug::LogError("[Boot] cannot read the scene-set record " + entry->key);
        engine::Addressables::Release(h);
        co_return;
      }
      nlohmann::ordered_json records = h.Result();
      for (auto&& member : records.items()) {
        auto [at, added] = mergedAt.emplace(member.key(), mergedList.size());
        if (added) mergedList.emplace_back(member.key(), std::move(member.value()));
        else mergedList[at->second].second = std::move(member.value());
      }
      engine::Addressables::Release(h);
    }
    try {
      Records() = SceneDataLibrary::FromJson(merged);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("[Boot] ") + e.what());
      co_return;
    }
    Debug::Log(fmt::format("[Boot] {} scene-set records read; next scene: {}", merged.size(), NextAfterBoot()));
    engine::SceneManager::LoadScene(NextAfterBoot(), engine::LoadSceneMode::Single);
  }
};

void BuildBoot(engine::Scene) { GameObject::Create("Boot")->AddComponent<Boot>(); }

void BuildInitial(engine::Scene) {
  auto& records = Records();
  if (!records.Contains("World")) {
    Debug::LogError("[SceneSets] no scene-set records; the initial scene stays empty");
    return;
  }
  auto* loader = GameObject::Create("SceneLoader")->AddConfiguredComponent<ScenesLoaderSystem::SceneLoaderInitializer>(
      [&](ScenesLoaderSystem::SceneLoaderInitializer& l) {
        l._loadingSceneData = records.Get("Loading").get();
        l._initialScreen = records.Get("Initial").get();
      });
  loader->OnAllSceneAreLoaded().Add([] {
    Debug::Log("[SceneSets] all scenes of the set are open; active scene: " + engine::SceneManager::GetActiveScene().name());
    static bool opened = false;
    if (opened) return;
    opened = true;
    ombrel::app::RaiseCue(ombrel::app::kWorldOpen);
    // A loading screen covering the change says itself when the world shows.
    if (!ombrel::app::HasSceneChange()) ombrel::app::RaiseCue(ombrel::app::kWorldShown);
  });
  std::string order;
  for (auto* d : records.Get("World")->GetSceneData().GetAllScenesToOpen()) order += (order.empty() ? "" : ", ") + d->nameScene;
  Debug::Log("[SceneSets] opening the world's set in dependency order: " + order);
  auto* go = GameObject::Create("WorldLoader");
  auto* dataLoader = go->AddConfiguredComponent<ScenesLoaderSystem::SceneDataLoader>(
      [&](ScenesLoaderSystem::SceneDataLoader& d) { d._sceneData = records.Get("World").get(); });
  go->AddConfiguredComponent<ScenesLoaderSystem::LoadSceneOnStartTime>([&](ScenesLoaderSystem::LoadSceneOnStartTime& t) {
    t._duration = 0;
    t._sceneDataloader = dataLoader;
  });
}

void BuildNamed(const char* name) {
  GameObject::Create(std::string(name) + "Root");
}

// The world is the initial scene with its scene sets: whatever leads to the world (the
// onboarding screens) leads there.
const bool registered = ombrel::app::AddStartStep(40, "scene sets", [](ombrel::app::Context& context) {
  engine::SceneRegistry::Register("Initial", BuildInitial);
  for (const char* name : {"Loading", "Environment", "Sky", "Hud"})
    engine::SceneRegistry::Register(name, [name](engine::Scene) { BuildNamed(name); });
  engine::SceneManager::sceneLoaded() += [](engine::Scene s, engine::LoadSceneMode mode) {
    static const std::vector<std::string> watched{"Boot", "Initial", "Loading", "Environment", "Sky", "Hud", "Start"};
    for (const auto& w : watched)
      if (s.name() == w)
        Debug::Log(fmt::format("[SceneSets] scene '{}' opened ({})", w, mode == engine::LoadSceneMode::Single ? "single" : "additive"));
  };
  engine::SceneManager::sceneUnloaded() += [](engine::Scene s) {
    if (s.name() == "Loading") Debug::Log("[SceneSets] scene 'Loading' closed: the world's set is open");
  };
  if (context.startScene != "Start")
    Debug::LogWarning("[SceneSets] the world's set opens 'Start', but the start scene is '" + context.startScene + "'");
  context.startScene = "Initial";
});

// The boot scene comes first of all: it downloads the content, then opens what the start was.
const bool boot = ombrel::app::AddStartStep(95, "boot", [](ombrel::app::Context& context) {
  NextAfterBoot() = context.startScene;
  engine::SceneRegistry::Register("Boot", BuildBoot);
  context.startScene = "Boot";
});

// After every other catalogue: the demo content joins whatever is loaded.
const bool catalogue = ombrel::app::AddStartStep(90, "demo content", [](ombrel::app::Context& context) {
  const std::filesystem::path& root = context.options.assets;
  try {
    engine::Addressables::AddCatalogue(root / "catalogue.json");
    Debug::Log("[SceneSets] demo content catalogue " + (root / "catalogue.json").string());
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[SceneSets] ") + e.what());
  }
});

}  // namespace

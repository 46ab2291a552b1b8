#pragma once
// A grid of small tile scenes "City (x, y)" for the streamer tests: each holds one root
// "Landscape" on layer 15 with a flat terrain whose height tells the tile apart, its
// collider, the Landscape component and a few children.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "citymodel/Data.h"
#include "citymodel/LayerManager.h"
#include "citymodel/Map.h"
#include "citymodel/landscape/Landscape.h"
#include "citymodel/landscape/MapAccess.h"
#include "citymodel/landscape/TileNames.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/http/Sha256.h"
#include "platform/terrain/Terrain.h"

namespace tileworld {

constexpr int kSize = 512;
constexpr int kLayer = 15;

// The map root the tiles read their size from, with the layer table (landscape layer 15).
inline engine::GameObject* CreateMapRoot(int terrainSize = kSize) {
    auto* go = engine::GameObject::Create("Map");
    go->AddConfiguredComponent<Metrofab::Data>(
        [&](Metrofab::Data& d) { d.terrainSize = static_cast<Metrofab::TERRAIN_SIZE>(terrainSize); });
    go->AddComponent<Metrofab::Map>();
    go->AddComponent<Metrofab::LayerManager>();
    return go;
}

// Ground height of tile (x, y), metres.
inline float TileHeight(int x, int y) { return 10.0f + 5.0f * float(x + 8) + 0.25f * float(y + 8); }

inline std::shared_ptr<engine::TerrainData> FlatData(float height, int splatLayer) {
    auto d = std::make_shared<engine::TerrainData>();
    d->SetHeightmapResolution(3);
    d->SetSize({float(kSize), 200.0f, float(kSize)});
    d->SetHeights(std::vector<float>(9, height / 200.0f));
    d->SetAlphamapResolution(2 * kSize);
    d->SetTerrainLayers({{"sand", nullptr}, {"grass", nullptr}, {"rock", nullptr}});
    // One cell (201, 0) carries rock; the rest carries splatLayer.
    for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 4; ++x) d->SetAlphamapWeight(x, z, splatLayer, 1.0f);
    d->SetAlphamapWeight(201, 0, 2, 0.9f);
    return d;
}

inline engine::GameObject* BuildTileRoot(Metrofab::TileIndex t, int children) {
    auto* root = engine::GameObject::Create("Landscape");
    root->SetLayer(kLayer);
    auto data = FlatData(TileHeight(t.x, t.y), (t.x + t.y) & 1);
    auto* terrain = root->AddComponent<engine::Terrain>();
    terrain->terrainData = data;
    root->AddComponent<engine::TerrainCollider>()->SetTerrainData(data);
    root->AddComponent<Metrofab::Landscape>()->tile = t;
    for (int i = 0; i < children; ++i) engine::GameObject::Create("Child" + std::to_string(i), root->transform());
    return root;
}

// Registers "City (x, y)" (or, with legacyAxis > 0, "City n") for x, y in -radius..radius.
inline std::vector<std::string> RegisterGrid(int radius, int children = 2, int legacyAxis = 0) {
    std::vector<std::string> names;
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x) {
            Metrofab::TileIndex t{x, y};
            std::string name = legacyAxis > 0 ? Metrofab::TileNames::LegacySceneName("City", t, legacyAxis)
                                              : Metrofab::TileNames::SceneName("City", t);
            if (legacyAxis > 0 && (x < 0 || y < 0)) continue;
            engine::SceneRegistry::Register(name, [t, children](engine::Scene) { BuildTileRoot(t, children); });
            names.push_back(name);
        }
    return names;
}

// A catalogue of scene assets naming the registered tile scenes; `broken` keys name a
// scene that does not exist, so their loads fail.
inline std::filesystem::path WriteCatalogue(const std::vector<std::string>& names,
                                            const std::vector<std::string>& broken = {}) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("ombrel-land-cat-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "tiles");
    nlohmann::json assets = nlohmann::json::array();
    int i = 0;
    auto add = [&](const std::string& key, const std::string& scene) {
        std::string text = nlohmann::json{{"scene", scene}}.dump();
        std::string file = "tiles/t" + std::to_string(i++) + ".json";
        std::ofstream(dir / file, std::ios::binary) << text;
        assets.push_back({{"key", key}, {"kind", "scene"}, {"file", file}, {"size", text.size()},
                          {"sha256", engine::http::Sha256Hex(text)}, {"labels", {"landscape-tiles"}}});
    };
    for (auto& n : names)
        if (std::find(broken.begin(), broken.end(), n) == broken.end()) add(n, n);
    for (auto& n : broken) add(n, "No such scene");
    std::ofstream(dir / "catalogue.json") << nlohmann::json{{"version", 1}, {"assets", assets}}.dump(1);
    return dir / "catalogue.json";
}

}  // namespace tileworld

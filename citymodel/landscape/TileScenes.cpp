/*
 * Registers catalogue entries as scenes and builds a tile's game objects when such a scene is
 * built. RegisterTileScenes only picks the entries and works out their paths; the callback it
 * registers later reads the file, parses it and hands the result to BuildTileRoot. The terrain,
 * its collider and the parsed tile share one TerrainData.
 */
#include "citymodel/landscape/TileScenes.h"

#include "citymodel/landscape/DetailInstancer.h"
#include "citymodel/landscape/Landscape.h"
#include "citymodel/landscape/TreeInstancer.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/terrain/Terrain.h"

namespace Metrofab {

namespace {

// A four-sided pyramid, 1 m wide and 1 m tall: the trees' stand-in mesh.
std::shared_ptr<engine::Mesh> TreeMesh() {
    // Built on the first call and then shared by the tiles. Vertex 4 is the tip; the first four
    // triangles are the sides, the last two the base.
    static std::shared_ptr<engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        m->name = "Tree";
        m->vertices = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0}};
        m->triangles = {0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0, 0, 1, 2, 0, 2, 3};
        m->RecalculateNormals();
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

}  // namespace

engine::GameObject* BuildTileRoot(const TileSceneFile& tile, const TileSceneOptions& options) {
    auto* root = engine::GameObject::Create("Landscape");
    root->SetLayer(options.layer);
    auto* terrain = root->AddComponent<engine::Terrain>();
    terrain->terrainData = tile.terrain;
    terrain->detailObjectDensity = tile.detailObjectDensity;
    // With instancers the terrain must not draw its trees and foliage as well, or they would
    // appear twice.
    terrain->drawTreesAndFoliage = !options.instancers;
    root->AddComponent<engine::TerrainCollider>()->SetTerrainData(tile.terrain);
    auto* landscape = root->AddComponent<Landscape>();
    landscape->tile = tile.tile;
    if (options.instancers) {
        // The fields are set in the callback because TreeInstancer::Start gives up without a
        // landscape and reads the mesh when it fills its buffers.
        root->AddConfiguredComponent<TreeInstancer>([&](TreeInstancer& t) {
            t.landscape = engine::Ref<Landscape>(landscape);
            t.instanceMesh = TreeMesh();
            auto shader = engine::Shader::Find("Metrofab/Tree");
            // The shader is registered only if the look-up finds none, so later tiles reuse the
            // first one's.
            if (!shader) shader = engine::Shader::Register("Metrofab/Tree");
            t.instanceMaterial.material = std::make_shared<engine::Material>(shader);
        });
        root->AddComponent<DetailInstancer>();
    }
    for (const auto& child : tile.children) engine::GameObject::Create(child, root->transform());
    return root;
}

std::vector<std::string> RegisterTileScenes(const engine::Catalogue& catalogue, const std::string& label,
                                            const engine::ContentCache* cache, TileSceneOptions options) {
    std::vector<std::string> names;
    for (const engine::CatalogueEntry& e : catalogue.Entries()) {
        // Entries of another kind or without the label are passed over, as are remote ones when no
        // cache is given; none of these appear in the returned names.
        if (e.kind != engine::AssetKind::Scene || !e.HasLabel(label)) continue;
        std::filesystem::path file;
        if (!e.remote) file = catalogue.LocalPath(e);
        else if (cache) file = cache->PathFor(e);
        else continue;
        // The callback outlives this call, so path, key and options are captured by value.
        engine::SceneRegistry::Register(e.key, [file, key = e.key, options](engine::Scene) {
            try {
                TileSceneFile tile = TileSceneFile::Parse(engine::ReadWholeFile(file));
                // Catches a file stored under the wrong entry before any object is created.
                if (tile.name != key) throw TileSceneFileError("tile file - names " + tile.name + ", expected " + key);
                BuildTileRoot(tile, options);
            } catch (const std::exception& ex) {
                // A failure is logged with the scene's key and goes no further; if parsing failed,
                // the scene gets no root from here.
                engine::Debug::LogError("TileScenes - cannot build " + key + ": " + ex.what());
            }
        });
        names.push_back(e.key);
    }
    return names;
}

}  // namespace Metrofab

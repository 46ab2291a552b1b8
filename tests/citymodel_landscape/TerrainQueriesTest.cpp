/*
 * Builds flat terrain tiles and asks for height, texture and nearest terrain at world points. A
 * ray from above answers where it meets something on the landscape layer. Where it meets nothing,
 * the height comes from the nearest terrain, sampled at its edge, and with no terrain at all it is
 * 0. The fixture creates the map root before a test adds tiles.
 */
#include "citymodel/landscape/TerrainQueries.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "TileWorld.h"
#include "platform/physics/Colliders.h"

using namespace Metrofab;
using namespace tileworld;

namespace {

class TerrainQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        CreateMapRoot(kSize);
    }
    void TearDown() override {
        engine::Engine::Reset();
    }
    // The root is a tile's south-west corner, so it is placed half a tile back: tile (0, 0) covers
    // -256 to 256 on both axes, and tile (1, 0) starts at x = 256.
    engine::GameObject* Tile(int x, int y) {
        auto* root = BuildTileRoot({x, y}, 0);
        root->transform()->SetPosition({(float(x) - 0.5f) * kSize, 0, (float(y) - 0.5f) * kSize});
        return root;
    }
};

}  // namespace

TEST_F(TerrainQueriesTest, AltitudeComesFromTheRayOverALoadedTile) {
    Tile(0, 0);
    Tile(1, 0);
    // x = 300 is past the border at 256 and belongs to tile (1, 0). The height of the asked point
    // plays no part, as the case with 999 shows.
    struct Case {
        glm::vec3 pos;
        float height;
    } cases[] = {{{0, 0, 0}, TileHeight(0, 0)}, {{300, 0, 10}, TileHeight(1, 0)}, {{-250, 999, 250}, TileHeight(0, 0)}};
    for (auto& c : cases) EXPECT_NEAR(TerrainQueries::GetAltitudeAtWorldPosition(c.pos), c.height, 1e-3) << c.pos.x;
}

TEST_F(TerrainQueriesTest, ALandscapeObjectAboveTheTerrainIsHitFirst) {
    Tile(0, 0);
    auto* roof = engine::GameObject::Create("Roof");
    roof->SetLayer(kLayer);
    roof->transform()->SetPosition({10, 200, 10});
    // The box is 2 high and centred at 200, so the ray meets its top at 201.
    roof->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.size = glm::vec3(4, 2, 4); });
    EXPECT_NEAR(TerrainQueries::GetAltitudeAtWorldPosition({10, 0, 10}), 201, 1e-3);
    EXPECT_EQ(TerrainQueries::GetTextureIndexAtWorldPosition({10, 0, 10}), 0);  // the roof carries no terrain
    EXPECT_EQ(TerrainQueries::GetTerrainAtWorldPosition({10, 0, 10}), nullptr);
    // Objects on other layers are not seen.
    roof->SetLayer(3);
    EXPECT_NEAR(TerrainQueries::GetAltitudeAtWorldPosition({10, 0, 10}), TileHeight(0, 0), 1e-3);
}

TEST_F(TerrainQueriesTest, OffTheTilesTheNearestTerrainIsSampledAtItsEdge) {
    engine::GameObject* a = Tile(0, 0);
    // Tile (0, 0) ends at 256 and tile (2, 0) begins at 768. From 600 that is 344 m against 168 m.
    Tile(2, 0);
    // Between the tiles at x = 256..768 nothing is hit; (600, 0) is nearest tile (2, 0).
    EXPECT_NEAR(TerrainQueries::GetAltitudeAtWorldPosition({600, 0, 0}), TileHeight(2, 0), 1e-3);
    EXPECT_EQ(TerrainQueries::GetNearestTerrain({600, 0, 0})->GetComponent<Landscape>()->tile, (TileIndex{2, 0}));
    EXPECT_EQ(TerrainQueries::GetNearestTerrain({256, 0, 0}), a->GetComponent<engine::Terrain>());
    // A stripped tile (data gone) is not a candidate.
    a->GetComponent<engine::Terrain>()->terrainData = nullptr;
    EXPECT_EQ(TerrainQueries::GetNearestTerrain({0, 0, 0})->GetComponent<Landscape>()->tile, (TileIndex{2, 0}));
}

TEST_F(TerrainQueriesTest, OnASharedEdgeTheFirstTerrainInTheListWins) {
    engine::GameObject* a = Tile(0, 0);
    Tile(1, 0);
    // The point is at distance 0 from both tiles, so a later terrain must be strictly closer to
    // replace an earlier one.
    EXPECT_EQ(TerrainQueries::GetNearestTerrain({256, 0, 0}), a->GetComponent<engine::Terrain>());
}

TEST_F(TerrainQueriesTest, NoTerrainAtAllGivesZero) {
    // 0 is also a valid height and layer index, so a caller who must know whether there is terrain
    // has to look at the null from GetNearestTerrain.
    EXPECT_EQ(TerrainQueries::GetAltitudeAtWorldPosition({5, 0, 5}), 0);
    EXPECT_EQ(TerrainQueries::GetTextureIndexAtWorldPosition({5, 0, 5}), 0);
    EXPECT_EQ(TerrainQueries::GetNearestTerrain({5, 0, 5}), nullptr);
}

TEST_F(TerrainQueriesTest, TextureIndexReadsTheSplatCellUnderThePoint) {
    Tile(0, 0);  // layer 0 in the first cells, rock in cell (201, 0)
    Tile(1, 0);  // layer 1
    // Splat cells are about half a metre wide, so 100.4 and 100.7 fall into neighbouring cells. A
    // cell without weights gives layer 0.
    struct Case {
        glm::vec3 pos;
        int index;
    } cases[] = {
        {{-256 + 0.3f, 0, -256 + 0.3f}, 0},
        {{-256 + 100.7f, 0, -256 + 0.1f}, 2},   // local 100.7 m is cell 201
        {{-256 + 100.4f, 0, -256 + 0.1f}, 0},   // cell 200
        {{256 + 1.0f, 0, -256 + 1.0f}, 1},
        {{256 + 511.9f, 0, -256 + 1.0f}, 0},    // last cell: no weights set
    };
    for (auto& c : cases) EXPECT_EQ(TerrainQueries::GetTextureIndexAtWorldPosition(c.pos), c.index) << c.pos.x;
    auto* t = TerrainQueries::GetTerrainAtWorldPosition({0, 0, 0});
    ASSERT_NE(t, nullptr);
    // GetTextureMix takes a point relative to the terrain's corner, unlike the index query above,
    // and returns one weight per layer.
    EXPECT_EQ(TerrainQueries::GetTextureMix(*t, {-5, 0, -5}), (std::vector<float>{1, 0, 0}));  // clamped to cell 0
    EXPECT_EQ(TerrainQueries::GetTextureMix(*t, {1e6f, 0, 1e6f}).size(), 3u);                 // the last cell
}

TEST_F(TerrainQueriesTest, SampledHeightIsPulledInsideTheEdges) {
    auto* root = Tile(0, 0);
    auto* terrain = root->GetComponent<engine::Terrain>();
    // A slope on the tile: height rises with x.
    std::vector<float> h = {0, 0.25f, 0.5f, 0, 0.25f, 0.5f, 0, 0.25f, 0.5f};
    // Heights are fractions of the terrain's 200 m, three samples per row along x, so the ground
    // is 200 * 0.5 * x / 512 at x metres from the west edge.
    terrain->terrainData->SetHeights(h);
    // A point far to the west is pulled to 10 m inside the edge, about 1.95 m high; one far to the
    // east is pulled to 512 - 10 = 502 m, about 98 m high.
    EXPECT_NEAR(TerrainQueries::SampleTerrainHeightAtWorldPosition(*terrain, {-1000, 0, 0}, 10), 200 * 0.5f * 10 / 512,
                1e-3);
    EXPECT_NEAR(TerrainQueries::SampleTerrainHeightAtWorldPosition(*terrain, {1000, 0, 0}, 10),
                200 * 0.5f * 502 / 512, 1e-3);
}

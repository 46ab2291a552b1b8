/*
 * Checks terrain heights, slopes, splat weights and detail layers against values that can be
 * worked out by hand. Heights go in as fractions of the terrain's height, row by row along x, and
 * are read back in metres. One test also feeds the same data to a physics height field and casts
 * rays at it, so sampling and collision must agree on how each cell is split into triangles.
 * Refused input is expected to raise TerrainError.
 */
#include "platform/terrain/TerrainData.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// 5 x 5 samples over 40 m x 40 m, 100 m tall, heights rising 10 m per sample eastwards.
TerrainData Ramp() {
    TerrainData d;
    // The resolution comes before the heights because SetHeights refuses an array whose length
    // does not match the sample grid, here 5 * 5 = 25.
    d.SetHeightmapResolution(5);
    d.SetSize({40, 100, 40});
    std::vector<float> h(25);
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 5; ++x) h[z * 5 + x] = 0.1f * float(x);
    d.SetHeights(h);
    return d;
}

}  // namespace

TEST(TerrainData, HeightsAreSampledBilinearlyAndClamped) {
    TerrainData d = Ramp();
    // A normalised x of 0.125 is 5 m along the 40 m side, half way between the samples at 0 m and
    // 10 m, hence a height of 5 m. Positions of -1 and 2 are held to the nearest edge.
    struct Case {
        float nx, nz, metres;
    } cases[] = {{0, 0, 0}, {1, 1, 40}, {0.5f, 0.3f, 20}, {0.125f, 0.9f, 5}, {-1, 0.5f, 0}, {2, 0.5f, 40}};
    for (auto& c : cases) {
        EXPECT_NEAR(d.GetInterpolatedHeight(c.nx, c.nz), c.metres, 1e-4) << c.nx << "," << c.nz;
        EXPECT_NEAR(d.SampleLocal(c.nx * 40, c.nz * 40), c.metres, 1e-4) << c.nx << "," << c.nz;
    }
    EXPECT_FLOAT_EQ(d.GetHeight(2, 0), 20);
    // A sample index past the end is clamped to the last column, 4, which lies at 40 m.
    EXPECT_FLOAT_EQ(d.GetHeight(99, 0), 40);
    // Five samples span four intervals, so the spacing is 40 / 4 = 10 m; y is the full height, not
    // a spacing.
    EXPECT_EQ(d.heightmapScale(), glm::vec3(10, 100, 10));
}

TEST(TerrainData, SteepnessFollowsTheSlope) {
    TerrainData d = Ramp();  // rises 1 m per metre: 45 degrees
    EXPECT_NEAR(d.GetSteepness(0.5f, 0.5f), 45, 0.01);
    // Corners have neighbours on one side only. Dividing a one-sided difference by two steps would
    // halve the slope and give about 26.6 degrees.
    EXPECT_NEAR(d.GetSteepness(0.0f, 0.0f), 45, 0.01);
    EXPECT_NEAR(d.GetSteepness(1.0f, 1.0f), 45, 0.01);
    TerrainData flat;
    flat.SetHeightmapResolution(3);
    flat.SetSize({10, 10, 10});
    EXPECT_NEAR(flat.GetSteepness(0.3f, 0.7f), 0, 1e-4);
}

TEST(TerrainData, TriangulatedSampleMatchesTheColliderSurface) {
    TerrainData d;
    d.SetHeightmapResolution(9);
    d.SetSize({64, 50, 64});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<float> h(81);
    // Random corners make the cells uneven, so splitting a cell along the other diagonal, or
    // blending bilinearly, would miss the collider by far more than the tolerance below.
    for (auto& v : h) v = u(rng);
    d.SetHeights(h);
    PhysicsWorld w;
    w.AddCollider(ShapeDesc::HeightField(9, 9, d.HeightsInMetres(), d.size()), {0, 0, 0});
    for (int i = 0; i < 200; ++i) {
        float x = u(rng) * 64, z = u(rng) * 64;
        RaycastHit hit;
        // The ray starts far above the 50 m maximum height and points straight down. Without a hit
        // there would be no point to compare, so the test stops here.
        ASSERT_TRUE(w.Raycast({x, 10000, z}, {0, -1, 0}, hit));
        EXPECT_NEAR(hit.point.y, d.SampleLocal(x, z), 2e-2) << x << "," << z;
    }
}

TEST(TerrainData, SplatWeightsAndDetailLayersAreKeptPerCell) {
    TerrainData d;
    d.SetAlphamapResolution(4);
    d.SetTerrainLayers({{"grass", nullptr}, {"sand", nullptr}, {"rock", nullptr}});
    d.SetAlphamapWeight(3, 1, 2, 0.75f);
    d.SetAlphamapWeight(3, 1, 0, 0.25f);
    EXPECT_EQ(d.GetAlphamapWeights(3, 1), (std::vector<float>{0.25f, 0, 0.75f}));
    // The same indices swapped must still be empty, which catches a mix-up of x and z.
    EXPECT_EQ(d.GetAlphamapWeights(1, 3), (std::vector<float>{0, 0, 0}));
    EXPECT_THROW(d.GetAlphamapWeights(4, 0), TerrainError);
    EXPECT_THROW(d.SetAlphamapWeight(0, 0, 3, 1), TerrainError);

    d.SetDetailPrototypes({DetailPrototype{}, DetailPrototype{}});
    d.SetDetailResolution(8);
    d.SetDetailDensity(1, 7, 2, 3);
    EXPECT_EQ(d.GetDetailDensity(1, 7, 2), 3);
    // A layer is stored row by row: cell (7, 2) of an 8-wide layer is at index 23.
    EXPECT_EQ(d.GetDetailLayer(1)[2 * 8 + 7], 3);
    EXPECT_EQ(d.GetDetailLayer(0)[2 * 8 + 7], 0);
    EXPECT_THROW(d.GetDetailLayer(2), TerrainError);
    EXPECT_THROW(d.SetDetailDensity(0, 0, 0, -1), TerrainError);
}

TEST(TerrainData, BadInputIsRefused) {
    TerrainData d;
    EXPECT_THROW(d.SetHeightmapResolution(1), TerrainError);
    EXPECT_THROW(d.SetSize({0, 1, 1}), TerrainError);
    EXPECT_THROW(d.SetHeights({0.5f}), TerrainError);
    // A new TerrainData has 33 x 33 samples, and the refused resolution above must not have
    // changed that, or the last SetHeights would fail.
    std::vector<float> h(33 * 33, 0.0f);
    h[5] = NAN;
    EXPECT_THROW(d.SetHeights(h), TerrainError);
    h[5] = 3;  // out-of-range heights are clamped into 0..1
    d.SetHeights(h);
    EXPECT_FLOAT_EQ(d.GetHeightsNormalised()[5], 1);
}

/*
 * Checks the conversions between world positions, tile indices and scene names, all plain
 * functions without engine state. A tile has a current name, "City (x, y)", and an older numbered
 * one, and the availability check can fall back from the first to the second.
 */
#include "citymodel/landscape/TileNames.h"

#include <gtest/gtest.h>

using namespace Metrofab;
using namespace Metrofab::TileNames;

TEST(TileNames, TileUnderAPosition) {
    // Centred tiles round to the nearest index, with halves going to the even one: 2.5 gives 2 and
    // 3.5 gives 4. Otherwise the fraction is cut towards zero, so -600 / 512 gives -1.
    struct Case {
        glm::vec3 pos;
        bool centred;
        TileIndex tile;
    } cases[] = {
        {{-100, 0, 700}, true, {0, 1}},  {{-100, 0, 700}, false, {0, 1}}, {{1280, 0, 0}, true, {2, 0}},
        {{1792, 0, 0}, true, {4, 0}},    {{-1280, 0, 0}, true, {-2, 0}},  {{-256, 0, -255}, false, {0, 0}},
        {{-600, 0, 5000}, false, {-1, 9}}, {{0, 1e6f, 0}, true, {0, 0}},
    };
    for (auto& c : cases)
        EXPECT_EQ(TileAtWorldPosition(c.pos, 512, c.centred), c.tile) << c.pos.x << "," << c.pos.z << " " << c.centred;
}

TEST(TileNames, CornerOfATile) {
    // Centred tiles start half a tile earlier: 3 * 512 - 256 = 1280.
    EXPECT_EQ(WorldPositionForTile({3, -2}, 512, true), glm::vec3(1280, 0, -1280));
    EXPECT_EQ(WorldPositionForTile({3, -2}, 512, false), glm::vec3(1536, 0, -1024));
    EXPECT_EQ(WorldPositionForTile({0, 0}, 128, true), glm::vec3(-64, 0, -64));
}

TEST(TileNames, NamesAndTheirTiles) {
    EXPECT_EQ(SceneName("City", {3, -2}), "City (3, -2)");
    // The number is x + 100 * y, so 203 reads back as (3, 2).
    EXPECT_EQ(LegacySceneName("City", {3, 2}, 100), "City 203");
    struct Case {
        const char* name;
        TileIndex tile;
    } cases[] = {{"City (3, -2)", {3, -2}}, {"City 203", {3, 2}}, {"City (x, 4)", {0, 4}}, {"City", {0, 0}},
                 {"City zz", {0, 0}},       {"City ( 7 ,  8 )", {7, 8}}, {"City 5", {5, 0}}};
    for (auto& c : cases) EXPECT_EQ(GetTileFromSceneName(c.name, "City", 100), c.tile) << c.name;
}

TEST(TileNames, AvailabilityWithLegacyNames) {
    std::vector<std::string> legacy = {"City 203", "City 0", "City 5"};
    struct Case {
        std::string name;
        bool compat;
        bool available;
        std::string settled;
    } cases[] = {
        {"City (3, 2)", true, true, "City 203"},
        {"City (3, 2)", false, false, "City (3, 2)"},
        {"City (-1, 2)", true, false, "City (-1, 2)"},
        {"City (4, 2)", true, false, "City 204"},
        // 105 would read back as tile (5, 1): the legacy number is not this tile's own.
        {"City (105, 0)", true, false, "City (105, 0)"},
        {"City 203", true, true, "City 203"},
    };
    for (auto c : cases) {
        std::string name = c.name;
        // The call may rewrite the name to its numbered form, even when that scene is missing too,
        // as with 204. Negative indices have no such form and keep their name.
        EXPECT_EQ(IsSceneAvailable(name, legacy, c.compat, "City", 100), c.available) << c.name;
        EXPECT_EQ(name, c.settled) << c.name;
    }
    // An exact match is taken first, so the name is not rewritten although the fallback is on.
    std::string exact = "City (1, 1)";
    EXPECT_TRUE(IsSceneAvailable(exact, {"City (1, 1)"}, true, "City", 100));
    EXPECT_EQ(exact, "City (1, 1)");
}

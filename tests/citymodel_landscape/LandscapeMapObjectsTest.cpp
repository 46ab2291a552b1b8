// The tile's touch tests and clipping for generated map objects. The map objects here are
// minimal stand-ins of the layer generators' components, holding fixed outlines.

#include <unistd.h>

#include <gtest/gtest.h>

#include "TileWorld.h"

using namespace Metrofab;
using namespace tileworld;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// Turns pairs of world x and z into Clipper's integer points. The ring is closed implicitly, so
// the first point is not repeated at the end.
Path Ring(std::initializer_list<glm::vec2> pts) {
    Path p;
    for (auto v : pts) p.push_back(ToIntPoint(v.x, v.y));
    return p;
}

// Looks surfaces up by their id and returns null for an unknown one. The pointer refers into the
// vector, so the list must not change while a result is in use.
struct TestSurfaces : MapSurfaces {
    std::vector<Surface> types;
    const Surface* GetSurface(int id) const override {
        for (auto& t : types)
            if (t.unique_id == id) return &t;
        return nullptr;
    }
};

// Answers the outline requests with fixed paths, keeping the plain outline and the road-grown one
// apart so that a test can set them separately.
struct TestSurface : MapSurface {
    Paths outline, roadGrown;
    glm::vec3 centre{0.0f};
    int calls = 0;
    bool CalculatePolyWorld() override {
        ++calls;
        polyWorld = outline;
        return true;
    }
    bool CalculateRoadWorldPoly() override {
        ++calls;
        polyRoadWorld = roadGrown;
        return true;
    }
    glm::vec3 GetCentre(bool) override { return centre; }
};

// Ignores the extra arguments and does not check the index, so callers must stay below the count
// it reports.
struct TestShape : Shape {
    std::vector<glm::vec3> points;
    int GetPositionsCount(int, bool) const override { return int(points.size()); }
    glm::vec3 GetPosition(int, int i, bool, bool) const override { return points[std::size_t(i)]; }
};

struct TestRoad : MapRoad {
    Paths outline;
    // Null means a road without a centre line. The shape is a component owned by its game object,
    // not by the road.
    Shape* shape = nullptr;
    bool CalculatePolyWorld() override {
        polyWorld = outline;
        return true;
    }
    Shape* GetShape() override { return shape; }
};

struct TestFeature : MapFeature {
    Paths band;
    bool CalculatePolyWorld() override {
        polyWorld = band;
        return true;
    }
};

struct TestBuilding : MapBuilding {
    glm::vec3 centre{0.0f};
    glm::vec3 GetCentre(bool) override { return centre; }
};

class LandscapeMapObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        auto* map = CreateMapRoot(kSize);
        auto* surfaces = engine::GameObject::Create("Surfaces", map->transform())->AddComponent<TestSurfaces>();
        Surface water(7);
        water.isWater = true;
        Surface grass(3);
        surfaces->types = {water, grass};
        // The surfaces are attached below the map and filled before Init is called.
        map->GetComponent<Map>()->Init();
        auto* root = BuildTileRoot({0, 0}, 0);
        root->transform()->SetPosition({0, 0, 0});  // the tile square is 0..512 on both axes
        tile = root->GetComponent<Landscape>();
        objects = engine::GameObject::Create("Objects");
    }
    void TearDown() override { engine::Engine::Reset(); }
    Landscape* tile = nullptr;
    engine::GameObject* objects = nullptr;
};

}  // namespace

TEST_F(LandscapeMapObjectsTest, SurfacesRoadsFeaturesAndBuildings) {
    auto* s = objects->AddComponent<TestSurface>();
    // An outline crossing the east edge, its centre outside the tile.
    s->outline = s->roadGrown = {Ring({{500, 100}, {700, 100}, {700, 200}, {500, 200}})};
    s->centre = {600, 0, 150};
    s->type = 7;
    EXPECT_FALSE(tile->IsOverLandscape(*s, 0));  // water: only the centre counts
    // The edge at 512 still belongs to the tile.
    s->centre = {512, 0, 150};
    EXPECT_TRUE(tile->IsOverLandscape(*s, 0));
    s->type = 3;
    s->centre = {600, 0, 150};
    EXPECT_TRUE(tile->IsOverLandscape(*s, 0));  // the road-grown outline crosses the edge
    s->type = 99;                               // unknown type: the outline test
    EXPECT_TRUE(tile->IsOverLandscape(*s, 0));

    auto* r = objects->AddComponent<TestRoad>();
    // The ring comes no closer than 20 units to the tile's west edge, so a margin of 10 does not
    // reach it and one of 25 does.
    r->outline = {Ring({{-50, 10}, {-20, 10}, {-20, 20}})};
    EXPECT_FALSE(tile->IsOverLandscape(*r, 10));
    EXPECT_TRUE(tile->IsOverLandscape(*r, 25));

    auto* f = objects->AddComponent<TestFeature>();
    // No corner lies in the tile and no side crosses its border, so a test of points or edges
    // alone would miss this overlap.
    f->band = {Ring({{-100, -100}, {1000, -100}, {1000, 1000}, {-100, 1000}})};  // around the whole tile
    EXPECT_TRUE(tile->IsOverLandscape(*f, 0));

    auto* b = objects->AddComponent<TestBuilding>();
    // On the corner itself, which counts as inside; half a unit further east does not.
    b->centre = {512, 0, 0};
    EXPECT_TRUE(tile->IsOverLandscape(*b));
    b->centre = {512.5f, 0, 0};
    EXPECT_FALSE(tile->IsOverLandscape(*b));
}

TEST_F(LandscapeMapObjectsTest, ClipPositionsCutOutlinesAndCentreLinesToTheTile) {
    auto* s = objects->AddComponent<TestSurface>();
    s->outline = {Ring({{400, 100}, {700, 100}, {700, 300}, {400, 300}})};
    auto parts = tile->ClipPositions(*s);
    ASSERT_EQ(parts.size(), 1u);
    float maxX = 0;
    for (auto& p : parts[0]) maxX = std::max(maxX, p.x);
    // The part from 512 to 700 is cut off, leaving a rectangle from 400 to 512 with four corners.
    // The tolerance allows for the conversion to integer points and back.
    EXPECT_NEAR(maxX, 512, 1e-3);
    EXPECT_EQ(parts[0].size(), 4u);

    auto* r = objects->AddComponent<TestRoad>();
    EXPECT_TRUE(tile->ClipPositions(*r).empty());  // a node road has no line
    auto* shape = objects->AddComponent<TestShape>();
    // Enters from the west and leaves to the east, with one point in between. It has to come back
    // as a single line from 0 to 512, not split at the middle point.
    shape->points = {{-100, 0, 50}, {100, 0, 50}, {600, 0, 50}};
    r->shape = shape;
    auto lines = tile->ClipPositions(*r);
    ASSERT_EQ(lines.size(), 1u);
    // Start values beyond any coordinate used here, so the first point replaces both. An empty
    // line would keep them and fail the checks below.
    float lo = 1e9f, hi = -1e9f;
    for (auto& p : lines[0]) {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
        EXPECT_NEAR(p.z, 50, 1e-3);
    }
    EXPECT_NEAR(lo, 0, 1e-3);
    EXPECT_NEAR(hi, 512, 1e-3);
}

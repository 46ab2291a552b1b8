// Facades: storey selection, the facade mesh of one storey (rows, columns, atlas cells and
// their texture offsets, segments, corner stitching, the four-component texture channel) and
// the storeys stacked on generated buildings.
#include "RoadFixture.h"

#include "citylayers/Blueprint.h"
#include "citylayers/Facades.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/render/Gizmos.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

namespace citytest {
namespace {

using Metrofab::FACADE_ATLAS;
using Metrofab::FLOOR;

// A square footprint, clockwise seen from above.
std::vector<glm::vec2> Square(float side) { return {{0, side}, {side, side}, {side, 0}, {0, 0}}; }

class FacadeTest : public CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        engine::Random::InitState(3);
        planObject = engine::GameObject::Create("Plan");
        plan = planObject->AddComponent<Plan>();
        object = engine::GameObject::Create("Storey");
        blueprint = object->AddComponent<Blueprint>();
    }
    Storey MakeStorey(FLOOR floor, std::vector<int> facades = {}, int repeatFrom = 0, int segmentIndex = 0) {
        Storey s;
        s.plan = plan;
        s.floor = floor;
        s.facades = std::move(facades);
        s.repeatFromElement = repeatFrom;
        s.segmentIndex = segmentIndex;
        return s;
    }
    // One storey of that definition made current, then the mesh of the ring.
    std::shared_ptr<engine::Mesh> Build(const std::vector<glm::vec2>& ring, float resolution, FACADE_ATLAS atlas,
                                        float facadeSize = 3.0f, bool hole = false) {
        blueprint->resolution = resolution;
        return blueprint->CreateFacadesMesh(ring, facadeSize, atlas, 0.75f, hole, 0.25f, 0.75f);
    }
    std::vector<int> Selected() const { return *blueprint->selectedFacades; }

    engine::GameObject* planObject = nullptr;
    Plan* plan = nullptr;
    engine::GameObject* object = nullptr;
    Blueprint* blueprint = nullptr;
};

TEST_F(FacadeTest, PlanAtlasSizesAndMaterials) {
    EXPECT_EQ(Plan::GetFacadeTexturesCount(FACADE_ATLAS::SingleTexture), 1);
    EXPECT_EQ(Plan::GetFacadeTexturesCount(FACADE_ATLAS::TwoByTwo), 4);
    EXPECT_EQ(Plan::GetFacadeTexturesCount(FACADE_ATLAS::FourByFour), 16);
    EXPECT_FLOAT_EQ(Plan::GetFacadeTextureSize(FACADE_ATLAS::FourByFour), 0.25f);
    plan->facadeAtlas = FACADE_ATLAS::TwoByTwo;
    EXPECT_EQ(plan->GetFacadeTexturesCount(), 4);
    EXPECT_FLOAT_EQ(plan->GetFacadeTextureSize(), 0.5f);
    auto textured = std::make_shared<engine::Material>(nullptr);
    auto simple = std::make_shared<engine::Material>(nullptr);
    plan->facadeMaterialSimple = simple;
    EXPECT_EQ(plan->GetFacadeMaterial(1.0f), simple);
    plan->facadeMaterial = textured;
    EXPECT_EQ(plan->GetFacadeMaterial(1.0f), textured);
    EXPECT_EQ(plan->GetFacadeMaterial(0.0f), simple);
    plan->facadeGroups = {"brick", "glass"};
    EXPECT_EQ(plan->GetFacadeGroupNames(), (std::vector<std::string>{"brick", "glass"}));
    blueprint->roofPitch = 9;
    EXPECT_FLOAT_EQ(blueprint->GetRoofPitchRatio(), 0.75f);
}

TEST_F(FacadeTest, SelectStoreyCyclesThroughOneKindAndFallsBack) {
    blueprint->storeys = {MakeStorey(FLOOR::Ground), MakeStorey(FLOOR::Middle, {1}), MakeStorey(FLOOR::Middle, {2}),
                          MakeStorey(FLOOR::Top)};
    int prev = 1;
    EXPECT_EQ(blueprint->SelectStorey(FLOOR::Middle, prev), &blueprint->storeys[2]);
    EXPECT_EQ(prev, 2);
    EXPECT_EQ(blueprint->SelectStorey(FLOOR::Middle, prev), &blueprint->storeys[1]);
    EXPECT_EQ(prev, 1);
    EXPECT_EQ(blueprint->floor, FLOOR::Middle);
    EXPECT_EQ(blueprint->CurrentStorey(), &blueprint->storeys[1]);
    // Any remembered index is taken round the list, never read out of range.
    for (int start : {-7, -1, 4, 1000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        int p = start;
        const Storey* s = blueprint->SelectStorey(FLOOR::Top, p);
        EXPECT_EQ(s, &blueprint->storeys[3]) << start;
        EXPECT_EQ(p, 3) << start;
    }
    // No basement: the first middle storey, with segments everywhere, the index kept.
    prev = 0;
    EXPECT_EQ(blueprint->SelectStorey(FLOOR::Basement, prev), &blueprint->storeys[1]);
    EXPECT_TRUE(blueprint->useSegmentTexture);
    EXPECT_EQ(prev, 0);
    EXPECT_EQ(blueprint->SelectStorey(FLOOR::Ground, prev), &blueprint->storeys[0]);
    EXPECT_FALSE(blueprint->useSegmentTexture);

    blueprint->storeys = {MakeStorey(FLOOR::Ground), MakeStorey(FLOOR::Middle)};
    EXPECT_EQ(blueprint->SelectStorey(FLOOR::Top, prev), &blueprint->storeys[1]);  // no top: first middle
    blueprint->storeys = {MakeStorey(FLOOR::Ground)};
    EXPECT_EQ(blueprint->SelectStorey(FLOOR::Top, prev), &blueprint->storeys[0]);  // no middle: the first
    blueprint->storeys.clear();
    EXPECT_EQ(blueprint->SelectStorey(FLOOR::Top, prev), nullptr);
    // The current storey no longer exists in the emptied list.
    EXPECT_EQ(blueprint->CurrentStorey(), nullptr);
}

TEST_F(FacadeTest, RowsColumnsAndStitchingFollowTheResolution) {
    struct Case {
        float resolution, side;
        int rows, columns;  // per wall
        int stitched;       // corner triangles in all
    } cases[] = {
        {0.0f, 10.0f, 1, 1, 0},        // one quad per wall, no stitching
        {1.0f, 10.0f, 4, 11, 4 * 2 * 4},  // 3 m storeys: 4 rows, a 10 m wall: 11 columns
        {0.1f, 5.0f, 1, 2, 4 * 2 * 1},  // at least 2 columns with a resolution
        {2.0f, 2.0f, 7, 5, 4 * 2 * 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolution);
        const auto mesh = Build(Square(c.side), c.resolution, FACADE_ATLAS::SingleTexture);
        const int perWall = (c.rows + 1) * (c.columns + 1);
        EXPECT_EQ(mesh->vertexCount(), 4 * perWall);
        EXPECT_EQ(mesh->triangleCount(), 4 * 2 * c.rows * c.columns + c.stitched);
        EXPECT_EQ(mesh->uv4.size(), mesh->vertices.size());
        EXPECT_EQ(mesh->uv.size(), mesh->vertices.size());
        EXPECT_EQ(mesh->colors.size(), mesh->vertices.size());
        // The storey reaches from the altitude up by one facade, row by row.
        std::set<float> heights;
        for (const auto& v : mesh->vertices) heights.insert(v.y);
        EXPECT_EQ(heights.size(), static_cast<size_t>(c.rows + 1));
        EXPECT_FLOAT_EQ(*heights.begin(), 0.0f);
        EXPECT_FLOAT_EQ(*heights.rbegin(), 3.0f);
    }
    // A straight point (no turn) is not stitched.
    const auto straight = Build({{0, 10}, {5, 10}, {10, 10}, {10, 0}, {0, 0}}, 1.0f, FACADE_ATLAS::SingleTexture);
    int triangles = 0;
    for (float len : {5.0f, 5.0f, 10.0f, 10.0f, 10.0f}) triangles += 2 * 4 * (static_cast<int>(len) + 1);
    EXPECT_EQ(straight->triangleCount(), triangles + 4 * 2 * 4);
}

TEST_F(FacadeTest, AtlasCellsGiveTheTextureOffsets) {
    // FourByFour, cell 6 holds texture 9: column 2, row 1.
    plan->facadeAtlas = FACADE_ATLAS::FourByFour;
    plan->facadeTextures[6] = 9;
    blueprint->storeys = {MakeStorey(FLOOR::Ground, {9}, 0, 13)};
    int prev = -1;
    blueprint->SelectStorey(FLOOR::Ground, prev);
    const auto mesh = Build(Square(10.0f), 0.0f, FACADE_ATLAS::FourByFour);
    EXPECT_EQ(Selected(), (std::vector<int>{6, 6, 6, 6}));
    EXPECT_EQ(*blueprint->facadeIsSegment, (std::vector<bool>{false, false, false, false}));
    // Wall 0: vertices (k, j) = (0, 0), (1, 0), (0, 1), (1, 1).
    EXPECT_FLOAT_EQ(mesh->uv4[0].x, 0.5f);
    EXPECT_FLOAT_EQ(mesh->uv4[0].y, 0.25f);
    EXPECT_FLOAT_EQ(mesh->uv4[1].x, 0.75f);  // a full facade is one cell wide
    EXPECT_FLOAT_EQ(mesh->uv4[3].y, 0.5f);   // and one cell high
    EXPECT_EQ(mesh->uv[3], glm::vec2(mesh->uv4[3].x, mesh->uv4[3].y));
    // The last two components are the wall's random values, also in the colours with the
    // building's.
    for (int wall = 0; wall < 4; ++wall) {
        const glm::vec4 first = mesh->uv4[static_cast<size_t>(wall * 4)];
        EXPECT_TRUE(first.z >= 0.0f && first.z <= 1.0f && first.w >= 0.0f && first.w <= 1.0f);
        for (int i = 0; i < 4; ++i) {
            const size_t v = static_cast<size_t>(wall * 4 + i);
            EXPECT_EQ(mesh->uv4[v].z, first.z);
            EXPECT_EQ(mesh->uv4[v].w, first.w);
            EXPECT_EQ(mesh->colors[v].r, 0.25f);
            EXPECT_EQ(mesh->colors[v].g, 0.75f);
            EXPECT_EQ(mesh->colors[v].b, first.z);
            EXPECT_EQ(mesh->colors[v].a, first.w);
        }
    }
    // A texture in no cell keeps the segment cell: 13 is column 1, row 3.
    blueprint->storeys[0].facades = {4};
    blueprint->selectedFacades->clear();
    const auto other = Build(Square(10.0f), 0.0f, FACADE_ATLAS::FourByFour);
    EXPECT_EQ(Selected(), (std::vector<int>{13, 13, 13, 13}));
    EXPECT_FLOAT_EQ(other->uv4[0].x, 0.25f);
    EXPECT_FLOAT_EQ(other->uv4[0].y, 0.75f);
}

TEST_F(FacadeTest, FacadesRepeatFromTheirElementAndSegmentsUseTheSegmentCell) {
    plan->facadeAtlas = FACADE_ATLAS::TwoByTwo;
    plan->facadeTextures = {5, 7, 0, 0};
    blueprint->storeys = {MakeStorey(FLOOR::Ground, {5, 7}, 1, 3)};
    int prev = -1;
    blueprint->SelectStorey(FLOOR::Ground, prev);
    Build(Square(10.0f), 0.0f, FACADE_ATLAS::TwoByTwo);
    std::vector<int> textures;
    for (int g : Selected()) textures.push_back(plan->facadeTextures[static_cast<size_t>(g)]);
    EXPECT_EQ(textures, (std::vector<int>{5, 7, 7, 7}));

    // A 2 m wall is a segment (below 3 x 0.75 - 0.01 = 2.24 m), a 2.3 m one is not; the
    // segment's texture is as wide as its share of a facade.
    blueprint->selectedFacades->clear();
    blueprint->facadeIsSegment->clear();
    const auto mesh = Build({{0, 2.3f}, {2.3f, 2.3f}, {2.3f, 0.3f}, {0, 0.3f}}, 0.0f, FACADE_ATLAS::TwoByTwo);
    EXPECT_EQ(*blueprint->facadeIsSegment, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 3, 1, 3}));  // the facade counter skips segments
    // Wall 1 (the 2 m segment) in cell 3 (column 1, row 1): u from 0.5 across 0.5 x 2 / 3.
    EXPECT_FLOAT_EQ(mesh->uv4[4].x, 0.5f);
    EXPECT_FLOAT_EQ(mesh->uv4[5].x, 0.5f + 0.5f * 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(mesh->uv4[4].y, 0.5f);

    // With a resolution, a segment's last inner column sits at 0.999 of the wall and the
    // texture closes on the cell's edge.
    blueprint->selectedFacades->clear();
    const auto fine = Build({{0, 2}, {2, 2}, {2, 0}, {0, 0}}, 1.0f, FACADE_ATLAS::TwoByTwo);
    const int C = 3;  // 2 m at 1 per metre, plus 1
    EXPECT_NEAR(fine->vertices[C - 1].x, 0.999f * 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(fine->uv4[C - 1].x, 0.5f + 0.5f * 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(fine->uv4[C].x, 0.5f + 0.5f);
}

TEST_F(FacadeTest, ACellIsDrawnAmongTheCellsHoldingTheTexture) {
    plan->facadeAtlas = FACADE_ATLAS::FourByFour;
    plan->facadeTextures.fill(1);
    for (size_t c : {2u, 9u, 14u}) plan->facadeTextures[c] = 3;
    blueprint->storeys = {MakeStorey(FLOOR::Middle, {3})};
    int prev = 0;
    blueprint->SelectStorey(FLOOR::Middle, prev);
    std::vector<glm::vec2> ring;
    for (int i = 0; i < 90; ++i) {
        const float a = -6.2831853f * static_cast<float>(i) / 90.0f;  // clockwise
        ring.emplace_back(60.0f * std::cos(a), 60.0f * std::sin(a));
    }
    Build(ring, 0.0f, FACADE_ATLAS::FourByFour);
    std::map<int, int> drawn;
    for (int g : Selected()) ++drawn[g];
    EXPECT_EQ(drawn.size(), 3u);
    for (int c : {2, 9, 14}) EXPECT_GT(drawn[c], 10) << c;

    // Only one cell holds it: that one, every time (no drawing by trial and error).
    plan->facadeTextures.fill(1);
    plan->facadeTextures[15] = 3;
    blueprint->selectedFacades->clear();
    Build(ring, 0.0f, FACADE_ATLAS::FourByFour);
    EXPECT_EQ(Selected(), std::vector<int>(90, 15));
}

TEST_F(FacadeTest, ARebuildWithoutAStoreyReusesTheEarlierChoices) {
    plan->facadeAtlas = FACADE_ATLAS::TwoByTwo;
    blueprint->ConstructFacades(nullptr, 3.0f, FACADE_ATLAS::TwoByTwo, 0.75f, Square(10.0f), 0.1f, 0.2f, 6.0f, 0.0f,
                                false, nullptr, nullptr);
    // No storey and no choices: every wall takes the first cell, nothing is read past the list.
    EXPECT_TRUE(Selected().empty());
    auto* filter = object->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh);
    EXPECT_FLOAT_EQ(filter->sharedMesh->uv4[0].x, 0.0f);
    EXPECT_FLOAT_EQ(filter->sharedMesh->vertices[0].y, 6.0f);
    EXPECT_FLOAT_EQ(blueprint->altitude, 6.0f);
    ASSERT_NE(object->GetComponent<engine::MeshRenderer>(), nullptr);

    const std::vector<int> earlier = {3, 2};  // fewer than the walls
    const std::vector<bool> segments = {false, false};
    blueprint->ConstructFacades(nullptr, 3.0f, FACADE_ATLAS::TwoByTwo, 0.75f, Square(10.0f), 0.1f, 0.2f, 0.0f, 0.0f,
                                false, &earlier, &segments);
    EXPECT_EQ(Selected(), earlier);
    const auto& mesh = *filter->sharedMesh;
    EXPECT_FLOAT_EQ(mesh.uv4[0].x, 0.5f);   // cell 3: column 1
    EXPECT_FLOAT_EQ(mesh.uv4[0].y, 0.5f);   // row 1
    EXPECT_FLOAT_EQ(mesh.uv4[4].x, 0.0f);   // cell 2: column 0
    EXPECT_FLOAT_EQ(mesh.uv4[4].y, 0.5f);
    EXPECT_FLOAT_EQ(mesh.uv4[8].x, 0.0f);   // walls 2 and 3: no choice, the first cell
    EXPECT_FLOAT_EQ(mesh.uv4[12].y, 0.0f);
    ASSERT_EQ(blueprint->facadeLocations->size(), 4u);
    EXPECT_EQ((*blueprint->facadeLocations)[1], glm::vec3(10, 0, 10));
}

TEST_F(FacadeTest, ANonPositiveFacadeSizeOrANegativeResolutionIsRefused) {
    for (float size : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_THROW(Build(Square(10.0f), 1.0f, FACADE_ATLAS::SingleTexture, size), std::invalid_argument) << size;
    EXPECT_THROW(Build(Square(10.0f), -1.0f, FACADE_ATLAS::SingleTexture), std::invalid_argument);
    EXPECT_THROW(Build(Square(10.0f), 1.0e9f, FACADE_ATLAS::SingleTexture), std::invalid_argument);
    EXPECT_THROW(Build(Square(10.0f), 0.0f, static_cast<FACADE_ATLAS>(3)), std::invalid_argument);
    // Nothing was half built.
    EXPECT_EQ(object->GetComponent<engine::MeshFilter>(), nullptr);
}

TEST_F(FacadeTest, OuterWallsFaceOutwardsAndCourtyardWallsInwards) {
    for (bool hole : {false, true}) {
        SCOPED_TRACE(hole);
        const auto mesh = Build(Square(10.0f), 0.5f, FACADE_ATLAS::SingleTexture, 3.0f, hole);
        int checked = 0;
        for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
            const glm::vec3 a = mesh->vertices[static_cast<size_t>(mesh->triangles[t])],
                            b = mesh->vertices[static_cast<size_t>(mesh->triangles[t + 1])],
                            c = mesh->vertices[static_cast<size_t>(mesh->triangles[t + 2])];
            const glm::vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-6f) continue;  // corner stitches are flat at a sharp corner
            const glm::vec3 mid = (a + b + c) / 3.0f;
            const glm::vec2 out(mid.x - 5.0f, mid.z - 5.0f);
            // An outer ring faces away from the centre, a courtyard ring towards it.
            EXPECT_GT((hole ? -1.0f : 1.0f) * glm::dot(glm::vec2(n.x, n.z), out), 0.0f);
            ++checked;
        }
        EXPECT_GT(checked, 16);
    }
}

TEST_F(FacadeTest, LevelsShareTheBlueprintsListsAndPreviewsComeFromTheFirstPlan) {
    blueprint->storeys = {MakeStorey(FLOOR::Ground, {0})};
    int prev = -1;
    blueprint->SelectStorey(FLOOR::Ground, prev);
    Build(Square(4.0f), 0.0f, FACADE_ATLAS::SingleTexture);
    auto* levelObject = engine::GameObject::Create("Level 2");
    blueprint->AddLevel(levelObject->transform(), 2);
    auto* level = levelObject->GetComponent<Level>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetLevel(), 2);
    EXPECT_EQ(level->plan.Get(), plan);
    EXPECT_EQ(level->facadeTextures, blueprint->selectedFacades);  // the same lists
    EXPECT_EQ(level->facadeLocations, blueprint->facadeLocations);
    EXPECT_EQ(level->facadeIsSegment, blueprint->facadeIsSegment);
    level->SetLevel(5);
    EXPECT_EQ(level->GetLevel(), 5);

    // Selected with a wall under the pointer: that wall's four corners and edges in red.
    engine::Gizmos::DrawPass();
    EXPECT_TRUE(engine::Gizmos::Draws().empty());
    level->selected = true;
    level->mouseOverFacade = 3;  // the last wall, from (0, 0) back to (0, 4)
    levelObject->transform()->SetPosition({0, 2, 0});
    engine::Gizmos::DrawPass();
    const auto& draws = engine::Gizmos::Draws();
    ASSERT_EQ(draws.size(), 8u);
    EXPECT_EQ(draws[0].kind, engine::GizmoKind::WireCube);
    EXPECT_EQ(draws[0].from, glm::vec3(0, 2, 0));
    EXPECT_EQ(draws[1].from, glm::vec3(0, 2, 4));
    EXPECT_EQ(draws[3].from, glm::vec3(0, 5, 4));  // a facade higher
    EXPECT_EQ(draws[4].kind, engine::GizmoKind::Line);
    level->mouseOverFacade = 4;  // no such wall
    engine::Gizmos::DrawPass();
    EXPECT_TRUE(engine::Gizmos::Draws().empty());

    // Previews: the textured material's picture, else a swatch of a colour, else the simple one.
    EXPECT_EQ(blueprint->GetPreviewTexture(), nullptr);
    auto simple = std::make_shared<engine::Material>(nullptr);
    simple->colors["_Tint"] = engine::Color{0, 1, 0, 1};
    plan->facadeMaterialSimple = simple;
    auto tinted = blueprint->GetPreviewTexture();
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(tinted->width(), 128);
    auto textured = std::make_shared<engine::Material>(nullptr);
    auto picture = std::make_shared<engine::Texture2D>(8, 8);
    textured->SetMainTexture(picture);
    plan->facadeMaterial = textured;
    EXPECT_EQ(blueprint->GetPreviewTexture(), picture);
    blueprint->storeys.clear();
    EXPECT_EQ(blueprint->GetPreviewTexture(), nullptr);
}

// One blueprint building two storeys: the Level of the first keeps the first storey's lists.
TEST_F(FacadeTest, ALevelKeepsItsStoreysListsWhenTheBlueprintBuildsTheNext) {
    blueprint->storeys = {MakeStorey(FLOOR::Ground, {0})};
    int prev = -1;
    blueprint->SelectStorey(FLOOR::Ground, prev);
    auto* first = engine::GameObject::Create("Level 0");
    auto* second = engine::GameObject::Create("Level 1");
    blueprint->ConstructFacades(nullptr, 3.0f, FACADE_ATLAS::SingleTexture, 0.75f, Square(10.0f), 0.1f, 0.2f, 0.0f,
                                0.0f, false, nullptr, nullptr);
    blueprint->AddLevel(first->transform(), 0);
    const std::vector<glm::vec2> triangle = {{0, 0}, {0, 10}, {10, 0}};
    blueprint->ConstructFacades(nullptr, 3.0f, FACADE_ATLAS::SingleTexture, 0.75f, triangle, 0.1f, 0.2f, 3.0f, 0.0f,
                                false, nullptr, nullptr);
    blueprint->AddLevel(second->transform(), 1);
    const Level* l0 = first->GetComponent<Level>();
    const Level* l1 = second->GetComponent<Level>();
    ASSERT_TRUE(l0 && l1);
    EXPECT_EQ(l0->facadeTextures->size(), 4u);
    EXPECT_EQ(l0->facadeIsSegment->size(), 4u);
    EXPECT_EQ(l0->facadeLocations->size(), 4u);
    EXPECT_EQ(l1->facadeTextures->size(), 3u);
    EXPECT_EQ(l1->facadeIsSegment->size(), 3u);
    EXPECT_EQ(l1->facadeLocations->size(), 3u);
    EXPECT_EQ(l1->facadeTextures, blueprint->selectedFacades);
}

// Storeys stacked on generated buildings: the building's height in whole facades, Ground to
// Top, one Level each.
TEST_F(CityTest, FacadesStackTheStoreysOfEachBuilding) {
    const auto tall = city.Square(100, 100, 12, {OSM_Tag("building", "yes"), OSM_Tag("building:levels", "5")});
    const auto raised = city.Square(200, 100, 12,
                                    {OSM_Tag("building", "yes"), OSM_Tag("height", "7"), OSM_Tag("building:min_height", "3")});
    // A courtyard building: the inner ring's walls face the yard.
    const auto outer = city.Square(300, 100, 30, {});
    const auto inner = city.Square(310, 110, 10, {});
    const auto yard = city.Relation({{outer, "outer"}, {inner, "inner"}}, {OSM_Tag("building", "yes")});
    generator = std::make_unique<CityGenerator>(city.db);
    generator->Run();
    auto buildingOf = [&](uint64_t id) -> MapBuilding* {
        for (MapBuilding* b : generator->buildings().GetMapBuildings(true))
            if (b->SourceId() == id) return b;
        return nullptr;
    };
    struct Case {
        uint64_t id;
        size_t storeys, rings;
        float bottom, top;
    } cases[] = {{tall, 5, 1, 0, 15}, {raised, 2, 1, 3, 10}, {yard, 2, 2, 0, 6}};
    const Layer layer = generator->FacadeLayer();
    for (const auto& c : cases) {
        MapBuilding* b = buildingOf(c.id);
        ASSERT_NE(b, nullptr) << c.id;
        const auto levels = b->GetComponentsInChildren<Level>(true);
        ASSERT_EQ(levels.size(), c.storeys * c.rings) << c.id;
        std::set<int> indices;
        for (const Level* l : levels) indices.insert(l->GetLevel());
        EXPECT_EQ(indices.size(), c.storeys);
        const auto blueprints = b->GetComponentsInChildren<Blueprint>(true);
        EXPECT_EQ(blueprints.front()->floor, FLOOR::Ground);
        EXPECT_EQ(blueprints.back()->floor, c.storeys > 1 ? FLOOR::Top : FLOOR::Ground);
        const auto mesh = MergedFacadeMesh(*b);
        ASSERT_NE(mesh, nullptr);
        EXPECT_NEAR(mesh->bounds.min().y, c.bottom, 1e-4f) << c.id;
        EXPECT_NEAR(mesh->bounds.max().y, c.top, 1e-4f) << c.id;
        EXPECT_EQ(mesh->uv4.size(), mesh->vertices.size());
        const LayerObject* o = nullptr;
        for (const auto& lo : layer.objects)
            if (lo.osmId == c.id) o = &lo;
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->properties["storeys"], c.storeys);
    }
    // The inner ring of the yard faces into the yard: its walls' normals point to the yard's
    // centre, the outer ring's away from it.
    MapBuilding* y = buildingOf(yard);
    const glm::vec3 centre = MergedFacadeMesh(*y)->bounds.center;
    int inwards = 0, outwards = 0;
    for (Blueprint* bp : y->GetComponentsInChildren<Blueprint>(true)) {
        const auto& m = *bp->GetComponent<engine::MeshFilter>()->sharedMesh;
        for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
            const glm::vec3 a = m.vertices[static_cast<size_t>(m.triangles[t])],
                            b2 = m.vertices[static_cast<size_t>(m.triangles[t + 1])],
                            c2 = m.vertices[static_cast<size_t>(m.triangles[t + 2])];
            const glm::vec3 n = glm::cross(b2 - a, c2 - a);
            if (glm::length(n) < 1e-6f) continue;
            const glm::vec3 mid = (a + b2 + c2) / 3.0f;
            const bool innerRing = std::fabs(mid.x - centre.x) < 6.0f && std::fabs(mid.z - centre.z) < 6.0f;
            const float away = glm::dot(glm::vec2(n.x, n.z), glm::vec2(mid.x - centre.x, mid.z - centre.z));
            if (innerRing) {
                EXPECT_LT(away, 0.0f);
                ++inwards;
            } else {
                EXPECT_GT(away, 0.0f);
                ++outwards;
            }
        }
    }
    EXPECT_GT(inwards, 0);
    EXPECT_GT(outwards, 0);

    // The same building gets the same facades when built again.
    auto choices = [](const MapBuilding& b) {
        std::vector<int> out;
        for (Blueprint* bp : b.GetComponentsInChildren<Blueprint>(true))
            out.insert(out.end(), bp->selectedFacades->begin(), bp->selectedFacades->end());
        return out;
    };
    MapBuilding* t = buildingOf(tall);
    const auto first = choices(*t);
    ASSERT_EQ(first.size(), 5u * 4u);
    engine::Object::DestroyImmediate(t->transform()->Find("Facades")->gameObject());
    const FacadeProfile profile = DefaultFacadeProfile();
    FacadeStyle style;
    style.storeys = profile.storeys;
    for (auto& s : style.storeys) s.plan = &generator->facadePlan();
    style.resolution = profile.resolution;
    style.seed = profile.seed;
    EXPECT_EQ(BuildFacades(*t, style).storeys, 5u);
    EXPECT_EQ(choices(*t), first);

    // A building of no height gets no facades.
    t->height = 0.0f;
    EXPECT_EQ(BuildFacades(*t, style).storeys, 0u);
}

}  // namespace
}  // namespace citytest

/*
 * Checks how ShapeMesh pairs the nodes of two outlines into segments, picks a template for each
 * place and builds or clones objects along them. A fixture gives each test a fresh engine world
 * with the map and layer singletons and one landscape tile, whose position decides which places
 * get an object. The tests go from the inside out: pairing, then template choice by rules and by
 * noise filter, then whole Extrude and Clone calls with their filters by tile, road and collider.
 * Captured log messages are checked beside return values.
 */
#include "MeshFixture.h"

#include "citymodel/Data.h"
#include "citymodel/LayerManager.h"
#include "citymodel/Map.h"
#include "citymodel/UtilityScene.h"
#include "citymodel/landscape/Landscape.h"

#include "platform/Random.h"

#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/physics/Colliders.h"

#include <gtest/gtest.h>

#include <map>

using namespace Metrofab::Layers;
using namespace meshtest;

namespace {

// GoogleTest builds a new fixture object for each test, so nothing stored here carries over. The
// pointers are raw and not owned: the components belong to GameObjects made through the engine.
class ShapeMeshTest : public testing::Test {
protected:
    // The reset comes first, since objects left in the world by an earlier test could be picked up
    // by distance and collider queries. Map gets its data before it becomes the instance, so
    // nobody can reach it half configured.
    void SetUp() override {
        engine::Engine::Reset();
        auto* root = engine::GameObject::Create("Map");
        auto* data = root->AddComponent<Metrofab::Data>();
        // Medium goes with the 512 m tile made below. The rings at 40 to 60 and the path at 100 to
        // 140 both lie inside it until a test moves the tile.
        data->terrainSize = Metrofab::TERRAIN_SIZE::Medium;
        layers = root->AddComponent<Metrofab::LayerManager>();
        map = root->AddComponent<Metrofab::Map>();
        map->data = data;
        Metrofab::Map::SetInstance(map);
        Metrofab::LayerManager::SetInstance(layers);
        // One 512 m tile from the origin.
        tile = engine::GameObject::Create("Landscape")->AddComponent<Metrofab::Landscape>();
    }
    // Both static instances are cleared before the engine reset, so neither is left pointing at a
    // component of a world that is gone.
    void TearDown() override {
        Metrofab::Map::SetInstance(nullptr);
        Metrofab::LayerManager::SetInstance(nullptr);
        engine::Engine::Reset();
    }

    // A ring of nodes: the square of side `side` centred on (c, c).
    Shape* Ring(float c, float side) {
        // Half the side on either way of the centre: Ring(50, 20) has its corners at 40 and 60,
        // Ring(50, 16) at 42 and 58, which leaves a 2 m gap between the two.
        const float h = side / 2;
        std::vector<glm::vec3> pts{{c - h, 0, c - h}, {c + h, 0, c - h}, {c + h, 0, c + h}, {c - h, 0, c + h}};
        auto* s = engine::GameObject::Create("ring")->AddComponent<Shape>();
        // The first argument asks for nodes, which the pairing works on. The closed flag is false
        // and the first point is not repeated, so there are exactly four nodes, and closing the
        // loop is left to ShapeMesh.
        EXPECT_TRUE(s->Setup(true, &pts, false, 0.01f, 0.0f, 2.0f, 0.01f, NodeSpacing::Original, 0.0f, false, false,
                             false, CornerType::Rounded));
        return s;
    }
    ShapeMesh* NewShapeMesh() { return engine::GameObject::Create("shape mesh")->AddComponent<ShapeMesh>(); }
    // A 4 m kerb template that stretches itself over its segment.
    engine::GameObject* Kerb(const char* name) {
        auto* t = MeshObject(name, Box({0, 0, 0}, {4, 0.2f, 1}));
        t->AddComponent<MeshExtender>()->threshold = 0.1f;
        return t;
    }

    Metrofab::Map* map = nullptr;
    Metrofab::LayerManager* layers = nullptr;
    Metrofab::Landscape* tile = nullptr;
    // Being a member, it is constructed before SetUp runs, so it also captures what is logged
    // while the world is built.
    engine::LogCapture log;
};

// Four node pairs make four segments when the last pair links back to the first, and three when
// the run stays open.
TEST_F(ShapeMeshTest, TwoFourNodeRingsGiveFourSegmentsClosedAndThreeOpen) {
    Shape* outer = Ring(50, 20);
    Shape* inner = Ring(50, 16);
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed);
        auto* sm = NewShapeMesh();
        sm->outer = outer;
        sm->inner = inner;
        sm->closed = closed;
        for (int run = 0; run < 2; ++run) {  // pairing again gives the same segments
            ASSERT_TRUE(sm->CalculateSegments());
            ASSERT_EQ(sm->segments.size(), closed ? 4u : 3u);
            for (const auto& s : sm->segments) {
                // Each outer corner faces the inner corner 2 m in along the diagonal.
                EXPECT_NEAR(glm::length(s.outerStart.Get()->transform()->position() -
                                        s.innerStart.Get()->transform()->position()),
                            std::sqrt(8.0f), 1e-4f);
                // The length follows the 20 m outer side, not the 16 m inner one.
                EXPECT_NEAR(s.GetLength(), 20.0f, 1e-4f);
            }
            // When closed, the last segment must end on the very node the first one began with;
            // the pointers are compared, not the positions.
            EXPECT_EQ(sm->segments.back().outerEnd.Get(), closed ? sm->segments.front().outerStart.Get()
                                                                 : sm->segments.back().outerEnd.Get());
        }
    }
}

TEST_F(ShapeMeshTest, NodeWithoutPartnerIsNotPaired) {
    Shape* outer = Ring(50, 20);
    Shape* inner = Ring(50, 16);
    // A fifth outer node 40 m from every inner node: no friend within 10 m.
    std::vector<glm::vec3> pts{{40, 0, 40}, {60, 0, 40}, {100, 0, 50}, {60, 0, 60}, {40, 0, 60}};
    // Setup on the same Shape replaces the outline and nodes that Ring gave it, so five outer
    // nodes now face four inner ones.
    outer->Setup(true, &pts, false, 0.01f, 0.0f, 2.0f, 0.01f, NodeSpacing::Original, 0.0f, false, false, false,
                 CornerType::Rounded);
    auto* sm = NewShapeMesh();
    sm->outer = outer;
    sm->inner = inner;
    sm->closed = true;
    ASSERT_TRUE(sm->CalculateSegments());
    // The lone node is left out and its neighbours are joined directly: (60, 40) to (60, 60)
    // becomes one segment, so four pairs still close into four segments.
    ASSERT_EQ(sm->segments.size(), 4u);
    for (const auto& s : sm->segments) {
        ASSERT_TRUE(s.innerStart && s.innerEnd);
        // Checking the starts is enough, because in a closed loop each node that ends a segment
        // also starts the next one.
        EXPECT_NE(s.outerStart.Get()->transform()->position().x, 100.0f);
    }
    EXPECT_TRUE(log.Contains("ShapeNode::SetFriendNode - cant find friend"));
}

TEST_F(ShapeMeshTest, RulesPickTemplatesByLengthRandomDrawAndLayer) {
    std::vector<engine::GameObject*> templates{MeshObject("t0", Box({0, 0, 0}, {1, 1, 1})),
                                               MeshObject("t1", Box({0, 0, 0}, {1, 1, 1})),
                                               MeshObject("t2", Box({0, 0, 0}, {1, 1, 1}))};
    // Only the length along x varies; the inner nodes run parallel, 1 m away.
    auto segment = [](float length) {
        ShapeSegment s;
        s.outerStart = Node({0, 0, 0});
        s.outerEnd = Node({length, 0, 0});
        s.innerStart = Node({0, 0, 1});
        s.innerEnd = Node({length, 0, 1});
        return s;
    };
    struct Case {
        std::vector<ShapeRule> rules;
        float length, r;
        int layer, expected;
    };
    // DEFAULT is a fallback wherever it stands in the list: in the first case it comes before
    // LENGTH, yet 7 m lies within 5 to 10 and template 1 wins. RANDOM 0.3 takes its template for a
    // draw of 0.2 and passes for 0.5. The last case has no rule that matches and no DEFAULT, and
    // ends at template 0.
    const Case cases[] = {
        {{{RULE_TYPE::DEFAULT, 2}, {RULE_TYPE::LENGTH, 5.0f, 10.0f, 1}}, 7.0f, 0.5f, 0, 1},
        {{{RULE_TYPE::DEFAULT, 2}, {RULE_TYPE::LENGTH, 5.0f, 10.0f, 1}}, 9.95f, 0.5f, 0, 2},  // > 10 - 0.1
        {{{RULE_TYPE::DEFAULT, 2}, {RULE_TYPE::LENGTH, 5.0f, 10.0f, 1}}, 4.0f, 0.5f, 0, 2},
        {{{RULE_TYPE::RANDOM, 0.3f, 1}, {RULE_TYPE::DEFAULT, 0}}, 7.0f, 0.2f, 0, 1},
        {{{RULE_TYPE::RANDOM, 0.3f, 1}, {RULE_TYPE::DEFAULT, 0}}, 7.0f, 0.5f, 0, 0},
        {{{RULE_TYPE::LAYER, 9, 2, true}}, 7.0f, 0.5f, 9, 2},
        {{{RULE_TYPE::LAYER, 9, 2, true}}, 7.0f, 0.5f, 8, 0},
    };
    auto* sm = NewShapeMesh();
    sm->templateObjects = templates;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        sm->rules = cases[i].rules;
        // Passing the draw as the third argument makes the RANDOM cases repeatable; the
        // two-argument call further down draws from engine::Random.
        EXPECT_EQ(sm->SelectTemplate(segment(cases[i].length), cases[i].layer, cases[i].r),
                  templates[static_cast<size_t>(cases[i].expected)]);
    }
    // Through the engine's own draws: template 1 about 30 % of the time.
    sm->rules = {{RULE_TYPE::RANDOM, 0.3f, 1}, {RULE_TYPE::DEFAULT, 0}};
    // A fixed seed gives the same 2000 draws on each run.
    engine::Random::InitState(7);
    int ones = 0;
    const ShapeSegment s = segment(7.0f);
    for (int i = 0; i < 2000; ++i) ones += sm->SelectTemplate(s, 0) == templates[1];
    // The share of ones has a standard deviation of sqrt(0.3 * 0.7 / 2000), about 0.01, so the
    // tolerance is roughly four of them.
    EXPECT_NEAR(ones / 2000.0, 0.3, 0.04);
}

TEST_F(ShapeMeshTest, NoiseFilterSelections) {
    NoiseFilterData capped(NOISE_FILTER_MODE::Capped);
    std::vector<int> open, loop;
    for (int k = 0; k < 5; ++k) {
        // Position k of 5, with a length of 10 against a minimum of 1. Open, the first and last
        // positions get the start and end outputs 0 and 2; as a loop there are no ends, so each
        // position gets the middle output 1.
        open.push_back(NoiseFilter::GetSelection(capped, 5, k, 10, 1, false, EXTRUSION_CAP::Invalid));
        loop.push_back(NoiseFilter::GetSelection(capped, 5, k, 10, 1, true, EXTRUSION_CAP::Invalid));
    }
    EXPECT_EQ(open, (std::vector<int>{0, 1, 1, 1, 2}));
    EXPECT_EQ(loop, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(NoiseFilter::GetSelection(capped, 5, 0, 0.5f, 1, false, EXTRUSION_CAP::Invalid), 1);  // too short
    // An explicit End cap overrides the position: index 2 of 5 would otherwise give 1.
    EXPECT_EQ(NoiseFilter::GetSelection(capped, 5, 2, 10, 1, false, EXTRUSION_CAP::End), 2);

    NoiseFilterData biased(NOISE_FILTER_MODE::Biased);
    biased.outputs = 3;
    // The values sit on both sides of the thresholds: below 0.5 gives output 0, from 0.5 up to 0.7
    // gives 1, and from 0.7 on gives 2.
    const std::map<float, int> expected{{0.1f, 0}, {0.49f, 0}, {0.5f, 1}, {0.69f, 1}, {0.7f, 2}, {0.99f, 2}};
    for (const auto& [r, out] : expected)
        EXPECT_EQ(NoiseFilter::GetSelection(biased, 1, 0, 0, 0, false, EXTRUSION_CAP::Invalid, r, 0), out) << r;
    biased.outputs = 5;
    // The split above belongs to three outputs; with five, the same kind of high draw yields 0.
    EXPECT_EQ(NoiseFilter::GetSelection(biased, 1, 0, 0, 0, false, EXTRUSION_CAP::Invalid, 0.9f, 0), 0);

    NoiseFilterData random(NOISE_FILTER_MODE::Random);
    EXPECT_EQ(random.outputs, 1);
    random.outputs = 3;
    std::vector<int> seen(3, 0);
    // at() throws on a selection outside 0 to 2, so a wrong index fails the test instead of
    // writing past the vector.
    for (int i = 0; i < 300; ++i) ++seen.at(static_cast<size_t>(NoiseFilter::GetSelection(random, 1, 0, 0, 0, false, EXTRUSION_CAP::Invalid)));
    // Around 100 hits are expected for each output with a deviation near 8, so 50 leaves ample
    // room for chance.
    for (int n : seen) EXPECT_GT(n, 50);
    EXPECT_EQ(NoiseFilter::GetSelection(NoiseFilterData(NOISE_FILTER_MODE::PerlinNoise), 1, 0, 0, 0, false,
                                        EXTRUSION_CAP::Invalid),
              0);

    EXPECT_EQ(NoiseFilter::GetNumOutputs(capped), 3);
    EXPECT_EQ(NoiseFilter::GetOutputLabel(capped, 2), "E");
    EXPECT_EQ(NoiseFilter::GetOutputTooltip(capped, 0), "Start");
    EXPECT_EQ(NoiseFilter::GetNumOutputs(NoiseFilterData()), 1);
    // Labels of a biased filter count from 1, so output 1 is shown as "2".
    EXPECT_EQ(NoiseFilter::GetOutputLabel(NoiseFilterData(NOISE_FILTER_MODE::Biased), 1), "2");
    EXPECT_EQ(NoiseFilter::GetOutputLabel(random, 0), "");
}

TEST_F(ShapeMeshTest, ExtrudeStretchesATemplateOverEverySegmentOnTheTile) {
    Shape* outer = Ring(50, 20);
    Shape* inner = Ring(50, 16);
    auto* parent = engine::GameObject::Create("walls");
    auto* sm = NewShapeMesh();
    ASSERT_TRUE(sm->Extrude(outer, inner, parent->transform(), *tile, 0.0f, {Kerb("kerb")},
                            NoiseFilterData(NOISE_FILTER_MODE::Inactive), false, true, 5, true, 0.0f));
    ASSERT_EQ(parent->transform()->childCount(), 4);
    for (auto* child : parent->transform()->children()) {
        EXPECT_EQ(child->gameObject()->layer(), 5);
        // Each kerb runs the full 20 m side, between the two rings.
        const engine::Bounds b = Metrofab::Utility::GetBounds(child->gameObject());
        // Two kerbs run along x and two along z, so the longer extent is the run and the shorter
        // one the depth. The 4 m template grows to 20 m, and its 1 m depth to the 2 m between the
        // rings.
        EXPECT_NEAR(std::max(b.size().x, b.size().z), 20.0f, 1e-3f);
        EXPECT_NEAR(std::min(b.size().x, b.size().z), 2.0f, 1e-3f);
    }
    // Off the tile nothing is made; no pairs at all is a failure.
    tile->transform()->SetPosition({1000, 0, 1000});
    auto* none = engine::GameObject::Create("none");
    // The rings still pair up, but they lie at 40 to 60 while the tile now begins at 1000.
    // Filtering out each segment is a success with no children, unlike the missing inner Shape
    // below.
    EXPECT_TRUE(sm->Extrude(outer, inner, none->transform(), *tile, 0.0f, {Kerb("kerb")}, NoiseFilterData(), false,
                            true, 0, true, 0.0f));
    EXPECT_EQ(none->transform()->childCount(), 0);
    EXPECT_FALSE(sm->Extrude(outer, nullptr, none->transform(), *tile, 0.0f, {}, NoiseFilterData(), false, true, 0,
                             true, 0.0f));
    EXPECT_TRUE(log.Contains("ShapeMesh::CalculateSegments - can't create segments"));
}

TEST_F(ShapeMeshTest, CloneFilters) {
    // Five nodes along x at 100, 110, .. 140 (z 100); the first lies off a tile moved to x >= 105.
    std::vector<glm::vec3> pts;
    for (int i = 0; i < 5; ++i) pts.push_back({100.0f + 10.0f * static_cast<float>(i), 0, 100});
    auto* path = engine::GameObject::Create("path")->AddComponent<Shape>();
    ASSERT_TRUE(path->Setup(true, &pts, false, 0.01f, 0, 2, 0.01f, NodeSpacing::Original, 0, false, false, false,
                            CornerType::Rounded));
    tile->transform()->SetPosition({105, 0, 0});
    auto* a = MeshObject("lamp", Box({-0.5f, 0, -0.5f}, {0.5f, 3, 0.5f}));
    auto* c = MeshObject("tree", Box({-1, 0, -1}, {1, 5, 1}));
    const NoiseFilterData capped(NOISE_FILTER_MODE::Capped);
    // Runs one Clone with the given filters and lists the result as name@x. Each run uses a new
    // ShapeMesh, so created holds the clones of that run alone.
    auto run = [&](const std::vector<engine::GameObject*>& templates, int layerMask, const RoadQueries* roads,
                   int roadMask, int surfaceMask = 0) {
        auto* parent = engine::GameObject::Create("clones");
        auto* sm = NewShapeMesh();
        EXPECT_TRUE(sm->Clone(path, parent->transform(), *tile, templates, capped, {0, 0, 0}, 0.5f, layerMask,
                              nullptr, roads, surfaceMask, roadMask, nullptr, SHAPEMESH_ALIGNMENT::Default, false, 0.0f));
        std::vector<std::string> names;
        for (auto* e : sm->created) names.push_back(e->name() + "@" + std::to_string(int(e->transform()->position().x)));
        return names;
    };
    // Capped over the open run: 0 first, 1 in between, 2 last. The off-tile first node still
    // takes its place in the count, and an empty entry skips its nodes.
    using V = std::vector<std::string>;
    // Nodes 1 to 3 select the null entry and node 0 is off the tile, which leaves the tree at the
    // last node.
    EXPECT_EQ(run({a, nullptr, c}, 0, nullptr, 0), (V{"tree@140"}));
    EXPECT_EQ(run({a, a, c}, 0, nullptr, 0), (V{"lamp@110", "lamp@120", "lamp@130", "tree@140"}));

    // Roads (checked once any mask is set; surface mask -1 allows every surface): road mask 0
    // keeps only where there is no road, another mask where the road's type is in it.
    RoadQueries roads;
    // No road lives at this address. RoadTypeInMask below ignores its road argument, so this works
    // only as long as nothing reads through the pointer.
    static const Metrofab::MapRoad* const kRoad = reinterpret_cast<const Metrofab::MapRoad*>(0x10);
    roads.GetMapRoadAtWorldPosition = [](float x, float, float) { return x < 125 ? kRoad : nullptr; };
    roads.RoadTypeInMask = [](const Metrofab::MapRoad&, int mask) { return (mask & 2) != 0; };
    EXPECT_EQ(run({a, a, c}, 0, &roads, 0), (V{"lamp@110", "lamp@120", "lamp@130", "tree@140"}));  // no mask set
    // The roads end at x 125, so with road mask 0 the nodes at 110 and 120 are dropped.
    EXPECT_EQ(run({a, a, c}, 0, &roads, 0, -1), (V{"lamp@130", "tree@140"}));
    // Mask 2 contains the road's type, so the choice flips: 110 and 120 stay, while 130 and 140
    // have no road and go. Mask 4 does not contain it, so nothing is left.
    EXPECT_EQ(run({a, a, c}, 0, &roads, 2), (V{"lamp@110", "lamp@120"}));
    EXPECT_EQ(run({a, a, c}, 0, &roads, 4), V{});

    // A foreign collider on the masked layer inside a clone's bounds removes that clone.
    auto* wall = engine::GameObject::Create("wall");
    wall->SetLayer(3);
    wall->transform()->SetPosition({120, 1, 100});
    wall->AddConfiguredComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.size = {1, 1, 1}; });
    // The wall covers x 119.5 to 120.5 and y 0.5 to 1.5, which only the lamp at 120 reaches. Bit 3
    // is the wall's layer; with bit 4 the wall is ignored.
    EXPECT_EQ(run({a, a, c}, 1 << 3, nullptr, 0), (V{"lamp@110", "lamp@130", "tree@140"}));
    EXPECT_EQ(run({a, a, c}, 1 << 4, nullptr, 0), (V{"lamp@110", "lamp@120", "lamp@130", "tree@140"}));

    // Clones stand on the ground plus the offset.
    auto* sm = NewShapeMesh();
    sm->Clone(path, nullptr, *tile, {a}, NoiseFilterData(), {0, 90, 0}, 0.5f, 0, nullptr, nullptr, 0, 0, nullptr,
              SHAPEMESH_ALIGNMENT::Default, false, 0);
    // Five nodes less the one off the tile. The default filter has a single output, so the one
    // template serves them all.
    ASSERT_EQ(sm->created.size(), 4u);
    EXPECT_NEAR(sm->created[0]->transform()->position().y, 0.5f, 1e-5f);
}

}  // namespace

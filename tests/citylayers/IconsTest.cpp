// Entity and tree icons from tagged OpenStreetMap nodes: type rules (the last match wins),
// rejection, the map area's margin, names, pictures and type lists.
#include "RoadFixture.h"

#include "citylayers/MapIcons.h"

#include "citymodel/landscape/RestrictTransform.h"

#include "platform/Transform.h"
#include "platform/render/Gizmos.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"

#include <unordered_set>

namespace citytest {
namespace {

using Metrofab::Entity;
using Metrofab::RestrictTransform;
using Metrofab::Tree;

// The index is stored as given, with no check against the type lists, so a rule can also carry -1
// or the number of a type that does not exist.
ObjectTag Rule(const char* k, const char* v, int index) {
    ObjectTag t;
    t.tag = OSM_Tag(k, v);
    t.index = index;
    return t;
}

class IconTest : public RoadTest {
protected:
    // Replaces the generator member with a new one over city.db and runs the whole generation at
    // once, so the nodes a test wants as icons go into the database before this call. The profile
    // is taken by value and moved on, which leaves a caller's own copy usable.
    void Run(IconProfile icons) {
        generator = std::make_unique<CityGenerator>(city.db, DefaultSurfaceProfile(), SmallRoadProfile(),
                                                    DefaultBuildingProfile(), std::move(icons));
        generator->Run();
    }
    // Entities: 0 Bench, 1 Post box, 2 Shop (with a picture); trees: 0 Birch, 1 Oak, 2 Pine.
    IconProfile Profile() {
        IconProfile p;
        const char* entities[] = {"Bench", "Post box", "Shop"};
        for (int i = 0; i < 3; ++i) {
            // Each id equals the type's place in the list, so a rule index names the same type
            // whether it is read as an id or as a position.
            Entity e(i);
            e.name = entities[i];
            p.entities.push_back(e);
        }
        p.entities[2].icon = picture;
        const char* trees[] = {"Birch", "Oak", "Pine"};
        for (int i = 0; i < 3; ++i) {
            Tree t(i);
            t.name = trees[i];
            p.trees.push_back(t);
        }
        p.trees[1].icon = picture;
        // The order matters because the last match wins: the disused rule stands after bench, so a
        // disused bench ends with -1 and gets no icon. Index 9 lies past the three entity types
        // and serves the case of a rule without a type.
        p.entityTags = {Rule("amenity", "bench", 0), Rule("amenity", "post_box", 1), Rule("shop", "", 2),
                        Rule("disused", "yes", -1), Rule("amenity", "vending", 9)};
        p.treeTags = {Rule("natural", "tree", 0), Rule("genus", "Quercus", 1)};
        return p;
    }
    template <class T>
    T* ByNode(const std::vector<T*>& list, uint64_t id) {
        // Hand-placed icons have no node, so the optional is tested before its id is read. The
        // first icon of the node is returned.
        for (T* t : list)
            if (t->node && t->node->unique_id == id) return t;
        return nullptr;
    }
    MapEntity* EntityOf(uint64_t id) { return ByNode(generator->entities().GetMapEntities(true), id); }
    MapTree* TreeOf(uint64_t id) { return ByNode(generator->trees().GetMapTrees(true), id); }

    // Shared by entity type 2 and tree type 1, so the tests can compare textures by pointer and
    // need no pixels.
    std::shared_ptr<engine::Texture2D> picture = std::make_shared<engine::Texture2D>(4, 4);
};

TEST_F(IconTest, RulesRejectionAndTheMapAreaDecideWhichNodesBecomeIcons) {
    const auto bench = TaggedNode({100, 100}, Tags({{"amenity", "bench"}}));
    // Two matching tags: the later tag's type.
    const auto later = TaggedNode({110, 100}, Tags({{"amenity", "bench"}, {"shop", "bakery"}, {"name", "Beck"}}));
    // The bench tag alone would give an icon. The indoor tag rejects the node, and it still does
    // in the later pass that allows incomplete data.
    const auto indoor = TaggedNode({120, 100}, Tags({{"amenity", "bench"}, {"indoor", "yes"}}));
    const auto fixme = TaggedNode({130, 100}, Tags({{"amenity", "post_box"}, {"fixme", "position"}}));
    const auto minusOne = TaggedNode({140, 100}, Tags({{"amenity", "bench"}, {"disused", "yes"}}));
    const auto untagged = TaggedNode({150, 100}, Tags({{"highway", "crossing"}}));
    // This node and the next are looked up in the last pass alone, once the area is fixed at one
    // tile.
    const auto near = TaggedNode({560, 300}, Tags({{"amenity", "bench"}}));
    const auto far = TaggedNode({660, 300}, Tags({{"amenity", "bench"}}));
    Run(Profile());
    ASSERT_NE(EntityOf(bench), nullptr);
    // Without a name tag the object's label falls back to the node id, while entityName stays
    // empty and does not receive the id.
    EXPECT_EQ(EntityOf(bench)->gameObject()->name(), "(Bench) " + std::to_string(bench));
    EXPECT_TRUE(EntityOf(bench)->entityName.empty());
    ASSERT_NE(EntityOf(later), nullptr);
    EXPECT_EQ(EntityOf(later)->type, 2);
    EXPECT_EQ(EntityOf(later)->gameObject()->name(), "(Shop) Beck");
    EXPECT_EQ(EntityOf(indoor), nullptr);
    EXPECT_EQ(EntityOf(fixme), nullptr);  // incomplete data is ignored by default
    EXPECT_EQ(EntityOf(minusOne), nullptr);
    EXPECT_EQ(EntityOf(untagged), nullptr);
    // The map plane is x and z in the world, with y left for the height.
    const glm::vec3 at = EntityOf(bench)->transform()->position();
    EXPECT_NEAR(at.x, 100.0f, 1e-3f);
    EXPECT_NEAR(at.z, 100.0f, 1e-3f);

    // With incomplete data allowed the fix-me node becomes an icon.
    generator->map().Clear();
    generator->data().ignoreIncompleteData = false;
    // Runs the entity step alone, after the flag is changed. The map was cleared first so that the
    // lookups below see icons made by this pass.
    generator->entities().Process();
    EXPECT_NE(EntityOf(fixme), nullptr);
    EXPECT_EQ(EntityOf(indoor), nullptr);

    // One tile: the map area with its 100 m margin reaches -100 .. 612; 48 m outside the tile
    // is in, 148 m is out.
    generator->map().Clear();
    generator->data().area = 1;
    generator->entities().Process();
    EXPECT_NE(EntityOf(near), nullptr);
    EXPECT_EQ(EntityOf(far), nullptr);
}

TEST_F(IconTest, IconsCarryTheirTypesPictureFlatAtTheIconHeight) {
    const auto shop = TaggedNode({100, 100}, Tags({{"shop", "bakery"}}));
    const auto vending = TaggedNode({120, 100}, Tags({{"amenity", "vending"}}));
    // Matches both tree rules: natural=tree gives type 0, then genus=Quercus gives type 1, which
    // wins.
    const auto oak = TaggedNode({140, 100}, Tags({{"natural", "tree"}, {"genus", "Quercus"}, {"name", "Old Oak"}}));
    const auto birch = TaggedNode({160, 100}, Tags({{"natural", "tree"}}));
    Run(Profile());
    MapEntity* s = EntityOf(shop);
    ASSERT_NE(s, nullptr);
    auto* r = s->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(r && r->sharedMaterial);
    EXPECT_EQ(s->mainTexture, picture);
    // The picture is the main texture of the icon's own copy of the template's material.
    EXPECT_EQ(r->sharedMaterial->mainTexture(), picture);
    auto* restrict = s->GetComponent<RestrictTransform>();
    ASSERT_NE(restrict, nullptr);
    EXPECT_TRUE(restrict->isIcon && restrict->noScaling);
    EXPECT_FLOAT_EQ(restrict->yAxis, 300.0f);
    // Constructing again replaces the material copy.
    const auto before = r->sharedMaterial;
    // The earlier material is noted before this call, so the comparison shows that Construct made
    // a new object and did not edit the old one.
    s->Construct();
    EXPECT_NE(r->sharedMaterial, before);

    // A rule naming a missing type: the icon keeps the raw index and no picture.
    MapEntity* v = EntityOf(vending);
    ASSERT_NE(v, nullptr);
    // The index 9 is kept although GetEntity finds no type for it, so code that reads type must be
    // ready for a null entity. The label then falls back to the general word in place of a type
    // name.
    EXPECT_EQ(v->type, 9);
    EXPECT_EQ(v->GetEntity(), nullptr);
    EXPECT_EQ(v->gameObject()->name(), "(Entity) " + std::to_string(vending));
    EXPECT_EQ(v->mainTexture, nullptr);
    // Even without a picture the icon has a material, only with no main texture in it.
    EXPECT_EQ(v->GetComponent<engine::MeshRenderer>()->sharedMaterial->mainTexture(), nullptr);

    MapTree* o = TreeOf(oak);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->gameObject()->name(), "(Oak) Old Oak");
    EXPECT_EQ(o->type, 1);
    EXPECT_EQ(o->mainTexture, picture);
    // A tree's picture goes into two slots, the main texture and the unlit colour map, on the
    // component and on its material alike. A change to one has to keep the other in step.
    EXPECT_EQ(o->unlitColorMap, picture);
    const auto& oakMaterial = o->GetComponent<engine::MeshRenderer>()->sharedMaterial;
    ASSERT_NE(oakMaterial, nullptr);
    EXPECT_EQ(oakMaterial->mainTexture(), picture);
    EXPECT_EQ(oakMaterial->GetTexture("_UnlitColorMap"), picture);
    ASSERT_NE(TreeOf(birch), nullptr);
    EXPECT_EQ(TreeOf(birch)->gameObject()->name(), "(Birch) " + std::to_string(birch));

    // Each of the two tree nodes, oak and birch, gives one layer object, and a tree is a single
    // point there.
    const auto layer = generator->TreeLayer();
    ASSERT_EQ(layer.objects.size(), 2u);
    EXPECT_EQ(layer.objects[0].points.size(), 1u);
    generator->map().Clear();
    EXPECT_TRUE(generator->trees().GetMapTrees(true).empty());
    EXPECT_TRUE(generator->entities().GetMapEntities(true).empty());
}

TEST_F(IconTest, HandPlacedIconsAndTypeLists) {
    Run(Profile());
    // The database has no icon nodes in this test, so Create works from the type list alone. With
    // no node behind it there is neither a name nor an id to put after the type's label.
    engine::GameObject* go = generator->entities().Create(1, glm::vec3(5, 0, 7));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "(Post box)");
    EXPECT_EQ(go->transform()->position(), glm::vec3(5, 0, 7));
    EXPECT_FALSE(go->GetComponent<MapEntity>()->node.has_value());
    EXPECT_EQ(generator->trees().Create(2, glm::vec3(1, 0, 1))->name(), "(Pine)");
    // The argument is a bit mask over the types: 6 is binary 110, so bits 1 and 2 pick Oak and
    // Pine, and Birch at bit 0 is left out.
    const auto trees = generator->trees().GetTreeList(6);
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(trees[0]->name, "Oak");
    EXPECT_EQ(trees[1]->name, "Pine");
    EXPECT_EQ(generator->entities().GetEntityNames(), (std::vector<std::string>{"Bench", "Post box", "Shop"}));
    EXPECT_EQ(generator->trees().GetTreeTypeNames(), (std::vector<std::string>{"Birch", "Oak", "Pine"}));
    // Hand-placed icons of types that do not exist keep the id.
    engine::GameObject* untypedEntity = generator->entities().Create(9, glm::vec3(2, 0, 2));
    EXPECT_EQ(untypedEntity->name(), "(Entity)");
    EXPECT_EQ(untypedEntity->GetComponent<MapEntity>()->type, 9);
    EXPECT_EQ(generator->trees().Create(9, glm::vec3(3, 0, 3))->name(), "(Tree)");

    // Selected with a facing: a blue 10 m line that way (90 degrees: east).
    auto* e = go->GetComponent<MapEntity>();
    // Two conditions gate the line, selected and useAngle; the first pass has only the selection
    // and must draw nothing.
    e->selected = true;
    engine::Gizmos::DrawPass();
    EXPECT_TRUE(engine::Gizmos::Draws().empty());  // no facing
    e->useAngle = true;
    e->angle = 90.0f;
    engine::Gizmos::DrawPass();
    const auto& draws = engine::Gizmos::Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].kind, engine::GizmoKind::Line);
    EXPECT_EQ(draws[0].color.b, 1.0f);
    EXPECT_EQ(draws[0].from, glm::vec3(5, 0, 7));
    // The angle runs clockwise from north, which is +z: x = 5 + 10 sin 90 = 15 and z = 7 + 10 cos
    // 90 = 7.
    EXPECT_NEAR(draws[0].to.x, 15.0f, 1e-4f);
    EXPECT_NEAR(draws[0].to.z, 7.0f, 1e-4f);
    e->selected = false;
}

// Tree types are looked up only for nodes a rule matched: a type whose id is -1 does not
// collect every other node.
TEST_F(IconTest, NodesNoTreeRuleMatchesGetNoTreeWhateverTheTypeIds) {
    const auto bench = TaggedNode({100, 100}, Tags({{"amenity", "bench"}}));
    const auto tree = TaggedNode({120, 100}, Tags({{"natural", "tree"}}));
    IconProfile p = Profile();
    // Id and list position differ for this type: it sits fourth in the list but has the id -1.
    Tree unknown(-1);
    unknown.name = "Unknown";
    p.trees.push_back(unknown);
    Run(p);
    EXPECT_EQ(TreeOf(bench), nullptr);
    ASSERT_NE(TreeOf(tree), nullptr);
    EXPECT_EQ(TreeOf(tree)->type, 0);
    // Counting the whole layer also catches a stray tree that a lookup by node id would miss.
    EXPECT_EQ(generator->trees().GetMapTrees(true).size(), 1u);
}

TEST(IconTypes, EqualByIdAndHashedByIt) {
    Entity a(1), b(1), c(2);
    b.name = "Other";
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    // a and b share id 1 and differ in name, so the set keeps one of them plus c. Hash and
    // equality must rest on the same field, or equal types could land in different buckets and
    // both stay.
    EXPECT_EQ((std::unordered_set<Entity>{a, b, c}).size(), 2u);
    Tree t(4), u(4);
    u.name = "Other";
    EXPECT_EQ(std::hash<Tree>{}(t), std::hash<Tree>{}(u));
    EXPECT_EQ((std::unordered_set<Tree>{t, u}).size(), 1u);
}

}  // namespace
}  // namespace citytest

/*
 * Checks how tagged ways and relations become map surfaces, and what can be asked of those
 * surfaces afterwards. Most tests put squares into the city database first, call Generate with a
 * small profile, and then run either the surface step alone through Process or the whole map
 * through Run, which also adds a land surface beneath the tagged ones. A MapSurface keeps its
 * outlines in Shape components, and its polygons, bounds and mesh are derived from them.
 * MapSurfaces holds the types and answers queries by position, rectangle, colour or mask.
 */
#include "CityFixture.h"

#include "citylayers/Coastline.h"

#include "citymodel/Data.h"
#include "citymodel/ObjectFlags.h"

#include "platform/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>

namespace citytest {
namespace {

// Types: 0 Land, 1 Park, 2 Grass. Rules: leisure=park -> Park, landuse=* -> Grass,
// natural=rock -> type 9 (no such type).
SurfaceProfile SmallProfile() {
    SurfaceProfile p;
    const char* names[] = {"Land", "Park", "Grass"};
    for (int i = 0; i < 3; ++i) {
        Surface s(i);
        s.name = names[i];
        // Red differs per type, 0.0, 0.1 and 0.2, so a colour identifies exactly one type in the
        // lookup by colour.
        s.colour = {0.1f * static_cast<float>(i), 0.5f, 0.2f, 1.0f};
        p.surfaces.push_back(s);
    }
    // Park doubles as the water type, which lets the water queries be tested without a fourth
    // type.
    p.surfaces[1].isWater = true;
    // Rules are appended in call order, and that order is their precedence: the first one that
    // matches a way decides.
    auto rule = [&](const char* k, const char* v, int index) {
        ObjectTag t;
        t.tag = OSM_Tag(k, v);
        t.index = index;
        p.surfaceTags.push_back(t);
    };
    rule("leisure", "park", 1);
    rule("landuse", "", 2);
    rule("natural", "rock", 9);
    return p;
}

// Area covered by the triangles seen from above; every triangle must face up.
double MeshArea(const engine::Mesh& m) {
    double area = 0;
    // Comparing t + 2 with the size skips an incomplete last triple and avoids subtracting from an
    // unsigned size, which would wrap on an empty mesh.
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
                        c = m.vertices[m.triangles[t + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        EXPECT_GT(n.y, 0.0f);
        // The cross product's length is twice the triangle's area. This equals the area seen from
        // above only for a flat mesh; a sloping one would give more.
        area += glm::length(n) / 2.0;
    }
    return area;
}

using CitySurfaces = CityTest;

TEST_F(CitySurfaces, ProcessSelectsByTagsInRuleOrder) {
    struct Case {
        const char* what;
        std::vector<OSM_Tag> tags;
        const char* expectType;  // nullptr: no surface
        int layer = 0;
        const char* name = nullptr;
    } cases[] = {
        {"a rule's tag selects its type", {{"leisure", "park"}}, "Park"},
        {"building=yes rejects", {{"leisure", "park"}, {"building", "yes"}}, nullptr},
        {"building=no does not", {{"leisure", "park"}, {"building", "no"}}, "Park"},
        {"any highway rejects", {{"highway", "pedestrian"}, {"landuse", "grass"}}, nullptr},
        {"area=yes rejects", {{"area", "yes"}, {"landuse", "grass"}}, nullptr},
        {"area=no does not", {{"area", "no"}, {"landuse", "grass"}}, "Grass"},
        {"indoor rejects", {{"indoor", "room"}, {"leisure", "park"}}, nullptr},
        {"a tag needing fixing rejects", {{"leisure", "park"}, {"note", "FIXME"}}, nullptr},
        {"the first rule wins whatever the tag order", {{"landuse", "x"}, {"leisure", "park"}}, "Park"},
        {"an empty rule value matches any value", {{"landuse", "quarry"}}, "Grass"},
        {"a rule naming no type creates nothing", {{"natural", "rock"}}, nullptr},
        {"no rule matches", {{"leisure", "pitch"}}, nullptr},
        {"layer -1", {{"leisure", "park"}, {"layer", "-1"}}, "Park", -1},
        {"layer 1;2 reads its leading number", {{"leisure", "park"}, {"layer", "1;2"}}, "Park", 1},
        {"layer x reads as 0", {{"leisure", "park"}, {"layer", "x"}}, "Park", 0},
        {"a later layer tag wins", {{"layer", "3"}, {"leisure", "park"}, {"layer", "2"}}, "Park", 2},
        {"the name tag names it", {{"name", "Stadtpark"}, {"leisure", "park"}}, "Park", 0, "(Park) Stadtpark"},
    };
    // Runs parallel to cases: ids[i] is the way made for cases[i].
    std::vector<uint64_t> ids;
    // Squares 10 m wide start 40 m apart, at x = 20, 60, 100 and so on, so no case can overlap
    // another.
    for (size_t i = 0; i < std::size(cases); ++i)
        ids.push_back(city.Square(20.0 + 40.0 * static_cast<double>(i), 100, 10, cases[i].tags));
    // Carries a tag that would match, but the ring is not closed, so no surface may come from it.
    const uint64_t openWay = city.Way({{0, 500}, {50, 500}, {50, 550}}, {{"leisure", "park"}}, false);
    auto& g = Generate(SmallProfile());
    g.surfaces().Process();

    // Returns null for a way without a surface, which is the expected answer for the rejected
    // cases.
    auto byId = [&](uint64_t id) -> MapSurface* {
        for (auto* s : OsmSurfaces())
            if (s->SourceId() == id) return s;
        return nullptr;
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        MapSurface* s = byId(ids[i]);
        if (!c.expectType) {
            EXPECT_EQ(s, nullptr);
            // Rejected cases stop here, since the checks below read through the pointer.
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(g.surfaces().GetSurface(s->type)->name, c.expectType);
        EXPECT_EQ(s->layer, c.layer);
        // Surfaces from map data have priority 0; the land surface that a full run adds has -1.
        EXPECT_EQ(s->priority, 0);
        EXPECT_EQ(s->gameObject()->name(),
                  c.name ? std::string(c.name) : "(" + std::string(c.expectType) + ") " + std::to_string(ids[i]));
        EXPECT_EQ(s->gameObject()->layer(), LayerManager::Instance()->layerMapSurface);
        EXPECT_EQ(s->GetComponents<Shape>().size(), 1u);
        // The field holds twice the real area: a 10 by 10 square covers 100 but gives 200. Do not
        // read it as square metres.
        EXPECT_FLOAT_EQ(s->area, 200.0f);  // the Shapes' sum, not halved
    }
    EXPECT_EQ(byId(openWay), nullptr);
}

TEST_F(CitySurfaces, MultipolygonRingsAreChainedAndHolesCut) {
    // Outer ring split over two open ways, the second running backwards; a closed inner way.
    const uint64_t a = city.Node({100, 100}), b = city.Node({200, 100}), c = city.Node({200, 200}),
                   d = city.Node({100, 200});
    const uint64_t first = city.WayOfNodes({a, b, c});
    // Shares both end nodes with the first way. To close the ring it has to be walked from its far
    // end, giving a, b, c and then d back to a.
    const uint64_t second = city.WayOfNodes({a, d, c});
    // The inner way has no tags of its own, so it makes no surface and serves only as the
    // relation's hole.
    const uint64_t inner = city.Way({{130, 130}, {170, 130}, {170, 170}, {130, 170}}, {});
    const uint64_t rel = city.Relation({{first, "outer"}, {second, "outer"}, {inner, "inner"}}, {{"leisure", "park"}});
    // A ring of two points is dropped; so is the relation that has nothing else.
    const uint64_t e = city.Node({300, 300}), f = city.Node({310, 300});
    const uint64_t stub = city.Relation({{city.WayOfNodes({e, f}), "outer"}}, {{"leisure", "park"}});

    auto& g = Generate(SmallProfile());
    // The full run is needed because the casts below also expect the land surface, which the
    // surface step alone does not add.
    g.Run();
    MapSurface* park = nullptr;
    for (auto* s : OsmSurfaces()) {
        EXPECT_NE(s->SourceId(), stub);
        if (s->SourceId() == rel) park = s;
    }
    ASSERT_NE(park, nullptr);
    EXPECT_TRUE(park->relation.has_value());
    EXPECT_EQ(park->GetComponents<Shape>().size(), 2u);  // the outer boundary and the hole's
    EXPECT_NEAR(TrueArea(*park), 100.0 * 100.0 - 40.0 * 40.0, 1e-3);

    // Both Shapes were set up as outlines, so both run the same way; the mesh still has its
    // hole, found by containment.
    auto* mesh = park->GetComponent<engine::MeshFilter>()->sharedMesh.get();
    ASSERT_NE(mesh, nullptr);
    // The mesh must leave out the hole too: 10000 - 1600 = 8400, with more tolerance than the
    // outline check.
    EXPECT_NEAR(MeshArea(*mesh), 8400.0, 0.05);
    for (const auto& v : mesh->vertices) EXPECT_FLOAT_EQ(v.y, park->GetMapY());

    // The physics casts hit the map mesh, not the hole.
    EXPECT_EQ(g.surfaces().GetMapSurfaceAtWorldPosition(110, 110), park);
    MapSurface* land = g.surfaces().GetMapSurfaceAtWorldPosition(150, 150);
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->priority, -1);
    EXPECT_EQ(g.surfaces().GetMapSurfaceAtWorldPosition(5000, 5000), nullptr);
    EXPECT_EQ(g.surfaces().GetWaterSurfaceAtWorldPosition(110, 110), park);  // Park is water here
    // The park counts as special because its type is water, so this query passes it over and finds
    // the land.
    EXPECT_EQ(g.surfaces().GetMapSurfaceAtWorldPositionIgnoringSpecialSurfaces(110, 110), land);
    EXPECT_TRUE(park->IsPointInSurface({110, 110}));
}

// The map root binds the concrete layer roots through the city model's interfaces, clears them,
// and tidies the Shapes away from the property view.
TEST_F(CitySurfaces, MapRootBindsAndClearsTheLayers) {
    city.Square(100, 100, 10, {{"leisure", "park"}});
    auto& g = Generate(SmallProfile());
    // The cast to the interface makes both sides pointers to the same base type, so the comparison
    // shows that the root is bound to this very layer.
    EXPECT_EQ(g.map().mapSurfaces.Get(), static_cast<Metrofab::MapSurfaces*>(&g.surfaces()));
    EXPECT_EQ(g.map().coastline.Get(), static_cast<Metrofab::Coastline*>(&g.coastline()));
    g.Run();
    ASSERT_EQ(OsmSurfaces().size(), 1u);
    // Used through the city model's base type, to show that the calls work without knowing the
    // concrete class.
    Metrofab::MapSurface* asModel = OsmSurfaces()[0];
    asModel->CalculatePolyWorld();
    EXPECT_EQ(asModel->polyWorld.size(), 1u);
    EXPECT_NEAR(asModel->GetCentre(true).x, 105.0f, 1e-3f);
    Metrofab::Shape* shape = OsmSurfaces()[0]->GetComponent<Shape>();
    // Four positions for a square: the closing point is not stored a second time.
    EXPECT_EQ(shape->GetPositionsCount(0, false), 4);
    OsmSurfaces()[0]->TidyInterface();
    EXPECT_TRUE(Metrofab::ObjectFlags::IsHidden(*shape));
    g.map().Clear();
    EXPECT_TRUE(g.surfaces().GetMapSurfaces(-1, true).empty());
    g.Run();  // a second run starts from a clear map
    EXPECT_EQ(OsmSurfaces().size(), 1u);
    // Two surfaces, the park and the land; leftovers from the first run would raise the count.
    EXPECT_EQ(g.surfaces().GetMapSurfaces(-1, true).size(), 2u);
}

TEST_F(CitySurfaces, HolesByContainmentNotDirection) {
    // Two nested squares running the same way, and an island inside the hole.
    auto sq = [](float x, float s) {
        return std::vector<glm::vec2>{{x, x}, {x + s, x}, {x + s, x + s}, {x, x + s}};
    };
    // Nesting depth decides. The 100 square has depth 0, the 80 square inside it depth 1 and is a
    // hole, the 60 square depth 2 and is solid again; the last one lies apart at depth 0.
    EXPECT_EQ(HolesByContainment({sq(0, 100), sq(10, 80), sq(20, 60), sq(200, 10)}),
              (std::vector<bool>{false, true, false, false}));
    auto reversed = sq(10, 80);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(HolesByContainment({sq(0, 100), reversed}), (std::vector<bool>{false, true}));
}

TEST_F(CitySurfaces, OutlinesOutsideTheMapOrWithMissingNodes) {
    const uint64_t far = city.Square(3000, 3000, 10, {{"leisure", "park"}});
    const uint64_t across = city.Square(1100, 500, 100, {{"leisure", "park"}});
    const uint64_t gap = city.Square(300, 300, 10, {{"leisure", "park"}});
    // Must directly follow the creation of that square, since it edits the last way in the
    // database. The id 999999 belongs to no node and becomes the second point of the outline.
    city.db->mapWays.back().nodes.insert(city.db->mapWays.back().nodes.begin() + 1, 999999);
    auto& g = Generate(SmallProfile());
    g.data().area = 2;  // the far square would otherwise widen the map
    g.surfaces().Process();
    // Counts every MapSurface object in the scene, so a rejected surface whose object was left
    // behind would show in the comparison at the end.
    const size_t before = engine::Object::FindObjectsOfType<MapSurface>(true).size();
    for (auto* s : OsmSurfaces()) EXPECT_NE(s->SourceId(), far);
    MapSurface* clipped = nullptr;
    for (auto* s : OsmSurfaces())
        if (s->SourceId() == across) clipped = s;
    ASSERT_NE(clipped, nullptr);
    // Two tiles of 512 m plus the 100 m margin put the map's edge at 1124, so 24 m of the square's
    // 100 m width remain.
    EXPECT_NEAR(TrueArea(*clipped), 24.0 * 100.0, 1e-3);  // cut at 1124
    EXPECT_TRUE(log.Contains("MapSurface::CreateShapes - can't find node in way #" + std::to_string(gap)));
    EXPECT_EQ(before, OsmSurfaces().size());  // the far one left no object behind
}

TEST_F(CitySurfaces, DerivedPolygonsAndBounds) {
    city.Square(100, 100, 10, {{"leisure", "park"}});
    auto& g = Generate(SmallProfile());
    g.surfaces().Process();
    MapSurface* s = OsmSurfaces().at(0);
    // The bounds come from the road polygon and stay an empty rectangle at the origin until that
    // is calculated.
    EXPECT_EQ(s->GetBounds(), Rect{});
    // Without road polygons only a rectangle strictly around the origin finds it.
    EXPECT_EQ(g.surfaces().GetMapSurfaces(Rect{-1, -1, 2, 2}, true).size(), 1u);
    EXPECT_TRUE(g.surfaces().GetMapSurfaces(Rect{0, 0, 2, 2}, true).empty());

    // Polygon coordinates are integers at a million per metre, so areas divide by a million
    // squared. The absolute value drops the sign that Clipper gives for the direction.
    auto area = [](const ClipperLib::Paths& p) { return std::fabs(ClipperLib::Area(p.at(0))) / 1e12; };
    s->CalculateRoadPoly();
    s->CalculateRoadPolyMiddle();
    s->CalculateRoadPolyDouble();
    // The 10 m square grows on both sides: by 2 m to 14, by 1 m to 12 and by 4 m to 18.
    EXPECT_NEAR(area(*s->polyRoad), 14.0 * 14.0, 1e-3);  // mitred corners
    EXPECT_NEAR(area(*s->polyRoadMiddle), 12.0 * 12.0, 1e-3);
    EXPECT_NEAR(area(*s->polyRoadDouble), 18.0 * 18.0, 1e-3);
    const Rect b = s->GetBounds();
    // 100 - 2 = 98, and 98 + 14 puts the far edge at 112. The rectangle starting at 110 therefore
    // overlaps, while the one starting at 112 only touches and is not a hit.
    EXPECT_NEAR(b.x, 98.0f, 1e-3f);
    EXPECT_NEAR(b.width, 14.0f, 1e-3f);
    EXPECT_EQ(g.surfaces().GetMapSurfaces(Rect{110, 110, 5, 5}, true).size(), 1u);
    EXPECT_TRUE(g.surfaces().GetMapSurfaces(Rect{112, 112, 5, 5}, true).empty());

    // World forms follow the object; local ones do not.
    s->transform()->SetPosition({2000, 0, 0});
    s->CalculatePolyWorld();
    s->CalculateRoadWorldPoly();
    s->CalculatePoly();
    EXPECT_TRUE(s->polyWorld.empty());  // moved out of the map area
    EXPECT_TRUE(s->poly->empty());      // the area is taken relative to the object
    // Unlike polyWorld, the road polygon in world form is not cut to the map area, so its full 14
    // by 14 survives the move.
    EXPECT_NEAR(area(s->polyRoadWorld), 196.0, 1e-3);
    EXPECT_GT(s->polyRoadWorld[0][0].X, 2000000000LL);
    const glm::vec3 c = s->GetCentre(true);
    EXPECT_NEAR(c.x, 2105.0f, 1e-3f);
    EXPECT_NEAR(c.z, 105.0f, 1e-3f);

    // The pivot moves to the centre; the outline stays where it was in the world.
    s->transform()->SetPosition({0, 0, 0});
    const auto before = s->GetComponent<Shape>()->GetPositions(0, false, true);
    s->RefreshPivot();
    EXPECT_NEAR(s->transform()->position().x, 105.0f, 1e-3f);
    const auto after = s->GetComponent<Shape>()->GetPositions(0, false, true);
    ASSERT_EQ(after.size(), before.size());
    // The object has moved, so unchanged world points mean that the local points were shifted by
    // the opposite amount.
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(glm::length(after[i] - before[i]), 0.0f, 1e-3f);
}

TEST_F(CitySurfaces, TypeQueriesAndDrawOrder) {
    auto& g = Generate(SmallProfile());
    MapSurfaces& layer = g.surfaces();
    // An empty slot in the type list must not break the queries: it keeps its place and shows as
    // an empty name.
    layer.surfaces.push_back(nullptr);
    EXPECT_EQ(layer.GetSurfaceNames(true), (std::vector<std::string>{"Land", "Park", "Grass", "", "[None]"}));
    EXPECT_EQ(layer.GetSurfaceNames(false).size(), 4u);
    EXPECT_EQ(layer.GetSurfaceFromColour({0.2f, 0.5f, 0.2f, 1.0f})->name, "Grass");
    EXPECT_EQ(layer.GetSurfaceFromColour({0.2f, 0.5f, 0.3f, 1.0f}), nullptr);
    // One bit per type position: bits 0 and 2 pick Land and Grass.
    const auto list = layer.GetSurfaceList(0b101);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->name, "Grass");
    EXPECT_EQ(layer.GetSurface(7), nullptr);

    // Hand-made surfaces: named after the type, no mesh, no polygon.
    MapSurface* hand = layer.Create(1, {{0, 0, 0}, {5, 0, 0}, {5, 0, 5}}, "Pond");
    EXPECT_EQ(hand->gameObject()->name(), "(Park) Pond");
    EXPECT_EQ(layer.Create(2, glm::vec3(1, 0, 1))->gameObject()->name(), "(Grass)");
    EXPECT_FALSE(hand->poly.has_value());
    EXPECT_EQ(hand->GetComponent<engine::MeshFilter>(), nullptr);
    EXPECT_TRUE(layer.IsWater(hand));
    EXPECT_FALSE(layer.IsRoad(hand));
    EXPECT_FALSE(layer.IsWater(nullptr));
    EXPECT_EQ(layer.GetMapWaterSurfaces(true), std::vector<MapSurface*>{hand});
    // The second call must change nothing: the surface keeps id 1 and the counter moves on only
    // once, to 2.
    layer.AssignPolyId(*hand);
    layer.AssignPolyId(*hand);
    EXPECT_EQ(hand->polyId, 1u);
    EXPECT_EQ(layer.nextPolyId, 2u);

    // [absent, layer 1 area 10, layer 0 area 5, layer 0 area 50] sorts to
    // [absent, layer 0 area 50, layer 0 area 5, layer 1 area 10].
    auto made = [&](int l, float area) {
        MapSurface* s = layer.Create(2, {{0, 0, 0}}, "");
        s->layer = l;
        s->area = area;
        return s;
    };
    MapSurface *l1 = made(1, 10), *a5 = made(0, 5), *a50 = made(0, 50);
    std::vector<MapSurface*> v{nullptr, l1, a5, a50};
    // std::sort needs a strict order that also covers null entries. Nulls come first, then lower
    // layers, and within one layer the larger area comes before the smaller.
    std::sort(v.begin(), v.end(), SortMapSurfacesByDrawOrder{});
    EXPECT_EQ(v, (std::vector<MapSurface*>{nullptr, a50, a5, l1}));
    // Two nulls must compare as equal, since a comparator that put one before the other would
    // break the sort's contract.
    EXPECT_EQ(SortMapSurfacesByDrawOrder{}.Compare(nullptr, nullptr), 0);

    layer.Clear();
    // Clearing also removes surfaces made by hand, not just those from map data.
    EXPECT_TRUE(layer.GetMapSurfaces(-1, true).empty());
}

}  // namespace
}  // namespace citytest

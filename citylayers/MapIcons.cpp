/*
 * Turns OpenStreetMap nodes into flat icon objects for two parallel layers, entities and trees.
 * Process runs a layer's tag rules over the database nodes and hands those with a type to Create,
 * which makes a quad under the layer's transform, places it, fills in the icon component and calls
 * Construct last. Construct finds the type through the map root and puts its picture on the icon's
 * own material. Hand-placed icons take the other Create, which has no node and ends in the same
 * Construct.
 */
#include "citylayers/MapIcons.h"

#include "citylayers/MapSurfaces.h"
#include "citylayers/TypeLists.h"
#include "citylayers/OsmOutlines.h"

#include "citymodel/Data.h"
#include "citymodel/LayerManager.h"
#include "citymodel/Map.h"
#include "citymodel/UtilityMesh.h"
#include "citymodel/UtilityScene.h"
#include "citymodel/landscape/RestrictTransform.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>

namespace Metrofab::Layers {

namespace {

// Registers the default shader when the look-up finds none, so an icon can be made before other
// code has registered it.
std::shared_ptr<engine::Material> IconMaterial() {
    auto shader = engine::Shader::Find(Utility::kDefaultShader);
    if (!shader) shader = engine::Shader::Register(Utility::kDefaultShader);
    return std::make_shared<engine::Material>(shader);
}

// The type index the node's tags select (the last matching rule wins), -1 for none; nullopt
// when a tag rejects the node.
std::optional<int> RuleIndex(const OSM_Node& node, const std::vector<ObjectTag>& rules, const Data& data,
                             bool* matched = nullptr) {
    // -1 stands for "no rule matched", but a rule may also carry that index. A caller that must
    // tell the two apart passes matched, as MapTrees::Process does.
    int index = -1;
    for (const auto& t : node.tags) {
        // One rejecting tag discards the whole node, even when an earlier tag has already matched
        // a rule. That is why rejection is nullopt and not -1.
        if ((data.ignoreIncompleteData && t.NeedsFixing()) || t.IsInterior()) return std::nullopt;
        for (const auto& rule : rules)
            if (rule.Matches(t)) {
                // The loops go on after a match, so both tag order and rule order count: if the
                // first tag selects index 3 and a later one index 5, the result is 5.
                index = rule.index;
                if (matched) *matched = true;
            }
    }
    return index;
}

// Gives an empty string for a node without a name tag, which Label then replaces by the node's id.
std::string NameOf(const OSM_Node& node) {
    std::string name;
    for (const auto& t : node.tags)
        if (t.key == "name") name = t.value;
    return name;
}

// For example, the prefix "(Tree)" with an empty name and id 42 gives "(Tree) 42".
std::string Label(const std::string& prefix, const std::string& name, uint64_t id) {
    return prefix + " " + (name.empty() ? std::to_string(id) : name);
}

// The picture on a copy of the renderer's material (also as "_UnlitColorMap" for trees); an
// icon without a type keeps the template's picture. The icon is kept flat at the icons' height.
void ConstructIcon(engine::MonoBehaviour& icon, bool typed, const std::shared_ptr<engine::Texture2D>& picture,
                   bool unlitColorMap) {
    if (auto* r = icon.GetComponent<engine::MeshRenderer>()) {
        // The material is copied because sharedMaterial may be held by other renderers as well,
        // and setting the picture on it directly would change theirs too. A renderer without a
        // material gets a new one.
        auto material = r->sharedMaterial ? std::make_shared<engine::Material>(*r->sharedMaterial) : IconMaterial();
        if (typed) {
            material->SetMainTexture(picture);
            if (unlitColorMap) material->SetTexture("_UnlitColorMap", picture);
        }
        r->sharedMaterial = std::move(material);
    }
    // An existing component is reused, so calling Construct again on the same icon does not stack
    // up a second one.
    auto* restrict = icon.GetComponent<RestrictTransform>();
    if (!restrict) restrict = icon.gameObject()->AddComponent<RestrictTransform>();
    restrict->noScaling = true;
    restrict->isIcon = true;
    restrict->yAxis = Data::MAP_Y_POS_ICONS;
    Map::TidyMapObject(icon.gameObject());
}

// The map's y axis becomes the scene's z axis. The height is left at 0 here because ConstructIcon
// sets the icons' height through RestrictTransform.
glm::vec3 NodePosition(const OSM_Node& node, const Data& data) {
    const MapCoord c = node.location.GetMapCoord(data.GetOrigin());
    return {static_cast<float>(c.x), 0.0f, static_cast<float>(c.y)};
}

// Without a LayerManager the fixed layers 19 for trees and 20 for entities are used.
int EngineLayer(bool trees) {
    auto* lm = LayerManager::Instance();
    if (!lm) return trees ? 19 : 20;
    return trees ? lm->layerMapTree : lm->layerMapEntity;
}

}  // namespace

// The result is a bare icon: the caller still has to add the entity or tree component, set its
// type and call Construct. The parent is the layer object, which is how GetMapEntities and
// GetMapTrees find the icons among their children.
engine::GameObject* InstantiateMapIcon(const std::string& name, int engineLayer, engine::Transform* parent) {
    auto* go = engine::GameObject::Create(name, parent);
    go->SetLayer(engineLayer);
    go->AddComponent<engine::MeshFilter>()->sharedMesh = Utility::CreateQuadMesh();
    go->AddComponent<engine::MeshRenderer>()->sharedMaterial =
        IconMaterial();
    return go;
}

// ---- entities ----

const MapEntities& MapEntities::Root() const {
    // The cast gives null both for an empty slot and for a layer of another class, and in either
    // case this object answers with its own list.
    if (auto* map = Map::Instance())
        if (auto* root = dynamic_cast<const MapEntities*>(map->mapEntities.Get())) return *root;
    return *this;
}

void MapEntities::Process() {
    Data* data = MapSurfaces::GetData();
    if (!data || !data->db) return;
    // The loop runs over a copy of the node list, so n stays valid whatever happens to the
    // database while icons are created.
    const auto nodes = data->db->mapNodes;
    for (const auto& n : nodes) {
        const auto index = RuleIndex(n, entityTags, *data);
        // An index that names no entity type still passes and gives an icon labelled "(Entity)".
        // Trees are stricter and skip such a node.
        if (!index || *index == -1) continue;
        Create(*index, n, NameOf(n));
    }
}

MapEntity* MapEntities::Create(int index, const OSM_Node& node, const std::string& entityName) {
    Data* data = MapSurfaces::GetData();
    if (!data || !data->IsCompletelyInWorld(node)) return nullptr;
    const Entity* type = GetEntity(index);
    auto* go = InstantiateMapIcon(Label(type ? "(" + type->name + ")" : "(Entity)", entityName, node.unique_id),
                                  EngineLayer(false), transform());
    go->transform()->SetPosition(NodePosition(node, *data));
    auto* e = go->AddComponent<MapEntity>();
    e->node = node;
    // The type must be stored before Construct, which looks up the picture by it.
    e->entityName = entityName;
    e->type = index;
    e->Construct();
    return e;
}

engine::GameObject* MapEntities::Create(int typeId, glm::vec3 position) {
    const Entity* type = Root().GetEntity(typeId);
    auto* go = InstantiateMapIcon("(" + (type ? type->name : std::string("Entity")) + ")", EngineLayer(false), transform());
    auto* e = go->AddComponent<MapEntity>();
    // An unknown id is kept, so the icon takes on its picture at a later Construct once the root
    // has a type with that id.
    e->type = type ? type->unique_id : typeId;
    go->transform()->SetPosition(position);
    e->Construct();
    return go;
}

const Entity* MapEntities::GetEntity(int id) const { return TypeById(entities, id); }

std::vector<MapEntity*> MapEntities::GetMapEntities(bool includeInactive) const {
    return GetComponentsInChildren<MapEntity>(includeInactive);
}

std::vector<std::string> MapEntities::GetEntityNames() const { return TypeNames(entities); }

std::vector<const Entity*> MapEntities::GetEntityList(int bitmask) const { return TypesByMask(entities, bitmask); }

// Null means no map, no entity layer of this class in the map, or no such type. Construct treats
// the three alike and leaves the template's picture.
const Entity* MapEntity::GetEntity() const {
    if (auto* map = Map::Instance())
        if (auto* root = dynamic_cast<const MapEntities*>(map->mapEntities.Get())) return root->GetEntity(type);
    return nullptr;
}

void MapEntity::Construct() {
    const Entity* e = GetEntity();
    mainTexture = e ? e->icon : nullptr;
    ConstructIcon(*this, e != nullptr, mainTexture, false);
}

void MapEntity::TidyInterface() { Map::TidyMapObject(gameObject()); }

void MapEntity::OnDrawGizmos() {
    if (!selected || !useAngle) return;
    // angle turns the forward axis (+z) about the vertical, clockwise seen from above.
    const float theta = glm::radians(angle);
    // At angle 0 the line points along +z. At 90 the sine is 1 and the cosine about 0, so it runs
    // 10 m along +x.
    const glm::vec3 from = transform()->position();
    engine::Gizmos::color = engine::Color{0, 0, 1, 1};
    engine::Gizmos::DrawLine(from, from + 10.0f * glm::vec3(std::sin(theta), 0.0f, std::cos(theta)));
}
void MapEntity::ClearMap() { DestroyMapMesh(*this); }

// ---- trees ----

const MapTrees& MapTrees::Root() const {
    if (auto* map = Map::Instance())
        if (auto* root = dynamic_cast<const MapTrees*>(map->mapTrees.Get())) return *root;
    return *this;
}

void MapTrees::Process() {
    Data* data = MapSurfaces::GetData();
    if (!data || !data->db) return;
    const auto nodes = data->db->mapNodes;
    for (const auto& n : nodes) {
        bool matched = false;
        const auto index = RuleIndex(n, treeTags, *data, &matched);
        // A node no rule matched has no type, whatever ids the types carry.
        if (!index || !matched) continue;
        const Tree* type = GetTree(*index);
        // A rule whose index names no tree type creates nothing.
        if (!type) continue;
        Create(type, n, NameOf(n));
    }
}

MapTree* MapTrees::Create(const Tree* treeType, const OSM_Node& node, const std::string& treeName) {
    Data* data = MapSurfaces::GetData();
    if (!data || !data->IsCompletelyInWorld(node)) return nullptr;
    auto* go = InstantiateMapIcon(Label(treeType ? "(" + treeType->name + ")" : "(Tree)", treeName, node.unique_id),
                                  EngineLayer(true), transform());
    go->transform()->SetPosition(NodePosition(node, *data));
    auto* t = go->AddComponent<MapTree>();
    t->node = node;
    t->treeName = treeName;
    // A tree created without a type takes the layer's newType, though its label stays "(Tree)".
    t->type = treeType ? treeType->unique_id : newType;
    t->Construct();
    return t;
}

engine::GameObject* MapTrees::Create(int typeId, glm::vec3 position) {
    const Tree* type = Root().GetTree(typeId);
    auto* go = InstantiateMapIcon("(" + (type ? type->name : std::string("Tree")) + ")", EngineLayer(true), transform());
    auto* t = go->AddComponent<MapTree>();
    // As with entities, an id that names no type is kept on the tree, and the object is named
    // "(Tree)".
    t->type = type ? type->unique_id : typeId;
    go->transform()->SetPosition(position);
    t->Construct();
    return go;
}

const Tree* MapTrees::GetTree(int id) const { return TypeById(trees, id); }

std::vector<MapTree*> MapTrees::GetMapTrees(bool includeInactive) const {
    return GetComponentsInChildren<MapTree>(includeInactive);
}

std::vector<std::string> MapTrees::GetTreeNames() const { return TypeNames(trees); }

std::vector<const Tree*> MapTrees::GetTreeList(int bitmask) const { return TypesByMask(trees, bitmask); }

const Tree* MapTree::GetTree() const {
    if (auto* map = Map::Instance())
        if (auto* root = dynamic_cast<const MapTrees*>(map->mapTrees.Get())) return root->GetTree(type);
    return nullptr;
}

void MapTree::Construct() {
    const Tree* t = GetTree();
    mainTexture = t ? t->icon : nullptr;
    // Both fields hold the same picture, matching the two texture slots that ConstructIcon fills
    // when its last argument is true.
    unlitColorMap = mainTexture;
    ConstructIcon(*this, t != nullptr, mainTexture, true);
}

void MapTree::TidyInterface() { Map::TidyMapObject(gameObject()); }
void MapTree::ClearMap() { DestroyMapMesh(*this); }

}  // namespace Metrofab::Layers

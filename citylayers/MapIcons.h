#pragma once
// The entity and tree layers: one flat icon per OpenStreetMap node that a tag rule selects,
// shown with its type's picture at the icons' map height.

#include "citymodel/LayerTypes.h"
#include "citymodel/MapLayers.h"
#include "citymodel/Osm.h"

#include "platform/render/Gizmos.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Texture2D;
}  // namespace engine

namespace Metrofab {

enum class SPAWNING_LOCATION : int32_t { Default = 0, Roadside = 1, DefaultOrRoadside = 2 };

// One entity type. Equal by unique_id; hashed by it.
class Entity {
public:
    int32_t unique_id = 0;
    std::string name = "New Entity";
    std::shared_ptr<engine::Texture2D> icon;
    SPAWNING_LOCATION location = SPAWNING_LOCATION::Default;

    explicit Entity(int32_t id) : unique_id(id) {}
};

inline bool operator==(const Entity& a, const Entity& b) { return a.unique_id == b.unique_id; }

}  // namespace Metrofab

template <>
struct std::hash<Metrofab::Entity> {
    size_t operator()(const Metrofab::Entity& e) const noexcept { return std::hash<int32_t>{}(e.unique_id); }
};
template <>
struct std::hash<Metrofab::Tree> {
    size_t operator()(const Metrofab::Tree& t) const noexcept { return std::hash<int32_t>{}(t.unique_id); }
};

namespace Metrofab::Layers {

class MapEntity;
class MapTree;

// The icon object as the map icon template makes it: a unit quad with a renderer whose
// material shows a main texture.
engine::GameObject* InstantiateMapIcon(const std::string& name, int engineLayer, engine::Transform* parent);

class MapEntities : public Metrofab::MapEntities {
public:
    std::vector<std::shared_ptr<Entity>> entities;  // null entries are absent types
    std::vector<ObjectTag> entityTags;
    int newType = 0;

    void Process();
    // nullptr when the node lies outside the map area and its margin.
    MapEntity* Create(int index, const OSM_Node& node, const std::string& entityName);
    engine::GameObject* Create(int typeId, glm::vec3 position);
    const Entity* GetEntity(int id) const;
    std::vector<MapEntity*> GetMapEntities(bool includeInactive) const;
    std::vector<std::string> GetEntityNames() const;
    std::vector<const Entity*> GetEntityList(int bitmask) const;
    const MapEntities& Root() const;
};

class MapTrees : public Metrofab::MapTrees {
public:
    std::vector<std::shared_ptr<Tree>> trees;
    std::vector<ObjectTag> treeTags;
    int newType = 0;

    void Process();
    MapTree* Create(const Tree* treeType, const OSM_Node& node, const std::string& treeName);
    engine::GameObject* Create(int typeId, glm::vec3 position);
    const Tree* GetTree(int id) const;
    std::vector<MapTree*> GetMapTrees(bool includeInactive) const;
    std::vector<std::string> GetTreeNames() const;
    std::vector<std::string> GetTreeTypeNames() const { return GetTreeNames(); }
    std::vector<const Tree*> GetTreeList(int bitmask) const;
    const MapTrees& Root() const;
};

class MapEntity : public engine::MonoBehaviour, public engine::GizmoDrawer {
public:
    std::optional<OSM_Node> node;
    int type = 0;
    std::string entityName;
    bool useAngle = false;
    float angle = 0.0f;
    // The picture the icon's material copy shows as its main texture.
    std::shared_ptr<engine::Texture2D> mainTexture;
    // Gizmos are drawn only while the object is selected in the editor.
    bool selected = false;

    const Entity* GetEntity() const;
    void Construct();
    void TidyInterface();
    void ClearMap();
    // While selected and useAngle is set: a blue 10 m line in the facing direction.
    void OnDrawGizmos() override;
};

class MapTree : public engine::MonoBehaviour {
public:
    std::optional<OSM_Node> node;
    int type = 0;
    std::string treeName;
    // The picture of the icon's material copy, main texture and "_UnlitColorMap".
    std::shared_ptr<engine::Texture2D> mainTexture;
    std::shared_ptr<engine::Texture2D> unlitColorMap;

    const Tree* GetTree() const;
    void Construct();
    void TidyInterface();
    void ClearMap();
};

}  // namespace Metrofab::Layers

/*
 * Finds the layer components of a map, empties them and controls what the inspector shows. Init
 * stores the layer references that Clear later works through, so layers added afterwards are not
 * cleared until Init runs again.
 */
#include "citymodel/Map.h"

#include "citymodel/ObjectFlags.h"
#include "citymodel/UtilityScene.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace Metrofab {

void MapLayerRoot::Clear() { Utility::DestroyAllChildren(transform()); }

void Map::Init() {
    data = GetComponent<Data>();
    coastline = GetComponentInChildren<Coastline>(false);
    mapSurfaces = GetComponentInChildren<MapSurfaces>(false);
    mapRoads = GetComponentInChildren<MapRoads>(false);
    mapBuildings = GetComponentInChildren<MapBuildings>(false);
    mapEntities = GetComponentInChildren<MapEntities>(false);
    mapFeatures = GetComponentInChildren<MapFeatures>(false);
    mapTrees = GetComponentInChildren<MapTrees>(false);
    ObjectFlags::SetHidden(*transform(), true);
}

void Map::Clear() {
    // Each layer is optional, and an absent one is skipped. The data and coastline references are
    // left untouched.
    if (auto* s = mapSurfaces.Get()) s->Clear();
    if (auto* r = mapRoads.Get()) r->Clear();
    if (auto* b = mapBuildings.Get()) b->Clear();
    if (auto* e = mapEntities.Get()) e->Clear();
    if (auto* f = mapFeatures.Get()) Utility::DestroyAllChildren(f->transform());
    if (auto* t = mapTrees.Get()) t->Clear();
}

// Leaves the transform visible but hides the collider, renderer, filter and shapes. A null object
// is ignored, as is any component it lacks.
void Map::TidyMapObject(engine::GameObject* o) {
    if (!o) return;
    ObjectFlags::SetHidden(*o->transform(), false);
    if (auto* c = o->GetComponent<engine::MeshCollider>()) ObjectFlags::SetHidden(*c, true);
    if (auto* r = o->GetComponent<engine::MeshRenderer>()) {
        // The flag sits on the shared material, so it applies to every object using that material.
        if (r->sharedMaterial) r->sharedMaterial->hideInInspector = true;
        ObjectFlags::SetHidden(*r, true);
    }
    if (auto* f = o->GetComponent<engine::MeshFilter>()) ObjectFlags::SetHidden(*f, true);
    for (Shape* s : o->GetComponents<Shape>()) ObjectFlags::SetHidden(*s, true);
}

void Map::OnValidate() {
    // Resets the map to the identity transform; the quaternion's first argument is w.
    transform()->SetPosition(glm::vec3(0.0f));
    transform()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    transform()->SetLocalScale(glm::vec3(1.0f));
}

void Map::Update() {
    if (lockTransform) Utility::LockTransform(transform());
}

}  // namespace Metrofab

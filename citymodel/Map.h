#pragma once
// The root of a generated city: binds the map settings and the layer roots, keeps its own
// transform at the origin and clears every generated layer at once.

#include "citymodel/Data.h"
#include "citymodel/MapLayers.h"
#include "citymodel/MapSingleton.h"

#include "platform/Ref.h"

namespace Metrofab {

class Map : public MapSingleton<Map> {
public:
    engine::Ref<Data> data;
    engine::Ref<Coastline> coastline;
    engine::Ref<MapSurfaces> mapSurfaces;
    engine::Ref<MapRoads> mapRoads;
    engine::Ref<MapBuildings> mapBuildings;
    engine::Ref<MapEntities> mapEntities;
    engine::Ref<MapFeatures> mapFeatures;
    engine::Ref<MapTrees> mapTrees;
    bool lockMapEditor = false;
    bool lockTransform = true;

    // Binds the settings on this object and the first active layer root of each kind on it
    // or below it.
    void Init();
    // Destroys every generated object of the layers; the roots and the coastline stay.
    void Clear();
    // Hides the implementation parts of one generated object from the property view.
    static void TidyMapObject(engine::GameObject* o);
    // The settings were edited in the authoring tool.
    void OnValidate();

protected:
    void Awake() override { Init(); }
    void Update() override;
};

}  // namespace Metrofab

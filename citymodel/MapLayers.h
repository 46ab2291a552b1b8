#pragma once
// What the map root and the terrain tiles need of the generated layers. The layer
// generators derive from these; the city model itself never depends on them.
// Integer outlines are rings of micrometre points (metres x 10^6, truncated toward zero),
// X holding world x and Y holding world z.

#include "citymodel/LayerTypes.h"

#include "platform/Component.h"

#include <polyclipping/clipper.hpp>

#include <glm/glm.hpp>

#include <vector>

namespace Metrofab {

// Root of one generated layer: the generated objects are its children. Clear destroys every
// child object at once; the root stays.
class MapLayerRoot : public engine::MonoBehaviour {
public:
    virtual void Clear();
};

class Coastline : public engine::MonoBehaviour {};
class MapSurfaces : public MapLayerRoot {
public:
    // The first surface type in the layer's list with that unique_id, or nullptr.
    virtual const Surface* GetSurface(int id) const = 0;
};
class MapRoads : public MapLayerRoot {};
class MapBuildings : public MapLayerRoot {};
class MapEntities : public MapLayerRoot {};
class MapFeatures : public engine::MonoBehaviour {};
class MapTrees : public MapLayerRoot {};

// Outline component of a generated map object (an object may carry several).
class Shape : public engine::MonoBehaviour {
public:
    virtual int GetPositionsCount(int pathIndex, bool nodesOnly) const = 0;
    virtual glm::vec3 GetPosition(int pathIndex, int index, bool nodesOnly, bool worldSpace) const = 0;
};

class MapRoad : public engine::MonoBehaviour {
public:
    ClipperLib::Paths polyWorld;
    // Replaces polyWorld with the road's world outline including sidewalks.
    virtual bool CalculatePolyWorld() = 0;
    // The line shape on the road's object; nullptr for a node road.
    virtual Shape* GetShape() = 0;
};

class MapSurface : public engine::MonoBehaviour {
public:
    ClipperLib::Paths polyWorld;
    ClipperLib::Paths polyRoadWorld;
    int type = 0;  // unique_id of the surface type
    virtual bool CalculatePolyWorld() = 0;
    virtual bool CalculateRoadWorldPoly() = 0;
    virtual glm::vec3 GetCentre(bool forceRefresh) = 0;
};

class MapFeature : public engine::MonoBehaviour {
public:
    ClipperLib::Paths polyWorld;
    virtual bool CalculatePolyWorld() = 0;
};

class MapBuilding : public engine::MonoBehaviour {
public:
    virtual glm::vec3 GetCentre(bool forceRefresh) = 0;
};

}  // namespace Metrofab

#pragma once
// One generation run over an imported OpenStreetMap database: the map root with its settings
// and layer roots, the layers generated in their order, and each layer's objects handed to
// the layer writer.

#include "citylayers/Facades.h"
#include "citylayers/LayerWriter.h"
#include "citylayers/MapBuildings.h"
#include "citylayers/MapFeatures.h"
#include "citylayers/MapIcons.h"
#include "citylayers/Plot.h"

#include "citymodel/Database.h"
#include "citymodel/LayerTypes.h"
#include "citymodel/Osm.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace Metrofab {
class Map;
class Data;
class LayerManager;
}  // namespace Metrofab

namespace Metrofab::Layers {

class Coastline;
class MapSurfaces;
class MapRoads;
class MapBuildings;

// The surface types and tag rules the tool generates with; type ids equal list positions.
struct SurfaceProfile {
    std::vector<Surface> surfaces;
    std::vector<ObjectTag> surfaceTags;
    int surfaceLand = 0;
};
SurfaceProfile DefaultSurfaceProfile();

// The road types and tag rules; type ids equal list positions. A road type's `surface` is a
// position in the surface profile's list.
struct RoadProfile {
    std::vector<Road> roads;
    std::vector<ObjectTag> roadTags;
};
RoadProfile DefaultRoadProfile();

// The building types and tag rules; type ids equal list positions. Buildings are cut away
// from the roads.
struct BuildingProfile {
    std::vector<Building> buildings;
    std::vector<ObjectTag> buildingTags;
    bool clipWithRoads = true;
    // Roof kind per type (by position; missing entries are flat), unless the tags ask for one.
    std::vector<ROOF> roofs;
    int roofPitch = 6;
    float roofOverhang = 0.3f;
};
BuildingProfile DefaultBuildingProfile();

// The entity and tree types and tag rules of the icon layers; type ids equal list positions.
struct IconProfile {
    std::vector<Entity> entities;
    std::vector<ObjectTag> entityTags;
    std::vector<Tree> trees;
    std::vector<ObjectTag> treeTags;
};
IconProfile DefaultIconProfile();

// The feature types and tag rules; type ids equal list positions. Features are cut away from
// the roads.
struct FeatureProfile {
    std::vector<Feature> features;
    std::vector<ObjectTag> featureTags;
    bool clipWithRoads = true;
};
FeatureProfile DefaultFeatureProfile();

// The facades of the buildings: one plan (a 4 x 4 atlas) and its storeys.
struct FacadeProfile {
    FACADE_ATLAS atlas = FACADE_ATLAS::FourByFour;
    std::array<int, Plan::MAX_FACADE_TEXTURES> facadeTextures{};
    float segmentSize = 0.75f;
    float facadeSize = 3.0f;
    // Storeys without their plan (the run's plan is put in).
    std::vector<Storey> storeys;
    float resolution = 0.0f;
    int seed = 0;
};
FacadeProfile DefaultFacadeProfile();

struct GenerationStep {
    std::string layer;  // "surfaces", ...
    size_t done = 0;
    size_t total = 0;
};

// Called at every step of a layer's meshes; failures of one element arrive as log lines.
using ProgressCallback = std::function<void(const GenerationStep&)>;

class CityGenerator {
public:
    // Builds the map root for the database: origin at the south-west corner of its nodes, a
    // map area of 512 m tiles that covers them.
    CityGenerator(std::shared_ptr<Database> db, SurfaceProfile profile = DefaultSurfaceProfile(),
                  RoadProfile roadProfile = DefaultRoadProfile(),
                  BuildingProfile buildingProfile = DefaultBuildingProfile(),
                  IconProfile iconProfile = DefaultIconProfile(),
                  FeatureProfile featureProfile = DefaultFeatureProfile(),
                  FacadeProfile facadeProfile = DefaultFacadeProfile());
    ~CityGenerator();
    CityGenerator(const CityGenerator&) = delete;
    CityGenerator& operator=(const CityGenerator&) = delete;

    // The coastline GeoJSON text, read by the coastline step instead of the default land.
    void SetCoastline(std::string geojson);

    // The generation order: clear, coastline and surfaces, roads, buildings with their roofs
    // and facades, features, icons, then the shape meshes.
    void Run(const ProgressCallback& progress = nullptr);

    // Every generated layer's objects, in the order written.
    std::vector<Layer> Layers() const;
    Layer SurfaceLayer() const;
    Layer RoadLayer() const;
    Layer BuildingLayer() const;
    Layer RoofLayer() const;
    // Each building's storeys of facades merged into one mesh.
    Layer FacadeLayer() const;
    Layer FeatureLayer() const;
    Layer EntityLayer() const;
    Layer TreeLayer() const;
    // Fences stretched along the outlines of the fenced surface types (made by Run).
    const Layer& ShapeMeshLayer() const { return shapeMeshLayer_; }

    Map& map() const { return *map_; }
    Data& data() const { return *data_; }
    MapSurfaces& surfaces() const { return *surfaces_; }
    MapRoads& roads() const { return *roads_; }
    MapBuildings& buildings() const { return *buildings_; }
    MapEntities& entities() const { return *entities_; }
    MapTrees& trees() const { return *trees_; }
    MapFeatures& features() const { return *features_; }
    Plan& facadePlan() const { return *plan_; }
    Coastline& coastline() const { return *coastline_; }
    // Elements whose clipping or triangulation failed (logged and passed over).
    size_t failures() const { return failures_; }

private:
    engine::GameObject* root_ = nullptr;
    Map* map_ = nullptr;
    Data* data_ = nullptr;
    LayerManager* layers_ = nullptr;
    MapSurfaces* surfaces_ = nullptr;
    MapRoads* roads_ = nullptr;
    MapBuildings* buildings_ = nullptr;
    MapEntities* entities_ = nullptr;
    MapTrees* trees_ = nullptr;
    MapFeatures* features_ = nullptr;
    Plan* plan_ = nullptr;
    FacadeStyle facadeStyle_;
    std::vector<ROOF> roofs_;
    int roofPitch_ = 6;
    float roofOverhang_ = 0.0f;
    Coastline* coastline_ = nullptr;
    size_t failures_ = 0;
    Layer shapeMeshLayer_;
};

}  // namespace Metrofab::Layers

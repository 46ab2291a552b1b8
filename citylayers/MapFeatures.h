#pragma once
// The feature layer: OpenStreetMap ways and multipolygon relations chosen by tag rules (walls,
// fences, hedges, ...) as line objects, clipped to the map area and away from the roads, with
// a flat band 1 m wide along their lines as the map mesh.

#include "citylayers/Shape.h"

#include "citymodel/MapLayers.h"
#include "citymodel/Osm.h"

#include "platform/render/Color.h"

#include <polyclipping/clipper.hpp>

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace Metrofab {

// One feature type. Equal by unique_id; hashed by it.
class Feature {
public:
    int32_t unique_id = 0;
    std::string name = "New Feature";
    engine::Color colour{0, 0, 0, 1};
    bool clipWithRoads = true;

    explicit Feature(int32_t id) : unique_id(id) {}
};

inline bool operator==(const Feature& a, const Feature& b) { return a.unique_id == b.unique_id; }

}  // namespace Metrofab

template <>
struct std::hash<Metrofab::Feature> {
    size_t operator()(const Metrofab::Feature& f) const noexcept { return std::hash<int32_t>{}(f.unique_id); }
};

namespace Metrofab::Layers {

class MapFeature;

class MapFeatures : public Metrofab::MapFeatures {
public:
    static constexpr float FEATURE_WIDTH = 1.0f;

    std::vector<std::shared_ptr<Feature>> features;  // null entries are absent types
    std::vector<ObjectTag> featureTags;
    bool clipWithRoads = false;
    int newType = 0;
    // Elements whose construction failed in Process: logged with their id and passed over.
    size_t failedElements = 0;

    // Generates features from the whole database of the map settings; adds to what exists.
    void Process();
    // One feature from OpenStreetMap, constructed.
    MapFeature* Create(const OSM_Relation* relation, const OSM_Way* way, const Feature* type, const std::string& name,
                       int layer);
    // A hand-made feature: an open line through the points (not constructed). A type id that
    // names no type keeps the id and names the object "(Feature)".
    engine::GameObject* Create(int typeId, glm::vec3 startPosition);
    engine::GameObject* Create(int typeId, const std::vector<glm::vec3>& points);
    // Destroys every feature object at once.
    void Clear();

    const Feature* GetFeature(int id) const;
    std::vector<MapFeature*> GetMapFeatures(bool includeInactive) const;
    std::vector<std::string> GetFeatureNames() const;
    std::vector<const Feature*> GetFeatureList(int bitmask) const;

    // The feature layer of the map root, else this one.
    const MapFeatures& Root() const;
};

class MapFeature : public Metrofab::MapFeature {
public:
    int type = 0;
    std::string featureName;
    std::optional<OSM_Relation> relation;
    std::optional<OSM_Way> way;
    int layer = 0;
    ClipperLib::Paths poly;
    // polyWorld: the interface's member.

    void Construct();
    // Rebuilds the feature's Shapes from OSM, replacing the ones there.
    void CreateShapes();
    void BuildMap();
    void ClearMap();
    bool CalculatePoly();
    bool CalculatePolyWorld() override;
    void TidyInterface();
    std::vector<std::vector<glm::vec3>> GetPositions() const;

    // The OSM id of the source (the relation's, else the way's), 0 for a hand-made feature.
    uint64_t SourceId() const;

private:
    ClipperLib::Paths Band(bool worldSpace) const;
};

}  // namespace Metrofab::Layers

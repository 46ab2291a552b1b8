#pragma once
// Template objects placed along Shapes: extruded between an outer and an inner Shape whose
// nodes face each other (one stretched template per quad), or cloned at every node of a path.

#include "citylayers/Shape.h"

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/render/Bounds.h"
#include "platform/render/Color.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Metrofab {
class Landscape;
class MapRoad;
}  // namespace Metrofab

namespace Metrofab::Layers {

class MapSurfaces;
class ShapeMesh;

enum class SHAPEMESH_TYPE : int32_t { Extrude = 0, CrossSection = 1, Clone = 2 };
enum class SHAPEMESH_ALIGNMENT : int32_t { Default = 0, Peak = 1, Nadir = 2 };
enum class RULE_TYPE : int32_t { DEFAULT = 0, RANDOM = 1, LENGTH = 2, LAYER = 3 };
enum class NOISE_FILTER_MODE : int32_t {
    Inactive = -1, Random = 0, PerlinNoise = 1, Altitude = 2, Gradient = 3, Biased = 4, Capped = 5
};
enum class NOISE_FILTER_MODE_SELECTABLE : int32_t { Random = 0, PerlinNoise = 1, Altitude = 2, Gradient = 3, Biased = 4 };
enum class NOISE_FILTER_MODE_SELECTABLE_NO_RANDOM : int32_t { PerlinNoise = 1, Altitude = 2, Gradient = 3, Biased = 4 };
enum class EXTRUSION_CAP : int32_t { Invalid = -1, Start = 0, Middle = 1, End = 2 };

class ShapeSegment {
public:
    ShapeMesh* shapeMesh = nullptr;
    engine::Ref<ShapeNode> outerStart, outerEnd, innerStart, innerEnd;

    // The larger of the inner and outer lengths; 0 when either is 0.
    float GetLength() const;
    bool IsAboveLandscape(const Landscape& tile) const;
    void ClipToLandscape(const Landscape& tile);
};

struct ShapeRule {
    RULE_TYPE type = RULE_TYPE::DEFAULT;
    float bias = 0.0f;
    float min = 0.0f, max = 0.0f;
    int layer = 0;
    int selection = 0;

    ShapeRule(RULE_TYPE type, int selection) : type(type), selection(selection) {}
    ShapeRule(RULE_TYPE type, float bias, int selection) : type(type), bias(bias), selection(selection) {}
    ShapeRule(RULE_TYPE type, float min, float max, int selection) : type(type), min(min), max(max), selection(selection) {}
    ShapeRule(RULE_TYPE type, int layer, int selection, bool /*byLayer*/) : type(type), layer(layer), selection(selection) {}
};

struct NoiseFilterData {
    NOISE_FILTER_MODE mode;
    int outputs;
    float scale = 1.0f;
    glm::vec2 offset{0.0f};
    float threshold = 0.5f, threshold2 = 0.7f, threshold3 = 0.8f;
    float min = 0.0f, max = 1.0f;
    int thickness = 2, gap = 2;
    int angle = 90;

    explicit NoiseFilterData(NOISE_FILTER_MODE mode = NOISE_FILTER_MODE::Inactive)
        : mode(mode), outputs(mode == NOISE_FILTER_MODE::Random ? 1 : 2) {}
};

class NoiseFilter {
public:
    static constexpr const char* TT_NOISEFILTER_OUTPUT = "Number of outputs assigned.";
    static constexpr const char* TT_NOISEFILTER_THRESHOLD = "Adjust thresholds to bias towards different output.";

    // Draws from the engine's random numbers where the mode is random.
    static int GetSelection(const NoiseFilterData& filter, int count, int current, float length, float minCapLength,
                            bool closedLoop, EXTRUSION_CAP segmentType);
    // As above with the uniform value r in [0, 1] given (Biased) and the integer draw given
    // (Random, already in [0, outputs)).
    static int GetSelection(const NoiseFilterData& filter, int count, int current, float length, float minCapLength,
                            bool closedLoop, EXTRUSION_CAP segmentType, float r, int randomOutput);
    static int GetNumOutputs(const NoiseFilterData& filter);
    static std::string GetOutputLabel(const NoiseFilterData& filter, int index);
    static std::string GetOutputTooltip(const NoiseFilterData& filter, int index);
    static engine::Color GetOutputColour(const NoiseFilterData& filter, int index);
};

// Measures a template: its bounds and their four corners, on a temporary bounds object.
class BoundsHelper : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> originalTemplate;
    engine::Bounds bounds;
    glm::vec3 centre{0.0f};
    glm::vec3 backRight{0.0f}, backLeft{0.0f}, frontLeft{0.0f}, frontRight{0.0f};
    std::vector<glm::vec3> worldPoints;
    std::vector<glm::vec3> points;

    void Refresh(engine::GameObject* templateObject);
};

// What cloning asks of the road layer: the road at a point and whether its type is allowed.
struct RoadQueries {
    std::function<const Metrofab::MapRoad*(float x, float z, float radius)> GetMapRoadAtWorldPosition;
    // Whether the road's type is among the types of the bitmask.
    std::function<bool(const Metrofab::MapRoad& road, int bitmask)> RoadTypeInMask;
};

class ShapeMesh : public engine::MonoBehaviour {
public:
    static constexpr float INTERVAL_TOLERANCE = 0.1f;

    SHAPEMESH_TYPE type = SHAPEMESH_TYPE::Extrude;
    engine::Ref<Shape> path, outer, inner;
    std::vector<engine::GameObject*> templateObjects;
    engine::GameObject* shapeNode = nullptr;
    bool orientation = false;
    bool isStatic = false;
    bool closed = false;
    std::vector<ShapeRule> rules;
    std::vector<ShapeSegment> segments;

    void Clear();
    bool Extrude(Shape* outer, Shape* inner, engine::Transform* parent, const Landscape& tile, float yAxis,
                 const std::vector<engine::GameObject*>& templates, const NoiseFilterData& filter, bool orientation,
                 bool isStatic, int layer, bool closed, float interval);
    // Always true.
    bool Clone(Shape* path, engine::Transform* parent, const Landscape& tile,
               const std::vector<engine::GameObject*>& templates, const NoiseFilterData& filter, glm::vec3 rotation,
               float y_offset, int layerMask, const MapSurfaces* surfaces, const RoadQueries* roads, int surfaceMask,
               int roadMask, engine::GameObject* colliders, SHAPEMESH_ALIGNMENT align, bool checkTolerance,
               float tolerance);

    // False (logged) when the nodes cannot be paired; the segments then stay as they were.
    bool CalculateSegments();
    engine::GameObject* SelectTemplate(const ShapeSegment& segment, int layer) const;
    // As above with the uniform draw r in [0, 1] given.
    engine::GameObject* SelectTemplate(const ShapeSegment& segment, int layer, float r) const;
    engine::GameObject* CreateObject(ShapeSegment& segment, engine::Transform* parent, engine::GameObject* templ,
                                     float yAxis, int layer, float interval);

    // The elements made by the last Extrude or Clone, in order.
    std::vector<engine::GameObject*> created;

protected:
    void Awake() override { Clear(); }
};

}  // namespace Metrofab::Layers

#pragma once
// The geometry carrier of every generated map object: source points turned into outlines
// (dropped close points, offsets, orientation, spacing) and, optionally, node objects.

#include "citymodel/MapLayers.h"

#include "platform/Ref.h"

#include <polyclipping/clipper.hpp>

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class GameObject;
}

namespace Metrofab::Layers {

enum class NodeSpacing : int32_t { Original = 0, Even = 1, Subdivide = 2 };
enum class CornerType : int32_t { Squared = 0, Rounded = 1, Angles = 2 };

class ShapeLine {
public:
    std::vector<glm::vec3> positions;
};

class Shape;

class ShapeNode : public engine::MonoBehaviour {
public:
    engine::Ref<Shape> shape;
    int pathIndex = 0;
    int index = 0;
    engine::Ref<ShapeNode> friend_;  // `friend` is a C++ keyword
    std::vector<engine::Ref<ShapeNode>> friends;
    glm::vec3 lastPos{0.0f};
    bool needsUpdate = false;
    float temp = 0.0f;

    // Radius of the sphere collider every node carries.
    static constexpr float kColliderRadius = 0.5f;

    // The nearest node of `shape` within maxRadius of this node's world position (not this
    // node); this node joins its friends. nullptr, logged, when there is none.
    ShapeNode* SetFriendNode(Shape* shape, float maxRadius);
    ShapeNode* GetNextNode(bool wrap) const;
    ShapeNode* GetPrevNode(bool wrap) const;
    // The nearest node of any Shape within maxRadius of the position, or nullptr.
    static ShapeNode* FindNearestNode(glm::vec3 position, float maxRadius);

protected:
    void Start() override;
};

class Shape : public Metrofab::Shape {
public:
    bool closed = false;
    std::optional<std::vector<glm::vec3>> points;
    bool useNodes = true;
    float limit = 2.0f;
    float arcTolerance = 0.01f;
    CornerType joinType = CornerType::Rounded;
    std::optional<std::vector<ShapeLine>> outlines;
    std::optional<std::vector<engine::Ref<engine::GameObject>>> nodes;
    int64_t flags = 0;
    float area = 0.0f;
    glm::vec3 centre{0.0f};
    float radius = 0.0f;

    // Builds the outlines; false without a point list or when an offset yields nothing.
    // `points` null means no list.
    bool Setup(bool useNodes, const std::vector<glm::vec3>* points, bool closed, float minDist, float offset,
               float limit, float arcTolerance, NodeSpacing spacing, float gap, bool hole, bool oneSidedOffset,
               bool alignToTerrain, CornerType joinType);
    void RefreshStats();

    int GetPathCount(bool nodesOnly) const;
    int GetPositionsCount(int pathIndex, bool nodesOnly) const override;
    std::vector<glm::vec3> GetPositions(int pathIndex, bool nodesOnly, bool worldSpace) const;
    std::vector<glm::vec2> GetPositions2D(int pathIndex, bool nodesOnly, bool worldSpace) const;
    glm::vec3 GetPosition(int pathIndex, int index, bool nodesOnly, bool worldSpace) const override;
    glm::vec2 GetPosition2D(int pathIndex, int index, bool nodesOnly) const;
    std::vector<glm::vec3> GetAllPositions(bool worldSpace) const;
    std::vector<engine::GameObject*> GetNodes(int outlineIndex) const;
    bool IsHole(int pathIndex) const;
    bool PointInShape(float x, float y, int pathIndex) const;
    glm::vec3 GetCentre() const;
    ClipperLib::Path AsClipper(bool hole) const;
    float GetLength() const;
    void Edit() { useNodes = true; }
    void RemoveAllNodes();
    void SetStartNode(engine::GameObject* node);

    // Spacing helpers, public for the layers that respace lines themselves. A gap of zero or
    // less (or not a number) returns the line unchanged.
    static std::vector<glm::vec3> EvenSpacing(const std::vector<glm::vec3>& line, float gap, bool loop,
                                              std::vector<glm::vec3>* lookAts);
    static std::vector<glm::vec3> Subdivide(const std::vector<glm::vec3>& line, float gap, bool loop);
    static std::vector<glm::vec3> SimpleSubDivide(const std::vector<glm::vec3>& line, float gap, bool loop);

private:
    bool NodeMode(bool nodesOnly) const;
    std::vector<ShapeNode*> NodesOfPath(int pathIndex) const;
    std::vector<std::vector<glm::vec3>> Offset(const std::vector<glm::vec3>& line, float delta) const;
    std::vector<std::vector<glm::vec3>> OneSidedOffset(const std::vector<glm::vec3>& line, float delta) const;
    // Node objects are made in code (an object with a ShapeNode and a sphere collider), as the
    // node template would make them.
    void CreateNode(glm::vec3 position, int path, bool takeLayerFromParent, bool alignToTerrain);
};

}  // namespace Metrofab::Layers

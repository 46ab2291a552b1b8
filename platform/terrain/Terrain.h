#pragma once
// The terrain component and its collider. A terrain draws (here: describes) its data at
// its object's position, the data's south-west corner; heights are measured from there.

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/physics/Colliders.h"
#include "platform/terrain/TerrainData.h"

namespace engine {

class Terrain : public Behaviour {
public:
    std::shared_ptr<TerrainData> terrainData;
    float detailObjectDensity = 1.0f;
    // Tree and detail drawing by the terrain itself; off where instancers draw them.
    bool drawTreesAndFoliage = true;

    glm::vec3 GetPosition() const;
    // Height of the ground under a world x/z, from the terrain's base (clamped to its edges).
    // Throws TerrainError when the terrain has no data.
    float SampleHeight(glm::vec3 worldPosition) const;

    // The terrains active and enabled, in the order they became so; the first of them.
    static const std::vector<Terrain*>& activeTerrains();
    static Terrain* activeTerrain();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class TerrainCollider : public Collider {
public:
    std::shared_ptr<TerrainData> terrainData() const { return data_; }
    void SetTerrainData(std::shared_ptr<TerrainData> data);

protected:
    ShapeDesc BuildShape() const override;
    bool HasShape() const override { return data_ != nullptr; }

private:
    std::shared_ptr<TerrainData> data_;
};

}  // namespace engine

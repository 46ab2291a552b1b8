#pragma once
// Terrain data on the CPU: a square height field, splat (alpha) maps with their layers,
// tree instances and detail prototypes with density layers.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MaterialProperties.h"

namespace engine {

class Mesh;
class Texture2D;

struct TerrainError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TerrainLayer {
    std::string name;
    std::shared_ptr<Texture2D> diffuseTexture;
};

struct TreeInstance {
    glm::vec3 position{0.0f};  // normalised 0..1 on each axis of the terrain
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    float rotation = 0.0f;  // radians
    int prototypeIndex = 0;
};

// What a detail prototype's object template holds for drawing: its mesh filter's mesh
// and its renderer's material with its textures (either may be missing).
struct DetailTemplate {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<MaterialBinding> material;
};

struct DetailPrototype {
    std::shared_ptr<DetailTemplate> prototype;  // none for a texture detail
    std::shared_ptr<Texture2D> prototypeTexture;
    bool usePrototypeMesh = false;
    float minWidth = 1.0f, maxWidth = 2.0f;
    float minHeight = 1.0f, maxHeight = 2.0f;
    float noiseSpread = 0.1f;
    glm::vec4 healthyColor{0.263f, 0.976f, 0.165f, 1.0f};
    glm::vec4 dryColor{0.804f, 0.737f, 0.102f, 1.0f};
};

class TerrainData {
public:
    // Height field. Samples are stored normalised (0..1 of size.y), row z, column x.
    int heightmapResolution() const { return heightRes_; }
    void SetHeightmapResolution(int resolution);  // resets every height to 0
    glm::vec3 size() const { return size_; }
    void SetSize(glm::vec3 size);
    glm::vec3 heightmapScale() const;  // metres per sample on x and z, size.y on y

    void SetHeights(const std::vector<float>& normalised);  // heightmapResolution^2 values
    const std::vector<float>& GetHeightsNormalised() const { return heights_; }
    float GetHeight(int x, int z) const;  // metres at one sample (clamped into the grid)
    float GetInterpolatedHeight(float nx, float nz) const;  // bilinear, metres, normalised position
    // Height over the triangulated field (the surface the collider has), local metres.
    float SampleLocal(float localX, float localZ) const;
    float GetSteepness(float nx, float nz) const;  // degrees, 0 flat .. 90 vertical
    glm::vec3 GetInterpolatedNormal(float nx, float nz) const;
    // Heights in metres, row z, column x, as the terrain collider takes them.
    std::vector<float> HeightsInMetres() const;

    // Splat maps.
    int alphamapResolution() const { return alphaRes_; }
    void SetAlphamapResolution(int resolution);
    const std::vector<TerrainLayer>& terrainLayers() const { return layers_; }
    void SetTerrainLayers(std::vector<TerrainLayer> layers);  // resets the weights
    int alphamapLayers() const { return int(layers_.size()); }
    void SetAlphamapWeight(int x, int z, int layer, float weight);
    std::vector<float> GetAlphamapWeights(int x, int z) const;  // one weight per layer

    // Trees.
    const std::vector<TreeInstance>& treeInstances() const { return trees_; }
    int treeInstanceCount() const { return int(trees_.size()); }
    void SetTreeInstances(std::vector<TreeInstance> trees) { trees_ = std::move(trees); }

    // Details.
    const std::vector<DetailPrototype>& detailPrototypes() const { return detailPrototypes_; }
    void SetDetailPrototypes(std::vector<DetailPrototype> prototypes);  // resets density layers
    int detailWidth() const { return detailRes_; }
    int detailHeight() const { return detailRes_; }
    void SetDetailResolution(int resolution);  // resets density layers
    void SetDetailDensity(int layer, int x, int z, int density);
    // The density map of one prototype, row z, column x (detailWidth * detailHeight values).
    std::vector<int> GetDetailLayer(int layer) const;
    int GetDetailDensity(int layer, int x, int z) const;

private:
    int heightRes_ = 33;
    glm::vec3 size_{1000.0f, 600.0f, 1000.0f};
    std::vector<float> heights_ = std::vector<float>(33 * 33, 0.0f);
    int alphaRes_ = 16;
    std::vector<TerrainLayer> layers_;
    std::vector<float> alpha_;
    std::vector<TreeInstance> trees_;
    std::vector<DetailPrototype> detailPrototypes_;
    int detailRes_ = 16;
    std::vector<std::vector<int>> detail_;

    float H(int x, int z) const;  // normalised sample, clamped indices
    void CheckLayerIndex(int layer, int count, const char* what) const;
};

}  // namespace engine

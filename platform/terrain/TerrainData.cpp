/*
 * Keeps a terrain's heights, splat weights and detail densities in flat row-major arrays and
 * answers height, slope and density queries from them. Heights are stored as fractions and
 * multiplied by size_.y on the way out, so a new size rescales the ground without touching the
 * samples. Changing a resolution, the layers or the prototypes refills the matching array with
 * zeros, so those calls must come before the values are written. Height queries clamp a position
 * to the grid, while splat and detail access throws TerrainError outside it.
 */
#include "platform/terrain/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kRadToDeg = 57.29578f;

// The cap bounds one grid to 8193 * 8193 = 67,125,249 cells; splat and detail storage multiply
// that by their layer count.
void CheckResolution(int r, const char* what) {
    if (r < 1 || r > 8193) throw TerrainError(std::string("TerrainData - bad ") + what + " resolution " + std::to_string(r));
}
}  // namespace

void TerrainData::SetHeightmapResolution(int resolution) {
    CheckResolution(resolution, "heightmap");
    // A single sample would make heightRes_ - 1 zero, which heightmapScale divides by, and would
    // leave no cell to interpolate across.
    if (resolution < 2) throw TerrainError("TerrainData - heightmap resolution must be at least 2");
    heightRes_ = resolution;
    heights_.assign(std::size_t(resolution) * std::size_t(resolution), 0.0f);
}

void TerrainData::SetSize(glm::vec3 size) {
    // Written as a negated test so that NaN, which fails every comparison, is refused too; the sum
    // catches an infinite axis.
    if (!(size.x > 0 && size.y > 0 && size.z > 0) || !std::isfinite(size.x + size.y + size.z))
        throw TerrainError("TerrainData - size must be positive on every axis");
    size_ = size;
}

glm::vec3 TerrainData::heightmapScale() const {
    return {size_.x / float(heightRes_ - 1), size_.y, size_.z / float(heightRes_ - 1)};
}

void TerrainData::SetHeights(const std::vector<float>& normalised) {
    if (normalised.size() != heights_.size())
        throw TerrainError("TerrainData - expected " + std::to_string(heights_.size()) + " heights, got " +
                           std::to_string(normalised.size()));
    // Checked in full before the first write, so a bad value leaves the old heights intact. The
    // clamp below would let NaN through.
    for (float h : normalised)
        if (!std::isfinite(h)) throw TerrainError("TerrainData - heights must be finite");
    heights_.resize(normalised.size());
    std::transform(normalised.begin(), normalised.end(), heights_.begin(),
                   [](float h) { return std::clamp(h, 0.0f, 1.0f); });
}

// Indices outside the grid repeat the nearest edge sample.
float TerrainData::H(int x, int z) const {
    x = std::clamp(x, 0, heightRes_ - 1);
    z = std::clamp(z, 0, heightRes_ - 1);
    return heights_[std::size_t(z) * std::size_t(heightRes_) + std::size_t(x)];
}

float TerrainData::GetHeight(int x, int z) const { return H(x, z) * size_.y; }

float TerrainData::GetInterpolatedHeight(float nx, float nz) const {
    float fx = std::clamp(nx, 0.0f, 1.0f) * float(heightRes_ - 1);
    float fz = std::clamp(nz, 0.0f, 1.0f) * float(heightRes_ - 1);
    // The cap keeps x + 1 inside the grid. With 33 samples, nx = 1 gives fx = 32, so x = 31 and u
    // = 1, which lands exactly on the last sample.
    int x = std::min(int(fx), heightRes_ - 2);
    int z = std::min(int(fz), heightRes_ - 2);
    float u = fx - float(x), v = fz - float(z);
    // Blends along x on the two neighbouring rows, then between the rows along z.
    float h0 = H(x, z) + (H(x + 1, z) - H(x, z)) * u;
    float h1 = H(x, z + 1) + (H(x + 1, z + 1) - H(x, z + 1)) * u;
    return (h0 + (h1 - h0) * v) * size_.y;
}

float TerrainData::SampleLocal(float localX, float localZ) const {
    glm::vec3 scale = heightmapScale();
    // Metres become sample units: at 31.25 m spacing, localX = 100 gives 3.2, so cell 3 with u =
    // 0.2.
    float fx = std::clamp(localX / scale.x, 0.0f, float(heightRes_ - 1));
    float fz = std::clamp(localZ / scale.z, 0.0f, float(heightRes_ - 1));
    int x = std::min(int(fx), heightRes_ - 2);
    int z = std::min(int(fz), heightRes_ - 2);
    float u = fx - float(x), v = fz - float(z);
    // Each cell is split along its (x + 1, z)-(x, z + 1) diagonal, as the collider's field is.
    float h00 = H(x, z), h10 = H(x + 1, z), h01 = H(x, z + 1), h11 = H(x + 1, z + 1);
    // Each branch is the plane through its triangle's three corners, and both agree on the
    // diagonal. With only h11 = 1 and the other corners 0, the cell's middle gives 0 here but 0.25
    // in GetInterpolatedHeight.
    float h = u + v <= 1.0f ? h00 + u * (h10 - h00) + v * (h01 - h00)
                            : h11 + (1.0f - u) * (h01 - h11) + (1.0f - v) * (h10 - h11);
    return h * size_.y;
}

glm::vec3 TerrainData::GetInterpolatedNormal(float nx, float nz) const {
    // One cell in normalised units; the slope is taken between points half a cell to either side.
    float dn = 1.0f / float(heightRes_ - 1);
    float hx0 = GetInterpolatedHeight(nx - dn * 0.5f, nz), hx1 = GetInterpolatedHeight(nx + dn * 0.5f, nz);
    float hz0 = GetInterpolatedHeight(nx, nz - dn * 0.5f), hz1 = GetInterpolatedHeight(nx, nz + dn * 0.5f);
    glm::vec3 scale = heightmapScale();
    // Near the edges the two samples are clamped together; measure the real spacing.
    float sx = (std::clamp(nx + dn * 0.5f, 0.0f, 1.0f) - std::clamp(nx - dn * 0.5f, 0.0f, 1.0f)) / dn * scale.x;
    float sz = (std::clamp(nz + dn * 0.5f, 0.0f, 1.0f) - std::clamp(nz - dn * 0.5f, 0.0f, 1.0f)) / dn * scale.z;
    // Well outside 0..1 both samples clamp to the same edge and the spacing is 0, so that axis
    // counts as flat instead of dividing by zero.
    float gx = sx > 0 ? (hx1 - hx0) / sx : 0.0f;
    float gz = sz > 0 ? (hz1 - hz0) / sz : 0.0f;
    // The fixed y of 1 keeps the vector from having zero length and makes it point upwards.
    return glm::normalize(glm::vec3(-gx, 1.0f, -gz));
}

float TerrainData::GetSteepness(float nx, float nz) const {
    glm::vec3 n = GetInterpolatedNormal(nx, nz);
    // A rise of 1 m per metre along x gives n.y = 0.707, so 45 degrees. The clamp absorbs rounding
    // that would push acos out of its domain.
    return std::acos(std::clamp(n.y, -1.0f, 1.0f)) * kRadToDeg;
}

std::vector<float> TerrainData::HeightsInMetres() const {
    std::vector<float> out(heights_.size());
    std::transform(heights_.begin(), heights_.end(), out.begin(), [&](float h) { return h * size_.y; });
    return out;
}

void TerrainData::SetAlphamapResolution(int resolution) {
    CheckResolution(resolution, "alphamap");
    alphaRes_ = resolution;
    alpha_.assign(std::size_t(alphaRes_) * std::size_t(alphaRes_) * layers_.size(), 0.0f);
}

void TerrainData::SetTerrainLayers(std::vector<TerrainLayer> layers) {
    layers_ = std::move(layers);
    // The layer count is part of the cell stride, so old weights could not be read back under the
    // new layout.
    alpha_.assign(std::size_t(alphaRes_) * std::size_t(alphaRes_) * layers_.size(), 0.0f);
}

void TerrainData::CheckLayerIndex(int layer, int count, const char* what) const {
    if (layer < 0 || layer >= count)
        throw TerrainError(std::string("TerrainData - ") + what + " layer " + std::to_string(layer) + " out of range");
}

void TerrainData::SetAlphamapWeight(int x, int z, int layer, float weight) {
    CheckLayerIndex(layer, alphamapLayers(), "splat");
    if (x < 0 || z < 0 || x >= alphaRes_ || z >= alphaRes_) throw TerrainError("TerrainData - splat cell out of range");
    // The weights of one cell lie side by side. At resolution 16 with 3 layers, x = 2, z = 1,
    // layer 1 is (16 + 2) * 3 + 1 = 55.
    alpha_[(std::size_t(z) * std::size_t(alphaRes_) + std::size_t(x)) * layers_.size() + std::size_t(layer)] = weight;
}

// The result is a copy in layer order, empty when there are no layers.
std::vector<float> TerrainData::GetAlphamapWeights(int x, int z) const {
    if (x < 0 || z < 0 || x >= alphaRes_ || z >= alphaRes_) throw TerrainError("TerrainData - splat cell out of range");
    auto first = alpha_.begin() + std::ptrdiff_t((std::size_t(z) * std::size_t(alphaRes_) + std::size_t(x)) * layers_.size());
    return std::vector<float>(first, first + std::ptrdiff_t(layers_.size()));
}

void TerrainData::SetDetailPrototypes(std::vector<DetailPrototype> prototypes) {
    detailPrototypes_ = std::move(prototypes);
    // One grid per prototype, so a prototype's index is also its detail layer index.
    detail_.assign(detailPrototypes_.size(), std::vector<int>(std::size_t(detailRes_) * std::size_t(detailRes_), 0));
}

void TerrainData::SetDetailResolution(int resolution) {
    CheckResolution(resolution, "detail");
    detailRes_ = resolution;
    detail_.assign(detailPrototypes_.size(), std::vector<int>(std::size_t(detailRes_) * std::size_t(detailRes_), 0));
}

void TerrainData::SetDetailDensity(int layer, int x, int z, int density) {
    CheckLayerIndex(layer, int(detail_.size()), "detail");
    if (x < 0 || z < 0 || x >= detailRes_ || z >= detailRes_) throw TerrainError("TerrainData - detail cell out of range");
    if (density < 0) throw TerrainError("TerrainData - detail density must be >= 0");
    detail_[std::size_t(layer)][std::size_t(z) * std::size_t(detailRes_) + std::size_t(x)] = density;
}

// Returns a copy; changes to it do not reach the terrain, which takes them through
// SetDetailDensity.
std::vector<int> TerrainData::GetDetailLayer(int layer) const {
    CheckLayerIndex(layer, int(detail_.size()), "detail");
    return detail_[std::size_t(layer)];
}

int TerrainData::GetDetailDensity(int layer, int x, int z) const {
    CheckLayerIndex(layer, int(detail_.size()), "detail");
    if (x < 0 || z < 0 || x >= detailRes_ || z >= detailRes_) throw TerrainError("TerrainData - detail cell out of range");
    return detail_[std::size_t(layer)][std::size_t(z) * std::size_t(detailRes_) + std::size_t(x)];
}

}  // namespace engine

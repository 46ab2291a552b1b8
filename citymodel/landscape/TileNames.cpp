/*
 * Converts between world positions, tile indices and tile scene names. A name is read back by
 * cutting off the start scene's prefix and parsing what remains, either as a pair or as one legacy
 * number. IsSceneAvailable chains these steps: it parses the name, checks that the tile has a
 * legacy number of its own, and looks that legacy name up. The functions keep no state, so
 * terrainSize, startScene and axis must be the same in both directions for results to match.
 */
#include "citymodel/landscape/TileNames.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace Metrofab::TileNames {

namespace {

// NaN and infinity give 0, because converting them to int is undefined. The clamp to half the int
// range does the same job for huge finite values, and leaves callers room to add to an index
// without overflow.
int ToTileIndex(float f, bool roundToEven) {
    if (!std::isfinite(f)) return 0;
    float r = roundToEven ? std::nearbyint(f) : std::trunc(f);  // default rounding mode: halves to even
    r = std::clamp(r, float(std::numeric_limits<int>::min() / 2), float(std::numeric_limits<int>::max() / 2));
    return int(r);
}

// A plain integer with surrounding blanks; 0 when it does not parse.
int ParseInt(std::string s) {
    auto notBlank = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notBlank));
    s.erase(std::find_if(s.rbegin(), s.rend(), notBlank).base(), s.end());
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return 0;
    return v;
}

}  // namespace

TileIndex TileAtWorldPosition(glm::vec3 pos, int terrainSize, bool originAtTileCentre) {
    float size = float(terrainSize);
    float fx = pos.x / size, fz = pos.z / size;
    return {ToTileIndex(fx, originAtTileCentre), ToTileIndex(fz, originAtTileCentre)};
}

glm::vec3 WorldPositionForTile(TileIndex tile, int terrainSize, bool originAtTileCentre) {
    float size = float(terrainSize);
    if (originAtTileCentre) return {(float(tile.x) - 0.5f) * size, 0.0f, (float(tile.y) - 0.5f) * size};
    return {float(tile.x) * size, 0.0f, float(tile.y) * size};
}

std::string SceneName(const std::string& startScene, TileIndex tile) {
    return fmt::format("{} ({}, {})", startScene, tile.x, tile.y);
}

std::string LegacySceneName(const std::string& startScene, TileIndex tile, int axis) {
    // The sum is formed in long long, since y * axis can exceed int.
    return fmt::format("{} {}", startScene, (long long)tile.x + (long long)tile.y * (long long)axis);
}

bool HasUnambiguousLegacyName(TileIndex tile, int axis) {
    // With axis 10, tile (3, 2) gives 23, but so does (13, 1); the bound on x rules the second one
    // out.
    return axis >= 1 && tile.x >= 0 && tile.y >= 0 && tile.x < axis;
}

TileIndex GetTileFromSceneName(const std::string& name, const std::string& startScene, int axis) {
    // The extra character is the blank after the start scene. With start "Tile", "Tile (3, -2)"
    // leaves "(3, -2)" and gives (3, -2); "Tile 23" with axis 10 gives (3, 2).
    std::size_t drop = startScene.size() + 1;
    std::string rest = name.size() > drop ? name.substr(drop) : std::string();
    auto comma = rest.find(',');
    if (comma != std::string::npos) {
        rest.erase(std::remove_if(rest.begin(), rest.end(), [](char c) { return c == '(' || c == ')'; }), rest.end());
        // Removing the brackets shifts the text, so the comma must be found again.
        comma = rest.find(',');
        std::string second = rest.substr(comma + 1);
        // Only the first two parts count.
        if (auto more = second.find(','); more != std::string::npos) second.resize(more);
        return {ParseInt(rest.substr(0, comma)), ParseInt(second)};
    }
    if (axis < 1) return {};
    int n = ParseInt(rest);
    return {n % axis, n / axis};
}

bool IsSceneAvailable(std::string& name, const std::vector<std::string>& availableScenes, bool compatibilityCheck,
                      const std::string& startScene, int axis) {
    if (std::find(availableScenes.begin(), availableScenes.end(), name) != availableScenes.end()) return true;
    if (!compatibilityCheck) return false;
    TileIndex t = GetTileFromSceneName(name, startScene, axis);
    if (!HasUnambiguousLegacyName(t, axis)) return false;
    name = LegacySceneName(startScene, t, axis);
    return std::find(availableScenes.begin(), availableScenes.end(), name) != availableScenes.end();
}

}  // namespace Metrofab::TileNames

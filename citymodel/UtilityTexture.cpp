/*
 * Fills new textures pixel by pixel with a flat colour, a radial falloff or Perlin noise, and maps
 * an index to a fixed colour. The three builders share NewTexture for the format and call Apply
 * once after the last write. Each call returns a new texture and nothing is cached, so repeated
 * use should keep the pointer.
 */
#include "citymodel/UtilityTexture.h"

#include "platform/render/Noise.h"
#include "platform/render/Texture2D.h"

#include <cmath>

namespace Metrofab::Utility {

namespace {
std::shared_ptr<engine::Texture2D> NewTexture(int width, int height) {
    return std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBA32, true);
}
}  // namespace

std::shared_ptr<engine::Texture2D> GetTexture(int width, int height, engine::Color colour) {
    auto tex = NewTexture(width, height);
    // Both sides are widened before multiplying, so the pixel count cannot overflow int.
    tex->SetPixels(std::vector<engine::Color>(static_cast<size_t>(width) * static_cast<size_t>(height), colour));
    tex->Apply();
    return tex;
}

std::shared_ptr<engine::Texture2D> GetRadialGradientTexture(int width, int height, float threshold) {
    auto tex = NewTexture(width, height);
    const float w = static_cast<float>(width);
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j) {
            const float dx = w / 2.0f - static_cast<float>(j), dy = static_cast<float>(height) / 2.0f - static_cast<float>(i);
            const float d = std::sqrt(dx * dx + dy * dy);
            // Distance is divided by the width alone, so the falloff stays circular in a
            // non-square texture and reaches 0 at half the width. With width 100 and threshold 9,
            // v is 1 at the centre, 0.5 at 25 pixels and negative beyond 50.
            const float v = (11.0f - threshold) * (0.5f - d / w);
            tex->SetPixel(j, i, engine::Color(v, v, v, 1.0f));
        }
    tex->Apply();
    return tex;
}

std::shared_ptr<engine::Texture2D> GetPerlinTexture(int width, int height, float scale, glm::vec2 offset) {
    auto tex = NewTexture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The texture spans 1 / scale noise units per axis, so a smaller scale shows finer
            // detail and 0 is not usable. With width 64 and scale 0.25, x = 32 samples at offset.x
            // + 2.
            const float n = engine::PerlinNoise(offset.x + static_cast<float>(x) / (static_cast<float>(width) * scale),
                                                offset.y + static_cast<float>(y) / (static_cast<float>(height) * scale));
            tex->SetPixel(x, y, engine::Color(n, n, n, 1.0f));
        }
    tex->Apply();
    return tex;
}

engine::Color GetUIColour(int index) {
    switch (index) {
        case 0: return {0, 1, 0, 1};
        case 1: return {1, 0, 0, 1};
        case 2: return {0, 1, 1, 1};
        case 3: return {1, 0.92156863f, 0.015686275f, 1};
        default: return {1, 1, 1, 1};
    }
}

}  // namespace Metrofab::Utility
